#pragma once
// CWin32IconImage: a title image that is one icon of its own (not an entry
// of a shared image list). Tabbed presentations copy the icon into their
// own image list.

#include "appframework/actions/image.h"
#include "platform/graphics/image.h"

namespace appframework::internal::win32 {

class CWin32IconImage : public CImage {
 public:
  explicit CWin32IconImage(platform::Image icon) : m_icon(std::move(icon)) {}
  const platform::Image& GetIcon() const { return m_icon; }

 private:
  platform::Image m_icon;
};

}  // namespace appframework::internal::win32

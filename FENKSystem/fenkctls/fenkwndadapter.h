#pragma once
// CFENKWndAdapter: FENK text made ready for a window that draws with the
// system's interface font, in the font chosen for a language: the text
// converted, its characters that the font cannot show replaced.

#include <cstdint>
#include <string>

#include "fenkbase/strings/fenkstring.h"
#include "platform/window.h"

namespace fenkctls {

class CFENKWndAdapter {
 public:
  CFENKWndAdapter(platform::WindowHandle window, int32_t language)
      : m_window(window), m_language(language) {}
  virtual ~CFENKWndAdapter() = default;

  virtual void ToDisplayText(std::u16string& display, const fenk::CFENKString& text) const;
  platform::WindowHandle GetWindow() const { return m_window; }

 private:
  platform::WindowHandle m_window;
  int32_t m_language;
};

}  // namespace fenkctls

#pragma once
// CWin32Cursor: a platform cursor behind ICursor, owned or shared.

#include <cstdint>

#include "platform/windows/screen.h"
#include "sggui/icursor.h"

namespace sggui::win32 {

class CWin32Cursor : public ICursor {
 public:
  // A cursor of a module's resources, not owned; instance 0 names a system
  // cursor (platform::kIdcArrow …).
  CWin32Cursor(intptr_t instance, intptr_t id);
  CWin32Cursor(platform::CursorHandle cursor, bool owned);
  ~CWin32Cursor() override;
  CWin32Cursor(const CWin32Cursor&) = delete;
  CWin32Cursor& operator=(const CWin32Cursor&) = delete;

  platform::CursorHandle GetHandle() const { return m_cursor; }
  // Destroys an owned cursor; the handle is cleared in every case.
  void Release() override;

 private:
  platform::CursorHandle m_cursor;
  bool m_owned;
};

}  // namespace sggui::win32

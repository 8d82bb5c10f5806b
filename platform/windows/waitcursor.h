#pragma once
// CWaitCursor: shows the wait cursor for its lifetime, then the cursor shown
// before, however the scope ends. User-interface thread only.

#include "platform/windows/screen.h"

namespace platform {

class CWaitCursor {
 public:
  CWaitCursor() : m_previous(SetCursor(LoadCursor(0, kIdcWait))) {}
  ~CWaitCursor() { SetCursor(m_previous); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;

 private:
  CursorHandle m_previous;
};

}  // namespace platform

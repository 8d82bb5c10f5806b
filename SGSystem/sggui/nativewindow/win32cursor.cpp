/*
 * Wraps a cursor handle with an ownership flag that decides whether Release destroys it or merely
 * forgets it.
 */
#include "sggui/nativewindow/win32cursor.h"

namespace sggui::win32 {

CWin32Cursor::CWin32Cursor(intptr_t instance, intptr_t id)
    : m_cursor(platform::LoadCursor(instance, id)), m_owned(false) {}

CWin32Cursor::CWin32Cursor(platform::CursorHandle cursor, bool owned)
    : m_cursor(cursor), m_owned(owned) {}

CWin32Cursor::~CWin32Cursor() {
  if (m_owned) Release();
}

void CWin32Cursor::Release() {
  if (m_owned && m_cursor != platform::kNoCursor) platform::DestroyCursor(m_cursor);
  // Clearing the handle keeps the destructor from destroying it again.
  m_cursor = platform::kNoCursor;
}

}  // namespace sggui::win32

/*
 * Creates the native child window for a canvas and sorts the messages that reach it. Painting is
 * handled at once, key and character messages go through MapKey, and the rest is offered to the
 * shared canvas dispatcher, with the platform's default procedure as the last resort. Create has
 * to store the canvas in the window's extra word, since the class procedure is static and has no
 * other link to the object.
 */
#include "fenkbrowser/win32/win32fenkscrollcanvas.h"

#include <string>

#include "sggui/inputevent.h"
#include "sggui/win32/internal/canvasmessages.h"
#include "sgutil/core/exception.h"

namespace fenk::win32 {
namespace {

uint16_t& ClassAtom() {
  static uint16_t atom = 0;
  return atom;
}

}  // namespace

CWin32FENKScrollCanvas::CWin32FENKScrollCanvas() { m_doubleBuffered = true; }

CWin32FENKScrollCanvas::~CWin32FENKScrollCanvas() {
  // Destroying a parent window destroys its children too, so the handle may already be dead here;
  // IsWindow keeps it from being destroyed twice.
  if (m_hWnd != platform::kNoWindow && platform::IsWindow(m_hWnd)) platform::DestroyWindow(m_hWnd);
}

void CWin32FENKScrollCanvas::Create(platform::WindowHandle parent, const sggui::CRect& bounds, bool verticalBar,
                                    bool horizontalBar, uint32_t style, uint32_t exStyle, uint32_t dialogCode,
                                    bool rightToLeft) {
  const platform::WindowHandle made = sggui::win32::internal::CreateCanvasWindow(
      ClassAtom(), kFENKCanvasWindowClassName, ClassProcedure, parent, bounds, style, exStyle, rightToLeft,
      u"win32fenkscrollcanvas", 161, 200);
  m_hWnd = made;
  EnableVerticalScrollBar(verticalBar);
  EnableHorizontalScrollBar(horizontalBar);
  // The pointer is stored as exactly this class, the type ClassProcedure names in its template
  // argument. Messages sent during creation come before this line and find no canvas in the word.
  platform::SetWindowLongPtr(made, 0, reinterpret_cast<intptr_t>(this));
  m_dialogCode = dialogCode;
}

platform::LResult CWin32FENKScrollCanvas::ClassProcedure(platform::WindowHandle window, uint32_t message,
                                                         platform::WParam wParam, platform::LParam lParam) {
  return sggui::win32::internal::CanvasClassProcedure<CWin32FENKScrollCanvas>(window, message, wParam, lParam);
}

bool CWin32FENKScrollCanvas::MapKey(uint32_t message, platform::WParam wParam, platform::LParam lParam) {
  if (m_keyMapper == nullptr || !HasFENKKeyListeners()) return false;
  const auto key = static_cast<uint32_t>(wParam);
  const auto repeat = static_cast<uint32_t>(lParam & 0xFFFF);
  // The high word carries the scan code and state bits: lParam 0x20010001 gives repeat 1 and flags
  // 0x2001, where 0x2000 means Alt is down. The unsigned cast matters for key releases, whose top
  // bit is set.
  const auto flags = static_cast<uint32_t>((static_cast<uint64_t>(lParam) >> 16) & 0xFFFF);
  uint16_t code = 0;
  bool mapped = false;
  switch (message) {
    case platform::kWmKeyDown:
      mapped = m_keyMapper->MapKeyDown(key, repeat, flags, code);
      break;
    case platform::kWmKeyUp:
      mapped = m_keyMapper->MapKeyUp(key, repeat, flags, code);
      break;
    case platform::kWmSysKeyDown:
      mapped = m_keyMapper->MapSysKeyDown(key, repeat, flags, code);
      break;
    case platform::kWmSysKeyUp:
      mapped = m_keyMapper->MapSysKeyUp(key, repeat, flags, code);
      break;
    case platform::kWmChar:
      mapped = m_keyMapper->MapChar(key, repeat, code);
      break;
    default:
      break;
  }
  if (!mapped) return false;
  // The key code is the FENK code; a character message has no virtual key.
  const int32_t virtualKey = message == platform::kWmChar ? 0 : static_cast<int32_t>(key);
  FireFENKKeyTyped(sggui::CKeyEvent(virtualKey, code, static_cast<int32_t>(flags)));
  return true;
}

platform::LResult CWin32FENKScrollCanvas::WindowProc(platform::WindowHandle window, uint32_t message,
                                                     platform::WParam wParam, platform::LParam lParam) {
  switch (message) {
    case platform::kWmPaint:
      Paint(true);
      return 0;
    case platform::kWmKeyDown:
    case platform::kWmKeyUp:
    case platform::kWmSysKeyDown:
    case platform::kWmSysKeyUp:
    case platform::kWmChar:
      if (MapKey(message, wParam, lParam)) return 0;
      // An unmapped key skips the dispatcher below. Default handling must still see system keys,
      // or Alt+F4 and the menu keys would stop working.
      return platform::DefWindowProc(window, message, wParam, lParam);
    default:
      break;
  }
  platform::LResult result = 0;
  if (sggui::win32::internal::DispatchCanvasMessage(*this, window, message, wParam, lParam, m_dialogCode, result)) {
    return result;
  }
  return platform::DefWindowProc(window, message, wParam, lParam);
}

}  // namespace fenk::win32

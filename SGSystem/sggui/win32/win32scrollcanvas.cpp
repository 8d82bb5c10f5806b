/*
 * Puts a canvas object behind a platform child window. Create registers the shared window class on
 * first use, makes the window and stores the object's address in the window's extra bytes.
 * ClassProcedure reads that address and hands messages to WindowProc, which deals with painting,
 * keys and context menus, then offers the rest to the shared dispatcher and finally to the default
 * procedure.
 */
#include "sggui/win32/win32scrollcanvas.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "sggui/inputevent.h"
#include "sggui/win32/internal/canvasmessages.h"
#include "sggui/win32/internal/wheelscroll.h"

namespace sggui::win32 {

namespace {

constexpr uint32_t kClassStyle = 0x88;  // double clicks, the parent's context
constexpr uint32_t kCanvasStyle = 0x56000000;  // child, visible, clipping siblings and children
constexpr uint32_t kPlatformBarStyles = platform::kWsVScroll | platform::kWsHScroll;

// One registration serves all canvases; zero means not registered yet, so a failed attempt is
// tried again by the next Create.
uint16_t& ClassAtom() {
  static uint16_t atom = 0;
  return atom;
}

// The cast to 16 bits keeps the sign: 0xFFFF becomes -1, and positions left of or above the main
// screen stay negative.
int32_t LowWord(platform::LParam value) { return static_cast<int16_t>(value & 0xFFFF); }
int32_t HighWord(platform::LParam value) { return static_cast<int16_t>((value >> 16) & 0xFFFF); }

}  // namespace

CWin32ScrollCanvas::CWin32ScrollCanvas() { m_doubleBuffered = true; }

CWin32ScrollCanvas::~CWin32ScrollCanvas() {
  // The window may already be gone, for example destroyed along with its parent.
  if (m_hWnd != platform::kNoWindow && platform::IsWindow(m_hWnd)) {
    platform::DestroyWindow(m_hWnd);
  }
}

void CWin32ScrollCanvas::Create(platform::WindowHandle parent, const CRect& bounds,
                                bool verticalBar, bool horizontalBar, uint32_t style,
                                uint32_t exStyle, uint32_t dialogCode, bool rightToLeft) {
  if (ClassAtom() == 0) {
    platform::WindowClass windowClass;
    windowClass.style = kClassStyle;
    windowClass.procedure = ClassProcedure;
    // Room for the canvas pointer, kept at offset 0.
    windowClass.windowExtraBytes = sizeof(void*);
    windowClass.className = std::u16string(kCanvasWindowClassName);
    ClassAtom() = platform::RegisterClass(windowClass);
    if (ClassAtom() == 0) throw sgutil::CException(u"win32scrollcanvas", 162);
  }
  if (rightToLeft) exStyle |= platform::kWsExRtlReading;
  // Scroll bar styles from the caller are dropped, since the two flags alone decide about the
  // bars.
  const platform::WindowHandle made = platform::CreateWindowEx(
      exStyle, kCanvasWindowClassName, u"", (style & ~kPlatformBarStyles) | kCanvasStyle, bounds.x,
      bounds.y, bounds.width, bounds.height, parent, 0, 0, nullptr);
  if (made == platform::kNoWindow) throw sgutil::CException(u"win32scrollcanvas", 200);
  m_hWnd = made;
  EnableVerticalScrollBar(verticalBar);
  EnableHorizontalScrollBar(horizontalBar);
  // Messages sent before this point, such as those during window creation, find a null pointer and
  // get the default handling in ClassProcedure.
  platform::SetWindowLongPtr(made, 0, reinterpret_cast<intptr_t>(this));
  m_parent = parent;
  m_dialogCode = dialogCode;
}

// Compares the procedure of the class, not of the window, so a canvas whose own procedure was
// replaced is still recognised. The result is null for other windows and for a canvas window whose
// pointer is not stored yet.
CWin32ScrollCanvas* CWin32ScrollCanvas::FromWindow(platform::WindowHandle window) {
  // Only a window of the canvas class keeps a canvas in its first word.
  if (platform::GetClassLongPtr(window, platform::kGclpWndProc) !=
      reinterpret_cast<intptr_t>(&ClassProcedure)) {
    return nullptr;
  }
  return reinterpret_cast<CWin32ScrollCanvas*>(platform::GetWindowLongPtr(window, 0));
}

platform::LResult CWin32ScrollCanvas::ClassProcedure(platform::WindowHandle window,
                                                     uint32_t message, platform::WParam wParam,
                                                     platform::LParam lParam) {
  auto* canvas = reinterpret_cast<CWin32ScrollCanvas*>(platform::GetWindowLongPtr(window, 0));
  if (canvas != nullptr) return canvas->WindowProc(window, message, wParam, lParam);
  // The class is registered without a cursor, so the arrow is set here; returning 1 ends the
  // cursor handling.
  if (message == platform::kWmSetCursor) {
    platform::SetCursor(platform::LoadCursor(0, platform::kIdcArrow));
    return 1;
  }
  return platform::DefWindowProc(window, message, wParam, lParam);
}

platform::LResult CWin32ScrollCanvas::WindowProc(platform::WindowHandle window, uint32_t message,
                                                 platform::WParam wParam,
                                                 platform::LParam lParam) {
  switch (message) {
    case platform::kWmPaint:
      Paint(false);
      return 0;
    case platform::kWmContextMenu:
      OnContextMenu(lParam);
      return 0;
    case platform::kWmKeyDown:
    case platform::kWmSysKeyDown:
      // -1 stands for no character. The upper half of the low 32 bits carries the scan code and
      // key flags: 0x01500001 gives 0x0150.
      FireKeyPressed(CKeyEvent(-1, static_cast<int32_t>(wParam),
                               static_cast<int32_t>((static_cast<uint64_t>(lParam) >> 16) & 0xFFFF)));
      return 0;
    case platform::kWmKeyUp:
    case platform::kWmSysKeyUp:
      FireKeyReleased(CKeyEvent(-1, static_cast<int32_t>(wParam),
                                static_cast<int32_t>((static_cast<uint64_t>(lParam) >> 16) & 0xFFFF)));
      return 0;
    case platform::kWmChar:
      FireKeyTyped(CKeyEvent(static_cast<int32_t>(wParam), 0, 0));
      return 0;
    default:
      break;
  }
  platform::LResult result = 0;
  if (internal::DispatchCanvasMessage(*this, window, message, wParam, lParam, m_dialogCode, result)) {
    return result;
  }
  return platform::DefWindowProc(window, message, wParam, lParam);
}

void CWin32ScrollCanvas::OnWheel(int32_t delta) { internal::ScrollByWheel(*this, delta); }

// Does nothing at all without a listener. A position of (-1, -1) means the menu was asked for by
// keyboard and is passed on as it is. A mouse position is converted from screen to client and then
// shifted by the insets: client (10, 20) with insets 2 and 3 is reported as (12, 23), but only if
// that lies in the client area.
void CWin32ScrollCanvas::OnContextMenu(platform::LParam lParam) {
  IContextMenuListener* listener = GetContextMenuListener();
  if (listener == nullptr) return;
  const int32_t x = LowWord(lParam);
  const int32_t y = HighWord(lParam);
  CPoint requested(-1, -1);
  if (x == -1 && y == -1) {
    listener->ContextMenu(requested);
  } else {
    platform::Point client{x, y};
    platform::ScreenToClient(m_hWnd, client);
    requested = CPoint(client.x, client.y);
    const CInsets insets = GetInsets();
    const CPoint inWindow(client.x + insets.left, client.y + insets.top);
    if (GetClientArea().Contains(inWindow)) listener->ContextMenu(inWindow);
  }
  // Runs even when the click fell outside the client area, and gets the client position without
  // the insets.
  FollowMovedMouse(requested);
}

}  // namespace sggui::win32

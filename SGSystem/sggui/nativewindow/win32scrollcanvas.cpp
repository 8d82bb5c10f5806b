/*
 * Ties a canvas object to a platform window and turns the window's messages into events. Create
 * makes the window and then stores the canvas in its first extra word, where FromWindow reads it
 * back. WindowProc deals with painting, the context menu and keys itself; what it leaves goes
 * first to DispatchCanvasMessage and then to the platform's default procedure.
 */
#include "sggui/nativewindow/win32scrollcanvas.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "sggui/inputevent.h"
#include "sggui/nativewindow/canvasmessages.h"
#include "sggui/nativewindow/wheelscroll.h"

namespace sggui::win32 {

namespace {

uint16_t& ClassAtom() {
  static uint16_t atom = 0;
  return atom;
}

// The signed 16-bit cast keeps negative coordinates: a low word of 0xFFFF becomes -1, not 65535.
int32_t LowWord(platform::LParam value) { return static_cast<int16_t>(value & 0xFFFF); }
int32_t HighWord(platform::LParam value) { return static_cast<int16_t>((value >> 16) & 0xFFFF); }

}  // namespace

CWin32ScrollCanvas::CWin32ScrollCanvas() { m_doubleBuffered = true; }

CWin32ScrollCanvas::~CWin32ScrollCanvas() {
  // The window may have gone before the canvas. Derived parts are already destroyed here, so a
  // virtual call made while the window goes down ends in this class's WindowProc.
  if (m_hWnd != platform::kNoWindow && platform::IsWindow(m_hWnd)) {
    platform::DestroyWindow(m_hWnd);
  }
}

void CWin32ScrollCanvas::Create(platform::WindowHandle parent, const CRect& bounds,
                                bool verticalBar, bool horizontalBar, uint32_t style,
                                uint32_t exStyle, uint32_t dialogCode, bool rightToLeft) {
  const platform::WindowHandle made =
      CreateCanvasWindow(ClassAtom(), kCanvasWindowClassName, ClassProcedure, parent, bounds, style,
                         exStyle, rightToLeft, u"win32scrollcanvas", 162, 200);
  m_hWnd = made;
  EnableVerticalScrollBar(verticalBar);
  EnableHorizontalScrollBar(horizontalBar);
  // The word is set before Create returns, so that the size message posted by the creation finds
  // the canvas.
  platform::SetWindowLongPtr(made, 0, reinterpret_cast<intptr_t>(this));
  m_parent = parent;
  m_dialogCode = dialogCode;
}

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
  return CanvasClassProcedure<CWin32ScrollCanvas>(window, message, wParam, lParam);
}

platform::LResult CWin32ScrollCanvas::WindowProc(platform::WindowHandle window, uint32_t message,
                                                 platform::WParam wParam, platform::LParam lParam) {
  switch (message) {
    case platform::kWmPaint:
      Paint(false);
      return 0;
    case platform::kWmContextMenu:
      OnContextMenu(lParam);
      return 0;
    case platform::kWmKeyDown:
    case platform::kWmSysKeyDown:
      // Bits 16 to 31 of lParam hold the scan code and key flags; the repeat count below them is
      // dropped, so 0x011E0001 gives 0x011E. The character is -1 because it comes separately with
      // kWmChar.
      FireKeyPressed(
          CKeyEvent(-1, static_cast<int32_t>(wParam),
                    static_cast<int32_t>((static_cast<uint64_t>(lParam) >> 16) & 0xFFFF)));
      return 0;
    case platform::kWmKeyUp:
    case platform::kWmSysKeyUp:
      FireKeyReleased(
          CKeyEvent(-1, static_cast<int32_t>(wParam),
                    static_cast<int32_t>((static_cast<uint64_t>(lParam) >> 16) & 0xFFFF)));
      return 0;
    case platform::kWmChar:
      FireKeyTyped(CKeyEvent(static_cast<int32_t>(wParam), 0, 0));
      return 0;
    default:
      break;
  }
  platform::LResult result = 0;
  if (DispatchCanvasMessage(*this, window, message, wParam, lParam, m_dialogCode, result)) {
    return result;
  }
  return platform::DefWindowProc(window, message, wParam, lParam);
}

void CWin32ScrollCanvas::OnWheel(int32_t delta) { ScrollByWheel(*this, delta); }

void CWin32ScrollCanvas::OnContextMenu(platform::LParam lParam) {
  IContextMenuListener* listener = GetContextMenuListener();
  if (listener == nullptr) return;
  const int32_t x = LowWord(lParam);
  const int32_t y = HighWord(lParam);
  CPoint requested(-1, -1);
  // A menu asked for by keyboard has -1 in both words, so there is no point to convert.
  if (x == -1 && y == -1) {
    listener->ContextMenu(requested);
  } else {
    platform::Point client{x, y};
    platform::ScreenToClient(m_hWnd, client);
    requested = CPoint(client.x, client.y);
    // The client area is tested with the insets added: client point (10, 5) with insets 2 and 3
    // becomes (12, 8). Outside that area the listener is not called.
    const CInsets insets = GetInsets();
    const CPoint inWindow(client.x + insets.left, client.y + insets.top);
    if (GetClientArea().Contains(inWindow)) listener->ContextMenu(inWindow);
  }
  // Runs even when the point was outside the client area, and takes the client point without the
  // insets.
  FollowMovedMouse(requested);
}

}  // namespace sggui::win32

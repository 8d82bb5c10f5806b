/*
 * Runs one canvas window, either created here or taken over from elsewhere, and turns its messages
 * into canvas events. Both kinds meet in the four-argument WindowProc, which deals with painting,
 * keys, the wheel and context menus itself, offers other messages to DispatchCanvasMessage and
 * leaves the rest to DefaultWindowProc. The flag m_attachedCanvas separates the two kinds: it
 * selects the default procedure, the way destruction is handled and whether the destructor
 * destroys the window. Create or Attach has to run before messages can reach the canvas.
 */
#include "fenkbrowser/nativewindow/win32fenkscrollcanvas.h"

#include <string>

#include "sggui/inputevent.h"
#include "sggui/nativewindow/canvasmessages.h"
#include "sgutil/core/exception.h"

namespace fenk::win32 {
namespace {

// One atom serves every canvas in the process. It is returned by reference so that Create can hand
// CreateCanvasWindow the variable itself, which starts at zero.
uint16_t& ClassAtom() {
  static uint16_t atom = 0;
  return atom;
}

}  // namespace

CWin32FENKScrollCanvas::CWin32FENKScrollCanvas() { m_doubleBuffered = true; }

// The flag falls first because DestroyWindow sends its messages synchronously, and a handler
// further up the stack may hold a copy of it. The window is destroyed here and not in a base
// destructor because virtual calls still reach this class's overrides while this body runs.
CWin32FENKScrollCanvas::~CWin32FENKScrollCanvas() {
  *m_alive = false;
  if (m_hWnd != platform::kNoWindow && !m_attachedCanvas && platform::IsWindow(m_hWnd)) {
    platform::DestroyWindow(m_hWnd);
  }
}

// The canvas pointer goes into the window's extra word only after creation, so messages sent while
// CreateCanvasWindow runs find no canvas there yet.
void CWin32FENKScrollCanvas::Create(platform::WindowHandle parent, const sggui::CRect& bounds,
                                    bool verticalBar, bool horizontalBar, uint32_t style,
                                    uint32_t exStyle, uint32_t dialogCode, bool rightToLeft) {
  const platform::WindowHandle made = sggui::win32::CreateCanvasWindow(
      ClassAtom(), kFENKCanvasWindowClassName, ClassProcedure, parent, bounds, style, exStyle,
      rightToLeft, u"win32fenkscrollcanvas", 161, 200);
  // As when attached: a right-to-left canvas keeps its bar on the left.
  SetRightToLeftReading(rightToLeft);
  // Reached only when creation succeeded: an exception leaves m_hWnd as it was, so the destructor
  // does not mistake a failed creation for a window to destroy.
  m_hWnd = made;
  EnableVerticalScrollBar(verticalBar);
  EnableHorizontalScrollBar(horizontalBar);
  platform::SetWindowLongPtr(made, 0, reinterpret_cast<intptr_t>(this));
  m_dialogCode = dialogCode;
  m_attachedCanvas = false;
}

void CWin32FENKScrollCanvas::Attach(platform::WindowHandle window, bool verticalBar,
                                    bool horizontalBar, uint32_t style, uint32_t exStyle,
                                    uint32_t dialogCode, bool rightToLeft) {
  const auto ownStyle =
      static_cast<uint32_t>(platform::GetWindowLongPtr(window, platform::kGwlStyle));
  const uint32_t bars = platform::kWsVScroll | platform::kWsHScroll;
  // The style is written back only if a bar bit was set. With the Windows values, 0x50300000
  // becomes 0x50000000: both bar bits go, child and visible stay.
  if ((ownStyle & bars) != 0)
    platform::SetWindowLongPtr(window, platform::kGwlStyle, ownStyle & ~bars);
  // Setting the reading bit goes through the exStyle handed to the template; clearing it works on
  // the window directly, as the bit may be left from before the takeover.
  if (rightToLeft) {
    exStyle |= platform::kWsExRtlReading;
  } else {
    const auto ownExStyle =
        static_cast<uint32_t>(platform::GetWindowLongPtr(window, platform::kGwlExStyle));
    platform::SetWindowLongPtr(window, platform::kGwlExStyle,
                               ownExStyle & ~platform::kWsExRtlReading);
  }
  // Set before the template attaches, since messages may arrive as soon as the window is
  // subclassed. With the flag still false they would go to DefWindowProc and bypass the window's
  // former procedure.
  m_attachedCanvas = true;
  TAbstractFENKWindow<IFENKWindow>::Attach(window, verticalBar, horizontalBar, style & ~bars,
                                           exStyle, rightToLeft);
  m_dialogCode = dialogCode;
}

// The template's WindowProc is called by its qualified name on purpose: a virtual call would land
// in the three-argument override below, which leads back here without end.
platform::LResult CWin32FENKScrollCanvas::DefaultWindowProc(uint32_t message,
                                                            platform::WParam wParam,
                                                            platform::LParam lParam) {
  // The template passes an attached window's messages to the procedure it
  // had before.
  if (m_attachedCanvas)
    return TAbstractFENKWindow<IFENKWindow>::WindowProc(message, wParam, lParam);
  return platform::DefWindowProc(m_hWnd, message, wParam, lParam);
}

platform::LResult CWin32FENKScrollCanvas::WindowProc(uint32_t message, platform::WParam wParam,
                                                     platform::LParam lParam) {
  return WindowProc(m_hWnd, message, wParam, lParam);
}

void CWin32FENKScrollCanvas::OnWheel(int32_t delta) {
  // A page setting turns one message into one page, however far the wheel
  // went; lines are bounded as for every canvas.
  if (platform::GetWheelScrollLines() != platform::kWheelPageScroll) {
    sggui::win32::ScrollByWheel(*this, delta);
    return;
  }
  // The vertical bar takes precedence; the horizontal one turns pages only when there is no
  // vertical bar, and with neither the wheel does nothing.
  ScrollBar* bar = nullptr;
  if (HasVerticalScrollBar()) {
    bar = static_cast<ScrollBar*>(&GetVerticalScrollBar());
  } else if (HasHorizontalScrollBar()) {
    bar = static_cast<ScrollBar*>(&GetHorizontalScrollBar());
  }
  // Only the sign counts: 120 gives one page up, and -360 still gives just one page down.
  if (bar != nullptr) bar->OnScroll(delta <= 0 ? platform::kSbPageDown : platform::kSbPageUp);
}

void CWin32FENKScrollCanvas::OnContextMenuRequest(platform::LParam lParam) {
  sggui::IContextMenuListener* listener = GetContextMenuListener();
  // Without a listener the request ends here, since WindowProc returns 0 for it either way and
  // DefWindowProc never gets to pass it to the parent.
  if (listener == nullptr) return;
  // The cast to int16_t keeps the sign, as screen coordinates are negative left of or above the
  // primary monitor: 0x0064FFF6 gives x = -10 and y = 100. The test for (-1, -1) depends on it
  // too.
  const int32_t x = static_cast<int16_t>(lParam & 0xFFFF);
  const int32_t y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
  // Both locals outlive the canvas. The check after the menu must read the shared flag before
  // m_hWnd, because once the canvas is destroyed its members may no longer be read.
  const platform::WindowHandle window = m_hWnd;
  const std::shared_ptr<bool> alive = m_alive;
  sggui::CPoint requested(-1, -1);
  if (x == -1 && y == -1) {
    listener->ContextMenu(requested);
  } else {
    platform::Point client{x, y};
    platform::ScreenToClient(window, client);
    requested = sggui::CPoint(client.x, client.y);
    // The listener's point includes the insets, while the hover update takes the plain client
    // point. With insets of 2, a click at client (10, 20) is reported as (12, 22), and
    // FollowMovedMouse gets (10, 20).
    const sggui::CInsets insets = GetInsets();
    const sggui::CPoint inWindow(client.x + insets.left, client.y + insets.top);
    if (!GetClientArea().Contains(inWindow)) return;
    listener->ContextMenu(inWindow);
  }
  // The menu's command may have closed the window, or destroyed the canvas
  // with it: then there is no hover left to bring up to date.
  if (!*alive || m_hWnd != window || !platform::IsWindow(window)) return;
  FollowMovedMouse(requested);
}

// Static because a window class takes a plain function, with no object to call it on.
platform::LResult CWin32FENKScrollCanvas::ClassProcedure(platform::WindowHandle window,
                                                         uint32_t message, platform::WParam wParam,
                                                         platform::LParam lParam) {
  return sggui::win32::CanvasClassProcedure<CWin32FENKScrollCanvas>(window, message, wParam,
                                                                    lParam);
}

bool CWin32FENKScrollCanvas::MapKey(uint32_t message, platform::WParam wParam,
                                    platform::LParam lParam) {
  if (m_keyMapper == nullptr || !HasFENKKeyListeners()) return false;
  const auto key = static_cast<uint32_t>(wParam);
  // The low word of lParam is the repeat count, the high word the key flags: 0xC01E0001 splits
  // into repeat 1 and flags 0xC01E. The mask drops any copies of the sign bit above 32 bits.
  const auto repeat = static_cast<uint32_t>(lParam & 0xFFFF);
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
    case platform::kWmDeadChar:
      mapped = m_keyMapper->MapDeadChar(key, repeat, code);
      break;
    case platform::kWmSysChar:
      mapped = m_keyMapper->MapSysChar(key, repeat, code);
      break;
    case platform::kWmSysDeadChar:
      mapped = m_keyMapper->MapSysDeadChar(key, repeat, code);
      break;
    default:
      break;
  }
  if (!mapped) return false;
  // The key code is the FENK code; a character message has no virtual key.
  const bool character = message == platform::kWmChar || message == platform::kWmDeadChar ||
                         message == platform::kWmSysChar || message == platform::kWmSysDeadChar;
  // In a character message wParam holds a character, not a key: 'a' is 0x61, which as a virtual
  // key would mean the numeric pad's 1.
  const int32_t virtualKey = character ? 0 : static_cast<int32_t>(key);
  FireFENKKeyTyped(sggui::CKeyEvent(virtualKey, code, static_cast<int32_t>(flags)));
  return true;
}

platform::LResult CWin32FENKScrollCanvas::WindowProc(platform::WindowHandle window,
                                                     uint32_t message, platform::WParam wParam,
                                                     platform::LParam lParam) {
  switch (message) {
    case platform::kWmPaint:
      Paint(true);
      return 0;
    case platform::kWmKeyDown:
    case platform::kWmKeyUp:
    case platform::kWmSysKeyDown:
    case platform::kWmSysKeyUp:
    case platform::kWmChar:
    case platform::kWmDeadChar:
    case platform::kWmSysChar:
    case platform::kWmSysDeadChar:
      if (MapKey(message, wParam, lParam)) return 0;
      return DefaultWindowProc(message, wParam, lParam);
    case platform::kWmContextMenu:
      OnContextMenuRequest(lParam);
      return 0;
    case platform::kWmMouseWheel:
      // The high word is signed: 0xFF88 becomes -120, one notch towards the user. Without the cast
      // it would be 65416 and scroll the wrong way.
      OnWheel(static_cast<int16_t>((wParam >> 16) & 0xFFFF));
      return 0;
    case platform::kWmDestroy:
      // An attached window's first extra word belongs to its own class.
      if (m_attachedCanvas)
        return TAbstractFENKWindow<IFENKWindow>::WindowProc(message, wParam, lParam);
      break;
    default:
      break;
  }
  // Holds a meaningful value only when DispatchCanvasMessage returns true; otherwise the default
  // procedure supplies the answer.
  platform::LResult result = 0;
  if (sggui::win32::DispatchCanvasMessage(*this, window, message, wParam, lParam, m_dialogCode,
                                          result)) {
    return result;
  }
  return DefaultWindowProc(message, wParam, lParam);
}

}  // namespace fenk::win32

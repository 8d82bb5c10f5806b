/*
 * Adds to the window template the destruction of a window still held on a new Attach, and the
 * forwarding of WM_DESTROY to the owner's procedure. The two meet when Attach destroys a window
 * that is still attached: WM_DESTROY arrives in WindowProc before DestroyWindow returns.
 */
#include "urectls/win32abstractwindow.h"

namespace urectls {

CWin32AbstractWindow::~CWin32AbstractWindow() = default;

void CWin32AbstractWindow::Attach(platform::WindowHandle window, bool verticalBar,
                                  bool horizontalBar, uint32_t style, uint32_t exStyle,
                                  bool rightToLeft) {
  if (m_hWnd != platform::kNoWindow) {
    const platform::WindowHandle held = m_hWnd;
    // The check skips a handle whose window is already gone.
    if (platform::IsWindow(held)) platform::DestroyWindow(held);
    m_hWnd = platform::kNoWindow;
  }
  TAbstractWindow::Attach(window, verticalBar, horizontalBar, style, exStyle, rightToLeft);
}

platform::LResult CWin32AbstractWindow::WindowProc(uint32_t message, platform::WParam wParam,
                                                   platform::LParam lParam) {
  if (message != platform::kWmDestroy) return TAbstractWindow::WindowProc(message, wParam, lParam);
  // The template lets go of the window here and gives its procedure back;
  // the owner's procedure still has to hear of the destruction.
  const platform::WindowHandle window = m_hWnd;
  TAbstractWindow::WindowProc(message, wParam, lParam);
  // Read only after the template's call: before it, the window's procedure would still be the
  // adapter's and the message would come back here.
  const auto procedure = reinterpret_cast<platform::WindowProcedure>(
      platform::GetWindowLongPtr(window, platform::kGwlpWndProc));
  return procedure != nullptr ? platform::CallWindowProc(procedure, window, message, wParam, lParam)
                              : platform::DefWindowProc(window, message, wParam, lParam);
}

}  // namespace urectls

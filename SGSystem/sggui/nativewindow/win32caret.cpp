/*
 * Creates the platform caret lazily and tracks which window holds it and whether it is shown.
 * Placing and showing both go through CreateOnWindow first, and m_window being set is what marks
 * the caret as made.
 */
#include "sggui/nativewindow/win32caret.h"

#include "platform/windows/screen.h"
#include "sggui/iwindow.h"
#include "sggui/nativewindow/iwin32platformwindow.h"

namespace sggui::win32 {

namespace {

const IWin32PlatformWindow* PlatformWindowOf(const IWindow& window) {
  return dynamic_cast<const IWin32PlatformWindow*>(&window);
}

}  // namespace

CWin32Caret::CWin32Caret(int32_t width, int32_t height, bool grey)
    : m_width(width), m_height(height), m_grey(grey) {}

void CWin32Caret::CreateOnWindow(IWindow& window) {
  // A caret already made stays on its first window, even when another window is passed.
  if (m_window != platform::kNoWindow) return;
  const IWin32PlatformWindow* platformWindow = PlatformWindowOf(window);
  if (platformWindow == nullptr) return;
  const platform::WindowHandle handle = platformWindow->GetHWND();
  if (!platform::CreateCaret(handle, m_grey, m_width, m_height)) return;
  m_window = handle;
  // A caret just made counts as hidden, so Show must be called again after it is made anew.
  m_shown = false;
}

void CWin32Caret::SetPosition(IWindow& window, int32_t x, int32_t y) {
  CreateOnWindow(window);
  const IWin32PlatformWindow* platformWindow = PlatformWindowOf(window);
  const CInsets frame = platformWindow != nullptr ? platformWindow->GetFrameInsets() : CInsets();
  // Window coordinates become client ones: x 10 with a left frame of 4 is placed at 6.
  if (platform::SetCaretPos(x - frame.left, y - frame.top)) return;
  // Forgetting the handle lets CreateOnWindow run again instead of returning early.
  m_window = platform::kNoWindow;
  CreateOnWindow(window);
  platform::SetCaretPos(x - frame.left, y - frame.top);
}

void CWin32Caret::Show(IWindow& window) {
  CreateOnWindow(window);
  // The shown flag keeps show and hide calls paired, one platform call for each change.
  if (m_shown || m_window == platform::kNoWindow) return;
  platform::ShowCaret(m_window);
  m_shown = true;
}

void CWin32Caret::Hide(IWindow&) {
  if (m_window == platform::kNoWindow || !m_shown) return;
  platform::HideCaret(m_window);
  m_shown = false;
}

void CWin32Caret::Destroy() {
  if (m_window == platform::kNoWindow) return;
  m_window = platform::kNoWindow;
  m_shown = false;
  platform::DestroyCaret();
}

int32_t CWin32Caret::GetX() const {
  platform::Point at;
  return platform::GetCaretPos(at) ? at.x : 0;
}

int32_t CWin32Caret::GetY() const {
  platform::Point at;
  return platform::GetCaretPos(at) ? at.y : 0;
}

}  // namespace sggui::win32

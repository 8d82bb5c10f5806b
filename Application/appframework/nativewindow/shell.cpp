/*
 * Creates the top-level frame and turns two of its window messages into listener calls. A size
 * change goes to the base class first and then to the window listener; an activation change goes
 * to the shell listener first and then to the base class. The second order is the delicate one,
 * because the shell may be gone when the listener returns, so the handler consults the shared
 * alive flag before it goes on.
 */
#include "appframework/nativewindow/shell.h"

#include "appframework/widgets/componentorientation.h"
#include "appframework/widgets/ishelllistener.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sggui/listeners.h"

namespace appframework {

// Handlers still on the stack hold their own reference to the flag, so it outlives the shell and
// they can read the false written here.
CShell::~CShell() { *m_alive = false; }

bool CShell::Create(std::u16string_view title, uint32_t style, const platform::Rect& rect,
                    platform::WindowHandle owner, uint32_t exStyle) {
  exStyle |= ext::CComponentOrientation::GetDefaultWindowExStyle();
  // Without the child style Windows takes the handle as the owner of a top-level window; with it,
  // the same handle would be a parent.
  return CreateControl(exStyle, style & ~platform::kWsChild, rect, owner, 0, title);
}

void CShell::SetExtraListener(IShellExtraListener* listener) { m_extraListener = listener; }
void CShell::RemoveExtraListener(IShellExtraListener*) { m_extraListener = nullptr; }
void CShell::SetShellListener(IShellListener* listener) { m_shellListener = listener; }
void CShell::RemoveShellListener(IShellListener*) { m_shellListener = nullptr; }
void CShell::SetWindowListener(sggui::IWindowListener* listener) { m_windowListener = listener; }
void CShell::RemoveWindowListener(sggui::IWindowListener*) { m_windowListener = nullptr; }

bool CShell::IsMinimized() const {
  return GetHandle() != platform::kNoWindow && platform::IsIconic(GetHandle());
}

// Judges by position, not by the window's zoomed state. With a work area of 0,0 to 1920,1040, a
// frame at -8,-8 to 1928,1048 counts, and so does an ordinary frame sized to cover the area
// exactly.
bool CShell::IsMaximized() const {
  platform::Rect rect{};
  if (GetHandle() == platform::kNoWindow || platform::IsIconic(GetHandle()) ||
      !platform::GetWindowRect(GetHandle(), rect)) {
    return false;
  }
  const platform::Rect work = platform::GetWorkArea();
  return rect.left <= work.left && rect.top <= work.top && rect.right >= work.right &&
         rect.bottom >= work.bottom;
}

platform::LResult CShell::WindowProc(uint32_t message, platform::WParam wParam,
                                     platform::LParam lParam) {
  switch (message) {
    case platform::kWmSize: {
      const platform::LResult result = CControl::WindowProc(message, wParam, lParam);
      if (m_windowListener != nullptr) {
        // The low word is the width and the high word the height: 0x02580320 gives 800 by 600.
        // After this call only the local result is used, not the shell.
        m_windowListener->Size(
            {static_cast<int32_t>(lParam & 0xFFFF), static_cast<int32_t>((lParam >> 16) & 0xFFFF)});
      }
      return result;
    }
    case platform::kWmActivate:
      // The high word of wParam carries the minimised state and is masked off below; otherwise
      // 0x00010000, a deactivation, would read as an activation.
      if (m_shellListener != nullptr) {
        // A listener may close the shell (one losing the activation often
        // does); then nothing of it is left to handle the message.
        const std::shared_ptr<const bool> alive = m_alive;
        // 1 active, 2 active by a click, 0 inactive.
        if ((wParam & 0xFFFF) != 0) {
          m_shellListener->ShellActivated(*this);
        } else {
          m_shellListener->ShellDeactivated(*this);
        }
        if (!*alive) return 0;
      }
      return CControl::WindowProc(message, wParam, lParam);
    case platform::kWmMouseActivate:
      // Goes straight to the system's default handling, past CControl.
      return platform::DefWindowProc(GetHandle(), message, wParam, lParam);
    default:
      return CControl::WindowProc(message, wParam, lParam);
  }
}

}  // namespace appframework

#include "appframework/win32/mfcworkbenchwindowshell.h"

#include "appframework/parts/iworkbenchpage.h"
#include "appframework/win32/menumanager.h"
#include "appframework/win32/statuslinemanager.h"
#include "appframework/win32/coolbarmanager.h"
#include "appframework/workbench/workbenchwindowadvisor.h"
#include "appframework/workbench/workbenchwindowconfigurer.h"
#include "appframework/actions/iaction.h"
#include "appframework/win32/framelayout.h"
#include "appframework/workbench/actionbarconfigurer.h"
#include "appframework/workbench/workbenchwindow.h"
#include "platform/menu.h"
#include "platform/window.h"

#include <exception>

namespace appframework::internal {

CMFCWorkbenchWindowShell::~CMFCWorkbenchWindowShell() = default;

void CMFCWorkbenchWindowShell::PostNcDestroy() { delete this; }

platform::LResult CMFCWorkbenchWindowShell::WindowProc(uint32_t message, platform::WParam wParam,
                                                       platform::LParam lParam) {
  // Nothing may leave a window procedure: the message loop that called it
  // cannot unwind through the window system. A command that fails leaves
  // the window as it was, and its message counts as handled.
  try {
    return HandleMessage(message, wParam, lParam);
  } catch (const std::exception&) {
    return 0;
  } catch (...) {
    return 0;
  }
}

platform::LResult CMFCWorkbenchWindowShell::HandleMessage(uint32_t message, platform::WParam wParam,
                                                          platform::LParam lParam) {
  switch (message) {
    case platform::kWmClose:
      if (m_window == nullptr || m_window->Close()) platform::DestroyWindow(GetHandle());
      return 0;
    case platform::kWmDestroy: {
      CWorkbenchWindow* window = m_window;
      m_window = nullptr;
      if (window != nullptr) window->ShellDestroyed();
      return CWin32Shell::WindowProc(message, wParam, lParam);
    }
    case platform::kWmSize: {
      const platform::LResult result = CWin32Shell::WindowProc(message, wParam, lParam);
      win32::RecalcFrameLayout(GetHandle());
      return result;
    }
    case platform::kWmMenuCommand: {
      auto* action = dynamic_cast<IAction*>(
          FindContributionItem(static_cast<platform::MenuHandle>(lParam), static_cast<int32_t>(wParam)));
      if (action != nullptr && action->IsEnabled()) action->Run();
      return 0;
    }
    case platform::kWmCommand:
      if (m_window != nullptr) {
        const auto bars = m_window->GetActionBarConfigurer();
        if (bars.Get() != nullptr && bars->RunCommand(GetCommandMapper(), static_cast<uint32_t>(wParam & 0xFFFF))) {
          return 0;
        }
      }
      return CWin32Shell::WindowProc(message, wParam, lParam);
    default:
      return CWin32Shell::WindowProc(message, wParam, lParam);
  }
}

}  // namespace appframework::internal

/*
 * Carries the configurer's requests to the one workbench of the process, which it looks up through
 * CPlatformUI at each call instead of holding it. The casts reach the concrete workbench and
 * window classes, and a failed cast gives an empty result or code 1.
 */
#include "appframework/workbench/workbenchconfigurer.h"

#include "appframework/nativewindow/win32shell.h"
#include "appframework/workbench/iapplication.h"
#include "appframework/workbench/platformui.h"
#include "appframework/workbench/workbench.h"
#include "appframework/workbench/workbenchwindow.h"
#include "appframework/workbench/workbenchwindowconfigurer.h"
#include "platform/windows/screen.h"

namespace appframework::internal {

sgutil::TMngPointer<IWorkbenchWindowConfigurer> CWorkbenchConfigurer::GetWindowConfigurer(
    IWorkbenchWindow* window) {
  auto* workbenchWindow = dynamic_cast<CWorkbenchWindow*>(window);
  if (workbenchWindow == nullptr) return {};
  return sgutil::TMngPointer<IWorkbenchWindowConfigurer>(workbenchWindow->GetWindowConfigurer());
}

sgutil::TMngPointer<IWorkbench> CWorkbenchConfigurer::GetWorkbench() {
  return CPlatformUI::GetWorkbench();
}

void CWorkbenchConfigurer::OpenFirstTimeWindow() {
  const sgutil::TMngPointer<IWorkbench> workbench = CPlatformUI::GetWorkbench();
  if (workbench.Get() == nullptr) return;
  const sgutil::TMngPointer<IWorkbenchWindow> window = workbench->OpenWorkbenchWindow(nullptr);
  ext::win32::CWin32Shell* shell = window->GetShell();
  if (shell == nullptr) return;
  IApplication* application = GetApplication();
  platform::ShowWindow(shell->GetHandle(), application != nullptr
                                               ? application->GetStartupShowCommand()
                                               : platform::kSwShowNormal);
  // Paints the window at once, so its contents are on screen before the message loop gets to its
  // paint message.
  platform::UpdateWindow(shell->GetHandle());
}

sgutil::TMngPointer<IStatus> CWorkbenchConfigurer::RestoreState() {
  auto* workbench = dynamic_cast<CWorkbench*>(CPlatformUI::GetWorkbench().Get());
  // The advisor's OpenWindows reads code 1 as nothing restored and goes on to OpenFirstTimeWindow.
  if (workbench == nullptr) return sgutil::TMngPointer<IStatus>(new CStatus(1));
  return workbench->RestoreState();
}

}  // namespace appframework::internal

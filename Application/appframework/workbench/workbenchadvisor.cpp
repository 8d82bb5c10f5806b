/*
 * Gives the advisor its default behaviour: a window advisor that forwards to it, window contents
 * built as the configurer asks, and the choice at startup between the saved window and a first
 * one. InternalBasicInitialize has to run before OpenWindows, which uses the configurer kept there
 * without testing it.
 */
#include "appframework/workbench/workbenchadvisor.h"

#include "appframework/actions/status.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/workbench/iworkbenchwindowconfigurer.h"
#include "appframework/workbench/workbenchwindowadvisorthunk.h"

namespace appframework {

namespace {
constexpr int32_t kAdvisorNothingRestored = 1;
}

CWorkbenchAdvisor::~CWorkbenchAdvisor() = default;

sgutil::TMngPointer<CWorkbenchWindowAdvisor> CWorkbenchAdvisor::CreateWorkbenchWindowAdvisor(
    const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& configurer) {
  return sgutil::TMngPointer<CWorkbenchWindowAdvisor>(
      new internal::CWorkbenchWindowAdvisorThunk(configurer, this));
}

internal::win32::CMFCPageComposite* CWorkbenchAdvisor::CreateWindowContents(
    const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& configurer,
    ext::win32::CWin32Shell* shell) {
  const platform::WindowHandle frame = shell->GetHandle();
  if (configurer->GetShowCoolBar()) configurer->CreateCoolBarControl(frame);
  if (configurer->GetShowStatusLine()) configurer->CreateStatusLineControl(frame);
  return configurer->CreatePageComposite(shell);
}

void CWorkbenchAdvisor::OpenWindows() {
  // Any code other than 1 counts as a window restored, so the first-time window opens only when
  // saving is off or nothing came back.
  if (m_configurer->GetSaveAndRestore() &&
      m_configurer->RestoreState()->GetCode() != kAdvisorNothingRestored)
    return;
  m_configurer->OpenFirstTimeWindow();
}

void CWorkbenchAdvisor::InternalBasicInitialize(
    const sgutil::TMngPointer<IWorkbenchConfigurer>& configurer) {
  m_configurer = configurer;
  Initialize(configurer);
}

}  // namespace appframework

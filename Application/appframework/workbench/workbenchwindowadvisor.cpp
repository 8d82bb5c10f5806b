/*
 * Supplies the default steps by which a window gets its bars, page composite and action-bar
 * advisor, and by which the advisors are let go. The window calls CreateWindowContents first, then
 * CreateAndKeepActionBarAdvisor, and DisposeAdvisors at teardown.
 */
#include "appframework/workbench/workbenchwindowadvisor.h"

#include "appframework/nativewindow/win32shell.h"
#include "appframework/workbench/actionbaradvisor.h"
#include "appframework/workbench/iworkbenchwindowconfigurer.h"

namespace appframework {

CWorkbenchWindowAdvisor::CWorkbenchWindowAdvisor(
    const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& configurer)
    : m_configurer(configurer) {}

CWorkbenchWindowAdvisor::~CWorkbenchWindowAdvisor() {
  // Only references are dropped here; the Dispose calls belong to DisposeAdvisors.
  m_actionBarAdvisor = {};
  m_configurer = {};
}

sgutil::TMngPointer<CActionBarAdvisor> CWorkbenchWindowAdvisor::CreateActionBarAdvisor(
    const sgutil::TMngPointer<IActionBarConfigurer>& configurer) {
  return sgutil::TMngPointer<CActionBarAdvisor>(new CActionBarAdvisor(configurer));
}

internal::win32::CMFCPageComposite* CWorkbenchWindowAdvisor::CreateWindowContents(
    ext::win32::CWin32Shell* shell) {
  const platform::WindowHandle frame = shell->GetHandle();
  // Each bar is made only if the configurer asks for it, so those settings must be final by now.
  // The page composite is made last and unconditionally.
  if (m_configurer->GetShowCoolBar()) m_configurer->CreateCoolBarControl(frame);
  if (m_configurer->GetShowMenuBar()) m_configurer->CreateMenuBar();
  if (m_configurer->GetShowStatusLine()) m_configurer->CreateStatusLineControl(frame);
  return m_configurer->CreatePageComposite(shell);
}

sgutil::TMngPointer<IStatus> CWorkbenchWindowAdvisor::RestoreState(IMemento* /*memento*/) {
  // The memento is ignored, so it may be null.
  return sgutil::TMngPointer<IStatus>(new CStatus(0));
}

sgutil::TMngPointer<IStatus> CWorkbenchWindowAdvisor::SaveState(IMemento* /*memento*/) {
  return sgutil::TMngPointer<IStatus>(new CStatus(0));
}

sgutil::TMngPointer<CActionBarAdvisor> CWorkbenchWindowAdvisor::CreateAndKeepActionBarAdvisor(
    const sgutil::TMngPointer<IActionBarConfigurer>& configurer) {
  // The kept reference lets DisposeAdvisors reach the advisor later.
  m_actionBarAdvisor = CreateActionBarAdvisor(configurer);
  return m_actionBarAdvisor;
}

void CWorkbenchWindowAdvisor::DisposeAdvisors() {
  // The action-bar advisor goes before this object's own Dispose.
  if (m_actionBarAdvisor.Get() != nullptr) m_actionBarAdvisor->Dispose();
  m_actionBarAdvisor = {};
  Dispose();
}

}  // namespace appframework

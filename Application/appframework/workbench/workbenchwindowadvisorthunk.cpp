/*
 * Turns a window advisor's hooks into calls on one workbench advisor, so an application can handle
 * its windows in a single class. Each forwarded call passes this window's configurer, which tells
 * the shared advisor which window is meant. The hooks keep no state, and their order is the
 * caller's.
 */
#include "appframework/workbench/workbenchwindowadvisorthunk.h"

#include "appframework/workbench/actionbaradvisorthunk.h"
#include "appframework/workbench/iworkbenchwindowconfigurer.h"
#include "appframework/workbench/workbenchadvisor.h"

namespace appframework::internal {

// The workbench advisor must not be null: the hooks use it without a check.
CWorkbenchWindowAdvisorThunk::CWorkbenchWindowAdvisorThunk(
    const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& configurer,
    CWorkbenchAdvisor* workbenchAdvisor)
    : CWorkbenchWindowAdvisor(configurer), m_workbenchAdvisor(workbenchAdvisor) {}

sgutil::TMngPointer<CActionBarAdvisor> CWorkbenchWindowAdvisorThunk::CreateActionBarAdvisor(
    const sgutil::TMngPointer<IActionBarConfigurer>& configurer) {
  // The window comes from the configurer, so the configurer must already know its window when the
  // bars are made.
  return sgutil::TMngPointer<CActionBarAdvisor>(new CActionBarAdvisorThunk(
      configurer, GetWindowConfigurer()->GetWindow(), m_workbenchAdvisor));
}

win32::CMFCPageComposite* CWorkbenchWindowAdvisorThunk::CreateWindowContents(
    ext::win32::CWin32Shell* shell) {
  // Replaces the base contents entirely; the composite returned is the workbench advisor's.
  return m_workbenchAdvisor->CreateWindowContents(GetWindowConfigurer(), shell);
}

void CWorkbenchWindowAdvisorThunk::PostWindowCreate() {
  m_workbenchAdvisor->PostWindowCreate(GetWindowConfigurer());
}

void CWorkbenchWindowAdvisorThunk::OpenIntro() {
  m_workbenchAdvisor->OpenIntro(GetWindowConfigurer());
}

void CWorkbenchWindowAdvisorThunk::PostWindowOpen() {
  m_workbenchAdvisor->PostWindowOpen(GetWindowConfigurer());
}

void CWorkbenchWindowAdvisorThunk::PostWindowRestore() {
  m_workbenchAdvisor->PostWindowRestore(GetWindowConfigurer());
}

void CWorkbenchWindowAdvisorThunk::PreWindowOpen() {
  m_workbenchAdvisor->PreWindowOpen(GetWindowConfigurer());
}

bool CWorkbenchWindowAdvisorThunk::PreWindowShellClose() {
  // The answer goes back unchanged, so a false from the workbench advisor keeps the window open.
  return m_workbenchAdvisor->PreWindowShellClose(GetWindowConfigurer());
}

}  // namespace appframework::internal

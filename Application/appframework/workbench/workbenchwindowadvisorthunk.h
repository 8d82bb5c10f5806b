#pragma once
// The window advisor that the default CWorkbenchAdvisor makes: it hands
// each window hook to the workbench advisor's hook of the same name with
// the window's configurer, and makes an action-bar advisor that fills the
// bars through the workbench advisor's FillActionBars. PostWindowClose and
// Dispose stay here and do nothing. The workbench advisor outlives the
// windows (the workbench holds it and lets its windows go first), so it is
// kept as a plain pointer. User-interface thread only.

#include "appframework/workbench/workbenchwindowadvisor.h"

namespace appframework {

class CWorkbenchAdvisor;

namespace internal {

class CWorkbenchWindowAdvisorThunk : public CWorkbenchWindowAdvisor {
 public:
  CWorkbenchWindowAdvisorThunk(const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& configurer,
                               CWorkbenchAdvisor* workbenchAdvisor);

  sgutil::TMngPointer<CActionBarAdvisor> CreateActionBarAdvisor(
      const sgutil::TMngPointer<IActionBarConfigurer>& configurer) override;
  // The workbench advisor's contents (no menu bar by default).
  win32::CMFCPageComposite* CreateWindowContents(ext::win32::CWin32Shell* shell) override;
  void PostWindowCreate() override;
  void OpenIntro() override;
  void PostWindowOpen() override;
  void PostWindowRestore() override;
  void PreWindowOpen() override;
  bool PreWindowShellClose() override;

 private:
  CWorkbenchAdvisor* m_workbenchAdvisor;
};

}  // namespace internal
}  // namespace appframework

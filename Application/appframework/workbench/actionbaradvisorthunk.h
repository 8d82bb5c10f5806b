#pragma once
// The action-bar advisor of a window whose hooks the workbench advisor
// takes: FillActionBars goes to the workbench advisor with the window and
// the action-bar configurer; everything else is the plain advisor's. The
// window and the workbench advisor outlive it. User-interface thread only.

#include "appframework/workbench/actionbaradvisor.h"

namespace appframework {

class CWorkbenchAdvisor;

namespace internal {

class CActionBarAdvisorThunk : public CActionBarAdvisor {
 public:
  CActionBarAdvisorThunk(const sgutil::TMngPointer<IActionBarConfigurer>& configurer,
                         IWorkbenchWindow* window, CWorkbenchAdvisor* workbenchAdvisor);

  void FillActionBars(uint32_t flags) override;

 private:
  IWorkbenchWindow* m_window;
  CWorkbenchAdvisor* m_workbenchAdvisor;
};

}  // namespace internal
}  // namespace appframework

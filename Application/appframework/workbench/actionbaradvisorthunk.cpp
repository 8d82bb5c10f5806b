/*
 * Hands the filling of a window's action bars to the workbench advisor, adding the window to the
 * call.
 */
#include "appframework/workbench/actionbaradvisorthunk.h"

#include "appframework/workbench/iworkbenchwindowconfigurer.h"
#include "appframework/workbench/workbenchadvisor.h"

namespace appframework::internal {

CActionBarAdvisorThunk::CActionBarAdvisorThunk(
    const sgutil::TMngPointer<IActionBarConfigurer>& configurer, IWorkbenchWindow* window,
    CWorkbenchAdvisor* workbenchAdvisor)
    : CActionBarAdvisor(configurer), m_window(window), m_workbenchAdvisor(workbenchAdvisor) {}

void CActionBarAdvisorThunk::FillActionBars(uint32_t flags) {
  // The base version is not called, so its kFillProxy test is not applied here; the flags go on
  // unchanged.
  m_workbenchAdvisor->FillActionBars(m_window, GetActionBarConfigurer(), flags);
}

}  // namespace appframework::internal

/*
 * Drives the set-up of a window's action bars and keeps the actions made for them. FillActionBars
 * calls the MakeActions hook and then the fill hooks, handing each the manager it gets from the
 * configurer. Actions passed to Register land both with the configurer and in m_actions, which
 * GetAction searches and DisposeActions walks.
 */
#include "appframework/workbench/actionbaradvisor.h"

#include "appframework/actions/actionfactory.h"
#include "appframework/nativewindow/coolbarmanager.h"
#include "appframework/nativewindow/imenumanager.h"
#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/workbench/iworkbenchwindowconfigurer.h"

namespace appframework {

CActionBarAdvisor::CActionBarAdvisor(const sgutil::TMngPointer<IActionBarConfigurer>& configurer)
    : m_configurer(configurer) {}

CActionBarAdvisor::~CActionBarAdvisor() = default;

void CActionBarAdvisor::FillActionBars(uint32_t flags) {
  // Actions come first so that the fill hooks can fetch them with GetAction. Flags 0x06 make the
  // actions and fill the menu and cool bars; 0x07 fills the same bars with the actions made
  // earlier.
  if ((flags & kFillProxy) == 0) MakeActions(m_configurer->GetWindowConfigurer()->GetWindow());
  if ((flags & kFillMenuBar) != 0) FillMenuBar(m_configurer->GetMenuManager());
  if ((flags & kFillCoolBar) != 0) FillCoolBar(m_configurer->GetCoolBarManager());
  if ((flags & kFillStatusLine) != 0) FillStatusLine(m_configurer->GetStatusLineManager());
}

sgutil::TMngPointer<IStatus> CActionBarAdvisor::RestoreState(IMemento* /*memento*/) {
  // The base class keeps no state, so it ignores the memento and reports code 0.
  return sgutil::TMngPointer<IStatus>(new CStatus(0));
}

sgutil::TMngPointer<IStatus> CActionBarAdvisor::SaveState(IMemento* /*memento*/) {
  return sgutil::TMngPointer<IStatus>(new CStatus(0));
}

void CActionBarAdvisor::Register(const sgutil::TMngPointer<IAction>& action) {
  // The configurer goes first because it may throw; CActionBarConfigurer refuses null and empty
  // ids, so GetAction can dereference the entries unchecked.
  m_configurer->RegisterGlobalAction(action);
  m_actions.push_back(action);
}

sgutil::TMngPointer<IAction> CActionBarAdvisor::GetAction(const std::u16string& id) {
  for (const sgutil::TMngPointer<IAction>& action : m_actions) {
    if (action->GetId() == id) return action;
  }
  return {};
}

void CActionBarAdvisor::DisposeActions() {
  for (const sgutil::TMngPointer<IAction>& action : m_actions) DisposeAction(action);
}

void CActionBarAdvisor::DisposeAction(const sgutil::TMngPointer<IAction>& action) {
  if (auto* workbenchAction = dynamic_cast<CActionFactory::IWorkbenchAction*>(action.Get());
      workbenchAction != nullptr) {
    workbenchAction->Dispose();
  }
}

}  // namespace appframework

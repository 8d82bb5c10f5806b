/*
 * Makes and holds a window's bar managers and runs its global actions by command number. A command
 * goes through the mapper to an action id, then through FindGlobalAction to the action registered
 * under it. Dispose ends the managers first and the workbench actions last, guarded by m_disposed.
 */
#include "appframework/workbench/actionbarconfigurer.h"

#include "appframework/actions/actionfactory.h"
#include "appframework/nativewindow/coolbarmanager.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/nativewindow/win32commandidtoactionmapper.h"
#include "appframework/workbench/iworkbenchwindowconfigurer.h"
#include "sgutil/core/exception.h"

namespace appframework::internal {

// The managers are made here, so the getters have something to return from construction until
// Dispose.
CActionBarConfigurer::CActionBarConfigurer(
    const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& windowConfigurer)
    : m_windowConfigurer(windowConfigurer),
      m_coolBar(new CCoolBarManager()),
      m_menuBar(new CMenuManager()),
      m_statusLine(new CStatusLineManager()) {}

CActionBarConfigurer::~CActionBarConfigurer() { Dispose(); }

sgutil::TMngPointer<ICoolBarManager> CActionBarConfigurer::GetCoolBarManager() {
  return sgutil::TMngPointer<ICoolBarManager>(m_coolBar);
}

sgutil::TMngPointer<IMenuManager> CActionBarConfigurer::GetMenuManager() {
  return sgutil::TMngPointer<IMenuManager>(m_menuBar);
}

sgutil::TMngPointer<IStatusLineManager> CActionBarConfigurer::GetStatusLineManager() {
  return sgutil::TMngPointer<IStatusLineManager>(m_statusLine);
}

void CActionBarConfigurer::RegisterGlobalAction(const sgutil::TMngPointer<IAction>& action) {
  // An empty id could not be run anyway, since RunCommand takes an empty id from the map to mean
  // that the command names no action. Null is tested first because GetId is called through the
  // pointer.
  if (action == nullptr || action->GetId().empty()) {
    SG_THROW(sgutil::CLogicException, u"Action ID must not be an empty string");
  }
  m_globalActions.push_back(action);
}

sgutil::TMngPointer<IAction> CActionBarConfigurer::FindGlobalAction(
    const std::u16string& id) const {
  for (const sgutil::TMngPointer<IAction>& action : m_globalActions) {
    if (action->GetId() == id) return action;
  }
  return {};
}

bool CActionBarConfigurer::RunCommand(const ext::win32::CWin32CommandIDToActionMapper& map,
                                      uint32_t command) const {
  const std::u16string id = map.Lookup(command);
  if (id.empty()) return false;
  const sgutil::TMngPointer<IAction> action = FindGlobalAction(id);
  // Only the first match counts: if two actions share an id and the first is disabled, the second
  // is not tried and the result is false.
  if (action == nullptr || !action->IsEnabled()) return false;
  action->Run();
  return true;
}

void CActionBarConfigurer::Dispose() {
  // A second call (the close path and the shell's destruction may both
  // come here) finds the managers gone.
  if (m_disposed) return;
  // Set before the teardown, so a call that comes back in from one of the steps below returns at
  // once.
  m_disposed = true;
  // The cool bar manager is just let go, while the menu and status line managers get a teardown
  // call before their pointers are cleared.
  m_coolBar = {};
  if (m_menuBar != nullptr) m_menuBar->Dispose();
  m_menuBar = {};
  if (m_statusLine != nullptr) m_statusLine->DestroyControl();
  m_statusLine = {};
  // Actions go last, so the managers' teardown above still meets undisposed actions.
  for (const sgutil::TMngPointer<IAction>& action : m_globalActions) {
    if (auto* workbenchAction = dynamic_cast<CActionFactory::IWorkbenchAction*>(action.Get());
        workbenchAction != nullptr) {
      workbenchAction->Dispose();
    }
  }
}

}  // namespace appframework::internal

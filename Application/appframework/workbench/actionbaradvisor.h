#pragma once
// The action bars of one workbench window. The action-bar configurer
// (IActionBarConfigurer) owns the window's menu, cool-bar and status-line
// managers and its global actions: the actions the window runs when a
// command arrives. The action-bar advisor (CActionBarAdvisor) is the
// application's hook: it makes the window's actions in MakeActions,
// registers them, and fills the bars; the base class gives the order of
// those steps, the registration and the disposal. User-interface thread
// only.

#include <cstdint>
#include <string>
#include <vector>

#include "appframework/actions/iaction.h"
#include "appframework/actions/status.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class ICoolBarManager;
class IMemento;
class IMenuManager;
class IStatusLineManager;
class IWorkbenchWindow;
class IWorkbenchWindowConfigurer;

class IActionBarConfigurer {
 public:
  virtual ~IActionBarConfigurer() = default;
  virtual sgutil::TMngPointer<ICoolBarManager> GetCoolBarManager() = 0;
  virtual sgutil::TMngPointer<IMenuManager> GetMenuManager() = 0;
  virtual sgutil::TMngPointer<IStatusLineManager> GetStatusLineManager() = 0;
  // Throws sgutil::CLogicException for an action without an id.
  virtual void RegisterGlobalAction(const sgutil::TMngPointer<IAction>& action) = 0;
  virtual sgutil::TMngPointer<IWorkbenchWindowConfigurer> GetWindowConfigurer() = 0;
};

// What FillActionBars does: without kFillProxy the actions are made; the
// other flags fill the bars they name.
inline constexpr uint32_t kFillProxy = 0x01;
inline constexpr uint32_t kFillMenuBar = 0x02;
inline constexpr uint32_t kFillCoolBar = 0x04;
inline constexpr uint32_t kFillStatusLine = 0x08;

class CActionBarAdvisor {
 public:
  explicit CActionBarAdvisor(const sgutil::TMngPointer<IActionBarConfigurer>& configurer);
  CActionBarAdvisor(const CActionBarAdvisor&) = delete;
  CActionBarAdvisor& operator=(const CActionBarAdvisor&) = delete;
  virtual ~CActionBarAdvisor();

  virtual sgutil::TMngPointer<IActionBarConfigurer> GetActionBarConfigurer() {
    return m_configurer;
  }
  // MakeActions (without kFillProxy), then FillMenuBar, FillCoolBar and
  // FillStatusLine for the flags that name them.
  virtual void FillActionBars(uint32_t flags);
  virtual bool IsApplicationMenu(const std::u16string& /*menuId*/) { return false; }
  // Disposes the actions registered through the advisor.
  virtual void Dispose() { DisposeActions(); }
  virtual sgutil::TMngPointer<IStatus> RestoreState(IMemento* memento);
  virtual sgutil::TMngPointer<IStatus> SaveState(IMemento* memento);

 protected:
  virtual void MakeActions(IWorkbenchWindow* /*window*/) {}
  // Registers the action with the configurer, then keeps it; an action
  // the configurer refuses is not kept.
  virtual void Register(const sgutil::TMngPointer<IAction>& action);
  // The first registered action with the id; empty when none.
  virtual sgutil::TMngPointer<IAction> GetAction(const std::u16string& id);
  virtual void FillMenuBar(const sgutil::TMngPointer<IMenuManager>& /*menuBar*/) {}
  virtual void FillCoolBar(const sgutil::TMngPointer<ICoolBarManager>& /*coolBar*/) {}
  virtual void FillStatusLine(const sgutil::TMngPointer<IStatusLineManager>& /*statusLine*/) {}
  virtual void DisposeActions();
  // Disposes a workbench action; other actions need nothing.
  virtual void DisposeAction(const sgutil::TMngPointer<IAction>& action);

 private:
  sgutil::TMngPointer<IActionBarConfigurer> m_configurer;
  std::vector<sgutil::TMngPointer<IAction>> m_actions;
};

}  // namespace appframework

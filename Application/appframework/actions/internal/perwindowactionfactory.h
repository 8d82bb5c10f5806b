#pragma once
// The base of the factories whose action follows the parts of its window
// (the retarget, close, save and history commands): one action per window,
// made on the window's first Create and handed out again by later ones,
// forgotten when the action is disposed, as the window's advisor does when
// the window closes. User-interface thread only.

#include <map>
#include <string>

#include "appframework/actions/actionfactory.h"

namespace appframework::internal {

class CPerWindowActionFactory : public CActionFactory {
 public:
  using CActionFactory::CActionFactory;

  sgutil::TMngPointer<IAction> Create(IWorkbenchWindow* window) final {
    if (const auto found = m_actions.find(window); found != m_actions.end()) return found->second;
    sgutil::TMngPointer<IAction> action = CreateAction(window);
    m_actions.emplace(window, action);
    return action;
  }
  // Called by the window's action when it is disposed: a later Create for
  // the window (a new window at the same address) makes a new action. The
  // caller holds its own reference.
  void Forget(IWorkbenchWindow* window, const IAction* action) {
    const auto found = m_actions.find(window);
    if (found != m_actions.end() && found->second.Get() == action) m_actions.erase(found);
  }
  // The window's action when one was made and not disposed; empty
  // otherwise. Makes nothing.
  sgutil::TMngPointer<IAction> Existing(IWorkbenchWindow* window) const {
    const auto found = m_actions.find(window);
    return found != m_actions.end() ? found->second : sgutil::TMngPointer<IAction>();
  }

 protected:
  // The action for the window, already following it.
  virtual sgutil::TMngPointer<IAction> CreateAction(IWorkbenchWindow* window) = 0;

 private:
  std::map<IWorkbenchWindow*, sgutil::TMngPointer<IAction>> m_actions;
};

}  // namespace appframework::internal

#pragma once
// CActionFactory: the factories of the workbench's standard actions. The
// application's action-bar advisor asks a factory, by id, for the action of
// its window. An action a factory makes is an IAction and also an
// IWorkbenchAction: it holds on to its window and lets go when disposed;
// disposing it again does nothing. Factories live for the whole program;
// each keeps at most one action per window where its kind needs that (the
// retarget, close, save and history commands follow that window's parts)
// and forgets it when the action is disposed, as the advisor does when its
// window closes. User-interface thread only.

#include <string>
#include <utility>
#include <vector>

#include "appframework/actions/iaction.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IWorkbenchWindow;

class CActionFactory {
 public:
  class IWorkbenchAction {
   public:
    virtual ~IWorkbenchAction() = default;
    virtual void Dispose() = 0;
  };

  explicit CActionFactory(std::u16string id) : m_id(std::move(id)) {}
  CActionFactory(const CActionFactory&) = delete;
  CActionFactory& operator=(const CActionFactory&) = delete;
  virtual ~CActionFactory() = default;

  // The action for the window; the object is also an IWorkbenchAction.
  virtual sgutil::TMngPointer<IAction> Create(IWorkbenchWindow* window) = 0;
  virtual std::u16string GetId() const { return m_id; }

  // The framework's standard factories: the retarget commands, back and
  // forward, then quit, about, new window, preferences and the close and
  // save family. Each lives for the whole program.
  static const std::vector<CActionFactory*>& GetStandardFactories();
  // The standard factory with the id; null when there is none.
  static CActionFactory* Find(const std::u16string& id);

 private:
  std::u16string m_id;
};

}  // namespace appframework

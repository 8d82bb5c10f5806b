#pragma once
// CViewPartActionBars: the action bars of one view: a menu manager and a
// tool-bar manager of its own, the window's status line, and the view's
// global action handlers. Retarget actions listen to the bars and look
// their handler up again when UpdateActionBars tells them that the
// handlers changed. A listener removed (and perhaps freed) by another
// while the bars tell a change is not told; one added meanwhile hears the
// next change.
//
// The view's reference disposes the bars when it releases the view: the
// view's own managers let their menu and tool bar go, and nothing is told
// any more. User-interface thread only.

#include <cstdint>
#include <map>
#include <string>

#include "appframework/actions/propertychange.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/nativewindow/toolbarmanager.h"
#include "appframework/parts/iactionbars.h"
#include "appframework/workbench/resilientlistenercollection.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IWorkbenchWindow;

namespace internal {

class CViewPartActionBars : public IActionBars {
 public:
  using HandlerMap = std::map<std::u16string, sgutil::TMngPointer<IAction>>;

  // The window outlives the bars; the view reference passes the flag 1.
  CViewPartActionBars(IWorkbenchWindow* window,
                      const sgutil::TMngPointer<CMenuManager>& menuManager, uint8_t viewFlag,
                      const sgutil::TMngPointer<CToolBarManager>& toolBarManager,
                      const sgutil::TMngPointer<IStatusLineManager>& statusLineManager);
  ~CViewPartActionBars() override;
  CViewPartActionBars(const CViewPartActionBars&) = delete;
  CViewPartActionBars& operator=(const CViewPartActionBars&) = delete;

  void ClearGlobalActionHandlers() override;
  sgutil::TMngPointer<IAction> GetGlobalActionHandler(const std::u16string& actionId) override;
  sgutil::TMngPointer<IMenuManager> GetMenuManager() override;
  sgutil::TMngPointer<IStatusLineManager> GetStatusLineManager() override {
    return m_statusLineManager;
  }
  sgutil::TMngPointer<IToolBarManager> GetToolBarManager() override;
  void SetGlobalActionHandler(const std::u16string& actionId,
                              const sgutil::TMngPointer<IAction>& handler) override;
  // Tells a change of the handlers (once), then updates the view's menu,
  // tool bar and the status line when dirty, and the window's menu bar and
  // cool bar in any case.
  void UpdateActionBars() override;

  // Not owned; each is held once.
  virtual void AddPropertyChangeListener(IPropertyChangeListener* listener);
  virtual void RemovePropertyChangeListener(IPropertyChangeListener* listener);
  // Tells kPropertyActionHandlers to the listeners.
  virtual void FireHandlersChanged();

  // Disposes the view's menu and tool-bar managers and forgets handlers and
  // listeners; safe to call twice.
  void Dispose();
  uint8_t GetViewFlag() const { return m_viewFlag; }
  // The view's own managers as they are.
  sgutil::TMngPointer<CMenuManager> GetViewMenuManager() const { return m_menuManager; }
  sgutil::TMngPointer<CToolBarManager> GetViewToolBarManager() const { return m_toolBarManager; }

 private:
  IWorkbenchWindow* m_window;
  sgutil::TMngPointer<CMenuManager> m_menuManager;
  uint8_t m_viewFlag;
  sgutil::TMngPointer<CToolBarManager> m_toolBarManager;
  sgutil::TMngPointer<IStatusLineManager> m_statusLineManager;
  sgutil::TMngPointer<HandlerMap> m_handlers;
  ext::TResilientListenerCollection<IPropertyChangeListener> m_listeners;
  bool m_handlersChanged = false;
  bool m_disposed = false;
};

}  // namespace internal
}  // namespace appframework

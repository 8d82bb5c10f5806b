#pragma once
// CEditorPartActionBars: the action bars of one editor kind on one page,
// shared by the page's editors of that kind and handed to the kind's
// contributor: the window's menu bar, cool bar and status line, a tool bar
// of the kind's own, and the global action handlers of the active editor
// of the kind. Retarget actions listen to the bars; a listener removed
// (and perhaps freed) by another while the bars tell a change is not told,
// and one added meanwhile hears the next change.
//
// The bars live as long as a page, site or contributor holds them; the
// destructor tells nobody and disposes nothing. User-interface thread only.

#include <map>
#include <string>

#include "appframework/actions/propertychange.h"
#include "appframework/nativewindow/coolbarmanager.h"
#include "appframework/nativewindow/imenumanager.h"
#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/nativewindow/toolbarmanager.h"
#include "appframework/parts/iactionbars.h"
#include "appframework/workbench/resilientlistenercollection.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IWorkbenchWindow;

namespace internal {

class CEditorPartActionBars : public IActionBars2 {
 public:
  using HandlerMap = std::map<std::u16string, sgutil::TMngPointer<IAction>>;

  // The window outlives the bars. The page passes the window's menu bar,
  // cool bar and status line and a new tool-bar manager.
  CEditorPartActionBars(IWorkbenchWindow* window,
                        const sgutil::TMngPointer<IMenuManager>& menuManager,
                        const sgutil::TMngPointer<ICoolBarManager>& coolBarManager,
                        const sgutil::TMngPointer<IToolBarManager>& toolBarManager,
                        const sgutil::TMngPointer<IStatusLineManager>& statusLineManager);
  ~CEditorPartActionBars() override;
  CEditorPartActionBars(const CEditorPartActionBars&) = delete;
  CEditorPartActionBars& operator=(const CEditorPartActionBars&) = delete;

  void ClearGlobalActionHandlers() override;
  sgutil::TMngPointer<IAction> GetGlobalActionHandler(const std::u16string& actionId) override;
  sgutil::TMngPointer<IMenuManager> GetMenuManager() override { return m_menuManager; }
  sgutil::TMngPointer<IStatusLineManager> GetStatusLineManager() override {
    return m_statusLineManager;
  }
  sgutil::TMngPointer<IToolBarManager> GetToolBarManager() override { return m_toolBarManager; }
  void SetGlobalActionHandler(const std::u16string& actionId,
                              const sgutil::TMngPointer<IAction>& handler) override;
  // Tells a change of the handlers (once), then updates the menu bar, the
  // cool bar, the tool bar and the status line, each when dirty.
  void UpdateActionBars() override;
  sgutil::TMngPointer<ICoolBarManager> GetCoolBarManager() override { return m_coolBarManager; }

  // The handlers; empty before the first is set and after a clear.
  virtual sgutil::TMngPointer<HandlerMap> GetGlobalActionHandlers() { return m_handlers; }
  // Not owned; each is held once.
  virtual void AddPropertyChangeListener(IPropertyChangeListener* listener);
  virtual void RemovePropertyChangeListener(IPropertyChangeListener* listener);
  // Tells kPropertyActionHandlers to the listeners.
  virtual void FireActionHandlersChanged();

  IWorkbenchWindow* GetWindow() const { return m_window; }

 private:
  IWorkbenchWindow* m_window;
  sgutil::TMngPointer<IMenuManager> m_menuManager;
  sgutil::TMngPointer<ICoolBarManager> m_coolBarManager;
  sgutil::TMngPointer<IToolBarManager> m_toolBarManager;
  sgutil::TMngPointer<IStatusLineManager> m_statusLineManager;
  sgutil::TMngPointer<HandlerMap> m_handlers;
  ext::TResilientListenerCollection<IPropertyChangeListener> m_listeners;
  bool m_handlersChanged = false;
};

}  // namespace internal
}  // namespace appframework

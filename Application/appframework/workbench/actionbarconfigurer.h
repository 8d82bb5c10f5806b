#pragma once
// CActionBarConfigurer: the action bars of one workbench window: its menu
// bar, cool bar and status line managers and its global actions, in the
// order of registration (the same id twice keeps both; lookups answer the
// first). Dispose lets the bars go and disposes the global workbench
// actions, once: later calls, and the destructor after it, do nothing
// more. User-interface thread only.

#include <string>
#include <vector>

#include "appframework/nativewindow/coolbarmanager.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/workbench/actionbaradvisor.h"

namespace appframework {

class CCoolBarManager;
class CMenuManager;
class CStatusLineManager;

namespace ext::win32 {
class CWin32CommandIDToActionMapper;
}

namespace internal {

class CActionBarConfigurer : public IActionBarConfigurer {
 public:
  explicit CActionBarConfigurer(
      const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& windowConfigurer);
  ~CActionBarConfigurer() override;

  sgutil::TMngPointer<ICoolBarManager> GetCoolBarManager() override;
  sgutil::TMngPointer<IMenuManager> GetMenuManager() override;
  sgutil::TMngPointer<IStatusLineManager> GetStatusLineManager() override;
  void RegisterGlobalAction(const sgutil::TMngPointer<IAction>& action) override;
  sgutil::TMngPointer<IWorkbenchWindowConfigurer> GetWindowConfigurer() override {
    return m_windowConfigurer;
  }

  // The first global action with the id; empty when none.
  sgutil::TMngPointer<IAction> FindGlobalAction(const std::u16string& id) const;
  // Runs the global action that the map names for the command while it is
  // enabled; false when the command names none or it is disabled.
  bool RunCommand(const ext::win32::CWin32CommandIDToActionMapper& map, uint32_t command) const;
  void Dispose();
  bool IsDisposed() const { return m_disposed; }

  // The managers as they are (empty after Dispose).
  sgutil::TMngPointer<CCoolBarManager> GetCoolBar() const { return m_coolBar; }
  sgutil::TMngPointer<CMenuManager> GetMenuBar() const { return m_menuBar; }
  sgutil::TMngPointer<CStatusLineManager> GetStatusLine() const { return m_statusLine; }

 private:
  sgutil::TMngPointer<IWorkbenchWindowConfigurer> m_windowConfigurer;
  sgutil::TMngPointer<CCoolBarManager> m_coolBar;
  sgutil::TMngPointer<CMenuManager> m_menuBar;
  sgutil::TMngPointer<CStatusLineManager> m_statusLine;
  std::vector<sgutil::TMngPointer<IAction>> m_globalActions;
  bool m_disposed = false;
};

}  // namespace internal
}  // namespace appframework

#pragma once
// CViewSite: the site of one view, made by the view's reference when the
// view is made and handed to the view's Init. It answers the page, the
// window, the view's window (its pane's composite), the ids, the view's
// own action bars, the selection provider the view publishes and the
// context menus it registered. The reference disposes the site when it
// releases the view: the registered menu managers are disposed, so that no
// window keeps a menu of a view that is gone. User-interface thread only.

#include <string>

#include "appframework/parts/internal/contextmenuregistry.h"
#include "appframework/parts/iworkbenchsite.h"
#include "sgutil/core/mngpointer.h"

namespace appframework::internal {

class CViewSite : public IViewSite {
 public:
  // Page, window and shell are not owned and outlive the site.
  CViewSite(IWorkbenchPage* page, ext::win32::CWin32Composite* shell, IWorkbenchWindow* window,
            const std::u16string& id, const std::u16string& secondaryId,
            const std::u16string& registeredName, const std::u16string& pluginId,
            const sgutil::TMngPointer<IActionBars>& actionBars);
  ~CViewSite() override;
  CViewSite(const CViewSite&) = delete;
  CViewSite& operator=(const CViewSite&) = delete;

  // The site for IWorkbenchSite, IWorkbenchPartSite and IViewSite.
  void* GetAdapter(const std::type_info& type) override;
  IWorkbenchPage* GetPage() override { return m_page; }
  ISelectionProvider* GetSelectionProvider() override { return m_selectionProvider; }
  ext::win32::CWin32Composite* GetShell() override { return m_shell; }
  IWorkbenchWindow* GetWorkbenchWindow() override { return m_window; }
  void SetSelectionProvider(ISelectionProvider* provider) override {
    m_selectionProvider = provider;
  }
  std::u16string GetId() override { return m_id; }
  sgutil::TMngPointer<IKeyBindingService> GetKeyBindingService() override { return {}; }
  std::u16string GetPluginId() override { return m_pluginId; }
  std::u16string GetRegisteredName() override { return m_registeredName; }
  void RegisterContextMenu(const std::u16string& menuId, IMenuManager* menuManager,
                           ISelectionProvider* selectionProvider) override;
  void RegisterContextMenu(IMenuManager* menuManager,
                           ISelectionProvider* selectionProvider) override;
  sgutil::TMngPointer<IActionBars> GetActionBars() override { return m_actionBars; }
  std::u16string GetSecondaryId() override { return m_secondaryId; }

  // Forgets a registered manager that goes before the view does (a menu
  // made for one showing), so that the site never disposes it.
  void UnregisterContextMenu(IMenuManager* menuManager) override {
    m_contextMenus.Unregister(menuManager);
  }
  // The menu id registered for the manager; "" when none.
  virtual std::u16string GetContextMenuId(IMenuManager* menuManager);
  // The selection provider registered for the menu id; null when none.
  ISelectionProvider* GetContextMenuSelectionProvider(const std::u16string& menuId) const {
    return m_contextMenus.GetProvider(menuId);
  }
  // Disposes every registered menu manager and forgets them; the selection
  // provider is forgotten too. Safe to call twice.
  virtual void Dispose();

 private:
  IWorkbenchPage* m_page;
  ext::win32::CWin32Composite* m_shell;
  IWorkbenchWindow* m_window;
  std::u16string m_id;
  std::u16string m_secondaryId;
  std::u16string m_registeredName;
  std::u16string m_pluginId;
  sgutil::TMngPointer<IActionBars> m_actionBars;
  ISelectionProvider* m_selectionProvider = nullptr;
  CContextMenuRegistry m_contextMenus;
};

}  // namespace appframework::internal

#pragma once
// Editor sites. CAbstractEditorSite is what the editor reference disposes
// when it releases an editor; CEditorSite, made by the reference when the
// editor is made and handed to the editor's Init, answers the page, the
// window, the editor's window (its pane's composite), the ids, the action
// bars shared by the page's editors of the editor id, the selection
// provider the editor publishes and the context menus it registered.
// User-interface thread only.

#include <string>

#include "appframework/parts/internal/contextmenuregistry.h"
#include "appframework/parts/iworkbenchsite.h"
#include "sgutil/core/mngpointer.h"

namespace appframework::internal {

class CAbstractEditorSite : public IEditorSite {
 public:
  // Disposes every registered context-menu manager and forgets them.
  virtual void Dispose() = 0;
};

class CEditorSite : public CAbstractEditorSite {
 public:
  // Page, window and shell are not owned and outlive the site; the action
  // bars may be empty (an editor outside a page).
  CEditorSite(IWorkbenchPage* page, ext::win32::CWin32Composite* shell, IWorkbenchWindow* window,
              const std::u16string& editorId, const std::u16string& registeredName,
              const std::u16string& pluginId, const sgutil::TMngPointer<IActionBars2>& actionBars);
  ~CEditorSite() override;
  CEditorSite(const CEditorSite&) = delete;
  CEditorSite& operator=(const CEditorSite&) = delete;

  // The site for IWorkbenchSite, IWorkbenchPartSite and IEditorSite.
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
  sgutil::TMngPointer<IActionBars2> GetActionBars() override { return m_actionBars; }
  // Safe to call twice; the selection provider is forgotten too.
  void Dispose() override;

  // Forgets a registered manager that goes before the editor does.
  void UnregisterContextMenu(IMenuManager* menuManager) override {
    m_contextMenus.Unregister(menuManager);
  }
  // The menu id registered for the manager; "" when none.
  virtual std::u16string GetContextMenuId(IMenuManager* menuManager);
  // The selection provider registered for the menu id; null when none.
  ISelectionProvider* GetContextMenuSelectionProvider(const std::u16string& menuId) const {
    return m_contextMenus.GetProvider(menuId);
  }

 private:
  IWorkbenchPage* m_page;
  ext::win32::CWin32Composite* m_shell;
  IWorkbenchWindow* m_window;
  std::u16string m_id;
  std::u16string m_registeredName;
  std::u16string m_pluginId;
  sgutil::TMngPointer<IActionBars2> m_actionBars;
  ISelectionProvider* m_selectionProvider = nullptr;
  CContextMenuRegistry m_contextMenus;
};

}  // namespace appframework::internal

#pragma once
// Sites: what a part knows of the workbench around it: its page, its
// workbench window and its own window, its ids, its action bars, the
// selection provider it publishes and the context menus it registers. The reference that makes a
// part makes its site (a view site for a view, an editor site for an editor) and hands it to the
// part's Init; the part keeps it while it lives. The site does not own the page, the window, the
// part's window, the selection provider or the registered menu managers. User-interface thread
// only.

#include <string>

#include "appframework/parts/iactionbars.h"
#include "appframework/parts/iadaptable.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IMenuManager;
class ISelectionProvider;
class IWorkbenchPage;
class IWorkbenchWindow;

namespace ext::win32 {
class CWin32Composite;
}

// Key bindings of a part; no site of this workbench has one.
class IKeyBindingService {
 public:
  virtual ~IKeyBindingService() = default;
};

class IWorkbenchSite : public virtual IAdaptable {
 public:
  virtual IWorkbenchPage* GetPage() = 0;
  // Null while the part publishes none.
  virtual ISelectionProvider* GetSelectionProvider() = 0;
  // The part's window (its pane's composite); null when the part has none.
  virtual ext::win32::CWin32Composite* GetShell() = 0;
  virtual IWorkbenchWindow* GetWorkbenchWindow() = 0;
  // Not owned; null takes the provider away.
  virtual void SetSelectionProvider(ISelectionProvider* provider) = 0;
};

class IWorkbenchPartSite : public virtual IWorkbenchSite {
 public:
  // The id of the part's extension (the view or editor id).
  virtual std::u16string GetId() = 0;
  // Always empty.
  virtual sgutil::TMngPointer<IKeyBindingService> GetKeyBindingService() = 0;
  virtual std::u16string GetPluginId() = 0;
  virtual std::u16string GetRegisteredName() = 0;
  // Registers the menu manager (not owned) under the menu id, replacing an
  // id it had, and the provider as the selection provider of that menu id.
  // The manager must live until the part is disposed or it is unregistered:
  // the site disposes it when the part's reference lets the part go, just
  // before the part's Dispose.
  virtual void RegisterContextMenu(const std::u16string& menuId, IMenuManager* menuManager,
                                   ISelectionProvider* selectionProvider) = 0;
  // Under the site's id; a manager already registered keeps its id, and
  // only the provider of the site's id is replaced.
  virtual void RegisterContextMenu(IMenuManager* menuManager,
                                   ISelectionProvider* selectionProvider) = 0;
  // Forgets a registered manager that goes before the part does, so that
  // the site never disposes it; nothing for one not registered.
  virtual void UnregisterContextMenu(IMenuManager* menuManager) = 0;
};

class IViewSite : public virtual IWorkbenchPartSite {
 public:
  // The view's own action bars.
  virtual sgutil::TMngPointer<IActionBars> GetActionBars() = 0;
  virtual std::u16string GetSecondaryId() = 0;
};

class IEditorSite : public virtual IWorkbenchPartSite {
 public:
  // The action bars shared by the page's editors of the editor id; empty
  // for an editor outside a page.
  virtual sgutil::TMngPointer<IActionBars2> GetActionBars() = 0;
};

}  // namespace appframework

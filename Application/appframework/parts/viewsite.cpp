/*
 * Implements the members of a view's site that the header does not define inline. Context menus go
 * into one registry, filled by both RegisterContextMenu overloads, read by GetContextMenuId and
 * emptied by Dispose.
 */
#include "appframework/parts/viewsite.h"

namespace appframework::internal {

CViewSite::CViewSite(IWorkbenchPage* page, ext::win32::CWin32Composite* shell,
                     IWorkbenchWindow* window, const std::u16string& id,
                     const std::u16string& secondaryId, const std::u16string& registeredName,
                     const std::u16string& pluginId,
                     const sgutil::TMngPointer<IActionBars>& actionBars)
    : m_page(page),
      m_shell(shell),
      m_window(window),
      m_id(id),
      m_secondaryId(secondaryId),
      m_registeredName(registeredName),
      m_pluginId(pluginId),
      m_actionBars(actionBars) {}

CViewSite::~CViewSite() = default;

void* CViewSite::GetAdapter(const std::type_info& type) {
  // The caller gets a void pointer, so each branch casts to the interface asked for first; the
  // caller must cast back to that same interface, since the base subobjects may lie at different
  // addresses.
  if (type == typeid(IWorkbenchSite)) return static_cast<IWorkbenchSite*>(this);
  if (type == typeid(IWorkbenchPartSite)) return static_cast<IWorkbenchPartSite*>(this);
  if (type == typeid(IViewSite)) return static_cast<IViewSite*>(this);
  return nullptr;
}

void CViewSite::RegisterContextMenu(const std::u16string& menuId, IMenuManager* menuManager,
                                    ISelectionProvider* selectionProvider) {
  m_contextMenus.Register(menuId, menuManager, selectionProvider);
}

void CViewSite::RegisterContextMenu(IMenuManager* menuManager,
                                    ISelectionProvider* selectionProvider) {
  // With no menu id given, the site's own view id takes its place.
  m_contextMenus.RegisterUnderSiteId(m_id, menuManager, selectionProvider);
}

std::u16string CViewSite::GetContextMenuId(IMenuManager* menuManager) {
  return m_contextMenus.GetMenuId(menuManager);
}

void CViewSite::Dispose() {
  // The provider is not owned, so the pointer is only dropped, while the registered menu managers
  // are disposed.
  m_selectionProvider = nullptr;
  m_contextMenus.DisposeMenus();
}

}  // namespace appframework::internal

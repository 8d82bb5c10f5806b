/*
 * Holds the values given at construction for the header's getters and passes the context-menu
 * calls on to m_contextMenus. Registrations gather there until Dispose hands them back. The
 * destructor disposes no menu manager, so Dispose has to run while the registered managers still
 * live.
 */
#include "appframework/parts/editorsite.h"

namespace appframework::internal {

CEditorSite::CEditorSite(IWorkbenchPage* page, ext::win32::CWin32Composite* shell,
                         IWorkbenchWindow* window, const std::u16string& editorId,
                         const std::u16string& registeredName, const std::u16string& pluginId,
                         const sgutil::TMngPointer<IActionBars2>& actionBars)
    : m_page(page),
      m_shell(shell),
      m_window(window),
      m_id(editorId),
      m_registeredName(registeredName),
      m_pluginId(pluginId),
      m_actionBars(actionBars) {}

CEditorSite::~CEditorSite() = default;

void* CEditorSite::GetAdapter(const std::type_info& type) {
  // The cast comes before the conversion to void* because virtual bases may sit at different
  // addresses; callers must cast back to exactly the type asked for.
  if (type == typeid(IWorkbenchSite)) return static_cast<IWorkbenchSite*>(this);
  if (type == typeid(IWorkbenchPartSite)) return static_cast<IWorkbenchPartSite*>(this);
  if (type == typeid(IEditorSite)) return static_cast<IEditorSite*>(this);
  return nullptr;
}

void CEditorSite::RegisterContextMenu(const std::u16string& menuId, IMenuManager* menuManager,
                                      ISelectionProvider* selectionProvider) {
  m_contextMenus.Register(menuId, menuManager, selectionProvider);
}

void CEditorSite::RegisterContextMenu(IMenuManager* menuManager,
                                      ISelectionProvider* selectionProvider) {
  // Two managers registered this way share m_id, so the later provider serves both.
  m_contextMenus.RegisterUnderSiteId(m_id, menuManager, selectionProvider);
}

std::u16string CEditorSite::GetContextMenuId(IMenuManager* menuManager) {
  return m_contextMenus.GetMenuId(menuManager);
}

void CEditorSite::Dispose() {
  // Cleared first, since DisposeMenus may rethrow a manager's failure.
  m_selectionProvider = nullptr;
  m_contextMenus.DisposeMenus();
}

}  // namespace appframework::internal

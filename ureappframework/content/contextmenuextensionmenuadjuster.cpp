/*
 * Gives a context menu a named separator, "additions", and makes the menu known to the workbench
 * site as it is about to show.
 */
#include "ureappframework/content/contextmenuextensionmenuadjuster.h"

#include "appframework/actions/separator.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/win32/menumanager.h"

namespace ureappframework {

void CContextMenuExtensionMenuAdjuster::AdjustMenu(
    const sgutil::TMngPointer<appframework::CMenuManager>& menu) {
  if (menu == nullptr) return;
  menu->Add(appframework::ContributionItemPtr(new appframework::CSeparator(u"additions")));
}

bool CContextMenuExtensionMenuAdjuster::PrepareToShow(
    const sgutil::TMngPointer<appframework::CMenuManager>& menu) {
  // Without a site or a menu nothing is registered, yet the answer stays true.
  if (m_site != nullptr && menu != nullptr) {
    m_site->RegisterContextMenu(m_menuId, menu.Get(), m_site->GetSelectionProvider());
  }
  return true;
}

}  // namespace ureappframework

/*
 * Gives a pop-up menu a place for contributions and keeps the site's registration in step with the
 * menu shown: PrepareToShow moves it to the new menu, and the destructor removes the last one.
 */
#include "ureappframework/content/contextmenuextensionmenuadjuster.h"

#include "appframework/actions/separator.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/parts/iworkbenchsite.h"

namespace ureappframework {

CContextMenuExtensionMenuAdjuster::~CContextMenuExtensionMenuAdjuster() {
  if (m_site != nullptr && m_registered != nullptr)
    m_site->UnregisterContextMenu(m_registered.Get());
}

void CContextMenuExtensionMenuAdjuster::AdjustMenu(
    const sgutil::TMngPointer<appframework::CMenuManager>& menu) {
  if (menu == nullptr) return;
  menu->Add(appframework::ContributionItemPtr(new appframework::CSeparator(u"additions")));
}

bool CContextMenuExtensionMenuAdjuster::PrepareToShow(
    const sgutil::TMngPointer<appframework::CMenuManager>& menu) {
  if (m_site != nullptr && menu != nullptr) {
    // The same menu shown again is not unregistered first. For a different one, m_registered has
    // kept the earlier menu alive until this call.
    if (m_registered != nullptr && m_registered.Get() != menu.Get()) {
      m_site->UnregisterContextMenu(m_registered.Get());
    }
    m_site->RegisterContextMenu(m_menuId, menu.Get(), m_site->GetSelectionProvider());
    m_registered = menu;
  }
  return true;
}

}  // namespace ureappframework

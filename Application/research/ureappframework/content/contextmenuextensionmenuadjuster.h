#pragma once
// CContextMenuExtensionMenuAdjuster: opens a research browser's citation
// pop-up menu to contributions of other plug-ins: the menu gets an
// "additions" group at its end, and each time it is about to show it is
// registered with the editor's site under the adjuster's menu id (with the
// site's selection provider). A menu is made for one showing, so the
// adjuster keeps the last one it registered until the next showing or its
// own end, and unregisters it then: the site never holds a menu that is
// gone. The site is not owned; the editor that made the adjuster outlives
// it. User-interface thread only.

#include <string>

#include "appframework/nativewindow/menumanager.h"
#include "ureappframework/browser/imenuadjuster.h"

namespace appframework {
class IWorkbenchPartSite;
}

namespace ureappframework {

class CContextMenuExtensionMenuAdjuster : public IMenuAdjuster {
 public:
  CContextMenuExtensionMenuAdjuster(std::u16string menuId, appframework::IWorkbenchPartSite* site)
      : m_menuId(std::move(menuId)), m_site(site) {}
  ~CContextMenuExtensionMenuAdjuster() override;
  CContextMenuExtensionMenuAdjuster(const CContextMenuExtensionMenuAdjuster&) = delete;
  CContextMenuExtensionMenuAdjuster& operator=(const CContextMenuExtensionMenuAdjuster&) = delete;

  void AdjustMenu(const sgutil::TMngPointer<appframework::CMenuManager>& menu) override;
  // Always true: the menu's items go once it closed.
  bool PrepareToShow(const sgutil::TMngPointer<appframework::CMenuManager>& menu) override;

 private:
  std::u16string m_menuId;
  appframework::IWorkbenchPartSite* m_site;
  // The menu last registered with the site.
  sgutil::TMngPointer<appframework::CMenuManager> m_registered;
};

}  // namespace ureappframework

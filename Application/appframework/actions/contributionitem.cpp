/*
 * Forgets a dying item in the menu map, which was handed its raw pointer.
 */
#include "appframework/actions/contributionitem.h"

#include "appframework/nativewindow/menuitemtocontributionitemmapper.h"

namespace appframework {

CContributionItem::~CContributionItem() {
  ext::win32::CMenuItemToContributionItemMapper::GetInstance().Forget(this);
}

}  // namespace appframework

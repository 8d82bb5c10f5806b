/*
 * Adds the separator to a native menu and registers its position with the item mapper, unless the
 * menu call fails.
 */
#include "appframework/actions/separator.h"

#include "appframework/nativewindow/menuitemtocontributionitemmapper.h"

namespace appframework {

void CSeparator::Fill(platform::MenuHandle menu, int32_t position) {
  if (!IsVisible()) return;
  if (position == -1) {
    if (!platform::AppendMenu(menu, platform::kMfSeparator, 0, u"")) return;
    // Position -1 means append; the real index is the last one, so 4 in a menu of now five
    // entries.
    position = platform::GetMenuItemCount(menu) - 1;
  } else if (!platform::InsertMenu(menu, position, platform::kMfSeparator | platform::kMfByPosition,
                                   0, u"")) {
    return;
  }
  ext::win32::CMenuItemToContributionItemMapper::GetInstance().Register(menu, position, this);
}

}  // namespace appframework

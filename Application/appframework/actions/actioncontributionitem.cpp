/*
 * Puts the item's action into a native menu: Fill turns the action's state into flags, adds the
 * entry with an id made from its position, then records it in the map.
 */
#include "appframework/actions/actioncontributionitem.h"

#include "appframework/nativewindow/menuitemtocontributionitemmapper.h"

namespace appframework {

bool CActionContributionItem::IsVisible() const {
  return CContributionItem::IsVisible() || IsEnabled();
}

void CActionContributionItem::Fill(platform::MenuHandle menu, int32_t position) {
  uint32_t flags = IsEnabled() ? platform::kMfString : platform::kMfGrayed | platform::kMfDisabled;
  if (m_action->IsChecked()) flags |= platform::kMfChecked;
  const std::u16string text = m_action->GetText();
  if (position == -1) {
    // The count before appending is the new entry's index: with 3 entries it lands at 3 with id
    // 0x2003.
    const int32_t count = platform::GetMenuItemCount(menu);
    if (count < 0) return;
    if (!platform::AppendMenu(menu, flags, kMenuCommandBase | static_cast<uint32_t>(count), text))
      return;
    position = count;
  } else {
    if (!platform::InsertMenu(menu, position, flags | platform::kMfByPosition,
                              kMenuCommandBase | static_cast<uint32_t>(position), text)) {
      return;
    }
  }
  // Reached only when the menu took the entry, so a failed call leaves no record.
  ext::win32::CMenuItemToContributionItemMapper::GetInstance().Register(menu, position, this);
}

}  // namespace appframework

#include "appframework/nativewindow/mfcmenumanager.h"

#include "appframework/actions/iaction.h"
#include "appframework/nativewindow/menuitemtocontributionitemmapper.h"
#include "sgctls/controlutilities.h"

namespace appframework::ext::win32 {

CMFCMenuManager::CMFCMenuManager(platform::MenuHandle menu, bool bound, bool destroyOnDispose)
    : m_nativeHandle(menu), m_destroyOnDispose(destroyOnDispose) {
  SetMenuBound(bound);
}

CMFCMenuManager::~CMFCMenuManager() {
  // The items let go of their pop-ups while this still answers its menu:
  // the pop-ups the menu holds stay in it.
  CContributionManager::RemoveAll();
  if (m_registered != platform::kNoMenu) UnregisterFromOwner(m_registered);
  if (m_nativeHandle == platform::kNoMenu) return;
  CMenuItemToContributionItemMapper::GetInstance().RemoveAll(m_nativeHandle);
  // Gone without Dispose, the menu goes all the same when it was ours to end.
  if (m_destroyOnDispose) platform::DestroyMenu(m_nativeHandle);
}

platform::MenuHandle CMFCMenuManager::GetMenu(platform::WindowHandle window) {
  if (m_registered == platform::kNoMenu && m_nativeHandle != platform::kNoMenu) {
    m_registered = m_nativeHandle;
    SetOwnerWindow(window);
    RegisterWithOwner(m_registered);
  }
  return m_nativeHandle;
}

platform::MenuHandle CMFCMenuManager::CreateContextMenu(platform::WindowHandle window) {
  return GetMenu(window);
}

void CMFCMenuManager::Dispose() {
  // The items let go of their pop-ups while the menu is still whole.
  CMenuManager::Dispose();
  if (m_registered != platform::kNoMenu) {
    UnregisterFromOwner(m_registered);
    SetOwnerWindow(platform::kNoWindow);
    m_registered = platform::kNoMenu;
  }
  if (m_nativeHandle != platform::kNoMenu) {
    CMenuItemToContributionItemMapper::GetInstance().RemoveAll(m_nativeHandle);
    if (m_destroyOnDispose) {
      platform::DestroyMenu(m_nativeHandle);
      m_nativeHandle = platform::kNoMenu;
    }
  }
}

void CMFCMenuManager::Update() {
  CMenuItemToContributionItemMapper& records = CMenuItemToContributionItemMapper::GetInstance();
  const platform::MenuHandle menu = m_nativeHandle;
  if (menu == platform::kNoMenu) {
    SetDirty(false);
    return;
  }
  if (IsMenuBound()) {
    const bool stripHidden = !m_hiddenItemsRemoved;
    int32_t position = 0;
    for (const ContributionItemPtr& item : GetItems()) {
      if (item->IsGroupMarker() || m_removedItems.contains(item.Get())) continue;
      if (stripHidden && !item->IsVisible()) {
        const platform::MenuHandle popup = platform::GetSubMenu(menu, position);
        platform::RemoveMenu(menu, position);
        records.Remove(menu, position);
        // The entry is gone for good, and with it the pop-up it opened,
        // unless a manager owns that pop-up as its own menu.
        const auto* owner = dynamic_cast<const CMenuManager*>(item.Get());
        if (popup != platform::kNoMenu && (owner == nullptr || owner->GetMenu() != popup)) {
          records.RemoveAll(popup);
          platform::DestroyMenu(popup);
        }
        m_removedItems.insert(item.Get());
        m_hiddenItemsRemoved = true;
        continue;
      }
      // An item past the menu's own entries (one contributed to a group
      // of the menu) gets an entry of its own once it shows, at its place
      // among the entries. Until then it takes no position, on this
      // refresh and on later ones, so that every entry stays paired with
      // its own item.
      const int32_t count = platform::GetMenuItemCount(menu);
      if (position >= count || m_itemsWithoutEntry.contains(item.Get())) {
        if (item->IsVisible()) item->Fill(menu, position >= count ? -1 : position);
        if (platform::GetMenuItemCount(menu) == count) {
          m_itemsWithoutEntry.insert(item.Get());
          continue;
        }
        m_itemsWithoutEntry.erase(item.Get());
      }
      platform::EnableMenuItem(menu, position,
                               item->IsEnabled() ? 0 : platform::kMfGrayed | platform::kMfDisabled);
      if (auto* action = dynamic_cast<IAction*>(item.Get())) {
        platform::CheckMenuItem(menu, position, action->IsChecked() ? platform::kMfChecked : 0);
      }
      // Recorded first: a sub-menu finds its pop-up through the record.
      records.Register(menu, position, item.Get());
      if (platform::GetSubMenu(menu, position) != platform::kNoMenu) {
        if (auto* sub = dynamic_cast<IMenuManager*>(item.Get()))
          static_cast<IContributionManager*>(sub)->Update(true);
      }
      ++position;
    }
  } else {
    const std::set<platform::MenuHandle> oldPopups = TakeOutEntries(menu);
    const std::vector<ContributionItemPtr> items = GetItems();
    // Appended: an item that adds no entry moves no position.
    for (const ContributionItemPtr& item : items) {
      if (!item->IsVisible()) continue;
      item->Fill(menu, -1);
    }
    DestroyDroppedPopups(oldPopups, items);
  }
  SetDirty(false);
}

int32_t CMFCMenuManager::NativePositionOf(platform::MenuHandle menu,
                                          const IContributionItem* item) const {
  if (m_removedItems.contains(item) || m_itemsWithoutEntry.contains(item)) return -1;
  return CMenuManager::NativePositionOf(menu, item);
}

IContributionItem* CMFCMenuManager::FindItemForCommand(uint32_t command) const {
  platform::MenuHandle menu = platform::kNoMenu;
  int32_t position = -1;
  if (!sgctls::FindMenuItemById(m_nativeHandle, command, menu, position)) return nullptr;
  return CMenuItemToContributionItemMapper::GetInstance().Lookup(menu, position);
}

}  // namespace appframework::ext::win32

/*
 * Runs a menu manager on top of an existing native menu. GetMenu attaches to the handle on first
 * use, and Dispose detaches again. Update either adjusts the entries of a bound menu in place or
 * rebuilds an unbound one from the items. Along the way the shared mapper records which item
 * stands at which position, and FindItemForCommand relies on those records.
 */
#include "appframework/win32/mfcmenumanager.h"

#include "appframework/actions/iaction.h"
#include "appframework/win32/menuitemtocontributionitemmapper.h"
#include "sgctls/controlutilities.h"

namespace appframework::ext::win32 {

// The handle is only remembered here; m_menu stays empty until GetMenu registers it with a window.
CMFCMenuManager::CMFCMenuManager(platform::MenuHandle menu, bool bound, bool destroyOnDispose)
    : m_nativeHandle(menu), m_destroyOnDispose(destroyOnDispose) {
  SetMenuBound(bound);
}

CMFCMenuManager::~CMFCMenuManager() {
  if (m_menu != platform::kNoMenu) {
    CMenuItemToContributionItemMapper::GetInstance().RemoveAll(m_menu);
    UnregisterFromOwner(m_menu);
  }
}

platform::MenuHandle CMFCMenuManager::GetMenu(platform::WindowHandle window) {
  if (m_menu == platform::kNoMenu && m_nativeHandle != platform::kNoMenu) {
    m_menu = m_nativeHandle;
    SetOwnerWindow(window);
    RegisterWithOwner(m_menu);
  }
  return m_menu;
}

platform::MenuHandle CMFCMenuManager::CreateContextMenu(platform::WindowHandle window) {
  return GetMenu(window);
}

void CMFCMenuManager::Dispose() {
  if (m_menu != platform::kNoMenu) {
    CMenuItemToContributionItemMapper::GetInstance().RemoveAll(m_menu);
    UnregisterFromOwner(m_menu);
    SetOwnerWindow(platform::kNoWindow);
    if (m_destroyOnDispose) {
      platform::DestroyMenu(m_menu);
      // Forgotten only if destroyed; otherwise a later GetMenu can attach to the same handle
      // again.
      m_nativeHandle = platform::kNoMenu;
    }
    m_menu = platform::kNoMenu;
  }
  CMenuManager::Dispose();
}

void CMFCMenuManager::Update() {
  CMenuItemToContributionItemMapper& records = CMenuItemToContributionItemMapper::GetInstance();
  const platform::MenuHandle menu = m_nativeHandle;
  if (IsMenuBound()) {
    // Fixed before the loop, because the flag changes at the first removal and the remaining
    // hidden items must still go in this pass. Once a pass has removed something, items hidden
    // later keep their entries.
    const bool stripHidden = !m_hiddenItemsRemoved;
    int32_t position = 0;
    for (const ContributionItemPtr& item : GetItems()) {
      if (item->IsGroupMarker() || m_removedItems.contains(item.Get())) continue;
      if (stripHidden && !item->IsVisible()) {
        platform::RemoveMenu(menu, position);
        records.Remove(menu, position);
        m_removedItems.insert(item.Get());
        m_hiddenItemsRemoved = true;
        // Position stays put: the entries behind the removed one have moved up by one.
        continue;
      }
      platform::EnableMenuItem(menu, position,
                               item->IsEnabled() ? 0 : platform::kMfGrayed | platform::kMfDisabled);
      if (auto* action = dynamic_cast<IAction*>(item.Get())) {
        platform::CheckMenuItem(menu, position, action->IsChecked() ? platform::kMfChecked : 0);
      }
      // Recorded first: a sub-menu finds its pop-up through the record.
      records.Register(menu, position, item.Get());
      if (platform::GetSubMenu(menu, position) != platform::kNoMenu) {
        if (auto* sub = dynamic_cast<IMenuManager*>(item.Get())) static_cast<IContributionManager*>(sub)->Update(true);
      }
      ++position;
    }
  } else {
    // Goes from the last entry to the first, so a removal never shifts the positions still to
    // come.
    for (int32_t position = platform::GetMenuItemCount(menu) - 1; position >= 0; --position) {
      platform::RemoveMenu(menu, position);
    }
    records.RemoveAll(menu);
    int32_t position = 0;
    for (const ContributionItemPtr& item : GetItems()) {
      if (!item->IsVisible()) continue;
      item->Fill(menu, position++);
    }
  }
  SetDirty(false);
}

IContributionItem* CMFCMenuManager::FindItemForCommand(uint32_t command) const {
  platform::MenuHandle menu = platform::kNoMenu;
  int32_t position = -1;
  if (!sgctls::FindMenuItemById(m_nativeHandle, command, menu, position)) return nullptr;
  return CMenuItemToContributionItemMapper::GetInstance().Lookup(menu, position);
}

}  // namespace appframework::ext::win32

/*
 * Keeps a native menu in step with a list of contribution items. Update looks for the menu handle,
 * the own one or the pop-up behind this manager's entry in its parent, then empties and refills
 * that menu or, when bound, pairs its existing entries with the items by position. Fill puts the
 * own pop-up into a parent menu and records the entry; such records later lead from an item back
 * to its position. Registrations go through the map of the window in m_owner. Teardown works from
 * the children up, because their pop-ups sit inside this one.
 */
#include "appframework/nativewindow/menumanager.h"

#include <algorithm>
#include <set>

#include "appframework/actions/groupmarker.h"
#include "appframework/actions/iaction.h"
#include "appframework/nativewindow/menuitemtocontributionitemmapper.h"
#include "appframework/nativewindow/menutomenumanagermapper.h"

namespace appframework {

namespace {

using ext::win32::CMenuItemToContributionItemMapper;
using internal::win32::CMenuToMenuManagerMapper;

// The platform reports -1, which is this value as unsigned, as the id of an entry that opens a
// pop-up, so it tells sub-menus from commands.
constexpr uint32_t kPopupEntryId = 0xFFFFFFFF;

class CMenuAboutToShowFirer : public sgutil::TCollection<IMenuListener>::Functor {
 public:
  explicit CMenuAboutToShowFirer(IMenuManager* manager) : m_manager(manager) {}
  void operator()(IMenuListener* listener) const override { listener->MenuAboutToShow(m_manager); }

 private:
  IMenuManager* m_manager;
};

// Separators show only between entries: rule A (a new context menu) drops
// every separator next to another, rule B (a rebuild) keeps one of a run.
void FillWithSeparatorRule(platform::MenuHandle menu, const std::vector<ContributionItemPtr>& items,
                           bool keepOneOfARun) {
  bool afterSeparator = true;  // or at the start
  for (size_t i = 0; i < items.size(); ++i) {
    IContributionItem* item = items[i].Get();
    if (item->IsSeparator()) {
      // Take items A, separator, separator, B. The first separator is refused because another
      // follows. Under rule B afterSeparator stays false, so the second is filled and the menu
      // shows A, separator, B. Under rule A the refusal sets afterSeparator, the second is refused
      // too, and the menu shows A, B. The last item in the list is never offered as a separator.
      const bool offered = !afterSeparator && i + 1 < items.size() && !items[i + 1]->IsSeparator();
      if (offered) item->Fill(menu, -1);
      if (offered || !keepOneOfARun) afterSeparator = true;
      continue;
    }
    // An item may add no entry, as an empty sub-menu does. Comparing the counts keeps
    // afterSeparator set then, so the separator after such an item does not land beside the one
    // before it.
    const int32_t before = platform::GetMenuItemCount(menu);
    item->Fill(menu, -1);
    if (platform::GetMenuItemCount(menu) != before) afterSeparator = false;
  }
}

}  // namespace

CMenuManager::CMenuManager() = default;

CMenuManager::CMenuManager(const std::u16string& text) : m_text(text) {}

CMenuManager::CMenuManager(const std::u16string& text, const std::u16string& id)
    : m_text(text), m_id(id) {}

CMenuManager::~CMenuManager() {
  // Children let go of their pop-ups while this is still whole.
  CContributionManager::RemoveAll();
  CMenuItemToContributionItemMapper& records = CMenuItemToContributionItemMapper::GetInstance();
  // Entries in other menus can still name this manager, so these records go as well as the ones
  // kept for its own menu below.
  records.Forget(static_cast<IContributionItem*>(this));
  UnregisterWindowBar();
  const platform::MenuHandle menu = m_menu.GetHandle();
  if (menu != platform::kNoMenu) {
    records.RemoveAll(menu);
    UnregisterFromOwner(menu);
    // A bound menu belongs to whoever handed it in, so the handle is let go before m_menu is
    // destroyed.
    if (m_bound) m_menu.Detach();
  }
}

void CMenuManager::Update(bool force) {
  if (force || IsDirty()) Update();
}

void CMenuManager::AddMenuListener(IMenuListener* listener) {
  // m_registered mirrors m_listeners so that a listener added twice is passed on once, and one
  // never added is not removed.
  if (std::find(m_registered.begin(), m_registered.end(), listener) != m_registered.end()) return;
  m_registered.push_back(listener);
  m_listeners.Add(listener);
}

void CMenuManager::RemoveMenuListener(IMenuListener* listener) {
  auto found = std::find(m_registered.begin(), m_registered.end(), listener);
  if (found == m_registered.end()) return;
  m_registered.erase(found);
  m_listeners.Remove(listener);
}

void CMenuManager::FireMenuAboutToShow() { m_listeners.Fire(CMenuAboutToShowFirer(this)); }

ContributionItemPtr CMenuManager::FindUsingPath(const std::u16string& path) {
  // For "file/new" the item with id "file" must be a menu manager, and it is asked for "new". The
  // last part is compared with the names of group markers, not with ids; the first marker that
  // matches wins.
  const size_t slash = path.find(u'/');
  if (slash != std::u16string::npos) {
    const ContributionItemPtr item = Find(path.substr(0, slash));
    auto* sub = dynamic_cast<IMenuManager*>(item.Get());
    if (sub == nullptr) return {};
    return sub->FindUsingPath(path.substr(slash + 1));
  }
  for (const ContributionItemPtr& item : GetItems()) {
    if (!item->IsGroupMarker()) continue;
    auto* marker = dynamic_cast<CAbstractGroupMarker*>(item.Get());
    if (marker != nullptr && marker->GetGroupName() == path) return item;
  }
  return {};
}

sgutil::TMngPointer<IMenuManager> CMenuManager::FindMenuUsingPath(const std::u16string& path) {
  return FindUsingPath(path).DynamicCast<IMenuManager>();
}

void CMenuManager::RegisterWithOwner(platform::MenuHandle menu) {
  if (CMenuToMenuManagerMapper* map = CMenuToMenuManagerMapper::ForWindow(m_owner)) {
    map->Register(menu, m_owner, this);
  }
}

void CMenuManager::UnregisterFromOwner(platform::MenuHandle menu) {
  // The map is found through m_owner, so this must run while m_owner is still the window the menu
  // was registered under.
  if (CMenuToMenuManagerMapper* map = CMenuToMenuManagerMapper::ForWindow(m_owner))
    map->Unregister(menu);
}

void CMenuManager::UnregisterWindowBar() {
  if (m_windowBar == platform::kNoMenu) return;
  UnregisterFromOwner(m_windowBar);
  m_windowBar = platform::kNoMenu;
}

bool CMenuManager::HoldsPopup(platform::MenuHandle popup) const {
  const platform::MenuHandle menu = GetMenu();
  const int32_t count = platform::GetMenuItemCount(menu);
  for (int32_t position = 0; position < count; ++position) {
    if (platform::GetSubMenu(menu, position) == popup) return true;
  }
  return false;
}

int32_t CMenuManager::NativePositionOf(platform::MenuHandle menu,
                                       const IContributionItem* wanted) const {
  // Dropped separators, hidden items and empty sub-menus leave no entry,
  // so positions are read back from the records the fills made.
  CMenuItemToContributionItemMapper& records = CMenuItemToContributionItemMapper::GetInstance();
  const int32_t count = platform::GetMenuItemCount(menu);
  for (int32_t position = 0; position < count; ++position) {
    if (records.Lookup(menu, position) == wanted) return position;
  }
  // Counting is for a bound menu whose refresh has not recorded anything yet, and must skip the
  // same items as RefreshInPlace or the two disagree on positions. With items marker, A,
  // separator, B and three native entries, A is 0, the separator 1 and B 2.
  if (!m_bound) return -1;
  int32_t position = 0;
  for (const ContributionItemPtr& item : GetItems()) {
    if (item->IsGroupMarker()) continue;
    if (item->IsSeparator() && position >= count) continue;
    if (item.Get() == wanted) return position;
    ++position;
  }
  return -1;
}

// Climbs until an ancestor has a handle of its own, then comes back down one pop-up per level. A
// missing entry at any level ends the search with kNoMenu.
platform::MenuHandle CMenuManager::FindNativeHandle() const {
  const platform::MenuHandle own = GetMenu();
  if (own != platform::kNoMenu) return own;
  const auto* parent = dynamic_cast<const CMenuManager*>(m_parent);
  if (parent == nullptr) return platform::kNoMenu;
  const platform::MenuHandle parentMenu = parent->FindNativeHandle();
  if (parentMenu == platform::kNoMenu) return platform::kNoMenu;
  const int32_t position =
      parent->NativePositionOf(parentMenu, static_cast<const IContributionItem*>(this));
  return position < 0 ? platform::kNoMenu : platform::GetSubMenu(parentMenu, position);
}

void CMenuManager::Update() {
  const platform::MenuHandle menu = FindNativeHandle();
  if (menu == platform::kNoMenu) {
    // An unbound manager stays dirty while it has no menu, so a later unforced Update tries again
    // once there is one.
    if (m_bound) SetDirty(false);
    return;
  }
  if (m_bound) {
    RefreshInPlace(menu);
  } else {
    Rebuild(menu);
  }
  SetDirty(false);
}

void CMenuManager::RefreshInPlace(platform::MenuHandle menu) {
  CMenuItemToContributionItemMapper& records = CMenuItemToContributionItemMapper::GetInstance();
  const int32_t count = platform::GetMenuItemCount(menu);
  int32_t position = 0;
  for (const ContributionItemPtr& item : GetItems()) {
    if (item->IsGroupMarker()) continue;
    // A separator beyond the last native entry has nothing to pair with and takes no position.
    if (item->IsSeparator() && position >= count) continue;
    platform::EnableMenuItem(menu, position,
                             item->IsEnabled() ? 0 : platform::kMfGrayed | platform::kMfDisabled);
    if (auto* action = dynamic_cast<IAction*>(item.Get())) {
      platform::CheckMenuItem(menu, position, action->IsChecked() ? platform::kMfChecked : 0);
    }
    // Recorded first: a sub-menu finds its pop-up through the record.
    records.Register(menu, position, item.Get());
    if (platform::GetMenuItemID(menu, position) == kPopupEntryId) {
      // IContributionManager is reached twice through a menu manager, so
      // the cast goes to the one menu-manager face.
      if (auto* sub = dynamic_cast<IMenuManager*>(item.Get()))
        static_cast<IContributionManager*>(sub)->Update(true);
    }
    ++position;
  }
}

std::set<platform::MenuHandle> CMenuManager::TakeOutEntries(platform::MenuHandle menu) {
  std::set<platform::MenuHandle> popups;
  // Runs from the end because each removal shifts the later entries down. RemoveMenu only detaches
  // a pop-up, so the handles collected here stay valid for the refill.
  for (int32_t position = platform::GetMenuItemCount(menu) - 1; position >= 0; --position) {
    const platform::MenuHandle popup = platform::GetSubMenu(menu, position);
    if (popup != platform::kNoMenu) popups.insert(popup);
    platform::RemoveMenu(menu, position);
  }
  // Old records would name entries that are gone or items that moved.
  CMenuItemToContributionItemMapper::GetInstance().RemoveAll(menu);
  return popups;
}

void CMenuManager::Rebuild(platform::MenuHandle menu) {
  const std::set<platform::MenuHandle> oldPopups = TakeOutEntries(menu);
  const std::vector<ContributionItemPtr> items = GetItems();
  FillWithSeparatorRule(menu, items, true);
  m_lastFilled = items;
  // Must follow the fill: only then do sub-menus that stayed have their pop-ups back in the menu,
  // where HoldsPopup finds them.
  DestroyDroppedPopups(oldPopups, items);
}

void CMenuManager::DestroyDroppedPopups(const std::set<platform::MenuHandle>& oldPopups,
                                        const std::vector<ContributionItemPtr>& items) const {
  // A pop-up whose manager left the list has no holder any more.
  for (const platform::MenuHandle popup : oldPopups) {
    if (HoldsPopup(popup)) continue;
    // A sub-menu that has become empty adds no entry, yet still owns its pop-up. Destroying that
    // one would leave its manager with a dead handle.
    const bool kept =
        std::any_of(items.begin(), items.end(), [popup](const ContributionItemPtr& item) {
          const auto* sub = dynamic_cast<const CMenuManager*>(item.Get());
          return sub != nullptr && sub->GetMenu() == popup;
        });
    if (!kept) {
      CMenuItemToContributionItemMapper::GetInstance().RemoveAll(popup);
      platform::DestroyMenu(popup);
    }
  }
}

void CMenuManager::Fill(platform::MenuHandle menu, int32_t position) {
  if (!m_menu.HasHandle()) {
    if (!m_menu.CreatePopupMenu()) return;
    // Contents are filled here only when the pop-up is new; an existing one goes into the parent
    // as it stands.
    Update();
  }
  const platform::MenuHandle popup = m_menu.GetHandle();
  if (platform::GetMenuItemCount(popup) == 0 && IsEmpty()) return;
  const uintptr_t item = static_cast<uintptr_t>(popup);
  if (position == -1) {
    if (!platform::AppendMenu(menu, platform::kMfPopup, item, m_text)) return;
    // The record needs the real position, not -1: appending to three entries gives a count of 4
    // and position 3.
    position = platform::GetMenuItemCount(menu) - 1;
  } else if (!platform::InsertMenu(menu, position, platform::kMfPopup | platform::kMfByPosition,
                                   item, m_text)) {
    return;
  }
  CMenuItemToContributionItemMapper::GetInstance().Register(menu, position,
                                                            static_cast<IContributionItem*>(this));
}

platform::MenuHandle CMenuManager::CreateContextMenu(platform::WindowHandle window) {
  // An existing menu is returned unchanged, without a refill and without moving it to another
  // window.
  if (m_menu.HasHandle()) return m_menu.GetHandle();
  if (!m_menu.CreatePopupMenu()) return platform::kNoMenu;
  FillWithSeparatorRule(m_menu.GetHandle(), GetItems(), false);
  // Set before registering, which looks up the map through m_owner.
  m_owner = window;
  RegisterWithOwner(m_menu.GetHandle());
  return m_menu.GetHandle();
}

platform::MenuHandle CMenuManager::GetMenu(platform::WindowHandle window) {
  if (m_menu.HasHandle()) return m_menu.GetHandle();
  const platform::MenuHandle bar = platform::GetMenu(window);
  // A registration made through another window or for another bar goes.
  if (bar != m_windowBar || window != m_owner) UnregisterWindowBar();
  // Changed only after the old bar is unregistered above, since that step still needs the former
  // owner.
  m_owner = window;
  if (bar != platform::kNoMenu) {
    RegisterWithOwner(bar);
    m_windowBar = bar;
  }
  return bar;
}

void CMenuManager::AttachMenu(platform::MenuHandle menu) {
  m_bound = true;
  m_menu.Attach(menu);
  RegisterWithOwner(menu);
  // The new menu knows nothing of the items yet; the mark makes the next unforced Update pair
  // them.
  MarkDirty();
}

void CMenuManager::ReplaceMenu(platform::MenuHandle menu) {
  m_bound = true;
  if (m_menu.HasHandle()) {
    // Records and registration are keyed by the handle, so both go before Detach gives it up.
    CMenuItemToContributionItemMapper::GetInstance().RemoveAll(m_menu.GetHandle());
    UnregisterFromOwner(m_menu.GetHandle());
    m_menu.Detach();
  }
  m_menu.Attach(menu);
  RegisterWithOwner(menu);
  MarkDirty();
}

void CMenuManager::ForgetMenu(IContributionManager* parent) {
  if (!m_menu.HasHandle()) return;
  const auto* parentMenu = dynamic_cast<const CMenuManager*>(parent);
  const platform::MenuHandle popup = m_menu.Detach();
  // The pop-up is still an entry of the parent's menu, so destroying it here would leave that
  // entry pointing at nothing. The parent's next rebuild collects it and destroys it.
  if (parentMenu != nullptr && parentMenu->HoldsPopup(popup)) return;
  CMenuItemToContributionItemMapper::GetInstance().RemoveAll(popup);
  if (!m_bound) platform::DestroyMenu(popup);
}

void CMenuManager::SetParent(IContributionManager* parent) {
  // Only the step from a parent to none releases menus. If this manager let its pop-up go first,
  // the children would no longer find theirs inside it and would destroy handles that had already
  // gone with it.
  if (m_parent != nullptr && parent == nullptr) {
    // The children's pop-ups sit inside this one: they forget them first.
    for (const ContributionItemPtr& item : GetItems()) {
      if (auto* sub = dynamic_cast<CMenuManager*>(item.Get()))
        sub->ForgetMenu(static_cast<CContributionManager*>(this));
    }
    ForgetMenu(m_parent);
  }
  m_parent = parent;
}

void CMenuManager::Dispose() {
  for (const ContributionItemPtr& item : GetItems()) item->Dispose();
  UnregisterWindowBar();
  if (m_menu.HasHandle()) {
    if (m_parent != nullptr) {
      // The pop-up hangs in the parent's menu and is destroyed along with that, so only the handle
      // is dropped here.
      m_menu.Detach();
    } else {
      const platform::MenuHandle menu = m_menu.GetHandle();
      CMenuItemToContributionItemMapper::GetInstance().RemoveAll(menu);
      UnregisterFromOwner(menu);
      // Cleared after unregistering, which still had to find the window's map.
      m_owner = platform::kNoWindow;
      if (m_bound) {
        m_menu.Detach();
      } else {
        // Takes the nested pop-ups with it; the children disposed above have only detached from
        // theirs.
        m_menu.DestroyMenu();
      }
    }
  }
  m_disposed = true;
}

IMenuManager* CMenuManager::FindMenuManager(platform::MenuHandle menu) {
  if (menu == platform::kNoMenu) return nullptr;
  if (GetMenu() == menu) return this;
  // Depth first through the sub-menus, each asked for its own pop-up.
  std::vector<CMenuManager*> pending{this};
  while (!pending.empty()) {
    CMenuManager* level = pending.back();
    pending.pop_back();
    std::vector<CMenuManager*> children;
    for (const ContributionItemPtr& item : level->GetItems()) {
      auto* sub = dynamic_cast<CMenuManager*>(item.Get());
      if (sub == nullptr) continue;
      // FindNativeHandle also finds a sub-menu that has no handle of its own, through its entry in
      // the parent.
      if (sub->FindNativeHandle() == menu) return sub;
      children.push_back(sub);
    }
    // Pushed in reverse so the first child is popped first: A, B, C go in as C, B, A. All children
    // of a level are compared before any is opened.
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return nullptr;
}

}  // namespace appframework

/*
 * Turns a list of contribution items into the bands of a rebar control. Adding items only marks
 * the list dirty; Update compares it with the list last built and, when they differ, deletes all
 * bands and lets each tool-bar item insert its own through Fill. CreateControl has to come first,
 * since Update builds nothing without a window. It also registers the manager in the frame's map,
 * where Fill looks it up to learn whether the bands are locked.
 */
#include "appframework/nativewindow/coolbarmanager.h"

#include "appframework/nativewindow/framelayout.h"
#include "appframework/nativewindow/win32shell.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/rebar.h"
#include "sgctls/sgtoolbar.h"
#include "sgutil/core/exception.h"

namespace appframework {

// The frame's map holds a bare pointer to this manager, so the entry has to go before the object
// does.
CCoolBarManager::~CCoolBarManager() { Unregister(); }

void CCoolBarManager::Add(const ContributionItemPtr& item) {
  // An item refused by CanAdd is dropped without notice, and ItemAdded is not called for it.
  if (!CanAdd(item)) return;
  CContributionManager::Add(item);
  ItemAdded(item);
}

void CCoolBarManager::Add(const sgutil::TMngPointer<IAction>& action) {
  // The common form wraps the action and comes back through Add (item).
  CContributionManager::Add(action);
  SetDirty(true);
}

void CCoolBarManager::ItemAdded(const ContributionItemPtr& /*item*/) { SetDirty(true); }

void CCoolBarManager::AddToolBar(const sgutil::TMngPointer<IToolBarManager>& toolBar) {
  Add(ContributionItemPtr(new CToolBarContributionItem(toolBar)));
}

sgctls::controls::CReBar* CCoolBarManager::CreateControl(platform::WindowHandle parent) {
  // A later call returns the same cool bar, whatever parent it names.
  if (m_control != nullptr) return m_control;
  m_ownedControl = sgutil::TMngPointer<sgctls::controls::CReBar>(new sgctls::controls::CReBar());
  m_control = m_ownedControl.Get();
  constexpr uint32_t kBandBorders = 0x400;
  if (!m_control->Create(parent,
                         platform::kWsVisible | platform::kWsClipSiblings |
                             platform::kWsClipChildren | kBandBorders,
                         sgctls::controls::kCbrsBorderBottom, kCoolBarControlId)) {
    SG_THROW(sgutil::CException);
  }
  // Under a parent with no CWin32Shell above it there is no map: m_registered stays kNoWindow,
  // Unregister does nothing, and Fill finds no owner, so its bands keep their grippers.
  if (auto* map = internal::CCoolBarToCoolBarManagerMapper::ForWindow(parent); map != nullptr) {
    map->Register(m_control->GetHandle(), this);
    m_registered = m_control->GetHandle();
  }
  return m_control;
}

void CCoolBarManager::Unregister() {
  if (m_registered == platform::kNoWindow) return;
  auto* map = internal::CCoolBarToCoolBarManagerMapper::ForWindow(m_registered);
  // Register overwrites an earlier entry, so the entry is erased only while it still names this
  // manager.
  if (map != nullptr && map->Lookup(m_registered) == this) map->Unregister(m_registered);
  m_registered = platform::kNoWindow;
}

void CCoolBarManager::Dispose() {
  for (const ContributionItemPtr& item : GetItems()) item->Dispose();
  if (m_control == nullptr) return;
  // Has to precede the destruction of the cool bar: the map is found by walking up from its
  // window.
  Unregister();
  if (m_ownedControl != nullptr) {
    m_ownedControl = {};
  } else {
    m_control->DestroyControl();
  }
  m_control = nullptr;
  // A cool bar made later starts without bands. With two items, the sizes 2 and 0 then differ, and
  // a forced Update builds them.
  m_lastItems.clear();
}

void CCoolBarManager::SyncItemsWithBands() {
  // Putting the list through SetItems as it is; empty entries in the place
  // of bands would only be noise.
  SetItems(GetItems());
}

void CCoolBarManager::SetItems(const std::vector<ContributionItemPtr>& items) {
  // GetItems returns a copy, so SyncItemsWithBands can pass the manager's own list without
  // RemoveAll emptying it.
  RemoveAll();
  for (const ContributionItemPtr& item : items) Add(item);
  Update(true);
}

void CCoolBarManager::Update(bool force) {
  // Force passes only this dirty test; the comparison below still decides whether bands are
  // rebuilt.
  if (!force && !IsDirty()) return;
  if (m_control == nullptr || m_control->GetHandle() == platform::kNoWindow) return;
  const std::vector<ContributionItemPtr> items = GetItems();
  // Order counts as well as content: A, B against B, A differs at index 0 and rebuilds everything.
  bool same = items.size() == m_lastItems.size();
  for (size_t i = 0; same && i < items.size(); ++i) {
    same = items[i].Get() == m_lastItems[i].Get();
  }
  if (!same) {
    // Deleting from the end keeps the remaining indexes valid: three bands go as 2, 1, 0, and with
    // none the body never runs.
    for (int32_t band = m_control->GetBandCount(); band-- > 0;) m_control->DeleteBand(band);
    for (size_t i = 0; i < items.size(); ++i) {
      auto* toolBarItem = dynamic_cast<CToolBarContributionItem*>(items[i].Get());
      if (toolBarItem == nullptr) continue;
      // Brought up to date before Fill, which takes the tool bar's window and skips a manager that
      // has no control.
      toolBarItem->GetToolBarManager()->Update(force);
      toolBarItem->Fill(m_control, static_cast<int32_t>(i));
    }
    internal::win32::RecalcFrameLayout(m_control->GetParentWindow());
    // Recorded only after every Fill succeeded. If one throws, the old list and the dirty flag
    // remain, and the next Update finds the same difference.
    m_lastItems = items;
  }
  SetDirty(false);
}

// --- Tool-bar items -------------------------------------------------------------

void CToolBarContributionItem::Dispose() {
  // Any other kind of tool-bar manager, or none, is left alone.
  if (auto* manager = dynamic_cast<CToolBarManager*>(m_toolBar.Get()); manager != nullptr)
    manager->Dispose();
}

void CToolBarContributionItem::Fill(sgctls::controls::CReBar* coolBar, int32_t /*position*/) {
  auto* manager = dynamic_cast<CToolBarManager*>(m_toolBar.Get());
  if (manager == nullptr || manager->GetControl() == nullptr) return;
  auto* map = internal::CCoolBarToCoolBarManagerMapper::ForWindow(coolBar->GetHandle());
  const CCoolBarManager* owner = map != nullptr ? map->Lookup(coolBar->GetHandle()) : nullptr;
  // The style is read as the band is inserted; a later SetLocked does not change a band already
  // made.
  const uint32_t style =
      owner != nullptr && owner->IsLocked() ? sgctls::controls::kRbbsNoGripper : 0;
  if (!coolBar->InsertBand(manager->GetControl()->GetHandle(), style)) SG_THROW(sgutil::CException);
}

namespace internal {

CCoolBarToCoolBarManagerMapper* CCoolBarToCoolBarManagerMapper::ForWindow(
    platform::WindowHandle window) {
  // The search starts at the window itself, so a frame finds its own map and a cool bar finds that
  // of its nearest frame. The map belongs to that shell.
  for (platform::WindowHandle each = window; each != platform::kNoWindow;
       each = platform::GetParent(each)) {
    if (auto* shell =
            dynamic_cast<ext::win32::CWin32Shell*>(sgctls::controls::CControl::FromHandle(each));
        shell != nullptr) {
      return &shell->GetCoolBarMapper();
    }
  }
  return nullptr;
}

}  // namespace internal
}  // namespace appframework

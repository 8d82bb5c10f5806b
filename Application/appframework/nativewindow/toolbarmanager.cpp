/*
 * Drives one tool bar from a list of contribution items and keeps, for each shell, a map from tool
 * bar windows to their managers. A manager gets its tool bar through the constructor or
 * CreateControl, and both enter the pair in the map of the shell found up the parent chain. Update
 * then reads the buttons by position and sends them the items' states. An entry leaves the map
 * when its manager unregisters or when the hook on the tool bar's window sees the destroy message.
 */
#include "appframework/nativewindow/toolbarmanager.h"

#include "appframework/actions/actioncontributionitem.h"
#include "appframework/nativewindow/win32shell.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/window.h"
#include "sgctls/sgtoolbar.h"
#include "sgutil/core/exception.h"

namespace appframework {

CToolBarManager::CToolBarManager(sgctls::CSGToolBar* toolBar) : m_control(toolBar) { Register(); }

CToolBarManager::~CToolBarManager() {
  // The map must not keep a manager that is gone.
  Unregister();
}

// Without a tool bar, or without a shell above it, nothing is registered and m_registered stays
// kNoWindow, so a later Unregister does nothing.
void CToolBarManager::Register() {
  if (m_control == nullptr) return;
  const platform::WindowHandle window = m_control->GetHandle();
  auto* map = internal::win32::CToolBarToToolBarManagerMapper::ForWindow(window);
  if (map == nullptr) return;
  map->Register(window, this);
  m_registered = window;
}

// The map is found again through the window's parents. The entry is erased only while it still
// names this manager: a second manager bound to the same tool bar replaces the entry, and the
// first one must not remove it when it goes.
void CToolBarManager::Unregister() {
  if (m_registered == platform::kNoWindow) return;
  auto* map = internal::win32::CToolBarToToolBarManagerMapper::ForWindow(m_registered);
  if (map != nullptr && map->Lookup(m_registered) == this) map->Unregister(m_registered);
  m_registered = platform::kNoWindow;
}

sgctls::CSGToolBar* CToolBarManager::CreateControl(platform::WindowHandle parent) {
  if (m_control != nullptr) return m_control;
  m_ownedControl = sgutil::TMngPointer<sgctls::CSGToolBar>(new sgctls::CSGToolBar());
  m_control = m_ownedControl.Get();
  if (!m_control->Create(parent, kToolBarControlId)) SG_THROW(sgutil::CException);
  Register();
  return m_control;
}

void CToolBarManager::Dispose() {
  for (const ContributionItemPtr& item : GetItems()) item->Dispose();
  // The map is reached through a live window's parents. For a destroyed window the hook has
  // already taken the entry out, so forgetting the handle is enough.
  if (m_control != nullptr && platform::IsWindow(m_control->GetHandle())) Unregister();
  m_registered = platform::kNoWindow;
  m_control = nullptr;
}

void CToolBarManager::Update(bool force) {
  if (!force && !IsDirty()) return;
  if (m_control != nullptr && m_control->GetHandle() != platform::kNoWindow) {
    const platform::WindowHandle bar = m_control->GetHandle();
    // Items and buttons pair up by index, so the loop ends at the shorter list: with 5 items and 3
    // buttons, items 3 and 4 are left alone.
    const auto count =
        static_cast<size_t>(platform::SendMessage(bar, sgctls::kTbButtonCount, 0, 0));
    const std::vector<ContributionItemPtr> items = GetItems();
    for (size_t i = 0; i < items.size() && i < count; ++i) {
      sgctls::TbButton button;
      if (platform::SendMessage(bar, sgctls::kTbGetButton, i,
                                reinterpret_cast<platform::LParam>(&button)) == 0) {
        continue;
      }
      // The state messages name a button by its command id, not its index, which is why the button
      // is fetched first.
      platform::SendMessage(bar, sgctls::kTbEnableButton, button.command,
                            items[i]->IsEnabled() ? 1 : 0);
      if (auto* action = dynamic_cast<CActionContributionItem*>(items[i].Get());
          action != nullptr) {
        platform::SendMessage(bar, sgctls::kTbCheckButton, button.command,
                              action->GetAction()->IsChecked() ? 1 : 0);
        // A drop-down action's button gets the arrow that shows its menu.
        const bool dropDown = action->GetAction()->GetStyle() == kActionStyleDropDownMenu;
        // Separators are left out, and a button that has the style already is not set again.
        if (dropDown && (button.style & (sgctls::kTbStyleDropDown | sgctls::kTbStyleSep)) == 0) {
          button.style |= sgctls::kTbStyleDropDown;
          m_control->SetButton(static_cast<int32_t>(i), button);
        }
      }
    }
  }
  SetDirty(false);
}

namespace internal::win32 {

platform::LResult CToolBarMsgHook::WindowProc(uint32_t message, platform::WParam /*wParam*/,
                                              platform::LParam /*lParam*/) {
  if (message != platform::kWmDestroy) return Default();
  // The map lets go of the hook; it lives until the message is passed on.
  const sgutil::TMngPointer<CToolBarMsgHook> self = m_map->TakeOut(GetHookedWindow());
  return Default();
}

void CToolBarToToolBarManagerMapper::Register(platform::WindowHandle toolBar,
                                              CToolBarManager* manager) {
  m_managers[toolBar] = manager;
  sgutil::TMngPointer<CToolBarMsgHook> hook(new CToolBarMsgHook(this));
  // The map entry below keeps the hook alive; the local pointer alone would release it on return.
  hook->HookWindow(toolBar);
  m_hooks[toolBar] = hook;
}

// Drops the hook at once, so the hook's own WindowProc uses TakeOut instead.
void CToolBarToToolBarManagerMapper::Unregister(platform::WindowHandle toolBar) {
  m_managers.erase(toolBar);
  m_hooks.erase(toolBar);
}

sgutil::TMngPointer<CToolBarMsgHook> CToolBarToToolBarManagerMapper::TakeOut(
    platform::WindowHandle toolBar) {
  m_managers.erase(toolBar);
  const auto found = m_hooks.find(toolBar);
  if (found == m_hooks.end()) return {};
  // Copied before the erase, so the hook outlives its map entry.
  sgutil::TMngPointer<CToolBarMsgHook> hook = found->second;
  m_hooks.erase(found);
  return hook;
}

CToolBarManager* CToolBarToToolBarManagerMapper::Lookup(platform::WindowHandle toolBar) const {
  const auto found = m_managers.find(toolBar);
  return found == m_managers.end() ? nullptr : found->second;
}

CToolBarToToolBarManagerMapper* CToolBarToToolBarManagerMapper::ForWindow(
    platform::WindowHandle window) {
  for (platform::WindowHandle each = window; each != platform::kNoWindow;
       each = platform::GetParent(each)) {
    // A null control casts to null, so the walk goes on past it to the next parent.
    if (auto* shell =
            dynamic_cast<ext::win32::CWin32Shell*>(sgctls::controls::CControl::FromHandle(each));
        shell != nullptr) {
      return &shell->GetToolBarMapper();
    }
  }
  return nullptr;
}

}  // namespace internal::win32
}  // namespace appframework

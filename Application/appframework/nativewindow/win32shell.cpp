#include "appframework/nativewindow/win32shell.h"

#include <vector>

#include "appframework/actions/actioncontributionitem.h"
#include "appframework/nativewindow/menuitemtocontributionitemmapper.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/menumanagerbitmapmenurenderer.h"
#include "appframework/nativewindow/mfcmenumanager.h"
#include "appframework/widgets/jfaceresourcebundle.h"
#include "appframework/widgets/locale.h"
#include "platform/windows/menu.h"
#include "platform/windows/window.h"
#include "sgctls/controls/popupmenu.h"

namespace appframework::ext::win32 {

namespace {

// The framework's own bundle, registered with the first shell: made then,
// and not while the program's statics are being made, it takes the locale
// that start-up has set by that time.
void ShellRegisterJFaceBundle() {
  static const bool registered = [] {
    CResourceBundle::RegisterBundle(sgutil::TMngPointer<CResourceBundle>(
        new appframework::internal::win32::CJFaceResourceBundle));
    return true;
  }();
  static_cast<void>(registered);
}

// The entry with the command id in the menu or its pop-ups, depth first in
// position order.
bool ShellFindCommand(platform::MenuHandle menu, uint32_t command, platform::MenuHandle& holder,
                      int32_t& position, int depth = 0) {
  // Menus nest without cycles, but a deep tree is not followed for ever.
  if (depth > 32) return false;
  const int32_t count = platform::GetMenuItemCount(menu);
  for (int32_t i = 0; i < count; ++i) {
    const platform::MenuHandle sub = platform::GetSubMenu(menu, i);
    if (sub != platform::kNoMenu) {
      if (ShellFindCommand(sub, command, holder, position, depth + 1)) return true;
    } else if (platform::GetMenuItemID(menu, i) == command) {
      holder = menu;
      position = i;
      return true;
    }
  }
  return false;
}

// Whether the menu is the root or one of its pop-ups, at any depth.
bool ShellHoldsMenu(platform::MenuHandle root, platform::MenuHandle menu, int depth = 0) {
  if (root == menu) return true;
  if (depth > 32) return false;
  const int32_t count = platform::GetMenuItemCount(root);
  for (int32_t i = 0; i < count; ++i) {
    const platform::MenuHandle sub = platform::GetSubMenu(root, i);
    if (sub != platform::kNoMenu && ShellHoldsMenu(sub, menu, depth + 1)) return true;
  }
  return false;
}

// The shared reference to the item among the manager's items and those of
// its sub-menus: the action runs on a reference of its own, so that it may
// take its item out of the menu.
ContributionItemPtr ShellFindItemInTree(const CMenuManager& manager, const IContributionItem* item,
                                        int depth = 0) {
  if (depth > 32) return {};
  for (const ContributionItemPtr& each : manager.GetItems()) {
    if (each.Get() == item) return each;
    const sgutil::TMngPointer<CMenuManager> sub = each.DynamicCast<CMenuManager>();
    if (sub.Get() != nullptr) {
      ContributionItemPtr found = ShellFindItemInTree(*sub, item, depth + 1);
      if (found.Get() != nullptr) return found;
    }
  }
  return {};
}

}  // namespace

CWin32Shell::CWin32Shell() : m_controller(CLocale::GetDefault()->GetCodePage()) {
  ShellRegisterJFaceBundle();
}

CWin32Shell::~CWin32Shell() {
  // The window goes first, while the maps it reaches are still here.
  m_controller.Detach();
  DestroyControl();
}

void CWin32Shell::SetMessageHook(ShellMessageHook hook) { m_hook = hook; }
void CWin32Shell::SetPreTranslateHook(ShellPreTranslateHook hook) { m_preTranslateHook = hook; }
void CWin32Shell::SetHookData(uint32_t data) { m_hookData = data; }
uint32_t CWin32Shell::GetHookData() const { return m_hookData; }

void CWin32Shell::PushPopup(const sgutil::TMngPointer<CMenuManager>& manager) {
  // An empty entry would be asked for every command and pop-up.
  if (manager.Get() == nullptr) return;
  m_popups.push_back({manager, dynamic_cast<CMFCMenuManager*>(manager.Get()) != nullptr});
}

void CWin32Shell::PopPopup() {
  if (!m_popups.empty()) m_popups.pop_back();
}

sgutil::TMngPointer<IAction> CWin32Shell::TrackContextMenu(
    const sgutil::TMngPointer<CMenuManager>& manager, platform::WindowHandle owner,
    platform::Point screen, uint32_t flags) {
  sgutil::TMngPointer<IAction> result;
  if (manager.Get() == nullptr) return result;
  // Held for the call: what runs inside the tracking loop may let the
  // caller's reference go.
  const sgutil::TMngPointer<CMenuManager> held = manager;
  const platform::MenuHandle menu = held->CreateContextMenu(owner);
  if (menu == platform::kNoMenu) return result;
  held->Update(false);
  PushPopup(held);
  const bool native = m_popups.back().native;

  // Undoes the pop-up entry and the renderer on every way out, unless the
  // shell is gone by then.
  class CRestore {
   public:
    CRestore(CWin32Shell& shell, bool swapRenderer)
        : m_shell(shell), m_alive(shell.GetAliveFlag()), m_swapped(swapRenderer) {
      if (m_swapped) m_saved = shell.m_controller.GetRenderer();
    }
    ~CRestore() {
      RestoreRenderer();
      if (*m_alive) m_shell.PopPopup();
    }
    CRestore(const CRestore&) = delete;
    CRestore& operator=(const CRestore&) = delete;
    bool ShellAlive() const { return *m_alive; }
    void RestoreRenderer() {
      if (!m_swapped || !*m_alive) return;
      m_swapped = false;
      m_shell.m_controller.Detach();
      if (m_saved.Get() != nullptr && m_shell.GetHandle() != platform::kNoWindow) {
        m_shell.m_controller.Attach(m_shell.GetHandle(), m_saved);
      }
    }

   private:
    CWin32Shell& m_shell;
    const std::shared_ptr<const bool> m_alive;
    bool m_swapped;
    sgutil::TMngPointer<sgappshare::CSGBitmapMenuController::IBitmapMenuRenderer> m_saved;
  } restore(*this, !native);

  if (!native && GetHandle() != platform::kNoWindow) {
    // The manager's own images draw its entries while it is shown.
    m_controller.Detach();
    m_controller.Attach(
        GetHandle(), sgutil::TMngPointer<sgappshare::CSGBitmapMenuController::IBitmapMenuRenderer>(
                         new CMenuManagerBitmapMenuRenderer(held.Get())));
  }
  sgctls::controls::SMenuChoice choice;
  sgctls::controls::TrackMenu(menu, kContextMenuTracking | flags, screen, owner, &choice);
  restore.RestoreRenderer();
  // A shell destroyed meanwhile took the menu's window with it: its
  // commands belong to nothing any more.
  if (!restore.ShellAlive() || choice.menu == platform::kNoMenu) return result;

  // The entry names its item; ids alone repeat across the menu's levels.
  const ContributionItemPtr item =
      ShellFindItemInTree(*held, FindContributionItem(choice.menu, choice.position));
  const sgutil::TMngPointer<IAction> action = item.DynamicCast<IAction>();
  if (action.Get() == nullptr) return result;
  // The action's state may have changed since the menu was built; a
  // disabled action does not run, whichever way it was chosen.
  if (!action->IsEnabled()) return result;
  const auto* actionItem = dynamic_cast<const CActionContributionItem*>(item.Get());
  result = actionItem != nullptr ? actionItem->GetAction() : action;
  action->Run();
  return result;
}

IContributionItem* CWin32Shell::FindContributionItem(platform::MenuHandle menu,
                                                     int32_t position) const {
  if (menu == platform::kNoMenu || position < 0) return nullptr;
  return CMenuItemToContributionItemMapper::GetInstance().Lookup(menu, position);
}

IContributionItem* CWin32Shell::FindContributionItem(uint32_t command) {
  platform::MenuHandle root = platform::kNoMenu;
  if (m_popups.empty()) {
    if (GetHandle() == platform::kNoWindow) return nullptr;
    root = platform::GetMenu(GetHandle());
  } else if (m_popups.back().native) {
    return static_cast<CMFCMenuManager*>(m_popups.back().manager.Get())
        ->FindItemForCommand(command);
  } else {
    root = m_popups.back().manager->GetMenu();
  }
  platform::MenuHandle holder = platform::kNoMenu;
  int32_t position = -1;
  if (root == platform::kNoMenu) return nullptr;
  // Ids repeat across the menu bar's pop-ups: the one last shown decides
  // first.
  const platform::MenuHandle preferred = m_popups.empty() ? GetPreferredMenu() : platform::kNoMenu;
  if (preferred != platform::kNoMenu && preferred != root && platform::IsMenu(preferred) &&
      ShellHoldsMenu(root, preferred) && ShellFindCommand(preferred, command, holder, position)) {
    return FindContributionItem(holder, position);
  }
  if (!ShellFindCommand(root, command, holder, position)) return nullptr;
  return FindContributionItem(holder, position);
}

bool CWin32Shell::PreTranslateMessage(const platform::Message& message) {
  return m_preTranslateHook != nullptr && m_preTranslateHook(m_hookData, message);
}

void CWin32Shell::OnCreate() {
  CShell::OnCreate();
  appframework::internal::win32::CMenuToMenuManagerMapper::Install(GetHandle(), &m_menuMapper);
}

void CWin32Shell::OnDestroy() {
  appframework::internal::win32::CMenuToMenuManagerMapper::Uninstall(GetHandle());
  CShell::OnDestroy();
}

platform::LResult CWin32Shell::WindowProc(uint32_t message, platform::WParam wParam,
                                          platform::LParam lParam) {
  // The hook and the menu listeners may close the shell.
  const std::shared_ptr<const bool> alive = GetAliveFlag();
  if (m_hook != nullptr) {
    platform::LResult result = 0;
    if (m_hook(m_hookData, GetHandle(), message, wParam, lParam, &result) || !*alive) return result;
  }
  // A pop-up of the shown context menu is about to show (not the system
  // menu): its manager, or the context menu's, tells its menu listeners.
  if (message == sgctls::controls::kWmInitMenuPopup && ((lParam >> 16) & 0xFFFF) == 0 &&
      !m_popups.empty()) {
    const sgutil::TMngPointer<CMenuManager> top = m_popups.back().manager;
    auto* shown = dynamic_cast<CMenuManager*>(
        top->FindMenuManager(platform::MenuHandle{static_cast<uint32_t>(wParam)}));
    (shown != nullptr ? shown : top.Get())->FireMenuAboutToShow();
    if (!*alive) return 0;
  }
  return CShell::WindowProc(message, wParam, lParam);
}

}  // namespace appframework::ext::win32

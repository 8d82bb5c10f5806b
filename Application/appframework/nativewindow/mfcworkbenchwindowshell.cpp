#include "appframework/nativewindow/mfcworkbenchwindowshell.h"

#include <exception>
#include <functional>
#include <vector>

#include "appframework/actions/actioncontributionitem.h"
#include "appframework/actions/groupmarker.h"
#include "appframework/actions/imenucreator.h"
#include "appframework/actions/proxyaction.h"
#include "appframework/actions/separator.h"
#include "appframework/nativewindow/coolbarmanager.h"
#include "appframework/nativewindow/framelayout.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/mfcmenumanager.h"
#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/nativewindow/toolbarmanager.h"
#include "appframework/parts/editorsite.h"
#include "appframework/parts/iactionbars.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/parts/viewsite.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/widgets/display.h"
#include "appframework/workbench/actionbarconfigurer.h"
#include "appframework/workbench/iapplication.h"
#include "appframework/workbench/openeditorrunner.h"
#include "appframework/workbench/workbenchpage.h"
#include "appframework/workbench/workbenchwindow.h"
#include "platform/files/locations.h"
#include "platform/windows/menu.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/popupmenu.h"
#include "sgctls/sgtoolbar.h"

namespace appframework::internal {

namespace {

// The action an item shows: the item itself, or the action of an action
// item.
sgutil::TMngPointer<IAction> ShellActionOfItem(IContributionItem* item) {
  if (item == nullptr) return {};
  if (auto* actionItem = dynamic_cast<CActionContributionItem*>(item))
    return actionItem->GetAction();
  return {};
}

// The tool-bar manager of the notifying tool bar: the cool bar's bars
// first, then the frame's map.
CToolBarManager* ShellToolBarManagerOf(CWorkbenchWindow* window, ext::win32::CWin32Shell& shell,
                                       platform::WindowHandle toolBar) {
  if (window != nullptr) {
    const sgutil::TMngPointer<CActionBarConfigurer> bars = window->GetActionBarConfigurer();
    const sgutil::TMngPointer<CCoolBarManager> coolBar =
        bars.Get() != nullptr ? bars->GetCoolBar() : sgutil::TMngPointer<CCoolBarManager>();
    if (coolBar.Get() != nullptr) {
      for (const ContributionItemPtr& item : coolBar->GetItems()) {
        auto* holder = dynamic_cast<CToolBarContributionItem*>(item.Get());
        if (holder == nullptr) continue;
        auto* manager = dynamic_cast<CToolBarManager*>(holder->GetToolBarManager().Get());
        if (manager != nullptr && manager->GetControl() != nullptr &&
            manager->GetControl()->GetHandle() == toolBar) {
          return manager;
        }
      }
    }
  }
  return shell.GetToolBarMapper().Lookup(toolBar);
}

// The window's active page, and its active editor when that is the
// active part; null for either when there is none.
struct SShellActive {
  CWorkbenchPage* page = nullptr;
  sgutil::TMngPointer<IWorkbenchPart> part;
  sgutil::TMngPointer<IEditorPart> editor;  // only when it is the active part
};

SShellActive ShellActiveParts(CWorkbenchWindow* window) {
  SShellActive active;
  if (window == nullptr) return active;
  active.page = dynamic_cast<CWorkbenchPage*>(window->GetActivePage().Get());
  if (active.page == nullptr || active.page->IsClosed()) {
    active.page = nullptr;
    return active;
  }
  active.part = active.page->GetActivePart();
  const sgutil::TMngPointer<IEditorPart> editor = active.page->GetActiveEditor();
  if (editor.Get() != nullptr && active.part.Get() == static_cast<IWorkbenchPart*>(editor.Get()))
    active.editor = editor;
  return active;
}

std::u16string ShellSiteId(IWorkbenchPart* part) {
  const sgutil::TMngPointer<IWorkbenchPartSite> site =
      part != nullptr ? part->GetSite() : sgutil::TMngPointer<IWorkbenchPartSite>();
  return site.Get() != nullptr ? site->GetId() : std::u16string();
}

// The ids of the manager and of its parents below the menu bar, outermost
// first, joined by "/".
std::u16string ShellMenuPath(const CMenuManager& manager) {
  std::vector<std::u16string> ids;
  const CMenuManager* each = &manager;
  for (int depth = 0; each != nullptr && depth < 32; ++depth) {
    const auto* parent = dynamic_cast<const CMenuManager*>(each->GetParent());
    if (parent == nullptr) break;  // each is the menu bar itself
    ids.push_back(each->GetId());
    each = parent;
  }
  std::u16string path;
  for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
    if (!path.empty()) path += u'/';
    path += *id;
  }
  return path;
}

bool ShellHoldsGroupMarker(const CMenuManager& manager) {
  for (const ContributionItemPtr& item : manager.GetItems()) {
    if (dynamic_cast<const CAbstractGroupMarker*>(item.Get()) != nullptr && item->IsGroupMarker())
      return true;
  }
  return false;
}

}  // namespace

CMFCWorkbenchWindowShell::~CMFCWorkbenchWindowShell() = default;

void CMFCWorkbenchWindowShell::PostNcDestroy() { delete this; }

void CMFCWorkbenchWindowShell::OnCreate() {
  CWin32Shell::OnCreate();
  OpenCommandPort();
}

void CMFCWorkbenchWindowShell::OpenCommandPort() {
  std::u16string program;
  if (platform::ProgramPath(program) != 0) return;
  uint32_t error = 0;
  m_commandPort = platform::MessagePort::Open(
      platform::RegisterWindowMessage(kCommandPortMessageName), program, error);
  if (m_commandPort == nullptr) return;
  // The port closes with the window, on this thread, and takes the watch
  // with it.
  if (!m_commandPort->WatchInLoop([this] { TakeCommands(); })) m_commandPort.reset();
}

void CMFCWorkbenchWindowShell::TakeCommands() {
  // A command may close the window, and the frame with it.
  const std::shared_ptr<const bool> alive = GetAliveFlag();
  while (*alive && m_commandPort != nullptr) {
    const std::unique_ptr<platform::PortMessage> message = m_commandPort->Receive();
    if (message == nullptr) return;
    const std::u16string& command = message->Text();
    if (command.size() >= kMaxWindowCommand) {
      message->Reply(kCommandRefused);
      continue;
    }
    // The sender hears at once that the command arrived; whether it runs
    // is the window's business.
    message->Reply(kCommandAcknowledged);
    IApplication* application = GetApplication();
    if (application == nullptr || !platform::IsWindowEnabled(GetHandle())) continue;
    try {
      application->OnDDECommand(command);
    } catch (...) {
      // Nobody waits for the result of a handed-over command.
    }
  }
}

platform::LResult CMFCWorkbenchWindowShell::WindowProc(uint32_t message, platform::WParam wParam,
                                                       platform::LParam lParam) {
  // Nothing may leave a window procedure: the message loop that called it
  // cannot unwind through the window system. A command that fails leaves
  // the window as it was, and its message counts as handled.
  try {
    return HandleMessage(message, wParam, lParam);
  } catch (const std::exception&) {
    return 0;
  } catch (...) {
    return 0;
  }
}

sgutil::TMngPointer<IAction> CMFCWorkbenchWindowShell::FindActionForCommand(uint32_t command) {
  // An item with that command: its action decides, enabled or not.
  if (IContributionItem* item = FindContributionItem(command); item != nullptr) {
    sgutil::TMngPointer<IAction> action = ShellActionOfItem(item);
    if (action.Get() != nullptr)
      return action->IsEnabled() ? action : sgutil::TMngPointer<IAction>();
  }
  if (m_window == nullptr) return {};
  const std::u16string id = GetCommandMapper().Lookup(command);
  if (id.empty()) return {};
  sgutil::TMngPointer<IAction> action;
  if (const auto bars = m_window->GetActionBarConfigurer(); bars.Get() != nullptr)
    action = bars->FindGlobalAction(id);
  if (action.Get() == nullptr) {
    // The active part's handler of the shared command.
    const sgutil::TMngPointer<IWorkbenchPage> page = m_window->GetActivePage();
    const sgutil::TMngPointer<IWorkbenchPart> part =
        page.Get() != nullptr ? page->GetActivePart() : sgutil::TMngPointer<IWorkbenchPart>();
    const sgutil::TMngPointer<IWorkbenchPartSite> site =
        part.Get() != nullptr ? part->GetSite() : sgutil::TMngPointer<IWorkbenchPartSite>();
    if (const auto editorSite = site.DynamicCast<IEditorSite>(); editorSite.Get() != nullptr) {
      if (const auto bars = editorSite->GetActionBars(); bars.Get() != nullptr)
        action = bars->GetGlobalActionHandler(id);
      // Else the delegate registered for the editor's command, through its
      // proxy.
      const SShellActive active = ShellActiveParts(m_window);
      if (action.Get() == nullptr && active.editor.Get() != nullptr &&
          active.part.Get() == part.Get()) {
        const ext::SActionContribution* contribution =
            ext::CEditorActionsRegistry::GetInstance()->FindAction(editorSite->GetId(), id);
        if (contribution != nullptr && contribution->delegate.Get() != nullptr) {
          action = ProxyFor(*contribution, active.editor.Get());
        }
      }
    } else if (const auto viewSite = site.DynamicCast<IViewSite>(); viewSite.Get() != nullptr) {
      if (const auto bars = viewSite->GetActionBars(); bars.Get() != nullptr)
        action = bars->GetGlobalActionHandler(id);
    }
  }
  if (action.Get() == nullptr || !action->IsEnabled()) return {};
  return action;
}

bool CMFCWorkbenchWindowShell::RunCommand(uint32_t command) {
  // An item that is no action leaves the command to the default handling.
  IContributionItem* item = FindContributionItem(command);
  if (item != nullptr && ShellActionOfItem(item).Get() == nullptr) return false;
  const bool known =
      item != nullptr || (m_window != nullptr && !GetCommandMapper().Lookup(command).empty());
  const sgutil::TMngPointer<IAction> action = FindActionForCommand(command);
  if (action.Get() != nullptr) action->Run();
  return known;
}

void CMFCWorkbenchWindowShell::DropDown(const sgctls::NmToolBar& notification) {
  CToolBarManager* manager = ShellToolBarManagerOf(m_window, *this, notification.header.from);
  if (manager == nullptr || manager->GetControl() == nullptr) return;
  sgctls::CSGToolBar* toolBar = manager->GetControl();
  int32_t index = -1;
  if (!ext::win32::ToolBarCommandToIndex(toolBar->GetHandle(), notification.command, index)) return;
  const std::vector<ContributionItemPtr> items = manager->GetItems();
  if (static_cast<size_t>(index) >= items.size()) return;
  const sgutil::TMngPointer<IAction> action =
      ShellActionOfItem(items[static_cast<size_t>(index)].Get());
  if (action.Get() == nullptr || action->GetStyle() != kActionStyleDropDownMenu ||
      !action->IsEnabled())
    return;
  const sgutil::TMngPointer<IMenuCreator> creator = action->GetMenuCreator();
  if (creator.Get() == nullptr) return;
  const platform::MenuHandle menu = creator->GetMenu(toolBar->GetHandle());
  if (menu == platform::kNoMenu) return;
  // Under the button, at its left edge.
  platform::Point point{notification.button.left, notification.button.bottom};
  platform::ClientToScreen(toolBar->GetHandle(), point);

  const std::shared_ptr<const bool> alive = GetAliveFlag();
  sgctls::controls::SMenuChoice choice;
  sgctls::controls::TrackMenu(menu, ext::win32::kContextMenuTracking, point, GetHandle(), &choice);
  // The entry names its item, whichever manager built the menu.
  sgutil::TMngPointer<IAction> chosen;
  if (*alive && choice.menu != platform::kNoMenu)
    chosen = ShellActionOfItem(FindContributionItem(choice.menu, choice.position));
  // The menu is built afresh next time.
  creator->Dispose();
  if (chosen.Get() != nullptr && chosen->IsEnabled()) chosen->Run();
}

sgutil::TMngPointer<IAction> CMFCWorkbenchWindowShell::ProxyFor(
    const ext::SActionContribution& contribution, IEditorPart* editor) {
  const IActionDelegate* delegate = contribution.delegate.Get();
  SProxy& proxy = m_proxies[contribution.id];
  // One proxy per command; another editor's contribution under the same
  // command brings its own delegate, and the proxy follows it.
  if (proxy.action.Get() == nullptr || proxy.delegate != delegate) {
    proxy.delegate = delegate;
    proxy.action = sgutil::TMngPointer<IAction>(
        new CProxyAction(contribution.id, contribution.text, contribution.actionDefinitionId,
                         sgutil::TMngPointer<IActionDelegate>(contribution.delegate)));
  }
  contribution.delegate->SetActiveEditor(proxy.action.Get(), editor);
  return proxy.action;
}

bool CMFCWorkbenchWindowShell::Contribute(CMenuManager& manager, const std::u16string& path,
                                          const ContributionItemPtr& item,
                                          ContributionFrame& frame) {
  // "sub/sub/group": the leading segments name sub-menus, the last the
  // group ("additions" when empty).
  CMenuManager* target = &manager;
  size_t start = 0;
  for (size_t slash = path.find(u'/'); slash != std::u16string::npos;
       slash = path.find(u'/', start)) {
    auto* sub = dynamic_cast<CMenuManager*>(target->Find(path.substr(start, slash - start)).Get());
    if (sub == nullptr) return false;
    target = sub;
    start = slash + 1;
  }
  std::u16string group = path.substr(start);
  if (group.empty()) group = u"additions";
  try {
    target->AppendToGroup(group, item);
  } catch (const sgutil::CException&) {
    return false;  // no such group: the contribution is not shown
  }
  frame.push_back({target, item});
  return true;
}

void CMFCWorkbenchWindowShell::RemoveContributions(const ContributionFrame& frame) {
  for (const SContributed& each : frame) {
    each.holder->Remove(each.item);
    each.item->Dispose();
    if (auto* menu = dynamic_cast<CMenuManager*>(each.item.Get())) menu->RemoveAll();
  }
}

void CMFCWorkbenchWindowShell::MenuBarPopupShows(platform::MenuHandle menu) {
  // What the last menu took out may go now: its choice has been handled.
  m_retired.clear();
  m_menuBarFrames.emplace_back();
  ContributionFrame& frame = m_menuBarFrames.back();
  const sgutil::TMngPointer<CActionBarConfigurer> bars =
      m_window != nullptr ? m_window->GetActionBarConfigurer()
                          : sgutil::TMngPointer<CActionBarConfigurer>();
  const sgutil::TMngPointer<CMenuManager> menuBar =
      bars.Get() != nullptr ? bars->GetMenuBar() : sgutil::TMngPointer<CMenuManager>();
  if (menuBar.Get() == nullptr) return;
  auto* manager = dynamic_cast<CMenuManager*>(menuBar->FindMenuManager(menu));
  if (manager == nullptr) return;
  const SShellActive active = ShellActiveParts(m_window);
  if (active.editor.Get() != nullptr && ShellHoldsGroupMarker(*manager)) {
    const std::u16string path = ShellMenuPath(*manager);
    for (const auto& entry :
         ext::CEditorActionsRegistry::GetInstance()->GetEntries(ShellSiteId(active.editor.Get()))) {
      bool added = false;
      for (const ext::SActionContribution& contribution : entry->actionContributions) {
        const size_t slash = contribution.menubarPath.rfind(u'/');
        if (contribution.delegate.Get() != nullptr) {
          if (slash == std::u16string::npos || contribution.menubarPath.substr(0, slash) != path)
            continue;
          const sgutil::TMngPointer<IAction> proxy(
              new CProxyAction(contribution.id, contribution.text, contribution.actionDefinitionId,
                               sgutil::TMngPointer<IActionDelegate>(contribution.delegate)));
          contribution.delegate->SetActiveEditor(proxy.Get(), active.editor.Get());
          added |= Contribute(*manager, contribution.menubarPath.substr(slash + 1),
                              ContributionItemPtr(new CActionContributionItem(proxy)), frame);
        } else if (contribution.id.empty()) {
          const std::u16string group = slash == std::u16string::npos
                                           ? contribution.menubarPath
                                           : contribution.menubarPath.substr(slash + 1);
          if (slash != std::u16string::npos && contribution.menubarPath.substr(0, slash) != path)
            continue;
          added |= Contribute(*manager, group, ContributionItemPtr(new CSeparator()), frame);
        }
      }
      if (added) manager->Update(true);
    }
  }
  for (const ContributionItemPtr& item : manager->GetItems()) {
    if (item->IsDynamic()) {
      manager->MarkDirty();
      break;
    }
  }
  menuBar->Update(false);
  if (manager->IsDirty()) manager->Update(false);
  manager->FireMenuAboutToShow();
}

void CMFCWorkbenchWindowShell::MenuBarPopupCloses(platform::MenuHandle /*menu*/) {
  if (m_menuBarFrames.empty()) return;
  ContributionFrame frame = std::move(m_menuBarFrames.back());
  m_menuBarFrames.pop_back();
  RemoveContributions(frame);
  // The entries stay in the closed menu until it is rebuilt; a choice
  // posted as it closed still finds their items.
  for (SContributed& each : frame) m_retired.push_back(std::move(each.item));
}

void CMFCWorkbenchWindowShell::AddContextContributions(CMenuManager& manager,
                                                       ContributionFrame& frame) {
  const SShellActive active = ShellActiveParts(m_window);
  if (active.part.Get() == nullptr) return;
  const sgutil::TMngPointer<IWorkbenchPartSite> site = active.part->GetSite();
  std::u16string menuId;
  if (auto* editorSite = dynamic_cast<CEditorSite*>(site.Get())) {
    menuId = editorSite->GetContextMenuId(&manager);
  } else if (auto* viewSite = dynamic_cast<CViewSite*>(site.Get())) {
    menuId = viewSite->GetContextMenuId(&manager);
  }
  if (menuId.empty()) return;
  for (const auto& entry : ext::CPopupMenuRegistry::GetInstance()->GetEntries(menuId)) {
    for (const ext::CPopupMenuRegistry::CItemContribution& contribution :
         entry->actionContributions) {
      if (contribution.delegate.Get() != nullptr) {
        const sgutil::TMngPointer<IAction> proxy(
            new CProxyAction(contribution.id, contribution.text, contribution.actionDefinitionId,
                             sgutil::TMngPointer<IActionDelegate>(contribution.delegate)));
        if (active.editor.Get() != nullptr)
          contribution.delegate->SetActiveEditor(proxy.Get(), active.editor.Get());
        const ContributionItemPtr item(new CActionContributionItem(proxy));
        // The test looks at the editor the delegate was just given. A
        // manager over a native menu keeps a hidden item in its order, so
        // that a bound one drops the entry that goes with it; another one
        // shows every item it holds, and gets none.
        if (contribution.visibility.Get() != nullptr && !contribution.visibility->IsVisible()) {
          if (dynamic_cast<ext::win32::CMFCMenuManager*>(&manager) == nullptr) continue;
          // An action's item shows while its action is enabled.
          proxy->SetEnabled(false);
          item->SetVisible(false);
        }
        Contribute(manager, contribution.menubarPath, item, frame);
      } else if (!contribution.id.empty()) {
        // A sub-menu of the same contribution.
        const ext::CPopupMenuRegistry::SMenu* defined = entry->FindMenu(contribution.id);
        if (defined == nullptr) continue;
        const sgutil::TMngPointer<CMenuManager> sub(new CMenuManager(defined->label, defined->id));
        sub->SetFlag(defined->flag);
        for (const auto& group : defined->groups) {
          sub->Add(group.separator ? ContributionItemPtr(new CSeparator(group.name))
                                   : ContributionItemPtr(new CGroupMarker(group.name)));
        }
        for (const auto& item : defined->items) {
          if (item.item.Get() == nullptr) continue;
          if (item.visibility.Get() != nullptr && !item.visibility->IsVisible()) continue;
          sub->Add(item.item);
        }
        Contribute(manager, contribution.menubarPath, ContributionItemPtr(sub), frame);
      } else {
        Contribute(manager, contribution.menubarPath, ContributionItemPtr(new CSeparator()), frame);
      }
    }
  }
}

sgutil::TMngPointer<IAction> CMFCWorkbenchWindowShell::TrackContextMenu(
    const sgutil::TMngPointer<CMenuManager>& manager, platform::WindowHandle owner,
    platform::Point screen, uint32_t flags) {
  if (manager.Get() == nullptr) return {};
  const sgutil::TMngPointer<CMenuManager> held = manager;
  m_contextFrames.emplace_back();
  // Taken out again on every way out, unless the frame went meanwhile.
  class CRemove {
   public:
    CRemove(CMFCWorkbenchWindowShell& shell) : m_shell(shell), m_alive(shell.GetAliveFlag()) {}
    ~CRemove() {
      if (!*m_alive || m_shell.m_contextFrames.empty()) return;
      const ContributionFrame frame = std::move(m_shell.m_contextFrames.back());
      m_shell.m_contextFrames.pop_back();
      RemoveContributions(frame);
    }
    CRemove(const CRemove&) = delete;
    CRemove& operator=(const CRemove&) = delete;

   private:
    CMFCWorkbenchWindowShell& m_shell;
    const std::shared_ptr<const bool> m_alive;
  } remove(*this);
  AddContextContributions(*held, m_contextFrames.back());
  return CWin32Shell::TrackContextMenu(held, owner, screen, flags);
}

void CMFCWorkbenchWindowShell::MenuSelect(platform::WParam wParam, platform::LParam lParam) {
  if ((wParam & 0xFFFFFFFF) == 0xFFFFFFFF && lParam == 0) {
    // The menu closed: the idle prompt again.
    SetMessageString(kIdleMessageCommand, 0);
    return;
  }
  const auto window = static_cast<platform::WindowHandle>(lParam);
  if (window != platform::kNoWindow && platform::IsWindow(window)) {
    const auto menu = static_cast<platform::MenuHandle>(
        static_cast<uint32_t>(platform::SendMessage(window, sgctls::controls::kMnGetHMenu, 0, 0)));
    if (menu != platform::kNoMenu) m_lastMenu = menu;
  }
  const uint32_t flags = static_cast<uint32_t>((wParam >> 16) & 0xFFFF);
  if ((flags & (platform::kMfPopup | platform::kMfSeparator)) != 0) return;
  SetMessageString(wParam & 0xFFFF, 0);
}

void CMFCWorkbenchWindowShell::SetMessageString(platform::WParam command, platform::LParam text) {
  const sgutil::TMngPointer<CActionBarConfigurer> bars =
      m_window != nullptr ? m_window->GetActionBarConfigurer()
                          : sgutil::TMngPointer<CActionBarConfigurer>();
  const sgutil::TMngPointer<CStatusLineManager> statusLine =
      bars.Get() != nullptr ? bars->GetStatusLine() : sgutil::TMngPointer<CStatusLineManager>();
  CStatusLineManager::CStatusLineManagerImpl* control =
      statusLine.Get() != nullptr ? statusLine->GetControl() : nullptr;
  if (control == nullptr || control->GetHandle() == platform::kNoWindow) return;
  control->SetMessageString(static_cast<uint32_t>(command),
                            reinterpret_cast<const char16_t*>(text));
}

void CMFCWorkbenchWindowShell::LayOutAfterSize(platform::WParam kind) {
  constexpr platform::WParam kSizeMinimized = 1;
  if (kind == kSizeMinimized || m_window == nullptr) return;
  if (auto* page = dynamic_cast<CWorkbenchPage*>(m_window->GetActivePage().Get());
      page != nullptr && !page->IsClosed()) {
    page->UpdateLayout();
  }
  // The cool bar redraws at its new width, without erasing first.
  const sgutil::TMngPointer<CActionBarConfigurer> bars = m_window->GetActionBarConfigurer();
  const sgutil::TMngPointer<CCoolBarManager> coolBar =
      bars.Get() != nullptr ? bars->GetCoolBar() : sgutil::TMngPointer<CCoolBarManager>();
  if (coolBar.Get() == nullptr || coolBar->GetControl() == nullptr) return;
  const platform::WindowHandle band = coolBar->GetControl()->GetHandle();
  if (band == platform::kNoWindow) return;
  platform::Rect rect;
  platform::GetWindowRect(band, rect);
  platform::Point corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  const platform::WindowHandle parent = platform::GetParent(band);
  platform::MapWindowPoints(platform::kNoWindow, parent, corners, 2);
  const platform::Rect inParent{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  platform::InvalidateRect(parent, &inParent, false);
}

void CMFCWorkbenchWindowShell::ClosePageWithoutCancel() {
  if (m_closed) return;
  m_closed = true;
  if (m_window == nullptr) return;
  auto* page = dynamic_cast<CWorkbenchPage*>(m_window->GetActivePage().Get());
  if (page == nullptr || page->IsClosed()) return;
  // The frame goes whatever the page does: a save that fails or throws
  // must keep neither the layout from being written nor the teardown and
  // the window's release of the frame from running.
  try {
    page->CloseUnrefused(true);
  } catch (...) {
    // The frame is torn down all the same.
  }
}

void CMFCWorkbenchWindowShell::TearDown() {
  if (m_tornDown || m_window == nullptr) return;
  m_tornDown = true;
  m_window->DisposeContents();
}

platform::LResult CMFCWorkbenchWindowShell::HandleMessage(uint32_t message, platform::WParam wParam,
                                                          platform::LParam lParam) {
  switch (message) {
    case platform::kWmClose:
      if (m_window == nullptr || m_window->Close()) {
        m_closed = true;
        platform::DestroyWindow(GetHandle());
      }
      return 0;
    case platform::kWmDestroy: {
      m_commandPort.reset();
      // Destroyed without an agreed close: the page still closes, and the
      // user still chooses what happens to unsaved changes.
      ClosePageWithoutCancel();
      TearDown();
      CWorkbenchWindow* window = m_window;
      m_window = nullptr;
      if (window != nullptr) window->ShellDestroyed();
      return CWin32Shell::WindowProc(message, wParam, lParam);
    }
    case kWmEndSession:
      // A session end that another program called off leaves the window
      // as it is.
      if (wParam != 0) {
        ClosePageWithoutCancel();
        TearDown();
      }
      return 0;
    case platform::kWmSetFocus:
      if (m_pageComposite.GetHandle() != platform::kNoWindow)
        platform::SetFocus(m_pageComposite.GetHandle());
      return 0;
    case CDisplay::kRunnableMessage:
      // Runnables are queued with the display; this message carries
      // nothing the frame could trust.
      return 0;
    case platform::kWmSize: {
      const std::shared_ptr<const bool> alive = GetAliveFlag();
      const platform::LResult result = CWin32Shell::WindowProc(message, wParam, lParam);
      if (!*alive) return result;
      win32::RecalcFrameLayout(GetHandle());
      LayOutAfterSize(wParam);
      return result;
    }
    case platform::kWmSettingChange: {
      // The desktop tells top-level windows only: the frame passes it on
      // to every window inside it (parents before their children), so that
      // the bars, panes and views make their fonts again.
      const std::shared_ptr<const bool> alive = GetAliveFlag();
      const platform::LResult result = CWin32Shell::WindowProc(message, wParam, lParam);
      if (!*alive) return result;
      std::vector<platform::WindowHandle> inside;
      const std::function<void(platform::WindowHandle)> collect =
          [&](platform::WindowHandle parent) {
            for (platform::WindowHandle child = platform::GetWindow(parent, platform::kGwChild);
                 child != platform::kNoWindow;
                 child = platform::GetWindow(child, platform::kGwHwndNext)) {
              inside.push_back(child);
              collect(child);
            }
          };
      collect(GetHandle());
      // A window that an earlier one destroyed meanwhile hears nothing.
      for (const platform::WindowHandle window : inside) {
        if (platform::IsWindow(window)) platform::SendMessage(window, message, wParam, lParam);
      }
      return result;
    }
    case sgctls::controls::kWmEnterIdle: {
      // The application's idle work may close the window.
      const std::shared_ptr<const bool> alive = GetAliveFlag();
      if (IApplication* application = GetApplication()) application->OnIdle(0);
      if (!*alive) return 0;
      return CWin32Shell::WindowProc(message, wParam, lParam);
    }
    case kWmSetMessageString:
      SetMessageString(wParam, lParam);
      return 0;
    case sgctls::controls::kWmMenuSelect: {
      const std::shared_ptr<const bool> alive = GetAliveFlag();
      MenuSelect(wParam, lParam);
      if (!*alive) return 0;
      return CWin32Shell::WindowProc(message, wParam, lParam);
    }
    case sgctls::controls::kWmInitMenuPopup: {
      // A pop-up of the menu bar (not the system menu, nor one of a context
      // menu, which the shells below look after). Its listeners may close
      // the window.
      const std::shared_ptr<const bool> alive = GetAliveFlag();
      if (((lParam >> 16) & 0xFFFF) == 0 && GetPopupDepth() == 0) {
        MenuBarPopupShows(static_cast<platform::MenuHandle>(static_cast<uint32_t>(wParam)));
      }
      if (!*alive) return 0;
      return CWin32Shell::WindowProc(message, wParam, lParam);
    }
    case sgctls::controls::kWmUnInitMenuPopup: {
      const std::shared_ptr<const bool> alive = GetAliveFlag();
      if (GetPopupDepth() == 0)
        MenuBarPopupCloses(static_cast<platform::MenuHandle>(static_cast<uint32_t>(wParam)));
      if (!*alive) return 0;
      return CWin32Shell::WindowProc(message, wParam, lParam);
    }
    case platform::kWmNotify: {
      const auto* header = reinterpret_cast<const sgctls::controls::NmHdr*>(lParam);
      if (header != nullptr && header->code == sgctls::kTbnDropDown &&
          header->idFrom == kFrameToolBarId) {
        DropDown(*reinterpret_cast<const sgctls::NmToolBar*>(lParam));
        return 0;
      }
      return CWin32Shell::WindowProc(message, wParam, lParam);
    }
    case platform::kWmMenuCommand: {
      const sgutil::TMngPointer<IAction> action = ShellActionOfItem(FindContributionItem(
          static_cast<platform::MenuHandle>(lParam), static_cast<int32_t>(wParam)));
      if (action.Get() != nullptr && action->IsEnabled()) action->Run();
      return 0;
    }
    case platform::kWmCommand: {
      // From a menu (high word 0) or an accelerator (1).
      const std::shared_ptr<const bool> alive = GetAliveFlag();
      if (((wParam >> 16) & 0xFFFF) <= 1 && RunCommand(static_cast<uint32_t>(wParam & 0xFFFF)))
        return 0;
      if (!*alive) return 0;
      // No action answers: the page composite may take it.
      if (m_pageComposite.GetHandle() != platform::kNoWindow &&
          m_pageComposite.OfferCommand(wParam, lParam))
        return 0;
      return CWin32Shell::WindowProc(message, wParam, lParam);
    }
    default:
      return CWin32Shell::WindowProc(message, wParam, lParam);
  }
}

}  // namespace appframework::internal

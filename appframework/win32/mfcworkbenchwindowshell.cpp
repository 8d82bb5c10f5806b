#include "appframework/win32/mfcworkbenchwindowshell.h"

#include <exception>

#include "appframework/actions/actioncontributionitem.h"
#include "appframework/actions/imenucreator.h"
#include "appframework/parts/iactionbars.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/win32/coolbarmanager.h"
#include "appframework/win32/framelayout.h"
#include "appframework/win32/toolbarmanager.h"
#include "appframework/widgets/display.h"
#include "appframework/workbench/actionbarconfigurer.h"
#include "appframework/workbench/openeditorrunner.h"
#include "appframework/workbench/workbenchpage.h"
#include "appframework/workbench/workbenchwindow.h"
#include "platform/menu.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "sgctls/controls/popupmenu.h"
#include "sgctls/sgtoolbar.h"

namespace appframework::internal {

namespace {

// The action an item shows: the item itself, or the action of an action
// item.
sgutil::TMngPointer<IAction> ShellActionOfItem(IContributionItem* item) {
  if (item == nullptr) return {};
  if (auto* actionItem = dynamic_cast<CActionContributionItem*>(item)) return actionItem->GetAction();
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
        if (manager != nullptr && manager->GetControl() != nullptr && manager->GetControl()->GetHandle() == toolBar) {
          return manager;
        }
      }
    }
  }
  return shell.GetToolBarMapper().Lookup(toolBar);
}

}  // namespace

CMFCWorkbenchWindowShell::~CMFCWorkbenchWindowShell() = default;

void CMFCWorkbenchWindowShell::PostNcDestroy() { delete this; }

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
    if (action.Get() != nullptr) return action->IsEnabled() ? action : sgutil::TMngPointer<IAction>();
  }
  if (m_window == nullptr) return {};
  const std::u16string id = GetCommandMapper().Lookup(command);
  if (id.empty()) return {};
  sgutil::TMngPointer<IAction> action;
  if (const auto bars = m_window->GetActionBarConfigurer(); bars.Get() != nullptr) action = bars->FindGlobalAction(id);
  if (action.Get() == nullptr) {
    // The active part's handler of the shared command.
    const sgutil::TMngPointer<IWorkbenchPage> page = m_window->GetActivePage();
    const sgutil::TMngPointer<IWorkbenchPart> part =
        page.Get() != nullptr ? page->GetActivePart() : sgutil::TMngPointer<IWorkbenchPart>();
    const sgutil::TMngPointer<IWorkbenchPartSite> site =
        part.Get() != nullptr ? part->GetSite() : sgutil::TMngPointer<IWorkbenchPartSite>();
    if (const auto editorSite = site.DynamicCast<IEditorSite>(); editorSite.Get() != nullptr) {
      if (const auto bars = editorSite->GetActionBars(); bars.Get() != nullptr) action = bars->GetGlobalActionHandler(id);
    } else if (const auto viewSite = site.DynamicCast<IViewSite>(); viewSite.Get() != nullptr) {
      if (const auto bars = viewSite->GetActionBars(); bars.Get() != nullptr) action = bars->GetGlobalActionHandler(id);
    }
  }
  if (action.Get() == nullptr || !action->IsEnabled()) return {};
  return action;
}

bool CMFCWorkbenchWindowShell::RunCommand(uint32_t command) {
  // An item that is no action leaves the command to the default handling.
  IContributionItem* item = FindContributionItem(command);
  if (item != nullptr && ShellActionOfItem(item).Get() == nullptr) return false;
  const bool known = item != nullptr || (m_window != nullptr && !GetCommandMapper().Lookup(command).empty());
  const sgutil::TMngPointer<IAction> action = FindActionForCommand(command);
  if (action.Get() != nullptr) action->Run();
  return known;
}

void CMFCWorkbenchWindowShell::DropDown(const SNmToolBarDropDown& notification) {
  CToolBarManager* manager = ShellToolBarManagerOf(m_window, *this, notification.header.from);
  if (manager == nullptr || manager->GetControl() == nullptr) return;
  sgctls::CSGToolBar* toolBar = manager->GetControl();
  int32_t index = -1;
  if (!ext::win32::ToolBarCommandToIndex(toolBar->GetHandle(), notification.command, index)) return;
  const std::vector<ContributionItemPtr> items = manager->GetItems();
  if (static_cast<size_t>(index) >= items.size()) return;
  const sgutil::TMngPointer<IAction> action = ShellActionOfItem(items[static_cast<size_t>(index)].Get());
  if (action.Get() == nullptr || action->GetStyle() != kActionStyleDropDownMenu || !action->IsEnabled()) return;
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
  if (*alive && choice.menu != platform::kNoMenu) chosen = ShellActionOfItem(FindContributionItem(choice.menu, choice.position));
  // The menu is built afresh next time.
  creator->Dispose();
  if (chosen.Get() != nullptr && chosen->IsEnabled()) chosen->Run();
}

void CMFCWorkbenchWindowShell::ClosePageWithoutCancel() {
  if (m_closed) return;
  m_closed = true;
  if (m_window == nullptr) return;
  auto* page = dynamic_cast<CWorkbenchPage*>(m_window->GetActivePage().Get());
  if (page == nullptr || page->IsClosed()) return;
  page->SetPromptWithoutCancel(true);
  // The frame goes whatever the page does: a save that throws must not
  // keep the teardown and the window's release of the frame from running.
  try {
    page->Close();
  } catch (...) {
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
      if (m_pageComposite.GetHandle() != platform::kNoWindow) platform::SetFocus(m_pageComposite.GetHandle());
      return 0;
    case CDisplay::kRunnableMessage:
      // Runnables are queued with the display; this message carries
      // nothing the frame could trust.
      return 0;
    case platform::kWmSize: {
      const platform::LResult result = CWin32Shell::WindowProc(message, wParam, lParam);
      win32::RecalcFrameLayout(GetHandle());
      return result;
    }
    case platform::kWmNotify: {
      const auto* header = reinterpret_cast<const sgctls::controls::NmHdr*>(lParam);
      if (header != nullptr && header->code == kTbnDropDown && header->idFrom == kFrameToolBarId) {
        DropDown(*reinterpret_cast<const SNmToolBarDropDown*>(lParam));
        return 0;
      }
      return CWin32Shell::WindowProc(message, wParam, lParam);
    }
    case platform::kWmMenuCommand: {
      const sgutil::TMngPointer<IAction> action = ShellActionOfItem(
          FindContributionItem(static_cast<platform::MenuHandle>(lParam), static_cast<int32_t>(wParam)));
      if (action.Get() != nullptr && action->IsEnabled()) action->Run();
      return 0;
    }
    case platform::kWmCommand:
      // From a menu (high word 0) or an accelerator (1).
      if (((wParam >> 16) & 0xFFFF) <= 1 && RunCommand(static_cast<uint32_t>(wParam & 0xFFFF))) return 0;
      return CWin32Shell::WindowProc(message, wParam, lParam);
    default:
      return CWin32Shell::WindowProc(message, wParam, lParam);
  }
}

}  // namespace appframework::internal

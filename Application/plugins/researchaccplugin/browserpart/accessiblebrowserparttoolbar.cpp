// The accessible browser's tool bar: a re-bar over the browser holding the
// tool bar of back, forward, home, copy, print, the text size and
// synchronize, its manager over the part's actions, and the parent's hook
// that runs a button's action.

#include <map>
#include <vector>

#include "appframework/actions/actioncontributionitem.h"
#include "appframework/actions/actionfactory.h"
#include "appframework/actions/separator.h"
#include "appframework/nativewindow/toolbarmanager.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/widgets/componentorientation.h"
#include "appframework/widgets/locale.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "platform/windows/window.h"
#include "researchaccplugin/browserpart/accessiblebrowserpart.h"
#include "sgctls/controls/control.h"
#include "sgctls/controls/popupmenu.h"
#include "sgctls/controls/rebar.h"
#include "sgctls/sgtoolbar.h"
#include "sgutil/core/exception.h"

void RegisterResearchAccPluginResources();

namespace researchaccplugin {

namespace {

constexpr char16_t kToolBarSourceFile[] = u"accessiblebrowserparttoolbar";
constexpr char16_t kToolBarResource[] = u"sg_ui_researchAccPlugin_toolbar";
constexpr char16_t kToolBarImages[] = u"sg_ui_researchAccPlugin_toolbar24";
// The text-size button has no action behind it, so this command number is how the code recognises
// it: when giving it its arrow, when keeping it enabled and when opening its menu.
constexpr uint32_t kTextSizeButton = 32795;
constexpr uint32_t kBarToolTips = 0x0010;
constexpr uint32_t kBarFlyBy = 0x0020;

// The parts behind the hook data of their parents.
std::map<uint32_t, CAccessibleBrowserPart*>& HookedParts() {
  // The map holds plain pointers and owns no part. CreateToolBar adds an entry and DisposeToolBar
  // must erase it before the part goes away, or the hook would reach a dead object.
  static std::map<uint32_t, CAccessibleBrowserPart*> parts;
  return parts;
}
// Numbering starts at 1 because 0 in m_hookData means that no hook is registered.
uint32_t g_nextHookData = 1;

}  // namespace

// Both bars are built in locals and moved into the members only after the last check that can
// throw, so a failed call leaves m_reBar and m_toolBar as they were. m_parent must be set, and so
// must the home, copy, print and synchronize actions, because a null action is given a separator
// here.
void CAccessibleBrowserPart::CreateToolBar() {
  RegisterResearchAccPluginResources();
  const platform::WindowHandle parent = m_parent->GetHWND();
  auto reBar = std::make_unique<sgctls::controls::CReBar>();
  auto toolBar = std::make_unique<sgctls::CSGToolBar>();
  // The order matters: the tool bar is a child of the re-bar's window, and its buttons and images
  // are loaded into a tool bar that already exists. The first failure skips the remaining steps.
  if (!reBar->Create(parent,
                     platform::kWsVisible | platform::kWsClipSiblings | platform::kWsClipChildren,
                     0, kReBarId) ||
      !toolBar->Create(reBar->GetHandle(), kToolBarId,
                       sgctls::kCbrsSizeDynamic | kBarToolTips | kBarFlyBy) ||
      !toolBar->LoadToolBar(kToolBarResource, kToolBarImages)) {
    throw sgutil::CException(kToolBarSourceFile, __LINE__);
  }
  for (int32_t i = 0; i < toolBar->GetButtonCount(); ++i) {
    sgctls::TbButton button = toolBar->GetButton(i);
    if (button.command != kTextSizeButton) continue;
    // The drop-down style makes the button send the notification that HandleParentMessage answers
    // with the menu. It is added to the style read from the button, so the other settings survive.
    button.style |= sgctls::kTbStyleDropDown;
    toolBar->SetButton(i, button);
  }
  if (!reBar->InsertBand(toolBar->GetHandle(), sgctls::controls::kRbbsNoGripper)) {
    throw sgutil::CException(kToolBarSourceFile, __LINE__);
  }
  // Both bars read in the direction of the user-interface locale.
  const sgutil::TMngPointer<appframework::ext::CLocale> locale =
      appframework::ext::CLocale::GetDefault();
  appframework::ext::CComponentOrientation::ApplyToWindow(toolBar->GetHandle(), locale);
  appframework::ext::CComponentOrientation::ApplyToWindow(reBar->GetHandle(), locale);
  m_reBar = std::move(reBar);
  m_toolBar = std::move(toolBar);

  // Without a site, a window or a registered factory no history action is created, and a field
  // that is still null ends up as a separator below.
  if (appframework::IWorkbenchWindow* window =
          GetSite() != nullptr ? GetSite()->GetWorkbenchWindow() : nullptr;
      window != nullptr) {
    if (auto* back = appframework::CActionFactory::Find(u"backwardHistory"); back != nullptr) {
      m_backAction = back->Create(window);
    }
    if (auto* forward = appframework::CActionFactory::Find(u"forwardHistory"); forward != nullptr) {
      m_forwardAction = forward->Create(window);
    }
  }
  // One item per button; a button without an action (the text size, a
  // history the window does not offer) has a separator, so that the
  // manager never runs anything for it.
  m_toolBarManager.Reset(new appframework::CToolBarManager(m_toolBar.get()));
  const auto add = [this](const sgutil::TMngPointer<appframework::IAction>& action) {
    if (action == nullptr) {
      m_toolBarManager->Add(appframework::ContributionItemPtr(new appframework::CSeparator()));
    } else {
      m_toolBarManager->Add(action);
    }
  };
  const auto as = [](const auto& pointer) {
    return pointer.template DynamicCast<appframework::IAction>();
  };
  // An item's position is the only link to its button, so these calls must follow the button order
  // of the tool bar resource, gaps included. Back is item 0, home 2, copy 4, print 6 and
  // synchronize 10; one call too many or too few would make every later button run its neighbour's
  // action.
  add(m_backAction);
  add(m_forwardAction);
  add(as(m_homeAction));
  add({});
  add(as(m_copyAction));
  add({});
  add(as(m_toolBarPrintDirectAction));
  add({});
  add({});
  add({});
  add(as(m_synchronizeAction));
  UpdateToolBar();

  // The part is entered in the map before the hook is installed, so the first message to arrive
  // already finds it.
  m_hookData = g_nextHookData++;
  HookedParts()[m_hookData] = this;
  m_parent->SetHookData(m_hookData);
  m_parent->SetMessageHook(&CAccessibleBrowserPart::HandleParentMessage);
}

// Does nothing until the tool bar and its manager exist. The manager updates first and the loop
// then disables the buttons without an action, so the loop has the last word on their state.
void CAccessibleBrowserPart::UpdateToolBar() {
  if (m_toolBarManager == nullptr || m_toolBar == nullptr) return;
  m_toolBarManager->Update(true);
  // A button without an action (but the text size's drop-down) cannot be
  // pressed.
  const std::vector<appframework::ContributionItemPtr> items = m_toolBarManager->GetItems();
  // Both counts limit the loop, since the resource may hold more buttons than there are items, or
  // fewer.
  for (int32_t i = 0; i < m_toolBar->GetButtonCount() && static_cast<size_t>(i) < items.size();
       ++i) {
    const uint32_t command = m_toolBar->GetButton(i).command;
    if (command == 0 || command == kTextSizeButton) continue;
    if (dynamic_cast<appframework::CActionContributionItem*>(items[static_cast<size_t>(i)].Get()) ==
        nullptr) {
      // Only the enabled bit is cleared; the other state bits stay as they are.
      m_toolBar->SetButtonState(i, m_toolBar->GetButtonState(i) & ~sgctls::kTbStateEnabled);
    }
  }
}

// Can be called again, or before the bars exist, because each step checks for what it releases.
// The hook goes first, so that messages sent while the windows are destroyed no longer reach the
// part, and the manager goes before the tool bar whose pointer it was given.
void CAccessibleBrowserPart::DisposeToolBar() {
  if (m_hookData != 0) {
    HookedParts().erase(m_hookData);
    // The hook is removed only if it is still this class's function; one installed later by other
    // code stays in place.
    if (m_parent != nullptr &&
        m_parent->GetMessageHook() == &CAccessibleBrowserPart::HandleParentMessage) {
      m_parent->SetMessageHook(nullptr);
    }
    m_hookData = 0;
  }
  m_toolBarManager.Reset();
  // Destroying a parent window also destroys its children, so the handle may already be dead. The
  // tool bar goes before the re-bar that contains it.
  if (m_toolBar != nullptr && platform::IsWindow(m_toolBar->GetHandle()))
    platform::DestroyWindow(m_toolBar->GetHandle());
  if (m_reBar != nullptr && platform::IsWindow(m_reBar->GetHandle()))
    platform::DestroyWindow(m_reBar->GetHandle());
  m_toolBar.reset();
  m_reBar.reset();
}

std::vector<sgctls::controls::MenuEntry> CAccessibleBrowserPart::GetTextSizeMenuEntries() {
  static constexpr const char16_t* kTexts[kTextSizeCount] = {u"Lar&gest", u"&Larger", u"&Medium",
                                                             u"&Smaller", u"Sm&allest"};
  std::vector<sgctls::controls::MenuEntry> entries;
  for (int32_t level = 0; level < kTextSizeCount; ++level) {
    // The command carries the level: level 2, Medium, becomes kFirstTextSizeCommand + 2, and
    // ChooseTextSize subtracts the base again. The order of kTexts must therefore match the levels
    // of GetTextSizeAction.
    entries.push_back({kFirstTextSizeCommand + static_cast<uint32_t>(level),
                       GetTextSizeAction(level).IsChecked() ? sgctls::controls::kMfChecked : 0u,
                       kTexts[level]});
  }
  return entries;
}

// A command outside the text-size range counts as no choice and returns the focus to the browser.
// Windows reports a dismissed menu as 0, so kFirstTextSizeCommand has to stay above 0.
void CAccessibleBrowserPart::ChooseTextSize(uint32_t command) {
  if (command >= kFirstTextSizeCommand && command < kFirstTextSizeCommand + kTextSizeCount) {
    GetTextSizeAction(static_cast<int32_t>(command - kFirstTextSizeCommand)).Run();
  } else if (ureappframework::CResearchDocumentBrowser* browser = GetBrowser();
             browser != nullptr) {
    platform::SetFocus(browser->GetHookedWindow());
  }
}

void CAccessibleBrowserPart::ShowTextSizeMenu(const platform::Rect& button) {
  if (m_toolBar == nullptr || m_parent == nullptr) return;
  // The menu hangs from the button's lower left corner. The rectangle is relative to the tool bar:
  // with the bar's client origin at (100, 50) on the screen, left 200 and bottom 30 give (300,
  // 80).
  platform::Point corner{button.left, button.bottom};
  platform::ClientToScreen(m_toolBar->GetHandle(), corner);
  const std::vector<sgctls::controls::MenuEntry> entries = GetTextSizeMenuEntries();
  const uint32_t chosen = sgctls::controls::TrackPopupMenu(entries, sgctls::controls::kTpmReturnCmd,
                                                           corner, m_parent->GetHWND(), nullptr);
  // Messages are still dispatched while the menu is open, so the tool bar may have been disposed
  // of by now and is tested again.
  if (m_toolBar != nullptr) platform::InvalidateRect(m_toolBar->GetHandle(), nullptr, true);
  ChooseTextSize(chosen);
}

// The hook is a static function, so it finds its part through the number in the map; a number
// already erased is simply not handled. It returns true and sets the result only for messages it
// has dealt with.
bool CAccessibleBrowserPart::HandleParentMessage(uint32_t hookData, platform::WindowHandle,
                                                 uint32_t message, platform::WParam wParam,
                                                 platform::LParam lParam,
                                                 platform::LResult* result) {
  const auto found = HookedParts().find(hookData);
  if (found == HookedParts().end()) return false;
  CAccessibleBrowserPart& part = *found->second;
  if (message == platform::kWmNotify) {
    // The text-size button's arrow opens its menu.
    const auto* header = reinterpret_cast<const sgctls::controls::NmHdr*>(lParam);
    if (header == nullptr || header->idFrom != static_cast<uintptr_t>(kToolBarId) ||
        header->code != sgctls::kTbnDropDown) {
      return false;
    }
    // The larger structure may be read only now that the sender and the code show a drop-down
    // notice.
    const auto* notice = reinterpret_cast<const sgctls::NmToolBar*>(lParam);
    if (notice->command != kTextSizeButton) return false;
    part.ShowTextSizeMenu(notice->button);
    *result = 0;
    return true;
  }
  if (message != platform::kWmCommand) return false;
  // A menu (0) or an accelerator (1) command of a button on the tool bar.
  const auto code = static_cast<uint32_t>((wParam >> 16) & 0xFFFF);
  if (code > 1 || part.m_toolBar == nullptr || part.m_toolBarManager == nullptr) return false;
  // The button's index is also its item's index, as set up in CreateToolBar. An unknown command
  // gives a negative index and is not handled.
  const int32_t index = part.m_toolBar->CommandToIndex(static_cast<uint32_t>(wParam & 0xFFFF));
  const std::vector<appframework::ContributionItemPtr> items = part.m_toolBarManager->GetItems();
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return false;
  auto* item =
      dynamic_cast<appframework::CActionContributionItem*>(items[static_cast<size_t>(index)].Get());
  if (item == nullptr) return false;
  const sgutil::TMngPointer<appframework::IAction> action = item->GetAction();
  // A disabled action is not run, yet its command still counts as handled.
  if (action->IsEnabled()) action->Run();
  *result = 0;
  return true;
}

}  // namespace researchaccplugin

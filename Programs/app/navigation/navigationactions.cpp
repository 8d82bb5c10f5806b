/*
 * Passes the research area commands on to an IResearchAreaView, which is reached in one of two
 * ways. A bound action uses the view it was made with and tests the pointer on each call, since
 * detaching clears it while the action stays bound. An unbound one builds a
 * CResearchAreaViewOnPage for the length of the call. The unbound level commands hand runners to
 * the display, and those look the view up again when they run. The last runner works on the page
 * itself, in a fixed order: editor, history, daily text.
 */
#include "app/navigation/navigationactions.h"

#include <iterator>
#include <string>

#include "app/shell/activeworkbenchpage.h"
#include "app/shell/applicationactionfactory.h"
#include "app/shell/applicationids.h"
#include "app/shell/iresearchareaview.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/widgets/display.h"
#include "appframework/workbench/navigationhistory.h"
#include "appframework/workbench/workbenchpage.h"
#include "platform/windows/menu.h"
#include "sgctls/menuresource.h"
#include "sgutil/resources/applicationresources.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace {

constexpr uint16_t kMainMenuId = 31206;
// Pop-ups are counted from 0, so one inserted before Help in the main menu resource has to be
// matched here. If the pop-up at this position lacks the command, the action's text is simply
// empty.
constexpr int32_t kHelpMenuPosition = 5;
constexpr uint16_t kIdHelp = 57667;

// The index is the group's kind and also the key handed to the view, so the order must follow the
// view's numbering; the length bounds the kinds accepted.
const char16_t* const kGroupIds[] = {kCmdPublicationGroupsSearch, kCmdPublicationGroupsScriptures,
                                     kCmdPublicationGroupsReferences, kCmdPublicationGroupsTopics,
                                     kCmdPublicationGroupsAllPublications};

void SetIds(appframework::CAction& action, const std::u16string& id) {
  action.SetId(id);
  action.SetActionDefinitionId(id);
}

// The text of the menu's item with the command, looked for in the pop-up
// at the position; empty when there is none.
std::u16string MenuItemText(uint16_t menuId, int32_t popupPosition, uint32_t command) {
  const platform::MenuHandle menu = sgctls::LoadMenuResource(menuId);
  if (menu == platform::kNoMenu) return {};
  std::u16string text;
  if (const platform::MenuHandle popup = platform::GetSubMenu(menu, popupPosition);
      popup != platform::kNoMenu) {
    const int32_t count = platform::GetMenuItemCount(popup);
    for (int32_t i = 0; i < count; ++i) {
      if (platform::GetMenuItemID(popup, i) == command) {
        text = platform::GetMenuString(popup, i);
        break;
      }
    }
  }
  // Reached whether or not the item was found, so a menu that was loaded is released on either
  // path.
  platform::DestroyMenu(menu);
  return text;
}

}  // namespace

// --- Next and previous ---------------------------------------------------------

CGoNextAction::CGoNextAction() : CGoNextAction(nullptr, true) {}

CGoNextAction::CGoNextAction(IResearchAreaView& view) : CGoNextAction(&view, true) {}

// Both directions share this constructor: the flag picks the id here and the direction of the step
// in Run, and a null view makes the action unbound.
CGoNextAction::CGoNextAction(IResearchAreaView* view, bool next)
    : CResearchAreaViewAction(view), m_next(next) {
  SetIds(*this, next ? kCmdGoNext : kCmdGoPrevious);
}

bool CGoNextAction::IsEnabled() const {
  // A detached action answers false here; it must not fall through to whatever view the page now
  // has.
  if (IsBound()) return BoundView() != nullptr && BoundView()->HasSelectedResult();
  const CResearchAreaViewOnPage view;
  return view && view->HasSelectedResult();
}

void CGoNextAction::Run() {
  if (IsBound()) {
    if (BoundView() != nullptr) BoundView()->GoToNextOrPreviousItem(m_next);
    return;
  }
  if (const CResearchAreaViewOnPage view; view) view->GoToNextOrPreviousItem(m_next);
}

CGoPreviousAction::CGoPreviousAction() : CGoNextAction(nullptr, false) {}

CGoPreviousAction::CGoPreviousAction(IResearchAreaView& view) : CGoNextAction(&view, false) {}

// --- Levels ----------------------------------------------------------------------

bool CGoTopLevelAction::IsEnabled() const {
  if (IsBound()) return BoundView() != nullptr && BoundView()->CanGoToTopLevel();
  const CResearchAreaViewOnPage view;
  return view && view->CanGoToTopLevel();
}

void CGoTopLevelAction::Run() {
  if (IsBound()) {
    if (BoundView() != nullptr) BoundView()->GoTopLevel();
    return;
  }
  // The runner carries no view pointer, so nothing dangles if the view goes before the display
  // gets to it.
  appframework::CDisplay::GetDefault()->RunLater(
      sgutil::TMngPointer<sgutil::CThread>(new CGoTopLevelRunner()));
}

void CGoUpOneLevelAction::Run() {
  if (IsBound()) {
    if (BoundView() != nullptr) BoundView()->GoUpOneLevel();
    return;
  }
  appframework::CDisplay::GetDefault()->RunLater(
      sgutil::TMngPointer<sgutil::CThread>(new CGoUpOneLevelRunner()));
}

uint32_t CGoTopLevelRunner::Run() {
  if (const CResearchAreaViewOnPage view; view) view->GoTopLevel();
  return 0;
}

uint32_t CGoUpOneLevelRunner::Run() {
  if (const CResearchAreaViewOnPage view; view) view->GoUpOneLevel();
  return 0;
}

// --- Search history ----------------------------------------------------------------

CClearSearchHistoryAction::CClearSearchHistoryAction() { SetIds(*this, kCmdClearSearchHistory); }

bool CClearSearchHistoryAction::IsEnabled() const {
  const CResearchAreaViewOnPage view;
  if (!view.HasPage()) return false;
  // The test for a missing view comes first, both to give true in that case and to keep the arrow
  // from being used on nothing.
  return !view || view->HasSearchHistory();
}

void CClearSearchHistoryAction::Run() {
  if (const CResearchAreaViewOnPage view; view) view->ClearSearchHistory();
}

// --- Result groups -----------------------------------------------------------------

CPublicationGroupsAction::CPublicationGroupsAction(uint32_t kind) : m_kind(kind) {
  // Kind 7, say, gets no id but stays in m_kind, so IsEnabled and Run test the bound again before
  // they cast.
  if (kind < std::size(kGroupIds)) SetIds(*this, kGroupIds[kind]);
}

bool CPublicationGroupsAction::IsChecked() const {
  const CResearchAreaViewOnPage view;
  // Widened to 64 bits so that a negative key cannot equal a large unsigned kind: in 32 bits -1
  // would compare equal to 4294967295.
  return view && static_cast<int64_t>(view->GetSelectedGroupKey()) == static_cast<int64_t>(m_kind);
}

bool CPublicationGroupsAction::IsEnabled() const {
  const CResearchAreaViewOnPage view;
  return view && m_kind < std::size(kGroupIds) &&
         view->IsResultGroupAvailable(static_cast<int32_t>(m_kind));
}

void CPublicationGroupsAction::Run() {
  // A kind the view does not number is no group to choose.
  if (m_kind >= std::size(kGroupIds)) return;
  if (const CResearchAreaViewOnPage view; view)
    view->SelectGroupByKey(static_cast<int32_t>(m_kind));
}

// --- Help ----------------------------------------------------------------------------

CHelpAction::CHelpAction() {
  SetIds(*this, kCmdHelp);
  SetText(MenuItemText(kMainMenuId, kHelpMenuPosition, kIdHelp));
  const std::u16string prompt = sgutil::LoadApplicationString(kIdHelp).value_or(std::u16string());
  // Without a line break find gives npos and substr keeps the whole string.
  SetDescription(prompt.substr(0, prompt.find(u'\n')));
}

void CHelpAction::Run() {
  if (const CResearchAreaViewOnPage view; view) view->ShowHelp();
}

// --- Accessibility switch ----------------------------------------------------------

CCloseEditorAndClearHistoryRunner::CCloseEditorAndClearHistoryRunner(
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider)
    : sgutil::CThread(1), m_provider(provider) {}

uint32_t CCloseEditorAndClearHistoryRunner::Run() {
  const sgutil::TMngPointer<appframework::IWorkbenchPage> page = GetActiveWorkbenchPage();
  if (page.Get() == nullptr) return 0;
  if (const sgutil::TMngPointer<appframework::IEditorPart> editor = page->GetActiveEditor();
      editor.Get() != nullptr) {
    page->CloseEditor(editor.Get(), false);
  }
  // The history is reached only through this concrete class; for another kind of page the clearing
  // is skipped and the text is still opened.
  if (auto* workbenchPage = dynamic_cast<appframework::internal::CWorkbenchPage*>(page.Get())) {
    const sgutil::TMngPointer<appframework::IAction> clear =
        workbenchPage->GetNavigationHistory().CreateClearHistoryAction();
    if (clear.Get() != nullptr && clear->IsEnabled()) clear->Run();
  }
  // Comes after the clearing, so that whatever the opening adds to the history is not wiped again.
  OpenTodaysDailyText(*page, m_provider);
  return 0;
}

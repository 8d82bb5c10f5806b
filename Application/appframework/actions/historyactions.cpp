/*
 * Runs Back and Forward for one workbench window and builds their drop-down lists. A factory
 * creates the action and has it follow the window; page and part events, and UpdateHistoryActions,
 * then lead to Update, which asks the active page's history whether a move is possible. The
 * history is looked up on each use and not stored, so a page switch leaves no stale pointer here.
 * Disposal must come while the window still lives, because the follower unregisters from it.
 */
#include "appframework/actions/historyactions.h"

#include <algorithm>

#include "appframework/nativewindow/menumanager.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/navigationhistory.h"
#include "appframework/workbench/workbenchpage.h"

namespace appframework::internal {

namespace {
constexpr int32_t kHistoryMenuEntries = 10;
}  // namespace

// The follower only stores this and the callback here; nothing calls back until Follow attaches
// it, after construction has finished.
CHistoryAction::CHistoryAction(IWorkbenchWindow* window, int32_t direction)
    : CWorkbenchAction(u"", kActionStyleDropDownMenu),
      m_window(window),
      m_direction(direction),
      m_follower(this, [this](IWorkbenchPage* /*page*/) { Update(); }) {
  // The factories are constructed with these same strings and UpdateHistoryActions searches by
  // them, so they must change together.
  const std::u16string id = direction < 0 ? u"backwardHistory" : u"forwardHistory";
  SetId(id);
  SetActionDefinitionId(id);
  SetText(direction < 0 ? u"&Back\tAlt+Left Arrow" : u"&Forward\tAlt+Right Arrow");
  SetMenuCreator(sgutil::TMngPointer<IMenuCreator>(new CHistoryMenuCreator(this)));
}

void CHistoryAction::Follow(CPerWindowActionFactory* factory) {
  m_factory = factory;
  m_follower.Attach(m_window);
  // Attach already updates through the callback when a page is active; this call covers a window
  // that has none, leaving the action disabled.
  Update();
}

void CHistoryAction::Dispose() {
  if (m_disposed) return;
  m_disposed = true;
  if (const sgutil::TMngPointer<IMenuCreator> creator = GetMenuCreator(); creator != nullptr)
    creator->Dispose();
  m_follower.Detach();
  // Kept for Forget, which looks the action up by window; clearing the member makes GetHistory
  // return null, so a later Run does nothing.
  IWorkbenchWindow* window = m_window;
  m_window = nullptr;
  // Last: the factory may hold the only other reference.
  if (m_factory != nullptr) m_factory->Forget(window, this);
}

CNavigationHistory* CHistoryAction::GetHistory() const {
  if (m_window == nullptr) return nullptr;
  const sgutil::TMngPointer<IWorkbenchPage> page = m_window->GetActivePage();
  // A page of another class gives null here, just as no page does.
  auto* workbenchPage = dynamic_cast<CWorkbenchPage*>(page.Get());
  return workbenchPage != nullptr ? &workbenchPage->GetNavigationHistory() : nullptr;
}

void CHistoryAction::Run() {
  CNavigationHistory* history = GetHistory();
  if (history == nullptr) return;
  if (m_direction < 0) {
    history->Backward();
  } else {
    history->Forward();
  }
}

void CHistoryAction::Update() {
  CNavigationHistory* history = GetHistory();
  SetEnabled(history != nullptr &&
             (m_direction < 0 ? history->CanBackward() : history->CanForward()));
}

CHistoryMenuCreator::~CHistoryMenuCreator() { CHistoryMenuCreator::Dispose(); }

void CHistoryMenuCreator::Dispose() {
  if (m_menuManager == nullptr) return;
  m_menuManager->Dispose();
  m_menuManager = {};
}

platform::MenuHandle CHistoryMenuCreator::GetMenu(platform::WindowHandle parent) {
  if (m_menuManager == nullptr) Build();
  return m_menuManager->CreateContextMenu(parent);
}

std::vector<int32_t> CHistoryMenuCreator::MenuOffsets(int32_t direction, int32_t size,
                                                      int32_t current) {
  // Only places that exist are listed: with no current entry (-1) the
  // forward menu starts at the first entry, and past the end (size) the
  // backward menu starts at the last one.
  std::vector<int32_t> offsets;
  for (int32_t step = 1; step <= kHistoryMenuEntries; ++step) {
    // Summed in 64 bits so that the addition cannot overflow. With size 5 and current 3, backward
    // visits 2, 1 and 0 and stops at -1, giving -1, -2, -3; forward gives only +1.
    const int64_t index = static_cast<int64_t>(current) + (direction < 0 ? -step : step);
    if (index < 0 || index >= size) break;
    offsets.push_back(direction < 0 ? -step : step);
  }
  return offsets;
}

void CHistoryMenuCreator::Build() {
  // Created even without a history, so that GetMenu has a manager to call; its list then stays
  // empty.
  m_menuManager = sgutil::TMngPointer<CMenuManager>(new CMenuManager);
  CNavigationHistory* history = m_action->GetHistory();
  if (history == nullptr) return;
  for (const int32_t offset :
       MenuOffsets(m_action->GetDirection(), history->GetSize(), history->GetActiveIndex())) {
    m_menuManager->Add(history->CreateNavigationAction(offset));
  }
}

sgutil::TMngPointer<IAction> CBackwardHistoryActionFactory::CreateAction(IWorkbenchWindow* window) {
  const sgutil::TMngPointer<CHistoryAction> action(new CBackwardAction(window));
  action->Follow(this);
  return sgutil::TMngPointer<IAction>(action);
}

sgutil::TMngPointer<IAction> CForwardHistoryActionFactory::CreateAction(IWorkbenchWindow* window) {
  const sgutil::TMngPointer<CHistoryAction> action(new CForwardAction(window));
  action->Follow(this);
  return sgutil::TMngPointer<IAction>(action);
}

void UpdateHistoryActions(IWorkbenchWindow* window) {
  if (window == nullptr) return;
  for (const char16_t* id : {u"backwardHistory", u"forwardHistory"}) {
    auto* factory = dynamic_cast<CPerWindowActionFactory*>(CActionFactory::Find(id));
    if (factory == nullptr) continue;
    // Existing makes no action, so a window without the command stays without it.
    const sgutil::TMngPointer<IAction> action = factory->Existing(window);
    if (auto* history = dynamic_cast<CHistoryAction*>(action.Get())) history->Update();
  }
}

}  // namespace appframework::internal

/*
 * Holds the bar managers and global action handlers that editors of one kind share, and batches
 * the news of handler changes. Setting or clearing handlers only raises a flag; UpdateActionBars
 * later turns it into one event to the listeners and then updates the managers. Callers that
 * change handlers therefore have to call UpdateActionBars before listeners hear of it, unless they
 * fire the event themselves.
 */
#include "appframework/parts/editorpartactionbars.h"

#include "appframework/actions/iaction.h"
#include "appframework/nativewindow/coolbarmanager.h"
#include "appframework/nativewindow/imenumanager.h"
#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/nativewindow/toolbarmanager.h"

namespace appframework::internal {

namespace {

class CEditorBarsHandlersFirer
    : public ext::TResilientListenerCollection<IPropertyChangeListener>::Functor {
 public:
  explicit CEditorBarsHandlersFirer(const CPropertyChangeEvent& event) : m_event(event) {}
  void operator()(IPropertyChangeListener* listener) override { listener->PropertyChange(m_event); }

 private:
  // Only a reference is kept, so the event must outlive the functor.
  const CPropertyChangeEvent& m_event;
};

}  // namespace

CEditorPartActionBars::CEditorPartActionBars(
    IWorkbenchWindow* window, const sgutil::TMngPointer<IMenuManager>& menuManager,
    const sgutil::TMngPointer<ICoolBarManager>& coolBarManager,
    const sgutil::TMngPointer<IToolBarManager>& toolBarManager,
    const sgutil::TMngPointer<IStatusLineManager>& statusLineManager)
    : m_window(window),
      m_menuManager(menuManager),
      m_coolBarManager(coolBarManager),
      m_toolBarManager(toolBarManager),
      m_statusLineManager(statusLineManager) {}

CEditorPartActionBars::~CEditorPartActionBars() = default;

void CEditorPartActionBars::ClearGlobalActionHandlers() {
  // Drops the map instead of emptying it: whoever still holds the pointer from
  // GetGlobalActionHandlers keeps the old entries, and the next handler set goes into a new map.
  m_handlers = {};
  m_handlersChanged = true;
}

sgutil::TMngPointer<IAction> CEditorPartActionBars::GetGlobalActionHandler(
    const std::u16string& actionId) {
  if (m_handlers.Get() == nullptr) return {};
  const auto found = m_handlers->find(actionId);
  return found != m_handlers->end() ? found->second : sgutil::TMngPointer<IAction>();
}

void CEditorPartActionBars::SetGlobalActionHandler(const std::u16string& actionId,
                                                   const sgutil::TMngPointer<IAction>& handler) {
  // A null handler means removal. The map is made only when there is something to store, so
  // removing from bars without handlers allocates nothing.
  if (handler.Get() != nullptr) {
    if (m_handlers.Get() == nullptr) m_handlers = sgutil::TMngPointer<HandlerMap>(new HandlerMap());
    (*m_handlers)[actionId] = handler;
  } else if (m_handlers.Get() != nullptr) {
    m_handlers->erase(actionId);
  }
  // Raised without comparing old and new, so setting the same handler again, or removing an
  // unknown id, also leads to an event.
  m_handlersChanged = true;
}

void CEditorPartActionBars::AddPropertyChangeListener(IPropertyChangeListener* listener) {
  m_listeners.Add(listener);
}

void CEditorPartActionBars::RemovePropertyChangeListener(IPropertyChangeListener* listener) {
  m_listeners.Remove(listener);
}

void CEditorPartActionBars::FireActionHandlersChanged() {
  const CPropertyChangeEvent event(kPropertyActionHandlers);
  CEditorBarsHandlersFirer firer(event);
  m_listeners.Fire(firer);
}

void CEditorPartActionBars::UpdateActionBars() {
  // Three SetGlobalActionHandler calls followed by one update give one event, and a second update
  // without changes gives none. Listeners run before the managers update, so what they change in
  // the bars is included in this pass.
  if (m_handlersChanged) {
    // Cleared first: a listener that sets a handler again is told next time.
    m_handlersChanged = false;
    FireActionHandlersChanged();
  }
  // A menu manager is also an item, whose Update takes no force.
  if (m_menuManager.Get() != nullptr)
    static_cast<IContributionManager&>(*m_menuManager).Update(false);
  if (m_coolBarManager.Get() != nullptr) m_coolBarManager->Update(false);
  if (m_toolBarManager.Get() != nullptr) m_toolBarManager->Update(false);
  if (m_statusLineManager.Get() != nullptr) m_statusLineManager->Update(false);
}

}  // namespace appframework::internal

/*
 * Gathers handler changes under one flag and tells them together: setting or clearing a handler
 * only raises m_handlersChanged, and the next UpdateActionBars fires a single event before it
 * refreshes the managers. The handler map is made when the first handler is set, so the code that
 * reads it checks for null. Dispose drops listeners and handlers before it disposes the view's own
 * managers, and it leaves the status line alone, since that belongs to the window.
 */
#include "appframework/parts/viewpartactionbars.h"

#include "appframework/actions/iaction.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/nativewindow/toolbarmanager.h"
#include "appframework/workbench/actionbarconfigurer.h"
#include "appframework/workbench/workbenchwindow.h"

namespace appframework::internal {

namespace {

// Passes one event to each listener the collection hands it. The event is held by reference and
// has to outlive the Fire call.
class CViewBarsHandlersFirer
    : public ext::TResilientListenerCollection<IPropertyChangeListener>::Functor {
 public:
  explicit CViewBarsHandlersFirer(const CPropertyChangeEvent& event) : m_event(event) {}
  void operator()(IPropertyChangeListener* listener) override { listener->PropertyChange(m_event); }

 private:
  const CPropertyChangeEvent& m_event;
};

}  // namespace

CViewPartActionBars::CViewPartActionBars(
    IWorkbenchWindow* window, const sgutil::TMngPointer<CMenuManager>& menuManager,
    uint8_t viewFlag, const sgutil::TMngPointer<CToolBarManager>& toolBarManager,
    const sgutil::TMngPointer<IStatusLineManager>& statusLineManager)
    : m_window(window),
      m_menuManager(menuManager),
      m_viewFlag(viewFlag),
      m_toolBarManager(toolBarManager),
      m_statusLineManager(statusLineManager) {}

CViewPartActionBars::~CViewPartActionBars() = default;

// The flag is raised even when no handler was set, so the next update tells the listeners in any
// case.
void CViewPartActionBars::ClearGlobalActionHandlers() {
  m_handlers = {};
  m_handlersChanged = true;
}

sgutil::TMngPointer<IAction> CViewPartActionBars::GetGlobalActionHandler(
    const std::u16string& actionId) {
  if (m_handlers.Get() == nullptr) return {};
  // A find, not the index operator, so that asking for an unknown id adds no empty entry to the
  // map.
  const auto found = m_handlers->find(actionId);
  return found != m_handlers->end() ? found->second : sgutil::TMngPointer<IAction>();
}

sgutil::TMngPointer<IMenuManager> CViewPartActionBars::GetMenuManager() {
  return sgutil::TMngPointer<IMenuManager>(m_menuManager);
}

sgutil::TMngPointer<IToolBarManager> CViewPartActionBars::GetToolBarManager() {
  return sgutil::TMngPointer<IToolBarManager>(m_toolBarManager);
}

void CViewPartActionBars::SetGlobalActionHandler(const std::u16string& actionId,
                                                 const sgutil::TMngPointer<IAction>& handler) {
  // A null handler removes the entry. Setting a handler for an id and then null for the same id
  // leaves no entry, and the next update tells the listeners once for both calls.
  if (handler.Get() != nullptr) {
    if (m_handlers.Get() == nullptr) m_handlers = sgutil::TMngPointer<HandlerMap>(new HandlerMap());
    (*m_handlers)[actionId] = handler;
  } else if (m_handlers.Get() != nullptr) {
    m_handlers->erase(actionId);
  }
  m_handlersChanged = true;
}

void CViewPartActionBars::AddPropertyChangeListener(IPropertyChangeListener* listener) {
  m_listeners.Add(listener);
}

void CViewPartActionBars::RemovePropertyChangeListener(IPropertyChangeListener* listener) {
  m_listeners.Remove(listener);
}

void CViewPartActionBars::FireHandlersChanged() {
  const CPropertyChangeEvent event(kPropertyActionHandlers);
  CViewBarsHandlersFirer firer(event);
  m_listeners.Fire(firer);
}

void CViewPartActionBars::UpdateActionBars() {
  if (m_handlersChanged) {
    // Cleared first: a listener that sets a handler again is told next time.
    m_handlersChanged = false;
    FireHandlersChanged();
  }
  // The listeners have heard of the new handlers by now, so the managers update after the actions
  // had their chance to look them up.
  if (m_menuManager.Get() != nullptr) m_menuManager->Update(false);
  if (m_toolBarManager.Get() != nullptr) m_toolBarManager->Update(false);
  if (m_statusLineManager.Get() != nullptr) m_statusLineManager->Update(false);
  // Only a CWorkbenchWindow offers the configurer; with another window, or none, the update ends
  // after the view's own bars.
  auto* window = dynamic_cast<CWorkbenchWindow*>(m_window);
  const sgutil::TMngPointer<CActionBarConfigurer> bars =
      window != nullptr ? window->GetActionBarConfigurer()
                        : sgutil::TMngPointer<CActionBarConfigurer>();
  if (bars.Get() == nullptr) return;
  if (const sgutil::TMngPointer<CMenuManager> menuBar = bars->GetMenuBar();
      menuBar.Get() != nullptr) {
    menuBar->Update(true);
  }
  if (const sgutil::TMngPointer<CCoolBarManager> coolBar = bars->GetCoolBar();
      coolBar.Get() != nullptr) {
    coolBar->Update(true);
  }
}

void CViewPartActionBars::Dispose() {
  if (m_disposed) return;
  m_disposed = true;
  // The listeners go first, so nothing set off by the disposal of the managers reaches them
  // through these bars. The manager pointers stay set, and the getters go on returning the
  // disposed managers.
  m_listeners.Clear();
  m_handlers = {};
  m_handlersChanged = false;
  if (m_menuManager.Get() != nullptr) m_menuManager->Dispose();
  if (m_toolBarManager.Get() != nullptr) m_toolBarManager->Dispose();
}

}  // namespace appframework::internal

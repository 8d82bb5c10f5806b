/*
 * Binds window commands to the active part and lets go when it is deactivated. PartActivated finds
 * the target (a handler from the part's action bars, an editor or a saveable part) and sets the
 * enabled state; Run passes the command to that target and does nothing without one.
 * CRetargetAction also listens to its handler and to the bars, so a change in either reaches it
 * between part events. Factories must call Follow after construction, and Dispose undoes the
 * binding before the factory forgets the action.
 */
#include "appframework/actions/retargetactions.h"

#include "appframework/actions/nullprogressmonitor.h"
#include "appframework/parts/editorpartactionbars.h"
#include "appframework/parts/iactionbars.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/parts/viewpartactionbars.h"
#include "appframework/workbench/iworkbenchwindow.h"

namespace appframework {

namespace {

// The action bars of the part's site (a view's own, or those of the
// editor's kind); empty when the part has no such site.
sgutil::TMngPointer<IActionBars> RetargetBarsOf(IWorkbenchPart* part) {
  // A part without a site ends at the empty result too, because a cast of null gives null.
  const sgutil::TMngPointer<IWorkbenchPartSite> site = part->GetSite();
  if (auto* viewSite = dynamic_cast<IViewSite*>(site.Get())) return viewSite->GetActionBars();
  if (auto* editorSite = dynamic_cast<IEditorSite*>(site.Get())) return editorSite->GetActionBars();
  return {};
}

// Bars of the two kinds that tell changes of their handlers.
void RetargetListenToBars(IActionBars* bars, IPropertyChangeListener* listener, bool add) {
  // Bars of another kind match neither cast and are passed over, so a handler replaced in them is
  // noticed only at the next Rebind.
  if (auto* viewBars = dynamic_cast<internal::CViewPartActionBars*>(bars)) {
    add ? viewBars->AddPropertyChangeListener(listener)
        : viewBars->RemovePropertyChangeListener(listener);
  } else if (auto* editorBars = dynamic_cast<internal::CEditorPartActionBars*>(bars)) {
    add ? editorBars->AddPropertyChangeListener(listener)
        : editorBars->RemovePropertyChangeListener(listener);
  }
}

}  // namespace

namespace internal {

// The follower's callback plays a page's active part into PartActivated, as if it had just been
// activated. The call is virtual, so the derived class does its own binding. Until then the action
// is disabled and unchecked, having no target.
CRetargetActionBase::CRetargetActionBase(const std::u16string& id, const std::u16string& text)
    : CPartEventAction(text), m_follower(this, [this](IWorkbenchPage* page) {
        const sgutil::TMngPointer<IWorkbenchPart> part = page->GetActivePart();
        if (part != nullptr) PartActivated(part.Get());
      }) {
  SetId(id);
  SetEnabled(false);
  SetChecked(false);
}

// Must run on a fully constructed action: part events that come from attaching have to reach the
// derived overrides, which a call from the base constructor would not.
void CRetargetActionBase::Follow(IWorkbenchWindow* window, CPerWindowActionFactory* factory) {
  m_factory = factory;
  m_follower.Attach(window);
}

// Unbinds while the target is still known, then sets the flag, so that a part event arriving
// during Detach binds nothing again. A second call returns at once.
void CRetargetActionBase::Dispose() {
  if (m_disposed) return;
  Unbind();
  m_disposed = true;
  // Read before Detach, so that Forget is given the window that was followed.
  IWorkbenchWindow* window = m_follower.GetWindow();
  m_follower.Detach();
  // Last: the factory may hold the only other reference.
  if (m_factory != nullptr) m_factory->Forget(window, this);
}

}  // namespace internal

CRetargetAction::CRetargetAction(const std::u16string& id, const std::u16string& text)
    : CRetargetActionBase(id, text) {}

// Covers an action destroyed without Dispose; after Dispose both members are empty and Unbind
// changes nothing. Inside a destructor the virtual call resolves to this class's own Unbind.
CRetargetAction::~CRetargetAction() {
  // The handler and the bars are held here, so they are still there to
  // forget this listener.
  Unbind();
}

void CRetargetAction::Run() {
  if (m_handler != nullptr) m_handler->Run();
}

// Removing before adding keeps the action registered once even when the same handler is set again.
// An empty handler just ends the listening.
void CRetargetAction::SetActionHandler(const sgutil::TMngPointer<IAction>& handler) {
  if (m_handler != nullptr) m_handler->RemovePropertyChangeListener(this);
  m_handler = handler;
  if (m_handler != nullptr) m_handler->AddPropertyChangeListener(this);
}

// Receives events from both the handler and the bars. The event carries only a property name, so
// the value is read from the handler: on "enabled", for example, IsEnabled is asked and copied. A
// change of the bars' handlers leads to a new lookup, and other properties, such as the text, are
// ignored.
void CRetargetAction::HandlerPropertyChange(const CPropertyChangeEvent& event) {
  const std::u16string property = event.GetProperty();
  if (property == kPropertyActionHandlers) {
    if (GetActivePart() != nullptr) Rebind();
  } else if (property == kPropertyEnabled) {
    if (m_handler != nullptr) SetEnabled(m_handler->IsEnabled());
  } else if (property == kPropertyChecked) {
    if (m_handler != nullptr) SetChecked(m_handler->IsChecked());
  }
}

void CRetargetAction::PartActivated(IWorkbenchPart* part) {
  // Goes first because Rebind reads the part through GetActivePart; otherwise it would see the
  // previous part or none.
  CPartEventAction::PartActivated(part);
  Rebind();
}

// Lets go of the handler but keeps listening to the bars. An event from them is then dropped, as
// no part is active, and if the same part comes back ListenToBars finds nothing to change.
void CRetargetAction::PartDeactivated(IWorkbenchPart* part) {
  CPartEventAction::PartDeactivated(part);
  if (m_handler != nullptr) {
    SetActionHandler({});
    SetEnabled(false);
    SetChecked(false);
  }
}

// Looks up the handler under the action's own id and copies its state. If one part's bars hold an
// enabled handler for the id and the next part's hold none, the action goes from enabled to
// disabled and unchecked.
void CRetargetAction::Rebind() {
  if (IsDisposed() || GetActivePart() == nullptr) return;
  const sgutil::TMngPointer<IActionBars> bars = RetargetBarsOf(GetActivePart());
  const sgutil::TMngPointer<IAction> handler =
      bars != nullptr ? bars->GetGlobalActionHandler(GetId()) : sgutil::TMngPointer<IAction>();
  SetActionHandler(handler);
  SetEnabled(handler != nullptr && handler->IsEnabled());
  SetChecked(handler != nullptr && handler->IsChecked());
  ListenToBars(bars);
}

void CRetargetAction::ListenToBars(const sgutil::TMngPointer<IActionBars>& bars) {
  // Rebind also runs on each handler change in the same bars; without this check every run would
  // move the registration for nothing.
  if (m_actionBars.Get() == bars.Get()) return;
  // Done before the assignment below, which may drop the last reference to the old bars.
  if (m_actionBars != nullptr) RetargetListenToBars(m_actionBars.Get(), this, false);
  m_actionBars = bars;
  if (m_actionBars != nullptr) RetargetListenToBars(m_actionBars.Get(), this, true);
}

// Leaves the enabled and checked flags as they were; Run does nothing afterwards because the
// handler is gone.
void CRetargetAction::Unbind() {
  if (m_handler != nullptr) SetActionHandler({});
  if (m_actionBars != nullptr) {
    RetargetListenToBars(m_actionBars.Get(), this, false);
    m_actionBars = {};
  }
}

namespace internal {

CAbstractEditorRetargetAction::CAbstractEditorRetargetAction(const std::u16string& id,
                                                             const std::u16string& text)
    : CRetargetActionBase(id, text) {}

void CAbstractEditorRetargetAction::Run() {
  if (m_editor != nullptr) RunWithEditor(m_editor);
}

void CAbstractEditorRetargetAction::PartActivated(IWorkbenchPart* part) {
  CPartEventAction::PartActivated(part);
  if (IsDisposed()) return;
  if (auto* editor = dynamic_cast<IEditorPart*>(part)) {
    // Enabled first, so that an override of SetEditor can take it back: for an editor that refuses
    // save-as the state goes to true here and to false in CSaveAsAction::SetEditor.
    SetEnabled(true);
    SetEditor(editor);
  }
}

// Lets go of the editor whichever part the event names. The part is not compared with the held
// editor.
void CAbstractEditorRetargetAction::PartDeactivated(IWorkbenchPart* part) {
  CPartEventAction::PartDeactivated(part);
  if (m_editor != nullptr) {
    SetEditor(nullptr);
    SetEnabled(false);
    SetChecked(false);
  }
}

// Goes through the virtual SetEditor, so a derived class can release what it tied to the editor.
void CAbstractEditorRetargetAction::Unbind() {
  if (m_editor != nullptr) SetEditor(nullptr);
}

CAbstractSaveablePartRetargetAction::CAbstractSaveablePartRetargetAction(const std::u16string& id,
                                                                         const std::u16string& text)
    : CRetargetActionBase(id, text) {}

void CAbstractSaveablePartRetargetAction::Run() {
  if (m_part != nullptr) RunWithPart(m_part);
}

void CAbstractSaveablePartRetargetAction::PartActivated(IWorkbenchPart* part) {
  CPartEventAction::PartActivated(part);
  if (IsDisposed()) return;
  if (auto* saveable = dynamic_cast<ISaveablePart*>(part)) {
    // The same order as for editors: CSaveAction::SetSaveablePart then lowers the state to false
    // for a part without unsaved changes.
    SetEnabled(true);
    SetSaveablePart(saveable);
  }
}

void CAbstractSaveablePartRetargetAction::PartDeactivated(IWorkbenchPart* part) {
  CPartEventAction::PartDeactivated(part);
  if (m_part != nullptr) {
    SetSaveablePart(nullptr);
    SetEnabled(false);
    SetChecked(false);
  }
}

// Goes through the virtual setter, which is how CSaveAction gets to remove its listener from the
// part on Dispose.
void CAbstractSaveablePartRetargetAction::Unbind() {
  if (m_part != nullptr) SetSaveablePart(nullptr);
}

sgutil::TMngPointer<IAction> CRetargetActionFactory::CreateAction(IWorkbenchWindow* window) {
  // Holds a reference while Follow runs, since part events may already reach the action there.
  const sgutil::TMngPointer<CRetargetAction> action(new CRetargetAction(GetId(), m_label));
  action->Follow(window, this);
  return sgutil::TMngPointer<IAction>(action);
}

}  // namespace internal

namespace {
sgutil::TMngPointer<IWorkbenchPage> RetargetActivePage(IWorkbenchWindow* window) {
  if (window == nullptr) return {};
  return window->GetActivePage();
}
}  // namespace

CCloseActionFactory::CCloseAction::CCloseAction(IWorkbenchWindow* window)
    : CAbstractEditorRetargetAction(u"close", u"&Close"), m_window(window) {
  SetActionDefinitionId(u"org.eclipse.ui.file.close");
}

void CCloseActionFactory::CCloseAction::RunWithEditor(IEditorPart* editor) {
  // The page is asked for at each run, as the window's active page can change during the action's
  // life.
  const sgutil::TMngPointer<IWorkbenchPage> page = RetargetActivePage(m_window);
  if (page != nullptr) page->CloseEditor(editor, true);
}

sgutil::TMngPointer<IAction> CCloseActionFactory::CreateAction(IWorkbenchWindow* window) {
  const sgutil::TMngPointer<CCloseAction> action(new CCloseAction(window));
  action->Follow(window, this);
  return sgutil::TMngPointer<IAction>(action);
}

CSaveAsActionFactory::CSaveAsAction::CSaveAsAction(IWorkbenchWindow* window)
    : CAbstractEditorRetargetAction(u"saveAs", u"&Save"), m_window(window) {
  SetActionDefinitionId(u"org.eclipse.ui.file.saveAs");
}

void CSaveAsActionFactory::CSaveAsAction::RunWithEditor(IEditorPart* /*editor*/) {
  const sgutil::TMngPointer<IWorkbenchPage> page = RetargetActivePage(m_window);
  if (page == nullptr) return;
  const sgutil::TMngPointer<IEditorPart> active = page->GetActiveEditor();
  if (active != nullptr) active->DoSaveAs();
}

// Narrows the state PartActivated has just set. The editor is asked only here, so a later change
// of its answer shows at its next activation. For null the state is left to PartDeactivated.
void CSaveAsActionFactory::CSaveAsAction::SetEditor(IEditorPart* editor) {
  CAbstractEditorRetargetAction::SetEditor(editor);
  if (editor != nullptr) SetEnabled(editor->IsSaveAsAllowed());
}

sgutil::TMngPointer<IAction> CSaveAsActionFactory::CreateAction(IWorkbenchWindow* window) {
  const sgutil::TMngPointer<CSaveAsAction> action(new CSaveAsAction(window));
  action->Follow(window, this);
  return sgutil::TMngPointer<IAction>(action);
}

CSaveActionFactory::CSaveAction::CSaveAction(IWorkbenchWindow* /*window*/)
    : CAbstractSaveablePartRetargetAction(u"save", u"&Save\tCtrl+S") {
  SetActionDefinitionId(u"org.eclipse.ui.file.save");
}

CSaveActionFactory::CSaveAction::~CSaveAction() = default;

void CSaveActionFactory::CSaveAction::PropertyChanged(uint32_t propertyId) {
  // The part is asked for its present state, as the event gives only the property id. The null
  // check covers an event that comes when no part is held.
  if (propertyId == kPropertyIdDirty && GetSaveablePart() != nullptr)
    SetEnabled(GetSaveablePart()->IsDirty());
}

void CSaveActionFactory::CSaveAction::RunWithPart(ISaveablePart* part) {
  // A new monitor for each save, so a cancel flag set during one save cannot carry over to the
  // next.
  part->DoSave(sgutil::TMngPointer<IProgressMonitor>(new CNullProgressMonitor));
}

// Moves the dirty listener from the old part to the new one. The old part must be read before the
// base call overwrites it. A saveable part that is not an IWorkbenchPart gets no listener, so its
// enabled state stays as found here.
void CSaveActionFactory::CSaveAction::SetSaveablePart(ISaveablePart* part) {
  if (auto* previous = dynamic_cast<IWorkbenchPart*>(GetSaveablePart()))
    previous->RemovePropertyListener(this);
  CAbstractSaveablePartRetargetAction::SetSaveablePart(part);
  if (auto* next = dynamic_cast<IWorkbenchPart*>(part)) next->AddPropertyListener(this);
  if (part != nullptr) SetEnabled(part->IsDirty());
}

sgutil::TMngPointer<IAction> CSaveActionFactory::CreateAction(IWorkbenchWindow* window) {
  const sgutil::TMngPointer<CSaveAction> action(new CSaveAction(window));
  action->Follow(window, this);
  return sgutil::TMngPointer<IAction>(action);
}

}  // namespace appframework

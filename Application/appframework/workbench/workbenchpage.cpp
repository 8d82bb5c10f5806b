/*
 * Runs one page of a workbench window: its perspectives, views and editors, which part is active,
 * and what is saved at the end. Opening, closing and switching find references through the view
 * factory and the editor manager, change the stacks and the current perspective, and tell the
 * listeners and the window. m_activePart points weakly to the active part, while m_activeEditor
 * holds the current editor, so a view can be active while an editor stays current. m_laidOut says
 * whether the layout is up to date: code that changes the layout clears it and LayoutPage sets it.
 */
#include "appframework/workbench/workbenchpage.h"

#include <algorithm>

#include "appframework/actions/historyactions.h"
#include "appframework/actions/imagedescriptor.h"
#include "appframework/actions/nullprogressmonitor.h"
#include "appframework/dialogs/messagebox.h"
#include "appframework/layout/editorpane.h"
#include "appframework/layout/editorsashcontainer.h"
#include "appframework/layout/editorstack.h"
#include "appframework/layout/presentablepart.h"
#include "appframework/layout/stackpresentationsite.h"
#include "appframework/layout/viewpane.h"
#include "appframework/layout/viewstack.h"
#include "appframework/nativewindow/framelayout.h"
#include "appframework/nativewindow/mfcworkbenchwindowshell.h"
#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/nativewindow/toolbarmanager.h"
#include "appframework/parts/editorpartactionbars.h"
#include "appframework/parts/editorreference.h"
#include "appframework/parts/ipartlistener.h"
#include "appframework/parts/viewreference.h"
#include "appframework/perspectives/perspectivedescriptor.h"
#include "appframework/perspectives/perspectiveimpl.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/preferences/preferencesservice.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/widgets/frameworkresourcebundle.h"
#include "appframework/widgets/locale.h"
#include "appframework/widgets/resourcebundle.h"
#include "appframework/workbench/actionbarconfigurer.h"
#include "appframework/workbench/iworkbenchwindowconfigurer.h"
#include "appframework/workbench/pagelayouthost.h"
#include "appframework/workbench/platformui.h"
#include "appframework/workbench/workbench.h"
#include "appframework/workbench/workbenchadvisor.h"
#include "appframework/workbench/workbenchexception.h"
#include "appframework/workbench/workbenchwindow.h"
#include "platform/system/registry.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "sggui/color.h"
#include "sggui/igraphics.h"

namespace appframework::internal {

// The part events: each firer hands its one argument to one operation of
// the listeners it is applied to.
class PartOpenedFirer : public ext::TResilientListenerCollection<IPartListener>::Functor {
 public:
  explicit PartOpenedFirer(IWorkbenchPart* part) : m_part(part) {}
  void operator()(IPartListener* listener) override { listener->PartOpened(m_part); }

 private:
  // Not owned: the page's fire method holds the part in a managed pointer until the listeners have
  // returned.
  IWorkbenchPart* m_part;
};

// Listeners of the second kind get the reference instead of the part, so an event about a part
// that has not been made still has something to name.
class PartOpened2Firer : public ext::TResilientListenerCollection<IPartListener2>::Functor {
 public:
  explicit PartOpened2Firer(IWorkbenchPartReference* reference) : m_reference(reference) {}
  void operator()(IPartListener2* listener) override { listener->PartOpened(m_reference); }

 private:
  // Not owned, so whoever fires the event must hold the reference until Fire returns.
  IWorkbenchPartReference* m_reference;
};

class PartActivatedFirer : public ext::TResilientListenerCollection<IPartListener>::Functor {
 public:
  explicit PartActivatedFirer(IWorkbenchPart* part) : m_part(part) {}
  void operator()(IPartListener* listener) override { listener->PartActivated(m_part); }

 private:
  IWorkbenchPart* m_part;
};

class PartActivated2Firer : public ext::TResilientListenerCollection<IPartListener2>::Functor {
 public:
  explicit PartActivated2Firer(IWorkbenchPartReference* reference) : m_reference(reference) {}
  void operator()(IPartListener2* listener) override { listener->PartActivated(m_reference); }

 private:
  IWorkbenchPartReference* m_reference;
};

class PartDeactivatedFirer : public ext::TResilientListenerCollection<IPartListener>::Functor {
 public:
  explicit PartDeactivatedFirer(IWorkbenchPart* part) : m_part(part) {}
  void operator()(IPartListener* listener) override { listener->PartDeactivated(m_part); }

 private:
  IWorkbenchPart* m_part;
};

class PartDeactivated2Firer : public ext::TResilientListenerCollection<IPartListener2>::Functor {
 public:
  explicit PartDeactivated2Firer(IWorkbenchPartReference* reference) : m_reference(reference) {}
  void operator()(IPartListener2* listener) override { listener->PartDeactivated(m_reference); }

 private:
  IWorkbenchPartReference* m_reference;
};

class PartClosedFirer : public ext::TResilientListenerCollection<IPartListener>::Functor {
 public:
  explicit PartClosedFirer(IWorkbenchPart* part) : m_part(part) {}
  void operator()(IPartListener* listener) override { listener->PartClosed(m_part); }

 private:
  IWorkbenchPart* m_part;
};

class PartClosed2Firer : public ext::TResilientListenerCollection<IPartListener2>::Functor {
 public:
  explicit PartClosed2Firer(IWorkbenchPartReference* reference) : m_reference(reference) {}
  void operator()(IPartListener2* listener) override { listener->PartClosed(m_reference); }

 private:
  IWorkbenchPartReference* m_reference;
};

// Visibility is told to IPartListener2 alone; this page has no such event for IPartListener.
class PartVisibleFirer : public ext::TResilientListenerCollection<IPartListener2>::Functor {
 public:
  explicit PartVisibleFirer(IWorkbenchPartReference* reference) : m_reference(reference) {}
  void operator()(IPartListener2* listener) override { listener->PartVisible(m_reference); }

 private:
  IWorkbenchPartReference* m_reference;
};

namespace {

// Names the change twice when a view is hidden: in the event HideView fires beforehand with the
// view's reference, and in the one InternalHideView fires afterwards without it.
constexpr char16_t kPageViewHideChange[] = u"viewHide";
constexpr char16_t kPageWorkbenchQualifier[] = u"org.eclipse.ui.workbench";
constexpr char16_t kPageReuseEditorsBoolean[] = u"REUSE_OPEN_EDITORS_BOOLEAN";
constexpr char16_t kPageReuseEditors[] = u"REUSE_OPEN_EDITORS";
// PromptToSave masks the Cancel button out of this style when the caller cannot be stopped.
constexpr uint32_t kPageSavePromptStyle = kButtonYes | kButtonNo | kButtonCancel | kIconQuestion;

// "SAVE_CHANGES" with the part's name in place of its one placeholder.
std::u16string PageSaveChangesText(IWorkbenchPart* part) {
  std::u16string name;
  // A part without IWorkbenchPart2, or one with an empty name, goes by the UNTITLED text.
  if (auto* named = dynamic_cast<IWorkbenchPart2*>(part)) name = named->GetPartName();
  if (name.empty()) name = internal::win32::FrameworkText(u"UNTITLED");
  std::u16string format = internal::win32::FrameworkText(u"SAVE_CHANGES");
  // The name is put in as plain text rather than through a format call, so a percent sign in it
  // stays as it is. With the name "a.txt", "Save %s?" becomes "Save a.txt?"; a text without the
  // placeholder is returned unchanged.
  const size_t at = format.find(u"%s");
  if (at != std::u16string::npos) format.replace(at, 2, name);
  return format;
}

bool PageIsDirty(IWorkbenchPart* part) {
  // A part that is not an ISaveablePart counts as clean, so callers that got true here may rely on
  // the cast to ISaveablePart succeeding.
  auto* saveable = dynamic_cast<ISaveablePart*>(part);
  return saveable != nullptr && saveable->IsDirty();
}

// Saves without asking: whether the part is clean afterwards.
bool PageSaveQuietly(IWorkbenchPart* part) {
  auto* saveable = dynamic_cast<ISaveablePart*>(part);
  // Nothing to save counts as a successful save.
  if (saveable == nullptr) return true;
  saveable->DoSave(sgutil::TMngPointer<IProgressMonitor>(new CNullProgressMonitor));
  // DoSave's outcome is read from the dirty flag: a part that is still dirty was not saved,
  // whatever the reason.
  return !saveable->IsDirty();
}

// Whether the foreground window belongs to the process of the window.
bool PageOwnsActiveWindow(platform::WindowHandle own) {
  const platform::WindowHandle active = platform::GetForegroundWindow();
  // Windows can report no foreground window for a moment while the activation moves from one
  // window to another; that counts as not ours.
  if (active == platform::kNoWindow || own == platform::kNoWindow) return false;
  uint32_t activeProcess = 0;
  platform::GetWindowThreadProcessId(active, &activeProcess);
  uint32_t ownProcess = 0;
  platform::GetWindowThreadProcessId(own, &ownProcess);
  // Comparing processes instead of handles lets a dialog or another top-level window of this
  // process count as well.
  return activeProcess == ownProcess;
}

}  // namespace

// Builds the page in a fixed order: the editor area and its stack first, since the perspective's
// layout needs them, then the saved state, then the first perspective, and last the composite's
// listeners, so that no paint, resize or mouse event reaches a page without a perspective. Throws
// CWorkbenchException when the perspective is neither registered nor part of the restored state.
CWorkbenchPage::CWorkbenchPage(CWorkbenchWindow* window, const std::u16string& perspectiveId,
                               bool restore)
    : m_window(window), m_layoutHost(std::make_unique<CPageLayoutHost>(*this)) {
  m_editorArea = sgutil::TMngPointer<CEditorSashContainer>(new CEditorSashContainer());
  if (CMFCWorkbenchWindowShell* shell = m_window->GetWindowShell())
    m_pageComposite = &shell->GetPageComposite();
  const sgutil::TMngPointer<CStackPresentationSite> site(
      new CStackPresentationSite(static_cast<ILayoutPage*>(this)));
  m_editorStack = sgutil::TMngPointer<CEditorStack>(new CEditorStack(GetCompositeWindow(), site));
  m_editorArea->SetEditorStack(m_editorStack);

  // The saved state is the user's to edit: one that cannot be rebuilt
  // gives the perspective's own layout, and the status line says so.
  bool restoreFailed = false;
  if (restore) {
    try {
      RestoreState();
    } catch (...) {
      // Perspectives rebuilt halfway have to go: InternalSetPerspective would otherwise find one
      // under the same id and show it instead of building the layout through the factory.
      m_perspectives.clear();
      restore = false;
      restoreFailed = true;
    }
  }
  sgutil::TMngPointer<IPerspectiveDescriptor> descriptor =
      ext::CPerspectiveRegistry::GetInstance()->FindPerspectiveWithId(perspectiveId);
  // A perspective that is no longer registered can still be shown if the saved state brought it
  // back. Its own descriptor is used, and InternalSetPerspective then finds it in m_perspectives
  // and needs no factory.
  if (descriptor.Get() == nullptr && restore) {
    const auto found = m_perspectives.find(perspectiveId);
    if (found != m_perspectives.end()) descriptor = found->second->GetDescriptor();
  }
  if (descriptor.Get() == nullptr) {
    SG_THROW(CWorkbenchException, u"Failed to create page because perspective is not registered");
  }
  InternalSetPerspective(descriptor, restore);

  if (m_pageComposite != nullptr) {
    m_pageComposite->SetWindowListener(this);
    m_pageComposite->SetPaintListener(this);
    m_pageComposite->SetPartActivation(this);
  }
  if (CMFCWorkbenchWindowShell* shell = m_window->GetWindowShell()) {
    // The frame is recalculated before LayoutPage, which reads the composite's client area as it
    // is at that moment.
    win32::RecalcFrameLayout(shell->GetHandle());
    if (restore) {
      LayoutPage();
      platform::UpdateWindow(shell->GetHandle());
    }
  }
  if (restoreFailed) ShowRestoreFailure();
}

void CWorkbenchPage::ShowRestoreFailure() {
  const sgutil::TMngPointer<CActionBarConfigurer> configurer = m_window->GetActionBarConfigurer();
  if (configurer.Get() == nullptr) return;
  const sgutil::TMngPointer<IStatusLineManager> statusLine = configurer->GetStatusLineManager();
  if (statusLine.Get() == nullptr) return;
  statusLine->SetErrorMessage(internal::win32::FrameworkText(u"RESTORE_LAYOUT_FAILED"));
  statusLine->Update(false);
}

CWorkbenchPage::~CWorkbenchPage() {
  // The composite holds this page as its listener in three places. They are taken back first, so
  // that no window message reaches a page that is being taken apart.
  ForgetComposite();
  // The active editor is held ahead of the part listeners and would
  // outlive them; an editor let go here still removes its listeners from
  // lists that exist.
  m_activeEditor = {};
  m_editorStack = {};
  m_editorArea = {};
  m_currentPerspective = {};
  m_perspectives.clear();
  // Every view is let go even when one fails to save its state; a page
  // going away has nobody left to tell.
  try {
    m_viewFactory.ReleaseAll();
  } catch (...) {
    // The views are let go all the same.
  }
}

// Has to run before the composite is destroyed if the page outlives it, because the page keeps a
// plain pointer. A second call does nothing. Afterwards GetCompositeWindow gives kNoWindow and
// LayoutPage works on an empty rectangle.
void CWorkbenchPage::ForgetComposite() {
  if (m_pageComposite == nullptr) return;
  m_pageComposite->SetWindowListener(nullptr);
  m_pageComposite->SetPaintListener(nullptr);
  m_pageComposite->SetPartActivation(nullptr);
  m_pageComposite = nullptr;
}

platform::WindowHandle CWorkbenchPage::GetCompositeWindow() const {
  return m_pageComposite != nullptr ? m_pageComposite->GetHandle() : platform::kNoWindow;
}

IWorkbenchWindow* CWorkbenchPage::GetWorkbenchWindow() { return m_window; }

sgutil::TMngPointer<IPerspectiveDescriptor> CWorkbenchPage::GetPerspective() {
  if (m_currentPerspective.Get() == nullptr) return {};
  return m_currentPerspective->GetDescriptor();
}

// The selection service.

void CWorkbenchPage::AddSelectionListener(ISelectionListener* listener) {
  // Null is ignored and a listener is listed once however often it is added, so a single removal
  // is enough. The page does not own it; it has to be removed before it is destroyed.
  if (listener != nullptr && std::find(m_selectionListeners.begin(), m_selectionListeners.end(),
                                       listener) == m_selectionListeners.end()) {
    m_selectionListeners.push_back(listener);
  }
}

void CWorkbenchPage::RemoveSelectionListener(ISelectionListener* listener) {
  const auto found = std::find(m_selectionListeners.begin(), m_selectionListeners.end(), listener);
  if (found != m_selectionListeners.end()) m_selectionListeners.erase(found);
}

// Parts and references.

sgutil::TMngPointer<CViewReference> CWorkbenchPage::ViewReferenceOf(IWorkbenchPart* part) {
  // Empty for null and for a part that is not a view, which is how Activate and IsPartVisible tell
  // views from editors.
  auto* view = dynamic_cast<IViewPart*>(part);
  if (view == nullptr) return {};
  return m_viewFactory.FindReferenceOfView(view).DynamicCast<CViewReference>();
}

// The one lookup that serves both kinds of part. Activate treats an empty answer as a part that is
// not on this page and does nothing.
sgutil::TMngPointer<IWorkbenchPartReference> CWorkbenchPage::GetPartReference(
    IWorkbenchPart* part) {
  if (part == nullptr) return {};
  if (auto* view = dynamic_cast<IViewPart*>(part)) {
    return sgutil::TMngPointer<IWorkbenchPartReference>(m_viewFactory.FindReferenceOfView(view));
  }
  return sgutil::TMngPointer<IWorkbenchPartReference>(m_editorManager.FindEditorReference(part));
}

void CWorkbenchPage::AddViewReference(const sgutil::TMngPointer<IViewReference>& reference) {
  m_viewFactory.AddReference(reference);
}

sgutil::TMngPointer<IViewPart> CWorkbenchPage::FindView(const std::u16string& id) {
  const sgutil::TMngPointer<IViewReference> reference = m_viewFactory.FindReference(id);
  // GetView(false) does not make the view, so a reference whose view has not been made yet gives
  // an empty answer here.
  return reference.Get() != nullptr ? reference->GetView(false) : sgutil::TMngPointer<IViewPart>();
}

sgutil::TMngPointer<IViewReference> CWorkbenchPage::FindViewReference(const std::u16string& id) {
  return m_viewFactory.FindReference(id);
}

sgutil::TMngPointer<IViewReference> CWorkbenchPage::FindViewReference(
    const std::u16string& id, const std::u16string& secondaryId) {
  return m_viewFactory.FindReference(id, secondaryId);
}

// Part events.

void CWorkbenchPage::FirePartOpened(IWorkbenchPartReference* reference) {
  // Holds the part while the listeners run, since one of them may close it. The first kind of
  // listener hears the event before the second and gets null when the part has not been made.
  const sgutil::TMngPointer<IWorkbenchPart> part = reference->GetPart(false);
  PartOpenedFirer first(part.Get());
  m_partListeners.Fire(first);
  PartOpened2Firer second(reference);
  m_partListeners2.Fire(second);
}

void CWorkbenchPage::FirePartActivated(IWorkbenchPartReference* reference) {
  const sgutil::TMngPointer<IWorkbenchPart> part = reference->GetPart(false);
  PartActivatedFirer first(part.Get());
  m_partListeners.Fire(first);
  PartActivated2Firer second(reference);
  m_partListeners2.Fire(second);
}

// The callers on this page first clear m_activePart if it names this part, so a listener that asks
// for the active part no longer gets the one going away.
void CWorkbenchPage::FirePartDeactivated(IWorkbenchPartReference* reference) {
  const sgutil::TMngPointer<IWorkbenchPart> part = reference->GetPart(false);
  PartDeactivatedFirer first(part.Get());
  m_partListeners.Fire(first);
  PartDeactivated2Firer second(reference);
  m_partListeners2.Fire(second);
}

// The closing methods fire this before DropEditorReference releases the editor, so that the
// listeners still get the part itself.
void CWorkbenchPage::FirePartClosed(IWorkbenchPartReference* reference) {
  const sgutil::TMngPointer<IWorkbenchPart> part = reference->GetPart(false);
  PartClosedFirer first(part.Get());
  m_partListeners.Fire(first);
  PartClosed2Firer second(reference);
  m_partListeners2.Fire(second);
}

void CWorkbenchPage::FirePartVisible(IWorkbenchPartReference* reference) {
  PartVisibleFirer firer(reference);
  m_partListeners2.Fire(firer);
}

// Activation.

void CWorkbenchPage::DeactivateActivePart() {
  const sgutil::TMngPointer<IWorkbenchPart> active = m_activePart.Lock();
  // Cleared before the event is fired: if a listener activates another part meanwhile, this method
  // does not wipe that out when it returns. The local pointer keeps the old part alive until then.
  m_activePart = {};
  if (active.Get() == nullptr) return;
  const sgutil::TMngPointer<IWorkbenchPartReference> reference = GetPartReference(active.Get());
  if (reference.Get() != nullptr) FirePartDeactivated(reference.Get());
}

void CWorkbenchPage::SetActivePart(IWorkbenchPart* part) {
  // The old part is deactivated before the new one is looked up, so null or a part this page does
  // not hold leaves the page without an active part.
  if (m_activePart.Lock().Get() != nullptr) DeactivateActivePart();
  const sgutil::TMngPointer<IWorkbenchPartReference> reference = GetPartReference(part);
  if (reference.Get() == nullptr) return;
  // Held weakly: being active does not keep a part alive, and Lock gives an empty pointer once the
  // part is gone.
  m_activePart = sgutil::TWeakPointer<IWorkbenchPart>(reference->GetPart(false));
  FirePartActivated(reference.Get());
}

// The light form of Activate: it records the part and tells the listeners, but moves no focus,
// selects no tab and leaves m_activeEditor alone. For the part that is already active it does
// nothing.
void CWorkbenchPage::RequestActivation(IWorkbenchPart* part) {
  if (part != m_activePart.Lock().Get()) SetActivePart(part);
}

// The full activation: the old part is deactivated, the new one recorded, brought to the front of
// its stack and given the focus, and only then do the listeners hear of it. A part this page does
// not hold is ignored.
void CWorkbenchPage::Activate(IWorkbenchPart* part) {
  const sgutil::TMngPointer<IWorkbenchPartReference> reference = GetPartReference(part);
  if (reference.Get() == nullptr) return;
  const sgutil::TMngPointer<IWorkbenchPart> active = m_activePart.Lock();
  if (part == active.Get()) {
    // The part is active already, so at most the focus has to move, and only while this process is
    // in front.
    if (!PageOwnsActiveWindow(GetCompositeWindow())) return;
    const sgutil::TMngPointer<CViewReference> view = ViewReferenceOf(part);
    // An editor has no view reference, so this stays kNoWindow, the walk below finds no match and
    // the editor is given the focus again.
    const platform::WindowHandle paneWindow =
        view.Get() != nullptr && view->GetPane()->GetExistingControl().Get() != nullptr
            ? view->GetPane()->GetExistingControl()->GetHWND()
            : platform::kNoWindow;
    // Climbs from the focused window through its parents. Meeting the view's pane means the focus
    // is somewhere inside the view, and the control that has it keeps it; calling SetFocus on the
    // part could move it elsewhere.
    for (platform::WindowHandle focus = platform::GetFocus(); focus != platform::kNoWindow;
         focus = platform::GetParent(focus)) {
      if (focus == paneWindow) return;
    }
    part->SetFocus();
    return;
  }
  if (active.Get() != nullptr) DeactivateActivePart();
  m_activePart = sgutil::TWeakPointer<IWorkbenchPart>(reference->GetPart(false));
  if (auto* editor = dynamic_cast<IEditorPart*>(part); editor != nullptr) {
    // SetActiveEditor selects the tab, tells the contributor and records the editor in the
    // history; the editor that is current already is spared all that.
    if (editor != m_activeEditor.Get()) {
      const sgutil::TMngPointer<IEditorPart> held = m_editorManager.FindEditorPart(editor);
      if (held.Get() != nullptr) SetActiveEditor(held.Get());
    }
  } else {
    const sgutil::TMngPointer<CViewReference> view = ViewReferenceOf(part);
    if (view.Get() != nullptr) {
      auto* stack = dynamic_cast<CViewStack*>(view->GetPane()->GetContainer());
      const sgutil::TMngPointer<CPresentablePart> presentable = view->GetPresentablePart();
      // A view in a stack has its tab brought to the front. A pane without a stack has no tab to
      // select, and the activation goes on.
      if (stack != nullptr && presentable.Get() != nullptr) {
        stack->SelectPart(sgutil::TMngPointer<IPresentablePart>(presentable));
      }
    }
  }
  // In the background the part becomes active and the listeners are told, but the focus stays
  // where it is; GainedFocus hands it to the active part when the composite gets it.
  if (PageOwnsActiveWindow(GetCompositeWindow())) part->SetFocus();
  FirePartActivated(reference.Get());
}

// When the perspective has nothing to activate, the page ends up with no active part and the
// keyboard focus is taken away, so that keys do not go on reaching a part that is no longer
// active. If no part was active, the focus is left alone.
void CWorkbenchPage::ActivateDefaultPart() {
  if (m_currentPerspective.Get() != nullptr && m_currentPerspective->ActivateDefaultPart()) return;
  if (m_activePart.Lock().Get() == nullptr) return;
  DeactivateActivePart();
  platform::SetFocus(platform::kNoWindow);
}

// False, which is also the answer without a perspective, tells HideView and CloseEditor that they
// have to end the activation of the closing part themselves.
bool CWorkbenchPage::ActivateNextPart() {
  return m_currentPerspective.Get() != nullptr &&
         m_currentPerspective->ActivateNextPart(m_activePart.Lock().Get());
}

bool CWorkbenchPage::ActivatePreviousPart() {
  return m_currentPerspective.Get() != nullptr &&
         m_currentPerspective->ActivatePreviousPart(m_activePart.Lock().Get());
}

// Among the editors only the active one can count as visible, and only while the editor area is
// shown. Any other editor has no view reference and gives false.
bool CWorkbenchPage::IsPartVisible(IWorkbenchPart* part) {
  if (part != nullptr && part == m_activeEditor.Get()) return IsEditorAreaVisible();
  const sgutil::TMngPointer<CViewReference> view = ViewReferenceOf(part);
  return view.Get() != nullptr && view->GetPane()->IsVisible();
}

// Closing.

bool CWorkbenchPage::Close() {
  // A page that is closed already answers true, without asking or firing again.
  if (m_closed) return true;
  // Without Cancel the prompts still ask: Yes saves, No discards.
  if (!SaveAllEditors(true)) return false;
  FinishClose();
  return true;
}

void CWorkbenchPage::CloseUnrefused(bool prompt) {
  if (m_closed) return;
  if (prompt) {
    // Yes or No only; a save that fails or throws loses that editor's
    // changes, but not the layout and not the release of the editors.
    const bool withoutCancel = m_promptWithoutCancel;
    // PromptToSave reads this flag and leaves Cancel out even though SaveAllEditors allows it. The
    // former value is put back afterwards, so that a nested call does not end an outer one's
    // setting.
    m_promptWithoutCancel = true;
    try {
      SaveAllEditors(true);
    } catch (...) {
      // That editor's changes are lost; closing goes on.
    }
    m_promptWithoutCancel = withoutCancel;
  }
  FinishClose();
}

void CWorkbenchPage::FinishClose() {
  // Set before any event is fired, so that a listener calling Close or CloseUnrefused from one of
  // them returns at once.
  m_closed = true;
  // The question of saving was settled by the caller, so the editors close without being asked
  // about.
  CloseAllEditors(false);
  // Emptied, not only disposed: a step queued before the close then finds
  // nothing to go to and opens no editor on the closed page.
  if (m_navigationHistory != nullptr) m_navigationHistory->Clear();
  if (m_pageComposite != nullptr) m_pageComposite->SetWindowListener(nullptr);
  // CloseAllEditors ends by activating a default part when none is active, so the activation may
  // have to be ended once more before the window announces the closing.
  if (m_activePart.Lock().Get() != nullptr) DeactivateActivePart();
  m_window->FirePageClosed(this);
  // Each perspective that was opened on this page gets its closed event, not just the one on show.
  for (const auto& [id, perspective] : m_perspectives) {
    m_window->FirePerspectiveClosed(this, perspective->GetDescriptor().Get());
  }
  // The setting is reached through the window's workbench and its advisor; if either is missing,
  // no state is saved.
  CWorkbenchAdvisor* advisor = nullptr;
  if (auto* workbench = dynamic_cast<CWorkbench*>(m_window->GetWorkbench()))
    advisor = workbench->GetAdvisor();
  const sgutil::TMngPointer<IWorkbenchConfigurer> configurer =
      advisor != nullptr ? advisor->GetWorkbenchConfigurer()
                         : sgutil::TMngPointer<IWorkbenchConfigurer>();
  if (configurer.Get() != nullptr && configurer->GetSaveAndRestore()) {
    // The layout is many small values: one lock of the settings store for
    // all of them.
    const platform::RegistryWriteBurst burst(platform::kRegistryUser);
    // The state goes into the store's node first, so that the save takes
    // it to disk.
    SaveState();
    if (auto* store =
            dynamic_cast<IPersistentPreferenceStore*>(CPlatformUI::GetPreferenceStore().Get())) {
      store->Save();
    }
  }
  // The perspectives and the views are let go only after SaveState, which thus runs while both are
  // still there.
  m_perspectives.clear();
  // A view that fails to save its state loses that state; it must not keep
  // a page whose views are already gone from closing, nor its window.
  try {
    m_viewFactory.ReleaseAll();
  } catch (...) {
    // That view's state is lost; closing goes on.
  }
}

// Editors.

sgutil::TMngPointer<IActionBars2> CWorkbenchPage::GetEditorActionBars(
    const std::u16string& editorId) {
  // The bars are made once for each editor id: two editors open under the same id share one
  // object, and the contributor's Init runs for the first of them only.
  const auto known = m_editorActionBars.find(editorId);
  if (known != m_editorActionBars.end()) return known->second;
  const sgutil::TMngPointer<CActionBarConfigurer> bars = m_window->GetActionBarConfigurer();
  // Nothing is remembered in this case, so a later call tries again once the window has its action
  // bars.
  if (bars.Get() == nullptr) return {};
  // The editors work on the window's own menu, cool bar and status line, but each editor id gets a
  // tool bar manager of its own.
  const sgutil::TMngPointer<IActionBars2> actionBars(new CEditorPartActionBars(
      m_window, bars->GetMenuManager(), bars->GetCoolBarManager(),
      sgutil::TMngPointer<IToolBarManager>(new CToolBarManager()), bars->GetStatusLineManager()));
  const sgutil::TMngPointer<IEditorActionBarContributor> contributor =
      m_editorManager.GetActionBarContributor(editorId);
  // The contributor fills the bars once: one whose Init throws keeps what
  // it put into the window's bars and is not asked again, so that nothing
  // lands there twice; the failure passes to the editor being opened.
  m_editorActionBars.emplace(editorId, actionBars);
  if (contributor.Get() != nullptr) contributor->Init(actionBars.Get(), this);
  return actionBars;
}

// Views.

sgutil::TMngPointer<IViewPart> CWorkbenchPage::ShowView(const std::u16string& /*id*/,
                                                        const std::u16string& /*secondaryId*/,
                                                        int32_t /*mode*/) {
  return {};
}

sgutil::TMngPointer<IViewPart> CWorkbenchPage::ShowView(const std::u16string& id) {
  return InternalShowView(id, false);
}

// Shows a view in one of three ways. One that is visible is just activated; one that is made and
// whose stack is visible gets its tab back and is activated; any other is made if need be and
// placed at its placeholder, or else where the perspective puts it, without being activated. The
// result is empty when the view cannot be made. With deferLayout the caller has to lay the page
// out afterwards.
sgutil::TMngPointer<IViewPart> CWorkbenchPage::InternalShowView(const std::u16string& id,
                                                                bool deferLayout) {
  sgutil::TMngPointer<CViewReference> reference =
      m_viewFactory.FindReference(id).DynamicCast<CViewReference>();
  bool madeHere = false;
  if (reference.Get() == nullptr) {
    const std::u16string name = ext::CWorkbenchPartExtensions::GetInstance()->GetName(id);
    reference = CViewReference::Create(this, id, name, u"", nullptr);
    madeHere = true;
  }
  const sgutil::TMngPointer<CPerspectiveImpl> perspective = m_currentPerspective;
  const sgutil::TMngPointer<CViewPane> pane = reference->CreatePane();

  sgutil::TMngPointer<IViewPart> view = reference->GetView(false);
  if (view.Get() != nullptr && IsPartVisible(view.Get())) {
    Activate(view.Get());
    return view;
  }
  if (view.Get() != nullptr) {
    auto* stack = dynamic_cast<CViewStack*>(pane->GetContainer());
    if (stack != nullptr && stack->IsVisible()) {
      const sgutil::TMngPointer<CPresentablePart> part = reference->GetPresentablePart();
      const sgutil::TMngPointer<IPresentablePart> presentable(part);
      // InternalHideView takes a view's part out of the stack. It is put back only if the stack
      // counts it as hidden, so that a part waiting behind another tab is not added a second time.
      if (part.Get() != nullptr && stack->IsHidden(presentable)) {
        stack->AddPart(presentable);
        pane->SetVisible(true);
      }
      FirePartVisible(reference.Get());
      Activate(view.Get());
      return view;
    }
  }

  // A view that cannot be made leaves no reference made here and changes
  // no layout.
  try {
    view = reference->GetView(true);
  } catch (const CWorkbenchException&) {  // no view is registered under the id
    // Other exceptions pass to the caller. Either way a reference made above has not reached the
    // view factory yet, so there is nothing to take back.
    return {};
  }
  if (view.Get() == nullptr) return {};
  if (madeHere) AddViewReference(sgutil::TMngPointer<IViewReference>(reference));

  const sgutil::TMngPointer<IPresentablePart> presentable(reference->GetPresentablePart());
  // A placeholder marks the place the perspective keeps for this id. It matters only for a pane
  // that has no container yet; one that has been placed stays in its stack.
  const IPerspectiveHost::LayoutPart placeholderPart =
      pane->GetContainer() == nullptr && perspective.Get() != nullptr
          ? perspective->FindPlaceholder(id)
          : IPerspectiveHost::LayoutPart();
  const sgutil::TMngPointer<CPartPlaceholder> placeholder =
      placeholderPart.DynamicCast<CPartPlaceholder>();
  if (placeholder.Get() != nullptr) {
    const IPerspectiveHost::LayoutPart stackPart = m_layoutHost->GetContainer(placeholderPart);
    auto* stack = dynamic_cast<CViewStack*>(stackPart.Get());
    if (stack != nullptr && pane->GetContainer() == nullptr) {
      pane->SetContainer(stack);
      // Read before AddPart, which would change the answer. A stack that showed no part until now
      // has to be attached to the perspective's layout as well, or its new tab would have no place
      // there.
      const bool showedParts = stack->HasVisiblePart();
      const sgutil::TMngPointer<CViewLayout> layout =
          reference->GetPresentablePart()->GetViewLayout();
      const sgutil::TMngPointer<CViewLayout> reserved = placeholder->GetViewLayout();
      // The settings the perspective gave for this view are kept on the placeholder. They are
      // copied to the view's own layout before AddPart, so that the stack takes the part in with
      // them.
      if (layout.Get() != nullptr && reserved.Get() != nullptr) {
        layout->SetCloseable(reserved->IsCloseable());
        layout->SetThirdFlag(reserved->GetThirdFlag());
      }
      stack->AddPart(presentable);
      if (!showedParts) perspective->AttachStack(stackPart);
    }
    pane->SetVisible(true);
  } else if (perspective.Get() != nullptr) {
    perspective->AddViewPane(sgutil::TMngPointer<IViewReference>(reference));
    pane->SetVisible(true);
  }

  // UpdateLayout returns at once while this is true, so it has to be cleared for the new view to
  // get its place.
  m_laidOut = false;
  if (!deferLayout) {
    UpdateLayout();
    if (perspective.Get() != nullptr) perspective->ShowLayout(true);
  }
  FirePartVisible(reference.Get());
  return view;
}

// Fires the hide change while the view is still in place, passes the activation on, and then takes
// the view out of its stack through InternalHideView.
void CWorkbenchPage::HideView(IViewPart* view) {
  const sgutil::TMngPointer<CViewReference> reference = ViewReferenceOf(view);
  if (reference.Get() != nullptr && reference->GetPane()->IsVisible()) {
    const sgutil::TMngPointer<IPerspectiveDescriptor> descriptor = GetPerspective();
    m_window->FirePerspectiveChanged(this, descriptor.Get(), reference.Get(), kPageViewHideChange);
  }
  // The next part is sought while the view is still the active one, because the perspective is
  // asked to go on from the active part. If there is none, the page is left without an active
  // part.
  if (view != nullptr && static_cast<IWorkbenchPart*>(view) == m_activePart.Lock().Get() &&
      !ActivateNextPart()) {
    DeactivateActivePart();
  }
  InternalHideView(view);
}

// Does nothing for null, for a view of another page or for one that is not visible. The reference
// stays with the view factory, so a later InternalShowView finds it again.
void CWorkbenchPage::InternalHideView(IViewPart* view) {
  const sgutil::TMngPointer<CViewReference> reference = ViewReferenceOf(view);
  if (reference.Get() == nullptr || !reference->GetPane()->IsVisible()) return;
  auto* stack = dynamic_cast<CViewStack*>(reference->GetPane()->GetContainer());
  const sgutil::TMngPointer<CPresentablePart> part = reference->GetPresentablePart();
  if (stack != nullptr && part.Get() != nullptr)
    stack->RemovePart(sgutil::TMngPointer<IPresentablePart>(part));
  // The layout is brought up to date before the window tells of the change; on a minimised window
  // it is only marked as out of date.
  RefreshLayout();
  const sgutil::TMngPointer<IPerspectiveDescriptor> descriptor = GetPerspective();
  m_window->FirePerspectiveChanged(this, descriptor.Get(), kPageViewHideChange);
}

// Perspectives.

void CWorkbenchPage::SetPerspective(const sgutil::TMngPointer<IPerspectiveDescriptor>& descriptor) {
  InternalSetPerspective(descriptor, true);
}

// A perspective shown for the first time is built by its factory; one shown before is taken from
// m_perspectives with the layout it had. Asking for the current one does nothing. Null throws
// CWorkbenchException, and so does an id that is neither on this page nor registered.
void CWorkbenchPage::InternalSetPerspective(
    const sgutil::TMngPointer<IPerspectiveDescriptor>& descriptor, bool /*restoring*/) {
  if (descriptor.Get() == nullptr)
    SG_THROW(CWorkbenchException, u"Failed to show perspective because it is not registered");
  if (m_currentPerspective.Get() != nullptr &&
      m_currentPerspective->GetDescriptor().Get() == descriptor.Get())
    return;
  const std::u16string id = descriptor->GetId();
  const auto found = m_perspectives.find(id);
  // The factory is found before anything changes: a perspective that
  // cannot be built leaves the page as it was.
  sgutil::TMngPointer<IPerspectiveFactory> factory;
  if (found == m_perspectives.end()) {
    factory = ext::CPerspectiveRegistry::GetInstance()->CreatePerspectiveFactory(id);
    if (factory.Get() == nullptr) {
      SG_THROW(CWorkbenchException, u"Failed to show perspective because it is not registered");
    }
  }
  const sgutil::TMngPointer<CPerspectiveImpl> previous = m_currentPerspective;
  if (previous.Get() != nullptr)
    m_window->FirePerspectiveDeactivated(this, previous->GetDescriptor().Get());
  m_laidOut = false;

  if (found == m_perspectives.end()) {
    // The old layout is hidden before the controls of the new one are made, so that the two do not
    // show on top of each other.
    if (previous.Get() != nullptr) HidePerspective();
    const sgutil::TMngPointer<CPerspectiveImpl> perspective(
        new CPerspectiveImpl(descriptor, m_layoutHost.get()));
    // Runs before the perspective is listed, so that a factory that throws leaves no half-built
    // entry in m_perspectives.
    factory->CreateInitialLayout(perspective.Get());
    m_perspectives[id] = perspective;
    m_currentPerspective = perspective;
    // Puts into effect the editor area setting that the factory left on the perspective.
    perspective->ShowEditorArea(perspective->IsEditorAreaVisible());
    perspective->CreateLayoutControls();
    m_window->FirePerspectiveOpened(this, descriptor.Get());
    m_window->FirePerspectiveActivated(this, descriptor.Get());
    perspective->ShowLayout(true);
    // Showing the layout, or a listener of the two events, may have laid the page out meanwhile; a
    // second pass is then spared.
    if (!m_laidOut) LayoutPage();
    perspective->ResetRootSplit(true);
    if (m_activeEditor.Get() != nullptr && IsEditorAreaVisible()) {
      m_editorStack->SetVisible(true);
      // The current editor is also the active part, and the new perspective shows it, so the
      // activation stays where it is.
      if (static_cast<IWorkbenchPart*>(m_activeEditor.Get()) == m_activePart.Lock().Get()) return;
    }
    const sgutil::TMngPointer<IWorkbenchPart> active = m_activePart.Lock();
    if (active.Get() != nullptr) {
      const sgutil::TMngPointer<IWorkbenchPartSite> site = active->GetSite();
      if (site.Get() != nullptr && FindView(site->GetId()).Get() != nullptr) return;
    }
    ActivateDefaultPart();
    return;
  }

  if (previous.Get() != nullptr) HidePerspective();
  m_currentPerspective = found->second;
  m_currentPerspective->CreateLayoutControls();
  if (previous.Get() != nullptr) m_currentPerspective->ShowLayout(true);
  m_window->FirePerspectiveActivated(this, m_currentPerspective->GetDescriptor().Get());
  // m_laidOut was cleared above, so this lays the page out now. On a minimised window it stays
  // cleared and the layout waits for a later resize.
  UpdateLayout();
  UpdateActivePartAfterSwitch();
}

// Needs a current perspective; the callers test for one. The editor area belongs to the page and
// not to a perspective, so hiding the perspective's layout is not enough when an editor is open.
void CWorkbenchPage::HidePerspective() {
  m_currentPerspective->ShowLayout(false);
  if (m_activeEditor.Get() != nullptr) {
    m_editorArea->SetVisible(false);
    m_editorStack->SetVisible(false);
  }
}

void CWorkbenchPage::UpdateActivePartAfterSwitch() {
  m_currentPerspective->ShowLayout(true);
  if (m_activeEditor.Get() != nullptr && IsEditorAreaVisible()) {
    m_editorStack->SetVisible(true);
    if (static_cast<IWorkbenchPart*>(m_activeEditor.Get()) == m_activePart.Lock().Get()) return;
  }
  const sgutil::TMngPointer<IWorkbenchPart> active = m_activePart.Lock();
  if (active.Get() != nullptr) {
    const sgutil::TMngPointer<IWorkbenchPartSite> site = active->GetSite();
    const sgutil::TMngPointer<IViewPart> view =
        site.Get() != nullptr ? FindView(site->GetId()) : sgutil::TMngPointer<IViewPart>();
    // The page's perspectives share its views, so it is not enough that the view has been made:
    // one that the new perspective does not show gives up the activation to the default part.
    if (view.Get() != nullptr && IsPartVisible(view.Get())) return;
  }
  ActivateDefaultPart();
}

// Needs a current perspective. m_laidOut is cleared because EnsureLayout would otherwise do
// nothing between the two calls to ResetRootSplit.
void CWorkbenchPage::ResetPerspective() {
  m_currentPerspective->ResetRootSplit(false);
  m_laidOut = false;
  EnsureLayout();
  m_currentPerspective->ResetRootSplit(true);
}

bool CWorkbenchPage::IsEditorAreaVisible() {
  return m_currentPerspective.Get() != nullptr && m_currentPerspective->IsEditorAreaShown();
}

void CWorkbenchPage::SetEditorAreaVisible(bool visible) {
  // OpenEditor calls this for each new editor, so the usual case of an area that is already shown
  // has to cost nothing and cause no second layout.
  if (IsEditorAreaVisible() == visible) return;
  m_currentPerspective->ShowEditorArea(visible);
  if (m_pageComposite != nullptr) {
    platform::ShowWindow(m_pageComposite->GetHandle(),
                         visible ? platform::kSwShow : platform::kSwHide);
    // The frame around the composite is recalculated first, so that LayoutPage reads the client
    // area that results from it.
    win32::RecalcFrameLayout(platform::GetParent(m_pageComposite->GetHandle()));
  }
  LayoutPage();
}

// Layout.

bool CWorkbenchPage::CanLayOut() {
  // The client area of a minimised window is empty, and laying out into it would squeeze the parts
  // to nothing. The same holds back the layout while the window has no active page.
  const sgutil::TMngPointer<IWorkbenchPage> active = m_window->GetActivePage();
  ext::win32::CWin32Shell* shell = m_window->GetShell();
  return active.Get() != nullptr && shell != nullptr && !platform::IsIconic(shell->GetHandle());
}

// Lays out at once, without asking CanLayOut. A client area starts at 0,0, so right and bottom are
// its width and height: 800 by 600 gives LayoutInto the values 0, 0, 800, 600. Without a
// perspective m_laidOut stays as it was.
void CWorkbenchPage::LayoutPage() {
  if (m_currentPerspective.Get() == nullptr) return;
  platform::Rect client{};
  if (m_pageComposite != nullptr) platform::GetClientRect(m_pageComposite->GetHandle(), client);
  m_currentPerspective->LayoutInto(client.left, client.top, client.right, client.bottom);
  m_laidOut = true;
}

void CWorkbenchPage::EnsureLayout() {
  if (!m_laidOut) LayoutPage();
}

// The layout takes its size from the composite's client area and not from the argument. When it
// cannot be done now, the cleared flag makes a later UpdateLayout or EnsureLayout catch up.
void CWorkbenchPage::HandleResize(const sggui::CSize& /*size*/) {
  if (CanLayOut()) {
    LayoutPage();
  } else {
    m_laidOut = false;
  }
}

// Lays out only if the layout is out of date and CanLayOut agrees. EnsureLayout leaves out the
// second condition, InvalidateLayout marks the layout as out of date first, and FlushLayout lays
// out regardless of either.
void CWorkbenchPage::UpdateLayout() {
  if (m_laidOut) return;
  platform::Rect client{};
  if (m_pageComposite != nullptr) platform::GetClientRect(m_pageComposite->GetHandle(), client);
  HandleResize(sggui::CSize(client.right - client.left, client.bottom - client.top));
}

void CWorkbenchPage::InvalidateLayout() {
  m_laidOut = false;
  UpdateLayout();
}

void CWorkbenchPage::RefreshLayout() {
  m_laidOut = false;
  if (CanLayOut()) UpdateLayout();
}

void CWorkbenchPage::FlushLayout() {
  m_laidOut = false;
  LayoutPage();
}

// The composite's events.

void CWorkbenchPage::GainedFocus() {
  // Focus that lands on the composite itself is handed on to the active part, so that the keyboard
  // works there.
  const sgutil::TMngPointer<IWorkbenchPart> active = m_activePart.Lock();
  if (active.Get() != nullptr) active->SetFocus();
}

void CWorkbenchPage::Paint(sggui::IGraphics& graphics) {
  if (m_pageComposite == nullptr) return;
  // The margins as the composite keeps them: top, left, bottom, right.
  const sggui::CRect margins = m_pageComposite->GetBounds();
  const int32_t top = margins.x;
  const int32_t left = margins.y;
  const int32_t bottom = margins.width;
  const int32_t right = margins.height;
  platform::Rect client{};
  platform::GetClientRect(m_pageComposite->GetHandle(), client);
  const int32_t width = client.right - client.left;
  const int32_t height = client.bottom - client.top;
  // GetSysColor packs a colour as 0x00BBGGRR, with red in the lowest byte: 0x00C8D0D4 is taken
  // apart as red D4, green D0 and blue C8.
  const uint32_t face = platform::GetSysColor(platform::kColorBtnFace);
  graphics.SetBrush(
      sggui::CBrush(sggui::CColor(static_cast<uint8_t>(face), static_cast<uint8_t>(face >> 8),
                                  static_cast<uint8_t>(face >> 16))));
  // Only the margins are filled; the side strips run the full height and the other two fit between
  // them, so none overlap. With a client area of 800 by 600 and margins of 4 at the top, 6 left, 8
  // at the bottom and 10 right, the strips are (0, 0, 6, 600), (790, 0, 10, 600), (6, 0, 784, 4)
  // and (6, 592, 784, 8).
  if (left != 0) graphics.FillRectangle(sggui::CRect(0, 0, left, height));
  if (right != 0) graphics.FillRectangle(sggui::CRect(width - right, 0, right, height));
  if (top != 0) graphics.FillRectangle(sggui::CRect(left, 0, width - right - left, top));
  if (bottom != 0)
    graphics.FillRectangle(sggui::CRect(left, height - bottom, width - right - left, bottom));
}

void CWorkbenchPage::HandleEvent(CEvent& event) {
  // Only a mouse press that would activate the window matters here. The control it hit is traced
  // to its part, and a press outside the parts changes nothing.
  if (event.type != kEventMouseActivate || m_currentPerspective.Get() == nullptr) return;
  const sgutil::TMngPointer<IWorkbenchPart> part =
      m_currentPerspective->FindPartByControl(event.source);
  if (part.Get() == nullptr) return;
  // The window holds the page: a listener that closes the window while it
  // hears of the activation must not free the page under this call.
  const sgutil::TMngPointer<IWorkbenchPage> keep = m_window->GetActivePage();
  Activate(part.Get());
}

}  // namespace appframework::internal

namespace appframework::internal {

// Editors.

bool CWorkbenchPage::ReusesEditors() {
  return CPreferencesService::GetPreferencesService()->GetBoolean(
      kPageWorkbenchQualifier, kPageReuseEditorsBoolean, true, {});
}

// How many editors may stay open, where 0 stands for no limit. Both preferences are read as
// booleans with true passed as the default, so the answer is 0 or 1; with 1, opening a second
// editor closes the first.
int32_t CWorkbenchPage::EditorReuseLimit() {
  if (!ReusesEditors()) return 0;
  return CPreferencesService::GetPreferencesService()->GetBoolean(kPageWorkbenchQualifier,
                                                                  kPageReuseEditors, true, {})
             ? 1
             : 0;
}

uint32_t CWorkbenchPage::Ask(const std::u16string& title, const std::u16string& message,
                             uint32_t style) {
  CMFCWorkbenchWindowShell* shell = m_window->GetWindowShell();
  const platform::WindowHandle parent = shell != nullptr ? shell->GetHandle() : platform::kNoWindow;
  // A prompter set on the page answers in place of the message box, and its result is read as the
  // same button values.
  if (m_prompter != nullptr) return m_prompter->Ask(parent, title, message, style);
  CMessageBox box(parent, style);
  box.SetText(title);
  box.SetMessage(message);
  return static_cast<uint32_t>(box.Open());
}

// True means the caller may go on, because the part was saved or the user gave up its changes. Yes
// followed by a failed save gives false, even without a Cancel button. m_promptWithoutCancel,
// which CloseUnrefused sets, overrules a caller that would allow Cancel.
bool CWorkbenchPage::PromptToSave(IWorkbenchPart* part, bool withCancel) {
  withCancel = withCancel && !m_promptWithoutCancel;
  const uint32_t style =
      withCancel ? kPageSavePromptStyle : (kPageSavePromptStyle & ~kButtonCancel);
  const uint32_t answer =
      Ask(internal::win32::FrameworkText(u"SAVE_RESOURCE_TITLE"), PageSaveChangesText(part), style);
  if (answer == kButtonYes) return PageSaveQuietly(part);
  if (answer == kButtonNo) return true;
  // Cancel, or a box closed without an answer: keep the part as it is,
  // unless the caller cannot stop (then nothing is lost by going on unsaved
  // only when the user chose so; a box without Cancel answers Yes or No).
  return !withCancel;
}

sgutil::TMngPointer<IEditorPart> CWorkbenchPage::FindEditor(IEditorInput* input) {
  return m_editorManager.FindEditor(input);
}

// Looks at the current editor only. Another open editor with the same id is not found, so
// OpenEditor with kMatchId then makes a new one.
sgutil::TMngPointer<IEditorPart> CWorkbenchPage::FindEditorById(const std::u16string& editorId) {
  if (m_activeEditor.Get() == nullptr) return {};
  const sgutil::TMngPointer<IWorkbenchPartSite> site = m_activeEditor->GetSite();
  if (site.Get() == nullptr || site->GetId() != editorId) return {};
  return m_activeEditor;
}

CNavigationHistory& CWorkbenchPage::GetNavigationHistory() {
  // Made on first use. The closing methods test the pointer themselves instead of calling this, so
  // that closing does not make a history just to clear it.
  if (m_navigationHistory == nullptr)
    m_navigationHistory = std::make_unique<CNavigationHistory>(this);
  return *m_navigationHistory;
}

void CWorkbenchPage::NavigationHistoryChanged() { UpdateHistoryActions(GetWorkbenchWindow()); }

// False begins a deferral and true ends one, and they nest: after two begins the first end leaves
// the count at 1, and only the second shows the editor stack again. An end without a begin leaves
// the count at 0.
void CWorkbenchPage::DeferUpdates(bool end) {
  if (!end) {
    ++m_deferralCount;
    return;
  }
  if (m_deferralCount > 0) --m_deferralCount;
  if (m_deferralCount == 0 && m_editorStack.Get() != nullptr && IsEditorAreaVisible())
    m_editorStack->SetVisible(true);
}

// Takes away the messages the active editor left behind; the closing methods call it when the
// editor's activation ends.
void CWorkbenchPage::ClearStatusLine() {
  const sgutil::TMngPointer<CActionBarConfigurer> configurer = m_window->GetActionBarConfigurer();
  if (configurer.Get() == nullptr) return;
  const sgutil::TMngPointer<IStatusLineManager> statusLine = configurer->GetStatusLineManager();
  if (statusLine.Get() == nullptr) return;
  statusLine->SetFlag(false);
  statusLine->SetMessage(u"");
  statusLine->SetErrorMessage(u"");
  statusLine->Update(false);
}

// Takes apart what OpenEditor put together: the tab, the pane's container, the editor and the
// entry in the manager. OpenEditor also calls it after a failure, when there may be no tab yet,
// hence the test of the presentable part. It fires no events; a caller that announces the closing
// does so first.
void CWorkbenchPage::DropEditorReference(const sgutil::TMngPointer<IEditorReference>& reference) {
  auto* internalReference = dynamic_cast<CEditorReference*>(reference.Get());
  if (internalReference != nullptr) {
    const sgutil::TMngPointer<CPresentablePart> presentable =
        internalReference->GetPresentablePart();
    if (presentable.Get() != nullptr && m_editorStack.Get() != nullptr) {
      m_editorStack->RemoveEditor(sgutil::TMngPointer<IPresentablePart>(presentable));
    }
    internalReference->GetEditorPane()->SetContainer(nullptr);
    internalReference->ReleaseEditor();
  }
  m_editorManager.RemoveEditor(reference.Get());
}

// Returns an open editor that fits matchFlags, or opens a new one. For a new one the unsaved
// editor in its way is settled first, then the reference, the editor and its tab are made, the
// area laid out, the former editor deactivated, the listeners told and surplus editors closed. The
// failure to make an editor is passed on as an exception.
sgutil::TMngPointer<IEditorPart> CWorkbenchPage::OpenEditor(
    const sgutil::TMngPointer<IEditorInput>& input, const std::u16string& editorId, bool activate,
    int32_t matchFlags) {
  const bool byInput = (matchFlags & kMatchInput) != 0;
  const bool byId = (matchFlags & kMatchId) != 0;
  // With the input alone the editor manager searches the open editors. With the id only the
  // current editor is considered, and with both its input has to be equal too. Without either flag
  // a new editor is opened even if the same input is open.
  if (byInput || byId) {
    sgutil::TMngPointer<IEditorPart> found;
    if (byId) {
      found = FindEditorById(editorId);
      if (byInput && found.Get() != nullptr) {
        const sgutil::TMngPointer<IEditorInput> shown = found->GetEditorInput();
        if (shown.Get() == nullptr || input.Get() == nullptr || !shown->Equals(input.Get()))
          found = {};
      }
    } else {
      found = FindEditor(input.Get());
    }
    if (found.Get() != nullptr) {
      if (byInput) {
        // The editor gets the new input even though it matched, since the input may carry details
        // that Equals does not compare.
        if (auto* show = dynamic_cast<IShowEditorInput*>(found.Get())) show->ShowEditorInput(input);
      }
      if (activate) Activate(found.Get());
      return found;
    }
  }

  // An editor the user chose to keep at the reuse prompt is not asked
  // about again when the surplus editors close.
  const sgutil::TMngPointer<IEditorPart> kept = PrepareEditorReuse();

  // The tab shows the input's name and image until the editor names itself.
  sgutil::TMngPointer<CImage> image;
  std::u16string name;
  if (input.Get() != nullptr) {
    if (const sgutil::TMngPointer<CImageDescriptor> descriptor = input->GetImageDescriptor();
        descriptor.Get() != nullptr) {
      image = descriptor->CreateImage();
    }
    name = input->GetName();
  }
  const sgutil::TMngPointer<CEditorReference> reference =
      CEditorReference::Create(this, GetCompositeWindow(), editorId, name, image, input, u"");
  const sgutil::TMngPointer<IEditorReference> managed(reference);
  // Listed before the editor is made; the catch block below takes it off the list again if that
  // fails.
  m_editorManager.AddEditor(managed);
  sgutil::TMngPointer<IEditorPart> editor;
  // The reference, its pane and its tab come and go together: an editor
  // that cannot be made leaves nothing behind.
  try {
    reference->GetEditorPane()->SetContainer(m_editorStack.Get());
    editor = reference->GetEditor(true);
    if (editor.Get() == nullptr) SG_THROW(CWorkbenchException, u"The editor could not be made");
    m_editorStack->AddEditor(
        sgutil::TMngPointer<IPresentablePart>(reference->GetPresentablePart()));
  } catch (...) {
    DropEditorReference(managed);
    throw;
  }

  SetEditorAreaVisible(true);
  CMFCWorkbenchWindowShell* shell = m_window->GetWindowShell();
  // LayoutPage does not test for a minimised window itself. Clearing the flag leaves the layout to
  // a later resize.
  if (shell != nullptr && platform::IsIconic(shell->GetHandle())) {
    m_laidOut = false;
  } else if (m_pageComposite != nullptr) {
    LayoutPage();
  }
  const sgutil::TMngPointer<IWorkbenchPart> active = m_activePart.Lock();
  // Only the editor about to be replaced is deactivated here, so this has to come before
  // m_activeEditor changes. A view that is active stays so until Activate, and for good if
  // activate is false.
  if (active.Get() != nullptr && m_activeEditor.Get() != nullptr &&
      active.Get() == static_cast<IWorkbenchPart*>(m_activeEditor.Get())) {
    const sgutil::TMngPointer<IWorkbenchPartReference> activeReference =
        GetPartReference(active.Get());
    m_activePart = {};
    if (activeReference.Get() != nullptr) FirePartDeactivated(activeReference.Get());
  }
  // Set before the events, so that listeners already find the new editor. CloseEditor, called for
  // the surplus ones, then sees that the old editor is not the current one and looks for no
  // successor.
  m_activeEditor = editor;
  FirePartOpened(managed.Get());
  CloseSurplusEditors(editor.Get(), kept.Get());
  const sgutil::TMngPointer<IWorkbenchPartSite> site = editor->GetSite();
  const sgutil::TMngPointer<IEditorActionBarContributor> contributor =
      m_editorManager.GetActionBarContributor(site.Get() != nullptr ? site->GetId() : editorId);
  // Activate skips SetActiveEditor for an editor that is current already, so the contributor has
  // to be told here.
  if (contributor.Get() != nullptr) contributor->SetActiveEditor(editor.Get());
  if (activate) Activate(editor.Get());
  return editor;
}

// Settles the first unsaved editor in the list before a new one opens; editors without changes are
// left to CloseSurplusEditors. The result is the editor the user kept by cancelling, and empty in
// the other cases.
sgutil::TMngPointer<IEditorPart> CWorkbenchPage::PrepareEditorReuse() {
  const int32_t limit = EditorReuseLimit();
  if (limit == 0) return {};
  const auto references = m_editorManager.GetEditors();
  // Below the limit the new editor still fits: with a limit of 1 and no editor open, 0 < 1 ends it
  // here.
  if (static_cast<int32_t>(references.size()) < limit) return {};
  sgutil::TMngPointer<IEditorReference> dirty;
  for (const auto& reference : references) {
    if (reference->IsDirty()) {
      dirty = reference;
      break;
    }
  }
  if (dirty.Get() == nullptr) return {};
  const sgutil::TMngPointer<IEditorPart> editor = dirty->GetEditor(true);
  if (editor.Get() == nullptr) return {};
  auto* saveable = dynamic_cast<ISaveablePart*>(editor.Get());
  // An editor that does not need saving when it closes goes without a question, although it is
  // dirty.
  if (saveable == nullptr || !saveable->IsSaveOnCloseNeeded()) {
    CloseEditor(editor.Get(), false);
    return {};
  }
  const uint32_t answer =
      Ask(internal::win32::FrameworkText(u"CLOSE_EDITOR_AUTOMATICALLY_TITLE"),
          PageSaveChangesText(editor.Get()) +
              internal::win32::FrameworkText(u"CLOSE_EDITOR_AUTOMATICALLY_NOTE"),
          kPageSavePromptStyle);
  if (answer == kButtonYes) {
    // After a failed save the editor stays open. It is not reported as kept, so
    // CloseSurplusEditors comes to it again and asks once more.
    if (PageSaveQuietly(editor.Get())) CloseEditor(editor.Get(), false);
    return {};
  }
  if (answer == kButtonNo) {
    CloseEditor(editor.Get(), false);
    return {};
  }
  // Cancel: the new editor opens beside this one, which stays as it is.
  return editor;
}

// Closes editors in list order until the limit is met, passing over the new one. With a limit of
// 1, an old editor A and the new B, the count is 2; closing A brings it to 1 and the loop ends. If
// A was kept, the count drops as well and both stay open.
void CWorkbenchPage::CloseSurplusEditors(IEditorPart* newEditor, IEditorPart* kept) {
  const int32_t limit = EditorReuseLimit();
  if (limit == 0) return;
  // A copy, because closing an editor takes its reference off the manager's own list during the
  // loop.
  const auto references = m_editorManager.GetEditors();
  auto count = static_cast<int32_t>(references.size());
  if (count <= limit) return;
  for (const auto& reference : references) {
    if (count <= limit) break;
    sgutil::TMngPointer<IEditorPart> editor = reference->GetEditor(false);
    // Kept at the reuse prompt: counts as done, as a refused close does.
    if (kept != nullptr && editor.Get() == kept) {
      --count;
      continue;
    }
    if (editor.Get() != nullptr && editor.Get() != newEditor) {
      CloseEditor(editor.Get(), true);
      // Counted even if the user refuses the close, so that no other editor is closed in its
      // place.
      --count;
      continue;
    }
    // What is left here is the new editor, or a reference whose editor has not been made. A dirty
    // one is made so that it can be saved; if either step fails the closing stops, since dropping
    // the reference would lose the changes.
    if (reference->IsDirty()) {
      editor = reference->GetEditor(true);
      if (editor.Get() == nullptr) return;
      if (editor.Get() != newEditor && !PageSaveQuietly(editor.Get())) return;
    }
    if (editor.Get() == nullptr) editor = reference->GetEditor(false);
    if (editor.Get() == newEditor) continue;
    if (editor.Get() != nullptr) {
      // An editor made just now for saving leaves like any other: its history entries go, and the
      // page stops naming it as current or active before its reference is dropped.
      if (m_navigationHistory != nullptr) m_navigationHistory->RemoveEditor(editor.Get());
      if (editor.Get() == m_activeEditor.Get()) {
        if (m_activePart.Lock().Get() == static_cast<IWorkbenchPart*>(editor.Get()))
          m_activePart = {};
        FirePartDeactivated(reference.Get());
        m_activeEditor = {};
      }
    }
    DropEditorReference(reference);
    --count;
  }
}

// Makes an editor the current one: its contributor is told, its tab selected and the history
// informed. It leaves m_activePart alone and fires no part events, which is Activate's work. An
// editor the manager does not hold is ignored.
void CWorkbenchPage::SetActiveEditor(IEditorPart* editor) {
  const sgutil::TMngPointer<IEditorPart> held = m_editorManager.FindEditorPart(editor);
  if (held.Get() == nullptr) return;
  m_activeEditor = held;
  const sgutil::TMngPointer<IWorkbenchPartSite> site = editor->GetSite();
  if (site.Get() != nullptr) {
    const sgutil::TMngPointer<IEditorActionBarContributor> contributor =
        m_editorManager.GetActionBarContributor(site->GetId());
    if (contributor.Get() != nullptr) contributor->SetActiveEditor(editor);
  }
  const auto reference =
      m_editorManager.FindEditorReference(editor).DynamicCast<CEditorReference>();
  if (reference.Get() != nullptr && reference->GetPresentablePart().Get() != nullptr &&
      m_editorStack.Get() != nullptr) {
    m_editorStack->SelectEditor(
        sgutil::TMngPointer<IPresentablePart>(reference->GetPresentablePart()));
  }
  GetNavigationHistory().EditorActivated(editor);
}

// True when the editor is closed or there was nothing to close, as for null or an editor of
// another page; false when the user cancels or the save fails, and then nothing has changed on the
// page. The question comes first for that reason.
bool CWorkbenchPage::CloseEditor(IEditorPart* editor, bool save) {
  const sgutil::TMngPointer<IEditorReference> reference =
      m_editorManager.FindEditorReference(editor);
  if (editor == nullptr || reference.Get() == nullptr) return true;
  // The part stays alive until its reference has let it go.
  const sgutil::TMngPointer<IEditorPart> held = reference->GetEditor(false);
  if (save && PageIsDirty(editor)) {
    auto* saveable = dynamic_cast<ISaveablePart*>(editor);
    // The cast cannot have given null, because PageIsDirty answers true for an ISaveablePart only.
    if (saveable->IsSaveOnCloseNeeded() && !PromptToSave(editor, !m_promptWithoutCancel))
      return false;
  }
  // Its entries go before SetActiveEditor records the successor, so that the history does not lead
  // back to the editor being closed.
  if (m_navigationHistory != nullptr) m_navigationHistory->RemoveEditor(editor);
  if (editor == m_activeEditor.Get()) {
    // A successor that cannot be made is passed over; the close completes.
    m_activeEditor = {};
    sgutil::TMngPointer<IEditorReference> next = m_editorManager.GetNextEditor(reference.Get());
    const auto count = m_editorManager.GetEditors().size();
    // The walk starts from the closing editor, which is still listed, and ends when it comes round
    // to it again. With A closing and B and C open it tries B, then C, then stops at A. The count
    // bounds it if the order should not come back to A.
    for (size_t tried = 0; next.Get() != nullptr && next.Get() != reference.Get() && tried < count;
         ++tried) {
      sgutil::TMngPointer<IEditorPart> successor;
      try {
        successor = next->GetEditor(true);
      } catch (const std::exception&) {
        // An editor that cannot be made is not the successor.
      }
      if (successor.Get() != nullptr) {
        SetActiveEditor(successor.Get());
        break;
      }
      next = m_editorManager.GetNextEditor(next.Get());
    }
  }
  // The next part is sought while the closing editor is still the active one. Only when there is
  // none is the activation ended here and the status line cleared.
  if (m_activePart.Lock().Get() == static_cast<IWorkbenchPart*>(editor) && !ActivateNextPart()) {
    m_activePart = {};
    FirePartDeactivated(reference.Get());
    ClearStatusLine();
  }
  FirePartClosed(reference.Get());
  DropEditorReference(reference);
  return true;
}

bool CWorkbenchPage::CloseEditorReference(const sgutil::TMngPointer<IEditorReference>& reference,
                                          bool save) {
  const auto references = m_editorManager.GetEditors();
  // A reference that is no longer listed was closed earlier, which counts as done.
  if (std::none_of(references.begin(), references.end(),
                   [&](const auto& listed) { return listed.Get() == reference.Get(); })) {
    return true;
  }
  if (const sgutil::TMngPointer<IEditorPart> editor = reference->GetEditor(false);
      editor.Get() != nullptr) {
    return CloseEditor(editor.Get(), save);
  }
  // Never made, so neither active nor in the history.
  FirePartClosed(reference.Get());
  DropEditorReference(reference);
  return true;
}

// Closes the editors in list order. With save, a Cancel or a failed save stops it halfway with
// false: the editors before that one are closed, the rest stay open. Unlike CloseEditor it picks
// no successor after each one, which would make editors just to close them next.
bool CWorkbenchPage::CloseAllEditors(bool save) {
  for (const auto& reference : m_editorManager.GetEditors()) {
    // A listener told of an earlier close may have closed this one already.
    const auto listed = m_editorManager.GetEditors();
    if (std::none_of(listed.begin(), listed.end(),
                     [&](const auto& open) { return open.Get() == reference.Get(); })) {
      continue;
    }
    if (save && reference->IsDirty()) {
      // A dirty editor that has not been made yet is made here so that it can be saved. If that
      // fails, closing stops rather than dropping its changes.
      const sgutil::TMngPointer<IEditorPart> editor = reference->GetEditor(true);
      if (editor.Get() == nullptr) return false;
      if (!PromptToSave(editor.Get(), !m_promptWithoutCancel)) return false;
    }
    const sgutil::TMngPointer<IEditorPart> editor = reference->GetEditor(false);
    if (editor.Get() != nullptr && m_navigationHistory != nullptr)
      m_navigationHistory->RemoveEditor(editor.Get());
    if (editor.Get() != nullptr && editor.Get() == m_activeEditor.Get()) {
      if (m_activePart.Lock().Get() == static_cast<IWorkbenchPart*>(editor.Get())) {
        m_activePart = {};
        FirePartDeactivated(reference.Get());
        ClearStatusLine();
      }
      m_activeEditor = {};
    }
    FirePartClosed(reference.Get());
    DropEditorReference(reference);
  }
  // A new active part is chosen once, after the last editor has gone, and only if the closing left
  // none.
  if (m_activePart.Lock().Get() == nullptr) ActivateDefaultPart();
  return true;
}

// Covers the views as well as the editors, asking about each dirty part if confirm is set and
// saving quietly otherwise. True means that nothing holds the caller up, since each was saved or
// given up by the user. The first Cancel or failed save ends it with false, and what was saved
// before that stays saved.
bool CWorkbenchPage::SaveAllEditors(bool confirm) {
  for (const auto& reference : m_editorManager.GetEditors()) {
    if (!reference->IsDirty()) continue;
    const sgutil::TMngPointer<IEditorPart> editor = reference->GetEditor(true);
    if (editor.Get() == nullptr) return false;
    if (confirm ? !PromptToSave(editor.Get(), true) : !PageSaveQuietly(editor.Get())) return false;
  }
  for (const auto& reference : m_viewFactory.GetViewReferences()) {
    const sgutil::TMngPointer<IViewPart> view = reference->GetView(false);
    // A view that has not been made has nothing to save, so views are not made just to be asked,
    // whereas dirty editors are.
    if (view.Get() == nullptr || !PageIsDirty(view.Get())) continue;
    if (!confirm) {
      if (!PageSaveQuietly(view.Get())) return false;
      continue;
    }
    // A view may answer for itself; any other answer is the page's prompt.
    if (auto* answering = dynamic_cast<ISaveablePart2*>(view.Get()); answering != nullptr) {
      const int32_t answer = answering->PromptToSaveOnClose();
      if (answer == ISaveablePart2::kSaveYes) {
        if (!PageSaveQuietly(view.Get())) return false;
        continue;
      }
      if (answer == ISaveablePart2::kSaveNo) continue;
      if (answer == ISaveablePart2::kSaveCancel) return false;
    }
    if (!PromptToSave(view.Get(), true)) return false;
  }
  return true;
}

}  // namespace appframework::internal

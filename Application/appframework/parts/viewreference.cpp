/*
 * Stands for a view before it exists and carries it from creation to release. GetView calls
 * MakeView on demand, which builds the pane's control, the action bars, the site and the view's
 * own control in that order, and takes them down again when a step throws. ReleaseView saves the
 * view's state and then takes down the same things. ForgetContextMenus and DisposeSite serve both
 * paths. Property listeners and the pane belong to the reference and survive a release, so a later
 * GetView can start over with them.
 */
#include "appframework/parts/viewreference.h"

#include <algorithm>
#include <exception>

#include "appframework/layout/presentablepart.h"
#include "appframework/layout/viewpane.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/pagecomposite.h"
#include "appframework/nativewindow/profilememento.h"
#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/nativewindow/toolbarmanager.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/parts/partorientation.h"
#include "appframework/parts/viewpartactionbars.h"
#include "appframework/parts/viewsite.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/workbench/actionbarconfigurer.h"
#include "appframework/workbench/workbenchexception.h"
#include "appframework/workbench/workbenchpage.h"
#include "appframework/workbench/workbenchwindow.h"

namespace appframework::internal {

sgutil::TMngPointer<CViewReference> CViewReference::Create(CWorkbenchPage* page,
                                                           const std::u16string& id,
                                                           const std::u16string& name,
                                                           const std::u16string& secondaryId,
                                                           IMemento* memento) {
  sgutil::TMngPointer<CViewReference> reference(
      new CViewReference(page, id, name, secondaryId, memento));
  // The weak pointer can be set only once a strong one exists, so it is done here and not in the
  // constructor. A strong pointer to itself would keep the reference alive for ever.
  reference->m_self = sgutil::TWeakPointer<CViewReference>(reference);
  return reference;
}

CViewReference::CViewReference(CWorkbenchPage* page, const std::u16string& id,
                               const std::u16string& name, const std::u16string& secondaryId,
                               IMemento* memento)
    : m_page(page), m_id(id), m_name(name), m_secondaryId(secondaryId), m_memento(memento) {}

// Only lets the pointers go, the presentable part first because it was given the view and the
// pane. Saving the state and disposing the view is the work of ReleaseView, which has to run
// before.
CViewReference::~CViewReference() {
  m_presentablePart = {};
  m_site = {};
  m_actionBars = {};
  m_view = {};
  m_pane = {};
}

namespace {

// The result tells whether the list changed: the caller passes the listener on to the view only
// then, so a null or repeated listener never reaches the view from here.
bool AddReferenceListener(std::vector<IPropertyListener*>& list, IPropertyListener* listener) {
  if (listener == nullptr || std::find(list.begin(), list.end(), listener) != list.end())
    return false;
  list.push_back(listener);
  return true;
}

bool RemoveReferenceListener(std::vector<IPropertyListener*>& list, IPropertyListener* listener) {
  const auto found = std::find(list.begin(), list.end(), listener);
  if (found == list.end()) return false;
  list.erase(found);
  return true;
}

}  // namespace

void CViewReference::AddPartPropertyListener(IPropertyListener* listener) {
  AddReferenceListener(m_partPropertyListeners, listener);
}

void CViewReference::AddPropertyListener(IPropertyListener* listener) {
  // The view, once it exists, tells the listener itself.
  if (AddReferenceListener(m_propertyListeners, listener) && m_view.Get() != nullptr) {
    m_view->AddPropertyListener(listener);
  }
}

void CViewReference::RemovePartPropertyListener(IPropertyListener* listener) {
  RemoveReferenceListener(m_partPropertyListeners, listener);
}

void CViewReference::RemovePropertyListener(IPropertyListener* listener) {
  if (RemoveReferenceListener(m_propertyListeners, listener) && m_view.Get() != nullptr) {
    m_view->RemovePropertyListener(listener);
  }
}

std::u16string CViewReference::GetContentDescription() {
  // The cast gives null both without a view and for a view that lacks IWorkbenchPart2; the answer
  // is empty in both cases.
  auto* part = dynamic_cast<IWorkbenchPart2*>(m_view.Get());
  return part != nullptr ? part->GetContentDescription() : std::u16string();
}

IWorkbenchPage* CViewReference::GetPage() { return m_page; }

sgutil::TMngPointer<IWorkbenchPart> CViewReference::GetPart(bool restore) {
  return sgutil::TMngPointer<IWorkbenchPart>(GetView(restore));
}

std::u16string CViewReference::GetPartName() {
  auto* part = dynamic_cast<IWorkbenchPart2*>(m_view.Get());
  // The name given at construction answers until a view can, so asking for the name does not
  // create the view.
  return part != nullptr ? part->GetPartName() : m_name;
}

std::u16string CViewReference::GetTitle() {
  return m_view.Get() != nullptr ? m_view->GetTitle() : std::u16string();
}

sgutil::TMngPointer<CImage> CViewReference::GetTitleImage() {
  return m_view.Get() != nullptr ? m_view->GetTitleImage() : sgutil::TMngPointer<CImage>();
}

std::u16string CViewReference::GetTitleToolTip() {
  return m_view.Get() != nullptr ? m_view->GetTitleToolTip() : std::u16string();
}

sgutil::TMngPointer<CViewPane> CViewReference::CreatePane() {
  // Made once and kept across releases, which dispose only the pane's control; the pane's address
  // stays the same for the life of the reference.
  if (m_pane.Get() == nullptr) m_pane = sgutil::TMngPointer<CViewPane>(new CViewPane(this));
  return m_pane;
}

sgutil::TMngPointer<CPartPane> CViewReference::GetPane() { return CreatePane(); }

sgutil::TMngPointer<CPresentablePart> CViewReference::GetPresentablePart() {
  // Asking never creates the view: without one the answer is null. The part is made once for a
  // view, and ReleaseView drops it with that view.
  if (m_presentablePart.Get() == nullptr && m_view.Get() != nullptr) {
    m_presentablePart = sgutil::TMngPointer<CPresentablePart>(new CPresentablePart(
        sgutil::TMngPointer<IWorkbenchPart>(m_view),
        sgutil::TMngPointer<IViewReference>(m_self.Lock()), CreatePane().Get()));
  }
  return m_presentablePart;
}

sgutil::TMngPointer<IViewPart> CViewReference::GetView(bool restore) {
  if (m_view.Get() == nullptr && restore) m_view = MakeView();
  return m_view;
}

sgutil::TMngPointer<IMemento> CViewReference::StateRoot() {
  if (m_memento != nullptr)
    return sgutil::TMngPointer<IMemento>(m_memento, [](void*) {});  // the page owns it
  // Without a memento from the page each call makes a new one, so what ReleaseView saves into it
  // is not found by a later MakeView.
  return sgutil::TMngPointer<IMemento>(new ext::win32::CProfileMemento(u""));
}

sgutil::TMngPointer<IViewPart> CViewReference::MakeView() {
  auto* extensions = ext::CWorkbenchPartExtensions::GetInstance();
  const sgutil::TMngPointer<IViewPart> view = extensions->CreatePart(m_id).DynamicCast<IViewPart>();
  // Nothing has been built yet, so an id that yields no view needs no undoing.
  if (view.Get() == nullptr) SG_THROW(CWorkbenchException);
  const sgutil::TMngPointer<CViewPane> pane = CreatePane();
  bool initialised = false;
  try {
    const sgutil::TMngPointer<ext::win32::CWin32Composite> control =
        pane->GetControl(m_page->GetCompositeWindow());
    // A click into the view activates it.
    control->AddListener(m_page);
    IWorkbenchWindow* window = m_page->GetWorkbenchWindow();
    // Stays null when the window is no CWorkbenchWindow or has no configurer; the action bars
    // accept that and skip the status line.
    sgutil::TMngPointer<IStatusLineManager> statusLine;
    if (auto* workbenchWindow = dynamic_cast<CWorkbenchWindow*>(window)) {
      const sgutil::TMngPointer<CActionBarConfigurer> bars =
          workbenchWindow->GetActionBarConfigurer();
      if (bars.Get() != nullptr) statusLine = bars->GetStatusLineManager();
    }
    // The bars come before the site, because the site takes them in its constructor.
    m_actionBars = sgutil::TMngPointer<CViewPartActionBars>(new CViewPartActionBars(
        window, sgutil::TMngPointer<CMenuManager>(new CMenuManager()), 1,
        sgutil::TMngPointer<CToolBarManager>(new CToolBarManager()), statusLine));
    m_site = sgutil::TMngPointer<CViewSite>(new CViewSite(
        m_page, control.Get(), window, m_id, m_secondaryId, extensions->GetName(m_id),
        extensions->GetPluginId(m_id), sgutil::TMngPointer<IActionBars>(m_actionBars)));
    const sgutil::TMngPointer<IMemento> state = StateRoot()->GetChild(m_id);
    // A part whose Init was called, even one that threw, may hold what it
    // made there: it is disposed.
    initialised = true;
    view->Init(sgutil::TMngPointer<IViewSite>(m_site), state.Get());
    // Done between Init and CreatePartControl, so the window has its direction before the view
    // fills it.
    ApplyPartOrientation(view.Get(), control->GetHWND());
    view->CreatePartControl(control.Get());
  } catch (...) {
    // Undoes the steps in the order ReleaseView uses: context menus, view, site and bars, then the
    // control. m_view and the listeners need no undoing, as they are touched only after the last
    // step that this handler covers.
    try {
      ForgetContextMenus();
    } catch (...) {  // the first failure is the one to tell
    }
    if (initialised) {
      try {
        view->Dispose();
      } catch (...) {  // the first failure is the one to tell
      }
    }
    DisposeSite();
    pane->DisposeControl();
    // The inner handlers have ended by now, so this passes on the exception that stopped the
    // creation, not one from the clean-up.
    throw;
  }
  // Connects the listeners that were added while there was no view; AddPropertyListener connects
  // later ones itself.
  for (IPropertyListener* listener : m_propertyListeners) view->AddPropertyListener(listener);
  m_view = view;
  // Fired last, with m_view set: a listener that asks for the view gets this one and does not
  // start a second creation.
  m_page->FirePartOpened(this);
  return view;
}

void CViewReference::ReleaseView() {
  if (m_view.Get() == nullptr) {
    // The pane's control may exist without a view, so it is disposed here too.
    if (m_pane.Get() != nullptr) m_pane->DisposeControl();
    return;
  }
  // This reference keeps the view alive for the steps that follow the clearing of m_view.
  const sgutil::TMngPointer<IViewPart> view = m_view;
  // What the save or the context menus throw passes on once the view is
  // gone.
  std::exception_ptr failure;
  try {
    const sgutil::TMngPointer<IMemento> root = StateRoot();
    sgutil::TMngPointer<IMemento> state = root->GetChild(m_id);
    // The first save creates the entry for the id; later saves into the same memento write to the
    // one found.
    if (state.Get() == nullptr) state = root->CreateChild(m_id);
    view->SaveState(state.Get());
  } catch (...) {
    failure = std::current_exception();
  }
  // Taken off the view before its disposal, so changes it tells meanwhile do not reach them. The
  // list itself stays, ready for the next view.
  for (IPropertyListener* listener : m_propertyListeners) view->RemovePropertyListener(listener);
  m_presentablePart = {};
  // From here on the reference answers as one without a view, also to calls that come in while the
  // view is being disposed.
  m_view = {};
  try {
    ForgetContextMenus();
  } catch (...) {
    // The earlier failure wins: when both the save and the context menus throw, the caller hears
    // of the save.
    if (!failure) failure = std::current_exception();
  }
  try {
    view->Dispose();
  } catch (...) {
    // An exception from the view's Dispose takes the place of one noted before, but the site, the
    // bars and the control are still taken down first.
    DisposeSite();
    if (m_pane.Get() != nullptr) m_pane->DisposeControl();
    throw;
  }
  DisposeSite();
  if (m_pane.Get() != nullptr) m_pane->DisposeControl();
  // Told only now, with everything taken down, so a caller that catches it can call GetView again.
  if (failure) std::rethrow_exception(failure);
}

// The site knows the view's context menus only by address, and a view may
// let them go in its Dispose: they are disposed and forgotten before it.
void CViewReference::ForgetContextMenus() {
  // DisposeSite disposes the same site once more later, so the site's Dispose has to bear a second
  // call.
  if (m_site.Get() != nullptr) m_site->Dispose();
}

// The view is disposed before its action bars: it may still reach its own
// menu and tool bar until then.
void CViewReference::DisposeSite() {
  // The locals keep both objects alive while the members are already null, so a call back into the
  // reference during the disposal finds neither. It also makes a second DisposeSite do nothing.
  const sgutil::TMngPointer<CViewSite> site = m_site;
  const sgutil::TMngPointer<CViewPartActionBars> actionBars = m_actionBars;
  m_site = {};
  m_actionBars = {};
  if (site.Get() != nullptr) site->Dispose();
  if (actionBars.Get() != nullptr) actionBars->Dispose();
}

}  // namespace appframework::internal

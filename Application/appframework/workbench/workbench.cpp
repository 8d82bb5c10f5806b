/*
 * Sets up the workbench, opens or restores its windows and switches perspectives. Both ways to a
 * window start with MakeWindow, which lists the window and fills its bars, then tell the advisor
 * that the frame is made, give the window its page and end in RunOpenHooks; a restore also places
 * the frame before the page is laid out. The constructor installs a presentation factory and a
 * source of parent windows for message boxes, both held outside the object, and the destructor
 * withdraws them.
 */
#include "appframework/workbench/workbench.h"

#include "appframework/dialogs/messagebox.h"
#include "appframework/layout/layoutpresentationfactory.h"
#include "appframework/nativewindow/coolbarmanager.h"
#include "appframework/nativewindow/imenumanager.h"
#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/plugins/editorregistry.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/preferences/product.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/presentations/workbenchpresentationfactory.h"
#include "appframework/workbench/actionbaradvisor.h"
#include "appframework/workbench/actionbarconfigurer.h"
#include "appframework/workbench/iapplication.h"
#include "appframework/workbench/platformui.h"
#include "appframework/workbench/windowstate.h"
#include "appframework/workbench/workbenchadvisor.h"
#include "appframework/workbench/workbenchexception.h"
#include "appframework/workbench/workbenchwindow.h"
#include "appframework/workbench/workbenchwindowadvisor.h"
#include "appframework/workbench/workbenchwindowconfigurer.h"
#include "platform/windows/screen.h"

namespace appframework::internal {

namespace {

// The boxes that name no parent belong to the window the user works in.
platform::WindowHandle ActiveWindowShell() {
  // Each step may come up empty, for instance while no window is open yet; the answer is then
  // kNoWindow.
  const sgutil::TMngPointer<IWorkbench> workbench = CPlatformUI::GetWorkbench();
  const sgutil::TMngPointer<IWorkbenchWindow> window =
      workbench != nullptr ? workbench->GetActiveWorkbenchWindow()
                           : sgutil::TMngPointer<IWorkbenchWindow>();
  ext::win32::CWin32Shell* shell = window != nullptr ? window->GetShell() : nullptr;
  return shell != nullptr ? shell->GetHandle() : platform::kNoWindow;
}

}  // namespace

// The stored id wins, then the first product's property. Only when both are empty does the first
// registered instantiator serve. An id for which the registry returns null goes straight to the
// built-in factory, without trying the registered ones, so the result is never null.
sgutil::TMngPointer<CAbstractPresentationFactory> CWorkbench::ChoosePresentationFactory(
    const std::u16string& storedId, const std::vector<sgutil::TMngPointer<IProduct>>& products) {
  std::u16string id = storedId;
  // A configuration without a product is no reason to fail: the id stays
  // empty and the registered or built-in factory serves.
  if (id.empty() && !products.empty())
    id = products.front()->GetProperty(u"org.eclipse.ui/presentationFactoryId");
  sgutil::TMngPointer<CAbstractPresentationFactory> factory;
  if (id.empty()) {
    const auto instantiators =
        ext::CPresentationFactoryExtensions::GetInstance()->GetInstantiators();
    if (!instantiators.empty()) {
      factory = sgutil::TMngPointer<CAbstractPresentationFactory>(instantiators.front()->Create());
    }
  } else {
    factory = ext::CPresentationFactoryExtensions::GetInstance()->CreatePresentationFactory(id);
  }
  if (factory.Get() == nullptr)
    factory =
        sgutil::TMngPointer<CAbstractPresentationFactory>(new CWorkbenchPresentationFactory());
  return factory;
}

// The stored id and the product list are read once, here: a changed preference takes effect only
// with the next workbench.
CWorkbench::CWorkbench(const sgutil::TMngPointer<CWorkbenchAdvisor>& advisor)
    : m_advisor(advisor),
      m_presentationFactory(ChoosePresentationFactory(
          CPlatformUI::GetPreferenceStore()->GetString(u"presentationFactoryId"),
          ext::CProductExtensions::GetInstance()->GetProducts())) {
  // The page's stacks make their presentations with it.
  SetLayoutPresentationFactory(m_presentationFactory);
  SetDefaultParentShellSource(&ActiveWindowShell);
}

CWorkbench::~CWorkbench() {
  // Withdrawn first, so that no message box asks ActiveWindowShell for a parent while the windows
  // are being let go.
  SetDefaultParentShellSource(nullptr);
  // Only this workbench's own factory is withdrawn; one that other code has installed since then
  // stays in place.
  if (GetLayoutPresentationFactory().Get() == m_presentationFactory.Get())
    SetLayoutPresentationFactory({});
  // Released by hand instead of being left to the order of the members: the windows go while the
  // advisor is still held.
  m_presentationFactory = {};
  m_windows.clear();
  m_advisor = {};
}

void* CWorkbench::GetAdapter(const std::type_info& type) {
  // The cast matters because the result is a void pointer: the caller can only turn it back into
  // an IWorkbench pointer if it holds exactly that base's address.
  return type == typeid(IWorkbench) ? static_cast<IWorkbench*>(this) : nullptr;
}

sgutil::TMngPointer<IWorkbenchWindow> CWorkbench::GetActiveWorkbenchWindow() {
  if (m_windows.empty()) return {};
  // The window listed first stands for the active one, so opening further windows does not change
  // the answer while it stays in the list.
  return sgutil::TMngPointer<IWorkbenchWindow>(m_windows.front());
}

sgutil::TMngPointer<IEditorRegistry> CWorkbench::GetEditorRegistry() {
  return sgutil::TMngPointer<IEditorRegistry>(ext::CEditorRegistry::GetInstance());
}

sgutil::TMngPointer<IPerspectiveRegistry> CWorkbench::GetPerspectiveRegistry() {
  return sgutil::TMngPointer<IPerspectiveRegistry>(ext::CPerspectiveRegistry::GetInstance());
}

sgutil::TMngPointer<CWorkbenchWindow> CWorkbench::MakeWindow() {
  sgutil::TMngPointer<CWorkbenchWindow> window(new CWorkbenchWindow(this));
  // Listed before its bars are filled, so code that runs during the filling can already find the
  // window through the workbench.
  m_windows.push_back(window);
  window->FillActionBars(kFillMenuBar | kFillCoolBar | kFillStatusLine);
  const auto configurer = window->GetWindowConfigurer();
  const auto bars = window->GetActionBarConfigurer();
  // A bar that the configurer hides is still filled above; it is only left out of this update.
  // Each manager may also be missing.
  if (configurer.Get() != nullptr && bars.Get() != nullptr) {
    if (configurer->GetShowMenuBar() && bars->GetMenuManager().Get() != nullptr) {
      static_cast<IContributionManager*>(bars->GetMenuManager().Get())->Update(false);
    }
    if (configurer->GetShowCoolBar() && bars->GetCoolBarManager().Get() != nullptr) {
      bars->GetCoolBarManager()->Update(false);
    }
    if (configurer->GetShowStatusLine() && bars->GetStatusLineManager().Get() != nullptr) {
      bars->GetStatusLineManager()->Update(false);
    }
  }
  return window;
}

// Runs the advisor's hooks once the window has its page, in a fixed order: PostWindowRestore comes
// first and only for a window marked as restored, the other three for both kinds. A window without
// an advisor skips them all.
void CWorkbench::RunOpenHooks(CWorkbenchWindow& window) {
  const sgutil::TMngPointer<CWorkbenchWindowAdvisor> advisor = window.GetWindowAdvisor();
  if (advisor.Get() == nullptr) return;
  if (window.IsRestored()) advisor->PostWindowRestore();
  advisor->OpenIntro();
  advisor->PostWindowCreate();
  advisor->PostWindowOpen();
}

sgutil::TMngPointer<IWorkbenchWindow> CWorkbench::OpenWorkbenchWindow(
    const std::u16string& perspectiveId, IAdaptable* input) {
  const sgutil::TMngPointer<CWorkbenchWindow> window = MakeWindow();
  // Comes before OpenPage, so the advisor can work on the frame while it has no page yet.
  m_advisor->WindowFrameMade(window.Get());
  window->OpenPage(perspectiveId, input);
  RunOpenHooks(*window);
  return sgutil::TMngPointer<IWorkbenchWindow>(window);
}

sgutil::TMngPointer<IWorkbenchWindow> CWorkbench::OpenWorkbenchWindow(IAdaptable* input) {
  return OpenWorkbenchWindow(m_advisor->GetInitialWindowPerspectiveId(), input);
}

// The window must not be null. Only a window without a page uses the input, by opening one; a page
// that is already there is switched to the new perspective and returned, and the input is ignored.
sgutil::TMngPointer<IWorkbenchPage> CWorkbench::ShowPerspective(const std::u16string& perspectiveId,
                                                                IWorkbenchWindow* window,
                                                                IAdaptable* input) {
  const sgutil::TMngPointer<IWorkbenchPage> page = window->GetActivePage();
  if (page.Get() == nullptr) return window->OpenPage(perspectiveId, input);
  const sgutil::TMngPointer<IPerspectiveDescriptor> current = page->GetPerspective();
  // Asking for the perspective that is already shown returns early, without a registry lookup or
  // another SetPerspective.
  if (current.Get() != nullptr && current->GetId() == perspectiveId) return page;
  const sgutil::TMngPointer<IPerspectiveDescriptor> descriptor =
      ext::CPerspectiveRegistry::GetInstance()->FindPerspectiveWithId(perspectiveId);
  if (descriptor.Get() == nullptr) {
    // Thrown before the page is touched, so it goes on showing its current perspective.
    SG_THROW(CWorkbenchException, u"Failed to show perspective because it is not registered");
  }
  page->SetPerspective(descriptor);
  return page;
}

sgutil::TMngPointer<IWorkbenchPage> CWorkbench::ShowPerspective(const std::u16string& perspectiveId,
                                                                IWorkbenchWindow* window) {
  return ShowPerspective(perspectiveId, window, nullptr);
}

// Answers status 1 when the store gives no usable placement and status 0 once a window has been
// restored. Without an application the start-up show command counts as kSwShowNormal, which leaves
// the choice to the saved maximised flag.
sgutil::TMngPointer<IStatus> CWorkbench::RestoreState() {
  IApplication* application = GetApplication();
  const int32_t startupShow =
      application != nullptr ? application->GetStartupShowCommand() : platform::kSwShowNormal;
  const sgutil::TMngPointer<IPreferenceStore> store = CPlatformUI::GetPreferenceStore();
  const std::optional<platform::WindowPlacement> placement =
      ReadSavedPlacement(*store, startupShow);
  // Decided before MakeWindow, so this way out leaves no window behind and the caller can open a
  // fresh one.
  if (!placement) return sgutil::TMngPointer<IStatus>(new CStatus(1));

  const sgutil::TMngPointer<CWorkbenchWindow> window = MakeWindow();
  std::u16string perspectiveId = store->Contains(u"defaultPerspectiveId")
                                     ? store->GetString(u"defaultPerspectiveId")
                                     : std::u16string();
  // The store can be edited by hand: a perspective that is no longer
  // registered gives way to the initial one instead of failing the start.
  if (perspectiveId.empty() ||
      ext::CPerspectiveRegistry::GetInstance()->FindPerspectiveWithId(perspectiveId).Get() ==
          nullptr) {
    perspectiveId = m_advisor->GetInitialWindowPerspectiveId();
  }
  // The frame takes its saved place before the advisor may show it, and
  // before the page is laid out in it.
  if (ext::win32::CWin32Shell* shell = window->GetShell()) {
    platform::SetWindowPlacement(shell->GetHandle(), *placement);
  }
  m_advisor->WindowFrameMade(window.Get());
  window->RestorePage(perspectiveId, nullptr);
  // Has to be set before RunOpenHooks, which reads it to decide on PostWindowRestore.
  window->SetRestored(true);
  RunOpenHooks(*window);
  // Paints what is due at once instead of waiting for the message loop. The shell is fetched again
  // because the hooks have run since it was last used.
  if (ext::win32::CWin32Shell* shell = window->GetShell())
    platform::UpdateWindow(shell->GetHandle());
  return sgutil::TMngPointer<IStatus>(new CStatus(0));
}

}  // namespace appframework::internal

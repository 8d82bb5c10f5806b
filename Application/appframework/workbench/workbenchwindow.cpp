/*
 * Ties a native frame to the configurers, advisors and active page that give it content.
 * Construction goes through the frame, window configurer, window advisor, action-bar configurer,
 * contents and action-bar advisor, in that order, because later steps are handed or read what
 * earlier ones made. Opening and restoring a page both end in the private OpenPage, which
 * announces the page before laying it out. Closing is a question the advisor or the page may
 * refuse, while teardown follows the frame's destruction through ShellDestroyed. The shell and the
 * active page can each be null, so closing, saving and teardown test for them.
 */
#include "appframework/workbench/workbenchwindow.h"

#include <algorithm>

#include "appframework/nativewindow/coolbarmanager.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/mfcworkbenchwindowshell.h"
#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/ipartlistener.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchpart.h"
#include "appframework/perspectives/perspectivedescriptor.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/widgets/componentorientation.h"
#include "appframework/widgets/locale.h"
#include "appframework/workbench/actionbaradvisor.h"
#include "appframework/workbench/actionbarconfigurer.h"
#include "appframework/workbench/platformui.h"
#include "appframework/workbench/runnablewithprogressrunner.h"
#include "appframework/workbench/windowstate.h"
#include "appframework/workbench/workbench.h"
#include "appframework/workbench/workbenchadvisor.h"
#include "appframework/workbench/workbenchpage.h"
#include "appframework/workbench/workbenchwindowadvisor.h"
#include "appframework/workbench/workbenchwindowconfigurer.h"
#include "platform/windows/menu.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"

namespace appframework::internal {

namespace {

template <class Listener>
void WindowListenerAdd(std::vector<Listener*>& list, Listener* listener) {
  // Null and duplicates are dropped silently, so a listener added twice hears an event once and a
  // single removal is enough.
  if (listener != nullptr && std::find(list.begin(), list.end(), listener) == list.end())
    list.push_back(listener);
}

template <class Listener>
void WindowListenerRemove(std::vector<Listener*>& list, Listener* listener) {
  // Removing a listener that was never added does nothing. The lists hold plain pointers, so
  // removal never deletes the listener.
  const auto it = std::find(list.begin(), list.end(), listener);
  if (it != list.end()) list.erase(it);
}

// Tells the listeners listed when the event starts, skipping one that an
// earlier listener removed (and perhaps deleted) meanwhile; listeners added
// during the event hear from the next one.
template <class Listener, class Call>
void WindowListenerFire(const std::vector<Listener*>& list, Call call) {
  // The copy keeps the loop valid when a listener adds or removes during the call, which could
  // reallocate or shift the live vector. With A, B and C listed, if A removes B and adds D, then C
  // is still called, B is skipped and D waits.
  const std::vector<Listener*> snapshot = list;
  for (Listener* listener : snapshot) {
    // Only the pointer value is compared, so a removed listener is not dereferenced. The live list
    // is read again before each call, so the window must outlast the event.
    if (std::find(list.begin(), list.end(), listener) != list.end()) call(listener);
  }
}

}  // namespace

CWorkbenchWindow::CWorkbenchWindow(CWorkbench* workbench) : m_workbench(workbench) {
  // The frame deletes itself with its window; until it is shown it stays
  // hidden.
  auto* shell = new CMFCWorkbenchWindowShell();
  // The starting frame leaves an eighth of the work area free on each side. A work area of 1920 by
  // 1040 at the origin gives left 240, top 130, right 1680 and bottom 910, which is three quarters
  // of each dimension.
  const platform::Rect work = platform::GetWorkArea();
  const platform::Rect initial{
      work.left + (work.right - work.left) / 8, work.top + (work.bottom - work.top) / 8,
      work.right - (work.right - work.left) / 8, work.bottom - (work.bottom - work.top) / 8};
  if (!shell->Create(u"", platform::kWsOverlapped, initial, platform::kNoWindow)) {
    // No window exists to take the frame object with it, so it has to be deleted here. m_shell is
    // still null at this point.
    delete shell;
    SG_THROW(sgutil::CException);
  }
  m_shell = shell;
  // A right-to-left locale mirrors the frame, though not its children: the
  // bars and the page composite mirror themselves.
  constexpr intptr_t kMirroredFrame = 0x00500000;
  const platform::WindowHandle frame = m_shell->GetHandle();
  // The current extended style is read first so that only the mirroring bits change and the rest
  // are written back as they were.
  const intptr_t exStyle = platform::GetWindowLongPtr(frame, platform::kGwlExStyle);
  const bool leftToRight =
      ext::CComponentOrientation::GetOrientation(ext::CLocale::GetDefault())->IsLeftToRight();
  platform::SetWindowLongPtr(
      frame, platform::kGwlExStyle,
      leftToRight ? (exStyle & ~kMirroredFrame) : (exStyle | kMirroredFrame));
  m_shell->SetWorkbenchWindow(this);
  // A hook that throws leaves no frame behind that would call back into
  // this half-made window.
  try {
    // The configurer has to exist before the advisor, which receives it on creation and reads its
    // settings later.
    m_windowConfigurer = sgutil::TMngPointer<CWorkbenchWindowConfigurer>(
        new CWorkbenchWindowConfigurer(this, GetWorkbenchConfigurer()));
    m_windowAdvisor = m_workbench->GetAdvisor()->CreateWorkbenchWindowAdvisor(
        sgutil::TMngPointer<IWorkbenchWindowConfigurer>(m_windowConfigurer));
    // PreWindowOpen runs before the contents are made, so choices it makes on the configurer, such
    // as which bars to show, are in place when CreateWindowContents reads them.
    if (m_windowAdvisor.Get() != nullptr) m_windowAdvisor->PreWindowOpen();
    m_actionBarConfigurer = sgutil::TMngPointer<CActionBarConfigurer>(new CActionBarConfigurer(
        sgutil::TMngPointer<IWorkbenchWindowConfigurer>(m_windowConfigurer)));
    if (m_windowAdvisor.Get() != nullptr) m_windowAdvisor->CreateWindowContents(m_shell);
    // Menu choices arrive as WM_MENUCOMMAND with the item's position, which
    // the frame maps back to the item's contribution.
    const platform::MenuHandle menu = platform::GetMenu(m_shell->GetHandle());
    // The frame has a menu only if the contents step made one, hence the test.
    if (menu != platform::kNoMenu) platform::SetMenuStyle(menu, platform::kMnsNotifyByPos);
    if (m_windowAdvisor.Get() != nullptr) {
      // The window and its advisor both hold this action-bar advisor. The window calls it in
      // FillActionBars and the window advisor disposes it in DisposeAdvisors.
      m_actionBarAdvisor = m_windowAdvisor->CreateAndKeepActionBarAdvisor(
          sgutil::TMngPointer<IActionBarConfigurer>(m_actionBarConfigurer));
    }
  } catch (...) {
    // The link is cut before the frame is destroyed, so that its destruction does not reach
    // ShellDestroyed on this object. The destructor will not run after a throwing constructor, but
    // the managed members already set are still released.
    m_shell->SetWorkbenchWindow(nullptr);
    platform::DestroyWindow(m_shell->GetHandle());
    m_shell = nullptr;
    throw;
  }
}

CWorkbenchWindow::~CWorkbenchWindow() {
  // A frame still open goes with the window; its destruction tears the
  // contents down first.
  if (m_shell != nullptr) {
    // The frame is told first, since DestroyWindow runs its teardown synchronously while this
    // object is already being destroyed.
    m_shell->WindowGoes();
    platform::DestroyWindow(m_shell->GetHandle());
  }
  // The advisors are released before the configurers they were created with. After a normal
  // teardown these pointers are already empty and the assignments change nothing.
  m_actionBarAdvisor = {};
  m_windowAdvisor = {};
  m_pageListeners.clear();
  m_perspectiveListeners.clear();
  m_perspectiveListeners2.clear();
  m_perspectiveListeners3.clear();
  m_actionBarConfigurer = {};
  m_windowConfigurer = {};
  m_activePage = {};
}

IWorkbench* CWorkbenchWindow::GetWorkbench() { return m_workbench; }

sgutil::TMngPointer<IWorkbenchConfigurer> CWorkbenchWindow::GetWorkbenchConfigurer() const {
  // The advisor is used without a test, so the workbench must have one before it constructs a
  // window.
  return m_workbench->GetAdvisor()->GetWorkbenchConfigurer();
}

void CWorkbenchWindow::AddPageListener(IPageListener* listener) {
  WindowListenerAdd(m_pageListeners, listener);
}

void CWorkbenchWindow::RemovePageListener(IPageListener* listener) {
  WindowListenerRemove(m_pageListeners, listener);
}

void CWorkbenchWindow::AddPerspectiveListener(IPerspectiveListener* listener) {
  // The base list decides for all three: a listener already in it returns here, before the
  // narrower lists are looked at.
  if (listener == nullptr || std::find(m_perspectiveListeners.begin(), m_perspectiveListeners.end(),
                                       listener) != m_perspectiveListeners.end()) {
    return;
  }
  m_perspectiveListeners.push_back(listener);
  // A listener is also filed under each extended interface it implements, so one that implements
  // both sits in three lists. Each event then goes to just one list and needs no cast when it
  // fires.
  if (auto* second = dynamic_cast<IPerspectiveListener2*>(listener))
    WindowListenerAdd(m_perspectiveListeners2, second);
  if (auto* third = dynamic_cast<IPerspectiveListener3*>(listener))
    WindowListenerAdd(m_perspectiveListeners3, third);
}

void CWorkbenchWindow::RemovePerspectiveListener(IPerspectiveListener* listener) {
  WindowListenerRemove(m_perspectiveListeners, listener);
  // The casts inspect the listener object itself, so it must still be alive when it is removed. A
  // null listener passes through without effect.
  if (auto* second = dynamic_cast<IPerspectiveListener2*>(listener))
    WindowListenerRemove(m_perspectiveListeners2, second);
  if (auto* third = dynamic_cast<IPerspectiveListener3*>(listener))
    WindowListenerRemove(m_perspectiveListeners3, third);
}

ext::win32::CWin32Shell* CWorkbenchWindow::GetShell() { return m_shell; }

void CWorkbenchWindow::SetActivePage(const sgutil::TMngPointer<IWorkbenchPage>& page) {
  // The page is stored before the event, so a listener that asks for GetActivePage gets the new
  // one. The event fires even if the same page was already active.
  m_activePage = page;
  FirePageActivated(page.Get());
}

sgutil::TMngPointer<IWorkbenchPage> CWorkbenchWindow::OpenPage(const std::u16string& perspectiveId,
                                                               bool restoring) {
  const sgutil::TMngPointer<CWorkbenchPage> page(
      new CWorkbenchPage(this, perspectiveId, restoring));
  // The page becomes active before it is laid out, so code run by the layout can already find it
  // through the window. Listeners hear page activated, page opened and perspective activated, in
  // that order, all before the layout.
  SetActivePage(sgutil::TMngPointer<IWorkbenchPage>(page));
  FirePageOpened(page.Get());
  const sgutil::TMngPointer<IPerspectiveDescriptor> perspective = page->GetPerspective();
  FirePerspectiveActivated(page.Get(), perspective.Get());
  if (restoring) {
    page->LayoutPage();
  } else {
    page->EnsureLayout();
  }
  const sgutil::TMngPointer<IWorkbenchPart> active = page->GetActivePart();
  // The layout may leave no active part, or one that is not visible; the default part is activated
  // in both cases.
  if (active.Get() == nullptr || !page->IsPartVisible(active.Get())) page->ActivateDefaultPart();
  return sgutil::TMngPointer<IWorkbenchPage>(page);
}

sgutil::TMngPointer<IWorkbenchPage> CWorkbenchWindow::OpenPage(const std::u16string& perspectiveId,
                                                               IAdaptable* /*input*/) {
  return OpenPage(perspectiveId, false);
}

sgutil::TMngPointer<IWorkbenchPage> CWorkbenchWindow::OpenPage(IAdaptable* input) {
  // The perspective comes from the workbench advisor. The active page is returned instead of the
  // call's result, so if a listener switched pages meanwhile the caller gets the current one.
  OpenPage(m_workbench->GetAdvisor()->GetInitialWindowPerspectiveId(), input);
  return m_activePage;
}

sgutil::TMngPointer<IWorkbenchPage> CWorkbenchWindow::RestorePage(
    const std::u16string& perspectiveId, IAdaptable* /*input*/) {
  return OpenPage(perspectiveId, true);
}

void CWorkbenchWindow::Run(bool /*fork*/, bool /*cancelable*/,
                           const sgutil::TMngPointer<IRunnableWithProgress>& runnable) {
  // Both flags are ignored, so callers cannot choose the thread or make the job cancelable through
  // them. The call returns once RunAndWait does.
  CRunnableWithProgressRunner runner(runnable);
  runner.RunAndWait();
}

bool CWorkbenchWindow::Close() {
  // The advisor is asked first, and its refusal leaves both the store and the page untouched. A
  // true result only means the close was agreed to; the frame is not destroyed here.
  if (m_windowAdvisor != nullptr && !m_windowAdvisor->PreWindowShellClose()) return false;
  // A window whose page failed to open, or that is closed before it has
  // one, has nothing to ask.
  // The placement goes into the store before the page closes, since the
  // page's close saves the store; a refused close writes it again next
  // time.
  SaveWindowState();
  if (m_activePage != nullptr && !m_activePage->Close()) return false;
  return true;
}

void CWorkbenchWindow::SaveWindowState() { SaveWindowState(GetWorkbenchConfigurer()); }

void CWorkbenchWindow::SaveWindowState(
    const sgutil::TMngPointer<IWorkbenchConfigurer>& configurer) {
  ext::win32::CWin32Shell* shell = GetShell();
  // Without a frame there is no placement to read, so nothing is written.
  if (shell == nullptr) return;
  SWindowPageState pageState;
  // A null pointer tells the saving function that there is no page, which differs from a page
  // whose perspective or active part is missing: that one is passed with the matching id left
  // empty.
  const SWindowPageState* page = nullptr;
  if (m_activePage != nullptr) {
    const sgutil::TMngPointer<IPerspectiveDescriptor> perspective = m_activePage->GetPerspective();
    if (perspective != nullptr) pageState.perspectiveId = perspective->GetId();
    const sgutil::TMngPointer<IWorkbenchPart> part = m_activePage->GetActivePart();
    sgutil::TMngPointer<IWorkbenchPartSite> site;
    if (part != nullptr) site = part->GetSite();
    if (site != nullptr) pageState.activePartId = site->GetId();
    page = &pageState;
  }
  // A missing configurer counts as not asking for save and restore.
  const bool saveAndRestore = configurer != nullptr && configurer->GetSaveAndRestore();
  // The qualifier is needed because the member functions of the same name hide the namespace
  // function inside this class.
  internal::SaveWindowState(shell->GetHandle(), saveAndRestore, *CPlatformUI::GetPreferenceStore(),
                            page);
}

void CWorkbenchWindow::FillActionBars(uint32_t flags) {
  // Does nothing if the window advisor supplied no action-bar advisor, or once the contents are
  // disposed.
  if (m_actionBarAdvisor != nullptr) m_actionBarAdvisor->FillActionBars(flags);
}

void CWorkbenchWindow::DisposeContents() {
  // Whoever still holds the page must not reach the frame's composite
  // through it: the composite goes with the frame.
  if (auto* page = dynamic_cast<CWorkbenchPage*>(m_activePage.Get())) page->ForgetComposite();
  if (m_windowAdvisor.Get() != nullptr) {
    // The advisors are disposed while the configurers and the active page are still set, so their
    // hooks can use them. PostWindowClose comes after that, as the last call on the window
    // advisor. Clearing each pointer is what makes a second call harmless.
    m_windowAdvisor->DisposeAdvisors();
    m_actionBarAdvisor = {};
    m_windowAdvisor->PostWindowClose();
    m_windowAdvisor = {};
  }
  if (m_actionBarConfigurer.Get() != nullptr) m_actionBarConfigurer->Dispose();
  m_actionBarConfigurer = {};
  m_windowConfigurer = {};
  // The page's parts live in the frame's page composite, which goes with
  // the frame.
  m_activePage = {};
}

void CWorkbenchWindow::CloseAtWorkbenchEnd() {
  auto* page = dynamic_cast<CWorkbenchPage*>(m_activePage.Get());
  // A page that is already closed has been through this, so neither the placement nor the page is
  // handled again. The cast gives null when there is no active page.
  if (m_shell == nullptr || page == nullptr || page->IsClosed()) return;
  // Saving and closing have separate handlers, so a failed save does not keep the page from
  // closing.
  try {
    SaveWindowState();
  } catch (...) {
    // The window closes without its state.
  }
  try {
    page->CloseUnrefused(false);
  } catch (...) {
    // Closing goes on whatever the page does.
  }
}

void CWorkbenchWindow::ShellDestroyed() {
  if (auto* page = dynamic_cast<CWorkbenchPage*>(m_activePage.Get())) page->ForgetComposite();
  DisposeContents();
  // Cleared only after the contents are gone, so advisor hooks that run during disposal still get
  // the frame from GetShell. The frame object is not deleted here, as it deletes itself.
  m_shell = nullptr;
}

void CWorkbenchWindow::FirePageActivated(IWorkbenchPage* page) {
  WindowListenerFire(m_pageListeners,
                     [page](IPageListener* listener) { listener->PageActivated(page); });
}

void CWorkbenchWindow::FirePageClosed(IWorkbenchPage* page) {
  WindowListenerFire(m_pageListeners,
                     [page](IPageListener* listener) { listener->PageClosed(page); });
}

void CWorkbenchWindow::FirePageOpened(IWorkbenchPage* page) {
  WindowListenerFire(m_pageListeners,
                     [page](IPageListener* listener) { listener->PageOpened(page); });
}

void CWorkbenchWindow::FirePerspectiveActivated(IWorkbenchPage* page,
                                                IPerspectiveDescriptor* perspective) {
  WindowListenerFire(m_perspectiveListeners, [&](IPerspectiveListener* listener) {
    listener->PerspectiveActivated(page, perspective);
  });
}

void CWorkbenchWindow::FirePerspectiveChanged(IWorkbenchPage* page,
                                              IPerspectiveDescriptor* perspective,
                                              const std::u16string& changeId) {
  WindowListenerFire(m_perspectiveListeners, [&](IPerspectiveListener* listener) {
    listener->PerspectiveChanged(page, perspective, changeId);
  });
}

void CWorkbenchWindow::FirePerspectiveChanged(IWorkbenchPage* page,
                                              IPerspectiveDescriptor* perspective,
                                              IWorkbenchPartReference* part,
                                              const std::u16string& changeId) {
  // The overload with a part reaches only listeners of the second interface, while the one without
  // goes to the base list. One call therefore never notifies a listener twice.
  WindowListenerFire(m_perspectiveListeners2, [&](IPerspectiveListener2* listener) {
    listener->PerspectiveChanged(page, perspective, part, changeId);
  });
}

void CWorkbenchWindow::FirePerspectiveClosed(IWorkbenchPage* page,
                                             IPerspectiveDescriptor* perspective) {
  // Closed, deactivated and opened events exist only on the third interface; a plain perspective
  // listener does not hear them.
  WindowListenerFire(m_perspectiveListeners3, [&](IPerspectiveListener3* listener) {
    listener->PerspectiveClosed(page, perspective);
  });
}

void CWorkbenchWindow::FirePerspectiveDeactivated(IWorkbenchPage* page,
                                                  IPerspectiveDescriptor* perspective) {
  WindowListenerFire(m_perspectiveListeners3, [&](IPerspectiveListener3* listener) {
    listener->PerspectiveDeactivated(page, perspective);
  });
}

void CWorkbenchWindow::FirePerspectiveOpened(IWorkbenchPage* page,
                                             IPerspectiveDescriptor* perspective) {
  WindowListenerFire(m_perspectiveListeners3, [&](IPerspectiveListener3* listener) {
    listener->PerspectiveOpened(page, perspective);
  });
}

}  // namespace appframework::internal

// A workbench window of a workbench with the application's advisors: the
// construction order, the close order (advisor, page, placement, bars),
// the saved placement, the listener lists and long jobs on a worker thread.

#include "appframework/workbench/workbenchwindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "appframework/actions/action.h"
#include "appframework/nativewindow/mfcworkbenchwindowshell.h"
#include "appframework/nativewindow/pagecomposite.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/ipartlistener.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/perspectives/perspectivedescriptor.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/widgets/locale.h"
#include "appframework/workbench/actionbaradvisor.h"
#include "appframework/workbench/actionbarconfigurer.h"
#include "appframework/workbench/platformui.h"
#include "appframework/workbench/workbench.h"
#include "appframework/workbench/workbenchconfigurer.h"
#include "appframework/workbench/workbenchexception.h"
#include "appframework/workbench/workbenchwindowadvisor.h"
#include "appframework/workbench/workbenchwindowconfigurer.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "workbenchfixture.h"

namespace appframework::internal {
namespace workbenchwindow_test {

using Log = std::vector<std::string>;

// Builds real workbench windows whose advisors write their calls into one shared log, so that the
// order of construction and teardown is compared as a list. The workbench advisor owns that log;
// the window advisor it creates gets a reference and passes it on to the action bar advisor. The
// fixture sets up advisor, configurer and workbench, and each test then makes its own window. What
// a close saves is read back from the global preference store. The later tests hang recording
// listeners on a window and let it run a job that throws.
class CWindowTestActionBarAdvisor : public CActionBarAdvisor {
 public:
  CWindowTestActionBarAdvisor(const sgutil::TMngPointer<IActionBarConfigurer>& configurer, Log& log)
      : CActionBarAdvisor(configurer), m_log(log) {}
  void Dispose() override {
    m_log.push_back("actionBarAdvisor.Dispose");
    CActionBarAdvisor::Dispose();
  }

 protected:
  // Registers one action under "a1"; the maximised-window test looks it up by that id to see that
  // the registration reached the action bar configurer.
  void MakeActions(IWorkbenchWindow*) override {
    sgutil::TMngPointer<CAction> a1(new CAction(u"&Open"));
    a1->SetId(u"a1");
    Register(sgutil::TMngPointer<IAction>(a1));
  }

 private:
  Log& m_log;
};

class CWindowTestAdvisor : public CWorkbenchWindowAdvisor {
 public:
  CWindowTestAdvisor(const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& configurer, Log& log)
      : CWorkbenchWindowAdvisor(configurer), m_log(log) {}
  void PreWindowOpen() override {
    m_log.push_back("PreWindowOpen");
    // Differs from what the other bars show, so the construction test can tell that a setting made
    // here reaches the window's configurer.
    GetWindowConfigurer()->SetShowPerspectiveBar(false);
  }
  // Makes cool bar and status line directly on the frame's handle and then the page composite, all
  // through the window configurer. Of the bars only the success is kept; the composite is kept as
  // a plain pointer to compare with the shell's own.
  win32::CMFCPageComposite* CreateWindowContents(ext::win32::CWin32Shell* shell) override {
    m_log.push_back("CreateWindowContents");
    coolBar = GetWindowConfigurer()->CreateCoolBarControl(shell->GetHandle()) != nullptr;
    statusLine = GetWindowConfigurer()->CreateStatusLineControl(shell->GetHandle()) != nullptr;
    composite = GetWindowConfigurer()->CreatePageComposite(shell);
    return composite;
  }
  sgutil::TMngPointer<CActionBarAdvisor> CreateActionBarAdvisor(
      const sgutil::TMngPointer<IActionBarConfigurer>& configurer) override {
    m_log.push_back("CreateActionBarAdvisor");
    return sgutil::TMngPointer<CActionBarAdvisor>(
        new CWindowTestActionBarAdvisor(configurer, m_log));
  }
  bool PreWindowShellClose() override {
    m_log.push_back("PreWindowShellClose");
    // False refuses the close before the placement or the perspective is written.
    return allowClose;
  }
  void PostWindowClose() override { m_log.push_back("PostWindowClose"); }
  void Dispose() override { m_log.push_back("advisor.Dispose"); }

  bool allowClose = true;
  bool coolBar = false;
  bool statusLine = false;
  // Not owned here; the test only compares the address with that of the shell's composite.
  win32::CMFCPageComposite* composite = nullptr;

 private:
  Log& m_log;
};

// The application's advisor, with a window advisor of its own.
class CWindowTestWorkbenchAdvisor : public CWorkbenchAdvisor {
 public:
  sgutil::TMngPointer<CWorkbenchWindowAdvisor> CreateWorkbenchWindowAdvisor(
      const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& configurer) override {
    // Kept with its own type so that tests can reach allowClose and the recorded results. A
    // further window replaces it, so it belongs to the window made last.
    advisor = sgutil::TMngPointer<CWindowTestAdvisor>(new CWindowTestAdvisor(configurer, log));
    return sgutil::TMngPointer<CWorkbenchWindowAdvisor>(advisor);
  }
  // OpenPage(nullptr) names no perspective, and the page then opens with this one.
  std::u16string GetInitialWindowPerspectiveId() override {
    return workbenchtest::kResearchPerspective;
  }

  // Declared before the advisor, which holds a reference to it: members go in reverse order, so
  // this object lets go of its advisor while the log still exists.
  Log log;
  sgutil::TMngPointer<CWindowTestAdvisor> advisor;
};

// A workbench (not the global one) with the advisor, saving its window.
class WorkbenchWindowTest : public workbenchtest::WorkbenchTest {
 protected:
  // The advisor must have its configurer before a window is made, since window and configurer work
  // together from construction on. Saving is switched on so that a close writes its placement.
  WorkbenchWindowTest() {
    workbenchAdvisor->InternalBasicInitialize(configurer);
    configurer->SetSaveAndRestore(true);
  }

  static platform::WindowHandle Frame(CWorkbenchWindow& window) {
    return window.GetShell()->GetHandle();
  }
  // The process's store, although the workbench under test is not the global one.
  static IPreferenceStore& Store() { return *CPlatformUI::GetPreferenceStore(); }

  sgutil::TMngPointer<CWindowTestWorkbenchAdvisor> workbenchAdvisor{
      new CWindowTestWorkbenchAdvisor()};
  sgutil::TMngPointer<IWorkbenchConfigurer> configurer{new CWorkbenchConfigurer()};
  // Must stay below workbenchAdvisor: members are initialised in the order they are declared, and
  // this one is built from the advisor.
  CWorkbench workbench{workbenchAdvisor};
};

TEST_F(WorkbenchWindowTest, ConstructionMakesTheFrameAdvisorContentsAndBarsInOrder) {
  CWorkbenchWindow window(&workbench);
  EXPECT_EQ(workbenchAdvisor->log,
            (Log{"PreWindowOpen", "CreateWindowContents", "CreateActionBarAdvisor"}));
  // The cast proves the concrete frame type, which is also needed to reach the page composite.
  auto* shell = dynamic_cast<CMFCWorkbenchWindowShell*>(window.GetShell());
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(shell->GetWorkbenchWindow(), &window);
  EXPECT_EQ(window.GetWorkbench(), &workbench);
  EXPECT_FALSE(platform::IsWindowVisible(Frame(window)));  // shown by the workbench

  const auto windowConfigurer = window.GetWindowConfigurer();
  EXPECT_TRUE(windowConfigurer->GetShowCoolBar());
  EXPECT_TRUE(windowConfigurer->GetShowFastViewBars());
  EXPECT_TRUE(windowConfigurer->GetShowMenuBar());
  EXPECT_FALSE(windowConfigurer->GetShowPerspectiveBar());  // the advisor's PreWindowOpen
  EXPECT_FALSE(windowConfigurer->GetShowProgressIndicator());
  EXPECT_TRUE(windowConfigurer->GetShowStatusLine());
  EXPECT_EQ(windowConfigurer->GetInitialSize(), sggui::CPoint(0, 0));
  EXPECT_EQ(windowConfigurer->GetWindow(), &window);
  // Window and workbench configurer must hand out the same object, or a setting made through one
  // would be missing in the other.
  EXPECT_EQ(configurer->GetWindowConfigurer(&window).Get(), windowConfigurer.Get());
  windowConfigurer->SetTitle(u"Quillan – Genesis");
  EXPECT_EQ(windowConfigurer->GetTitle(), u"Quillan – Genesis");

  // The contents: bars and a page composite over the frame's client area.
  EXPECT_TRUE(workbenchAdvisor->advisor->coolBar);
  EXPECT_TRUE(workbenchAdvisor->advisor->statusLine);
  ASSERT_EQ(workbenchAdvisor->advisor->composite, &shell->GetPageComposite());
  EXPECT_EQ(platform::GetParent(shell->GetPageComposite().GetHandle()), Frame(window));
  EXPECT_EQ(shell->GetPageComposite().GetBounds(), sggui::CRect(0, 4, 4, 4));
}

TEST_F(WorkbenchWindowTest, ARightToLeftLocaleMirrorsTheFrame) {
  // The default locale belongs to the process, so it is kept here and put back at the end for the
  // tests that follow.
  const sgutil::TMngPointer<ext::CLocale> previous = ext::CLocale::GetDefault();
  for (const uint32_t codePage : {1255u, 1252u}) {
    SCOPED_TRACE(codePage);
    // Set before the window is built, because the frame takes its extended style at its creation.
    ext::CLocale::SetDefault(sgutil::TMngPointer<ext::CLocale>(new ext::CLocale(codePage, 0x040D)));
    CWorkbenchWindow window(&workbench);
    const intptr_t exStyle = platform::GetWindowLongPtr(Frame(window), platform::kGwlExStyle);
    // Code page 1255 must set both bits of the mask, 0x00400000 and 0x00100000; 1252 must set
    // neither. The language id is the same in both rounds, so the code page alone decides.
    EXPECT_EQ(exStyle & 0x00500000, codePage == 1255 ? 0x00500000 : 0);
  }
  ext::CLocale::SetDefault(previous);
}

TEST_F(WorkbenchWindowTest, ARefusedCloseWritesNothing) {
  CWorkbenchWindow window(&workbench);
  // Gives the window a perspective, so that the missing "defaultPerspectiveId" below comes from
  // the refusal and not from having no page.
  window.OpenPage(nullptr);
  platform::ShowWindow(Frame(window), platform::kSwShow);
  // Drops the entries of the construction; what follows in the log belongs to the close.
  workbenchAdvisor->log.clear();
  workbenchAdvisor->advisor->allowClose = false;
  EXPECT_FALSE(window.Close());
  EXPECT_EQ(workbenchAdvisor->log, (Log{"PreWindowShellClose"}));
  EXPECT_FALSE(Store().Contains(u"topLeft"));
  EXPECT_FALSE(Store().Contains(u"defaultPerspectiveId"));
  EXPECT_NE(window.GetActivePage(), nullptr);
}

TEST_F(WorkbenchWindowTest, AMaximisedWindowClosesInOrderAndSavesItsNormalRectangle) {
  // Held by a counted pointer, and the test goes on asking the window object after its frame was
  // destroyed.
  sgutil::TMngPointer<CWorkbenchWindow> window(new CWorkbenchWindow(&workbench));
  const sgutil::TMngPointer<IWorkbenchPage> page = window->OpenPage(nullptr);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetPerspective()->GetId(), workbenchtest::kResearchPerspective);
  // Position 40, 30 with size 600 by 400 gives right 40 + 600 = 640 and bottom 30 + 400 = 430, the
  // numbers expected in the store.
  platform::MoveWindow(Frame(*window), 40, 30, 600, 400, false);
  // Maximised after the move, so the current rectangle is no longer the normal one; the saved
  // numbers must still be those of the move.
  platform::ShowWindow(Frame(*window), platform::kSwShowMaximized);
  window->FillActionBars(kFillMenuBar | kFillCoolBar | kFillStatusLine);
  // A reference of its own keeps the configurer alive, so that its disposal can be checked after
  // the window has let go of it.
  const auto bars = window->GetActionBarConfigurer();
  EXPECT_NE(bars->FindGlobalAction(u"a1"), nullptr);
  workbenchAdvisor->log.clear();

  EXPECT_TRUE(window->Close());
  // The key "topLeft" holds the top edge alone; the left edge has its own key.
  EXPECT_EQ(Store().GetInt(u"topLeft"), 30);
  EXPECT_EQ(Store().GetInt(u"left"), 40);
  EXPECT_EQ(Store().GetInt(u"right"), 640);
  EXPECT_EQ(Store().GetInt(u"bottom"), 430);
  EXPECT_TRUE(Store().GetBoolean(u"ShowMaximized"));
  EXPECT_EQ(Store().GetString(u"defaultPerspectiveId"), workbenchtest::kResearchPerspective);

  // The frame's destruction releases the advisors, then the bars, then the
  // page; the frame is gone with its window.
  platform::DestroyWindow(Frame(*window));
  // PreWindowShellClose stands there once: the destruction after an agreed close does not ask the
  // advisor again.
  EXPECT_EQ(workbenchAdvisor->log, (Log{"PreWindowShellClose", "actionBarAdvisor.Dispose",
                                        "advisor.Dispose", "PostWindowClose"}));
  EXPECT_TRUE(bars->IsDisposed());
  EXPECT_EQ(window->GetActionBarConfigurer(), nullptr);
  EXPECT_EQ(window->GetActivePage(), nullptr);
  EXPECT_EQ(window->GetShell(), nullptr);
  window->DisposeContents();  // a second teardown does nothing
}

TEST_F(WorkbenchWindowTest, AWindowWithoutAPageClosesAndSavesItsPlacement) {
  CWorkbenchWindow window(&workbench);
  platform::MoveWindow(Frame(window), 40, 30, 600, 400, false);
  platform::ShowWindow(Frame(window), platform::kSwShow);
  // An unknown perspective id throws and leaves the window as it was, without a page, and it can
  // still be closed.
  EXPECT_THROW(window.OpenPage(u"p.missing", nullptr), CWorkbenchException);
  EXPECT_EQ(window.GetActivePage(), nullptr);
  EXPECT_TRUE(window.Close());
  EXPECT_EQ(Store().GetInt(u"left"), 40);
  EXPECT_FALSE(Store().GetBoolean(u"ShowMaximized"));
  // Without a page there is no perspective to remember, while the placement is saved all the same.
  EXPECT_FALSE(Store().Contains(u"defaultPerspectiveId"));

  // With saving off the placement goes back to its defaults.
  configurer->SetSaveAndRestore(false);
  // SaveState succeeds here too, but instead of keeping the old values it resets them: "left" goes
  // from 40 to 0.
  EXPECT_TRUE(window.GetWindowConfigurer()->SaveState()->GetCode() == 0);
  EXPECT_EQ(Store().GetInt(u"left"), 0);
}

// Records what it was told; may remove (and delete) another listener, or
// itself, while being told.
class CRecordingPageListener : public IPageListener, public IPerspectiveListener3 {
 public:
  CRecordingPageListener(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}
  void PageActivated(IWorkbenchPage*) override { Told("activated"); }
  void PageClosed(IWorkbenchPage*) override { Told("closed"); }
  void PageOpened(IWorkbenchPage*) override { Told("opened"); }
  void PerspectiveActivated(IWorkbenchPage*, IPerspectiveDescriptor* perspective) override {
    const std::u16string id = perspective->GetId();
    // Copies each UTF-16 unit into one char, which is right for ids in plain ASCII such as the one
    // used here.
    Told("perspective " + std::string(id.begin(), id.end()));
  }
  void PerspectiveChanged(IWorkbenchPage*, IPerspectiveDescriptor*,
                          const std::u16string&) override {
    Told("changed");
  }
  void PerspectiveChanged(IWorkbenchPage*, IPerspectiveDescriptor*, IWorkbenchPartReference*,
                          const std::u16string&) override {
    // Worded differently from the overload without a part, so the log shows which of the two was
    // called.
    Told("changed part");
  }
  void PerspectiveClosed(IWorkbenchPage*, IPerspectiveDescriptor*) override {
    Told("perspective closed");
  }
  void PerspectiveDeactivated(IWorkbenchPage*, IPerspectiveDescriptor*) override {
    Told("deactivated");
  }
  void PerspectiveOpened(IWorkbenchPage*, IPerspectiveDescriptor*) override {
    Told("perspective opened");
  }

  // Must be set before removeAndDelete or removeSelf is used, because Told calls through it
  // without a check.
  CWorkbenchWindow* window = nullptr;
  // Points at the owning pointer rather than the listener: after reset it is empty, and the next
  // event skips the removal.
  std::unique_ptr<CRecordingPageListener>* removeAndDelete = nullptr;
  bool removeSelf = false;

 private:
  // Writes its line first and then changes the lists, all from inside the window's notification.
  // The other listener has to leave both lists before it is deleted, otherwise the window would
  // call a destroyed object.
  void Told(const std::string& what) {
    m_log.push_back(m_name + " " + what);
    if (removeAndDelete != nullptr && *removeAndDelete) {
      window->RemovePageListener(removeAndDelete->get());
      window->RemovePerspectiveListener(removeAndDelete->get());
      removeAndDelete->reset();
    }
    // Leaving the lists does not end the call in progress, so the line already written stays in
    // the log.
    if (removeSelf) {
      window->RemovePageListener(this);
      window->RemovePerspectiveListener(this);
    }
  }
  std::string m_name;
  Log& m_log;
};

TEST_F(WorkbenchWindowTest, ListenersAreToldOnceAndOnesRemovedDuringAnEventAreSkipped) {
  CWorkbenchWindow window(&workbench);
  Log told;
  CRecordingPageListener a("a", told);
  auto b = std::make_unique<CRecordingPageListener>("b", told);
  CRecordingPageListener c("c", told);
  // b never removes anybody and needs no window.
  a.window = c.window = &window;
  // a comes twice, yet must be told once for each event; its place in the order is that of its
  // first adding.
  for (CRecordingPageListener* each : {&a, b.get(), &c, &a}) {
    window.AddPageListener(each);
    window.AddPerspectiveListener(each);
  }
  // Page and perspective may be null here because the handlers for these two events ignore them.
  // PerspectiveActivated would not do, as it asks the perspective for its id.
  window.FirePerspectiveOpened(nullptr, nullptr);
  window.FirePerspectiveChanged(nullptr, nullptr, nullptr, u"viewHide");
  EXPECT_EQ(told, (Log{"a perspective opened", "b perspective opened", "c perspective opened",
                       "a changed part", "b changed part", "c changed part"}));

  // a deletes b and c leaves during the first event: b is not told, c
  // finishes its own call and hears nothing more.
  told.clear();
  a.removeAndDelete = &b;
  c.removeSelf = true;
  window.OpenPage(nullptr);
  // The page tells of its perspective while it is made, the window then of
  // the page and again of its perspective.
  EXPECT_EQ(told, (Log{"a perspective opened", "c perspective opened",
                       "a perspective t.perspective.research", "a activated", "a opened",
                       "a perspective t.perspective.research"}));

  window.RemovePageListener(&c);  // not listed any more: nothing happens
}

// Notes its thread and throws with 40 of 100 units done, so Run has to deal with a task that was
// begun and never finished.
class CFailingWindowJob : public IRunnableWithProgress {
 public:
  void Run(const sgutil::TMngPointer<IProgressMonitor>& monitor) override {
    ranOn = std::this_thread::get_id();
    monitor->BeginTask(u"Index", 100);
    monitor->Worked(40);
    throw std::runtime_error("index damaged");
  }
  // Stays at the id that stands for no thread until Run is entered.
  std::thread::id ranOn;
};

TEST_F(WorkbenchWindowTest, RunPassesAJobsFailureToTheCaller) {
  CWorkbenchWindow window(&workbench);
  sgutil::TMngPointer<CFailingWindowJob> job(new CFailingWindowJob());
  // The exception is thrown on the worker and must arrive at the caller with its own type, not
  // wrapped or lost.
  EXPECT_THROW(window.Run(true, false, sgutil::TMngPointer<IRunnableWithProgress>(job)),
               std::runtime_error);
  // The first check shows that the job ran at all, the second that it ran on a thread other than
  // the caller's.
  EXPECT_NE(job->ranOn, std::thread::id());
  EXPECT_NE(job->ranOn, std::this_thread::get_id());
}

}  // namespace workbenchwindow_test
}  // namespace appframework::internal

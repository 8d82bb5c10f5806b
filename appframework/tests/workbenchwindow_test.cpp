// A workbench window with stand-ins for the workbench, the application's
// window advisor, the frame and the page: construction order, the close
// order (advisor, page, placement, bars), the saved placement, the
// listener lists and long jobs on a worker thread.

#include "appframework/workbench/workbenchwindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "appframework/actions/action.h"
#include "appframework/parts/ipartlistener.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchpartreference.h"
#include "appframework/perspectives/perspectivedescriptor.h"
#include "appframework/preferences/scopecontexts.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/widgets/locale.h"
#include "appframework/win32/coolbarmanager.h"
#include "appframework/win32/framelayout.h"
#include "appframework/win32/menumanager.h"
#include "appframework/win32/pagecomposite.h"
#include "appframework/win32/statuslinemanager.h"
#include "appframework/win32/win32shell.h"
#include "appframework/workbench/actionbaradvisor.h"
#include "appframework/workbench/actionbarconfigurer.h"
#include "appframework/workbench/iworkbenchwindowhost.h"
#include "appframework/workbench/workbenchexception.h"
#include "appframework/workbench/workbenchwindowconfigurer.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "preferencefixture.h"

namespace appframework::internal {
namespace workbenchwindow_test {

using Log = std::vector<std::string>;

// Owns a real frame window and the page composite, and notes which workbench window was attached
// to it. The host lends it out as a raw pointer and remains its owner.
class CWindowTestShell : public IWorkbenchWindowShell {
 public:
  CWindowTestShell() {
    frame.Create(u"Workbench", platform::kWsVisible, {0, 0, 10, 10}, platform::kNoWindow);
    // Gives the frame the normal rectangle that the placement tests expect: left 40, top 30, right
    // 40 + 600 = 640 and bottom 30 + 400 = 430.
    platform::MoveWindow(frame.GetHandle(), 40, 30, 600, 400, false);
  }
  ext::win32::CWin32Shell* GetShell() override { return &frame; }
  win32::CMFCPageComposite* GetPageComposite() override { return &composite; }
  void SetWorkbenchWindow(CWorkbenchWindow* told) override { window = told; }

  ext::win32::CWin32Shell frame;
  win32::CMFCPageComposite composite;
  CWorkbenchWindow* window = nullptr;
};

class CWindowTestActionBarAdvisor : public CActionBarAdvisor {
 public:
  CWindowTestActionBarAdvisor(const sgutil::TMngPointer<IActionBarConfigurer>& configurer, Log& log)
      : CActionBarAdvisor(configurer), m_log(log) {}
  void Dispose() override {
    // Logged before the base class disposes, so the entry marks the start of the disposal in the
    // close order.
    m_log.push_back("actionBarAdvisor.Dispose");
    CActionBarAdvisor::Dispose();
  }

 protected:
  void MakeActions(IWorkbenchWindow*) override {
    sgutil::TMngPointer<CAction> a1(new CAction(u"&Open"));
    a1->SetId(u"a1");
    // Registration is what lets the test find "a1" among the global actions once the bars are
    // filled.
    Register(sgutil::TMngPointer<IAction>(a1));
  }

 private:
  Log& m_log;
};

// Logs the window's calls in the order they arrive and notes what the configurer handed back. The
// log belongs to the host, so the advisor must not be called after the host is gone.
class CWindowTestAdvisor : public IWorkbenchWindowAdvisor {
 public:
  CWindowTestAdvisor(const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& configurer, Log& log)
      : m_configurer(configurer), m_log(log) {}
  void PreWindowOpen() override {
    m_log.push_back("PreWindowOpen");
    // Changes one setting away from the value its neighbours have, so the test can see that this
    // call reached the window's own configurer.
    m_configurer->SetShowPerspectiveBar(false);
  }
  void CreateWindowContents(ext::win32::CWin32Shell* shell) override {
    m_log.push_back("CreateWindowContents");
    // Only success is recorded, not the control, so the test can check it without holding a
    // pointer into the frame's contents.
    coolBar = m_configurer->CreateCoolBarControl(shell->GetHandle()) != nullptr;
    statusLine = m_configurer->CreateStatusLineControl(shell->GetHandle()) != nullptr;
    composite = m_configurer->CreatePageComposite(shell);
  }
  sgutil::TMngPointer<CActionBarAdvisor> CreateActionBarAdvisor(
      const sgutil::TMngPointer<IActionBarConfigurer>& configurer) override {
    m_log.push_back("CreateActionBarAdvisor");
    return sgutil::TMngPointer<CActionBarAdvisor>(new CWindowTestActionBarAdvisor(configurer, m_log));
  }
  bool PreWindowShellClose() override {
    m_log.push_back("PreWindowShellClose");
    // The entry is logged before the answer is given, so a refused close still shows that the
    // advisor was asked.
    return allowClose;
  }
  void PostWindowClose() override { m_log.push_back("PostWindowClose"); }
  void Dispose() override { m_log.push_back("advisor.Dispose"); }

  bool allowClose = true;
  bool coolBar = false;
  bool statusLine = false;
  win32::CMFCPageComposite* composite = nullptr;

 private:
  sgutil::TMngPointer<IWorkbenchWindowConfigurer> m_configurer;
  Log& m_log;
};

// A page that can refuse to close and otherwise does nothing. Its perspective carries the id the
// page was opened with, which is the id expected in the store after a close.
class CWindowTestPage : public IWorkbenchPage {
 public:
  CWindowTestPage(const std::u16string& perspectiveId, Log& log)
      : m_perspective(new CPerspectiveDescriptor(perspectiveId, u"Research", u"", {})), m_log(log) {}
  void Activate(IWorkbenchPart*) override {}
  bool CloseAllEditors(bool) override { return true; }
  bool CloseEditor(IEditorPart*, bool) override { return true; }
  bool Close() override {
    m_log.push_back("page.Close");
    return allowClose;
  }
  sgutil::TMngPointer<IEditorPart> GetActiveEditor() override { return {}; }
  sgutil::TMngPointer<IWorkbenchPart> GetActivePart() override { return {}; }
  std::vector<sgutil::TMngPointer<IEditorReference>> GetEditorReferences() override { return {}; }
  sgutil::TMngPointer<IPerspectiveDescriptor> GetPerspective() override {
    return sgutil::TMngPointer<IPerspectiveDescriptor>(m_perspective);
  }
  void HideView(IViewPart*) override {}
  bool IsPartVisible(IWorkbenchPart*) override { return true; }

  bool allowClose = true;

 private:
  sgutil::TMngPointer<CPerspectiveDescriptor> m_perspective;
  Log& m_log;
};

class CWindowTestConfigurer : public IWorkbenchConfigurer {
 public:
  bool GetSaveAndRestore() const override { return saveAndRestore; }
  void SetSaveAndRestore(bool value) override { saveAndRestore = value; }
  bool saveAndRestore = true;
};

// Supplies the window with its shell, advisor, page and preferences, and keeps typed pointers to
// what it made so that tests can inspect them or switch off their consent to close.
class CWindowTestWorkbench : public IWorkbenchWindowHost {
 public:
  // Returns null once a test has reset the shell, which is how a frame that cannot be made is
  // simulated.
  IWorkbenchWindowShell* CreateWindowShell(CWorkbenchWindow*) override { return shell.get(); }
  sgutil::TMngPointer<IWorkbenchConfigurer> GetWorkbenchConfigurer() override {
    return sgutil::TMngPointer<IWorkbenchConfigurer>(configurer);
  }
  sgutil::TMngPointer<IWorkbenchWindowAdvisor> CreateWorkbenchWindowAdvisor(
      const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& windowConfigurer) override {
    advisor = sgutil::TMngPointer<CWindowTestAdvisor>(new CWindowTestAdvisor(windowConfigurer, log));
    return sgutil::TMngPointer<IWorkbenchWindowAdvisor>(advisor);
  }
  std::u16string GetInitialWindowPerspectiveId() override { return u"p.research"; }
  sgutil::TMngPointer<IWorkbenchPage> CreatePage(CWorkbenchWindow*, const std::u16string& perspectiveId,
                                                 bool) override {
    // Thrown before the page member is assigned, so a failed open leaves the host without a new
    // page.
    if (perspectiveId == u"p.missing") SG_THROW(CWorkbenchException, u"no perspective p.missing");
    page = sgutil::TMngPointer<CWindowTestPage>(new CWindowTestPage(perspectiveId, log));
    return sgutil::TMngPointer<IWorkbenchPage>(page);
  }
  IPreferenceStore& GetPreferenceStore() override { return store; }

  // Declared first and therefore destroyed last among the members: the advisor and the page below
  // hold references to it.
  Log log;
  std::unique_ptr<CWindowTestShell> shell = std::make_unique<CWindowTestShell>();
  sgutil::TMngPointer<CWindowTestConfigurer> configurer{new CWindowTestConfigurer()};
  sgutil::TMngPointer<CWindowTestAdvisor> advisor;
  sgutil::TMngPointer<CWindowTestPage> page;
  CScopedPreferenceStore store{sgutil::TMngPointer<IScopeContext>(new CInstanceScope()), u"WorkbenchPreferences",
                               u"WorkbenchPreferences"};
};

// The test framework builds a new fixture for each test, so every test starts with an empty log
// and a fresh frame.
class WorkbenchWindowTest : public preferencetest::PreferenceTest {
 protected:
  CWindowTestWorkbench workbench;
};

TEST_F(WorkbenchWindowTest, ConstructionMakesTheFrameAdvisorContentsAndBarsInOrder) {
  CWorkbenchWindow window(&workbench);
  // PreWindowOpen must come first so that the advisor's settings are in place before the contents
  // are created.
  EXPECT_EQ(workbench.log, (Log{"PreWindowOpen", "CreateWindowContents", "CreateActionBarAdvisor"}));
  EXPECT_EQ(workbench.shell->window, &window);
  EXPECT_EQ(window.GetShell(), &workbench.shell->frame);

  const auto configurer = window.GetWindowConfigurer();
  EXPECT_TRUE(configurer->GetShowCoolBar());
  EXPECT_TRUE(configurer->GetShowFastViewBars());
  EXPECT_TRUE(configurer->GetShowMenuBar());
  EXPECT_FALSE(configurer->GetShowPerspectiveBar());  // the advisor's PreWindowOpen
  EXPECT_FALSE(configurer->GetShowProgressIndicator());
  EXPECT_TRUE(configurer->GetShowStatusLine());
  EXPECT_EQ(configurer->GetInitialSize(), sggui::CPoint(0, 0));
  EXPECT_EQ(configurer->GetWindow(), &window);
  configurer->SetTitle(u"Quillan – Genesis");
  EXPECT_EQ(configurer->GetTitle(), u"Quillan – Genesis");

  // The contents: bars and a page composite over the frame's client area.
  EXPECT_TRUE(workbench.advisor->coolBar);
  EXPECT_TRUE(workbench.advisor->statusLine);
  ASSERT_EQ(workbench.advisor->composite, &workbench.shell->composite);
  EXPECT_EQ(platform::GetParent(workbench.shell->composite.GetHandle()), workbench.shell->frame.GetHandle());
  EXPECT_EQ(workbench.shell->composite.GetBounds(), sggui::CRect(0, 4, 4, 4));

  // Plays the part of the frame's destroy message while the window and its host are both still
  // alive. The other tests that build a window end the same way.
  window.DisposeContents();
}

TEST_F(WorkbenchWindowTest, ARightToLeftLocaleMirrorsTheFrame) {
  // The default locale is shared by the whole process, so it is saved here and put back at the end
  // to keep later tests unaffected.
  const sgutil::TMngPointer<ext::CLocale> previous = ext::CLocale::GetDefault();
  // Both rounds pass the same second argument to the locale, so the code page alone accounts for
  // the difference in the frame's style.
  for (const uint32_t codePage : {1255u, 1252u}) {
    SCOPED_TRACE(codePage);
    ext::CLocale::SetDefault(sgutil::TMngPointer<ext::CLocale>(new ext::CLocale(codePage, 0x040D)));
    // A new host is made in each round, after the locale is set, so its frame and window are both
    // built under that locale.
    CWindowTestWorkbench local;
    CWorkbenchWindow window(&local);
    const intptr_t exStyle = platform::GetWindowLongPtr(local.shell->frame.GetHandle(), platform::kGwlExStyle);
    // The mask covers two style bits, 0x00400000 and 0x00100000. For 1255 both must be set and for
    // 1252 both clear; a frame with just one of them fails in either round.
    EXPECT_EQ(exStyle & 0x00500000, codePage == 1255 ? 0x00500000 : 0);
    window.DisposeContents();
  }
  ext::CLocale::SetDefault(previous);
}

TEST_F(WorkbenchWindowTest, AFrameThatCannotBeMadeFailsTheConstruction) {
  // With the shell gone the host returns null, and the constructor must throw. No window object
  // comes into being, so there are no contents to dispose of.
  workbench.shell.reset();
  EXPECT_THROW(CWorkbenchWindow window(&workbench), sgutil::CException);
}

TEST_F(WorkbenchWindowTest, ARefusedCloseWritesNothing) {
  struct SCase {
    const char* name;
    bool advisorAllows;
    bool pageAllows;
    Log expected;
  };
  // The advisor is asked before the page. Its refusal ends the close at once, so "page.Close" is
  // missing from the first expected log and present in the second.
  for (const SCase& each : {SCase{"advisor refuses", false, true, {"PreWindowShellClose"}},
                            SCase{"page refuses", true, false, {"PreWindowShellClose", "page.Close"}}}) {
    SCOPED_TRACE(each.name);
    CWindowTestWorkbench local;
    CWorkbenchWindow window(&local);
    window.OpenPage(nullptr);
    // Construction has already logged three entries; clearing them leaves only what Close does.
    local.log.clear();
    local.advisor->allowClose = each.advisorAllows;
    local.page->allowClose = each.pageAllows;
    EXPECT_FALSE(window.Close());
    EXPECT_EQ(local.log, each.expected);
    // Neither the placement nor the perspective may be stored, as the close was called off before
    // the saving step.
    EXPECT_FALSE(local.store.Contains(u"topLeft"));
    EXPECT_FALSE(local.store.Contains(u"defaultPerspectiveId"));
    window.DisposeContents();
  }
}

TEST_F(WorkbenchWindowTest, AMaximisedWindowClosesInOrderAndSavesItsNormalRectangle) {
  sgutil::TMngPointer<CWorkbenchWindow> window(new CWorkbenchWindow(&workbench));
  const sgutil::TMngPointer<IWorkbenchPage> page = window->OpenPage(nullptr);
  EXPECT_EQ(page.Get(), workbench.page.Get());
  // Maximising changes the frame's current rectangle, so the values checked later can only match
  // if the normal one is saved.
  platform::ShowWindow(workbench.shell->frame.GetHandle(), platform::kSwShowMaximized);
  window->FillActionBars(kFillMenuBar | kFillCoolBar | kFillStatusLine);
  // This pointer keeps the configurer alive after the window lets go of its own, so that its
  // disposed state can still be asked for at the end.
  const auto bars = window->GetActionBarConfigurer();
  EXPECT_NE(bars->FindGlobalAction(u"a1"), nullptr);
  workbench.log.clear();

  EXPECT_TRUE(window->Close());
  // Despite its name, the "topLeft" key holds just the top coordinate, 30; the left one has its
  // own key.
  EXPECT_EQ(workbench.store.GetInt(u"topLeft"), 30);
  EXPECT_EQ(workbench.store.GetInt(u"left"), 40);
  EXPECT_EQ(workbench.store.GetInt(u"right"), 640);
  EXPECT_EQ(workbench.store.GetInt(u"bottom"), 430);
  EXPECT_TRUE(workbench.store.GetBoolean(u"ShowMaximized"));
  EXPECT_EQ(workbench.store.GetString(u"defaultPerspectiveId"), u"p.research");

  // The frame's destruction releases the advisors, then the bars.
  window->DisposeContents();
  // The log is not cleared between Close and DisposeContents, so this one list covers the order
  // across both calls.
  EXPECT_EQ(workbench.log, (Log{"PreWindowShellClose", "page.Close", "actionBarAdvisor.Dispose", "advisor.Dispose",
                                "PostWindowClose"}));
  EXPECT_TRUE(bars->IsDisposed());
  EXPECT_EQ(window->GetActionBarConfigurer(), nullptr);
  window->DisposeContents();  // a second destroy message does nothing
}

TEST_F(WorkbenchWindowTest, AWindowWithoutAPageClosesAndSavesItsPlacement) {
  CWorkbenchWindow window(&workbench);
  // The host throws for this id. The window must pass the exception on, keep no active page and
  // still be able to close.
  EXPECT_THROW(window.OpenPage(u"p.missing", nullptr), CWorkbenchException);
  EXPECT_EQ(window.GetActivePage(), nullptr);
  EXPECT_TRUE(window.Close());
  EXPECT_EQ(workbench.store.GetInt(u"left"), 40);
  EXPECT_FALSE(workbench.store.GetBoolean(u"ShowMaximized"));
  // Without a page there is no perspective to name, so the key is not written at all, while the
  // placement is saved as usual.
  EXPECT_FALSE(workbench.store.Contains(u"defaultPerspectiveId"));

  // With saving off the placement goes back to its defaults.
  workbench.configurer->saveAndRestore = false;
  // Code 0 shows that saving reports success even when it is switched off. The left edge, stored
  // as 40 by the close above, then reads 0 again.
  EXPECT_TRUE(window.GetWindowConfigurer()->SaveState()->GetCode() == 0);
  EXPECT_EQ(workbench.store.GetInt(u"left"), 0);
  window.DisposeContents();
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
    // Dereferences the perspective, so this event needs a real one, unlike the other callbacks,
    // which ignore their arguments. Copying each character to a narrow one works for plain ASCII
    // ids such as "p.research".
    const std::u16string id = perspective->GetId();
    Told("perspective " + std::string(id.begin(), id.end()));
  }
  void PerspectiveChanged(IWorkbenchPage*, IPerspectiveDescriptor*, const std::u16string&) override {
    Told("changed");
  }
  void PerspectiveChanged(IWorkbenchPage*, IPerspectiveDescriptor*, IWorkbenchPartReference*,
                          const std::u16string&) override {
    // Worded differently from the overload without a part, so the log shows which of the two the
    // window called.
    Told("changed part");
  }
  void PerspectiveClosed(IWorkbenchPage*, IPerspectiveDescriptor*) override { Told("perspective closed"); }
  void PerspectiveDeactivated(IWorkbenchPage*, IPerspectiveDescriptor*) override { Told("deactivated"); }
  void PerspectiveOpened(IWorkbenchPage*, IPerspectiveDescriptor*) override { Told("perspective opened"); }

  // Must be set before either removal option is used, since Told calls through it. A listener that
  // removes nothing can leave it null.
  CWorkbenchWindow* window = nullptr;
  // Points at the owner's unique_ptr rather than at the listener, so deleting the listener also
  // empties the owner. Later events then find it empty and skip the removal.
  std::unique_ptr<CRecordingPageListener>* removeAndDelete = nullptr;
  bool removeSelf = false;

 private:
  void Told(const std::string& what) {
    m_log.push_back(m_name + " " + what);
    if (removeAndDelete != nullptr && *removeAndDelete) {
      // The listener leaves both lists before it is deleted; otherwise the window would keep a
      // pointer to a destroyed object.
      window->RemovePageListener(removeAndDelete->get());
      window->RemovePerspectiveListener(removeAndDelete->get());
      removeAndDelete->reset();
    }
    // Comes last, after the entry is logged, so a listener that leaves during an event still
    // records that event.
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
  a.window = c.window = &window;
  // The first listener is added twice on purpose: the expected log names it once per event, so a
  // repeated add must have no effect.
  for (CRecordingPageListener* each : {&a, b.get(), &c, &a}) {
    window.AddPageListener(each);
    window.AddPerspectiveListener(each);
  }
  // Null arguments will do here because the callbacks for these two events only log.
  window.FirePerspectiveOpened(nullptr, nullptr);
  window.FirePerspectiveChanged(nullptr, nullptr, nullptr, u"viewHide");
  EXPECT_EQ(told, (Log{"a perspective opened", "b perspective opened", "c perspective opened", "a changed part",
                       "b changed part", "c changed part"}));

  // a deletes b and c leaves during the first event: b is not told, c
  // finishes its own call and hears nothing more.
  told.clear();
  a.removeAndDelete = &b;
  c.removeSelf = true;
  window.OpenPage(nullptr);
  // The first three entries come through the page list and the last through the perspective list.
  // Each removal covered both lists, so neither b nor c appears in the last event either.
  EXPECT_EQ(told, (Log{"a activated", "c activated", "a opened", "a perspective p.research"}));

  window.RemovePageListener(&c);  // not listed any more: nothing happens
  window.DisposeContents();
}

// Fails partway through its work, after reporting 40 of 100 units, so the failure arrives while a
// task is still open on the monitor.
class CFailingWindowJob : public IRunnableWithProgress {
 public:
  void Run(const sgutil::TMngPointer<IProgressMonitor>& monitor) override {
    // Stored first, so the thread is known even though the job ends by throwing.
    ranOn = std::this_thread::get_id();
    monitor->BeginTask(u"Index", 100);
    monitor->Worked(40);
    throw std::runtime_error("index damaged");
  }
  std::thread::id ranOn;
};

TEST_F(WorkbenchWindowTest, RunPassesAJobsFailureToTheCaller) {
  CWorkbenchWindow window(&workbench);
  sgutil::TMngPointer<CFailingWindowJob> job(new CFailingWindowJob());
  // The exception starts on the worker thread but must surface in this call with its own type, not
  // wrapped in another.
  EXPECT_THROW(window.Run(true, false, sgutil::TMngPointer<IRunnableWithProgress>(job)), std::runtime_error);
  // A default-constructed id stands for no thread, so this check proves that the job ran at all;
  // the next one proves that it ran on a thread other than the caller's.
  EXPECT_NE(job->ranOn, std::thread::id());
  EXPECT_NE(job->ranOn, std::this_thread::get_id());
  window.DisposeContents();
}

}  // namespace workbenchwindow_test
}  // namespace appframework::internal

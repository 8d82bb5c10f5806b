// The workbench's start and end through its entry points, the order of the
// advisors' hooks, the restored window's placement, the choice of the
// presentation factory and the showing of perspectives.

#include "appframework/workbench/workbench.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appframework/nativewindow/win32shell.h"
#include "appframework/plugins/plugin.h"
#include "appframework/preferences/product.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/presentations/workbenchpresentationfactory.h"
#include "appframework/workbench/iapplication.h"
#include "appframework/workbench/iworkbenchwindowconfigurer.h"
#include "appframework/workbench/windowstate.h"
#include "appframework/workbench/workbenchexception.h"
#include "appframework/workbench/workbenchwindow.h"
#include "appframework/workbench/workbenchwindowadvisor.h"
#include "platform/windows/menu.h"
#include "platform/windows/screen.h"
#include "workbenchfixture.h"

namespace appframework::workbenchtest {
namespace {

// Gives the framework an application whose startup show command is chosen by the test. The object
// makes itself the current application on construction and sets it back to null on destruction, so
// its scope is the span in which the command holds.
class CStartupApplication : public IApplication {
 public:
  explicit CStartupApplication(int32_t show) : m_show(show) { SetApplication(this); }
  ~CStartupApplication() override { SetApplication(nullptr); }
  bool OnIdle(int32_t) override { return false; }
  bool OnDDECommand(const std::u16string&) override { return false; }
  int32_t GetStartupShowCommand() override { return m_show; }

 private:
  int32_t m_show;
};

// The screen of the acceptance: 1920 × 1080 with a panel of 40 at the bottom.
class ScreenArea {
 public:
  // The member initialisers run before the body, so the areas in force are saved before they are
  // replaced. The work area ends at 1040 because the panel takes 40 of the 1080 rows.
  ScreenArea() : m_screen(platform::GetScreenArea()), m_work(platform::GetWorkArea()) {
    platform::SetScreenArea({0, 0, 1920, 1080}, {0, 0, 1920, 1040});
  }
  // Runs on an early return from a failed ASSERT too, so a later test gets the former areas back.
  ~ScreenArea() { platform::SetScreenArea(m_screen, m_work); }

 private:
  platform::Rect m_screen;
  platform::Rect m_work;
};

// Writes the four edges that internal::ReadSavedPlacement looks for. The top edge goes under
// "topLeft", not "top", and the values are edges, not sizes: 2500, 100, 3300, 700 is a window 800
// wide and 600 high.
void StorePlacement(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const auto store = CPlatformUI::GetPreferenceStore();
  store->SetValue(u"left", left);
  store->SetValue(u"topLeft", top);
  store->SetValue(u"right", right);
  store->SetValue(u"bottom", bottom);
}

TEST_F(WorkbenchTest, CreateWorkbenchRunsTheHooksInOrderAndShutdownEndsIt) {
  // A plug-in with a user interface reaches the workbench while it runs.
  class CUIPlugin : public CAbstractUIPlugin {};
  // Made before the workbench and kept past its end, so the three questions put to it show that
  // the answer follows the current state and is not held from construction.
  CUIPlugin plugin;
  EXPECT_EQ(CPlatformUI::GetWorkbench(), nullptr);
  EXPECT_EQ(plugin.GetWorkbench().Get(), nullptr);
  // An ASSERT, because what follows dereferences the workbench and its window; 0 is the result of
  // a start that went well.
  ASSERT_EQ(CPlatformUI::CreateWorkbench(CPlatformUI::GetDefaultDisplay(), advisor), 0);
  // One comparison checks the hooks, their order and the absence of others. "PostWindowRestore" is
  // not in it because the advisor leaves saveAndRestore false, and 14 is the flags value that
  // FillActionBars was handed.
  EXPECT_EQ(advisor->log, (Log{"Initialize", "PreStartup", "PreWindowOpen", "CreateWindowContents",
                               "FillActionBars 14", "WindowFrameMade", "OpenIntro",
                               "PostWindowCreate", "PostWindowOpen", "PostStartup"}));
  // The frame was made, with its bars, before the page and its parts.
  EXPECT_FALSE(advisor->frameHadPage);

  const sgutil::TMngPointer<IWorkbench> workbench = CPlatformUI::GetWorkbench();
  ASSERT_NE(workbench, nullptr);
  EXPECT_EQ(plugin.GetWorkbench().Get(), workbench.Get());
  // The adapter has to be the address of the object's IWorkbench face. The cast states that face,
  // since another base of the same object may lie at another address.
  EXPECT_EQ(workbench->GetAdapter(typeid(IWorkbench)), static_cast<IWorkbench*>(workbench.Get()));
  EXPECT_EQ(workbench->GetAdapter(typeid(IWorkbenchWindow)), nullptr);
  const sgutil::TMngPointer<IWorkbenchWindow> window = workbench->GetActiveWorkbenchWindow();
  ASSERT_NE(window, nullptr);
  const sgutil::TMngPointer<IWorkbenchPage> page = window->GetActivePage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetPerspective()->GetId(), kResearchPerspective);
  EXPECT_TRUE(platform::IsWindowVisible(window->GetShell()->GetHandle()));
  // Every window hook came with the window's configurer; the bars with the
  // window and its action-bar configurer.
  ASSERT_EQ(advisor->configurers.size(), 2u);
  // The two entries come from PreWindowOpen and OpenIntro, the hooks in which CRecordingAdvisor
  // notes the configurer. They are plain pointers kept to be compared for identity.
  EXPECT_EQ(advisor->configurers[0], advisor->configurers[1]);
  EXPECT_EQ(advisor->filledWindow, window.Get());
  // The action-bar configurer is reached through the concrete window class here, so the interface
  // pointer is cast down first.
  auto* internalWindow = dynamic_cast<internal::CWorkbenchWindow*>(window.Get());
  EXPECT_EQ(advisor->filledConfigurer, internalWindow->GetActionBarConfigurer().Get());
  // The workbench advisor's contents have no menu bar.
  EXPECT_EQ(platform::GetMenu(window->GetShell()->GetHandle()), platform::kNoMenu);
  // The start-up activated the page's default part: the view on the left.
  ASSERT_NE(page->GetActivePart(), nullptr);
  EXPECT_EQ(page->GetActivePart()->GetSite()->GetId(), kLeftView);

  // Emptied so that the next comparison sees the hooks of the shutdown alone.
  advisor->log.clear();
  CPlatformUI::Shutdown(advisor);
  // CRecordingAdvisor answers false from PreShutdown, yet PostShutdown is expected to follow:
  // Shutdown does not take that answer as a refusal.
  EXPECT_EQ(advisor->log, (Log{"PreShutdown", "PostShutdown"}));
  EXPECT_EQ(CPlatformUI::GetWorkbench(), nullptr);
  EXPECT_EQ(plugin.GetWorkbench().Get(), nullptr);
}

// Logs which bars it is asked to make; shows them all.
class CContentsConfigurer : public IWorkbenchWindowConfigurer {
 public:
  // The bar makers note the request and hand back null or no menu, so the code under test must get
  // through making the contents without using what they return.
  sgctls::controls::CReBar* CreateCoolBarControl(platform::WindowHandle) override {
    log.push_back("cool bar");
    return nullptr;
  }
  platform::MenuHandle CreateMenuBar() override {
    log.push_back("menu bar");
    return platform::kNoMenu;
  }
  internal::win32::CMFCPageComposite* CreatePageComposite(ext::win32::CWin32Shell*) override {
    log.push_back("page composite");
    return nullptr;
  }
  sgctls::controls::CStatusBar* CreateStatusLineControl(platform::WindowHandle) override {
    log.push_back("status line");
    return nullptr;
  }
  sgutil::TMngPointer<IActionBarConfigurer> GetActionBarConfigurer() override { return {}; }
  sggui::CPoint GetInitialSize() const override { return {}; }
  // The six questions about what to show share one flag, so a case switches them on or off
  // together.
  bool GetShowCoolBar() const override { return show; }
  bool GetShowFastViewBars() const override { return show; }
  bool GetShowMenuBar() const override { return show; }
  bool GetShowPerspectiveBar() const override { return show; }
  bool GetShowProgressIndicator() const override { return show; }
  bool GetShowStatusLine() const override { return show; }
  void SetInitialSize(const sggui::CPoint&) override {}
  void SetShowCoolBar(bool) override {}
  void SetShowFastViewBars(bool) override {}
  void SetShowMenuBar(bool) override {}
  void SetShowPerspectiveBar(bool) override {}
  void SetShowProgressIndicator(bool) override {}
  void SetShowStatusLine(bool) override {}
  IWorkbenchWindow* GetWindow() override { return nullptr; }
  sgutil::TMngPointer<IWorkbenchConfigurer> GetWorkbenchConfigurer() override { return {}; }
  std::u16string GetTitle() override { return {}; }
  void SetTitle(const std::u16string&) override {}
  sgutil::TMngPointer<IStatus> SaveState() override { return {}; }

  bool show = true;
  Log log;
};

TEST_F(WorkbenchTest, OnlyTheWindowAdvisorsOwnContentsHaveAMenuBar) {
  // A real, hidden frame serves as the parent, so the advisors get a valid shell although the
  // configurer makes nothing in it.
  ext::win32::CWin32Shell shell;
  ASSERT_TRUE(shell.Create(u"", platform::kWsOverlapped, {0, 0, 300, 200}, platform::kNoWindow));
  for (const bool show : {true, false}) {
    SCOPED_TRACE(show);
    // Held by its own type to reach show and log; the face below points to the same object as the
    // interface the advisors take.
    const sgutil::TMngPointer<CContentsConfigurer> configurer(new CContentsConfigurer());
    configurer->show = show;
    const sgutil::TMngPointer<IWorkbenchWindowConfigurer> face(configurer);
    CWorkbenchWindowAdvisor(face).CreateWindowContents(&shell);
    // The page composite is asked for in both cases, so it does not depend on a show flag, and it
    // comes after the bars.
    EXPECT_EQ(configurer->log, show ? (Log{"cool bar", "menu bar", "status line", "page composite"})
                                    : (Log{"page composite"}));
    // The same configurer serves the second half, so what the window advisor asked for has to go
    // first.
    configurer->log.clear();
    // With show true the configurer says yes to a menu bar here as well. Its absence from the log
    // below is thus the workbench advisor's own doing, not the flag's.
    advisor->CreateWindowContents(face, &shell);
    EXPECT_EQ(configurer->log,
              show ? (Log{"cool bar", "status line", "page composite"}) : (Log{"page composite"}));
  }
}

TEST_F(WorkbenchTest, APlacementIsMadeReachableOnTheWorkArea) {
  // Has to stand before the placements are read: the expected rectangles are worked out for its
  // work area of 1920 × 1040.
  const ScreenArea screen;
  struct SCase {
    const char* name;
    std::vector<int32_t> edges;  // left, top, right, bottom; fewer: keys missing
    bool maximized;
    int32_t startupShow;
    std::optional<platform::Rect> expected;
    // Compared only where a placement is expected; the 0 in the rows with nullopt is not looked
    // at.
    int32_t expectedShow;
  };
  // A window that fits keeps its size and is shifted. From 2500 to 3300 it is 800 wide, so its
  // right edge goes to 1920 and its left to 1120; the 400 rows of "below" end at 1040 and start at
  // 640. One larger than the work area is cut to it. A maximised window yields 3 for a startup
  // command of 1, but a command of 7 stays.
  const std::vector<SCase> cases = {
      {"right of the work area",
       {2500, 100, 3300, 700},
       false,
       1,
       platform::Rect{1120, 100, 1920, 700},
       1},
      {"inside", {100, 50, 900, 650}, false, 1, platform::Rect{100, 50, 900, 650}, 1},
      {"above", {100, -900, 900, -300}, false, 1, platform::Rect{100, 0, 900, 600}, 1},
      {"below", {100, 1100, 900, 1500}, false, 1, platform::Rect{100, 640, 900, 1040}, 1},
      {"left of it", {-2000, 100, -1000, 600}, false, 1, platform::Rect{0, 100, 1000, 600}, 1},
      {"partly below", {100, 700, 900, 1300}, false, 1, platform::Rect{100, 440, 900, 1040}, 1},
      {"partly right and above",
       {1500, -100, 2100, 500},
       false,
       1,
       platform::Rect{1320, 0, 1920, 600},
       1},
      {"partly left", {-300, 100, 500, 600}, false, 1, platform::Rect{0, 100, 800, 600}, 1},
      {"larger than the work area",
       {0, 0, 3000, 2000},
       false,
       1,
       platform::Rect{0, 0, 1920, 1040},
       1},
      {"maximised", {100, 50, 900, 650}, true, 1, platform::Rect{100, 50, 900, 650}, 3},
      {"maximised, started minimised",
       {100, 50, 900, 650},
       true,
       7,
       platform::Rect{100, 50, 900, 650},
       7},
      {"three keys", {100, 50, 900}, false, 1, std::nullopt, 0},
      {"right left of left", {500, 50, 100, 650}, false, 1, std::nullopt, 0},
      {"no height", {100, 50, 900, 50}, false, 1, std::nullopt, 0},
      {"beyond any screen", {0, 0, 1000000000, 1000000000}, false, 1, std::nullopt, 0},
  };
  for (const SCase& each : cases) {
    SCOPED_TRACE(each.name);
    const auto store = CPlatformUI::GetPreferenceStore();
    // In the order of SCase::edges, so the index of an edge picks its key.
    const char16_t* keys[] = {u"left", u"topLeft", u"right", u"bottom"};
    for (size_t i = 0; i < 4; ++i) {
      if (i < each.edges.size()) {
        store->SetValue(keys[i], each.edges[i]);
      } else {
        // The store is shared by the cases, and the row before "three keys" stored a bottom of
        // 650. Without the reset that value would complete the placement and the case would test
        // nothing.
        store->SetToDefault(keys[i]);
      }
    }
    store->SetValue(u"ShowMaximized", each.maximized);
    // Called directly, without a workbench, so the reading of the keys and the fitting to the work
    // area are tested apart from the window.
    const std::optional<platform::WindowPlacement> placement =
        internal::ReadSavedPlacement(*store, each.startupShow);
    // Stops the test on a mismatch, since *each.expected below may be read only if it holds a
    // value.
    ASSERT_EQ(placement.has_value(), each.expected.has_value());
    if (!placement) continue;
    EXPECT_EQ(placement->normalPosition, *each.expected);
    EXPECT_EQ(placement->showCommand, each.expectedShow);
  }
}

TEST_F(WorkbenchTest, TheSavedWindowComesBackOnlyWhenSavingIsOnAndAPlacementWasSaved) {
  const ScreenArea screen;
  struct SCase {
    const char* name;
    bool saveAndRestore;
    bool fourKeys;
    bool restored;
  };
  for (const SCase& each :
       {SCase{"restored", true, true, true}, SCase{"three keys", true, false, false},
        SCase{"saving off", false, true, false}}) {
    SCOPED_TRACE(each.name);
    // Stored anew for each case, so that nothing an earlier start or shutdown left behind decides
    // this one.
    StorePlacement(2500, 100, 3300, 700);
    if (!each.fourKeys) CPlatformUI::GetPreferenceStore()->SetToDefault(u"bottom");
    // A different perspective from the advisor's initial one, so the page tells which way was
    // taken: Reading means restored, Research means opened fresh.
    CPlatformUI::GetPreferenceStore()->SetValue(u"defaultPerspectiveId",
                                                std::u16string(kReadingPerspective));
    // A fresh advisor gives each case an empty log and frame position. It goes into the fixture's
    // member so that the fixture's destructor shuts down with the same advisor if an ASSERT ends
    // the test here.
    advisor = sgutil::TMngPointer<CRecordingAdvisor>(new CRecordingAdvisor());
    advisor->saveAndRestore = each.saveAndRestore;
    CPlatformUI::CreateWorkbench(nullptr, advisor);
    const auto window = CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow();
    const bool restored = std::find(advisor->log.begin(), advisor->log.end(),
                                    "PostWindowRestore") != advisor->log.end();
    EXPECT_EQ(restored, each.restored);
    EXPECT_EQ(window->GetActivePage()->GetPerspective()->GetId(),
              each.restored ? kReadingPerspective : kResearchPerspective);
    platform::WindowPlacement placement;
    ASSERT_TRUE(platform::GetWindowPlacement(window->GetShell()->GetHandle(), placement));
    // The stored 2500 to 3300 lies right of the screen, so a restored window stands at 1120 to
    // 1920. The comparison works both ways: a window that was not restored must not stand there.
    EXPECT_EQ(placement.normalPosition == (platform::Rect{1120, 100, 1920, 700}), each.restored);
    // The frame had its place already when the advisor could show it.
    EXPECT_EQ(advisor->framePosition == (platform::Rect{1120, 100, 1920, 700}), each.restored);
    // Ends this case's workbench inside the loop, so that the next CreateWorkbench starts without
    // one.
    CPlatformUI::Shutdown(advisor);
  }
}

TEST_F(WorkbenchTest, ASavedPerspectiveNoLongerRegisteredRestoresTheInitialOne) {
  const ScreenArea screen;
  // Lies wholly inside the work area, so the placement is usable and the perspective is the one
  // thing that cannot be restored.
  StorePlacement(100, 100, 900, 700);
  CPlatformUI::GetPreferenceStore()->SetValue(u"defaultPerspectiveId",
                                              std::u16string(u"t.perspective.gone"));
  advisor->saveAndRestore = true;
  ASSERT_EQ(CPlatformUI::CreateWorkbench(nullptr, advisor), 0);
  const auto window = CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow();
  // The start still counts as a restore, hook included; the unknown id changes nothing but the
  // perspective, which falls back to the advisor's initial one.
  EXPECT_NE(std::find(advisor->log.begin(), advisor->log.end(), "PostWindowRestore"),
            advisor->log.end());
  EXPECT_EQ(window->GetActivePage()->GetPerspective()->GetId(), kResearchPerspective);
}

TEST_F(WorkbenchTest, TheFirstWindowShowsWithTheStartupCommand) {
  // Must exist before CreateWorkbench, which asks it for the command. It goes at the end of the
  // test body, before the fixture shuts the workbench down.
  const CStartupApplication application(platform::kSwShowMaximized);
  CPlatformUI::CreateWorkbench(nullptr, advisor);
  platform::WindowPlacement placement;
  ASSERT_TRUE(platform::GetWindowPlacement(
      CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow()->GetShell()->GetHandle(), placement));
  EXPECT_EQ(placement.showCommand, platform::kSwShowMaximized);
}

TEST_F(WorkbenchTest, ThePresentationFactoryFallsBackToTheBuiltInOne) {
  const std::vector<sgutil::TMngPointer<IProduct>> none;
  const std::vector<sgutil::TMngPointer<IProduct>> products =
      ext::CProductExtensions::GetInstance()->GetProducts();
  struct SCase {
    const char* name;
    std::u16string stored;
    const std::vector<sgutil::TMngPointer<IProduct>>* products;
  };
  // The cases point to the lists instead of holding copies; both lists outlive the loop.
  for (const SCase& each :
       {SCase{"unknown stored id", u"no.such.factory", &products},
        SCase{"no id, no product", u"", &none}, SCase{"no id in the product", u"", &products}}) {
    SCOPED_TRACE(each.name);
    const auto factory =
        internal::CWorkbench::ChoosePresentationFactory(each.stored, *each.products);
    // Fails for a null factory as well as for one of another class, since dynamic_cast gives null
    // for both.
    EXPECT_NE(dynamic_cast<CWorkbenchPresentationFactory*>(factory.Get()), nullptr);
  }
}

TEST_F(WorkbenchTest, ShowPerspectiveSwitchesOnlyToRegisteredOnes) {
  CPlatformUI::CreateWorkbench(nullptr, advisor);
  const auto workbench = CPlatformUI::GetWorkbench();
  const auto window = workbench->GetActiveWorkbenchWindow();
  const auto page = window->GetActivePage();
  // Declared before the listener, which holds a reference to it.
  Log told;
  CPerspectiveLog listener(told);
  window->AddPerspectiveListener(&listener);

  // Asking for the perspective already shown hands back the same page and, as the empty log
  // states, tells the listeners nothing.
  EXPECT_EQ(workbench->ShowPerspective(kResearchPerspective, window.Get()).Get(), page.Get());
  EXPECT_TRUE(told.empty());
  // An unknown id has to be refused before anything changes: no event may have gone out and the
  // old perspective must still be there.
  EXPECT_THROW(workbench->ShowPerspective(u"t.perspective.missing", window.Get()),
               CWorkbenchException);
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(page->GetPerspective()->GetId(), kResearchPerspective);
  EXPECT_EQ(workbench->ShowPerspective(kReadingPerspective, window.Get()).Get(), page.Get());
  EXPECT_EQ(page->GetPerspective()->GetId(), kReadingPerspective);
  // The window was given a plain pointer and outlives this body, as the fixture closes it later.
  // The listener must therefore be taken off before it goes out of scope.
  window->RemovePerspectiveListener(&listener);
}

TEST_F(WorkbenchTest, WindowsAreListedInTheOrderOpenedAndTheFirstIsActive) {
  CPlatformUI::CreateWorkbench(nullptr, advisor);
  const auto workbench = CPlatformUI::GetWorkbench();
  const auto first = workbench->GetActiveWorkbenchWindow();
  const auto second = workbench->OpenWorkbenchWindow(kReadingPerspective, nullptr);
  // Opening a second window does not by itself make it the active one; the first stays so.
  EXPECT_EQ(workbench->GetActiveWorkbenchWindow().Get(), first.Get());
  EXPECT_EQ(second->GetActivePage()->GetPerspective()->GetId(), kReadingPerspective);
  // Closes with two windows open. The advisor's PreWindowShellClose answers true, so it does not
  // stand in the way.
  EXPECT_TRUE(workbench->Close());
}

// Throws from the hook it is told to, after noting the frame it was given.
class CFailingAdvisor : public CRecordingAdvisor {
 public:
  explicit CFailingAdvisor(std::string hook) : m_hook(std::move(hook)) {}
  // The earliest of the three hooks that can fail, so the frame's handle is noted whichever of
  // them throws.
  void PreWindowOpen(const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& configurer) override {
    frame = configurer->GetWindow()->GetShell()->GetHandle();
    FailAt("PreWindowOpen");
  }
  void PostWindowOpen(const sgutil::TMngPointer<IWorkbenchWindowConfigurer>&) override {
    FailAt("PostWindowOpen");
  }
  void PostStartup() override { FailAt("PostStartup"); }

  platform::WindowHandle frame = platform::kNoWindow;

 private:
  // Throws in the one hook named at construction and does nothing in the others, so the start runs
  // normally up to that point.
  void FailAt(const char* hook) {
    if (m_hook == hook) SG_THROW(CWorkbenchException, u"refused");
  }
  std::string m_hook;
};

TEST_F(WorkbenchTest, AStartThatFailsLeavesNeitherWorkbenchNorFrame) {
  for (const char* hook : {"PreWindowOpen", "PostWindowOpen", "PostStartup"}) {
    SCOPED_TRACE(hook);
    // Kept outside the fixture's advisor member, which stays unused for the whole start at the
    // end.
    const sgutil::TMngPointer<CFailingAdvisor> failing(new CFailingAdvisor(hook));
    EXPECT_THROW(CPlatformUI::CreateWorkbench(nullptr, failing), CWorkbenchException);
    EXPECT_EQ(CPlatformUI::GetWorkbench(), nullptr);
    // Shows that a frame had been made at all; without this, the check that it is gone could pass
    // for no frame. The handle is a plain value, so it can be asked about after the window's end.
    ASSERT_NE(failing->frame, platform::kNoWindow);
    EXPECT_FALSE(platform::IsWindow(failing->frame));
  }
  // The next start is a whole one.
  ASSERT_EQ(CPlatformUI::CreateWorkbench(nullptr, advisor), 0);
  EXPECT_NE(CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow(), nullptr);
}

}  // namespace
}  // namespace appframework::workbenchtest

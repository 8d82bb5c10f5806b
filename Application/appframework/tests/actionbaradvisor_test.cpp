/*
 * Checks the path from an advisor's actions to the bars and commands that use them. FillActionBars
 * makes and registers the actions, then fills the menu bar, cool bar and status line as its flags
 * ask; the configurer finds the registered actions by id, runs them for mapped command ids and
 * disposes them. Stubs stand in for the window side, so no real window is needed. The last test
 * covers proxy actions, which pass Run on to a delegate.
 */
#include "appframework/workbench/actionbaradvisor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframework/actions/action.h"
#include "appframework/actions/actionfactory.h"
#include "appframework/actions/proxyaction.h"
#include "appframework/nativewindow/coolbarmanager.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/nativewindow/win32commandidtoactionmapper.h"
#include "appframework/workbench/actionbarconfigurer.h"
#include "appframework/workbench/iworkbenchwindowconfigurer.h"
#include "sgutil/core/exception.h"

namespace appframework {
namespace actionbaradvisor_test {

// A window configurer that only answers its window.
class CWindowConfigurerStub : public IWorkbenchWindowConfigurer {
 public:
  explicit CWindowConfigurerStub(IWorkbenchWindow* window) : m_window(window) {}
  sgctls::controls::CReBar* CreateCoolBarControl(platform::WindowHandle) override {
    return nullptr;
  }
  platform::MenuHandle CreateMenuBar() override { return platform::kNoMenu; }
  internal::win32::CMFCPageComposite* CreatePageComposite(ext::win32::CWin32Shell*) override {
    return nullptr;
  }
  sgctls::controls::CStatusBar* CreateStatusLineControl(platform::WindowHandle) override {
    return nullptr;
  }
  sgutil::TMngPointer<IActionBarConfigurer> GetActionBarConfigurer() override { return {}; }
  sggui::CPoint GetInitialSize() const override { return {}; }
  bool GetShowCoolBar() const override { return true; }
  bool GetShowFastViewBars() const override { return true; }
  bool GetShowMenuBar() const override { return true; }
  bool GetShowPerspectiveBar() const override { return true; }
  bool GetShowProgressIndicator() const override { return false; }
  bool GetShowStatusLine() const override { return true; }
  void SetInitialSize(const sggui::CPoint&) override {}
  void SetShowCoolBar(bool) override {}
  void SetShowFastViewBars(bool) override {}
  void SetShowMenuBar(bool) override {}
  void SetShowPerspectiveBar(bool) override {}
  void SetShowProgressIndicator(bool) override {}
  void SetShowStatusLine(bool) override {}
  // The one answer the tests depend on: this pointer must arrive in the advisor's MakeActions.
  IWorkbenchWindow* GetWindow() override { return m_window; }
  sgutil::TMngPointer<IWorkbenchConfigurer> GetWorkbenchConfigurer() override { return {}; }
  std::u16string GetTitle() override { return {}; }
  void SetTitle(const std::u16string&) override {}
  sgutil::TMngPointer<IStatus> SaveState() override {
    return sgutil::TMngPointer<IStatus>(new CStatus(0));
  }

 private:
  IWorkbenchWindow* m_window;
};

// Counts runs and disposals, so a test can tell a command that was refused from one that ran, and
// one disposal from two.
class CCountingAction : public CAction, public CActionFactory::IWorkbenchAction {
 public:
  // The id doubles as the text. It has to be set explicitly, because CAction's constructor takes
  // the text and leaves the action without an id.
  explicit CCountingAction(const std::u16string& id) : CAction(id) { SetId(id); }
  void Run() override { ++runs; }
  void Dispose() override { ++disposals; }
  int runs = 0;
  int disposals = 0;
};

// Makes "a1" and puts it into "File"; records which steps ran.
class CRecordingAdvisor : public CActionBarAdvisor {
 public:
  using CActionBarAdvisor::CActionBarAdvisor;
  using CActionBarAdvisor::GetAction;
  using CActionBarAdvisor::Register;

  std::vector<std::string> steps;
  IWorkbenchWindow* window = nullptr;
  // Stays empty until MakeActions runs; tests may use it only after a fill without kFillProxy.
  sgutil::TMngPointer<CCountingAction> a1;

 protected:
  void MakeActions(IWorkbenchWindow* madeFor) override {
    steps.push_back("make");
    window = madeFor;
    a1 = sgutil::TMngPointer<CCountingAction>(new CCountingAction(u"a1"));
    // Must come before FillMenuBar, which finds the action by its id and not through a1.
    Register(sgutil::TMngPointer<IAction>(a1));
  }
  void FillMenuBar(const sgutil::TMngPointer<IMenuManager>& menuBar) override {
    steps.push_back("menu");
    sgutil::TMngPointer<CMenuManager> file(new CMenuManager(u"File", u"file"));
    // When the make step is skipped, as with flags 15 on a fresh advisor, nothing is registered
    // under "a1"; the lookup gives null and "File" is added without items.
    if (const sgutil::TMngPointer<IAction> action = GetAction(u"a1"); action != nullptr)
      file->Add(action);
    menuBar->Add(ContributionItemPtr(file));
  }
  void FillCoolBar(const sgutil::TMngPointer<ICoolBarManager>&) override {
    steps.push_back("cool");
  }
  void FillStatusLine(const sgutil::TMngPointer<IStatusLineManager>&) override {
    steps.push_back("status");
  }
};

class ActionBarAdvisorTest : public ::testing::Test {
 protected:
  // Only an address to compare with. No object lies behind it, so nothing these tests reach may
  // dereference it.
  IWorkbenchWindow* const window = reinterpret_cast<IWorkbenchWindow*>(0x1000);
  // Members are initialised in the order of their declaration: window must stand before the
  // configurer that receives it, and the configurer before the advisor.
  sgutil::TMngPointer<internal::CActionBarConfigurer> configurer{new internal::CActionBarConfigurer(
      sgutil::TMngPointer<IWorkbenchWindowConfigurer>(new CWindowConfigurerStub(window)))};
  CRecordingAdvisor advisor{sgutil::TMngPointer<IActionBarConfigurer>(configurer)};
};

TEST_F(ActionBarAdvisorTest, FillActionBarsRunsTheStepsItsFlagsName) {
  struct SRow {
    uint32_t flags;
    std::vector<std::string> steps;
  };
  // 14 is 2 + 4 + 8 and runs all four steps. 15 adds the lowest bit and loses only "make", as the
  // last row also shows for kFillProxy. With 0 the actions are still made but no bar is filled.
  const SRow rows[] = {
      {14, {"make", "menu", "cool", "status"}},
      {15, {"menu", "cool", "status"}},
      {0, {"make"}},
      {kFillProxy | kFillStatusLine, {"status"}},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.flags);
    // A new advisor and configurer for each row, so that neither recorded steps nor registered
    // actions carry over.
    CRecordingAdvisor fresh{
        sgutil::TMngPointer<IActionBarConfigurer>(new internal::CActionBarConfigurer(
            sgutil::TMngPointer<IWorkbenchWindowConfigurer>(new CWindowConfigurerStub(window))))};
    fresh.FillActionBars(row.flags);
    EXPECT_EQ(fresh.steps, row.steps);
  }
}

TEST_F(ActionBarAdvisorTest, ActionsAreMadeForTheWindowRegisteredAndPutIntoTheirMenus) {
  advisor.FillActionBars(14);
  EXPECT_EQ(advisor.window, window);
  // Registering through the advisor also makes the action known to the configurer; both lookups
  // give the same object, not a copy.
  EXPECT_EQ(configurer->FindGlobalAction(u"a1").Get(), advisor.a1.Get());
  EXPECT_EQ(advisor.GetAction(u"a1").Get(), advisor.a1.Get());
  const ContributionItemPtr found = configurer->GetMenuManager()->Find(u"file");
  // Find returns the general item type. The cast checks that the item is a menu, and ASSERT stops
  // the test before a null pointer is used.
  auto* file = dynamic_cast<CMenuManager*>(found.Get());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetMenuText(), u"File");
  ASSERT_EQ(file->GetItems().size(), 1u);
  EXPECT_EQ(file->GetItems()[0]->GetId(), u"a1");
  EXPECT_EQ(configurer->FindGlobalAction(u"missing"), nullptr);
}

TEST_F(ActionBarAdvisorTest, AMappedCommandRunsItsActionOnlyWhileItIsEnabled) {
  advisor.FillActionBars(14);
  ext::win32::CWin32CommandIDToActionMapper map;
  // Mapping the same command again replaces the id. Since "other" is registered nowhere, the run
  // below succeeds only if "a1" has taken its place.
  map.SetActionId(0xE123, u"other");
  map.SetActionId(0xE123, u"a1");  // the second id holds
  EXPECT_TRUE(configurer->RunCommand(map, 0xE123));
  EXPECT_EQ(advisor.a1->runs, 1);
  advisor.a1->SetEnabled(false);
  // False tells the caller that nothing ran: here the action is found but disabled, in the next
  // check the command has no mapping. The run count stays at 1 through both.
  EXPECT_FALSE(configurer->RunCommand(map, 0xE123));
  EXPECT_FALSE(configurer->RunCommand(map, 0xE124));  // not mapped
  EXPECT_EQ(advisor.a1->runs, 1);
}

TEST_F(ActionBarAdvisorTest, ActionsWithoutAnIdAreRefusedAndTheFirstOfTwoEqualIdsIsFound) {
  // The text does not serve as an id: this action has a text, but its id is empty and Register
  // throws.
  sgutil::TMngPointer<IAction> nameless(new CAction(u"no id"));
  EXPECT_THAT([&] { advisor.Register(nameless); },
              ::testing::Throws<sgutil::CLogicException>(::testing::ResultOf(
                  [](const sgutil::CLogicException& e) {
                    return e.GetMessage().find(u"Action ID must not be an empty string") !=
                           std::u16string::npos;
                  },
                  true)));
  // The refused action was not kept, so looking up the empty id finds nothing.
  EXPECT_EQ(advisor.GetAction(u""), nullptr);

  sgutil::TMngPointer<IAction> first(new CCountingAction(u"twice"));
  sgutil::TMngPointer<IAction> second(new CCountingAction(u"twice"));
  advisor.Register(first);
  // A repeated id does not throw. The later action cannot be found by id, because both the advisor
  // and the configurer return the first match.
  advisor.Register(second);
  EXPECT_EQ(advisor.GetAction(u"twice").Get(), first.Get());
  EXPECT_EQ(configurer->FindGlobalAction(u"twice").Get(), first.Get());
}

TEST_F(ActionBarAdvisorTest, DisposingTwiceDisposesEachActionOnceMore) {
  advisor.FillActionBars(14);
  advisor.Dispose();
  // The configurer disposes the same registered action again, so an action's Dispose must bear a
  // second call.
  configurer->Dispose();
  EXPECT_EQ(advisor.a1->disposals, 2);  // once by the advisor, once by the configurer
  EXPECT_EQ(configurer->GetMenuBar(), nullptr);
  configurer->Dispose();  // the managers are gone: nothing happens
  // Letting go of the fixture's pointer must not bring another disposal; the count stays at 2.
  configurer = {};
  EXPECT_EQ(advisor.a1->disposals, 2);
}

// The virtual base lets CRecordingDelegate2 share a single IActionDelegate with IActionDelegate2,
// so one Run serves both and the conversion to IActionDelegate is unambiguous.
class CRecordingDelegate : public virtual IActionDelegate {
 public:
  void Run(IAction* action) override { ran.push_back(action); }
  void SelectionChanged(IAction*, ISelection*) override {}
  std::vector<IAction*> ran;
};

class CRecordingDelegate2 : public CRecordingDelegate, public IActionDelegate2 {
 public:
  void Dispose() override {}
  void Init(IAction* action) override { initialised.push_back(action); }
  std::vector<IAction*> initialised;
};

TEST(ProxyActionTest, AProxyRunsItsDelegateAndIntroducesItselfToASecondKindOnly) {
  sgutil::TMngPointer<CRecordingDelegate2> second(new CRecordingDelegate2());
  internal::CProxyAction proxy(u"p", u"Proxy", u"cmd.p",
                               sgutil::TMngPointer<IActionDelegate>(second));
  // Init has been called by the time the constructor returns, before any Run, and receives the
  // proxy itself.
  EXPECT_EQ(second->initialised, std::vector<IAction*>({&proxy}));
  EXPECT_EQ(proxy.GetId(), u"p");
  EXPECT_EQ(proxy.GetActionDefinitionId(), u"cmd.p");
  EXPECT_EQ(proxy.GetText(), u"Proxy");
  proxy.Run();
  EXPECT_EQ(second->ran, std::vector<IAction*>({&proxy}));

  sgutil::TMngPointer<CRecordingDelegate> first(new CRecordingDelegate());
  // This delegate has no Init. The proxy must accept it all the same and still pass Run on.
  internal::CProxyAction plain(u"q", u"Plain", u"", sgutil::TMngPointer<IActionDelegate>(first));
  plain.Run();
  EXPECT_EQ(first->ran, std::vector<IAction*>({&plain}));
}

}  // namespace actionbaradvisor_test
}  // namespace appframework

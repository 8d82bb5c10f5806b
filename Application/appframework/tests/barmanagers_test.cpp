/*
 * Checks the tool bar and cool bar managers against real controls inside a frame window. Items are
 * added to a tool bar manager, whose Update copies their state to the buttons by position; the
 * cool bar manager turns its tool bars into bands and refreshes them when it builds. The frame
 * also keeps maps from control windows to their managers, and the tests follow entries as windows
 * and managers come and go.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "appframework/actions/action.h"
#include "appframework/actions/actioncontributionitem.h"
#include "appframework/actions/contributionitem.h"
#include "appframework/nativewindow/coolbarmanager.h"
#include "appframework/nativewindow/toolbarmanager.h"
#include "appframework/nativewindow/win32shell.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/rebar.h"
#include "sgctls/sgtoolbar.h"

namespace appframework {
namespace barmanagers_test {

using internal::CCoolBarToCoolBarManagerMapper;
using internal::win32::CToolBarToToolBarManagerMapper;

// Counts the refreshes the cool bar asks of it.
class CCountingToolBarManager : public CToolBarManager {
 public:
  // Counts the call and then does the real refresh, so button states still change as usual.
  void Update(bool force) override {
    ++updates;
    CToolBarManager::Update(force);
  }
  int updates = 0;
};

ContributionItemPtr BarActionItem(bool enabled, bool checked) {
  sgutil::TMngPointer<IAction> action(new CAction(u"a"));
  action->SetEnabled(enabled);
  action->SetChecked(checked);
  return ContributionItemPtr(new CActionContributionItem(action));
}

class BarManagersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can use the cool
    // bar's control without checking it for null.
    ASSERT_TRUE(
        frame.Create(u"frame", platform::kWsVisible, {0, 0, 400, 300}, platform::kNoWindow));
    coolBar.CreateControl(frame.GetHandle());
    ASSERT_NE(coolBar.GetControl(), nullptr);
  }
  // A tool bar manager with a tool bar of the commands inside the cool bar.
  sgutil::TMngPointer<CCountingToolBarManager> ToolBar(std::vector<uint32_t> commands) {
    // The tool bar is created as a child of the fixture's cool bar and gets one button for each
    // command. An empty list gives a tool bar without buttons.
    sgutil::TMngPointer<CCountingToolBarManager> manager(new CCountingToolBarManager());
    sgctls::CSGToolBar* bar = manager->CreateControl(coolBar.GetControl()->GetHandle());
    bar->SetButtons(commands);
    return manager;
  }
  // Returns the band windows in index order, so one comparison checks their number, order and
  // identity.
  std::vector<platform::WindowHandle> Bands() const {
    std::vector<platform::WindowHandle> bands;
    for (int32_t i = 0; i < coolBar.GetControl()->GetBandCount(); ++i) {
      bands.push_back(coolBar.GetControl()->GetBandWindow(i));
    }
    return bands;
  }

  // Declared before the cool bar and therefore destroyed after it: the frame and its maps still
  // exist while the manager goes.
  ext::win32::CWin32Shell frame;
  CCoolBarManager coolBar;
};

TEST_F(BarManagersTest, ToolBarButtonsFollowTheirItems) {
  auto manager = ToolBar({11, 12, 13});
  sgctls::CSGToolBar* bar = manager->GetControl();
  // Button 2 starts out checked. Its item is no action and has no checked state to copy, so the
  // update leaves that bit as it was, as the check of button 2 below shows.
  bar->SetButtonState(2, sgctls::kTbStateEnabled | sgctls::kTbStateChecked);
  manager->Add(BarActionItem(false, true));
  manager->Add(BarActionItem(true, false));
  manager->Add(ContributionItemPtr(new CContributionItem(u"plain")));  // enabled, never checked
  manager->Add(BarActionItem(false, false));                           // no button: skipped
  manager->Update(false);
  EXPECT_FALSE(manager->IsDirty());
  EXPECT_EQ(bar->GetButtonState(0), sgctls::kTbStateChecked);
  EXPECT_EQ(bar->GetButtonState(1), sgctls::kTbStateEnabled);
  EXPECT_EQ(bar->GetButtonState(2), sgctls::kTbStateEnabled | sgctls::kTbStateChecked);
  // Only a drop-down action's button has the arrow.
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(bar->GetButton(i).style & sgctls::kTbStyleDropDown, 0) << i;
  sgutil::TMngPointer<IAction> dropDown(new CAction(u"back", kActionStyleDropDownMenu));
  manager->RemoveAll();
  manager->Add(BarActionItem(true, false));
  manager->Add(ContributionItemPtr(new CActionContributionItem(dropDown)));
  // The bar still has three buttons but the list now has two items, matched by position: button 0
  // belongs to the plain action, button 1 to the drop-down one.
  manager->Update(true);
  EXPECT_EQ(bar->GetButton(0).style & sgctls::kTbStyleDropDown, 0);
  EXPECT_EQ(bar->GetButton(1).style & sgctls::kTbStyleDropDown, sgctls::kTbStyleDropDown);

  // A tool bar without buttons is left alone, and the manager is clean.
  auto empty = ToolBar({});
  empty->Add(BarActionItem(false, false));
  empty->Update(false);
  EXPECT_FALSE(empty->IsDirty());
  EXPECT_EQ(empty->GetControl()->GetButtonCount(), 0);
}

TEST_F(BarManagersTest, TheToolBarMapForgetsDestroyedToolBarsAndManagersThatGo) {
  CToolBarToToolBarManagerMapper& map = frame.GetToolBarMapper();
  sgctls::CSGToolBar outside;
  ASSERT_TRUE(outside.Create(frame.GetHandle(), 7));
  const platform::WindowHandle window = outside.GetHandle();
  {
    // Constructing a manager on an existing tool bar is enough to enter it in the frame's map
    // under the bar's window.
    CToolBarManager bound(&outside);
    EXPECT_EQ(map.Lookup(window), &bound);
    // Destroying the window alone removes the entry, while the manager is still alive.
    outside.DestroyControl();
    EXPECT_EQ(map.Lookup(window), nullptr);
    bound.Dispose();  // no window left: nothing to unregister
    EXPECT_EQ(bound.GetControl(), nullptr);
  }
  // A manager destroyed without Dispose leaves no entry behind.
  sgctls::CSGToolBar second;
  ASSERT_TRUE(second.Create(frame.GetHandle(), 8));
  { CToolBarManager bound(&second); }
  // This window still exists, so the entry can only have gone with the manager. A leftover would
  // point to a destroyed object.
  EXPECT_EQ(map.Lookup(second.GetHandle()), nullptr);
  EXPECT_EQ(map.GetCount(), 0u);
}

TEST_F(BarManagersTest, TheCoolBarBuildsItsBandsOnlyWhenItsListChanged) {
  auto first = ToolBar({1, 2, 3});
  coolBar.AddToolBar(sgutil::TMngPointer<IToolBarManager>(first));
  coolBar.Update(false);
  EXPECT_EQ(Bands(), std::vector<platform::WindowHandle>({first->GetControl()->GetHandle()}));
  // The tool bar manager was not updated directly; this one refresh comes from the cool bar
  // building its bands.
  EXPECT_EQ(first->updates, 1);
  coolBar.MarkDirty();
  coolBar.Update(false);  // the same list: nothing is built or refreshed
  EXPECT_EQ(first->updates, 1);
  EXPECT_FALSE(coolBar.IsDirty());
  EXPECT_EQ(coolBar.GetControl()->GetBandStyle(0), 0u);

  // Locking keeps the grippers until the bands are built again; an item
  // that is no tool bar takes a place but no band.
  coolBar.SetLocked(true);
  // Even a forced update does not rebuild an unchanged list, so the band keeps style 0, the one
  // with a gripper.
  coolBar.Update(true);
  EXPECT_EQ(coolBar.GetControl()->GetBandStyle(0), 0u);
  coolBar.Add(ContributionItemPtr(new CContributionItem(u"not a tool bar")));
  auto second = ToolBar({4});
  coolBar.AddToolBar(sgutil::TMngPointer<IToolBarManager>(second));
  // The list has changed, so the bands are built again and the lock takes effect on both, the old
  // one included. Three items give two bands.
  coolBar.Update(false);
  EXPECT_EQ(Bands(), std::vector<platform::WindowHandle>(
                         {first->GetControl()->GetHandle(), second->GetControl()->GetHandle()}));
  EXPECT_EQ(coolBar.GetControl()->GetBandStyle(0), sgctls::controls::kRbbsNoGripper);
  EXPECT_EQ(coolBar.GetControl()->GetBandStyle(1), sgctls::controls::kRbbsNoGripper);
  // Two bands, each as high as the first tool bar, plus one: a tool bar 30 high would give 61.
  EXPECT_EQ(coolBar.GetControl()->GetIdealHeight(),
            2 * first->GetControl()->CalcFixedLayout(false, true).cy + 1);
}

TEST_F(BarManagersTest, WithoutACoolBarChangesWaitForTheFirstBuild) {
  // Has no control, because CreateControl is not called on it. The tool bar below is a child of
  // the fixture's cool bar instead.
  CCoolBarManager later;
  auto toolBar = ToolBar({1});
  later.AddToolBar(sgutil::TMngPointer<IToolBarManager>(toolBar));
  later.Update(true);
  // Staying dirty keeps the change pending; clearing the mark here would lose it before a control
  // exists.
  EXPECT_TRUE(later.IsDirty());
  EXPECT_EQ(toolBar->updates, 0);
}

TEST_F(BarManagersTest, DisposingTheCoolBarDisposesItsToolBarsAndDestroysItsBar) {
  auto toolBar = ToolBar({1, 2});
  coolBar.AddToolBar(sgutil::TMngPointer<IToolBarManager>(toolBar));
  coolBar.Update(false);
  // Kept beforehand, because GetControl gives null after Dispose and the window and map checks
  // still need the handle.
  const platform::WindowHandle rebar = coolBar.GetControl()->GetHandle();
  EXPECT_EQ(frame.GetCoolBarMapper().Lookup(rebar), &coolBar);
  coolBar.Dispose();
  EXPECT_EQ(toolBar->GetControl(), nullptr);
  EXPECT_EQ(coolBar.GetControl(), nullptr);
  EXPECT_FALSE(platform::IsWindow(rebar));
  EXPECT_EQ(frame.GetCoolBarMapper().Lookup(rebar), nullptr);
}

}  // namespace barmanagers_test
}  // namespace appframework

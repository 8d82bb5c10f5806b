// Inserting panes into a status bar in use: the other panes keep their id,
// style, width and text, the new one comes where it is asked for, and a
// failed rebuild leaves the bar as it was and repainting.

#include "fenkctls/panestatusbar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace fenkctls {
namespace {

constexpr int32_t kBarWidth = 400;
constexpr int32_t kBarHeight = 20;

// A bar in a top-level parent, sized.
class PaneStatusBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_parent.CreateControl(0, platform::kWsPopup | platform::kWsVisible,
                                       {0, 0, kBarWidth, kBarHeight}, platform::kNoWindow, 0));
  }
  void Place(CPaneStatusBar& bar) {
    ASSERT_TRUE(bar.Create(m_parent.GetHandle(), platform::kWsVisible, kCbrsBorderTop, 59393));
    platform::MoveWindow(bar.GetHandle(), 0, 0, kBarWidth, kBarHeight, true);
  }

  sgctls::controls::CControl m_parent;
};

// Each pane as "id:style:width:text".
std::vector<std::string> Panes(const CPaneStatusBar& bar) {
  std::vector<std::string> panes;
  SStatusBarPane pane;
  for (int32_t i = 0; bar.GetPaneRecord(i, pane); ++i) {
    panes.push_back(std::to_string(pane.id) + ":" + std::to_string(pane.style) + ":" +
                    std::to_string(pane.width) + ":" +
                    std::string(pane.text.begin(), pane.text.end()));
  }
  return panes;
}

TEST_F(PaneStatusBarTest, InsertedPanesComeWhereAskedAndTheOthersKeepTheirState) {
  CPaneStatusBar bar;
  Place(bar);
  ASSERT_TRUE(bar.InsertPane(0, 1000));
  ASSERT_TRUE(bar.InsertPane(1, 1001));
  bar.SetPaneInfo(0, 1000, kSbpsStretch | kSbpsNoBorders, 0);
  bar.SetPaneInfo(1, 1001, kSbpsNoBorders, 100);
  bar.SetPaneText(0, u"Title");
  bar.SetPaneText(1, u"Page 1");
  EXPECT_EQ(Panes(bar), (std::vector<std::string>{"1000:2304:0:Title", "1001:256:100:Page 1"}));
  const platform::Rect stretched = bar.GetItemRect(0);
  EXPECT_GT(stretched.right - stretched.left, kBarWidth - 100 - 10);

  // Appending keeps both as they were; the new pane is 50 wide.
  ASSERT_TRUE(bar.InsertPane(2, 1002));
  EXPECT_EQ(Panes(bar),
            (std::vector<std::string>{"1000:2304:0:Title", "1001:256:100:Page 1", "1002:0:50:"}));
  // Below 0 counts as 0; past the count goes before the last pane.
  ASSERT_TRUE(bar.InsertPane(-3, 7));
  ASSERT_TRUE(bar.InsertPane(99, 8));
  EXPECT_EQ(Panes(bar), (std::vector<std::string>{"7:0:50:", "1000:2304:0:Title",
                                                  "1001:256:100:Page 1", "8:0:50:", "1002:0:50:"}));
}

TEST_F(PaneStatusBarTest, APositionPastTheCountGoesBetweenTwoPanes) {
  CPaneStatusBar bar;
  Place(bar);
  ASSERT_TRUE(bar.InsertPane(0, 1));
  ASSERT_TRUE(bar.InsertPane(1, 2));
  ASSERT_TRUE(bar.InsertPane(5, 3));
  EXPECT_EQ(bar.CommandToIndex(3), 1);
  EXPECT_EQ(Panes(bar), (std::vector<std::string>{"1:0:50:", "3:0:50:", "2:0:50:"}));
}

TEST_F(PaneStatusBarTest, AnIdAlreadyThereChangesNothing) {
  CPaneStatusBar bar;
  Place(bar);
  ASSERT_TRUE(bar.InsertPane(0, 1));
  ASSERT_TRUE(bar.InsertPane(1, 2));
  bar.SetPaneText(0, u"one");
  bar.SetPaneText(1, u"two");
  const std::vector<std::string> before = Panes(bar);
  EXPECT_FALSE(bar.InsertPane(0, 2));
  EXPECT_EQ(Panes(bar), before);
}

// A bar whose panes cannot be rebuilt.
class CFailingBar : public CPaneStatusBar {
 public:
  bool SetIndicators(std::span<const uint32_t> ids) override {
    if (fail) return false;
    return CPaneStatusBar::SetIndicators(ids);
  }
  bool fail = false;
};

TEST_F(PaneStatusBarTest, AFailedRebuildReportsFalseAndLeavesRepaintingOn) {
  CFailingBar bar;
  Place(bar);
  ASSERT_TRUE(bar.InsertPane(0, 1));
  bar.SetPaneText(0, u"kept");
  bar.fail = true;
  EXPECT_FALSE(bar.InsertPane(1, 2));
  EXPECT_EQ(Panes(bar), (std::vector<std::string>{"1:0:50:kept"}));

  // Repainting is on again: a change asks for a paint.
  bar.Update();
  platform::Rect update;
  EXPECT_FALSE(platform::GetUpdateRect(bar.GetHandle(), update));
  bar.SetPaneText(0, u"changed");
  EXPECT_TRUE(platform::GetUpdateRect(bar.GetHandle(), update));

  // A bar without a window has no panes to rebuild.
  CPaneStatusBar unmade;
  EXPECT_FALSE(unmade.InsertPane(0, 1));
  EXPECT_EQ(unmade.GetPaneCount(), 0);
}

// A control that notes its end.
class CNotingControl : public sgctls::controls::CControl {
 public:
  explicit CNotingControl(bool& gone) : m_gone(gone) {}
  ~CNotingControl() override { m_gone = true; }

 private:
  bool& m_gone;
};

TEST_F(PaneStatusBarTest, HostedControlsFollowTheirPanes) {
  sgctls::controls::CControl kept;
  auto holder = std::make_unique<CPaneStatusBar>();
  CPaneStatusBar& bar = *holder;
  Place(bar);
  ASSERT_TRUE(bar.InsertPane(0, 1));
  ASSERT_TRUE(bar.InsertPane(1, 2));
  bar.SetPaneInfo(1, 2, 0, 120);

  ASSERT_TRUE(kept.CreateControl(0, platform::kWsChild | platform::kWsVisible, {0, 0, 5, 5},
                                 bar.GetHandle(), 11));
  bool ownedGone = false;
  auto* owned = new CNotingControl(ownedGone);
  ASSERT_TRUE(owned->CreateControl(0, platform::kWsChild | platform::kWsVisible, {0, 0, 5, 5},
                                   bar.GetHandle(), 12));
  bar.AddPaneControl(&kept, 2, false);
  bar.AddPaneControl(owned, 1, true);

  auto placed = [](const sgctls::controls::CControl& control) {
    platform::Rect rect;
    platform::GetWindowRect(control.GetHandle(), rect);
    platform::Point origin{rect.left, rect.top};
    platform::ScreenToClient(platform::GetParent(control.GetHandle()), origin);
    return platform::Rect{origin.x, origin.y, origin.x + rect.right - rect.left,
                          origin.y + rect.bottom - rect.top};
  };
  // A pane with borders holds its control inside them.
  platform::Rect pane = bar.GetItemRect(1);
  platform::Rect rect = placed(kept);
  EXPECT_EQ(rect.left, pane.left + CPaneStatusBar::kSpacing);
  EXPECT_EQ(rect.right, pane.right - CPaneStatusBar::kSpacing);
  EXPECT_EQ(rect.top, pane.top + CPaneStatusBar::kVerticalBorder);

  // An inserted pane moves the controls after it along.
  ASSERT_TRUE(bar.InsertPane(0, 3));
  pane = bar.GetItemRect(2);
  EXPECT_EQ(placed(kept).left, pane.left + CPaneStatusBar::kSpacing);
  bar.SetPaneInfo(1, 1, kSbpsNoBorders, 70);
  bar.PositionPaneControls();
  EXPECT_EQ(placed(*owned).left, bar.GetItemRect(1).left);
  EXPECT_EQ(placed(*owned).right, bar.GetItemRect(1).right);

  // The bar destroys what it owns and hides what it borrows.
  kept.DestroyControl();
  ASSERT_TRUE(kept.CreateControl(0, platform::kWsPopup | platform::kWsVisible, {0, 0, 5, 5},
                                 platform::kNoWindow, 0));
  holder.reset();
  EXPECT_TRUE(ownedGone);
  EXPECT_FALSE(platform::IsWindowVisible(kept.GetHandle()));
}

}  // namespace
}  // namespace fenkctls

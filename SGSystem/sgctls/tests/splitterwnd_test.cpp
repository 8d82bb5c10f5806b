/*
 * Drives a splitter bar with synthetic mouse and key messages and checks the panes, the
 * notifications its owner receives and the pixels of the drag tracker. A drag is press, move,
 * release: the move shifts just the tracker, and the release places the bar and sends the owner a
 * command. Mouse points are relative to the bar, so the new position is the old one plus the
 * distance from the press point. The bar is 4 pixels thick, which explains the gaps between the
 * expected pane rectangles.
 */
#include "sgctls/splitterwnd.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "surfacecheck/surfacecheck.h"

namespace sgctls {
namespace splitterwnd_test {

using controls::LParamFromPoint;

constexpr int32_t kBarId = 31;

class Owner : public controls::CControl {
 public:
  Owner() {
    CreateControl(0, platform::kWsPopup | platform::kWsVisible, {0, 0, 200, 300},
                  platform::kNoWindow, 0);
  }
  std::vector<uint32_t> codes;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    // A command carries the control id in the low word of wParam and the notification code in the
    // high word, so commands from other ids are not recorded.
    if (message == platform::kWmCommand && (wParam & 0xFFFF) == kBarId) {
      codes.push_back(static_cast<uint32_t>(wParam >> 16));
    }
    return CControl::WindowProc(message, wParam, lParam);
  }
};

struct Fixture {
  // Declared before the bar, so the parent window exists when the bar is created and outlives it
  // on destruction.
  Owner owner;
  CSGSplitterWnd bar;
  explicit Fixture(int32_t minimumBefore = 20, int32_t minimumAfter = 20, int32_t mode = 0) {
    bar.Create(owner.GetHandle(), kBarId);
    bar.Configure(true, minimumBefore, minimumAfter, mode);
    bar.SetPosition(0);
    bar.SetContainerRect({0, 0, 200, 300});
    // Set after the container is known, because a position outside the container is refused, as
    // the test with 400 shows.
    bar.SetPosition(100);
  }
  // The point goes straight to the bar, so it may lie far outside it, even at a negative y. The x
  // of 10 is arbitrary, since this bar moves vertically.
  void Mouse(uint32_t message, int32_t y, bool leftDown) {
    platform::SendMessage(bar.GetHandle(), message, leftDown ? 1 : 0, LParamFromPoint({10, y}));
  }
};

TEST(SplitterTest, ReleaseWithoutMovingStillMovesToTheTrackerAndNotifies) {
  Fixture f;
  f.Mouse(platform::kWmLButtonDown, 1, true);
  f.Mouse(platform::kWmLButtonUp, 1, false);
  EXPECT_EQ(f.owner.codes, std::vector<uint32_t>{kSplitterMoved});
  EXPECT_EQ(f.bar.GetRectBefore().bottom, 100);
  EXPECT_EQ(f.bar.GetPosition(), 100);

  // While dragged, the tracker shows inverted over the owner.
  platform::UpdateWindow(f.owner.GetHandle());
  const platform::Image before = platform::CaptureWindow(f.owner.GetHandle());
  f.Mouse(platform::kWmLButtonDown, 1, true);
  f.Mouse(platform::kWmMouseMove, 41, true);
  const platform::Image during = platform::CaptureWindow(f.owner.GetHandle());
  testsupport::SaveSurface("splitter-tracker", during);
  // Pressed at 1 and moved to 41, the tracker stands at 100 + 40 = 140 and covers rows 140 to 143.
  // Row 141 is inside it and row 150 below it. The mask drops the high byte, which is not part of
  // the colour.
  EXPECT_EQ(during.At(150, 141) & 0xFFFFFF, ~before.At(150, 141) & 0xFFFFFF);
  EXPECT_EQ(during.At(150, 150), before.At(150, 150));
  f.Mouse(platform::kWmLButtonUp, 41, false);
  EXPECT_EQ(f.bar.GetRectBefore().bottom, 140);
}

TEST(SplitterTest, DragMovesWithinTheMinimumsAndEscapeCancels) {
  Fixture f;
  f.Mouse(platform::kWmLButtonDown, 2, true);
  // Unlimited, the bar would land at 100 - 152 = -52.
  f.Mouse(platform::kWmMouseMove, -150, true);  // far above: held at the minimum
  f.Mouse(platform::kWmLButtonUp, -150, false);
  EXPECT_EQ(f.bar.GetRectBefore().bottom, 20);
  EXPECT_EQ(f.bar.GetRectAfter(), (platform::Rect{0, 24, 200, 300}));

  f.owner.codes.clear();
  f.Mouse(platform::kWmLButtonDown, 2, true);
  f.Mouse(platform::kWmMouseMove, 60, true);
  // Escape ends the drag, so the release that follows must neither move the bar to 78 nor notify.
  platform::SendMessage(f.bar.GetHandle(), platform::kWmKeyDown, controls::kVkEscape, 0);
  f.Mouse(platform::kWmLButtonUp, 60, false);
  EXPECT_TRUE(f.owner.codes.empty());
  EXPECT_EQ(f.bar.GetRectBefore().bottom, 20);

  f.Mouse(platform::kWmLButtonDblClk, 2, true);
  EXPECT_EQ(f.owner.codes, std::vector<uint32_t>{kSplitterDoubleClicked});
}

TEST(SplitterTest, MinimumsLargerThanTheContainerDoNotLimitTheDrag) {
  // The minimums add up to 500 in a container of 300 and cannot both hold, so they are ignored and
  // the drag reaches 100 + 150 = 250.
  Fixture f(250, 250, CSGSplitterWnd::kAdjustKeepAfter);
  f.Mouse(platform::kWmLButtonDown, 0, true);
  f.Mouse(platform::kWmMouseMove, 150, true);
  f.Mouse(platform::kWmLButtonUp, 150, false);
  EXPECT_EQ(f.bar.GetRectBefore().bottom, 250);
  f.bar.SetContainerRect({0, 0, 200, 280});  // no clamp either
  EXPECT_EQ(f.bar.GetRectBefore().bottom, 250);
}

TEST(SplitterTest, SetPositionOutsideTheContainerAndTheFirstContainerChange) {
  Fixture f(20, 20, CSGSplitterWnd::kAdjustKeepAfter);
  f.bar.SetPosition(400);
  EXPECT_EQ(f.bar.GetPosition(), 100);
  EXPECT_EQ(f.bar.GetRectBefore().bottom, 100);
  // The first change after the container was set only places the bar.
  f.bar.SetContainerRect({0, 0, 200, 350});
  EXPECT_EQ(f.bar.GetRectBefore().bottom, 100);
  // Later ones keep the pane after the bar at its size.
  f.bar.SetContainerRect({0, 0, 200, 330});
  EXPECT_EQ(f.bar.GetRectBefore().bottom, 80);
  EXPECT_EQ(f.bar.GetRectAfter().bottom - f.bar.GetRectAfter().top, 330 - 84);
}

TEST(SplitterTest, KeepingThePaneBeforeLeavesTheBarUntilThePaneAfterReachesItsMinimum) {
  Fixture f(20, 20, CSGSplitterWnd::kAdjustKeepBefore);
  // Uses up the first change, which merely places the bar, so the following ones really adjust.
  f.bar.SetContainerRect({0, 0, 200, 300});
  f.bar.SetContainerRect({0, 0, 200, 200});
  EXPECT_EQ(f.bar.GetRectBefore().bottom, 100);
  f.bar.SetContainerRect({0, 0, 200, 120});
  EXPECT_EQ(f.bar.GetRectBefore().bottom, 100);  // the pane after shrank to 16
  // The minimum is measured from the top of the bar: 120 - 20 = 100 still fitted, but 110 - 20 =
  // 90 pushes the bar up.
  f.bar.SetContainerRect({0, 0, 200, 110});
  EXPECT_EQ(f.bar.GetRectBefore().bottom, 90);
}

TEST(SplitterTest, CancelledDragEndsIdle) {
  Fixture f;
  f.Mouse(platform::kWmLButtonDown, 2, true);
  f.Mouse(platform::kWmMouseMove, 60, true);
  platform::SendMessage(f.bar.GetHandle(), platform::kWmKeyDown, controls::kVkEscape, 0);
  f.Mouse(platform::kWmLButtonUp, 60, false);
  EXPECT_FALSE(f.bar.IsButtonDown());
  EXPECT_FALSE(f.bar.IsTrackingEnabled());
  platform::UpdateWindow(f.owner.GetHandle());
  const platform::Image before = platform::CaptureWindow(f.owner.GetHandle());
  f.Mouse(platform::kWmMouseMove, 80, false);
  f.Mouse(platform::kWmLButtonUp, 80, false);
  const platform::Image after = platform::CaptureWindow(f.owner.GetHandle());
  // A drag still alive would have put the tracker at 100 + 78 = 178, covering rows 178 to 181.
  EXPECT_EQ(after.At(150, 181), before.At(150, 181));  // no tracker
  EXPECT_TRUE(f.owner.codes.empty());
  EXPECT_FALSE(f.bar.IsButtonDown());
  EXPECT_FALSE(f.bar.IsTrackingEnabled());
  EXPECT_EQ(f.bar.GetPosition(), 100);
}

TEST(SplitterTest, PositionStaysInParentCoordinatesAfterADrag) {
  Owner owner;
  CSGSplitterWnd bar;
  bar.Create(owner.GetHandle(), kBarId);
  // With false the bar stands upright and moves along x.
  bar.Configure(false, 0, 0, CSGSplitterWnd::kAdjustNone);
  bar.SetArea({50, 0, 200, 300});
  bar.MoveTo(100);
  platform::SendMessage(bar.GetHandle(), platform::kWmLButtonDown, 1, LParamFromPoint({1, 10}));
  platform::SendMessage(bar.GetHandle(), platform::kWmMouseMove, 1, LParamFromPoint({31, 10}));
  platform::SendMessage(bar.GetHandle(), platform::kWmLButtonUp, 0, LParamFromPoint({31, 10}));
  // The area starts at x 50, yet the result is 100 + 30 = 130 and not 80, so the area's offset is
  // not subtracted.
  EXPECT_EQ(bar.GetPosition(), 130);
  // Resize mode 0: the bar keeps its place and only spans the new area.
  bar.SetArea({50, 0, 200, 250});
  EXPECT_EQ(bar.GetPosition(), 130);
  EXPECT_EQ(bar.GetFirstPaneRect(), (platform::Rect{50, 0, 130, 250}));
  EXPECT_EQ(bar.GetSecondPaneRect(), (platform::Rect{134, 0, 200, 250}));
}

}  // namespace splitterwnd_test
}  // namespace sgctls

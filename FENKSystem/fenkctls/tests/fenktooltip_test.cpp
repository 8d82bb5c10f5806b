// The context tool tip: where it goes beside the pointer on the work area,
// how it lays its text out in blocks, and when the listener shows and hides
// it.

#include "fenkctls/fenktooltip.h"

#include <gtest/gtest.h>

#include "fenkbrowser/text/textpresentations.h"
#include "fenkctls/fenktooltiplistener.h"
#include "fenkctls/tests/samplefonts.h"
#include "platform/graphics/devicecontext.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sggui/nativewindow/win32graphics.h"

namespace fenkctls {
namespace {

// Work areas in screen coordinates. The second lies wholly left of the origin, so its x values are
// negative and 0 is its right edge; code that takes 0 for the left edge of every screen fails on
// it.
constexpr platform::Rect kPrimary{0, 0, 1920, 1040};
constexpr platform::Rect kLeftMonitor{-1920, 0, 0, 1080};

// A tip normally starts 8 pixels right of and 18 below the pointer: {100, 200} gives {108, 218}.
// At x 1800 a width of 300 would end at 2108, past 1920, so the tip moves to the pointer's left
// and ends at 1792. At x 900, in the left half, it stays at 908 and is cut at 1920. A tip too low
// moves up, 1040 - 40 = 1000, but its top never goes above the work area, even if its bottom then
// hangs out.
TEST(ToolTipPlacement, TheTipStaysBesideThePointerOnItsWorkArea) {
  const struct {
    const char* name;
    platform::Point point;
    int32_t width;
    int32_t height;
    platform::Rect workArea;
    platform::Rect expected;
    bool narrower;
  } cases[] = {
      {"fits", {100, 200}, 150, 40, kPrimary, {108, 218, 258, 258}, false},
      {"too wide in the right half", {1800, 200}, 300, 40, kPrimary, {1492, 218, 1792, 258}, false},
      {"too wide in the left half", {900, 200}, 1500, 40, kPrimary, {908, 218, 1920, 258}, true},
      {"past the bottom", {100, 1030}, 150, 40, kPrimary, {108, 1000, 258, 1040}, false},
      {"taller than the work area", {100, 10}, 150, 2000, kPrimary, {108, 0, 258, 2000}, false},
      {"on a monitor left of the primary",
       {-1000, 100},
       300,
       40,
       kLeftMonitor,
       {-992, 118, -692, 158},
       false},
      {"near that monitor's right edge",
       {-100, 100},
       300,
       40,
       kLeftMonitor,
       {-408, 118, -108, 158},
       false},
      // Wider than the whole monitor: cut at its left edge, not moved to 0.
      {"wider than that monitor", {-50, 100}, 2000, 40, kLeftMonitor, {-1920, 118, -58, 158}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const STipPlacement placement = PlaceTip(c.point, c.width, c.height, c.workArea);
    EXPECT_EQ(placement.rect.left, c.expected.left);
    EXPECT_EQ(placement.rect.top, c.expected.top);
    EXPECT_EQ(placement.rect.right, c.expected.right);
    EXPECT_EQ(placement.rect.bottom, c.expected.bottom);
    // Set only when the width was cut, as from 2000 to 1862 in the last case; a tip that was
    // merely moved keeps its width and leaves this false.
    EXPECT_EQ(placement.narrower, c.narrower);
  }
}

TEST(ToolTipPlacement, BlocksBreakAfterParagraphsAndLineBreaks) {
  // The breaks stand at indexes 1, 3 and 5. After 0xFB68 and 0xFB93 the next block starts one past
  // the code, so 0 gives 2 and 4 gives 6. For 0xFB72 the index of the code itself comes back, so 2
  // gives 3 and 3 gives 3 again: a caller has to step over it or it stays there. No further break,
  // or an index outside the text, gives -1.
  const fenk::CFENKString text{0x0800, 0xFB68, 0x0801, 0xFB72, 0x0802, 0xFB93, 0x0803};
  const struct {
    int32_t index;
    int32_t next;
  } cases[] = {{0, 2}, {1, 2}, {2, 3}, {3, 3}, {4, 6}, {6, -1}, {-1, -1}, {99, -1}};
  for (const auto& c : cases) EXPECT_EQ(FindNextBreak(text, c.index), c.next) << c.index;
}

// Each test gets its own tip, built without a window. Laying out text works in that state; tests
// that show the tip must call Create first.
class ToolTipTest : public testing_support::SampleFontsTest {
 protected:
  ToolTipTest()
      : m_tip(
            sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CFENKPreviewTextPresentation()),
            DeciderFactory(), {}, {}, 100, 2000, 1000, 2, false) {}

  fenk::CFENKString Paragraphs(std::initializer_list<const char16_t*> paragraphs) const {
    fenk::CFENKString text;
    for (const char16_t* paragraph : paragraphs) {
      // The separator goes between paragraphs only, so three paragraphs hold two of them and the
      // text does not end in a break.
      if (!text.empty()) text += char16_t{0xFB68};
      text += Codes(paragraph);
    }
    return text;
  }

  CFENKToolTip m_tip;
};

TEST_F(ToolTipTest, TheTextIsLaidOutInBlocksThatFitTheHeight) {
  // The surface only serves to measure text, so its size of 10 by 10 puts no limit on the layout;
  // the limits are the last two arguments of LayoutText, height before width, in points.
  platform::DeviceContext context(10, 10);
  sggui::win32::CWin32Graphics graphics(&context);
  m_tip.SetContinuationText(Codes(u"..."));

  m_tip.LayoutText(graphics, Paragraphs({u"one", u"two", u"three"}), 1000, 2000);
  EXPECT_EQ(m_tip.GetBlockCount(), 3);
  EXPECT_FALSE(m_tip.IsTruncated());
  const int32_t threeBlocks = m_tip.GetTextHeightPixels();

  // Blocks that end at a line break move on past it.
  fenk::CFENKString broken = Codes(u"a");
  broken += char16_t{0xFB72};
  broken += Codes(u"b");
  broken += char16_t{0xFB72};
  m_tip.LayoutText(graphics, broken, 1000, 2000);
  EXPECT_GE(m_tip.GetBlockCount(), 1);
  EXPECT_LE(m_tip.GetBlockCount(), 2);

  // Two blocks' room: one block, then the continuation text.
  m_tip.LayoutText(graphics, Paragraphs({u"one", u"two", u"three"}),
                   graphics.PixelsToPointsY(threeBlocks) * 2.5 / 3, 2000);
  // The height is 2.5 / 3 of what three blocks took, room for two and a half. Two blocks would fit
  // but leave too little for the continuation text, so the second gives way to it. The
  // continuation text is not counted as a block.
  EXPECT_TRUE(m_tip.IsTruncated());
  EXPECT_EQ(m_tip.GetBlockCount(), 1);

  // A first block taller than the maximum: no block, and no negative size.
  m_tip.LayoutText(graphics, Paragraphs({u"one", u"two"}), 1, 2000);
  EXPECT_EQ(m_tip.GetBlockCount(), 0);
  EXPECT_TRUE(m_tip.IsTruncated());
  EXPECT_GE(m_tip.GetTextHeightPixels(), 0);
  EXPECT_GE(m_tip.GetTextWidthPixels(), 0);

  // Narrower than a character: the layout ends all the same.
  m_tip.LayoutText(graphics, Paragraphs({u"one", u"two"}), 1000, 0.5);
  // No exact count is expected at a width of half a point; what matters is that LayoutText
  // returns.
  EXPECT_LE(m_tip.GetBlockCount(), 2);
}

TEST_F(ToolTipTest, TheListenerWaitsThenShowsAndAnEmptyTextHidesAtOnce) {
  sgctls::controls::CControl browser;
  ASSERT_TRUE(browser.CreateControl(0, platform::kWsPopup | platform::kWsVisible,
                                    {300, 200, 700, 500}, platform::kNoWindow, 0));
  ASSERT_TRUE(m_tip.Create(browser.GetHandle(), kTtsAlwaysTip));
  // The delay is set before the listener is used, as the listener's timer takes its interval from
  // the tip.
  m_tip.SetInitialDelay(700);
  CFENKToolTipListener listener(&m_tip, browser.GetHandle());

  listener.TextContextChanged(40, 30, 1, 2, Codes(u"A footnote"), testing_support::kEnglish, false);
  EXPECT_TRUE(listener.m_timer.IsRunning());
  EXPECT_EQ(listener.m_timer.GetInterval(), 700u);
  EXPECT_FALSE(m_tip.IsTipVisible());
  EXPECT_FALSE(listener.IsTipShown());

  // The expiry is called by hand, so the test neither waits 700 milliseconds nor needs a message
  // loop.
  listener.TimerExpired();
  ASSERT_TRUE(m_tip.IsTipVisible());
  EXPECT_TRUE(listener.IsTipShown());
  // 8 pixels right of and 18 below the pointer (client 40, 30 of a window
  // at 300, 200).
  platform::Rect rect;
  platform::GetWindowRect(m_tip.GetHandle(), rect);
  // The listener gets client coordinates and the tip is placed on the screen: 300 + 40 + 8 = 348
  // across and 200 + 30 + 18 = 248 down.
  EXPECT_EQ(rect.left, 348);
  EXPECT_EQ(rect.top, 248);
  EXPECT_GT(rect.right - rect.left, 20);

  // An empty text hides the tip now and starts no wait.
  listener.TextContextChanged(50, 30, 1, 2, fenk::CFENKString(), 0, false);
  EXPECT_FALSE(m_tip.IsTipVisible());
  EXPECT_FALSE(listener.m_timer.IsRunning());
  EXPECT_TRUE(listener.IsTipShown()) << "the latch stays until the owner clears it";
  listener.SetTipShown(false);

  // A second expiry hides a shown tip.
  listener.TextContextChanged(40, 30, 1, 2, Codes(u"Again"), testing_support::kEnglish, false);
  listener.TimerExpired();
  EXPECT_TRUE(m_tip.IsTipVisible());
  listener.TimerExpired();
  EXPECT_FALSE(m_tip.IsTipVisible());
}

TEST_F(ToolTipTest, WithoutAlwaysTipOnlyTheActiveWindowGetsATip) {
  sgctls::controls::CControl browser;
  ASSERT_TRUE(browser.CreateControl(0, platform::kWsPopup | platform::kWsVisible, {0, 0, 200, 100},
                                    platform::kNoWindow, 0));
  sgctls::controls::CControl other;
  ASSERT_TRUE(other.CreateControl(0, platform::kWsPopup | platform::kWsVisible, {300, 0, 500, 100},
                                  platform::kNoWindow, 0));
  ASSERT_TRUE(m_tip.Create(browser.GetHandle(), 0));
  // The tip was created without the always-tip style, so ShowTip depends on which window is in
  // front: the first call does nothing while the other window is active, and the same call works
  // once the browser is.
  platform::SetForegroundWindow(other.GetHandle());
  m_tip.ShowTip(browser.GetHandle(), Codes(u"Hidden"), testing_support::kEnglish, {10, 10}, false);
  EXPECT_FALSE(m_tip.IsTipVisible());
  platform::SetForegroundWindow(browser.GetHandle());
  m_tip.ShowTip(browser.GetHandle(), Codes(u"Shown"), testing_support::kEnglish, {10, 10}, false);
  EXPECT_TRUE(m_tip.IsTipVisible());
  // Showing the tip must leave the browser active; a tip that took the activation would fail its
  // own condition on the next call.
  EXPECT_EQ(platform::GetForegroundWindow(), browser.GetHandle());
}

TEST_F(ToolTipTest, AWindowThatKeepsChangingItsSizeIsMovedOnceThenDrawn) {
  sgctls::controls::CControl browser;
  ASSERT_TRUE(browser.CreateControl(0, platform::kWsPopup | platform::kWsVisible, {0, 0, 200, 100},
                                    platform::kNoWindow, 0));
  ASSERT_TRUE(m_tip.Create(browser.GetHandle(), kTtsAlwaysTip));
  m_tip.ShowTip(browser.GetHandle(), Codes(u"Shown text"), testing_support::kEnglish, {10, 10},
                false);
  platform::Rect shown;
  platform::GetWindowRect(m_tip.GetHandle(), shown);
  // The size is reckoned from the rectangle first shown, not from the current one, so each call
  // leaves the window exactly one pixel smaller than the tip wants, with its corner in place.
  auto shrink = [&] {
    platform::MoveWindow(m_tip.GetHandle(), shown.left, shown.top, shown.right - shown.left - 1,
                         shown.bottom - shown.top - 1, true);
  };
  // Something shrinks the window before every paint: the first paint puts
  // it back, every later one draws in what it has.
  shrink();
  // Update paints at once, so the window's rectangle can be read right after it.
  m_tip.Update();
  platform::Rect after;
  platform::GetWindowRect(m_tip.GetHandle(), after);
  EXPECT_EQ(after.right, shown.right);
  shrink();
  m_tip.Update();
  platform::GetWindowRect(m_tip.GetHandle(), after);
  // The second paint accepts the smaller size. If every paint put the size back, a tip and
  // something else that resizes it could go on moving the window without end.
  EXPECT_EQ(after.right, shown.right - 1);
  const platform::Image image = platform::CaptureWindow(m_tip.GetHandle());
  size_t ink = 0;
  // Three pixels on every side are left out so that the border does not count as text. Adding 3 on
  // the left avoids an unsigned subtraction, which would wrap round for a picture smaller than
  // that.
  for (uint32_t y = 3; y + 3 < image.height; ++y) {
    for (uint32_t x = 3; x + 3 < image.width; ++x) ink += (image.At(x, y) & 0xFF) < 0x80 ? 1 : 0;
  }
  EXPECT_GT(ink, 20u) << "the text is drawn";
}

}  // namespace
}  // namespace fenkctls

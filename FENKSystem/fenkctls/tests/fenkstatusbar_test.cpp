// The status bar: a stretching pane takes what the fixed ones leave, the
// panes draw their texts, and indexes out of range change nothing.

#include "fenkctls/fenkstatusbar.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace fenkctls {
namespace {

constexpr int32_t kWidth = 400;
constexpr int32_t kHeight = 20;

// Dark pixels of the picture inside the rectangle.
size_t DarkPixels(const platform::Image& image, const platform::Rect& rect) {
  // Counts by the lowest byte of each pixel alone, which is enough to tell dark text from a light
  // ground. The rectangle is half-open and must lie inside the picture, since a negative
  // coordinate would turn into a huge unsigned one.
  size_t dark = 0;
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    for (int32_t x = rect.left; x < rect.right; ++x) {
      dark += (image.At(uint32_t(x), uint32_t(y)) & 0xFF) < 0x60 ? 1 : 0;
    }
  }
  return dark;
}

TEST(FENKStatusBar, AStretchingPaneTakesTheRestAndEachPaneDrawsItsText) {
  sgctls::controls::CControl parent;
  ASSERT_TRUE(parent.CreateControl(0, platform::kWsPopup | platform::kWsVisible,
                                   {0, 0, kWidth, kHeight}, platform::kNoWindow, 0));
  CFENKStatusBar bar;
  ASSERT_TRUE(bar.Create(parent.GetHandle(), platform::kWsVisible, kCbrsBorderTop, 59393));
  // The pane rectangles read below depend on the bar's width, so the bar gets its full 400 pixels
  // before any pane is measured.
  platform::MoveWindow(bar.GetHandle(), 0, 0, kWidth, kHeight, true);
  const std::array<uint32_t, 2> ids{1000, 1001};
  bar.SetIndicators(ids);
  ASSERT_EQ(bar.GetPaneCount(), 2);
  bar.SetPaneInfo(0, 1000, kSbpsNoBorders | kSbpsStretch, 0);
  bar.SetPaneInfo(1, 1001, kSbpsNoBorders, 100);

  const platform::Rect title = bar.GetItemRect(0);
  const platform::Rect page = bar.GetItemRect(1);
  EXPECT_EQ(page.right - page.left, 100);
  EXPECT_GE(page.right, kWidth - 4);
  EXPECT_LE(page.right, kWidth);
  EXPECT_LT(title.right, page.left);
  // The stretching pane must get more than 400 - 100 - 10 = 290 pixels, which leaves up to ten for
  // gaps and edges.
  EXPECT_GT(title.right - title.left, kWidth - 100 - 10);

  bar.Update();
  const platform::Image empty = platform::CaptureWindow(bar.GetHandle());
  // The pane is free of dark pixels before it has a text, so those counted afterwards can only
  // come from the text.
  EXPECT_EQ(DarkPixels(empty, page), 0u);
  bar.SetPaneText(1, u"Page 3 of 3");
  EXPECT_EQ(bar.GetPaneText(1), u"Page 3 of 3");
  bar.Update();
  const platform::Image shown = platform::CaptureWindow(bar.GetHandle());
  EXPECT_GT(DarkPixels(shown, page), 20u);
  // Pane 0 never got a text, so a dark pixel here would mean that pane 1 drew outside its own
  // rectangle.
  EXPECT_EQ(DarkPixels(shown, title), 0u);

  // Out of range: nothing changes, nothing to read.
  bar.SetPaneText(2, u"lost");
  bar.SetPaneText(-1, u"lost");
  // With two panes the valid indexes are 0 and 1, so 2 is the first one past the end.
  bar.SetPaneInfo(5, 1, 0, 10);
  EXPECT_EQ(bar.GetPaneText(2), u"");
  EXPECT_EQ(bar.GetItemRect(2).right, 0);
  EXPECT_EQ(bar.GetPaneCount(), 2);
}

}  // namespace
}  // namespace fenkctls

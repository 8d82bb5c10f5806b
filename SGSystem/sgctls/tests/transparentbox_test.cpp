// The highlight box: its frame shape, opacity and colour, headless and in a
// real X window on the display that SG_TEST_DISPLAY names (skipped without
// one).

#include "sgctls/accessibility/transparentbox.h"

#include <gtest/gtest.h>

#include "guiwindow/testdisplay.h"
#include "platform/windows/display.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace sgctls::accessibility {
namespace {

// Width and height differ so that a mix-up of the two shows in the checks.
constexpr int32_t kWidth = 100;
constexpr int32_t kHeight = 80;

// Whether a point of the box lies in its frame of the class-wide width.
bool InFrame(int32_t x, int32_t y) {
  const int32_t w = CTransparentBox::kFrameWidth;
  // The far edges are exclusive: with a frame of w, the columns 0 to w - 1 and 100 - w to 99
  // belong to it, and likewise the rows up to 79.
  return x < w || y < w || x >= kWidth - w || y >= kHeight - w;
}

// Rectangles are half open, so {0, 0, 1, 1} holds the point (0, 0) and nothing else.
bool Contains(const std::vector<platform::Rect>& rects, int32_t x, int32_t y) {
  for (const platform::Rect& r : rects) {
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  }
  return false;
}

// Every point, sampled, is in the shape exactly when it is in the frame.
void ExpectFrameShape(const std::vector<platform::Rect>& rects) {
  // Steps of 3 reach column 99, the last one, and row 78, the last but one. A failed ASSERT_EQ
  // leaves only this helper; the calling test goes on.
  for (int32_t y = 0; y < kHeight; y += 3) {
    for (int32_t x = 0; x < kWidth; x += 3) {
      ASSERT_EQ(Contains(rects, x, y), InFrame(x, y)) << x << "," << y;
    }
  }
  // Column 100 is the first one past the right edge, which the loops never sample.
  EXPECT_FALSE(Contains(rects, kWidth, 0));
}

TEST(TransparentBox, IsMadeHiddenAsAFrameAtTheAskedPlaceAndOpacity) {
  CTransparentBox box;
  ASSERT_TRUE(box.Create(0x0000FF, 50, 0, 10, 20, kWidth, kHeight, platform::kNoWindow, 0));
  // Kept in a variable because GetSafeHwnd gives kNoWindow after Destroy, while the last check
  // still needs the old handle.
  const platform::WindowHandle window = box.GetSafeHwnd();
  EXPECT_FALSE(platform::IsWindowVisible(window));
  platform::Rect rect;
  ASSERT_TRUE(platform::GetWindowRect(window, rect));
  EXPECT_EQ(rect, (platform::Rect{10, 20, 10 + kWidth, 20 + kHeight}));
  platform::Region shape;
  ASSERT_TRUE(platform::GetWindowRgn(window, shape));
  ExpectFrameShape(shape.GetRects());
  uint8_t alpha = 0;
  ASSERT_TRUE(platform::GetWindowOpacity(window, alpha));
  // 50 percent of 255 is 127.5, and the fraction is dropped.
  EXPECT_EQ(alpha, 127);

  // A box too small for a frame is shaped whole.
  CTransparentBox dot;
  ASSERT_TRUE(dot.Create(0x0000FF, 50, 0, 0, 0, 1, 1, platform::kNoWindow, 0));
  ASSERT_TRUE(platform::GetWindowRgn(dot.GetSafeHwnd(), shape));
  EXPECT_EQ(shape.GetRects(), (std::vector<platform::Rect>{{0, 0, 1, 1}}));

  box.Destroy();
  EXPECT_EQ(box.GetSafeHwnd(), platform::kNoWindow);
  EXPECT_FALSE(platform::IsWindow(window));
}

TEST(TransparentBox, TransparencyIsClampedToAPercentBeforeItBecomesAnOpacity) {
  CTransparentBox box;
  ASSERT_TRUE(box.Create(0x0000FF, 50, 0, 0, 0, kWidth, kHeight, platform::kNoWindow, 0));
  // The percentage is clamped first and scaled after: 150 is stored as 100 and gives 255, -20 is
  // stored as 0 and gives 0.
  const struct {
    int32_t percent;
    int32_t stored;
    uint8_t alpha;
  } cases[] = {{100, 100, 255}, {50, 50, 127}, {0, 0, 0}, {150, 100, 255}, {-20, 0, 0}};
  for (const auto& each : cases) {
    box.SetTransparency(each.percent);
    // Starts at 1, which no row expects, so a value left unwritten fails the comparison.
    uint8_t alpha = 1;
    ASSERT_TRUE(platform::GetWindowOpacity(box.GetSafeHwnd(), alpha));
    EXPECT_EQ(alpha, each.alpha) << each.percent;
    EXPECT_EQ(CTransparentBox::GetTransparency(), each.stored) << each.percent;
  }
  // GetTransparency is asked of the class, not of a box, so the value outlives this one; 50 is
  // what the tests here create their boxes with.
  box.SetTransparency(50);
}

TEST(TransparentBox, ANewColourRepaintsTheBoxAtOnceAndOthersAtTheirNextPaint) {
  CTransparentBox first;
  CTransparentBox second;
  ASSERT_TRUE(first.Create(0x0000FF, 50, 0, 0, 0, kWidth, kHeight, platform::kNoWindow, 0));
  // Placed at x 200, clear of the first box, which ends at 100.
  ASSERT_TRUE(second.Create(0x0000FF, 50, 0, 200, 0, kWidth, kHeight, platform::kNoWindow, 0));
  platform::ShowWindow(first.GetSafeHwnd(), platform::kSwShow);
  platform::ShowWindow(second.GetSafeHwnd(), platform::kSwShow);
  platform::UpdateWindow(first.GetSafeHwnd());
  platform::UpdateWindow(second.GetSafeHwnd());
  // The box takes its colour with red in the low byte, the captured pixel has red in bits 16 to
  // 23, so 0x0000FF reads back as 0xFF0000. The mask drops the top byte, and pixel 0 is the
  // corner, which lies in the frame.
  EXPECT_EQ(platform::CaptureWindow(second.GetSafeHwnd()).pixels[0] & 0xFFFFFF, 0xFF0000u);

  first.SetColor(0x00FF00);
  EXPECT_EQ(platform::CaptureWindow(first.GetSafeHwnd()).pixels[0] & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(platform::CaptureWindow(second.GetSafeHwnd()).pixels[0] & 0xFFFFFF, 0xFF0000u);
  // The colour is shared by the boxes, but this one keeps its old picture until something makes it
  // paint again.
  platform::InvalidateRect(second.GetSafeHwnd(), nullptr, true);
  platform::UpdateWindow(second.GetSafeHwnd());
  EXPECT_EQ(platform::CaptureWindow(second.GetSafeHwnd()).pixels[0] & 0xFFFFFF, 0x00FF00u);
  first.SetColor(0x0000FF);
}

// A window procedure is a plain function without an object to count in, hence a global.
int g_pressesBelow = 0;

platform::LResult BelowProcedure(platform::WindowHandle window, uint32_t message,
                                 platform::WParam wParam, platform::LParam lParam) {
  if (message == platform::kWmLButtonDown) ++g_pressesBelow;
  return platform::DefWindowProc(window, message, wParam, lParam);
}

TEST(TransparentBox, MapsOnTheDisplayWithItsFrameShapeAndLetsThePointerThrough) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  platform::WindowClass below;
  below.procedure = &BelowProcedure;
  below.className = u"TransparentBoxTestBelow";
  platform::RegisterClass(below);
  // Has the same place and size as the box, so each point of the frame lies over this window.
  const platform::WindowHandle under = platform::CreateWindowEx(
      0, u"TransparentBoxTestBelow", u"below", platform::kWsVisible | platform::kWsPopup, 40, 30,
      kWidth, kHeight, platform::kNoWindow, 0, 0, nullptr);
  ASSERT_NE(under, platform::kNoWindow);
  // A failed ASSERT returns from the test early, and the destructor still removes the window.
  // Being declared before the box, it runs after the box is gone.
  struct Destroying {
    platform::WindowHandle window;
    ~Destroying() { platform::DestroyWindow(window); }
  } destroying{under};
  CTransparentBox box;
  ASSERT_TRUE(box.Create(0x0000FF, 50, 0, 40, 30, kWidth, kHeight, platform::kNoWindow, 0));
  platform::ShowWindow(box.GetSafeHwnd(), platform::kSwShow);
  platform::SyncDisplay();
  ExpectFrameShape(platform::ReadDisplayedWindowShape(box.GetSafeHwnd()));

  // A press on the frame reaches the window below.
  g_pressesBelow = 0;
  // The point is 5 pixels in from the box's top left corner at (40, 30). Were the box to take the
  // press itself, the count would stay 0.
  ASSERT_TRUE(platform::SynthesizePointerMove(40 + 5, 30 + 5));
  ASSERT_TRUE(platform::SynthesizeButton(1, true));
  ASSERT_TRUE(platform::SynthesizeButton(1, false));
  // The press arrives as a message, so the queue has to be pumped until the procedure has seen it.
  EXPECT_TRUE(testsupport::PumpUntil([] { return g_pressesBelow == 1; }));
}

}  // namespace
}  // namespace sgctls::accessibility

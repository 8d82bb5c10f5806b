/*
 * Drives a bitmap slider with mouse and key messages and checks its position, the messages it
 * posts to its owner and the pixels it draws. Fixture builds an owner window, a slider on it and a
 * red thumb that measures 10 pixels along the track. The track is therefore the slider's length
 * less 10, and a position's pixel is that of the thumb's centre, 5 pixels further in. Posted
 * empties the owner's queue, so each call reports what came since the one before.
 */
#include "sgctls/bitmapslider.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "surfacecheck/surfacecheck.h"

namespace sgctls {
namespace {

using controls::LParamFromPoint;

constexpr int32_t kSliderId = 12;

class Owner : public controls::CControl {
 public:
  explicit Owner(int32_t width = 1100, int32_t height = 300) {
    CreateControl(0, platform::kWsPopup | platform::kWsVisible, {0, 0, width, height},
                  platform::kNoWindow, 0);
  }
  // Positions posted since the last call, as (message, position).
  std::vector<std::pair<uint32_t, int32_t>> Posted() {
    std::vector<std::pair<uint32_t, int32_t>> posted;
    platform::Message message;
    // The two message numbers serve as the ends of the filter range, so unrelated messages stay in
    // the queue.
    while (platform::PeekMessage(message, GetHandle(), kSliderMoving, kSliderMoved,
                                 platform::kPmRemove)) {
      EXPECT_EQ(message.wParam, static_cast<platform::WParam>(kSliderId));
      posted.emplace_back(message.message, static_cast<int32_t>(message.lParam));
    }
    return posted;
  }
};

platform::Image Solid(uint32_t width, uint32_t height, uint32_t color) {
  return {width, height, std::vector<uint32_t>(size_t{width} * height, 0xFF000000 | color)};
}

struct Fixture {
  // Declared before the slider, so the owner's window exists when the slider is created on it and
  // outlasts it on destruction.
  Owner owner;
  CBitmapSlider slider;
  platform::Image thumb = Solid(10, 20, 0xFF0000);
  Fixture(int32_t width, int32_t height, bool vertical) {
    slider.Create(owner.GetHandle(), kSliderId, {0, 0, width, height}, vertical);
    // Turned on its side, so that the thumb again takes 10 pixels of the track.
    if (vertical) thumb = Solid(20, 10, 0xFF0000);
    EXPECT_TRUE(slider.SetBitmapThumb(&thumb, nullptr, false, 0));
  }
  void Mouse(uint32_t message, platform::Point point) {
    platform::SendMessage(slider.GetHandle(), message, 0, LParamFromPoint(point));
  }
};

TEST(BitmapSliderTest, DraggingReachesEveryTenthValue) {
  Fixture f(1010, 20, false);  // track of 1000 pixels
  f.slider.SetRange(0, 1000);
  // Pixel 5 is the thumb's centre at position 0, so the press itself moves nothing and posts
  // nothing.
  f.Mouse(platform::kWmLButtonDown, {5, 10});
  for (int32_t value = 10; value <= 1000; value += 10) {
    f.Mouse(platform::kWmMouseMove, {5 + value, 10});
    ASSERT_EQ(f.slider.GetPos(), value);
  }
  f.Mouse(platform::kWmLButtonUp, {1005, 10});
  const auto posted = f.owner.Posted();
  // One message for each of the 100 moves and one for the release; index 99 is the last move.
  ASSERT_EQ(posted.size(), 101u);
  EXPECT_EQ(posted[99], std::make_pair(kSliderMoving, 1000));
  EXPECT_EQ(posted.back(), std::make_pair(kSliderMoved, 1000));
}

TEST(BitmapSliderTest, VerticalMappingIsProportionalBothWays) {
  Fixture f(20, 210, true);  // track of 200 pixels
  f.slider.SetRange(0, 100);
  f.slider.SetPos(50);
  // 50 of 100 on 200 pixels is 100, plus half a thumb gives 105. Back again, pixel 55 is (55 - 5)
  // * 100 / 200 = 25.
  EXPECT_NEAR(f.slider.PositionToPixel(50), 105, 1);
  f.Mouse(platform::kWmLButtonDown, {10, 105});
  EXPECT_NEAR(f.slider.GetPos(), 50, 1);
  f.Mouse(platform::kWmMouseMove, {10, 55});
  EXPECT_NEAR(f.slider.GetPos(), 25, 1);
  f.Mouse(platform::kWmLButtonUp, {10, 55});
}

TEST(BitmapSliderTest, EmptyRangeOrTrackMapsToTheStart) {
  Fixture f(10, 20, false);  // narrower than the thumb and margins
  f.slider.SetMargin(4, 0, 4, 0);
  f.slider.SetRange(0, 100);
  f.slider.SetPos(70);
  // Margins of 4 on both sides and a thumb of 10 need 18 pixels where there are 10, so no track is
  // left and any position maps to the margin plus half the thumb.
  EXPECT_EQ(f.slider.PositionToPixel(70), 4 + 5);
  f.Mouse(platform::kWmLButtonDown, {8, 10});
  f.Mouse(platform::kWmLButtonUp, {8, 10});
  f.slider.SetRange(5, 5);
  // The position 70 is pulled into the new range, and with equal ends the mapping back must not
  // divide by the range's zero length.
  EXPECT_EQ(f.slider.GetPos(), 5);
  EXPECT_EQ(f.slider.PixelToPosition(9), 5);
  // Nothing is compared here: painting just has to cope with an empty range and no track.
  platform::UpdateWindow(f.slider.GetHandle());
}

TEST(BitmapSliderTest, ClickAwayFromTheThumbJumpsThenReportsTheEnd) {
  Fixture f(210, 20, false);
  f.slider.SetRange(0, 200);
  // The track is 200 pixels for 200 values, so pixel 105 less half a thumb is position 100.
  f.Mouse(platform::kWmLButtonDown, {105, 10});
  EXPECT_EQ(f.slider.GetPos(), 100);
  f.Mouse(platform::kWmLButtonUp, {105, 10});
  EXPECT_EQ(f.owner.Posted(),
            (std::vector<std::pair<uint32_t, int32_t>>{{kSliderMoving, 100}, {kSliderMoved, 100}}));

  // A grab near the centre keeps its distance to it.
  f.Mouse(platform::kWmLButtonDown, {108, 10});
  // The thumb's centre is at 105, so the grab is 3 pixels off it. The move to 118 then counts as
  // 115, which is position 110 and not 113.
  EXPECT_EQ(f.slider.GetPos(), 100);
  f.Mouse(platform::kWmMouseMove, {118, 10});
  EXPECT_EQ(f.slider.GetPos(), 110);
  f.Mouse(platform::kWmLButtonUp, {118, 10});
}

TEST(BitmapSliderTest, KeysMoveAndReportEvenWithoutChange) {
  Fixture f(210, 20, false);
  f.slider.SetRange(0, 200);
  struct Case {
    int32_t key;
    int32_t position;
  };
  // The cases run in order on one slider, each starting where the last ended: a page is 20 (200 to
  // 180) and an arrow 1. The second End, the second Home and the Up at 0 change nothing but still
  // report.
  for (const Case c :
       {Case{controls::kVkEnd, 200}, Case{controls::kVkEnd, 200}, Case{controls::kVkPrior, 180},
        Case{controls::kVkLeft, 179}, Case{controls::kVkDown, 180}, Case{controls::kVkHome, 0},
        Case{controls::kVkHome, 0}, Case{controls::kVkUp, 0}}) {
    platform::SendMessage(f.slider.GetHandle(), platform::kWmKeyDown,
                          static_cast<platform::WParam>(c.key), 0);
    EXPECT_EQ(f.owner.Posted(),
              (std::vector<std::pair<uint32_t, int32_t>>{{kSliderMoved, c.position}}));
  }
}

TEST(BitmapSliderTest, DisabledIgnoresInputAndDrawsNoThumb) {
  Fixture f(210, 20, false);
  f.slider.SetRange(0, 200);
  platform::Image channel = Solid(4, 4, 0x00FF00);
  ASSERT_TRUE(f.slider.SetBitmapChannel(&channel, nullptr, false, 0));
  f.slider.SetPos(100);
  platform::UpdateWindow(f.slider.GetHandle());
  platform::Image shown = platform::CaptureWindow(f.owner.GetHandle());
  testsupport::SaveSurface("bitmapslider-enabled", shown);
  // Position 100 puts the thumb's centre at pixel 105, while pixel 20 lies on bare channel.
  EXPECT_EQ(shown.At(105, 10) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(shown.At(20, 10) & 0xFFFFFF, 0x00FF00u);

  f.slider.Enable(false);
  // If it were accepted, this press would jump to 15 and the Home key to 0, so an unchanged 100
  // shows that both were ignored.
  f.Mouse(platform::kWmLButtonDown, {20, 10});
  f.Mouse(platform::kWmLButtonUp, {20, 10});
  platform::SendMessage(f.slider.GetHandle(), platform::kWmKeyDown, controls::kVkHome, 0);
  EXPECT_EQ(f.slider.GetPos(), 100);
  EXPECT_TRUE(f.owner.Posted().empty());
  platform::UpdateWindow(f.slider.GetHandle());
  shown = platform::CaptureWindow(f.owner.GetHandle());
  EXPECT_EQ(shown.At(105, 10) & 0xFFFFFF, 0x00FF00u);
}

TEST(BitmapSliderTest, TransparentThumbShowsTheChannelThrough) {
  Fixture f(210, 20, false);
  platform::Image channel = Solid(4, 4, 0x00FF00);
  platform::Image thumb = Solid(10, 20, 0xFF0000);
  thumb.pixels[0] = 0xFF0000FF;  // the transparent colour, taken from (0, 0)
  // Row 10, column 1 of a thumb 10 pixels wide: a second pixel of the key colour, away from the
  // corner the colour is read from.
  thumb.pixels[size_t{10} * 10 + 1] = 0xFF0000FF;
  ASSERT_TRUE(f.slider.SetBitmapChannel(&channel, nullptr, false, 0));
  ASSERT_TRUE(f.slider.SetBitmapThumb(&thumb, nullptr, true, kTransparentFromPixel, 0, 0));
  const platform::Image empty;
  // An image without pixels is refused, and a valid thumb can still be set afterwards.
  EXPECT_FALSE(f.slider.SetBitmapThumb(&empty, nullptr, false, 0));
  ASSERT_TRUE(f.slider.SetBitmapThumb(&thumb, nullptr, true, kTransparentFromPixel, 0, 0));
  platform::UpdateWindow(f.slider.GetHandle());
  const platform::Image shown = platform::CaptureWindow(f.owner.GetHandle());
  // The thumb rests at the start of the track, so its own pixel coordinates are also those of the
  // window.
  EXPECT_EQ(shown.At(0, 0) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(shown.At(1, 10) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(shown.At(2, 10) & 0xFFFFFF, 0xFF0000u);
}

}  // namespace
}  // namespace sgctls

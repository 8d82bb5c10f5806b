/*
 * Drives the splash window through its public calls and judges it by captured pixels. The tests
 * build a bitmap in memory, hand it over as a DIB, create and show the window, then dispatch
 * queued messages before capturing. Placement is checked against the work area, the picture
 * against a per-pixel function, and the texts by looking for dark pixels in bands of rows. One
 * more test reads the window back from a test display and is skipped where none is named.
 */
#include "sgappshare/sgbitmapsplashscreen.h"

#include <gtest/gtest.h>

#include <functional>

#include "guiwindow/testdisplay.h"
#include "mediawriters/bmpwriter.h"
#include "platform/windows/display.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "surfacecheck/surfacecheck.h"

namespace sgappshare {
namespace {

constexpr int32_t kWidth = 48;
constexpr int32_t kHeight = 32;

// A picture of four coloured quarters, as the DIB of a bitmap resource.
std::vector<uint8_t> Quarters() {
  mediawriters::SBmp bmp;
  bmp.width = kWidth;
  bmp.height = kHeight;
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      bmp.values.push_back(y < kHeight / 2 ? (x < kWidth / 2 ? 0xFF0000 : 0x00FF00)
                                           : (x < kWidth / 2 ? 0x0000FF : 0xFFFF00));
    }
  }
  const std::string file = mediawriters::WriteBmp(bmp);
  // The first 14 bytes are the BITMAPFILEHEADER, which a bitmap resource does not carry; the DIB
  // starts right after it.
  return std::vector<uint8_t>(file.begin() + 14, file.end());
}

// Must mirror the quarters painted above, with opaque alpha added. For example (24, 15) is right
// of x < 24 and above row 16, so it is green, 0xFF00FF00.
uint32_t Expected(uint32_t x, uint32_t y) {
  return y < kHeight / 2 ? (x < kWidth / 2 ? 0xFFFF0000 : 0xFF00FF00)
                         : (x < kWidth / 2 ? 0xFF0000FF : 0xFFFFFF00);
}

void Pump() {
  platform::Message message;
  // PeekMessage returns false once the queue is empty, so the loop ends instead of waiting for
  // further messages.
  while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    platform::DispatchMessage(message);
  }
}

TEST(SplashScreenTest, ShowsThePictureCentredInTheWorkArea) {
  const std::vector<uint8_t> picture = Quarters();
  // Declared outside the block so that the handle can still be tested after the splash is
  // destroyed.
  platform::WindowHandle window = platform::kNoWindow;
  {
    CSGBitmapSplashScreen splash(picture, platform::kNoWindow);
    ASSERT_TRUE(splash.Create(platform::kNoWindow));
    // A second Create on an object that already has its window is refused, and the first window
    // stays in use below.
    EXPECT_FALSE(splash.Create(platform::kNoWindow));
    window = splash.GetHandle();
    platform::ShowWindow(window, platform::kSwShow);
    platform::UpdateWindow(window);
    Pump();
    platform::Rect rect;
    ASSERT_TRUE(platform::GetWindowRect(window, rect));
    const platform::Rect area = platform::GetWorkArea();
    EXPECT_EQ(rect.right - rect.left, kWidth);
    EXPECT_EQ(rect.bottom - rect.top, kHeight);
    // Half of the spare space goes on each side: in a work area 1024 wide starting at 0, left is
    // (1024 - 48) / 2 = 488.
    EXPECT_EQ(rect.left, area.left + (area.right - area.left - kWidth) / 2);
    EXPECT_EQ(rect.top, area.top + (area.bottom - area.top - kHeight) / 2);
    const platform::Image shown = platform::CaptureWindow(window);
    EXPECT_TRUE(testsupport::SurfaceMatches("splash", shown, Expected));
  }
  // The window goes with the object.
  EXPECT_FALSE(platform::IsWindow(window));
}

TEST(SplashScreenTest, APictureThatCannotBeLoadedLeavesAnEmptyWindow) {
  CSGBitmapSplashScreen splash({}, platform::kNoWindow);
  splash.m_strFilePath = u"/nonexistent/splash.bmp";
  // Create still succeeds without a picture; the failed load shows only in the empty rectangle.
  ASSERT_TRUE(splash.Create(platform::kNoWindow));
  platform::Rect rect;
  ASSERT_TRUE(platform::GetWindowRect(splash.GetHandle(), rect));
  EXPECT_TRUE(rect.IsEmpty());
}

// A white picture of 200 by 120 with texts as given: what shows.
struct TextCase {
  std::u16string face, title, titleSize, line2, line2Size;
};
platform::Image ShownWith(const TextCase& texts) {
  mediawriters::SBmp bmp;
  bmp.width = 200;
  bmp.height = 120;
  bmp.values.assign(200 * 120, 0xFFFFFF);
  const std::string file = mediawriters::WriteBmp(bmp);
  const std::vector<uint8_t> picture(file.begin() + 14, file.end());
  CSGBitmapSplashScreen splash(picture, platform::kNoWindow);
  splash.m_strFontFace = texts.face;
  splash.m_strTitle = texts.title;
  splash.m_strTitleSize = texts.titleSize;
  splash.m_strLine2 = texts.line2;
  splash.m_strLine2Size = texts.line2Size;
  // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void and this
  // one returns the image.
  EXPECT_TRUE(splash.Create(platform::kNoWindow));
  platform::ShowWindow(splash.GetHandle(), platform::kSwShow);
  platform::UpdateWindow(splash.GetHandle());
  Pump();
  return platform::CaptureWindow(splash.GetHandle());
}

// Rows [top, bottom) hold a dark pixel.
bool HasInk(const platform::Image& image, uint32_t top, uint32_t bottom) {
  for (uint32_t y = top; y < bottom && y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      // Only the low byte, blue, is tested: the white ground has 0xFF there and black text 0x00,
      // while pale edge pixels of 0x40 and above do not count.
      if ((image.At(x, y) & 0xFF) < 0x40) return true;
    }
  }
  return false;
}

TEST(SplashScreenTest, TextsShowOnlyWithFaceTitleAndSize) {
  // In the second and third rows the second line has both text and size, yet it must stay hidden
  // too, because the title lacks its size or is only blanks.
  const TextCase none[] = {
      {u"", u"", u"", u"", u""},
      {u"DejaVu Sans", u"Quillan", u"", u"Reading", u"10"},
      {u"DejaVu Sans", u" \t ", u"14", u"Reading", u"10"},
  };
  for (const TextCase& texts : none) {
    SCOPED_TRACE(std::string(texts.titleSize.begin(), texts.titleSize.end()));
    EXPECT_FALSE(HasInk(ShownWith(texts), 0, 120));
  }
  // The title sits in the top quarter; the second line below it.
  const platform::Image title = ShownWith({u"DejaVu Sans", u"Quillan", u"14", u"", u""});
  testsupport::SaveSurface("splash-title", title);
  EXPECT_TRUE(HasInk(title, 0, 28));
  EXPECT_FALSE(HasInk(title, 28, 120));
  const platform::Image both = ShownWith({u"DejaVu Sans", u"Quillan", u"14", u"Reading", u"10"});
  // The title alone left no ink from row 28 down, so ink in rows 33 to 42 can only come from the
  // second line.
  EXPECT_TRUE(HasInk(both, 33, 43));
  EXPECT_FALSE(HasInk(both, 50, 120));
}

TEST(SplashScreenTest, ShowsOnTheDisplay) {
  // Declared before the splash, so it is destroyed after it and outlives the window.
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  const std::vector<uint8_t> picture = Quarters();
  CSGBitmapSplashScreen splash(picture, platform::kNoWindow);
  ASSERT_TRUE(splash.Create(platform::kNoWindow));
  platform::ShowWindow(splash.GetHandle(), platform::kSwShow);
  platform::UpdateWindow(splash.GetHandle());
  platform::SyncDisplay();
  Pump();
  const platform::Image shown = platform::ReadDisplayedWindow(splash.GetHandle());
  testsupport::SaveSurface("splash-on-display", shown);
  EXPECT_TRUE(testsupport::SurfaceMatches("splash-on-display-pixels", shown, Expected));
}

}  // namespace
}  // namespace sgappshare

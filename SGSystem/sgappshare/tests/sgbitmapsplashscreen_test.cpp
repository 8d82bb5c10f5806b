#include "sgappshare/sgbitmapsplashscreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "mediawriters/bmpwriter.h"
#include "platform/display.h"
#include "platform/messagequeue.h"
#include "platform/screen.h"
#include "platform/window.h"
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
  return std::vector<uint8_t>(file.begin() + 14, file.end());
}

uint32_t Expected(uint32_t x, uint32_t y) {
  return y < kHeight / 2 ? (x < kWidth / 2 ? 0xFFFF0000 : 0xFF00FF00)
                         : (x < kWidth / 2 ? 0xFF0000FF : 0xFFFFFF00);
}

void Pump() {
  platform::Message message;
  while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    platform::DispatchMessage(message);
  }
}

TEST(SplashScreenTest, ShowsThePictureCentredInTheWorkArea) {
  const std::vector<uint8_t> picture = Quarters();
  platform::WindowHandle window = platform::kNoWindow;
  {
    CSGBitmapSplashScreen splash(picture, platform::kNoWindow);
    ASSERT_TRUE(splash.Create(platform::kNoWindow));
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
  ASSERT_TRUE(splash.Create(platform::kNoWindow));
  platform::Rect rect;
  ASSERT_TRUE(platform::GetWindowRect(splash.GetHandle(), rect));
  EXPECT_TRUE(rect.IsEmpty());
}

TEST(SplashScreenTest, ShowsOnTheDisplay) {
  const char* display = std::getenv("SG_TEST_DISPLAY");
  if (display == nullptr || *display == '\0') GTEST_SKIP() << "no test display";
  ASSERT_TRUE(platform::OpenDisplay(display)) << display;
  struct Closing {
    ~Closing() { platform::CloseDisplay(); }
  } closing;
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

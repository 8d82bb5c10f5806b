#include "sggui/win32/win32graphics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sggui/iwindow.h"
#include "sggui/win32/iwin32platformwindow.h"
#include "sgutil/exception.h"

namespace sggui::win32 {
namespace {

TEST(Win32GraphicsTest, ConvertsBetweenPixelsAndTenthsOfAPoint) {
  platform::DeviceContext screen = platform::GetScreenDeviceContext();
  platform::DeviceContext printer;
  printer.pixelsPerInchX = 600;
  printer.pixelsPerInchY = 300;
  const CWin32Graphics onScreen(&screen);
  const CWin32Graphics onPrinter(&printer);
  EXPECT_DOUBLE_EQ(onScreen.PixelsToPointsX(96), 723);
  EXPECT_DOUBLE_EQ(onScreen.PixelsToPointsY(1000), 1000 * 723 / 96.0);
  EXPECT_DOUBLE_EQ(onPrinter.PixelsToPointsY(300), 723);
  // 723 points are one inch; half a pixel rounds away from zero.
  EXPECT_EQ(onPrinter.PointsToPixelsX(723), 600);
  EXPECT_EQ(onScreen.PointsToPixelsX(723.0 * 2.5 / 96), 3);
  EXPECT_EQ(onScreen.PointsToPixelsY(-723.0 * 2.5 / 96), -3);
  EXPECT_EQ(onScreen.PointsToPixelsY(723.0 * 2.4 / 96), 2);
}

// Only the toolkit's own graphics and platform windows lead to the platform.
TEST(Win32GraphicsTest, RefusesObjectsWithoutAPlatformSide) {
  class COtherGraphics : public IGraphics {} other;
  platform::DeviceContext context;
  CWin32Graphics graphics(&context);
  EXPECT_EQ(GetGraphicsHDC(&graphics), &context);
  EXPECT_THAT([&] { GetGraphicsHDC(&other); },
              testing::Throws<sgutil::CException>(testing::Property(
                  &sgutil::CException::GetSourceFile, std::u16string(u"win32graphics"))));

  class CPlainWindow : public IWindow {
   public:
    CRect GetClientRect() const override { return {}; }
    bool IsScrollBarVisible(bool) const override { return false; }
  } plain;
  class CNativeWindow : public CPlainWindow, public IWin32PlatformWindow {
   public:
    platform::WindowHandle GetHandle() const override { return platform::WindowHandle{42}; }
  } native;
  EXPECT_EQ(GetNativeWindowHandle(&native), platform::WindowHandle{42});
  EXPECT_THAT([&] { GetNativeWindowHandle(&plain); },
              testing::Throws<sgutil::CException>(testing::Property(
                  &sgutil::CException::GetSourceFile, std::u16string(u"iwin32platformwindow"))));
}

}  // namespace
}  // namespace sggui::win32

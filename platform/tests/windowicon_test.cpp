// A top-level window's own icon: kept as given, given back to the
// program's icon by an empty picture, refused for children and for
// pictures the window system cannot show.

#include <gtest/gtest.h>

#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace {

TEST(WindowIcon, IsATopLevelWindowsOwnUntilCleared) {
  const platform::WindowHandle top = platform::CreateWindowEx(
      0, u"Static", u"top", platform::kWsPopup, 0, 0, 20, 20, platform::kNoWindow, 0, 0, nullptr);
  const platform::WindowHandle child = platform::CreateWindowEx(
      0, u"Static", u"", platform::kWsChild, 0, 0, 5, 5, top, 0, 0, nullptr);
  ASSERT_NE(child, platform::kNoWindow);
  EXPECT_EQ(platform::GetWindowIcon(top).width, 0u);
  platform::Image icon;
  icon.width = 2;
  icon.height = 1;
  icon.pixels = {0xFF1F3A70, 0x00000000};
  EXPECT_TRUE(platform::SetWindowIcon(top, icon));
  EXPECT_EQ(platform::GetWindowIcon(top).pixels, icon.pixels);
  EXPECT_FALSE(platform::SetWindowIcon(child, icon));

  platform::Image wrong = icon;
  wrong.pixels.pop_back();  // fewer pixels than its size
  EXPECT_FALSE(platform::SetWindowIcon(top, wrong));
  platform::Image large;
  large.width = 257;
  large.height = 1;
  large.pixels.resize(257);
  EXPECT_FALSE(platform::SetWindowIcon(top, large));
  EXPECT_EQ(platform::GetWindowIcon(top).pixels, icon.pixels)
      << "a refused picture changes nothing";

  EXPECT_TRUE(platform::SetWindowIcon(top, platform::Image{}));
  EXPECT_EQ(platform::GetWindowIcon(top).width, 0u);
  platform::DestroyWindow(top);
  EXPECT_FALSE(platform::SetWindowIcon(top, icon));
}

}  // namespace

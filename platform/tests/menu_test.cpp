#include "platform/menu.h"

#include <gtest/gtest.h>

#include "platform/lasterror.h"
#include "platform/window.h"

namespace platform {
namespace {

TEST(MenuTest, AWindowKeepsItsMenuBarUntilItGoes) {
  const MenuHandle bar = CreateMenu();
  const MenuHandle file = CreatePopupMenu();
  ASSERT_TRUE(AppendMenu(file, kMfString, 101, u"&Open\tCtrl+O"));
  ASSERT_TRUE(AppendMenu(bar, kMfPopup, static_cast<uintptr_t>(file), u"&File"));
  EXPECT_EQ(GetMenuString(bar, 0), u"&File");
  EXPECT_EQ(GetMenuString(file, 0), u"&Open\tCtrl+O");
  EXPECT_EQ(GetMenuString(file, 1), u"");
  EXPECT_EQ(GetMenuString(kNoMenu, 0), u"");

  const WindowHandle window =
      CreateWindowEx(0, u"Static", u"", kWsPopup, 0, 0, 40, 30, kNoWindow, 0, 0, nullptr);
  const WindowHandle child =
      CreateWindowEx(0, u"Static", u"", kWsChild, 0, 0, 10, 10, window, 7, 0, nullptr);
  EXPECT_EQ(GetMenu(window), kNoMenu);
  ASSERT_TRUE(SetMenu(window, bar));
  EXPECT_EQ(GetMenu(window), bar);
  // A child's menu is its identifier: it has no menu bar.
  EXPECT_FALSE(SetMenu(child, bar));
  EXPECT_EQ(GetLastError(), 1400u);
  EXPECT_EQ(GetMenu(child), kNoMenu);
  ASSERT_TRUE(SetMenu(window, kNoMenu));
  EXPECT_EQ(GetMenu(window), kNoMenu);
  ASSERT_TRUE(SetMenu(window, bar));
  DestroyWindow(window);
  EXPECT_EQ(GetMenu(window), kNoMenu);
  EXPECT_FALSE(SetMenu(window, bar));
  EXPECT_TRUE(IsMenu(bar));  // the maker destroys it
  EXPECT_TRUE(DestroyMenu(bar));
  EXPECT_FALSE(IsMenu(file));
}

}  // namespace
}  // namespace platform

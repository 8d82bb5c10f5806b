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

namespace platform {
namespace {

TEST(MenuTest, ModifiedItemsKeepTheirFlagsAndData) {
  const MenuHandle menu = CreatePopupMenu();
  const MenuHandle sub = CreatePopupMenu();
  ASSERT_TRUE(AppendMenu(menu, kMfString | kMfChecked | kMfGrayed, 7, u"&Print"));
  ASSERT_TRUE(AppendMenu(menu, kMfPopup, static_cast<uintptr_t>(sub), u"&More"));
  EXPECT_EQ(GetMenuState(menu, 0), kMfChecked | kMfGrayed);
  EXPECT_EQ(GetMenuState(menu, 1), kMfPopup);
  EXPECT_EQ(GetMenuState(menu, 2), 0xFFFFFFFFu);

  ASSERT_TRUE(ModifyMenu(menu, 0, kMfByPosition | kMfOwnerDraw | kMfChecked, 7, u"ignored", 0x1234));
  EXPECT_EQ(GetMenuState(menu, 0), kMfOwnerDraw | kMfChecked);
  EXPECT_EQ(GetMenuItemID(menu, 0), 7u);
  EXPECT_EQ(GetMenuString(menu, 0), u"") << "an owner-drawn item keeps no text";
  EXPECT_EQ(GetMenuItemData(menu, 0), 0x1234u);
  ASSERT_TRUE(ModifyMenu(menu, 1, kMfOwnerDraw | kMfPopup, static_cast<uintptr_t>(sub), u"", 5));
  EXPECT_EQ(GetSubMenu(menu, 1), sub);

  EXPECT_FALSE(ModifyMenu(menu, 2, kMfString, 1, u"x")) << "no such position";
  EXPECT_FALSE(ModifyMenu(menu, 1, kMfPopup, static_cast<uintptr_t>(menu), u"x")) << "no cycle";
  EXPECT_EQ(GetMenuItemData(menu, 9), 0u);
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(IsMenu(sub));
}

}  // namespace
}  // namespace platform

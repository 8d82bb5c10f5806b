/*
 * Builds menus and checks how they answer when they are put on a window, changed, taken apart and
 * destroyed. Items are addressed by a position counted from 0, and a position without an item
 * gives an empty or failing answer. Ownership runs through the tests: a pop-up inside a menu is
 * destroyed with it, while a pop-up that was removed and a bar set on a window are left for their
 * maker to destroy.
 */
#include "platform/windows/menu.h"

#include <gtest/gtest.h>

#include "platform/system/lasterror.h"
#include "platform/windows/window.h"

namespace platform {
namespace {

TEST(MenuTest, AWindowKeepsItsMenuBarUntilItGoes) {
  const MenuHandle bar = CreateMenu();
  const MenuHandle file = CreatePopupMenu();
  ASSERT_TRUE(AppendMenu(file, kMfString, 101, u"&Open\tCtrl+O"));
  ASSERT_TRUE(AppendMenu(bar, kMfPopup, static_cast<uintptr_t>(file), u"&File"));
  EXPECT_EQ(GetMenuString(bar, 0), u"&File");
  EXPECT_EQ(GetMenuString(file, 0), u"&Open\tCtrl+O");
  // The pop-up has one item, so position 1 is just past the end; it reads as empty text, as does a
  // menu that does not exist.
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
  // The child was made with the identifier 7, which must not come back as if it were a menu
  // handle.
  EXPECT_EQ(GetMenu(child), kNoMenu);
  ASSERT_TRUE(SetMenu(window, kNoMenu));
  EXPECT_EQ(GetMenu(window), kNoMenu);
  ASSERT_TRUE(SetMenu(window, bar));
  DestroyWindow(window);
  EXPECT_EQ(GetMenu(window), kNoMenu);
  EXPECT_FALSE(SetMenu(window, bar));
  EXPECT_TRUE(IsMenu(bar));  // the maker destroys it
  EXPECT_TRUE(DestroyMenu(bar));
  // The pop-up was appended to the bar, so destroying the bar destroyed it too.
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
  // All bits set marks a missing item, which keeps it apart from 0, the state of an item without
  // flags.
  EXPECT_EQ(GetMenuState(menu, 2), 0xFFFFFFFFu);

  ASSERT_TRUE(
      ModifyMenu(menu, 0, kMfByPosition | kMfOwnerDraw | kMfChecked, 7, u"ignored", 0x1234));
  // The new flags replace the old ones: the item was grayed before, and since kMfGrayed was not
  // passed again it is gone.
  EXPECT_EQ(GetMenuState(menu, 0), kMfOwnerDraw | kMfChecked);
  EXPECT_EQ(GetMenuItemID(menu, 0), 7u);
  EXPECT_EQ(GetMenuString(menu, 0), u"") << "an owner-drawn item keeps no text";
  EXPECT_EQ(GetMenuItemData(menu, 0), 0x1234u);
  ASSERT_TRUE(ModifyMenu(menu, 1, kMfOwnerDraw | kMfPopup, static_cast<uintptr_t>(sub), u"", 5));
  EXPECT_EQ(GetSubMenu(menu, 1), sub);

  EXPECT_FALSE(ModifyMenu(menu, 2, kMfString, 1, u"x")) << "no such position";
  // A menu that contained itself would give anything that walks or destroys the tree no end.
  EXPECT_FALSE(ModifyMenu(menu, 1, kMfPopup, static_cast<uintptr_t>(menu), u"x")) << "no cycle";
  EXPECT_EQ(GetMenuItemData(menu, 9), 0u);
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(IsMenu(sub));
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(MenuTest, ItemsAreInsertedRemovedEnabledAndCheckedByPosition) {
  // Menus left by other tests would count as well, so the checks compare with this starting
  // number.
  const size_t live = GetLiveMenuCount();
  const MenuHandle menu = CreatePopupMenu();
  const MenuHandle sub = CreatePopupMenu();
  EXPECT_EQ(GetLiveMenuCount(), live + 2);
  ASSERT_TRUE(AppendMenu(menu, kMfString, 1, u"A"));
  ASSERT_TRUE(AppendMenu(menu, kMfString, 3, u"C"));
  ASSERT_TRUE(InsertMenu(menu, 1, kMfByPosition | kMfChecked, 2, u"B"));
  ASSERT_TRUE(InsertMenu(menu, -1, kMfByPosition | kMfPopup, static_cast<uintptr_t>(sub), u"Sub"));
  ASSERT_TRUE(InsertMenu(menu, 99, kMfByPosition, 5, u"E"));
  // Position -1 and a position past the end both append. A, C becomes A, B, C with the insert at
  // 1, then Sub and E follow, at 3 and 4.
  ASSERT_EQ(GetMenuItemCount(menu), 5);
  EXPECT_EQ(GetMenuString(menu, 1), u"B");
  EXPECT_EQ(GetMenuState(menu, 1), kMfChecked);
  EXPECT_EQ(GetMenuItemID(menu, 2), 3u);
  EXPECT_EQ(GetSubMenu(menu, 3), sub);
  EXPECT_FALSE(InsertMenu(menu, 0, kMfPopup, static_cast<uintptr_t>(menu), u"Self"));

  EXPECT_EQ(EnableMenuItem(menu, 0, kMfGrayed | kMfDisabled), 0);
  EXPECT_EQ(GetMenuState(menu, 0), kMfGrayed | kMfDisabled);
  // The answer is the state before the change, here the two flags set by the call above.
  EXPECT_EQ(EnableMenuItem(menu, 0, 0), static_cast<int32_t>(kMfGrayed | kMfDisabled));
  EXPECT_EQ(CheckMenuItem(menu, 1, 0), static_cast<int32_t>(kMfChecked));
  EXPECT_EQ(CheckMenuItem(menu, 2, kMfChecked | kMfGrayed), 0);
  EXPECT_EQ(GetMenuState(menu, 2), kMfChecked) << "only the check bit changes";
  EXPECT_EQ(EnableMenuItem(menu, 5, 0), -1);
  EXPECT_EQ(CheckMenuItem(kNoMenu, 0, 0), -1);

  // A removed pop-up lives on for its maker.
  ASSERT_TRUE(RemoveMenu(menu, 3));
  EXPECT_TRUE(IsMenu(sub));
  EXPECT_EQ(GetMenuItemCount(menu), 4);
  // The items after the removed one move up: E was at 4 and is now at 3, so removing 4 fails
  // below.
  EXPECT_EQ(GetMenuString(menu, 3), u"E");
  EXPECT_FALSE(RemoveMenu(menu, 4));
  EXPECT_EQ(GetLastError(), 1401u);

  EXPECT_EQ(GetMenuStyle(menu), 0u);
  ASSERT_TRUE(SetMenuStyle(menu, kMnsNotifyByPos));
  EXPECT_EQ(GetMenuStyle(menu), kMnsNotifyByPos);
  EXPECT_EQ(GetMenuStyle(sub), 0u);
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(SetMenuStyle(menu, 0));
  EXPECT_EQ(GetMenuStyle(menu), 0u);
  // The pop-up was removed earlier and is not destroyed with the menu, so one more than at the
  // start is alive until it is destroyed by itself.
  EXPECT_EQ(GetLiveMenuCount(), live + 1);
  EXPECT_TRUE(DestroyMenu(sub));
  EXPECT_EQ(GetLiveMenuCount(), live);
}

}  // namespace
}  // namespace platform

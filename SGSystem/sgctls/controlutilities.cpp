/*
 * Searches menu trees and answers small questions about windows. The two command searches share
 * one recursive walk that carries the number of levels it may still enter, while the parent search
 * recurses on its own and uses the single-menu search at each level. No state is kept between
 * calls; results go out through return values and reference parameters.
 */
#include "sgctls/controlutilities.h"

#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sggui/nativewindow/windowutilities.h"

namespace sgctls {

namespace {

// The id GetMenuItemID gives for an item that opens a pop-up. Such an item is entered and not
// compared, so a search for this very id finds nothing.
constexpr uint32_t kPopupId = 0xFFFFFFFF;

bool FindInLevels(platform::MenuHandle menu, uint32_t id, int32_t levelsLeft,
                  platform::MenuHandle& found, int32_t& position) {
  const int32_t count = platform::GetMenuItemCount(menu);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t itemId = platform::GetMenuItemID(menu, i);
    if (itemId == kPopupId) {
      const platform::MenuHandle popup = platform::GetSubMenu(menu, i);
      // The count includes the menu being searched: 3 covers the menu, its pop-ups and their
      // pop-ups, and at 1 no pop-up is entered.
      if (popup == platform::kNoMenu || levelsLeft <= 1) continue;
      if (FindInLevels(popup, id, levelsLeft - 1, found, position)) return true;
    } else if (itemId == id) {
      found = menu;
      position = i;
      return true;
    }
  }
  return false;
}

}  // namespace

platform::MenuHandle FindParentMenu(platform::MenuHandle menu, platform::MenuHandle subMenu) {
  if (menu == subMenu) return platform::kNoMenu;
  // The menu's own items are checked before any pop-up is entered, so a direct holder is found
  // without recursion.
  if (FindSubMenuPosition(menu, subMenu) >= 0) return menu;
  const int32_t count = platform::GetMenuItemCount(menu);
  for (int32_t i = 0; i < count; ++i) {
    const platform::MenuHandle popup = platform::GetSubMenu(menu, i);
    if (popup == platform::kNoMenu) continue;
    if (const platform::MenuHandle parent = FindParentMenu(popup, subMenu);
        parent != platform::kNoMenu) {
      return parent;
    }
  }
  return platform::kNoMenu;
}

int32_t FindSubMenuPosition(platform::MenuHandle menu, platform::MenuHandle subMenu) {
  const int32_t count = platform::GetMenuItemCount(menu);
  for (int32_t i = 0; i < count; ++i) {
    if (platform::GetMenuItemID(menu, i) == kPopupId && platform::GetSubMenu(menu, i) == subMenu) {
      return i;
    }
  }
  return -1;
}

bool FindMenuItemById(platform::MenuHandle menu, uint32_t id, platform::MenuHandle& found,
                      int32_t& position) {
  // Set before the search, since the walk writes its outputs just on a match and a failed search
  // must answer null and -1.
  found = platform::kNoMenu;
  position = -1;
  // Menus nest only as deep as they were built; the depth bounds nothing.
  return FindInLevels(menu, id, INT32_MAX, found, position);
}

bool FindMenuItemInThreeLevels(platform::MenuHandle menu, uint32_t id, platform::MenuHandle& found,
                               int32_t& position) {
  platform::MenuHandle at = platform::kNoMenu;
  int32_t where = -1;
  if (!FindInLevels(menu, id, 3, at, where)) return false;
  found = at;
  position = where;
  return true;
}

platform::Rect& GetWindowRectInParent(platform::Rect& rect, platform::WindowHandle window) {
  // The caller's own rectangle is filled and returned, so the call can stand inside a larger
  // expression.
  rect = sggui::win32::GetWindowRectInParent(window);
  return rect;
}

bool IsLayoutRightToLeft(platform::WindowHandle window) {
  return (platform::GetWindowLongPtr(window, platform::kGwlExStyle) & platform::kWsExLayoutRtl) !=
         0;
}

bool IsWindows98FirstEdition() { return false; }

}  // namespace sgctls

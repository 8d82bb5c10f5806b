#pragma once
// Small functions that menus, layouts and the screen reader share.

#include <cstdint>

#include "platform/graphics/geometry.h"
#include "platform/windows/menu.h"
#include "platform/windows/message.h"

namespace sgctls {

// The menu that holds the sub-menu as a pop-up item, searched depth first
// in item order; null for the menu itself or when none holds it.
platform::MenuHandle FindParentMenu(platform::MenuHandle menu, platform::MenuHandle subMenu);
// The position of the pop-up item of the sub-menu in this menu alone, or -1.
int32_t FindSubMenuPosition(platform::MenuHandle menu, platform::MenuHandle subMenu);
// The menu and position of the command, searching pop-ups depth first as
// they come; null, -1 and false when it is nowhere.
bool FindMenuItemById(platform::MenuHandle menu, uint32_t id, platform::MenuHandle& found,
                      int32_t& position);
// The same, no deeper than the pop-ups of the menu's pop-ups; nothing is
// written when the command is not found.
bool FindMenuItemInThreeLevels(platform::MenuHandle menu, uint32_t id, platform::MenuHandle& found,
                               int32_t& position);
// The window's outer rectangle in its parent's client coordinates.
platform::Rect& GetWindowRectInParent(platform::Rect& rect, platform::WindowHandle window);
// Whether the window's layout is right to left.
bool IsLayoutRightToLeft(platform::WindowHandle window);
// Always false: no version of this platform is that system.
bool IsWindows98FirstEdition();

}  // namespace sgctls

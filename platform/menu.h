#pragma once
// Menus: lists of items, each a command with an identifier, a separator or
// a pop-up that opens another menu. A menu is a handle of one process-wide
// table (0 is no menu); a destroyed menu's handle names nothing again.
// Showing menus comes with the display. Any thread may call.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/message.h"

namespace platform {

enum class MenuHandle : uint32_t {};
inline constexpr MenuHandle kNoMenu{};

inline constexpr uint32_t kMfString = 0x0000;
inline constexpr uint32_t kMfGrayed = 0x0001;
inline constexpr uint32_t kMfDisabled = 0x0002;
inline constexpr uint32_t kMfBitmap = 0x0004;
inline constexpr uint32_t kMfChecked = 0x0008;
inline constexpr uint32_t kMfPopup = 0x0010;
inline constexpr uint32_t kMfOwnerDraw = 0x0100;
inline constexpr uint32_t kMfByPosition = 0x0400;
inline constexpr uint32_t kMfSeparator = 0x0800;
// The flags that describe an item's state and kind (kept by an item).
inline constexpr uint32_t kMfItemFlags = kMfGrayed | kMfDisabled | kMfBitmap | kMfChecked |
                                         kMfPopup | kMfOwnerDraw | kMfSeparator;

MenuHandle CreateMenu();
MenuHandle CreatePopupMenu();
// Destroys the menu and the pop-ups it holds.
bool DestroyMenu(MenuHandle menu);
bool IsMenu(MenuHandle menu);
// Appends an item: with kMfPopup, item is the pop-up's menu handle, else the
// command identifier. False (1401) for an invalid menu or pop-up, or a
// pop-up that holds the menu (menus nest without cycles).
bool AppendMenu(MenuHandle menu, uint32_t flags, uintptr_t item, std::u16string_view text);
// -1 for an invalid menu (1401).
int32_t GetMenuItemCount(MenuHandle menu);
// The command identifier of the item; -1 (as unsigned) for a pop-up or a
// position outside the menu.
uint32_t GetMenuItemID(MenuHandle menu, int32_t position);
// The pop-up of the item, or kNoMenu.
MenuHandle GetSubMenu(MenuHandle menu, int32_t position);
// The item's text as appended; empty for a position outside the menu.
std::u16string GetMenuString(MenuHandle menu, int32_t position);
// The item's flags (kMfItemFlags); 0xFFFFFFFF for a position outside the
// menu or an invalid menu.
uint32_t GetMenuState(MenuHandle menu, int32_t position);
// Replaces the item at the position: flags (kMfByPosition is implied and
// dropped), command id or pop-up handle, text (an owner-drawn item keeps
// none) and the data its owner gets back when it measures and draws it.
// False (1401) as AppendMenu, or for a position outside the menu.
bool ModifyMenu(MenuHandle menu, int32_t position, uint32_t flags, uintptr_t item,
                std::u16string_view text, uintptr_t itemData = 0);
// The data ModifyMenu gave the item; 0 when none.
uintptr_t GetMenuItemData(MenuHandle menu, int32_t position);

// The menu bar of a window that is not a child (kNoMenu takes it away);
// it goes with the window, and destroying the window leaves the menu to
// its maker. False (1400) for an invalid window or a child.
bool SetMenu(WindowHandle window, MenuHandle menu);
// kNoMenu for a window without one.
MenuHandle GetMenu(WindowHandle window);

}  // namespace platform

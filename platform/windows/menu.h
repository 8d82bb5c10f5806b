#pragma once
// Menus: lists of items, each a command with an identifier, a separator or
// a pop-up that opens another menu. A menu is a handle of one process-wide
// table (0 is no menu); a destroyed menu's handle names nothing again.
// Showing menus comes with the display. Any thread may call.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/windows/message.h"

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
inline constexpr uint32_t kMfItemFlags =
    kMfGrayed | kMfDisabled | kMfBitmap | kMfChecked | kMfPopup | kMfOwnerDraw | kMfSeparator;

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

// Inserts an item before the position (kMfByPosition is implied); a
// position of -1 or past the end appends. Arguments and failures as
// AppendMenu.
bool InsertMenu(MenuHandle menu, int32_t position, uint32_t flags, uintptr_t item,
                std::u16string_view text);
// Takes the item at the position out of the menu; a pop-up it opened stays
// alive (its maker destroys it or puts it elsewhere). False (1401) for an
// invalid menu or a position outside it.
bool RemoveMenu(MenuHandle menu, int32_t position);
// Sets the item's kMfGrayed and kMfDisabled bits to those of enable (the
// item at the position; kMfByPosition is implied). The bits it had before,
// or -1 for an invalid menu or a position outside it.
int32_t EnableMenuItem(MenuHandle menu, int32_t position, uint32_t enable);
// Sets or clears the item's check mark as check holds kMfChecked; the
// check bit it had before, or -1 as EnableMenuItem.
int32_t CheckMenuItem(MenuHandle menu, int32_t position, uint32_t check);

// Menu styles. With kMnsNotifyByPos a command chosen in the menu reaches
// its owner as WM_MENUCOMMAND (wParam the position, lParam the menu)
// rather than WM_COMMAND with the item's identifier: identifiers need not
// be unique then.
inline constexpr uint32_t kMnsNotifyByPos = 0x08000000;
inline constexpr uint32_t kWmMenuCommand = 0x0126;
// False (1401) for an invalid menu. A new menu's style is 0; the style
// is the menu's alone, not its pop-ups'.
bool SetMenuStyle(MenuHandle menu, uint32_t style);
// 0 for an invalid menu.
uint32_t GetMenuStyle(MenuHandle menu);

// The number of menus made and not yet destroyed in this process, for tests
// that look for menus nobody destroys.
size_t GetLiveMenuCount();

// The menu bar of a window that is not a child (kNoMenu takes it away);
// it goes with the window, and destroying the window leaves the menu to
// its maker. False (1400) for an invalid window or a child.
bool SetMenu(WindowHandle window, MenuHandle menu);
// kNoMenu for a window without one.
MenuHandle GetMenu(WindowHandle window);

}  // namespace platform

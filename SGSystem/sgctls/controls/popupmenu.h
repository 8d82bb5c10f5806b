#pragma once
// Pop-up menus: a list of commands shown in a window of its own at a screen
// point, chosen with the mouse or the keys while the caller waits
// (TrackPopupMenu runs a nested message loop). Items are drawn by a painter
// the caller gives (owner-drawn items) or as plain text lines.
//
// While the menu is open its owner receives WM_ENTERIDLE (wParam
// kMsgfMenu, lParam the menu's window) whenever the queue runs empty.
//
// A screen reader follows the menu: the owner receives WM_ENTERMENULOOP
// (wParam 1, a pop-up) as it opens, WM_MENUSELECT (low word of wParam the
// item's identifier, high word its flags, lParam the menu's window) as an
// item gets the highlight, and WM_MENUSELECT (wParam 0xFFFFFFFF, lParam 0)
// and WM_EXITMENULOOP as it closes. The menu's window answers WM_GETOBJECT
// for its menu part (platform::kObjIdMenu) with an object whose child n is
// item n (from 1), and raises EVENT_OBJECT_FOCUS (the menu part, child the
// item) as an item gets the highlight. A window of a menu that TrackMenu
// shows answers kMnGetHMenu with that menu (0 for a bare list).

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/graphics/devicecontext.h"
#include "platform/graphics/geometry.h"
#include "platform/windows/menu.h"
#include "sgctls/controls/control.h"

namespace sgctls::controls {

// Item flags (besides platform::kMfSeparator).
inline constexpr uint32_t kMfGrayed = platform::kMfGrayed;
inline constexpr uint32_t kMfDisabled = platform::kMfDisabled;
inline constexpr uint32_t kMfChecked = platform::kMfChecked;
inline constexpr uint32_t kMfOwnerDraw = platform::kMfOwnerDraw;

// TrackPopupMenu flags.
inline constexpr uint32_t kTpmRightButton = 0x0002;
inline constexpr uint32_t kTpmRightAlign = 0x0008;
inline constexpr uint32_t kTpmBottomAlign = 0x0020;
inline constexpr uint32_t kTpmReturnCmd = 0x0100;

inline constexpr uint32_t kWmEnterIdle = 0x0121;
inline constexpr uint32_t kWmMenuSelect = 0x011F;
inline constexpr uint32_t kWmEnterMenuLoop = 0x0211;
inline constexpr uint32_t kWmExitMenuLoop = 0x0212;
inline constexpr uint32_t kMnGetHMenu = 0x01E1;
inline constexpr platform::WParam kMsgfDialogBox = 0;
inline constexpr platform::WParam kMsgfMenu = 2;

// The message loop of a pop-up that holds the mouse: runs until done()
// answers true or the window is gone. Key messages go to onKey, whatever
// window they were meant for; the owner receives WM_ENTERIDLE (idleKind,
// the pop-up) whenever the queue runs empty. A quit message ends the loop
// and is posted again for the outer loop; answers false then.
bool RunPopupLoop(platform::WindowHandle popup, platform::WindowHandle owner,
                  platform::WParam idleKind, const std::function<bool()>& done,
                  const std::function<void(int32_t key)>& onKey);

struct MenuEntry {
  uint32_t id = 0;
  uint32_t flags = 0;
  std::u16string text;
};

struct MeasureItemRequest {
  const MenuEntry* entry = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

struct DrawItemRequest {
  const MenuEntry* entry = nullptr;
  platform::DeviceContext* context = nullptr;
  platform::Rect rect{};
  bool selected = false;
};

class IMenuItemPainter {
 public:
  virtual ~IMenuItemPainter() = default;
  virtual void MeasureItem(MeasureItemRequest& request) = 0;
  virtual void DrawItem(const DrawItemRequest& request) = 0;
  // A letter or digit typed while the menu is open (letters in upper
  // case): the position of the entry it chooses, -1 for none.
  virtual int32_t MenuChar(char16_t /*character*/) { return -1; }
  // The window menu whose entries are shown; kNoMenu for a bare list.
  virtual platform::MenuHandle GetMenu() const { return platform::kNoMenu; }
};

// Shows the entries with their top left corner (top right with
// kTpmRightAlign; the bottom corner with kTpmBottomAlign) at the screen
// point and waits for a choice. With kTpmReturnCmd answers the chosen entry's identifier, 0 when
// the menu was closed without one (Esc, a click elsewhere, an empty menu); without it posts the
// choice to the owner as WM_COMMAND and answers 1 (0 for none). A greyed or disabled entry or a
// separator is never chosen, nor a pop-up entry (only TrackMenu opens
// sub-menus). The right button chooses too with
// kTpmRightButton. Without a painter, owner-drawn entries draw as text.
// chosenPosition, when given, receives the chosen entry's position (-1
// for none).
uint32_t TrackPopupMenu(std::span<const MenuEntry> entries, uint32_t flags, platform::Point screen,
                        platform::WindowHandle owner, IMenuItemPainter* painter,
                        int32_t* chosenPosition = nullptr);

// What the owner of a window menu receives while the menu is shown by
// TrackMenu: WM_INITMENUPOPUP (wParam the menu, lParam 0: position 0, not
// the system menu) before the items are read, WM_MEASUREITEM and
// WM_DRAWITEM (wParam 0, lParam the record) for owner-drawn items, and
// WM_MENUCHAR (low word of wParam the typed letter or digit, high word
// kMfPopup; lParam the menu) for a typed character, answered with
// kMncExecute in the high word and the item's position in the low word
// to choose that item. Each menu told WM_INITMENUPOPUP is told
// WM_UNINITMENUPOPUP (wParam the menu) once it closes: a sub-menu when
// another opens in its place, the others when tracking ends, deepest
// first, before the choice is posted.
inline constexpr uint32_t kWmInitMenuPopup = 0x0117;
inline constexpr uint32_t kWmUnInitMenuPopup = 0x0125;
inline constexpr uint32_t kWmMenuChar = 0x0120;
inline constexpr uint32_t kOdtMenu = 1;
inline constexpr uint32_t kOdaDrawEntire = 1;
inline constexpr uint32_t kOdsSelected = 0x0001;
inline constexpr uint32_t kOdsGrayed = 0x0002;
inline constexpr uint32_t kOdsDisabled = 0x0004;
inline constexpr uint32_t kOdsChecked = 0x0008;
inline constexpr uint32_t kMncExecute = 2;

struct MeasureItemStruct {
  uint32_t ctlType = kOdtMenu;
  uint32_t ctlId = 0;
  uint32_t itemId = 0;
  int32_t itemWidth = 0;
  int32_t itemHeight = 0;
  uintptr_t itemData = 0;
};

struct DrawItemStruct {
  uint32_t ctlType = kOdtMenu;
  uint32_t ctlId = 0;
  uint32_t itemId = 0;
  uint32_t itemAction = kOdaDrawEntire;
  uint32_t itemState = 0;
  platform::MenuHandle menu = platform::kNoMenu;
  platform::DeviceContext* context = nullptr;
  platform::Rect rect{};
  uintptr_t itemData = 0;
};

// The entry chosen in a menu: its menu and its position there. Identifiers
// alone do not name an entry, since two menus may give theirs the same.
struct SMenuChoice {
  platform::MenuHandle menu = platform::kNoMenu;
  int32_t position = -1;
};

// Shows a window's drop-down menu (its items as the menu holds them after
// WM_INITMENUPOPUP) like TrackPopupMenu; owner-drawn items are measured and
// drawn by the owner. A pop-up item opens its sub-menu beside the menu
// (WM_INITMENUPOPUP with lParam the item's position first) when the pointer
// rests on it or with Right or Enter; Left and Escape close the deepest
// sub-menu; a pop-up item itself is never chosen. choice, when given,
// receives the chosen entry: the menu that holds it, which may be a
// sub-menu, and its position there ({kNoMenu, -1} for none). Without
// kTpmReturnCmd a menu with the style platform::kMnsNotifyByPos posts
// WM_MENUCOMMAND (the position, the menu) to the owner instead of
// WM_COMMAND.
//
// bar, when given, is the menu bar whose entry opened the menu: the
// pointer moving onto another of its entries (or a click on one), Left on
// the first level and Right on an entry that opens no sub-menu end the
// menu without a choice and name the entry the bar opens next.
struct SMenuBarLink {
  // The bar's entry under the screen point, -1 for none.
  std::function<int32_t(platform::Point screen)> entryAt;
  int32_t current = -1;
  int32_t count = 0;
  // Out: the entry to open next, -1 for none.
  int32_t next = -1;
};
uint32_t TrackMenu(platform::MenuHandle menu, uint32_t flags, platform::Point screen,
                   platform::WindowHandle owner, SMenuChoice* choice = nullptr,
                   SMenuBarLink* bar = nullptr);

// One line of menu or control text in the rectangle: an ampersand
// underlines the next character and a double ampersand shows one. With
// `ellipsis` a text too wide for the rectangle ends in "..." (and shows no
// underline).
void DrawMnemonicText(platform::DeviceContext& context, const platform::Rect& rect,
                      std::u16string_view text, uint32_t color, ETextAlign align,
                      bool ellipsis = false);
// The width and height of a menu text as DrawMnemonicText shows it.
platform::Point MeasureMnemonicText(platform::DeviceContext& context, std::u16string_view text);

}  // namespace sgctls::controls

/*
 * Holds the process's menus in one table from handle to item list, guarded by a single mutex that
 * the public calls take before they look a menu up. Pop-ups are not nested objects: an item stores
 * the handle of its pop-up, and that handle is looked up again on each use. Inserting and
 * modifying refuse a pop-up that would close a cycle, and the recursive search and destruction
 * rely on that to end. A window's menu bar lives outside the table, as a window property holding
 * the handle.
 */
#include "platform/windows/menu.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/system/lasterror.h"
#include "platform/windows/window.h"

namespace platform {

namespace {

constexpr uint32_t kErrorInvalidMenuHandle = 1401;
// The answer for both a missing identifier and a missing item's flags; it is -1 read as a signed
// number.
constexpr uint32_t kNotACommand = 0xFFFFFFFF;
constexpr uint32_t kErrorInvalidWindowHandle = 1400;
// The window property that holds a window's menu bar.
constexpr char16_t kMenuBarProperty[] = u"platform.menubar";

// One entry of a menu. The field item is a command identifier, or the pop-up's handle widened to
// an integer when flags hold kMfPopup; data stays 0 unless ModifyMenu sets it.
struct Item {
  uint32_t flags;
  uintptr_t item;
  std::u16string text;
  uintptr_t data = 0;
};

struct MenuRecord {
  std::vector<Item> items;
  uint32_t style = 0;
};

struct Menus {
  std::mutex lock;
  std::map<uint32_t, MenuRecord> menus;
  // Starts at 1 because 0 is kNoMenu.
  uint32_t next = 1;
};

// The table is allocated once and never freed, so menu calls made by destructors during program
// exit still find it.
Menus& Table() {
  static Menus* const menus = new Menus;
  return *menus;
}

MenuHandle Make() {
  Menus& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  // Handles are never reused, so a destroyed menu's stays invalid.
  const uint32_t handle = table.next++;
  // Indexing the map is what creates the empty record.
  table.menus[handle];
  return MenuHandle{handle};
}

// Needs the table's lock held by the caller, and the pointer is good only while it stays held. An
// unknown handle sets error 1401, so callers just return their failure value.
std::vector<Item>* FindLocked(MenuHandle menu) {
  auto found = Table().menus.find(static_cast<uint32_t>(menu));
  if (found == Table().menus.end()) {
    SetLastError(kErrorInvalidMenuHandle);
    return nullptr;
  }
  return &found->second.items;
}

// Whether the menu can be reached from the pop-up (under the lock).
bool ReachesLocked(uint32_t from, uint32_t menu) {
  // The starting menu counts as reached, which refuses a menu put into itself. If A holds B,
  // putting A into B starts at A, finds B among its items and is refused too.
  if (from == menu) return true;
  auto found = Table().menus.find(from);
  if (found == Table().menus.end()) return false;
  for (const Item& item : found->second.items) {
    if ((item.flags & kMfPopup) != 0 && ReachesLocked(static_cast<uint32_t>(item.item), menu)) {
      return true;
    }
  }
  return false;
}

// Also needs the lock. An invalid menu sets error 1401, while a position outside a valid menu
// gives null and leaves the last error alone.
const Item* ItemAt(MenuHandle menu, int32_t position) {
  std::vector<Item>* items = FindLocked(menu);
  if (items == nullptr || position < 0 || static_cast<size_t>(position) >= items->size()) {
    return nullptr;
  }
  return &(*items)[static_cast<size_t>(position)];
}

}  // namespace

MenuHandle CreateMenu() { return Make(); }
MenuHandle CreatePopupMenu() { return Make(); }

// Takes the items out and erases the record under the lock, then destroys the pop-ups after
// releasing it: each recursive call locks the same mutex, which a thread must not lock twice.
bool DestroyMenu(MenuHandle menu) {
  std::vector<Item> items;
  {
    std::lock_guard<std::mutex> guard(Table().lock);
    std::vector<Item>* found = FindLocked(menu);
    if (found == nullptr) return false;
    items = std::move(*found);
    Table().menus.erase(static_cast<uint32_t>(menu));
  }
  for (const Item& item : items) {
    if ((item.flags & kMfPopup) != 0) DestroyMenu(MenuHandle{static_cast<uint32_t>(item.item)});
  }
  return true;
}

bool IsMenu(MenuHandle menu) {
  std::lock_guard<std::mutex> guard(Table().lock);
  return Table().menus.contains(static_cast<uint32_t>(menu));
}

bool AppendMenu(MenuHandle menu, uint32_t flags, uintptr_t item, std::u16string_view text) {
  return InsertMenu(menu, -1, flags, item, text);
}

bool InsertMenu(MenuHandle menu, int32_t position, uint32_t flags, uintptr_t item,
                std::u16string_view text) {
  std::lock_guard<std::mutex> guard(Table().lock);
  std::vector<Item>* items = FindLocked(menu);
  if (items == nullptr) return false;
  if ((flags & kMfPopup) != 0) {
    // The pop-up must exist already; the lookup sets the error when it does not.
    if (FindLocked(MenuHandle{static_cast<uint32_t>(item)}) == nullptr) return false;
    // A menu inside itself would make every search through it endless.
    if (ReachesLocked(static_cast<uint32_t>(item), static_cast<uint32_t>(menu))) {
      SetLastError(kErrorInvalidMenuHandle);
      return false;
    }
  }
  // With 3 items, position 1 inserts before the second, while -1 and 7 both become 3 and append.
  const size_t at = position < 0 || static_cast<size_t>(position) > items->size()
                        ? items->size()
                        : static_cast<size_t>(position);
  // The mask drops bits that only steer the call, such as kMfByPosition, so GetMenuState never
  // returns them.
  items->insert(items->begin() + static_cast<std::ptrdiff_t>(at),
                Item{flags & kMfItemFlags, item, std::u16string(text)});
  return true;
}

bool RemoveMenu(MenuHandle menu, int32_t position) {
  std::lock_guard<std::mutex> guard(Table().lock);
  std::vector<Item>* items = FindLocked(menu);
  if (items == nullptr) return false;
  if (position < 0 || static_cast<size_t>(position) >= items->size()) {
    SetLastError(kErrorInvalidMenuHandle);
    return false;
  }
  // Only the entry goes; the record of a pop-up it named stays in the table.
  items->erase(items->begin() + position);
  return true;
}

namespace {

// Replaces the bits of the mask in the item's flags; the bits before, or -1.
int32_t ChangeMenuItemFlags(MenuHandle menu, int32_t position, uint32_t mask, uint32_t bits) {
  std::lock_guard<std::mutex> guard(Table().lock);
  std::vector<Item>* items = FindLocked(menu);
  if (items == nullptr) return -1;
  if (position < 0 || static_cast<size_t>(position) >= items->size()) {
    SetLastError(kErrorInvalidMenuHandle);
    return -1;
  }
  Item& item = (*items)[static_cast<size_t>(position)];
  const uint32_t before = item.flags & mask;
  // Bits outside the mask survive, and stray bits in the argument are dropped. Enabling with
  // 0x0002 on an item with flags 0x0009 uses mask 0x0003: the flags become 0x000A and the answer
  // is 0x0001.
  item.flags = (item.flags & ~mask) | (bits & mask);
  return static_cast<int32_t>(before);
}

}  // namespace

// Passing 0 clears both bits and so enables the item. Each call replaces the two together, so
// graying an item with kMfGrayed alone clears kMfDisabled.
int32_t EnableMenuItem(MenuHandle menu, int32_t position, uint32_t enable) {
  return ChangeMenuItemFlags(menu, position, kMfGrayed | kMfDisabled, enable);
}

int32_t CheckMenuItem(MenuHandle menu, int32_t position, uint32_t check) {
  return ChangeMenuItemFlags(menu, position, kMfChecked, check);
}

bool SetMenuStyle(MenuHandle menu, uint32_t style) {
  std::lock_guard<std::mutex> guard(Table().lock);
  auto found = Table().menus.find(static_cast<uint32_t>(menu));
  if (found == Table().menus.end()) {
    SetLastError(kErrorInvalidMenuHandle);
    return false;
  }
  found->second.style = style;
  return true;
}

uint32_t GetMenuStyle(MenuHandle menu) {
  std::lock_guard<std::mutex> guard(Table().lock);
  auto found = Table().menus.find(static_cast<uint32_t>(menu));
  return found == Table().menus.end() ? 0 : found->second.style;
}

// Counts pop-ups as well as the menus that hold them, since each has its own record.
size_t GetLiveMenuCount() {
  std::lock_guard<std::mutex> guard(Table().lock);
  return Table().menus.size();
}

// Replaces the whole entry, so a check mark or data not passed again is lost. A pop-up the old
// entry opened is not destroyed. All checks come before the assignment, so a refused call leaves
// the item as it was.
bool ModifyMenu(MenuHandle menu, int32_t position, uint32_t flags, uintptr_t item,
                std::u16string_view text, uintptr_t itemData) {
  std::lock_guard<std::mutex> guard(Table().lock);
  std::vector<Item>* items = FindLocked(menu);
  if (items == nullptr) return false;
  if (position < 0 || static_cast<size_t>(position) >= items->size()) {
    SetLastError(kErrorInvalidMenuHandle);
    return false;
  }
  if ((flags & kMfPopup) != 0) {
    if (FindLocked(MenuHandle{static_cast<uint32_t>(item)}) == nullptr) return false;
    if (ReachesLocked(static_cast<uint32_t>(item), static_cast<uint32_t>(menu))) {
      SetLastError(kErrorInvalidMenuHandle);
      return false;
    }
  }
  // The text of an owner-drawn item is dropped here, so GetMenuString answers an empty string for
  // it.
  const bool ownerDrawn = (flags & kMfOwnerDraw) != 0;
  (*items)[static_cast<size_t>(position)] = {
      flags & kMfItemFlags, item, ownerDrawn ? std::u16string() : std::u16string(text), itemData};
  return true;
}

uint32_t GetMenuState(MenuHandle menu, int32_t position) {
  std::lock_guard<std::mutex> guard(Table().lock);
  const Item* item = ItemAt(menu, position);
  return item == nullptr ? kNotACommand : item->flags;
}

uintptr_t GetMenuItemData(MenuHandle menu, int32_t position) {
  std::lock_guard<std::mutex> guard(Table().lock);
  const Item* item = ItemAt(menu, position);
  return item == nullptr ? 0 : item->data;
}

// Unlike the identifier and state queries, this counts pop-ups and separators alike.
int32_t GetMenuItemCount(MenuHandle menu) {
  std::lock_guard<std::mutex> guard(Table().lock);
  std::vector<Item>* items = FindLocked(menu);
  return items == nullptr ? -1 : static_cast<int32_t>(items->size());
}

uint32_t GetMenuItemID(MenuHandle menu, int32_t position) {
  std::lock_guard<std::mutex> guard(Table().lock);
  const Item* item = ItemAt(menu, position);
  // A pop-up's item field is a handle, which must not be mistaken for a command identifier.
  if (item == nullptr || (item->flags & kMfPopup) != 0) return kNotACommand;
  return static_cast<uint32_t>(item->item);
}

MenuHandle GetSubMenu(MenuHandle menu, int32_t position) {
  std::lock_guard<std::mutex> guard(Table().lock);
  const Item* item = ItemAt(menu, position);
  // The flag decides, not the number: a command whose identifier equals some menu's handle is not
  // taken for a pop-up.
  if (item == nullptr || (item->flags & kMfPopup) == 0) return kNoMenu;
  return MenuHandle{static_cast<uint32_t>(item->item)};
}

std::u16string GetMenuString(MenuHandle menu, int32_t position) {
  std::lock_guard<std::mutex> guard(Table().lock);
  const Item* item = ItemAt(menu, position);
  return item == nullptr ? std::u16string() : item->text;
}

// Only the window is checked; the handle is stored without asking the table whether it names a
// menu. The table's lock is not needed, as no record is read.
bool SetMenu(WindowHandle window, MenuHandle menu) {
  if (!IsWindow(window) ||
      (static_cast<uint32_t>(GetWindowLongPtr(window, kGwlStyle)) & kWsChild) != 0) {
    SetLastError(kErrorInvalidWindowHandle);
    return false;
  }
  if (menu == kNoMenu) {
    RemoveProp(window, kMenuBarProperty);
    return true;
  }
  return SetProp(window, kMenuBarProperty, static_cast<intptr_t>(menu));
}

MenuHandle GetMenu(WindowHandle window) {
  // A property value of 0 converts to kNoMenu.
  return MenuHandle{static_cast<uint32_t>(GetProp(window, kMenuBarProperty))};
}

}  // namespace platform

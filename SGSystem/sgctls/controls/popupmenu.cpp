#include "sgctls/controls/popupmenu.h"

#include <algorithm>
#include <vector>

#include "platform/menu.h"
#include "platform/display.h"
#include "platform/messagequeue.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "platform/winevent.h"
#include "sgctls/accessibility/accessibleobject.h"

namespace sgctls::controls {

namespace {

constexpr int32_t kBorder = 2;
constexpr platform::WParam kMkLButton = 0x0001;

bool IsSeparator(const MenuEntry& entry) { return (entry.flags & platform::kMfSeparator) != 0; }

bool IsChoosable(const MenuEntry& entry) {
  return !IsSeparator(entry) && (entry.flags & (kMfGrayed | kMfDisabled)) == 0;
}

// The text without its prefixes, and the position of the underlined unit
// (or npos).
std::u16string StripMnemonics(std::u16string_view text, size_t& underlined) {
  std::u16string shown;
  underlined = std::u16string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != u'&' && underlined == std::u16string::npos) underlined = shown.size();
    }
    shown += text[i];
  }
  return shown;
}

// The character a menu text underlines, as text; empty when it has none.
std::u16string Mnemonic(std::u16string_view text) {
  size_t underlined = 0;
  const std::u16string shown = StripMnemonics(text, underlined);
  return underlined == std::u16string::npos ? std::u16string() : shown.substr(underlined, 1);
}

// What the menu tells a screen reader: child 0 the menu, child n item n.
class CMenuObject : public accessibility::IAccessibleObject {
 public:
  explicit CMenuObject(std::span<const MenuEntry> entries) : m_entries(entries) {}

  accessibility::HRESULT GetName(int32_t childId, std::u16string& name) override {
    name.clear();
    const MenuEntry* entry = nullptr;
    if (!Find(childId, entry)) return accessibility::E_INVALIDARG;
    if (entry == nullptr || IsSeparator(*entry)) return accessibility::S_FALSE;
    name = entry->text;
    return accessibility::S_OK;
  }
  accessibility::HRESULT GetDescription(int32_t childId, std::u16string& description) override {
    description.clear();
    const MenuEntry* entry = nullptr;
    return Find(childId, entry) ? accessibility::S_FALSE : accessibility::E_INVALIDARG;
  }
  accessibility::HRESULT GetRole(int32_t childId, int32_t& role) override {
    role = 0;
    const MenuEntry* entry = nullptr;
    if (!Find(childId, entry)) return accessibility::E_INVALIDARG;
    role = entry == nullptr ? kRoleMenuPopup
           : IsSeparator(*entry) ? kRoleSeparator
                                 : accessibility::kRoleMenuItem;
    return accessibility::S_OK;
  }
  accessibility::HRESULT GetState(int32_t childId, uint32_t& state) override {
    state = 0;
    const MenuEntry* entry = nullptr;
    if (!Find(childId, entry)) return accessibility::E_INVALIDARG;
    if (entry != nullptr) {
      if ((entry->flags & (kMfGrayed | kMfDisabled)) != 0) state |= accessibility::kStateUnavailable;
      if ((entry->flags & kMfChecked) != 0) state |= accessibility::kStateChecked;
    }
    return accessibility::S_OK;
  }
  accessibility::HRESULT GetKeyboardShortcut(int32_t childId, std::u16string& shortcut) override {
    shortcut.clear();
    const MenuEntry* entry = nullptr;
    if (!Find(childId, entry)) return accessibility::E_INVALIDARG;
    if (entry != nullptr && !IsSeparator(*entry)) shortcut = Mnemonic(entry->text);
    return shortcut.empty() ? accessibility::S_FALSE : accessibility::S_OK;
  }

 private:
  static constexpr int32_t kRoleMenuPopup = 11;
  static constexpr int32_t kRoleSeparator = 21;

  // False for a child the menu does not have; entry null for the menu.
  bool Find(int32_t childId, const MenuEntry*& entry) const {
    entry = nullptr;
    if (childId < 0 || static_cast<size_t>(childId) > m_entries.size()) return false;
    if (childId > 0) entry = &m_entries[static_cast<size_t>(childId) - 1];
    return true;
  }

  std::span<const MenuEntry> m_entries;
};

class CPopupMenuWindow : public CControl {
 public:
  CPopupMenuWindow(std::span<const MenuEntry> entries, uint32_t flags, IMenuItemPainter* painter,
                   platform::WindowHandle owner)
      : m_entries(entries), m_flags(flags), m_painter(painter), m_owner(owner), m_object(entries) {}

  // The size of the window around the measured items.
  platform::Point Measure() {
    platform::DeviceContext measuring(1, 1);
    measuring.SelectFont(GetFont());
    int32_t width = 0;
    int32_t top = kBorder;
    for (const MenuEntry& entry : m_entries) {
      MeasureItemRequest request{&entry, 0, 0};
      if (m_painter != nullptr && (entry.flags & kMfOwnerDraw) != 0) {
        m_painter->MeasureItem(request);
      } else if (IsSeparator(entry)) {
        request.height = 6;
      } else {
        const platform::Point size = MeasureMnemonicText(measuring, entry.text);
        request.width = size.x + 24;
        request.height = std::max(size.y + 6, 18);
      }
      m_tops.push_back(top);
      top += std::max(request.height, 0);
      width = std::max(width, request.width);
    }
    m_tops.push_back(top);
    return {width + 2 * kBorder, top + kBorder};
  }

  bool Done() const { return m_done; }
  // The chosen entry's identifier, 0 when none was chosen.
  uint32_t Chosen() const {
    return m_chosen < 0 ? 0 : m_entries[static_cast<size_t>(m_chosen)].id;
  }
  // The chosen entry's position, -1 when none was chosen.
  int32_t ChosenPosition() const { return m_chosen; }
  // -1: closed without a choice.
  void Finish(int32_t position) {
    m_chosen = position;
    m_done = true;
  }

  void Key(int32_t key) {
    const int32_t count = static_cast<int32_t>(m_entries.size());
    if (key == kVkEscape) {
      Finish(-1);
    } else if (key == kVkReturn) {
      if (m_selected >= 0 && IsChoosable(m_entries[static_cast<size_t>(m_selected)])) {
        Finish(m_selected);
      } else if (m_selected < 0) {
        Finish(-1);
      }
    } else if (m_painter != nullptr && ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))) {
      const int32_t position = m_painter->MenuChar(static_cast<char16_t>(key));
      if (position >= 0 && position < count &&
          IsChoosable(m_entries[static_cast<size_t>(position)])) {
        Finish(position);
      }
    } else if ((key == kVkDown || key == kVkUp) && count > 0) {
      const int32_t step = key == kVkDown ? 1 : count - 1;
      int32_t next = m_selected < 0 ? (key == kVkDown ? count - 1 : 0) : m_selected;
      for (int32_t tries = 0; tries < count; ++tries) {
        next = (next + step) % count;
        if (!IsSeparator(m_entries[static_cast<size_t>(next)])) break;
      }
      Select(next);
    }
  }

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message == accessibility::kWmGetObject && lParam == platform::kObjIdMenu) {
      return reinterpret_cast<platform::LResult>(
          static_cast<accessibility::IAccessibleObject*>(&m_object));
    }
    return CControl::WindowProc(message, wParam, lParam);
  }

  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override {
    platform::Rect client;
    platform::GetClientRect(GetHandle(), client);
    const bool inside = RectContains(client, point);
    const int32_t item = inside ? ItemAt(point.y) : -1;
    const bool rightChooses = (m_flags & kTpmRightButton) != 0;
    switch (message) {
      case platform::kWmMouseMove:
        if (inside || (keys & kMkLButton) != 0) Select(item);
        break;
      case platform::kWmLButtonDown:
      case platform::kWmRButtonDown:
      case platform::kWmLButtonDblClk:
        if (!inside) Finish(-1);
        Select(item);
        break;
      case platform::kWmRButtonUp:
        if (!rightChooses) break;
        [[fallthrough]];
      case platform::kWmLButtonUp:
        if (item >= 0 && IsChoosable(m_entries[static_cast<size_t>(item)])) {
          Finish(item);
        }
        break;
      default:
        break;
    }
  }

  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override {
    FillSolid(context, client, GetControlColor(kColorBtnFace));
    DrawEdge(context, client, false);
    context.SelectFont(GetFont());
    for (size_t i = 0; i < m_entries.size(); ++i) {
      const MenuEntry& entry = m_entries[i];
      const bool selected = static_cast<int32_t>(i) == m_selected;
      const platform::Rect rect{kBorder, m_tops[i], client.right - kBorder, m_tops[i + 1]};
      if (m_painter != nullptr && (entry.flags & kMfOwnerDraw) != 0) {
        m_painter->DrawItem({&entry, &context, rect, selected});
      } else if (IsSeparator(entry)) {
        const int32_t middle = (rect.top + rect.bottom) / 2;
        FillSolid(context, {rect.left + 1, middle - 1, rect.right - 1, middle},
                  GetControlColor(kColorBtnShadow));
        FillSolid(context, {rect.left + 1, middle, rect.right - 1, middle + 1},
                  GetControlColor(kColorBtnHighlight));
      } else {
        if (selected) FillSolid(context, rect, GetControlColor(kColorHighlight));
        const uint32_t color = !IsChoosable(entry) ? GetControlColor(kColorGrayText)
                               : selected          ? GetControlColor(kColorHighlightText)
                                                   : GetControlColor(kColorBtnText);
        if ((entry.flags & kMfChecked) != 0) {
          // A tick in the left margin: down two pixels, then up five.
          const int32_t x = rect.left + 6;
          const int32_t y = (rect.top + rect.bottom) / 2;
          for (int32_t i = 0; i < 7; ++i) {
            const int32_t top = i < 2 ? y + i : y + 3 - i;
            FillSolid(context, {x + i, top, x + i + 1, top + 2}, color);
          }
        }
        DrawMnemonicText(context, {rect.left + 20, rect.top, rect.right - 4, rect.bottom},
                         entry.text, color, ETextAlign::kLeft);
      }
    }
  }

 private:
  int32_t ItemAt(int32_t y) const {
    for (size_t i = 0; i + 1 < m_tops.size(); ++i) {
      if (y >= m_tops[i] && y < m_tops[i + 1]) return static_cast<int32_t>(i);
    }
    return -1;
  }
  // The highlight moves; the owner and a screen reader hear of an item
  // that gets it.
  void Select(int32_t item) {
    if (item == m_selected) return;
    m_selected = item;
    Invalidate();
    if (item < 0 || IsSeparator(m_entries[static_cast<size_t>(item)])) return;
    const MenuEntry& entry = m_entries[static_cast<size_t>(item)];
    if (m_owner != platform::kNoWindow) {
      platform::SendMessage(m_owner, kWmMenuSelect, MakeCommandWParam(static_cast<int32_t>(entry.id & 0xFFFF), entry.flags & 0xFFFF),
                            static_cast<platform::LParam>(GetHandle()));
    }
    platform::NotifyWinEvent(platform::kEventObjectFocus, GetHandle(), platform::kObjIdMenu,
                             item + 1);
  }

  std::span<const MenuEntry> m_entries;
  uint32_t m_flags;
  IMenuItemPainter* m_painter;
  platform::WindowHandle m_owner;
  CMenuObject m_object;
  std::vector<int32_t> m_tops;
  int32_t m_selected = -1;
  int32_t m_chosen = -1;
  bool m_done = false;
};

}  // namespace

platform::Point MeasureMnemonicText(platform::DeviceContext& context, std::u16string_view text) {
  size_t underlined = 0;
  const std::u16string shown = StripMnemonics(text, underlined);
  int32_t width = 0, height = 0;
  context.GetTextExtentPoint(shown.empty() ? u" " : shown, width, height);
  if (shown.empty()) width = 0;
  return {width, height};
}

void DrawMnemonicText(platform::DeviceContext& context, const platform::Rect& rect,
                      std::u16string_view text, uint32_t color, ETextAlign align) {
  size_t underlined = 0;
  const std::u16string shown = StripMnemonics(text, underlined);
  DrawTextLine(context, rect, shown, color, align, false);
  if (underlined == std::u16string::npos) return;
  int32_t width = 0, height = 0, before = 0, upTo = 0;
  context.GetTextExtentPoint(shown, width, height);
  context.GetTextExtentPoint(std::u16string_view(shown).substr(0, underlined), before, height);
  context.GetTextExtentPoint(std::u16string_view(shown).substr(0, underlined + 1), upTo, height);
  int32_t x = rect.left;
  if (align == ETextAlign::kCenter) x = rect.left + (rect.right - rect.left - width) / 2;
  if (align == ETextAlign::kRight) x = rect.right - width;
  const int32_t y = rect.top + (rect.bottom - rect.top - height) / 2 + height - 1;
  FillSolid(context, {x + before, y, x + upTo, y + 1}, color);
}

bool RunPopupLoop(platform::WindowHandle popup, platform::WindowHandle owner,
                  platform::WParam idleKind, const std::function<bool()>& done,
                  const std::function<void(int32_t key)>& onKey) {
  platform::Message message;
  bool idleSent = false;
  while (!done() && platform::IsWindow(popup)) {
    if (!idleSent && owner != platform::kNoWindow &&
        !platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmNoRemove)) {
      idleSent = true;
      platform::SendMessage(owner, kWmEnterIdle, idleKind, static_cast<platform::LParam>(popup));
      continue;
    }
    const int32_t got = platform::GetMessage(message, platform::kNoWindow, 0, 0);
    idleSent = false;
    if (got == 0) {
      platform::PostQuitMessage(static_cast<int32_t>(message.wParam));
      return false;
    }
    if (got < 0) return false;
    if (message.message == platform::kWmKeyDown) {
      onKey(static_cast<int32_t>(message.wParam));
    } else if (message.message != platform::kWmChar && message.message != platform::kWmKeyUp) {
      platform::DispatchMessage(message);
    }
  }
  return true;
}

uint32_t TrackPopupMenu(std::span<const MenuEntry> entries, uint32_t flags, platform::Point screen,
                        platform::WindowHandle owner, IMenuItemPainter* painter,
                        int32_t* chosenPosition) {
  if (chosenPosition != nullptr) *chosenPosition = -1;
  if (entries.empty()) return 0;
  CPopupMenuWindow menu(entries, flags, painter, owner);
  if (!menu.CreateControl(platform::kWsExNoActivate, platform::kWsPopup, {0, 0, 1, 1}, owner, 0)) {
    return 0;
  }
  platform::SetWindowRole(menu.GetHandle(), platform::WindowRole::kMenu);
  if (owner != platform::kNoWindow) platform::SendMessage(owner, kWmEnterMenuLoop, 1, 0);
  const platform::Point size = menu.Measure();
  const int32_t left = (flags & kTpmRightAlign) != 0 ? screen.x - size.x : screen.x;
  platform::MoveWindow(menu.GetHandle(), left, screen.y, size.x, size.y, false);
  platform::ShowWindow(menu.GetHandle(), platform::kSwShow);
  platform::UpdateWindow(menu.GetHandle());
  platform::SetCapture(menu.GetHandle());

  const platform::WindowHandle window = menu.GetHandle();
  RunPopupLoop(window, owner, kMsgfMenu, [&] {
    // The capture may go to another window; a click then closes the menu.
    if (!menu.Done() && platform::GetCapture() != window) menu.Finish(-1);
    return menu.Done();
  }, [&](int32_t key) { menu.Key(key); });
  if (platform::GetCapture() == window) platform::ReleaseCapture();
  const uint32_t chosen = menu.Done() ? menu.Chosen() : 0;
  const int32_t position = menu.Done() ? menu.ChosenPosition() : -1;
  if (chosenPosition != nullptr) *chosenPosition = position;
  menu.DestroyControl();
  if (owner != platform::kNoWindow && platform::IsWindow(owner)) {
    platform::SendMessage(owner, kWmMenuSelect, 0xFFFFFFFF, 0);
    platform::SendMessage(owner, kWmExitMenuLoop, 1, 0);
  }
  if ((flags & kTpmReturnCmd) != 0) return chosen;
  if (chosen != 0 && owner != platform::kNoWindow) {
    platform::PostMessage(owner, platform::kWmCommand, MakeCommandWParam(static_cast<int32_t>(chosen), 0), 0);
  }
  return chosen != 0 ? 1 : 0;
}

namespace {

// Hands the measuring, drawing and typed characters of a window menu's
// items to the menu's owner.
class CWindowMenuForwarder : public IMenuItemPainter {
 public:
  CWindowMenuForwarder(platform::MenuHandle menu, platform::WindowHandle owner,
                       std::span<const MenuEntry> entries, std::span<const uintptr_t> data)
      : m_menu(menu), m_owner(owner), m_entries(entries), m_data(data) {}

  void MeasureItem(MeasureItemRequest& request) override {
    const size_t index = static_cast<size_t>(request.entry - m_entries.data());
    MeasureItemStruct measure;
    measure.itemId = request.entry->id;
    measure.itemData = m_data[index];
    platform::SendMessage(m_owner, platform::kWmMeasureItem, 0,
                          reinterpret_cast<platform::LParam>(&measure));
    request.width = measure.itemWidth;
    request.height = measure.itemHeight;
  }
  void DrawItem(const DrawItemRequest& request) override {
    const size_t index = static_cast<size_t>(request.entry - m_entries.data());
    DrawItemStruct draw;
    draw.itemId = request.entry->id;
    draw.menu = m_menu;
    draw.context = request.context;
    draw.rect = request.rect;
    draw.itemData = m_data[index];
    const uint32_t flags = request.entry->flags;
    if (request.selected) draw.itemState |= kOdsSelected;
    if ((flags & kMfGrayed) != 0) draw.itemState |= kOdsGrayed;
    if ((flags & kMfDisabled) != 0) draw.itemState |= kOdsDisabled;
    if ((flags & kMfChecked) != 0) draw.itemState |= kOdsChecked;
    platform::SendMessage(m_owner, platform::kWmDrawItem, 0, reinterpret_cast<platform::LParam>(&draw));
  }
  int32_t MenuChar(char16_t character) override {
    const platform::LResult answer =
        platform::SendMessage(m_owner, kWmMenuChar, character | (platform::kMfPopup << 16),
                              static_cast<platform::LParam>(m_menu));
    if (((answer >> 16) & 0xFFFF) != kMncExecute) return -1;
    return static_cast<int32_t>(answer & 0xFFFF);
  }

 private:
  platform::MenuHandle m_menu;
  platform::WindowHandle m_owner;
  std::span<const MenuEntry> m_entries;
  std::span<const uintptr_t> m_data;
};

}  // namespace

uint32_t TrackMenu(platform::MenuHandle menu, uint32_t flags, platform::Point screen,
                   platform::WindowHandle owner, SMenuChoice* choice) {
  if (choice != nullptr) *choice = {};
  if (owner != platform::kNoWindow) {
    platform::SendMessage(owner, kWmInitMenuPopup, static_cast<platform::WParam>(menu), 0);
  }
  std::vector<MenuEntry> entries;
  std::vector<uintptr_t> data;
  const int32_t count = platform::GetMenuItemCount(menu);
  for (int32_t position = 0; position < count; ++position) {
    const uint32_t state = platform::GetMenuState(menu, position);
    MenuEntry entry;
    entry.flags = state;
    entry.id = (state & platform::kMfPopup) != 0 ? 0 : platform::GetMenuItemID(menu, position);
    entry.text = platform::GetMenuString(menu, position);
    entries.push_back(std::move(entry));
    data.push_back(platform::GetMenuItemData(menu, position));
  }
  CWindowMenuForwarder forwarder(menu, owner, entries, data);
  // A menu that notifies by position tells its owner the position, not
  // the identifier: the pop-up itself posts nothing then.
  const bool byPosition = (platform::GetMenuStyle(menu) & platform::kMnsNotifyByPos) != 0 &&
                          (flags & kTpmReturnCmd) == 0;
  int32_t position = -1;
  const uint32_t answer =
      TrackPopupMenu(entries, byPosition ? flags | kTpmReturnCmd : flags, screen, owner,
                     owner != platform::kNoWindow ? &forwarder : nullptr, &position);
  if (choice != nullptr && position >= 0) *choice = {menu, position};
  if (!byPosition) return answer;
  if (position < 0) return 0;
  if (owner != platform::kNoWindow) {
    platform::PostMessage(owner, platform::kWmMenuCommand, static_cast<platform::WParam>(position),
                          static_cast<platform::LParam>(menu));
  }
  return 1;
}

}  // namespace sgctls::controls

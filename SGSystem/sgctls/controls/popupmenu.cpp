#include "sgctls/controls/popupmenu.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/windows/display.h"
#include "platform/windows/menu.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "platform/windows/winevent.h"
#include "sgctls/accessibility/iaccessibleobject.h"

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
    role = entry == nullptr      ? kRoleMenuPopup
           : IsSeparator(*entry) ? kRoleSeparator
                                 : accessibility::kRoleMenuItem;
    return accessibility::S_OK;
  }
  accessibility::HRESULT GetState(int32_t childId, uint32_t& state) override {
    state = 0;
    const MenuEntry* entry = nullptr;
    if (!Find(childId, entry)) return accessibility::E_INVALIDARG;
    if (entry != nullptr) {
      if ((entry->flags & (kMfGrayed | kMfDisabled)) != 0)
        state |= accessibility::kStateUnavailable;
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

bool IsSubMenu(const MenuEntry& entry) { return (entry.flags & platform::kMfPopup) != 0; }

// An entry's text before a tab, and the shortcut after it that stands at
// the entry's right end (empty when there is no tab).
std::pair<std::u16string_view, std::u16string_view> SplitShortcut(std::u16string_view text) {
  const size_t tab = text.find(u'\t');
  if (tab == std::u16string_view::npos) return {text, {}};
  return {text.substr(0, tab), text.substr(tab + 1)};
}
constexpr int32_t kShortcutGap = 24;

// The first entry drawn from its text whose mnemonic is the letter or
// digit (upper case); -1 for none.
int32_t FindMnemonicEntry(std::span<const MenuEntry> entries, char16_t key) {
  for (size_t i = 0; i < entries.size(); ++i) {
    if ((entries[i].flags & (kMfOwnerDraw | platform::kMfSeparator)) != 0) continue;
    const std::u16string mnemonic = Mnemonic(SplitShortcut(entries[i].text).first);
    if (mnemonic.size() != 1) continue;
    char16_t letter = mnemonic[0];
    if (letter >= u'a' && letter <= u'z') letter = static_cast<char16_t>(letter - u'a' + u'A');
    if (letter == key) return static_cast<int32_t>(i);
  }
  return -1;
}

// A command the user may choose: neither a separator, nor greyed, nor an
// entry that opens a sub-menu.
bool IsCommand(const MenuEntry& entry) { return IsChoosable(entry) && !IsSubMenu(entry); }

class CMenuCascade;

// One open level of a menu: the window that shows one list of entries.
// Mouse and key input goes to the cascade, which knows every level.
class CPopupMenuWindow : public CControl {
 public:
  CPopupMenuWindow(CMenuCascade& cascade, std::span<const MenuEntry> entries,
                   IMenuItemPainter* painter, platform::WindowHandle owner)
      : m_cascade(cascade),
        m_entries(entries),
        m_painter(painter),
        m_owner(owner),
        m_object(entries) {}

  // The size of the window around the measured items.
  platform::Point Measure() {
    platform::DeviceContext measuring(1, 1);
    measuring.SelectFont(GetFont());
    int32_t width = 0;
    int32_t top = kBorder;
    m_tops.clear();
    for (const MenuEntry& entry : m_entries) {
      MeasureItemRequest request{&entry, 0, 0};
      if (m_painter != nullptr && (entry.flags & kMfOwnerDraw) != 0) {
        m_painter->MeasureItem(request);
      } else if (IsSeparator(entry)) {
        request.height = 6;
      } else {
        const auto [label, shortcut] = SplitShortcut(entry.text);
        const platform::Point size = MeasureMnemonicText(measuring, label);
        int32_t shortcutWidth = 0, shortcutHeight = 0;
        if (!shortcut.empty()) {
          measuring.GetTextExtentPoint(shortcut, shortcutWidth, shortcutHeight);
          shortcutWidth += kShortcutGap;
        }
        request.width = size.x + shortcutWidth + 24 + (IsSubMenu(entry) ? kArrowRoom : 0);
        request.height = std::max(size.y + 6, 18);
      }
      m_tops.push_back(top);
      top += std::max(request.height, 0);
      width = std::max(width, request.width);
    }
    m_tops.push_back(top);
    return {width + 2 * kBorder, top + kBorder};
  }

  std::span<const MenuEntry> GetEntries() const { return m_entries; }
  IMenuItemPainter* GetPainter() const { return m_painter; }
  int32_t GetSelected() const { return m_selected; }
  // The top of the entry in the window's client area.
  int32_t GetItemTop(int32_t item) const {
    return item >= 0 && static_cast<size_t>(item) < m_tops.size()
               ? m_tops[static_cast<size_t>(item)]
               : kBorder;
  }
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
      platform::SendMessage(
          m_owner, kWmMenuSelect,
          MakeCommandWParam(static_cast<int32_t>(entry.id & 0xFFFF), entry.flags & 0xFFFF),
          static_cast<platform::LParam>(GetHandle()));
    }
    platform::NotifyWinEvent(platform::kEventObjectFocus, GetHandle(), platform::kObjIdMenu,
                             item + 1);
  }
  // The next entry in the direction that is not a separator.
  void Step(bool down) {
    const int32_t count = static_cast<int32_t>(m_entries.size());
    if (count == 0) return;
    const int32_t step = down ? 1 : count - 1;
    int32_t next = m_selected < 0 ? (down ? count - 1 : 0) : m_selected;
    for (int32_t tries = 0; tries < count; ++tries) {
      next = (next + step) % count;
      if (!IsSeparator(m_entries[static_cast<size_t>(next)])) break;
    }
    Select(next);
  }

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message == accessibility::kWmGetObject && lParam == platform::kObjIdMenu) {
      return reinterpret_cast<platform::LResult>(
          static_cast<accessibility::IAccessibleObject*>(&m_object));
    }
    if (message == kMnGetHMenu) {
      return m_painter != nullptr ? static_cast<platform::LResult>(m_painter->GetMenu()) : 0;
    }
    return CControl::WindowProc(message, wParam, lParam);
  }

  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override;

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
        if (IsSubMenu(entry)) {
          // A small triangle pointing right at the far end.
          const int32_t x = rect.right - 10;
          const int32_t y = (rect.top + rect.bottom) / 2;
          for (int32_t i = 0; i < 4; ++i)
            FillSolid(context, {x + i, y - 3 + i, x + i + 1, y + 4 - i}, color);
        }
        const auto [label, shortcut] = SplitShortcut(entry.text);
        DrawMnemonicText(context, {rect.left + 20, rect.top, rect.right - 4, rect.bottom}, label,
                         color, ETextAlign::kLeft);
        if (!shortcut.empty()) {
          DrawTextLine(context, {rect.left + 20, rect.top, rect.right - 8, rect.bottom}, shortcut,
                       color, ETextAlign::kRight, false);
        }
      }
    }
  }

 private:
  static constexpr int32_t kArrowRoom = 12;

  CMenuCascade& m_cascade;
  std::span<const MenuEntry> m_entries;
  IMenuItemPainter* m_painter;
  platform::WindowHandle m_owner;
  CMenuObject m_object;
  std::vector<int32_t> m_tops;
  int32_t m_selected = -1;
};

// The levels of one open menu: the first level, and a sub-menu for each
// entry opened below it. The mouse and the keys act on all of them at once;
// the first level's window holds the mouse. An entry that opens a sub-menu
// is never chosen itself.
class CMenuCascade {
 public:
  // Entries and painter of the sub-menu that an entry of a level opens;
  // false when it opens nothing. The entries live until tracking ends.
  using Opener =
      std::function<bool(size_t level, int32_t position, std::span<const MenuEntry>& entries,
                         IMenuItemPainter*& painter)>;

  CMenuCascade(uint32_t flags, platform::WindowHandle owner, Opener opener,
               SMenuBarLink* bar = nullptr)
      : m_flags(flags),
        m_owner(owner),
        m_opener(std::move(opener)),
        m_bar(bar),
        m_mirrored((platform::GetWindowLongPtr(owner, platform::kGwlExStyle) &
                    platform::kWsExLayoutRtl) != 0) {}
  ~CMenuCascade() {
    while (!m_levels.empty()) CloseDeepest();
  }
  CMenuCascade(const CMenuCascade&) = delete;
  CMenuCascade& operator=(const CMenuCascade&) = delete;

  bool OpenFirst(std::span<const MenuEntry> entries, IMenuItemPainter* painter,
                 platform::Point screen) {
    // Right-aligned, the point is the menu's top right corner. A mirrored
    // owner's menus read and open from right to left, so the alignment
    // flags change sides.
    const bool rightAlign = ((m_flags & kTpmRightAlign) != 0) != m_mirrored;
    return Open(entries, painter, screen, rightAlign, screen.x);
  }
  platform::WindowHandle GetFirstWindow() const {
    return m_levels.empty() ? platform::kNoWindow : m_levels.front()->GetHandle();
  }
  bool Done() const { return m_done; }
  // -1: closed without a choice.
  void Finish(size_t level, int32_t position) {
    m_chosenLevel = level;
    m_chosen = position;
    m_done = true;
  }
  int32_t GetChosenPosition() const { return m_done ? m_chosen : -1; }
  size_t GetChosenLevel() const { return m_chosenLevel; }
  // The chosen entry's identifier, 0 when none was chosen. Read before
  // the cascade goes: its levels hold the entries.
  uint32_t GetChosenId() const {
    if (!m_done || m_chosen < 0 || m_chosenLevel >= m_levels.size()) return 0;
    return m_levels[m_chosenLevel]->GetEntries()[static_cast<size_t>(m_chosen)].id;
  }

  void Key(int32_t key) {
    if (m_levels.empty()) return;
    const size_t deepest = m_levels.size() - 1;
    CPopupMenuWindow& level = *m_levels.back();
    const std::span<const MenuEntry> entries = level.GetEntries();
    const int32_t count = static_cast<int32_t>(entries.size());
    const int32_t selected = level.GetSelected();
    if (key == kVkEscape) {
      if (deepest > 0) {
        CloseDeepest();
      } else {
        Finish(0, -1);
      }
    } else if (key == (m_mirrored ? kVkRight : kVkLeft)) {
      if (deepest > 0) {
        CloseDeepest();
      } else {
        SwitchBarEntry(-1);
      }
    } else if (key == (m_mirrored ? kVkLeft : kVkRight)) {
      if (selected >= 0 && IsSubMenu(entries[static_cast<size_t>(selected)]) &&
          IsChoosable(entries[static_cast<size_t>(selected)])) {
        OpenBelow(deepest, selected, true);
      } else {
        SwitchBarEntry(1);
      }
    } else if (key == kVkReturn) {
      if (selected < 0) {
        Finish(0, -1);
      } else {
        Activate(deepest, selected);
      }
    } else if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
      // An entry's own mnemonic first, then whoever draws the entries.
      int32_t position = FindMnemonicEntry(entries, static_cast<char16_t>(key));
      if (position < 0 && level.GetPainter() != nullptr) {
        position = level.GetPainter()->MenuChar(static_cast<char16_t>(key));
      }
      if (position >= 0 && position < count) {
        level.Select(position);
        Activate(deepest, position);
      }
    } else if (key == kVkDown || key == kVkUp) {
      level.Step(key == kVkDown);
    }
  }

  // A mouse message, the point in screen coordinates.
  void Mouse(uint32_t message, platform::Point screen, platform::WParam keys) {
    size_t level = 0;
    int32_t item = -1;
    const bool inside = Hit(screen, level, item);
    const bool rightChooses = (m_flags & kTpmRightButton) != 0;
    switch (message) {
      case platform::kWmMouseMove:
        if (inside) {
          Hover(level, item);
        } else if (const int32_t entry = BarEntryAt(screen);
                   entry >= 0 && entry != m_bar->current) {
          m_bar->next = entry;
          Finish(0, -1);
        } else if ((keys & kMkLButton) != 0 && !m_levels.empty()) {
          m_levels.back()->Select(-1);
        }
        break;
      case platform::kWmLButtonDown:
      case platform::kWmRButtonDown:
      case platform::kWmLButtonDblClk:
        if (!inside) {
          // A click on the bar's own entry closes its menu; on another
          // entry it opens that one.
          if (const int32_t entry = BarEntryAt(screen); entry >= 0 && entry != m_bar->current) {
            m_bar->next = entry;
          }
          Finish(0, -1);
          if (!m_levels.empty()) m_levels.back()->Select(-1);
          break;
        }
        Hover(level, item);
        break;
      case platform::kWmRButtonUp:
        if (!rightChooses) break;
        [[fallthrough]];
      case platform::kWmLButtonUp:
        if (inside && item >= 0 &&
            IsCommand(m_levels[level]->GetEntries()[static_cast<size_t>(item)])) {
          Finish(level, item);
        }
        break;
      default:
        break;
    }
  }

 private:
  // The menu bar's entry under the point; -1 without a bar.
  int32_t BarEntryAt(platform::Point screen) const {
    return m_bar != nullptr && m_bar->entryAt ? m_bar->entryAt(screen) : -1;
  }
  // The bar's next (1) or previous (-1) entry opens in place of this menu.
  void SwitchBarEntry(int32_t step) {
    if (m_bar == nullptr || m_bar->count < 2 || m_bar->current < 0) return;
    m_bar->next = (m_bar->current + step + m_bar->count) % m_bar->count;
    Finish(0, -1);
  }

  bool Open(std::span<const MenuEntry> entries, IMenuItemPainter* painter, platform::Point at,
            bool toTheLeft, int32_t leftEdge) {
    auto window = std::make_unique<CPopupMenuWindow>(*this, entries, painter, m_owner);
    const uint32_t exStyle =
        platform::kWsExNoActivate | (m_mirrored ? platform::kWsExLayoutRtl : 0);
    if (!window->CreateControl(exStyle, platform::kWsPopup, {0, 0, 1, 1}, m_owner, 0)) {
      return false;
    }
    platform::SetWindowRole(window->GetHandle(), platform::WindowRole::kMenu);
    const platform::Point size = window->Measure();
    int32_t left = toTheLeft ? leftEdge - size.x : at.x;
    const platform::Rect screenArea = platform::GetScreenArea();
    if (!m_levels.empty()) {
      // A sub-menu that would leave the screen opens on the other side.
      if (!toTheLeft && left + size.x > screenArea.right) left = leftEdge - size.x;
      if (toTheLeft && left < screenArea.left) left = at.x;
    }
    // Bottom-aligned, the point is the first level's bottom edge.
    const bool bottomAligned = m_levels.empty() && (m_flags & kTpmBottomAlign) != 0;
    int32_t top = bottomAligned ? at.y - size.y : at.y;
    if (top + size.y > screenArea.bottom) {
      // A menu opened at a point low on the screen opens upwards from it
      // where there is room; a menu bar's pop-up and a sub-menu move up
      // until they end at the screen's bottom.
      const bool flip = m_levels.empty() && m_bar == nullptr && at.y - size.y >= screenArea.top;
      top = flip ? at.y - size.y : screenArea.bottom - size.y;
    }
    top = std::max(top, screenArea.top);
    if (m_levels.empty()) {
      left = std::max(std::min(left, screenArea.right - size.x), screenArea.left);
    }
    platform::MoveWindow(window->GetHandle(), left, top, size.x, size.y, false);
    platform::ShowWindow(window->GetHandle(), platform::kSwShow);
    platform::UpdateWindow(window->GetHandle());
    m_levels.push_back(std::move(window));
    m_openedFrom.push_back(-1);
    return true;
  }

  // Opens the sub-menu of the entry of the level, closing whatever was open
  // below the level; with selectFirst its first entry gets the highlight.
  void OpenBelow(size_t level, int32_t item, bool selectFirst) {
    const MenuEntry& entry = m_levels[level]->GetEntries()[static_cast<size_t>(item)];
    if (!IsSubMenu(entry) || !IsChoosable(entry)) return;
    if (m_levels.size() > level + 1 && m_openedFrom[level] == item) {
      if (selectFirst && m_levels[level + 1]->GetSelected() < 0) m_levels[level + 1]->Step(true);
      return;
    }
    while (m_levels.size() > level + 1) CloseDeepest();
    std::span<const MenuEntry> entries;
    IMenuItemPainter* painter = nullptr;
    if (!m_opener || !m_opener(level, item, entries, painter) || entries.empty()) return;
    platform::Rect parent;
    platform::GetWindowRect(m_levels[level]->GetHandle(), parent);
    const bool toTheLeft = ((m_flags & kTpmRightAlign) != 0) != m_mirrored;
    const platform::Point at{parent.right,
                             parent.top + m_levels[level]->GetItemTop(item) - kBorder};
    if (!Open(entries, painter, at, toTheLeft, parent.left)) return;
    m_openedFrom[level] = item;
    if (selectFirst) m_levels.back()->Step(true);
  }

  // Enter or a mnemonic on an entry: a sub-menu opens, a command is chosen.
  void Activate(size_t level, int32_t item) {
    const MenuEntry& entry = m_levels[level]->GetEntries()[static_cast<size_t>(item)];
    if (IsSubMenu(entry)) {
      OpenBelow(level, item, true);
    } else if (IsCommand(entry)) {
      Finish(level, item);
    }
  }

  // The pointer rests on the entry of the level: deeper levels not opened
  // from it close, and a sub-menu entry opens its sub-menu.
  void Hover(size_t level, int32_t item) {
    while (m_levels.size() > level + 2) CloseDeepest();
    if (m_levels.size() == level + 2 && m_openedFrom[level] != item) {
      if (item < 0) return;  // between entries: the open sub-menu stays
      CloseDeepest();
    }
    m_levels[level]->Select(item);
    if (item >= 0) OpenBelow(level, item, false);
  }

  // The deepest level under the point and its entry there (-1 for none).
  bool Hit(platform::Point screen, size_t& level, int32_t& item) const {
    for (size_t i = m_levels.size(); i-- > 0;) {
      platform::Rect rect;
      if (!platform::GetWindowRect(m_levels[i]->GetHandle(), rect) || !RectContains(rect, screen))
        continue;
      level = i;
      platform::Point client = screen;
      platform::ScreenToClient(m_levels[i]->GetHandle(), client);
      item = m_levels[i]->ItemAt(client.y);
      return true;
    }
    return false;
  }

  void CloseDeepest() {
    m_levels.back()->DestroyControl();
    m_levels.pop_back();
    m_openedFrom.pop_back();
    if (!m_openedFrom.empty()) m_openedFrom.back() = -1;
  }

  uint32_t m_flags;
  platform::WindowHandle m_owner;
  Opener m_opener;
  SMenuBarLink* m_bar;
  bool m_mirrored;
  std::vector<std::unique_ptr<CPopupMenuWindow>> m_levels;
  // Per level, the entry whose sub-menu is open below it (-1 for none).
  std::vector<int32_t> m_openedFrom;
  size_t m_chosenLevel = 0;
  int32_t m_chosen = -1;
  bool m_done = false;
};

void CPopupMenuWindow::OnMouse(uint32_t message, platform::Point point, platform::WParam keys) {
  platform::ClientToScreen(GetHandle(), point);
  m_cascade.Mouse(message, point, keys);
}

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
                      std::u16string_view text, uint32_t color, ETextAlign align, bool ellipsis) {
  size_t underlined = 0;
  const std::u16string shown = StripMnemonics(text, underlined);
  DrawTextLine(context, rect, shown, color, align, ellipsis);
  if (underlined == std::u16string::npos) return;
  int32_t width = 0, height = 0, before = 0, upTo = 0;
  context.GetTextExtentPoint(shown, width, height);
  // A shortened text may have lost the underlined character.
  if (ellipsis && width > rect.right - rect.left) return;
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

namespace {

// Shows the first level and waits for a choice or the end of the menu.
// The chosen entry's identifier, its level and position (-1 for none).
uint32_t TrackCascade(std::span<const MenuEntry> entries, uint32_t flags, platform::Point screen,
                      platform::WindowHandle owner, IMenuItemPainter* painter,
                      const CMenuCascade::Opener& opener, size_t& chosenLevel,
                      int32_t& chosenPosition, bool& shown, SMenuBarLink* bar = nullptr) {
  chosenLevel = 0;
  chosenPosition = -1;
  shown = false;
  if (entries.empty()) return 0;
  CMenuCascade menu(flags, owner, opener, bar);
  if (owner != platform::kNoWindow) platform::SendMessage(owner, kWmEnterMenuLoop, 1, 0);
  if (!menu.OpenFirst(entries, painter, screen)) {
    if (owner != platform::kNoWindow) platform::SendMessage(owner, kWmExitMenuLoop, 1, 0);
    return 0;
  }
  shown = true;
  const platform::WindowHandle window = menu.GetFirstWindow();
  platform::SetCapture(window);
  RunPopupLoop(
      window, owner, kMsgfMenu,
      [&] {
        // The capture may go to another window; a click then closes the menu.
        if (!menu.Done() && platform::GetCapture() != window) menu.Finish(0, -1);
        return menu.Done();
      },
      [&](int32_t key) { menu.Key(key); });
  if (platform::GetCapture() == window) platform::ReleaseCapture();
  chosenPosition = menu.GetChosenPosition();
  chosenLevel = menu.GetChosenLevel();
  const uint32_t chosen = menu.GetChosenId();
  return chosen;
}

// Tells the owner that the menu closed, then answers as TrackPopupMenu.
uint32_t EndTracking(uint32_t flags, platform::WindowHandle owner, uint32_t chosen,
                     int32_t position) {
  if (owner != platform::kNoWindow && platform::IsWindow(owner)) {
    platform::SendMessage(owner, kWmMenuSelect, 0xFFFFFFFF, 0);
    platform::SendMessage(owner, kWmExitMenuLoop, 1, 0);
  }
  if ((flags & kTpmReturnCmd) != 0) return chosen;
  if (position >= 0 && chosen != 0 && owner != platform::kNoWindow) {
    platform::PostMessage(owner, platform::kWmCommand,
                          MakeCommandWParam(static_cast<int32_t>(chosen), 0), 0);
  }
  return position >= 0 && chosen != 0 ? 1 : 0;
}

}  // namespace

uint32_t TrackPopupMenu(std::span<const MenuEntry> entries, uint32_t flags, platform::Point screen,
                        platform::WindowHandle owner, IMenuItemPainter* painter,
                        int32_t* chosenPosition) {
  size_t level = 0;
  int32_t position = -1;
  bool shown = false;
  const uint32_t chosen =
      TrackCascade(entries, flags, screen, owner, painter, nullptr, level, position, shown);
  if (chosenPosition != nullptr) *chosenPosition = position;
  if (!shown) return 0;
  return EndTracking(flags, owner, chosen, position);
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
    platform::SendMessage(m_owner, platform::kWmDrawItem, 0,
                          reinterpret_cast<platform::LParam>(&draw));
  }
  platform::MenuHandle GetMenu() const override { return m_menu; }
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

namespace {

// One level of a window menu while it is shown: the menu's entries as read
// after WM_INITMENUPOPUP, and the owner measuring and drawing them.
struct SWindowMenuLevel {
  platform::MenuHandle menu = platform::kNoMenu;
  std::vector<MenuEntry> entries;
  std::vector<uintptr_t> data;
  std::unique_ptr<CWindowMenuForwarder> forwarder;
};

// Tells the owner the menu is about to show (position: the entry that
// opens it in its parent menu) and reads its entries then.
std::unique_ptr<SWindowMenuLevel> ReadWindowMenu(platform::MenuHandle menu, int32_t position,
                                                 platform::WindowHandle owner) {
  if (owner != platform::kNoWindow) {
    platform::SendMessage(owner, kWmInitMenuPopup, static_cast<platform::WParam>(menu),
                          static_cast<platform::LParam>(position & 0xFFFF));
  }
  auto level = std::make_unique<SWindowMenuLevel>();
  level->menu = menu;
  const int32_t count = platform::GetMenuItemCount(menu);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t state = platform::GetMenuState(menu, i);
    MenuEntry entry;
    entry.flags = state;
    entry.id = (state & platform::kMfPopup) != 0 ? 0 : platform::GetMenuItemID(menu, i);
    entry.text = platform::GetMenuString(menu, i);
    level->entries.push_back(std::move(entry));
    level->data.push_back(platform::GetMenuItemData(menu, i));
  }
  level->forwarder =
      std::make_unique<CWindowMenuForwarder>(menu, owner, level->entries, level->data);
  return level;
}

}  // namespace

uint32_t TrackMenu(platform::MenuHandle menu, uint32_t flags, platform::Point screen,
                   platform::WindowHandle owner, SMenuChoice* choice, SMenuBarLink* bar) {
  if (choice != nullptr) *choice = {};
  if (bar != nullptr) bar->next = -1;
  // Every level read, in the order opened (a closed level keeps its
  // entries here until tracking ends), and the menus of the open levels.
  std::vector<std::unique_ptr<SWindowMenuLevel>> read;
  std::vector<platform::MenuHandle> open;
  read.push_back(ReadWindowMenu(menu, 0, owner));
  open.push_back(menu);
  // Each level told that it shows hears that it closed, deepest first: a
  // sub-menu when another opens in its place, the rest when tracking ends.
  const auto closeLevelsBelow = [&](size_t keep) {
    while (open.size() > keep) {
      const platform::MenuHandle closing = open.back();
      open.pop_back();
      if (owner != platform::kNoWindow && platform::IsWindow(owner)) {
        platform::SendMessage(owner, kWmUnInitMenuPopup, static_cast<platform::WParam>(closing), 0);
      }
    }
  };
  const CMenuCascade::Opener opener = [&](size_t level, int32_t position,
                                          std::span<const MenuEntry>& entries,
                                          IMenuItemPainter*& painter) {
    closeLevelsBelow(level + 1);
    const platform::MenuHandle sub = platform::GetSubMenu(open[level], position);
    if (sub == platform::kNoMenu || !platform::IsMenu(sub)) return false;
    read.push_back(ReadWindowMenu(sub, position, owner));
    open.push_back(sub);
    entries = read.back()->entries;
    painter = owner != platform::kNoWindow ? read.back()->forwarder.get() : nullptr;
    return true;
  };
  // A menu that notifies by position tells its owner the position, not
  // the identifier: the pop-up itself posts nothing then.
  const bool byPosition = (platform::GetMenuStyle(menu) & platform::kMnsNotifyByPos) != 0 &&
                          (flags & kTpmReturnCmd) == 0;
  size_t level = 0;
  int32_t position = -1;
  bool shown = false;
  const uint32_t trackFlags = byPosition ? flags | kTpmReturnCmd : flags;
  IMenuItemPainter* painter =
      owner != platform::kNoWindow ? read.front()->forwarder.get() : nullptr;
  const uint32_t chosen = TrackCascade(read.front()->entries, trackFlags, screen, owner, painter,
                                       opener, level, position, shown, bar);
  const platform::MenuHandle chosenMenu =
      shown && position >= 0 && level < open.size() ? open[level] : platform::kNoMenu;
  closeLevelsBelow(0);
  if (!shown) return 0;
  if (choice != nullptr && chosenMenu != platform::kNoMenu) *choice = {chosenMenu, position};
  const uint32_t answer = EndTracking(trackFlags, owner, chosen, position);
  if (!byPosition) return answer;
  if (chosenMenu == platform::kNoMenu) return 0;
  if (owner != platform::kNoWindow) {
    platform::PostMessage(owner, platform::kWmMenuCommand, static_cast<platform::WParam>(position),
                          static_cast<platform::LParam>(chosenMenu));
  }
  return 1;
}

}  // namespace sgctls::controls

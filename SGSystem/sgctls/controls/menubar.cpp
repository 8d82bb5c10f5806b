/*
 * Turns mouse and key input on the bar into pop-ups and posts the choice to the parent window.
 * PreTranslateMessage and OnMouse both lead to OpenItem, which stays in TrackMenu's message loop
 * while a pop-up is shown and calls PostChoice once the last one has closed. m_hot is the
 * highlight that keys, pointer and painting share; m_menuMode and m_tracking keep the pointer from
 * moving it while keys or a pop-up own it. No entry is cached: count, texts and rectangles are
 * read from the parent's menu at each use.
 */
#include "sgctls/controls/menubar.h"

#include <algorithm>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/popupmenu.h"

namespace sgctls::controls {

namespace {

constexpr platform::WParam kMenuBarVkMenu = 0x12;
constexpr platform::WParam kMenuBarVkF10 = 0x79;

char16_t MenuBarUpper(char16_t character) {
  return character >= u'a' && character <= u'z' ? static_cast<char16_t>(character - u'a' + u'A')
                                                : character;
}

// The letter after the first single ampersand, in upper case; 0 for none.
char16_t MenuBarMnemonic(const std::u16string& text) {
  // Comparing i + 1 keeps an empty text from wrapping the unsigned size and ignores a trailing
  // ampersand. In "A&&B&c" the pair at 1 is skipped whole and the ampersand at 4 yields C.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return MenuBarUpper(text[i + 1]);
  }
  return 0;
}

// The character a key stands for as a mnemonic: virtual keys of letters and
// digits are their upper-case characters; every other key (function keys,
// the keypad, whose codes share the lower-case letters' values) stands for
// none.
char16_t MenuBarKeyCharacter(platform::WParam key) {
  const bool letter = key >= u'A' && key <= u'Z';
  const bool digit = key >= u'0' && key <= u'9';
  return letter || digit ? static_cast<char16_t>(key) : 0;
}

}  // namespace

bool CMenuBar::Create(platform::WindowHandle frame, int32_t id) {
  // The rectangle starts empty, so the bar takes no room until it is moved and sized.
  return CreateControl(0, platform::kWsChild | platform::kWsVisible, {0, 0, 0, 0}, frame, id);
}

platform::MenuHandle CMenuBar::GetMenu() const { return platform::GetMenu(GetParentWindow()); }

int32_t CMenuBar::GetItemCount() const {
  const platform::MenuHandle menu = GetMenu();
  // A failed count is negative; as 0 it keeps the loops and the remainders taken by the arrow keys
  // valid.
  return menu == platform::kNoMenu ? 0 : std::max(platform::GetMenuItemCount(menu), 0);
}

int32_t CMenuBar::GetIdealHeight() const {
  platform::DeviceContext context(1, 1);
  context.SelectFont(GetFont());
  return MeasureMnemonicText(context, u"Wg").y + 6;
}

// Adds up the widths of the entries before the index. With texts 30 and 40 wide and a padding of
// 8, entry 0 spans 0 to 46 and entry 1 spans 46 to 102.
platform::Rect CMenuBar::GetItemRect(int32_t index) const {
  const platform::MenuHandle menu = GetMenu();
  if (index < 0 || index >= GetItemCount()) return {};
  platform::Rect client{};
  platform::GetClientRect(GetHandle(), client);
  platform::DeviceContext context(1, 1);
  context.SelectFont(GetFont());
  int32_t left = 0;
  // Needs no end condition: the range check above ensures that i reaches index.
  for (int32_t i = 0;; ++i) {
    const int32_t width =
        MeasureMnemonicText(context, platform::GetMenuString(menu, i)).x + 2 * kItemPadding;
    if (i == index) return {left, 0, left + width, client.bottom};
    left += width;
  }
}

int32_t CMenuBar::HitTest(platform::Point point) const {
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    if (RectContains(GetItemRect(i), point)) return i;
  }
  return -1;
}

int32_t CMenuBar::FindMnemonic(char16_t character) const {
  // 0 also means "no mnemonic", so without this test a function key would match the first entry
  // that has no ampersand.
  if (character == 0) return -1;
  const platform::MenuHandle menu = GetMenu();
  const char16_t wanted = MenuBarUpper(character);
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    if (MenuBarMnemonic(platform::GetMenuString(menu, i)) == wanted) return i;
  }
  return -1;
}

void CMenuBar::SetHot(int32_t index) {
  if (index == m_hot) return;
  m_hot = index;
  Invalidate();
}

void CMenuBar::LeaveMenuMode() {
  m_menuMode = false;
  SetHot(-1);
}

// The menu is the one that holds the entry, perhaps a sub-menu, while the style that picks the
// message is read from the bar's own menu. Posting lets OpenItem return before the frame acts on
// the choice.
void CMenuBar::PostChoice(platform::MenuHandle menu, int32_t position) const {
  const platform::WindowHandle frame = GetParentWindow();
  if ((platform::GetMenuStyle(GetMenu()) & platform::kMnsNotifyByPos) != 0) {
    platform::PostMessage(frame, platform::kWmMenuCommand, static_cast<platform::WParam>(position),
                          static_cast<platform::LParam>(menu));
  } else {
    platform::PostMessage(frame, platform::kWmCommand,
                          platform::GetMenuItemID(menu, position) & 0xFFFF, 0);
  }
}

void CMenuBar::OpenItem(int32_t index) {
  // TrackMenu dispatches messages, so a second call may arrive while the first is still running;
  // m_tracking turns it away.
  if (m_tracking || index < 0 || index >= GetItemCount()) return;
  // The bar may go while a pop-up is shown (a command closes the frame).
  const platform::WindowHandle self = GetHandle();
  const platform::WindowHandle frame = GetParentWindow();
  m_tracking = true;
  // Once per use of the bar, before any of its pop-ups shows.
  platform::SendMessage(frame, kWmInitMenu, static_cast<platform::WParam>(GetMenu()), 0);
  // The frame's handler may have destroyed the bar, so no member is touched before this check.
  if (!platform::IsWindow(self)) return;
  SMenuChoice choice;
  // The pointer or the arrows may move on to another entry while a pop-up
  // is shown: that entry's pop-up follows.
  for (int32_t next = index; next >= 0 && platform::IsWindow(self);) {
    const int32_t current = next;
    next = -1;
    // Read anew each round, as the frame may have changed its menu meanwhile. An entry that is
    // gone or greyed ends the loop without a choice.
    const platform::MenuHandle menu = GetMenu();
    if (current >= GetItemCount() || (platform::GetMenuState(menu, current) &
                                      (platform::kMfGrayed | platform::kMfDisabled)) != 0) {
      break;
    }
    const platform::MenuHandle popup = platform::GetSubMenu(menu, current);
    // Only the entry this call was made for counts as chosen; otherwise sliding along the bar from
    // an open pop-up would fire a command.
    if (popup == platform::kNoMenu) {
      // An entry of the bar that opens nothing is a command of its own.
      if (current == index) choice = {menu, current};
      break;
    }
    SetHot(current);
    Update();
    const platform::Rect rect = GetItemRect(current);
    platform::Point below{rect.left, rect.bottom};
    platform::ClientToScreen(self, below);
    SMenuBarLink link;
    // The pop-up holds the mouse capture, so it asks the bar what lies under the pointer. The
    // handle is tested before the bar is used, since the bar may be gone by then.
    link.entryAt = [this, self](platform::Point screen) {
      if (!platform::IsWindow(self)) return -1;
      platform::ScreenToClient(self, screen);
      return HitTest(screen);
    };
    // Lets the arrows wrap: with three entries, Left from entry 0 gives (0 - 1 + 3) % 3 = 2.
    link.current = current;
    link.count = GetItemCount();
    // kTpmReturnCmd stops TrackMenu from posting the command itself; otherwise the frame would
    // hear of it twice, here and from PostChoice.
    TrackMenu(popup, kTpmReturnCmd, below, frame, &choice, &link);
    next = link.next;
  }
  if (!platform::IsWindow(self)) return;
  m_tracking = false;
  LeaveMenuMode();
  if (choice.menu != platform::kNoMenu && choice.position >= 0)
    PostChoice(choice.menu, choice.position);
}

bool CMenuBar::PreTranslateMessage(const platform::Message& message) {
  const platform::WParam key = message.wParam;
  switch (message.message) {
    case platform::kWmSysKeyDown:
      // Alt acts on its release, and only if no other key went down in between.
      if (key == kMenuBarVkMenu) {
        m_altAlone = true;
        return false;
      }
      m_altAlone = false;
      // Ctrl with Alt and a key is one of the window's shortcuts.
      if (platform::GetKeyState(platform::kVkControl) < 0) return false;
      // Windows reports F10 as a system key even without Alt.
      if (key == kMenuBarVkF10) {
        if (m_menuMode) {
          LeaveMenuMode();
        } else if (GetItemCount() > 0) {
          m_menuMode = true;
          SetHot(0);
        }
        return true;
      }
      // Alt+F4 maps to no character, finds no entry and goes on to the window.
      if (const int32_t item = FindMnemonic(MenuBarKeyCharacter(key)); item >= 0) {
        OpenItem(item);
        return true;
      }
      return false;
    case platform::kWmSysKeyUp:
      if (key == kMenuBarVkMenu && m_altAlone) {
        m_altAlone = false;
        if (m_menuMode) {
          LeaveMenuMode();
        } else if (GetItemCount() > 0) {
          m_menuMode = true;
          SetHot(0);
        }
        // Consuming the release keeps Windows from starting its own menu mode.
        return true;
      }
      return false;
    case platform::kWmKeyDown: {
      m_altAlone = false;
      if (key == kMenuBarVkF10 && !m_menuMode && GetItemCount() > 0) {
        m_menuMode = true;
        SetHot(0);
        return true;
      }
      if (!m_menuMode) return false;
      // The menu may have lost its entries since menu mode began, and a count of 0 would divide by
      // zero below.
      const int32_t count = GetItemCount();
      if (count == 0) {
        LeaveMenuMode();
        return false;
      }
      switch (key) {
        case kVkLeft:
          // Adding count - 1 instead of subtracting 1 keeps the operand from going negative: from
          // 0 of 3 entries, 2 % 3 = 2.
          SetHot((m_hot + count - 1) % count);
          return true;
        case kVkRight:
          SetHot((m_hot + 1) % count);
          return true;
        case kVkDown:
        case kVkUp:
        case kVkReturn:
          OpenItem(m_hot);
          return true;
        case kVkEscape:
        case kMenuBarVkF10:
          LeaveMenuMode();
          return true;
        default:
          if (const int32_t item = FindMnemonic(MenuBarKeyCharacter(key)); item >= 0) {
            OpenItem(item);
            return true;
          }
          return true;  // menu mode keeps the keys
      }
    }
    case platform::kWmLButtonDown:
    case platform::kWmRButtonDown:
    case platform::kWmMButtonDown:
      // A click anywhere but on the bar ends menu mode; the click goes on.
      if (m_menuMode && message.window != GetHandle()) LeaveMenuMode();
      return false;
    default:
      return false;
  }
}

platform::LResult CMenuBar::WindowProc(uint32_t message, platform::WParam wParam,
                                       platform::LParam lParam) {
  if (message == platform::kWmMouseLeave) {
    // In menu mode or under an open pop-up the highlight does not follow the pointer, so leaving
    // the bar must not clear it.
    if (!m_menuMode && !m_tracking) SetHot(-1);
    return 0;
  }
  return CControl::WindowProc(message, wParam, lParam);
}

void CMenuBar::OnMouse(uint32_t message, platform::Point point, platform::WParam /*keys*/) {
  const int32_t hit = HitTest(point);
  if (message == platform::kWmMouseMove) {
    if (!m_menuMode && !m_tracking) {
      SetHot(hit);
      // Windows reports a leave once per request, so each move over an entry asks again.
      if (hit != -1) TrackMouseLeave();
    }
  } else if (message == platform::kWmLButtonDown && hit != -1) {
    // IsInMenuMode is thus false while a clicked pop-up is shown; after Enter it stays true until
    // the pop-up closes.
    m_menuMode = false;
    OpenItem(hit);
  }
}

void CMenuBar::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  FillSolid(context, client, GetControlColor(kColorBtnFace));
  const platform::MenuHandle menu = GetMenu();
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    const platform::Rect rect = GetItemRect(i);
    const bool grey =
        (platform::GetMenuState(menu, i) & (platform::kMfGrayed | platform::kMfDisabled)) != 0;
    uint32_t color = GetControlColor(grey ? kColorGrayText : kColorMenuText);
    // The arrows can stop on a greyed entry, which then shows no highlight although m_hot names
    // it.
    if (i == m_hot && !grey) {
      FillSolid(context, rect, GetControlColor(kColorHighlight));
      color = GetControlColor(kColorHighlightText);
    }
    DrawMnemonicText(context, rect, platform::GetMenuString(menu, i), color, ETextAlign::kCenter);
  }
}

}  // namespace sgctls::controls

#include "sgctls/controls/popupmenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "guiwindow/testdisplay.h"
#include "platform/windows/display.h"
#include "platform/windows/menu.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/control.h"

namespace sgctls::controls {
namespace {

// Owns the menus under test and types keys into each once it waits.
class CKeyTypingOwner : public CControl {
 public:
  CKeyTypingOwner() {
    CreateControl(0, platform::kWsPopup | platform::kWsVisible, {40, 30, 240, 130},
                  platform::kNoWindow, 0);
  }
  std::vector<int32_t> keys;
  std::vector<std::pair<platform::WParam, platform::LParam>> menuCommands;
  std::vector<std::pair<platform::WParam, platform::LParam>> initPopups;
  int32_t commands = 0;
  // After the keys, each wait closes one more level: a menu the keys
  // left open ends all the same.
  bool escapeWhenIdle = false;
  // Called at each wait with the menu's first window instead of typing.
  std::function<void(platform::WindowHandle)> onIdle;
  // The last entry that got the highlight: WM_MENUSELECT's wParam and
  // lParam.
  platform::WParam selectedItem = 0;
  // Each WM_INITMENUPOPUP (true) and WM_UNINITMENUPOPUP (false) with its menu.
  std::vector<std::pair<bool, platform::MenuHandle>> popupLog;
  platform::LParam selectedIn = 0;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message == kWmEnterIdle && onIdle) {
      onIdle(static_cast<platform::WindowHandle>(lParam));
    } else if (message == kWmEnterIdle && !keys.empty()) {
      for (const int32_t key : keys)
        platform::PostMessage(GetHandle(), platform::kWmKeyDown, key, 0);
      keys.clear();
    } else if (message == kWmEnterIdle && escapeWhenIdle) {
      platform::PostMessage(GetHandle(), platform::kWmKeyDown, kVkEscape, 0);
    }
    if (message == kWmInitMenuPopup) initPopups.emplace_back(wParam, lParam);
    if (message == kWmInitMenuPopup || message == kWmUnInitMenuPopup) {
      popupLog.emplace_back(message == kWmInitMenuPopup, static_cast<platform::MenuHandle>(wParam));
    }
    if (message == kWmMenuSelect && wParam != 0xFFFFFFFF) {
      selectedItem = wParam;
      selectedIn = lParam;
    }
    if (message == platform::kWmMenuCommand) menuCommands.emplace_back(wParam, lParam);
    if (message == platform::kWmCommand) ++commands;
    return CControl::WindowProc(message, wParam, lParam);
  }
};

void PumpPostedMenuCommands() {
  platform::Message message;
  while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    platform::DispatchMessage(message);
  }
}

TEST(PopupMenuTest, TrackingReportsTheChosenEntryAsMenuAndPosition) {
  CKeyTypingOwner owner;
  // Two entries share an identifier: only the position tells them apart.
  const platform::MenuHandle menu = platform::CreatePopupMenu();
  platform::AppendMenu(menu, platform::kMfString, 0x2000, u"&Open");
  platform::AppendMenu(menu, platform::kMfSeparator, 0, u"");
  platform::AppendMenu(menu, platform::kMfString, 0x2000, u"&Close");

  SMenuChoice choice;
  owner.keys = {kVkDown, kVkDown, kVkReturn};
  EXPECT_EQ(TrackMenu(menu, kTpmReturnCmd, {60, 50}, owner.GetHandle(), &choice), 0x2000u);
  EXPECT_EQ(choice.menu, menu);
  EXPECT_EQ(choice.position, 2) << "the separator is skipped";

  owner.keys = {kVkEscape};
  EXPECT_EQ(TrackMenu(menu, kTpmReturnCmd, {60, 50}, owner.GetHandle(), &choice), 0u);
  EXPECT_EQ(choice.menu, platform::kNoMenu);
  EXPECT_EQ(choice.position, -1);

  // Notified by position: WM_MENUCOMMAND with the position and the menu.
  ASSERT_TRUE(platform::SetMenuStyle(menu, platform::kMnsNotifyByPos));
  owner.keys = {kVkDown, kVkReturn};
  EXPECT_EQ(TrackMenu(menu, 0, {60, 50}, owner.GetHandle()), 1u);
  PumpPostedMenuCommands();
  ASSERT_EQ(owner.menuCommands.size(), 1u);
  EXPECT_EQ(owner.menuCommands[0].first, 0u);
  EXPECT_EQ(owner.menuCommands[0].second, static_cast<platform::LParam>(menu));
  EXPECT_EQ(owner.commands, 0);
  platform::DestroyMenu(menu);
}

// [A, separator, B, S = [C, D]], the identifiers as menu managers give
// them (0x2000 | position), so C shares A's.
struct SNestedMenu {
  SNestedMenu() {
    platform::AppendMenu(sub, platform::kMfString, 0x2000, u"&C");
    platform::AppendMenu(sub, platform::kMfString, 0x2001, u"&D");
    platform::AppendMenu(top, platform::kMfString, 0x2000, u"&A");
    platform::AppendMenu(top, platform::kMfSeparator, 0, u"");
    platform::AppendMenu(top, platform::kMfString, 0x2002, u"&B");
    platform::AppendMenu(top, platform::kMfPopup, static_cast<uintptr_t>(sub), u"&S");
  }
  ~SNestedMenu() { platform::DestroyMenu(top); }
  platform::MenuHandle sub = platform::CreatePopupMenu();
  platform::MenuHandle top = platform::CreatePopupMenu();
};

TEST(PopupMenuTest, SubMenusOpenAndCloseWithTheKeysAndReportTheMenuThatHoldsTheChoice) {
  constexpr int32_t kDown = kVkDown, kUp = kVkUp, kLeft = kVkLeft, kRight = kVkRight;
  constexpr int32_t kEnter = kVkReturn, kEsc = kVkEscape;
  struct SCase {
    const char* what;
    std::vector<int32_t> keys;
    bool inSub;
    int32_t position;  // -1: nothing chosen
    uint32_t id;
  };
  const SCase cases[] = {
      {"B on the first level", {kDown, kDown, kEnter}, false, 2, 0x2002},
      {"Right opens S, D chosen", {kDown, kDown, kDown, kRight, kDown, kEnter}, true, 1, 0x2001},
      {"Enter opens S at C", {kDown, kDown, kDown, kEnter, kEnter}, true, 0, 0x2000},
      {"Left closes S only", {kDown, kDown, kDown, kRight, kLeft, kUp, kEnter}, false, 2, 0x2002},
      {"Esc closes S only", {kDown, kDown, kDown, kRight, kEsc, kUp, kEnter}, false, 2, 0x2002},
      {"Esc twice closes all", {kDown, kDown, kDown, kRight, kEsc, kEsc}, false, -1, 0},
      {"Left on the first level does nothing", {kDown, kLeft, kEnter}, false, 0, 0x2000},
      {"S itself is never chosen", {kUp, kEnter, kLeft}, false, -1, 0},
  };
  for (const SCase& test : cases) {
    SCOPED_TRACE(test.what);
    CKeyTypingOwner owner;
    SNestedMenu menu;
    owner.keys = test.keys;
    owner.escapeWhenIdle = true;
    SMenuChoice choice;
    EXPECT_EQ(TrackMenu(menu.top, kTpmReturnCmd, {60, 50}, owner.GetHandle(), &choice), test.id);
    EXPECT_EQ(choice.position, test.position);
    EXPECT_EQ(choice.menu, test.position < 0 ? platform::kNoMenu
                           : test.inSub      ? menu.sub
                                             : menu.top);
  }

  // The owner hears of the sub-menu before it shows, with the position of
  // the entry that opens it.
  CKeyTypingOwner owner;
  SNestedMenu menu;
  owner.keys = {kUp, kRight, kEsc, kEsc};
  TrackMenu(menu.top, kTpmReturnCmd, {60, 50}, owner.GetHandle());
  ASSERT_EQ(owner.initPopups.size(), 2u);
  EXPECT_EQ(owner.initPopups[0], (std::pair<platform::WParam, platform::LParam>(
                                     static_cast<platform::WParam>(menu.top), 0)));
  EXPECT_EQ(owner.initPopups[1], (std::pair<platform::WParam, platform::LParam>(
                                     static_cast<platform::WParam>(menu.sub), 3)));

  // Each menu told that it shows hears that it closed, level by level: the
  // sub-menu when it opens again, everything that is open at the end,
  // deepest first.
  CKeyTypingOwner again;
  again.keys = {kUp, kRight, kLeft, kRight, kEsc, kEsc};
  TrackMenu(menu.top, kTpmReturnCmd, {60, 50}, again.GetHandle());
  using Told = std::pair<bool, platform::MenuHandle>;
  EXPECT_EQ(again.popupLog, (std::vector<Told>{{true, menu.top},
                                               {true, menu.sub},
                                               {false, menu.sub},
                                               {true, menu.sub},
                                               {false, menu.sub},
                                               {false, menu.top}}));

  // The menu's window names its menu.
  CKeyTypingOwner asking;
  platform::LResult named = 0;
  asking.onIdle = [&](platform::WindowHandle window) {
    named = platform::SendMessage(window, kMnGetHMenu, 0, 0);
    platform::PostMessage(asking.GetHandle(), platform::kWmKeyDown, kEsc, 0);
  };
  TrackMenu(menu.top, kTpmReturnCmd, {60, 50}, asking.GetHandle());
  EXPECT_EQ(named, static_cast<platform::LResult>(menu.top));
}

// A sub-menu opens beside its entry: on the right, on the left when the
// menu is right-aligned, and on the other side when the screen ends. A
// right-to-left owner's menus read from the right: the alignment changes
// sides, and Left opens a sub-menu.
TEST(PopupMenuTest, ASubMenuOpensOnTheSideThereIsRoomFor) {
  const platform::Rect screen = platform::GetScreenArea();
  struct SCase {
    const char* what;
    uint32_t flags;
    platform::Point at;
    bool onTheRight;
    bool mirrored = false;
  };
  const SCase cases[] = {
      {"room on the right", 0, {60, 50}, true},
      {"right-aligned", kTpmRightAlign, {400, 50}, false},
      {"at the screen's right edge", 0, {screen.right - 80, 50}, false},
      {"right to left", 0, {400, 50}, false, true},
      {"right to left, right-aligned", kTpmRightAlign, {60, 50}, true, true},
      {"bottom-aligned: the point is the first level's bottom", kTpmBottomAlign, {60, 500}, true},
      {"bottom and right-aligned", kTpmBottomAlign | kTpmRightAlign, {400, 500}, false},
  };
  for (const SCase& test : cases) {
    SCOPED_TRACE(test.what);
    CKeyTypingOwner owner;
    if (test.mirrored) {
      platform::SetWindowLongPtr(owner.GetHandle(), platform::kGwlExStyle,
                                 platform::kWsExLayoutRtl);
    }
    bool menuMirrored = false;
    SNestedMenu menu;
    int idles = 0;
    platform::Rect first{}, sub{};
    owner.onIdle = [&](platform::WindowHandle popup) {
      if (idles++ == 0) {
        platform::PostMessage(popup, platform::kWmKeyDown, kVkUp, 0);
        platform::PostMessage(popup, platform::kWmKeyDown, test.mirrored ? kVkLeft : kVkRight, 0);
        return;
      }
      menuMirrored = (platform::GetWindowLongPtr(popup, platform::kGwlExStyle) &
                      platform::kWsExLayoutRtl) != 0;
      platform::GetWindowRect(popup, first);
      platform::GetWindowRect(static_cast<platform::WindowHandle>(owner.selectedIn), sub);
      platform::PostMessage(popup, platform::kWmKeyDown, kVkEscape, 0);
      platform::PostMessage(popup, platform::kWmKeyDown, kVkEscape, 0);
    };
    TrackMenu(menu.top, test.flags | kTpmReturnCmd, test.at, owner.GetHandle());
    ASSERT_GE(idles, 2);
    ASSERT_NE(sub, first) << "the sub-menu opened";
    EXPECT_EQ(test.onTheRight ? sub.left : sub.right, test.onTheRight ? first.right : first.left);
    const bool fromTheRight = ((test.flags & kTpmRightAlign) != 0) != test.mirrored;
    EXPECT_EQ(fromTheRight ? first.right : first.left, test.at.x);
    EXPECT_EQ((test.flags & kTpmBottomAlign) != 0 ? first.bottom : first.top, test.at.y);
    EXPECT_EQ(menuMirrored, test.mirrored);
    EXPECT_GT(sub.top, first.top) << "level with S, the fourth entry";
  }
}

// Near the screen's edges the menus stay on it: the first level opens
// upwards from a point low on the screen and moves in from the right edge;
// a sub-menu that would reach past the bottom moves up.
TEST(PopupMenuTest, MenusNearTheScreensEdgesStayOnIt) {
  const platform::Rect screen = platform::GetScreenArea();
  struct SCase {
    const char* what;
    platform::Point at;
  } const cases[] = {
      {"low on the screen", {60, screen.bottom - 5}},
      {"at the right edge, low", {screen.right - 5, screen.bottom - 5}},
  };
  for (const SCase& test : cases) {
    SCOPED_TRACE(test.what);
    CKeyTypingOwner owner;
    SNestedMenu menu;
    int idles = 0;
    platform::Rect first{}, sub{};
    owner.onIdle = [&](platform::WindowHandle popup) {
      if (idles++ == 0) {
        platform::PostMessage(popup, platform::kWmKeyDown, kVkUp, 0);
        platform::PostMessage(popup, platform::kWmKeyDown, kVkRight, 0);
        return;
      }
      platform::GetWindowRect(popup, first);
      platform::GetWindowRect(static_cast<platform::WindowHandle>(owner.selectedIn), sub);
      platform::PostMessage(popup, platform::kWmKeyDown, kVkEscape, 0);
      platform::PostMessage(popup, platform::kWmKeyDown, kVkEscape, 0);
    };
    TrackMenu(menu.top, kTpmReturnCmd, test.at, owner.GetHandle());
    ASSERT_GE(idles, 2);
    ASSERT_NE(sub, first) << "the sub-menu opened";
    EXPECT_EQ(first.bottom, test.at.y) << "upwards from the point";
    EXPECT_LE(first.right, screen.right);
    EXPECT_GE(first.left, screen.left);
    EXPECT_LE(sub.bottom, screen.bottom);
    EXPECT_GE(sub.top, screen.top);
  }
}

// The pointer runs down the first level until S gets the highlight (its
// sub-menu opens beside it), then down the sub-menu until D has it, and
// clicks there. Headless the moves and clicks are posted to the menu's
// first window, which holds the mouse; on a display they are the server's.
void ChooseDWithThePointer(bool onDisplay) {
  CKeyTypingOwner owner;
  SNestedMenu menu;
  enum class EStep { kStart, kFirstLevel, kSubMenu, kClicked } step = EStep::kStart;
  platform::WindowHandle first = platform::kNoWindow, sub = platform::kNoWindow;
  platform::Point at{};
  const auto move = [&](platform::Point screen) {
    at = screen;
    if (onDisplay) {
      platform::SynthesizePointerMove(screen.x, screen.y);
      return;
    }
    platform::Point client = screen;
    platform::ScreenToClient(first, client);
    platform::PostMessage(first, platform::kWmMouseMove, 0, LParamFromPoint(client));
  };
  const auto click = [&] {
    if (onDisplay) {
      platform::SynthesizeButton(1, true);
      platform::SynthesizeButton(1, false);
      return;
    }
    platform::Point client = at;
    platform::ScreenToClient(first, client);
    platform::PostMessage(first, platform::kWmLButtonDown, 1, LParamFromPoint(client));
    platform::PostMessage(first, platform::kWmLButtonUp, 0, LParamFromPoint(client));
  };
  const auto giveUp = [&] { platform::PostMessage(first, platform::kWmKeyDown, kVkEscape, 0); };
  owner.onIdle = [&](platform::WindowHandle popup) {
    platform::Rect rect{};
    switch (step) {
      case EStep::kStart:
        first = popup;
        platform::GetWindowRect(first, rect);
        step = EStep::kFirstLevel;
        move({rect.left + 20, rect.top + 3});
        break;
      case EStep::kFirstLevel:
        platform::GetWindowRect(first, rect);
        if (((owner.selectedItem >> 16) & platform::kMfPopup) != 0) {
          sub = platform::WindowFromPoint({rect.right + 10, at.y});
          if (sub == first || sub == platform::kNoWindow) return giveUp();
          platform::GetWindowRect(sub, rect);
          step = EStep::kSubMenu;
          move({rect.left + 20, rect.top + 3});
        } else if (at.y + 3 >= rect.bottom) {
          giveUp();
        } else {
          move({at.x, at.y + 3});
        }
        break;
      case EStep::kSubMenu:
        platform::GetWindowRect(sub, rect);
        if ((owner.selectedItem & 0xFFFF) == 0x2001 &&
            owner.selectedIn == static_cast<platform::LParam>(sub)) {
          step = EStep::kClicked;
          click();
        } else if (at.y + 3 >= rect.bottom) {
          giveUp();
        } else {
          move({at.x, at.y + 3});
        }
        break;
      case EStep::kClicked:
        break;
    }
  };
  SMenuChoice choice;
  EXPECT_EQ(TrackMenu(menu.top, kTpmReturnCmd, {60, 50}, owner.GetHandle(), &choice), 0x2001u);
  EXPECT_EQ(step, EStep::kClicked);
  EXPECT_EQ(choice.menu, menu.sub);
  EXPECT_EQ(choice.position, 1);
  EXPECT_FALSE(platform::IsWindow(sub)) << "the sub-menu's window goes with the menu";
}

TEST(PopupMenuTest, ThePointerOpensASubMenuAndChoosesInIt) { ChooseDWithThePointer(false); }

TEST(PopupMenuDisplayTest, ThePointerOpensASubMenuAndChoosesInIt) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  ChooseDWithThePointer(true);
}

}  // namespace
}  // namespace sgctls::controls

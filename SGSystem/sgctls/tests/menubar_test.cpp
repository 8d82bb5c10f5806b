#include "sgctls/controls/menubar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "guiwindow/testdisplay.h"
#include "platform/graphics/image.h"
#include "platform/windows/display.h"
#include "platform/windows/menu.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/popupmenu.h"
#include "surfacecheck/surfacecheck.h"

namespace sgctls::controls {
namespace menubar_test {

class MenuBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = platform::CreateWindowEx(0, u"Static", u"frame", platform::kWsVisible, 0, 0, 400, 300,
                                     platform::kNoWindow, 0, 0, nullptr);
    menu = platform::CreateMenu();
    for (const char16_t* text : {u"&File", u"&Edit", u"&Help"}) {
      const platform::MenuHandle popup = platform::CreatePopupMenu();
      platform::AppendMenu(popup, platform::kMfString, 100, u"&Entry");
      platform::AppendMenu(menu, platform::kMfPopup, static_cast<uintptr_t>(popup), text);
    }
    platform::SetMenu(frame, menu);
    ASSERT_TRUE(bar.Create(frame, 0xE806));
    platform::MoveWindow(bar.GetHandle(), 0, 0, 400, bar.GetIdealHeight(), true);
  }
  void TearDown() override {
    bar.DestroyControl();
    platform::DestroyWindow(frame);
    platform::DestroyMenu(menu);
  }
  bool Key(uint32_t message, platform::WParam key) {
    return bar.PreTranslateMessage({frame, message, key, 0, 0});
  }

  platform::WindowHandle frame = platform::kNoWindow;
  platform::MenuHandle menu = platform::kNoMenu;
  CMenuBar bar;
};

TEST_F(MenuBarTest, EntriesStandInARowAndAreFoundByPointAndMnemonic) {
  ASSERT_EQ(bar.GetItemCount(), 3);
  const platform::Rect file = bar.GetItemRect(0);
  const platform::Rect edit = bar.GetItemRect(1);
  EXPECT_EQ(file.left, 0);
  EXPECT_EQ(edit.left, file.right);
  EXPECT_EQ(bar.HitTest({edit.left + 1, 2}), 1);
  EXPECT_EQ(bar.HitTest({399, 2}), -1);
  EXPECT_EQ(bar.FindMnemonic(u'h'), 2);
  EXPECT_EQ(bar.FindMnemonic(u'X'), -1);
}

TEST_F(MenuBarTest, F10AndALoneAltEnterMenuModeWhereArrowsMoveAndEscapeLeaves) {
  EXPECT_FALSE(Key(platform::kWmKeyDown, kVkLeft));  // not in menu mode: not the bar's
  EXPECT_TRUE(Key(platform::kWmSysKeyDown, 0x79));
  EXPECT_TRUE(bar.IsInMenuMode());
  EXPECT_EQ(bar.GetHotItem(), 0);
  EXPECT_TRUE(Key(platform::kWmKeyDown, kVkLeft));
  EXPECT_EQ(bar.GetHotItem(), 2);
  EXPECT_TRUE(Key(platform::kWmKeyDown, kVkRight));
  EXPECT_EQ(bar.GetHotItem(), 0);
  EXPECT_TRUE(Key(platform::kWmKeyDown, kVkEscape));
  EXPECT_FALSE(bar.IsInMenuMode());
  EXPECT_EQ(bar.GetHotItem(), -1);

  EXPECT_FALSE(Key(platform::kWmSysKeyDown, 0x12));
  EXPECT_TRUE(Key(platform::kWmSysKeyUp, 0x12));
  EXPECT_TRUE(bar.IsInMenuMode());
  // Alt with another key in between is no lone Alt.
  EXPECT_TRUE(Key(platform::kWmKeyDown, kVkEscape));
  EXPECT_FALSE(Key(platform::kWmSysKeyDown, 0x12));
  EXPECT_FALSE(Key(platform::kWmSysKeyDown, 'Q'));
  EXPECT_FALSE(Key(platform::kWmSysKeyUp, 0x12));
  EXPECT_FALSE(bar.IsInMenuMode());
}

TEST_F(MenuBarTest, OnlyLetterAndDigitKeysAreMnemonicsAndMenuModeEndsByF10OrAClickElsewhere) {
  // An entry chosen at once; F5's code (0x74) is the lower-case 't'.
  platform::AppendMenu(menu, platform::kMfString, 200, u"&Tools");
  constexpr platform::WParam kF5 = 0x74;
  EXPECT_FALSE(Key(platform::kWmSysKeyDown, kF5));

  EXPECT_TRUE(Key(platform::kWmKeyDown, 0x79));
  ASSERT_TRUE(bar.IsInMenuMode());
  EXPECT_TRUE(Key(platform::kWmKeyDown, kF5));  // kept, chooses nothing
  EXPECT_TRUE(bar.IsInMenuMode());
  EXPECT_EQ(bar.GetHotItem(), 0);
  EXPECT_TRUE(Key(platform::kWmKeyDown, 0x79));  // F10 again leaves
  EXPECT_FALSE(bar.IsInMenuMode());

  EXPECT_TRUE(Key(platform::kWmKeyDown, 0x79));
  ASSERT_TRUE(bar.IsInMenuMode());
  EXPECT_FALSE(bar.PreTranslateMessage({frame, platform::kWmLButtonDown, 0, 0, 0}));
  EXPECT_FALSE(bar.IsInMenuMode());
  EXPECT_EQ(bar.GetHotItem(), -1);
  EXPECT_FALSE(Key(platform::kWmKeyDown, kVkLeft));  // the keys are the frame's again

  // The letter itself still chooses the entry.
  EXPECT_TRUE(Key(platform::kWmSysKeyDown, 'T'));
  platform::Message posted;
  bool command = false;
  while (platform::PeekMessage(posted, frame, platform::kWmCommand, platform::kWmCommand,
                               platform::kPmRemove)) {
    command = command || (posted.message == platform::kWmCommand && posted.wParam == 200);
  }
  EXPECT_TRUE(command);
}

// A frame that records what its menu bar tells it and, each time a pop-up
// of the bar waits for input, runs the next step of a script with the
// pop-up's window.
class CScriptedFrame : public CControl {
 public:
  CScriptedFrame() {
    CreateControl(0, platform::kWsPopup | platform::kWsVisible, {0, 0, 400, 300},
                  platform::kNoWindow, 0);
  }
  std::vector<std::function<void(platform::WindowHandle popup)>> steps;
  size_t step = 0;
  // (message, wParam) of WM_INITMENU and WM_INITMENUPOPUP, in order.
  std::vector<std::pair<uint32_t, platform::WParam>> told;
  std::vector<platform::WParam> commands;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message == kWmEnterIdle) {
      // A script that ran out closes what is open.
      if (step < steps.size()) {
        steps[step++](static_cast<platform::WindowHandle>(lParam));
      } else {
        platform::PostMessage(GetHandle(), platform::kWmKeyDown, kVkEscape, 0);
      }
    }
    if (message == kWmInitMenu || message == kWmInitMenuPopup) told.emplace_back(message, wParam);
    if (message == platform::kWmCommand) commands.push_back(wParam);
    return CControl::WindowProc(message, wParam, lParam);
  }
};

class MenuBarTrackingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    menu = platform::CreateMenu();
    for (const char16_t* text : {u"&File", u"&Edit", u"&Help"}) {
      const platform::MenuHandle popup = platform::CreatePopupMenu();
      platform::AppendMenu(popup, platform::kMfString, 100 + popups.size(), u"&Open\tCtrl+O");
      platform::AppendMenu(popup, platform::kMfGrayed, 200 + popups.size(), u"&Gone");
      platform::AppendMenu(menu, platform::kMfPopup, static_cast<uintptr_t>(popup), text);
      popups.push_back(popup);
    }
    platform::SetMenu(frame.GetHandle(), menu);
    ASSERT_TRUE(bar.Create(frame.GetHandle(), 0xE806));
    platform::MoveWindow(bar.GetHandle(), 0, 0, 400, bar.GetIdealHeight(), true);
  }
  void TearDown() override {
    bar.DestroyControl();
    platform::SetMenu(frame.GetHandle(), platform::kNoMenu);
    platform::DestroyMenu(menu);
  }
  // The pointer moves (or a button goes down) over the bar's entry, as the
  // pop-up that holds the pointer sees it.
  void PointerOverEntry(platform::WindowHandle popup, int32_t entry, uint32_t message) {
    const platform::Rect rect = bar.GetItemRect(entry);
    platform::Point point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    platform::ClientToScreen(bar.GetHandle(), point);
    platform::ScreenToClient(popup, point);
    platform::PostMessage(popup, message, 0, LParamFromPoint(point));
  }
  void Key(platform::WParam key) {
    platform::PostMessage(frame.GetHandle(), platform::kWmKeyDown, key, 0);
  }
  // The popups the frame was told of, by their place in the bar; -1 for
  // WM_INITMENU.
  std::vector<int32_t> Shown() const {
    std::vector<int32_t> shown;
    for (const auto& [message, wParam] : frame.told) {
      if (message == kWmInitMenu) {
        shown.push_back(-1);
        continue;
      }
      for (size_t i = 0; i < popups.size(); ++i) {
        if (wParam == static_cast<platform::WParam>(popups[i]))
          shown.push_back(static_cast<int32_t>(i));
      }
    }
    return shown;
  }
  std::vector<platform::WParam> PostedCommands() {
    platform::Message message;
    while (platform::PeekMessage(message, frame.GetHandle(), 0, 0, platform::kPmRemove)) {
      platform::DispatchMessage(message);
    }
    return frame.commands;
  }

  CScriptedFrame frame;
  platform::MenuHandle menu = platform::kNoMenu;
  std::vector<platform::MenuHandle> popups;
  CMenuBar bar;
};

TEST_F(MenuBarTrackingTest, AnotherEntryOpensInPlaceOfTheShownPopUpByPointerOrArrows) {
  using Step = std::function<void(platform::WindowHandle)>;
  struct SCase {
    const char* what;
    int32_t opened;
    std::vector<Step> steps;
    std::vector<int32_t> shown;  // -1: WM_INITMENU
  };
  const auto over = [this](int32_t entry) {
    return Step([this, entry](platform::WindowHandle popup) {
      PointerOverEntry(popup, entry, platform::kWmMouseMove);
    });
  };
  const auto key = [this](platform::WParam virtualKey) {
    return Step([this, virtualKey](platform::WindowHandle) { Key(virtualKey); });
  };
  const SCase cases[] = {
      {"the pointer moves on to Help", 0, {over(2)}, {-1, 0, 2}},
      {"the pointer stays on File", 0, {over(0)}, {-1, 0}},
      {"Right past the end of File's pop-up, then Left twice",
       0,
       {key(kVkDown), key(kVkRight), key(kVkLeft), key(kVkLeft)},
       {-1, 0, 1, 0, 2}},
      {"Escape closes", 1, {key(kVkEscape)}, {-1, 1}},
  };
  for (const SCase& test : cases) {
    SCOPED_TRACE(test.what);
    frame.told.clear();
    frame.steps = test.steps;
    frame.step = 0;
    bar.OpenItem(test.opened);
    EXPECT_EQ(Shown(), test.shown);
    EXPECT_FALSE(bar.IsInMenuMode());
    EXPECT_EQ(bar.GetHotItem(), -1);
    EXPECT_TRUE(PostedCommands().empty());
  }

  // A click on the entry whose pop-up is shown closes it; on another entry
  // it opens that one.
  frame.told.clear();
  frame.steps = {[this](platform::WindowHandle popup) {
    PointerOverEntry(popup, 0, platform::kWmLButtonDown);
  }};
  frame.step = 0;
  bar.OpenItem(0);
  EXPECT_EQ(Shown(), (std::vector<int32_t>{-1, 0}));
  frame.told.clear();
  frame.steps = {[this](platform::WindowHandle popup) {
    PointerOverEntry(popup, 1, platform::kWmLButtonDown);
  }};
  frame.step = 0;
  bar.OpenItem(0);
  EXPECT_EQ(Shown(), (std::vector<int32_t>{-1, 0, 1}));
}

TEST_F(MenuBarTrackingTest, APopUpEntrysMnemonicChoosesItUnlessItIsGrey) {
  // Alt+E opens Edit; O chooses its first entry, whose shortcut text is
  // no part of its mnemonic.
  frame.steps = {[this](platform::WindowHandle) { Key('O'); }};
  EXPECT_TRUE(bar.PreTranslateMessage({frame.GetHandle(), platform::kWmSysKeyDown, 'E', 0, 0}));
  EXPECT_EQ(PostedCommands(), (std::vector<platform::WParam>{101}));

  // The grey entry's letter chooses nothing; the pop-up stays until Escape.
  frame.commands.clear();
  frame.steps = {[this](platform::WindowHandle) { Key('G'); }};
  frame.step = 0;
  bar.OpenItem(2);
  EXPECT_TRUE(PostedCommands().empty());
  EXPECT_EQ(frame.step, 1u);
}

TEST_F(MenuBarTrackingTest, WithCtrlHeldAltAndALetterIsAShortcutNotAMnemonic) {
  // Ctrl+Alt+F belongs to the window's shortcuts: the bar opens nothing,
  // and releasing Alt afterwards does not select the bar.
  platform::SetKeyDown(platform::kVkControl, true);
  EXPECT_FALSE(bar.PreTranslateMessage({frame.GetHandle(), platform::kWmSysKeyDown, 0x12, 0, 0}));
  const bool taken =
      bar.PreTranslateMessage({frame.GetHandle(), platform::kWmSysKeyDown, 'F', 0, 0});
  const bool released =
      bar.PreTranslateMessage({frame.GetHandle(), platform::kWmSysKeyUp, 0x12, 0, 0});
  platform::SetKeyDown(platform::kVkControl, false);
  EXPECT_FALSE(taken);
  EXPECT_FALSE(released);
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(bar.IsInMenuMode());
  // Without Ctrl the same letter opens its entry.
  EXPECT_TRUE(bar.PreTranslateMessage({frame.GetHandle(), platform::kWmSysKeyDown, 'F', 0, 0}));
  EXPECT_EQ(Shown(), (std::vector<int32_t>{-1, 0}));
}

// What the screen shows inside the rectangle (screen coordinates).
platform::Image Crop(const platform::Image& screen, const platform::Rect& rect) {
  platform::Image part;
  part.width = static_cast<uint32_t>(rect.right - rect.left);
  part.height = static_cast<uint32_t>(rect.bottom - rect.top);
  part.pixels.resize(size_t{part.width} * part.height);
  for (uint32_t y = 0; y < part.height; ++y) {
    for (uint32_t x = 0; x < part.width; ++x) {
      part.pixels[size_t{y} * part.width + x] =
          screen.At(static_cast<uint32_t>(rect.left) + x, static_cast<uint32_t>(rect.top) + y);
    }
  }
  return part;
}

// Whether a pixel of the colour (a control colour, blue in the high byte)
// lies in the rectangle of the picture (red in the high byte).
bool HasColor(const platform::Image& image, const platform::Rect& rect, uint32_t controlColor) {
  const uint32_t color =
      ((controlColor & 0xFF) << 16) | (controlColor & 0xFF00) | ((controlColor >> 16) & 0xFF);
  for (int32_t y = std::max(rect.top, 0); y < rect.bottom && y < static_cast<int32_t>(image.height);
       ++y) {
    for (int32_t x = std::max(rect.left, 0);
         x < rect.right && x < static_cast<int32_t>(image.width); ++x) {
      if ((image.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) & 0xFFFFFF) ==
          (color & 0xFFFFFF))
        return true;
    }
  }
  return false;
}

// On the server: Edit's pop-up opens right below its entry, which shows
// highlighted; the grey entry is drawn grey; the pointer moving onto Help
// opens Help's pop-up below Help. The frame with its bar and the open
// pop-up is saved as "menubar-open.png".
TEST(MenuBarDisplayTest, APopUpOpensBelowItsEntryAndFollowsThePointerOntoAnother) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  CScriptedFrame frame;
  const platform::MenuHandle menu = platform::CreateMenu();
  std::vector<platform::MenuHandle> popups;
  for (const char16_t* text : {u"&Datei", u"&Bearbeiten", u"&Hilfe"}) {
    const platform::MenuHandle popup = platform::CreatePopupMenu();
    platform::AppendMenu(popup, platform::kMfString, 100, u"&Kopieren\tStrg+C");
    platform::AppendMenu(popup, platform::kMfSeparator, 0, u"");
    platform::AppendMenu(popup, platform::kMfGrayed, 101, u"&Ausgegraut");
    platform::AppendMenu(menu, platform::kMfPopup, static_cast<uintptr_t>(popup), text);
    popups.push_back(popup);
  }
  platform::SetMenu(frame.GetHandle(), menu);
  CMenuBar bar;
  ASSERT_TRUE(bar.Create(frame.GetHandle(), 0xE806));
  platform::MoveWindow(frame.GetHandle(), 100, 100, 400, 200, false);
  platform::MoveWindow(bar.GetHandle(), 0, 0, 400, bar.GetIdealHeight(), true);
  platform::ShowWindow(frame.GetHandle(), platform::kSwShow);
  testsupport::ReadDisplayedWindowWhenPainted(frame.GetHandle());
  // The pointer rests away from the bar, so that only the test moves it
  // onto an entry.
  platform::SynthesizePointerMove(450, 280);
  platform::SyncDisplay();

  const auto entryOnScreen = [&](int32_t entry) {
    platform::Rect rect = bar.GetItemRect(entry);
    platform::Point topLeft{rect.left, rect.top}, bottomRight{rect.right, rect.bottom};
    platform::ClientToScreen(bar.GetHandle(), topLeft);
    platform::ClientToScreen(bar.GetHandle(), bottomRight);
    return platform::Rect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  };
  platform::Rect editPopup{}, helpPopup{};
  platform::Image picture;
  frame.steps = {
      [&](platform::WindowHandle popup) {
        platform::GetWindowRect(popup, editPopup);
        testsupport::ReadDisplayedWindowWhenPainted(popup);
        testsupport::ReadDisplayedWindowWhenPainted(frame.GetHandle());
        picture = Crop(platform::ReadDisplayedScreen(),
                       {100, 100, std::max(500, editPopup.right), std::max(300, editPopup.bottom)});
        const platform::Rect help = entryOnScreen(2);
        platform::SynthesizePointerMove((help.left + help.right) / 2, (help.top + help.bottom) / 2);
        platform::SyncDisplay();
      },
      [&](platform::WindowHandle popup) {
        platform::GetWindowRect(popup, helpPopup);
        platform::PostMessage(frame.GetHandle(), platform::kWmKeyDown, kVkEscape, 0);
      },
  };
  bar.OpenItem(1);
  ASSERT_FALSE(picture.pixels.empty());
  std::printf("saved %s\n", testsupport::SaveSurface("menubar-open", picture).c_str());
  const platform::Rect edit = entryOnScreen(1);
  EXPECT_EQ(editPopup.left, edit.left);
  EXPECT_EQ(editPopup.top, edit.bottom);
  const platform::Rect help = entryOnScreen(2);
  EXPECT_EQ(helpPopup.left, help.left) << "the pointer on Help opened Help's pop-up";
  EXPECT_EQ(helpPopup.top, help.bottom);
  // In the picture: the open entry highlighted, the grey entry grey, and
  // the bar's face beside the entries.
  const auto inPicture = [](const platform::Rect& rect) {
    return platform::Rect{rect.left - 100, rect.top - 100, rect.right - 100, rect.bottom - 100};
  };
  EXPECT_TRUE(HasColor(picture, inPicture(edit), GetControlColor(kColorHighlight)));
  EXPECT_TRUE(HasColor(picture, inPicture(editPopup), GetControlColor(kColorGrayText)));
  EXPECT_TRUE(HasColor(picture, inPicture({help.right, help.top, 500, help.bottom}),
                       GetControlColor(kColorBtnFace)));
  EXPECT_EQ(frame.commands.size(), 0u);
  bar.DestroyControl();
  platform::SetMenu(frame.GetHandle(), platform::kNoMenu);
  platform::DestroyMenu(menu);
}

}  // namespace menubar_test
}  // namespace sgctls::controls

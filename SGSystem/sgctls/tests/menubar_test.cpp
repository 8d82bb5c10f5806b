#include "sgctls/controls/menubar.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/menu.h"
#include "platform/messagequeue.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "sgctls/controls/popupmenu.h"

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
  bool Key(uint32_t message, platform::WParam key) { return bar.PreTranslateMessage({frame, message, key, 0, 0}); }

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
  while (platform::PeekMessage(posted, frame, platform::kWmCommand, platform::kWmCommand, platform::kPmRemove)) {
    command = command || (posted.message == platform::kWmCommand && posted.wParam == 200);
  }
  EXPECT_TRUE(command);
}


// A frame that records what its menu bar tells it and, each time a pop-up
// of the bar waits for input, runs the next step of a script with the
// pop-up's window.
class CScriptedFrame : public CControl {
 public:
  CScriptedFrame() { CreateControl(0, platform::kWsPopup | platform::kWsVisible, {0, 0, 400, 300}, platform::kNoWindow, 0); }
  std::vector<std::function<void(platform::WindowHandle popup)>> steps;
  size_t step = 0;
  // (message, wParam) of WM_INITMENU and WM_INITMENUPOPUP, in order.
  std::vector<std::pair<uint32_t, platform::WParam>> told;
  std::vector<platform::WParam> commands;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam, platform::LParam lParam) override {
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
  void Key(platform::WParam key) { platform::PostMessage(frame.GetHandle(), platform::kWmKeyDown, key, 0); }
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
        if (wParam == static_cast<platform::WParam>(popups[i])) shown.push_back(static_cast<int32_t>(i));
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
    return Step([this, entry](platform::WindowHandle popup) { PointerOverEntry(popup, entry, platform::kWmMouseMove); });
  };
  const auto key = [this](platform::WParam virtualKey) { return Step([this, virtualKey](platform::WindowHandle) { Key(virtualKey); }); };
  const SCase cases[] = {
      {"the pointer moves on to Help", 0, {over(2)}, {-1, 0, 2}},
      {"the pointer stays on File", 0, {over(0)}, {-1, 0}},
      {"Right past the end of File's pop-up, then Left twice", 0,
       {key(kVkDown), key(kVkRight), key(kVkLeft), key(kVkLeft)}, {-1, 0, 1, 0, 2}},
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
  frame.steps = {[this](platform::WindowHandle popup) { PointerOverEntry(popup, 0, platform::kWmLButtonDown); }};
  frame.step = 0;
  bar.OpenItem(0);
  EXPECT_EQ(Shown(), (std::vector<int32_t>{-1, 0}));
  frame.told.clear();
  frame.steps = {[this](platform::WindowHandle popup) { PointerOverEntry(popup, 1, platform::kWmLButtonDown); }};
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

}  // namespace menubar_test
}  // namespace sgctls::controls

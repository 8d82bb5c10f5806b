#include "sgctls/controls/menubar.h"

#include <gtest/gtest.h>

#include "platform/menu.h"
#include "platform/messagequeue.h"
#include "platform/screen.h"
#include "platform/window.h"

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

}  // namespace menubar_test
}  // namespace sgctls::controls

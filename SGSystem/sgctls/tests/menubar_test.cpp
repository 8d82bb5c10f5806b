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

}  // namespace menubar_test
}  // namespace sgctls::controls

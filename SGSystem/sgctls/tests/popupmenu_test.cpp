#include "sgctls/controls/popupmenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/menu.h"
#include "platform/messagequeue.h"
#include "platform/window.h"
#include "sgctls/controls/control.h"

namespace sgctls::controls {
namespace {

// Owns the menus under test and types keys into each once it waits.
class CKeyTypingOwner : public CControl {
 public:
  CKeyTypingOwner() {
    CreateControl(0, platform::kWsPopup | platform::kWsVisible, {40, 30, 240, 130}, platform::kNoWindow, 0);
  }
  std::vector<int32_t> keys;
  std::vector<std::pair<platform::WParam, platform::LParam>> menuCommands;
  int32_t commands = 0;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message == kWmEnterIdle && !keys.empty()) {
      for (const int32_t key : keys) platform::PostMessage(GetHandle(), platform::kWmKeyDown, key, 0);
      keys.clear();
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

}  // namespace
}  // namespace sgctls::controls

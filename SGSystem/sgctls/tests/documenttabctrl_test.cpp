/*
 * Exercises CDocumentTabCtrl and its image-list menu through window messages. Fixture puts a tab
 * control into an Owner window and attaches a Listener that logs callbacks as strings, so a test
 * can compare both the calls and their order. For the tab tests the menus are replaced by preset
 * choices; the menu tests run the real pop-up and act from the owner's idle callback, since Track
 * does not return before the menu is closed.
 */
#include "sgctls/documenttabctrl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/windows/menu.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "surfacecheck/surfacecheck.h"

namespace sgctls {
namespace documenttabctrl_test {

using controls::LParamFromPoint;

class Owner : public controls::CControl {
 public:
  Owner() {
    CreateControl(0, platform::kWsPopup | platform::kWsVisible, {0, 0, 400, 200},
                  platform::kNoWindow, 0);
  }
  // Runs while a menu this window owns waits, with the menu's window.
  std::function<void(platform::WindowHandle)> onMenuIdle;

 protected:
  // The menu's wait loop sends kWmEnterIdle to the owner with the menu window in lParam. This is
  // the one point where a test can act while Track is still running; without a handler the message
  // takes the normal path.
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message == controls::kWmEnterIdle && onMenuIdle) {
      onMenuIdle(static_cast<platform::WindowHandle>(lParam));
      return 0;
    }
    return CControl::WindowProc(message, wParam, lParam);
  }
};

class Listener : public CDocumentTabCtrl::IEventListener {
 public:
  std::vector<std::string> events;
  // These two are the listener's answers: consent decides whether a command may run, closable
  // whether a tab may be closed.
  bool consent = true;
  bool closable = true;
  void ItemSelected(int32_t index) override {
    events.push_back("selected " + std::to_string(index));
  }
  void CurrentItemClicked(int32_t index) override {
    events.push_back("clicked " + std::to_string(index));
  }
  void ItemLeaving(int32_t index) override { events.push_back("leaving " + std::to_string(index)); }
  void ExtraMenuItemChosen(int32_t index) override {
    events.push_back("extra " + std::to_string(index));
  }
  bool BeforeCommand(int32_t command) override {
    events.push_back("command " + std::to_string(command));
    return consent;
  }
  void CloseButtonClicked() override { events.push_back("close button"); }
  bool IsItemClosable(int32_t) override { return closable; }
};

// A tab control whose menus choose what the test says, and show what they hold.
class TabCtrl : public CDocumentTabCtrl {
 public:
  int32_t listChoice = -1;
  int32_t contextChoice = -1;

 protected:
  // Both overrides return at once, so no menu loop runs and a click that opens a menu is finished
  // when SendMessage returns.
  int32_t TrackListMenu(CImageListMenu&, platform::Point) override { return listChoice; }
  int32_t TrackContextMenu(CImageListMenu&, platform::Point) override { return contextChoice; }
};

// The owner is declared first and so destroyed last, which keeps the parent window alive for as
// long as the tab control.
struct Fixture {
  Owner owner;
  TabCtrl tabs;
  Listener listener;
  explicit Fixture(int32_t width, int32_t items = 0) {
    tabs.Create(platform::kWsVisible, {0, 0, width, 28}, owner.GetHandle(), 1001);
    tabs.SetEventListener(&listener);
    // Each new tab lands in front of the earlier ones, so counting down leaves Item 0 at index 0.
    // The digit is made from a single character, which limits items to 10.
    for (int32_t i = items - 1; i >= 0; --i) {
      tabs.InsertItem(u"Item " + std::u16string(1, static_cast<char16_t>(u'0' + i)), 0, nullptr,
                      nullptr, -1);
    }
    // Drops what the insertions reported, so that tests see just the events of their own actions.
    listener.events.clear();
  }
  // The messages are sent, so the listener's log is complete on return. Passing the message
  // numbers lets the same helper do left and right clicks.
  void Click(uint32_t down, uint32_t up, platform::Point point) {
    platform::SendMessage(tabs.GetHandle(), down, 0, LParamFromPoint(point));
    platform::SendMessage(tabs.GetHandle(), up, 0, LParamFromPoint(point));
  }
};

TEST(DocumentTabCtrlTest, LaysOutEqualTabsThatFit) {
  struct Case {
    int32_t width;
    int32_t items;
    std::vector<std::pair<int32_t, int32_t>> tabs;
  };
  // In 300 pixels three tabs get 80 each with a gap of 1: 2 to 82, 83 to 163, 164 to 244. In 200
  // pixels two of the five are laid out, 71 wide each, and in 30 there is room for none.
  for (const Case& c : {Case{300, 3, {{2, 82}, {83, 163}, {164, 244}}},
                        Case{200, 5, {{2, 73}, {74, 145}}}, Case{300, 0, {}}, Case{30, 3, {}}}) {
    Fixture f(c.width, c.items);
    std::vector<std::pair<int32_t, int32_t>> got;
    for (const platform::Rect& rect : f.tabs.GetTabRects()) {
      got.emplace_back(rect.left, rect.right);
      EXPECT_EQ(rect.top, 2);
      EXPECT_EQ(rect.bottom, 26);
    }
    EXPECT_EQ(got, c.tabs) << c.width << " wide, " << c.items << " items";
    // Paints each layout once, also those without a tab, to show that drawing copes with them.
    platform::UpdateWindow(f.tabs.GetHandle());
  }
  Fixture f(300, 3);
  // Counted from the right edge: a margin of 2, the close button 24 wide (274 to 298), a gap of 2,
  // then the list button (248 to 272). Without the close button the list button takes its place.
  EXPECT_EQ(f.tabs.GetListButtonRect().left, 248);
  EXPECT_EQ(f.tabs.GetListButtonRect().right, 272);
  EXPECT_EQ(f.tabs.GetCloseButtonRect().left, 274);
  EXPECT_EQ(f.tabs.GetCloseButtonRect().right, 298);
  EXPECT_EQ(f.tabs.GetCloseBoxRects()[0].left, 62);
  f.tabs.ShowCloseButton(false);
  EXPECT_EQ(f.tabs.GetListButtonRect().left, 274);
}

TEST(DocumentTabCtrlTest, SelectingReportsLeavingOnceAndSelectedTwice) {
  Fixture f(300, 3);
  // x = 100 lies in the second tab, 83 to 163, and left of its close box. A further click on the
  // tab that is now current reports a click and no selection.
  f.Click(platform::kWmLButtonDown, platform::kWmLButtonUp, {100, 10});
  EXPECT_EQ(f.listener.events, (std::vector<std::string>{"leaving 0", "selected 1", "selected 1"}));
  f.listener.events.clear();
  f.Click(platform::kWmLButtonDown, platform::kWmLButtonUp, {100, 10});
  EXPECT_EQ(f.listener.events, std::vector<std::string>{"clicked 1"});
}

TEST(DocumentTabCtrlTest, CloseCommandsAskTheListenerFirst) {
  Fixture f(300, 3);
  // A refused command must leave the tabs alone, yet the listener is still asked, after the right
  // click itself was reported.
  f.listener.consent = false;
  f.tabs.contextChoice = CDocumentTabCtrl::kCloseAll;
  f.Click(platform::kWmRButtonDown, platform::kWmRButtonUp, {20, 10});
  EXPECT_EQ(f.tabs.GetItemCount(), 3);
  EXPECT_EQ(f.listener.events, (std::vector<std::string>{"clicked 0", "command 3"}));

  // The close box of a tab closes that tab.
  f.listener.consent = true;
  // The close box starts 60 pixels into a tab, as 62 - 2 shows for the first one, so that of the
  // second tab starts at 143 and x = 150 hits it.
  f.Click(platform::kWmLButtonDown, platform::kWmLButtonUp, {150, 12});
  ASSERT_EQ(f.tabs.GetItemCount(), 2);
  EXPECT_EQ(f.tabs.GetItemText(0), u"Item 0");
  EXPECT_EQ(f.tabs.GetItemText(1), u"Item 2");

  // "Others" is relative to the tab under the mouse: x = 20 is in the first tab, so Item 0
  // survives.
  f.tabs.contextChoice = CDocumentTabCtrl::kCloseOthers;
  f.Click(platform::kWmRButtonDown, platform::kWmRButtonUp, {20, 10});
  ASSERT_EQ(f.tabs.GetItemCount(), 1);
  EXPECT_EQ(f.tabs.GetItemText(0), u"Item 0");
  f.tabs.contextChoice = CDocumentTabCtrl::kCloseAll;
  f.Click(platform::kWmRButtonDown, platform::kWmRButtonUp, {20, 10});
  EXPECT_EQ(f.tabs.GetItemCount(), 0);
  EXPECT_EQ(f.tabs.GetCurrentItem(), -1);
}

TEST(DocumentTabCtrlTest, TheLastTabIsClosableOnlyWhenSomethingAllowsIt) {
  Fixture f(300, 1);
  // A single tab may be closed while kCloseAll is enabled, or else when closing the last one is
  // allowed outright. The listener's refusal overrules both. Command 17 counts as disabled
  // although nothing here switched it off.
  EXPECT_TRUE(f.tabs.IsItemClosable(0));
  f.tabs.SetCommandEnabled(CDocumentTabCtrl::kCloseAll, false);
  EXPECT_FALSE(f.tabs.IsItemClosable(0));
  f.tabs.SetAllowCloseLast(true);
  EXPECT_TRUE(f.tabs.IsItemClosable(0));
  f.listener.closable = false;
  EXPECT_FALSE(f.tabs.IsItemClosable(0));
  EXPECT_FALSE(f.tabs.IsCommandEnabled(17));
}

TEST(DocumentTabCtrlTest, ListMenuChoiceComesToTheFront) {
  Fixture f(200, 5);
  EXPECT_EQ(f.tabs.GetTabRects().size(), 2u);
  f.tabs.listChoice = 4;
  // At a width of 200 the list button covers 148 to 172, so x = 160 opens the list menu.
  f.Click(platform::kWmLButtonDown, platform::kWmLButtonUp, {160, 10});
  EXPECT_EQ(f.tabs.GetItemText(0), u"Item 4");
  EXPECT_EQ(f.tabs.GetItemText(1), u"Item 0");
  EXPECT_EQ(f.tabs.GetCurrentItem(), 0);
  // The two zeros mean different tabs: Item 0 is left, then Item 4 is selected after it has moved
  // to index 0.
  EXPECT_EQ(f.listener.events, (std::vector<std::string>{"leaving 0", "selected 0"}));
}

TEST(DocumentTabCtrlTest, DrawsTabsAndButtons) {
  Fixture f(300, 3);
  f.tabs.SetItemText(1, u"Bread & Butter");
  platform::SendMessage(f.tabs.GetHandle(), platform::kWmMouseMove, 0, LParamFromPoint({260, 10}));
  platform::UpdateWindow(f.tabs.GetHandle());
  const platform::Image shown = platform::CaptureWindow(f.owner.GetHandle());
  testsupport::SaveSurface("documenttabs", shown);
  // The list button is hot (tinted), the close button is not.
  EXPECT_NE(shown.At(250, 4), shown.At(276, 4));
  // The cross of the close button and the list button's triangle.
  EXPECT_EQ(shown.At(274 + 8, 10) & 0xFFFFFF, 0u);
  EXPECT_EQ(shown.At(260, 13) & 0xFFFFFF, 0u);
}

// The image-list menu, in a real pop-up that a synthetic click chooses from.
TEST(ImageListMenuTest, ClickChoosesAndReturnsTheCommand) {
  Owner owner;
  // One opaque green image of 4 by 4 pixels, easy to find again in the captured menu.
  const CDocumentTabCtrl::ImageList images{{4, 4, std::vector<uint32_t>(16, 0xFF00FF00)}};
  for (const bool flat : {false, true}) {
    CDocumentTabCtrl::CImageListMenu menu(flat);
    menu.AppendItem(0, 0x3000, u"Bread && Butter", &images, 0);
    menu.AppendItem(platform::kMfSeparator, 0, u"", nullptr, -1);
    menu.AppendItem(0, 0x3001, u"Open\tCtrl+O", &images, -1);
    menu.AppendItem(controls::kMfGrayed, 0x3002, u"Greyed", nullptr, -1);
    platform::Image shown;
    // Runs inside Track. The picture must be taken before the clicks, because the one on the first
    // item closes the menu.
    owner.onMenuIdle = [&](platform::WindowHandle window) {
      platform::SendMessage(window, platform::kWmMouseMove, 0, LParamFromPoint({10, 10}));
      platform::UpdateWindow(window);
      shown = platform::CaptureWindow(window);
      // A click on the greyed item chooses nothing; one on the first does.
      platform::Rect client;
      platform::GetClientRect(window, client);
      platform::SendMessage(window, platform::kWmLButtonUp, 0,
                            LParamFromPoint({10, client.bottom - 8}));
      platform::SendMessage(window, platform::kWmLButtonUp, 0, LParamFromPoint({10, 10}));
    };
    EXPECT_EQ(menu.Track(controls::kTpmReturnCmd, {50, 50}, owner.GetHandle()), 0x3000u);
    testsupport::SaveSurface(flat ? "imagelistmenu-flat" : "imagelistmenu-classic", shown);
    // An empty picture would mean that the idle handler never ran; stopping here also keeps the
    // pixel access below in range.
    ASSERT_GT(shown.width, 0u);
    // The image in the icon column of the first item.
    const int32_t offset = flat ? 5 : 2;
    EXPECT_EQ(shown.At(static_cast<uint32_t>(2 + offset + 8), 2 + 11) & 0xFFFFFF, 0x00FF00u);
  }

  // Keys: Down skips the separator, Esc closes without a choice.
  CDocumentTabCtrl::CImageListMenu menu;
  menu.AppendItem(0, 0x3000, u"One", nullptr, -1);
  menu.AppendItem(platform::kMfSeparator, 0, u"", nullptr, -1);
  menu.AppendItem(0, 0x3001, u"Two", nullptr, -1);
  // The handler set in the loop above refers to locals that are gone by now, so it must be
  // replaced before Track runs again. The first Down reaches "One", the second passes over the
  // separator to "Two", and Return chooses it.
  owner.onMenuIdle = [&](platform::WindowHandle) {
    platform::PostMessage(owner.GetHandle(), platform::kWmKeyDown, controls::kVkDown, 0);
    platform::PostMessage(owner.GetHandle(), platform::kWmKeyDown, controls::kVkDown, 0);
    platform::PostMessage(owner.GetHandle(), platform::kWmKeyDown, controls::kVkReturn, 0);
  };
  EXPECT_EQ(menu.Track(controls::kTpmReturnCmd, {50, 50}, owner.GetHandle()), 0x3001u);
  owner.onMenuIdle = [&](platform::WindowHandle) {
    platform::PostMessage(owner.GetHandle(), platform::kWmKeyDown, controls::kVkEscape, 0);
  };
  // Zero stands for "nothing chosen", so an item that can be picked needs a command other than 0.
  EXPECT_EQ(menu.Track(controls::kTpmReturnCmd, {50, 50}, owner.GetHandle()), 0u);
}

TEST(ImageListMenuTest, MeasuresAShortcutOneIconColumnWider) {
  CDocumentTabCtrl::CImageListMenu menu(true);
  menu.AppendItem(0, 1, u"Open", nullptr, -1);
  menu.AppendItem(0, 2, u"Open\t", nullptr, -1);
  // The entries carry no text: the menu must find its own item by the command id to measure it.
  // The separator was not appended at all and is recognised by its flag.
  const controls::MenuEntry plain{1, controls::kMfOwnerDraw, u""};
  const controls::MenuEntry withTab{2, controls::kMfOwnerDraw, u""};
  const controls::MenuEntry separator{0, platform::kMfSeparator, u""};
  controls::MeasureItemRequest a{&plain}, b{&withTab}, s{&separator};
  menu.MeasureItem(a);
  menu.MeasureItem(b);
  menu.MeasureItem(s);
  // Nothing follows the tab character, so the texts measure the same and the difference is exactly
  // the extra column of 26 pixels.
  EXPECT_EQ(b.width - a.width, menu.GetIconColumnWidth());
  EXPECT_EQ(menu.GetIconColumnWidth(), 26);
  EXPECT_EQ(a.height, 22);
  EXPECT_EQ(s.height, 3);
}

}  // namespace documenttabctrl_test
}  // namespace sgctls

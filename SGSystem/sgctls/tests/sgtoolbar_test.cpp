/*
 * Drives tool bars through window messages and checks their layout, commands, tips and pixels. An
 * owner window stands in for the program: it receives the bar's commands and notifications,
 * records them, and supplies command states and tip texts. Most tests build a Fixture, which
 * creates the bar under its owner, loads the resources and then sets the buttons; that order
 * matters, since loading brings buttons of its own. Expected sizes rest on buttons of 23 pixels,
 * the 16 of an image plus 7, on separators of 8 and on 4 pixels of border, 2 on each side.
 */
#include "sgctls/sgtoolbar.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "guiwindow/testdisplay.h"
#include "mediawriters/bmpwriter.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/sgnoncommandupdatingtoolbar.h"
#include "surfacecheck/surfacecheck.h"

namespace sgctls {
namespace sgtoolbar_test {

using controls::LParamFromPoint;

constexpr int32_t kToolBarId = 40;
// These are the commands of the compiled tool bar 100, in its order, with a separator before the
// last. The tests rely on that match when they load the bar without setting buttons.
constexpr uint32_t kPrint = 32771;
constexpr uint32_t kPreview = 32772;
constexpr uint32_t kClose = 32773;

// Records the commands its tool bars send and answers for the commands it
// knows.
class Owner : public controls::CControl, public ICommandStateTarget {
 public:
  Owner() {
    CreateControl(0, platform::kWsPopup | platform::kWsVisible, {0, 0, 300, 100},
                  platform::kNoWindow, 0);
  }
  std::vector<uint32_t> commands;
  // A command with no entry here makes GetCommandState return false, which tells the bar that
  // nobody answers for it, as opposed to an entry that says disabled.
  std::map<uint32_t, std::pair<bool, bool>> states;  // enabled, checked
  std::map<uint32_t, std::u16string> tips;

  bool GetCommandState(uint32_t command, bool& enabled, bool& checked) override {
    const auto found = states.find(command);
    if (found == states.end()) return false;
    enabled = found->second.first;
    checked = found->second.second;
    return true;
  }

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    // The low 16 bits of wParam carry the command; the mask drops the notification code that
    // Windows puts above them. The message still goes on to CControl.
    if (message == platform::kWmCommand) commands.push_back(static_cast<uint32_t>(wParam & 0xFFFF));
    if (message == platform::kWmNotify && lParam != 0 &&
        reinterpret_cast<controls::NmHdr*>(lParam)->code == kTtnNeedTextW) {
      // The text is put into the buffer inside the request itself, so it stays valid as long as
      // the request does. Without a tip for the command the message falls through to CControl.
      auto* info = reinterpret_cast<NmTtDispInfoW*>(lParam);
      const auto found = tips.find(static_cast<uint32_t>(info->hdr.idFrom));
      if (found != tips.end()) {
        std::copy(found->second.begin(), found->second.end(), info->buffer);
        info->text = info->buffer;
        return 1;
      }
    }
    return CControl::WindowProc(message, wParam, lParam);
  }
};

// Pretends that the screen has 4 bits of colour, which makes LoadToolBar pass over the high-colour
// bitmap although one is named.
class FourBitScreenToolBar : public CSGToolBar {
 protected:
  int32_t GetScreenColourBits() const override { return 4; }
};

// Buttons from commands (0: a separator), images 16 by 16.
template <typename ToolBar = CSGToolBar>
struct Fixture {
  // The owner is declared before the bar so that the bar is destroyed first, while its parent
  // window still exists.
  Owner owner;
  ToolBar bar;
  // EXPECT rather than ASSERT, because a fatal assertion returns from its function and does not
  // compile in a constructor. SetButtons replaces the buttons that LoadToolBar brought and keeps
  // its images, so tests may use command numbers that the resource does not have.
  explicit Fixture(std::vector<uint32_t> commands = {kPrint, kPreview, 0, kClose}) {
    EXPECT_TRUE(bar.Create(owner.GetHandle(), kToolBarId));
    EXPECT_TRUE(bar.LoadToolBar(100, 101));
    EXPECT_TRUE(bar.SetButtons(commands));
  }
  // SendMessage returns after the bar has handled the message, so a test can check the result on
  // its next line. Points are in the bar's client coordinates.
  void Mouse(uint32_t message, platform::Point point) {
    platform::SendMessage(bar.GetHandle(), message, 0, LParamFromPoint(point));
  }
  platform::Point Centre(uint32_t command) {
    const platform::Rect rect = bar.GetItemRect(bar.CommandToIndex(command));
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  }
  // The position is worked out anew for the release, so it follows the button should the press
  // have moved it.
  void Click(uint32_t command) {
    Mouse(platform::kWmLButtonDown, Centre(command));
    Mouse(platform::kWmLButtonUp, Centre(command));
  }
  // Which buttons end a row.
  std::vector<int32_t> Wraps() const {
    std::vector<int32_t> wraps;
    for (int32_t i = 0; i < bar.GetButtonCount(); ++i) {
      if ((bar.GetButton(i).state & kTbStateWrap) != 0) wraps.push_back(i);
    }
    return wraps;
  }
};

TEST(SGToolBar, LoadsButtonsAndImageListsFromTheResources) {
  Fixture<> fixture;
  CSGToolBar& bar = fixture.bar;
  ASSERT_TRUE(bar.LoadToolBar(100, 101));
  ASSERT_EQ(bar.GetButtonCount(), 4);
  EXPECT_EQ(bar.GetButton(0).command, kPrint);
  EXPECT_EQ(bar.GetButton(1).image, 1);
  EXPECT_EQ(bar.GetButton(2).style, kTbStyleSep);
  EXPECT_EQ(bar.GetButton(3).image, 2) << "separators take no image";
  EXPECT_TRUE(bar.UsesHighColourImages());
  EXPECT_EQ(bar.GetNormalImageList().GetImageCount(), 3);
  EXPECT_EQ(bar.GetDisabledImageList().GetImageCount(), 3);
  EXPECT_EQ(bar.GetHotImageList().GetImageCount(), 3);
  EXPECT_EQ(bar.GetItemRect(0), (platform::Rect{2, 2, 25, 25})) << "image size + 7";

  // Without a high-colour bitmap, or on a screen of 4 bits, the classic
  // bitmap of the tool bar's name.
  ASSERT_TRUE(bar.LoadToolBar(100, 0));
  EXPECT_FALSE(bar.UsesHighColourImages());
  EXPECT_TRUE(bar.GetNormalImageList().IsEmpty());
  Fixture<FourBitScreenToolBar> fourBits;
  EXPECT_FALSE(fourBits.bar.UsesHighColourImages());

  EXPECT_FALSE(bar.LoadToolBar(u"NoToolBar", u"")) << "a missing tool bar";
  // Images of 65535 pixels on 40000 buttons: sums beyond any layout.
  std::vector<uint8_t> huge{1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x40, 0x9C};
  huge.resize(huge.size() + 2 * 40000, 1);
  sgutil::AddApplicationResource(sgutil::kResourceToolBar, u"Huge", huge);
  EXPECT_FALSE(bar.LoadToolBar(u"Huge", u""));
  // After the refused load the bar must still be able to lay itself out.
  bar.CalcDynamicLayout(-1, kLmHorzDock | kLmHorz | kLmCommit);
  sgutil::RemoveApplicationResource(sgutil::kResourceToolBar, u"Huge");
  EXPECT_FALSE(bar.LoadToolBar(100, 999)) << "a missing high-colour bitmap";

  // A change of the system colours builds the three lists anew from the
  // high-colour bitmap.
  ASSERT_TRUE(bar.LoadToolBar(100, 101));
  const std::span<const uint8_t> original =
      *sgutil::FindApplicationResource(sgutil::kResourceBitmap, 101);
  // A copy of the bytes, since the span does not own them and the resource is about to be replaced
  // under the same number.
  const std::vector<uint8_t> kept(original.begin(), original.end());
  mediawriters::SBmp other;
  other.width = 32;
  other.height = 16;
  other.values.assign(32 * 16, 0x123456);
  const std::string otherBytes = mediawriters::WriteBmp(other);
  sgutil::AddApplicationResource(
      sgutil::kResourceBitmap, 101,
      {reinterpret_cast<const uint8_t*>(otherBytes.data()), otherBytes.size()});
  // The message has to be sent while the replacement is in place. It is 32 by 16, so the rebuilt
  // lists hold 2 images instead of 3, which proves that the bitmap was read again. The original is
  // put back before the checks, so that a failing one cannot leave later tests with the wrong
  // bitmap.
  platform::SendMessage(bar.GetHandle(), controls::kWmSysColorChange, 0, 0);
  sgutil::AddApplicationResource(sgutil::kResourceBitmap, 101, kept);
  EXPECT_EQ(bar.GetNormalImageList().GetImage(1).At(8, 8), 0xFF123456u);
  EXPECT_EQ(bar.GetDisabledImageList().GetImageCount(), 2);
  EXPECT_EQ(bar.GetHotImageList().GetImageCount(), 2);
}

TEST(SGToolBar, BreaksRowsAfterSeparatorsElseAfterButtons) {
  // Buttons 23 wide, separators 8: rows break at the last plain separator
  // of the row; a separator that ends a row is 0 wide and as high as it
  // was wide.
  {
    // 104 less 4 of border leaves 100, and the first five items take 23 + 23 + 8 + 23 + 23 = 100.
    // The row is therefore full at the second separator, index 5, which ends it at no width and
    // adds its 8 pixels between the rows. The last two buttons form the second row.
    Fixture<> fixture({1, 2, 0, 3, 4, 0, 5, 6});
    const sggui::CSize size = fixture.bar.CalcDynamicLayout(104, kLmHorz | kLmCommit);
    EXPECT_EQ(fixture.Wraps(), (std::vector<int32_t>{5}));
    EXPECT_EQ(size, sggui::CSize(100 + 4, 23 + 8 + 23 + 4));
    EXPECT_EQ(fixture.bar.GetItemRect(6), (platform::Rect{2, 2 + 23 + 8, 25, 2 + 23 + 8 + 23}));
  }
  {
    // No separator: after the nearest earlier button; a separator holding
    // a control is never a break; hidden buttons take no room.
    Fixture<> fixture({1, 2, 3, 4, 5});
    TbButton control = fixture.bar.GetButton(1);
    control.style = kTbStyleSep;
    // In a separator the image field gives the width, so this one is as wide as a button and marks
    // a place for a control.
    control.image = 23;
    fixture.bar.SetButton(1, control);
    TbButton hidden = fixture.bar.GetButton(4);
    hidden.state |= kTbStateHidden;
    fixture.bar.SetButton(4, hidden);
    // 50 pixels hold two items of 23, not three. Item 2 overflows the first row, and as item 1
    // holds a control the break goes back to item 0. Items 1 and 2 fill the second row, item 3
    // stands alone in the third, and the hidden item 4 adds nothing: 46 wide, 3 * 23 high.
    const sggui::CSize size = fixture.bar.CalcDynamicLayout(50 + 4, kLmHorz | kLmCommit);
    EXPECT_EQ(fixture.Wraps(), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(size, sggui::CSize(46 + 4, 3 * 23 + 4));
  }
}

TEST(SGToolBar, FitsLayoutsToTheirModes) {
  Fixture<> fixture({1, 2, 3, 4, 5, 6});
  CSGToolBar& bar = fixture.bar;
  // Vertically: the narrowest layout whose height meets the length.
  EXPECT_EQ(bar.CalcDynamicLayout(50 + 4, kLmLengthY | kLmCommit), sggui::CSize(69 + 4, 46 + 4));
  EXPECT_EQ(fixture.Wraps(), (std::vector<int32_t>{2}));
  // Horizontally the narrowest width with the row count of the length.
  EXPECT_EQ(bar.CalcDynamicLayout(100 + 4, kLmHorz), sggui::CSize(69 + 4, 46 + 4));
  EXPECT_EQ(fixture.Wraps(), (std::vector<int32_t>{2})) << "without commit the buttons stay";
  // Docked: one row horizontally, one button per row vertically, and a
  // stretched bar spans its dock.
  EXPECT_EQ(bar.CalcDynamicLayout(-1, kLmHorzDock | kLmHorz | kLmCommit),
            sggui::CSize(138 + 4, 23 + 4));
  EXPECT_EQ(bar.CalcDynamicLayout(-1, kLmVertDock | kLmCommit), sggui::CSize(23 + 4, 6 * 23 + 4));
  // This asks for a size without changing the rows: the breaks committed by the vertical layout
  // just before are the ones that the fixed bar is found to keep below.
  EXPECT_EQ(bar.CalcFixedLayout(true, true), sggui::CSize(32767, 23 + 4));
  // A fixed bar keeps its row breaks.
  bar.SetBarStyle(kCbrsSizeFixed);
  EXPECT_EQ(bar.CalcDynamicLayout(-1, kLmHorzDock | kLmHorz | kLmCommit),
            sggui::CSize(23 + 4, 6 * 23 + 4));
}

TEST(SGToolBar, EmbeddedControlsKeepTheirPlaceOnTheirSeparator) {
  Fixture<> fixture({1, 2, 0, 3, 77, 4});
  CSGToolBar& bar = fixture.bar;
  TbButton holder = bar.GetButton(4);
  holder.style = kTbStyleSep;
  holder.image = 60;
  bar.SetButton(4, holder);
  // In one row the holder starts at 2 + 23 + 23 + 8 + 23 = 79 and is 60 wide. This layout must be
  // committed before the control is created, because the control is positioned from it.
  bar.CalcDynamicLayout(-1, kLmHorzDock | kLmHorz | kLmCommit);
  const platform::Rect before = bar.GetItemRect(4);
  controls::CControl field;
  // The control is 56 by 20, set 2 pixels in and 1 down from the separator's corner. Its id, 5, is
  // not the holder's command 77, so the test expects the bar to tie the two by their place.
  ASSERT_TRUE(field.CreateControl(
      0, platform::kWsChild | platform::kWsVisible,
      {before.left + 2, before.top + 1, before.left + 58, before.top + 21}, bar.GetHandle(), 5));
  // The first row would need 77 + 60 = 137 pixels to keep the holder and has 100, so the separator
  // moves and the control has to follow with the same offset.
  const sggui::CSize size = bar.CalcDynamicLayout(100 + 4, kLmHorz | kLmCommit);
  const platform::Rect after = bar.GetItemRect(4);
  ASSERT_NE(after, before) << "the rows changed";
  platform::Rect placed;
  platform::GetWindowRect(field.GetHandle(), placed);
  platform::Point topLeft{placed.left, placed.top};
  // GetWindowRect answers in screen coordinates while item rectangles are relative to the bar, so
  // the corner is converted before the two are compared.
  platform::ScreenToClient(bar.GetHandle(), topLeft);
  EXPECT_EQ(topLeft.x, after.left + 2);
  EXPECT_EQ(topLeft.y, after.top + 1);

  // No separator line shows around the control: below it, the bar's face.
  platform::MoveWindow(bar.GetHandle(), 0, 0, size.cx, size.cy, true);
  bar.Update();
  const platform::Image shown = platform::CaptureWindow(bar.GetHandle());
  ASSERT_LE(after.bottom, static_cast<int32_t>(shown.height));
  const int32_t middle = (after.left + after.right) / 2 - 1;
  // The control covers the rows from top + 1 to top + 20. Row top + 21 lies just beneath it and
  // row top just above it, and a separator line down the middle would make them differ.
  EXPECT_EQ(shown.At(middle, after.top + 21), shown.At(middle, after.top));
}

TEST(SGToolBar, ClicksSendTheCommandsOfEnabledButtons) {
  Fixture<> fixture;
  fixture.Click(kPreview);
  fixture.Click(kClose);
  EXPECT_EQ(fixture.owner.commands, (std::vector<uint32_t>{kPreview, kClose}));

  // Disabled: nothing; released elsewhere: nothing.
  fixture.owner.commands.clear();
  // State 0 has no enabled bit, so the following click must send nothing. The list was cleared
  // first, so that an empty one at the end proves it for both cases.
  fixture.bar.SetButtonState(0, 0);
  fixture.Click(kPrint);
  fixture.Mouse(platform::kWmLButtonDown, fixture.Centre(kPreview));
  fixture.Mouse(platform::kWmLButtonUp, fixture.Centre(kClose));
  EXPECT_TRUE(fixture.owner.commands.empty());

  // A check button turns over before its command goes.
  TbButton check = fixture.bar.GetButton(3);
  check.style = kTbStyleCheck;
  fixture.bar.SetButton(3, check);
  fixture.Click(kClose);
  EXPECT_EQ(fixture.bar.GetButtonState(3) & kTbStateChecked, kTbStateChecked);

  // A right click opens no menu and lets the mouse go.
  platform::SetCapture(fixture.bar.GetHandle());
  EXPECT_EQ(platform::SendMessage(fixture.bar.GetHandle(), platform::kWmContextMenu, 0, 0), 0);
  EXPECT_NE(platform::GetCapture(), fixture.bar.GetHandle());
}

// Records the drop-down notifications of its tool bars with the look of
// the bar at that moment; may delete a tool bar while it is told.
class DropDownOwner : public Owner {
 public:
  struct Told {
    uint32_t command;
    platform::Rect button;
    platform::Image look;
  };
  std::vector<Told> told;
  // Empty in most tests, where the reset below does nothing. When set, the owner holds the bar
  // that is about to notify it and destroys it in the middle of the bar's own message.
  std::unique_ptr<CSGToolBar> deleteWhenTold;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    // For other messages lParam need not be a pointer, so the header is read just after the
    // message has been identified and the pointer found not null.
    const auto* header = reinterpret_cast<const controls::NmHdr*>(lParam);
    if (message == platform::kWmNotify && header != nullptr && header->code == kTbnDropDown) {
      const auto* notification = reinterpret_cast<const NmToolBar*>(lParam);
      // The record is made before the reset: the capture needs the bar's window alive, and the
      // notification must not be read once its sender is gone. The picture has to be taken here,
      // because the sunk look lasts no longer than the notification.
      told.push_back(
          {notification->command, notification->button, platform::CaptureWindow(header->from)});
      deleteWhenTold.reset();
      return 0;
    }
    return Owner::WindowProc(message, wParam, lParam);
  }
};

void MakeDropDown(CSGToolBar& bar, int32_t index) {
  // The button is read, changed and written back, so its command, image, state and other style
  // bits are kept.
  TbButton button = bar.GetButton(index);
  button.style |= kTbStyleDropDown;
  bar.SetButton(index, button);
}

TEST(SGToolBar, ADropDownButtonsArrowAsksForItsMenuWhileItsFaceSendsTheCommand) {
  DropDownOwner owner;
  CSGToolBar bar;
  ASSERT_TRUE(bar.Create(owner.GetHandle(), kToolBarId));
  ASSERT_TRUE(bar.LoadToolBar(100, 101));
  ASSERT_TRUE(bar.SetButtons(std::vector<uint32_t>{kPrint, kPreview, 0, kClose}));
  // Measured before the style is added, as the width without an arrow is the base for the checks
  // and for the point on the face.
  const int32_t plainWidth = bar.GetItemRect(1).right - bar.GetItemRect(1).left;
  MakeDropDown(bar, 1);
  platform::MoveWindow(bar.GetHandle(), 0, 0, 160, 27, true);
  const platform::Rect button = bar.GetItemRect(1);
  EXPECT_EQ(button.right - button.left, plainWidth + kToolBarDropDownArrowWidth);
  EXPECT_EQ(bar.GetItemRect(2).left, button.right);  // the rest make room
  const int32_t middle = (button.top + button.bottom) / 2;
  const platform::Point onArrow{button.right - kToolBarDropDownArrowWidth / 2, middle};
  const platform::Point onFace{button.left + (plainWidth / 2), middle};
  // Sends straight to this test's bar, with points in its client coordinates.
  auto mouse = [&](uint32_t message, platform::Point point) {
    platform::SendMessage(bar.GetHandle(), message, 0, LParamFromPoint(point));
  };

  // The arrow: the notification with the command and the whole button, no
  // command; meanwhile the arrow alone is sunk.
  mouse(platform::kWmLButtonDown, onArrow);
  mouse(platform::kWmLButtonUp, onArrow);
  ASSERT_EQ(owner.told.size(), 1u);
  EXPECT_EQ(owner.told[0].command, kPreview);
  EXPECT_EQ(owner.told[0].button, button);
  EXPECT_TRUE(owner.commands.empty());
  const platform::Image& look = owner.told[0].look;
  testsupport::SaveSurface("toolbar-dropdown-arrow-pressed", look);
  const int32_t arrowLeft = button.right - kToolBarDropDownArrowWidth;
  // A sunk part has different edge colours at its top and bottom, a flat one the same colour in
  // both rows. Column 3 keeps clear of the part's left edge, where the two colours meet.
  EXPECT_NE(look.At(arrowLeft + 3, button.top), look.At(arrowLeft + 3, button.bottom - 1))
      << "the arrow is sunk";
  EXPECT_EQ(look.At(button.left + 3, button.top), look.At(button.left + 3, button.bottom - 1))
      << "the face is flat";
  // Released, the arrow is flat again.
  bar.Update();
  const platform::Image after = platform::CaptureWindow(bar.GetHandle());
  EXPECT_EQ(after.At(arrowLeft + 3, button.top), after.At(arrowLeft + 3, button.bottom - 1));

  // The face: the command, and no notification.
  mouse(platform::kWmLButtonDown, onFace);
  mouse(platform::kWmLButtonUp, onFace);
  EXPECT_EQ(owner.commands, std::vector<uint32_t>{kPreview});
  EXPECT_EQ(owner.told.size(), 1u);

  // Disabled: neither part answers.
  bar.SetButtonState(1, 0);
  mouse(platform::kWmLButtonDown, onArrow);
  mouse(platform::kWmLButtonUp, onArrow);
  EXPECT_EQ(owner.told.size(), 1u);
}

// Buttons of a fixed size, and a whole drop-down button whose face drops
// down too, sunk as one, without a command.
TEST(SGToolBar, AWholeDropDownButtonAsksForItsMenuFromItsFaceToo) {
  DropDownOwner owner;
  CSGToolBar bar;
  ASSERT_TRUE(bar.Create(owner.GetHandle(), kToolBarId));
  ASSERT_TRUE(bar.LoadToolBar(100, 101));
  ASSERT_TRUE(bar.SetButtons(std::vector<uint32_t>{kPrint, kPreview, 0, kClose}));
  // Buttons of 23 by 25 around images of 16 by 16. The window is then made 29 high, 25 plus the 4
  // of border, so that the captured picture holds whole buttons.
  bar.SetSizes(sggui::CSize(23, 25), sggui::CSize(16, 16));
  TbButton whole = bar.GetButton(1);
  whole.style |= kTbStyleWholeDropDown;
  bar.SetButton(1, whole);
  platform::MoveWindow(bar.GetHandle(), 0, 0, 160, 29, true);
  const platform::Rect plain = bar.GetItemRect(0);
  EXPECT_EQ(plain.right - plain.left, 23);
  EXPECT_EQ(plain.bottom - plain.top, 25);
  const platform::Rect button = bar.GetItemRect(1);
  EXPECT_EQ(button.right - button.left, 23 + kToolBarDropDownArrowWidth);
  EXPECT_EQ(bar.GetItemRect(2).bottom - bar.GetItemRect(2).top, 25);

  const int32_t middle = (button.top + button.bottom) / 2;
  // The first point lies on the face and the second on the arrow; with this style both must notify
  // and neither may send the command. The picture checked below comes from the first press, on the
  // face.
  for (const int32_t x : {button.left + 4, button.right - 3}) {
    SCOPED_TRACE(x);
    platform::SendMessage(bar.GetHandle(), platform::kWmLButtonDown, 0,
                          LParamFromPoint({x, middle}));
    platform::SendMessage(bar.GetHandle(), platform::kWmLButtonUp, 0, LParamFromPoint({x, middle}));
  }
  ASSERT_EQ(owner.told.size(), 2u);
  EXPECT_EQ(owner.told[0].command, kPreview);
  EXPECT_TRUE(owner.commands.empty());
  const platform::Image& look = owner.told[0].look;
  testsupport::SaveSurface("toolbar-whole-dropdown-pressed", look);
  EXPECT_NE(look.At(button.left + 3, button.top), look.At(button.left + 3, button.bottom - 1))
      << "the face is sunk";
}

TEST(SGToolBar, AParentMayDeleteTheToolBarWhileItIsToldOfTheArrow) {
  DropDownOwner owner;
  // The owner takes the bar over, and the raw pointer is good just until the notification arrives.
  // The window handle and the rectangle are therefore read before the press, and nothing goes
  // through the pointer afterwards.
  owner.deleteWhenTold = std::make_unique<CSGToolBar>();
  CSGToolBar* bar = owner.deleteWhenTold.get();
  ASSERT_TRUE(bar->Create(owner.GetHandle(), kToolBarId));
  ASSERT_TRUE(bar->LoadToolBar(100, 101));
  ASSERT_TRUE(bar->SetButtons(std::vector<uint32_t>{kPrint}));
  MakeDropDown(*bar, 0);
  const platform::WindowHandle window = bar->GetHandle();
  const platform::Rect button = bar->GetItemRect(0);
  // The press alone is enough to bring the notification, so no release is sent to the window,
  // which is gone by then.
  platform::SendMessage(window, platform::kWmLButtonDown, 0,
                        LParamFromPoint({button.right - 3, (button.top + button.bottom) / 2}));
  EXPECT_EQ(owner.told.size(), 1u);
  EXPECT_EQ(owner.deleteWhenTold, nullptr);
  EXPECT_FALSE(platform::IsWindow(window));
}

TEST(SGToolBar, IdleUpdatesTakeTheStatesTheOwnerGives) {
  Fixture<> updating;
  updating.owner.states[kPrint] = {false, false};
  updating.owner.states[kPreview] = {true, true};
  // With 1 as wParam, a command for which the owner has no answer is disabled; that is what
  // happens to the close button at index 3.
  platform::SendMessage(updating.bar.GetHandle(), kWmIdleUpdateCmdUI, 1, 0);
  EXPECT_EQ(updating.bar.GetButtonState(0), 0);
  EXPECT_EQ(updating.bar.GetButtonState(1), kTbStateEnabled | kTbStateChecked);
  EXPECT_EQ(updating.bar.GetButtonState(3), 0) << "nobody answers: disabled";

  Fixture<CSGNonCommandUpdatingToolBar> fixed;
  // The owner would disable this button if it were asked, so a state that stays enabled shows that
  // the bar ignored the update. Index 2 is left out because it is a separator.
  fixed.owner.states[kPrint] = {false, false};
  platform::SendMessage(fixed.bar.GetHandle(), kWmIdleUpdateCmdUI, 1, 0);
  for (int32_t i : {0, 1, 3}) EXPECT_EQ(fixed.bar.GetButtonState(i), kTbStateEnabled) << i;
}

TEST(SGNonCommandUpdatingToolBar, AnswersToolTipsFromTheCommandStrings) {
  Fixture<CSGNonCommandUpdatingToolBar> fixture;
  sgutil::AddApplicationResource(
      sgutil::kResourceString, 32790,
      {reinterpret_cast<const uint8_t*>(std::u16string(200, u'x').data()), 400});
  // 78 units and a surrogate pair make 80, one more than fits beside the terminator. A plain cut
  // at 79 would keep half of the pair, so the text has to end after 78.
  std::u16string surrogates(78, u'y');
  surrogates += u"\U0001F600";
  sgutil::AddApplicationResource(
      sgutil::kResourceString, 32791,
      {reinterpret_cast<const uint8_t*>(surrogates.data()), 2 * surrogates.size()});
  struct Case {
    uintptr_t id;
    std::u16string wide;
    std::string narrow;
  } cases[] = {
      {kPrint, u"Print", "Print"},
      {kPreview, u"Preview", "Preview"},  // no line break: whole
      {32774, u"Close", "Close"},         // its resource named 032774
      {33000, u"", ""},                   // no string
      // Cut to 79 units, terminated; never half a surrogate pair.
      {32790, std::u16string(79, u'x'), std::string(79, 'x')},
      {32791, std::u16string(78, u'y'), std::string(78, 'y') + "?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    NmTtDispInfoW wide;
    wide.hdr.idFrom = c.id;
    wide.hdr.code = kTtnNeedTextW;
    // The buffer is filled with a visible character, so that a missing terminator shows up as
    // trailing marks in the text.
    std::fill(std::begin(wide.buffer), std::end(wide.buffer), u'#');
    EXPECT_EQ(platform::SendMessage(fixture.bar.GetHandle(), platform::kWmNotify, c.id,
                                    reinterpret_cast<platform::LParam>(&wide)),
              1);
    ASSERT_EQ(wide.text, wide.buffer);
    EXPECT_EQ(std::u16string(wide.text), c.wide);
    NmTtDispInfoA narrow;
    narrow.hdr.idFrom = c.id;
    narrow.hdr.code = kTtnNeedTextA;
    std::fill(std::begin(narrow.buffer), std::end(narrow.buffer), '#');
    platform::SendMessage(fixture.bar.GetHandle(), platform::kWmNotify, c.id,
                          reinterpret_cast<platform::LParam>(&narrow));
    ASSERT_EQ(narrow.text, narrow.buffer);
    // The comparison stops at 78 characters, which leaves open what becomes of the surrogate pair
    // in the narrow text. The length check below still requires the terminator to lie within the
    // buffer.
    EXPECT_EQ(std::string(narrow.text).substr(0, 78), c.narrow.substr(0, 78));
    EXPECT_LT(std::string(narrow.text).size(), kToolTipBufferSize);
  }
  // The added strings are removed so that tests which run later do not find them.
  sgutil::RemoveApplicationResource(sgutil::kResourceString, 32790);
  sgutil::RemoveApplicationResource(sgutil::kResourceString, 32791);
}

// A button's tip shows under it once the pointer has rested there, with the
// bar's own text before its parent's; moving on from a shown tip shows the
// next at once; a button without text shows none; pressing or leaving hides
// it.
TEST(SGToolBar, ShowsTheTipOfTheButtonThePointerRestsOn) {
  // Sends the timer message itself, so the test neither waits nor depends on the real delay.
  auto rest = [](auto& fixture) {
    platform::SendMessage(fixture.bar.GetHandle(), platform::kWmTimer, kToolBarTipTimer, 0);
  };
  // The marker tells a hidden tip apart from one that is shown with an empty text.
  auto shown = [](auto& fixture) {
    const controls::CToolTipCtrl& tip = fixture.bar.GetToolTip();
    return tip.IsTipVisible() ? tip.GetShownText() : std::u16string(u"(none)");
  };

  Fixture<> plain;
  plain.owner.tips[kPreview] = u"Vorschau";
  plain.Mouse(platform::kWmMouseMove, plain.Centre(kPreview));
  EXPECT_EQ(shown(plain), u"(none)") << "not before the pointer rested";
  rest(plain);
  EXPECT_EQ(shown(plain), u"Vorschau");
  platform::Rect tip{};
  platform::GetWindowRect(plain.bar.GetToolTip().GetHandle(), tip);
  platform::Rect button = plain.bar.GetItemRect(plain.bar.CommandToIndex(kPreview));
  platform::Point buttonBottomLeft{button.left, button.bottom};
  // The tip is a window of its own, placed in screen coordinates, so the button's corner is
  // converted to them.
  platform::ClientToScreen(plain.bar.GetHandle(), buttonBottomLeft);
  EXPECT_EQ(tip.left, buttonBottomLeft.x);
  EXPECT_GT(tip.top, buttonBottomLeft.y) << "under the button";

  plain.Mouse(platform::kWmMouseMove, plain.Centre(kPrint));
  rest(plain);
  EXPECT_EQ(shown(plain), u"(none)") << "nobody has a text for it";
  // The tip is brought back first, so that the press has something to hide.
  plain.Mouse(platform::kWmMouseMove, plain.Centre(kPreview));
  rest(plain);
  plain.Mouse(platform::kWmLButtonDown, plain.Centre(kPreview));
  EXPECT_EQ(shown(plain), u"(none)") << "pressed";
  plain.Mouse(platform::kWmLButtonUp, plain.Centre(kPreview));
  plain.Mouse(platform::kWmMouseMove, plain.Centre(kPreview));
  // No timer message was sent after this move: the check is that moving over the pressed button
  // does not bring its tip back by itself.
  EXPECT_EQ(shown(plain), u"(none)") << "the pressed button's tip stays away";

  Fixture<CSGNonCommandUpdatingToolBar> own;
  own.owner.tips[kPrint] = u"the parent's";
  own.Mouse(platform::kWmMouseMove, own.Centre(kPrint));
  rest(own);
  EXPECT_EQ(shown(own), u"Print") << "the bar's own text first";
  // No rest follows this move, because the tip of the print button is still showing and the next
  // one has to replace it at once.
  own.Mouse(platform::kWmMouseMove, own.Centre(kPreview));
  EXPECT_EQ(shown(own), u"Preview") << "at once after a shown tip";
  platform::SendMessage(own.bar.GetHandle(), platform::kWmMouseLeave, 0, 0);
  EXPECT_EQ(shown(own), u"(none)");
}

// The bar's pixels: each button's image centred in it, in the look of its
// state.
TEST(SGToolBar, DrawsImagesInTheLooksOfTheirStates) {
  Fixture<> fixture;
  CSGToolBar& bar = fixture.bar;
  platform::MoveWindow(bar.GetHandle(), 0, 0, 120, 27, true);
  // The two states are set up before the bar paints: one button disabled and another under the
  // pointer, while the print button keeps its normal look.
  bar.SetButtonState(1, 0);                                       // disabled
  fixture.Mouse(platform::kWmMouseMove, fixture.Centre(kClose));  // hot
  bar.Update();
  const platform::Image shown = platform::CaptureWindow(bar.GetHandle());
  auto imagePixel = [&](uint32_t command, int32_t x, int32_t y) {
    const platform::Rect rect = bar.GetItemRect(bar.CommandToIndex(command));
    // An image of 16 in a button of 23 starts (23 - 16) / 2 = 3 pixels in. The mask drops alpha,
    // so that screen and image pixels compare by colour.
    return shown.At(rect.left + 3 + x, rect.top + 3 + y) & 0xFFFFFF;
  };
  testsupport::SaveSurface("toolbar-looks", shown);
  EXPECT_EQ(imagePixel(kPrint, 8, 8), 0xC00000u);
  EXPECT_EQ(imagePixel(kPrint, 1, 1), 0xC0C0C0u) << "the face shows through silver";
  EXPECT_EQ(imagePixel(kPreview, 8, 8), bar.GetDisabledImageList().GetImage(1).At(8, 8) & 0xFFFFFF);
  EXPECT_EQ(imagePixel(kClose, 8, 8), bar.GetHotImageList().GetImage(2).At(8, 8) & 0xFFFFFF);
  // 0x0000C0 is this image's normal colour, so the hot list has to differ from the normal one as
  // well as match what is drawn.
  EXPECT_NE(imagePixel(kClose, 8, 8), 0x0000C0u);
}

TEST(SGToolBarDisplay, ShowsItsBitmapsOnTheDisplay) {
  testsupport::CTestDisplay display;
  // Without a named display the test is skipped, not failed.
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  Owner owner;
  platform::MoveWindow(owner.GetHandle(), 40, 30, 200, 60, true);
  CSGToolBar bar;
  ASSERT_TRUE(bar.Create(owner.GetHandle(), kToolBarId));
  ASSERT_TRUE(bar.LoadToolBar(100, 101));
  // Not stretched and horizontal: the bar gets the natural size of its single row instead of the
  // 32767 of a stretched one.
  const sggui::CSize size = bar.CalcFixedLayout(false, true);
  platform::MoveWindow(bar.GetHandle(), 0, 0, size.cx, size.cy, true);
  owner.Update();
  bar.Update();
  const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(owner.GetHandle());
  testsupport::SaveSurface("toolbar-on-display", shown);
  const uint32_t expected[] = {0xC00000, 0x00A000, 0x0000C0};
  for (int32_t image = 0; image < 3; ++image) {
    // The buttons come from the resource, where index 2 is a separator without an image, so the
    // third image belongs to the button at index 3. The bar sits at the owner's origin, so its
    // rectangles serve for the owner's picture too.
    const platform::Rect rect = bar.GetItemRect(image < 2 ? image : 3);
    EXPECT_EQ(shown.At(rect.left + 3 + 8, rect.top + 3 + 8) & 0xFFFFFF, expected[image]) << image;
  }
  // Compares what the display really shows with the picture that the platform layer composes of
  // the same window.
  EXPECT_TRUE(testsupport::SurfacesEqual("toolbar-on-display-composed", shown,
                                         platform::CaptureWindow(owner.GetHandle())));
}

}  // namespace sgtoolbar_test
}  // namespace sgctls

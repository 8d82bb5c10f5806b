/*
 * Tests menus drawn with tool bar images. A controller hooks an owner window; when a menu opens,
 * it turns the items into owner-drawn ones and keeps a record for each, then answers the window's
 * measure, draw and mnemonic messages from those records. Most tests send these messages directly,
 * so a menu must be opened through Menu::Open before it is measured or drawn. Others track a real
 * menu and act from the owner's idle callback. Derived controllers and renderers fix the look and
 * the colour depth, which would otherwise depend on the system.
 */
#include "sgappshare/sgbitmapmenucontroller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guiwindow/testdisplay.h"
#include "platform/windows/display.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/control.h"
#include "sgctls/controls/popupmenu.h"
#include "sgutil/core/exception.h"
#include "surfacecheck/surfacecheck.h"

namespace sgappshare {
namespace {

namespace controls = sgctls::controls;

constexpr uint16_t kToolBar = 31202;
constexpr uint16_t kHighColour = 31203;
constexpr uint32_t kPrint = 57607;
constexpr uint32_t kPaste = 57609;
constexpr uint32_t kSubCommand = 57610;
// Has no button on the tool bar, so it stands for an item without an image.
constexpr uint32_t kCheck = 100;
// The main colour of Print's image, which has 100 pixels of it. Counting them in a captured menu
// shows whether the image was drawn, and drawn once.
constexpr uint32_t kRed = 0xC00000;

// The window the controllers hook. While a menu is tracked, the test can't run code of its own, so
// the idle message, which names the popup in lParam, is passed to onMenuIdle.
class Owner : public controls::CControl {
 public:
  Owner() {
    CreateControl(0, platform::kWsPopup | platform::kWsVisible, {40, 30, 240, 130},
                  platform::kNoWindow, 0);
  }
  std::function<void(platform::WindowHandle)> onMenuIdle;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    // The base class gets the message as well, whether or not a test is listening.
    if (message == controls::kWmEnterIdle && onMenuIdle)
      onMenuIdle(static_cast<platform::WindowHandle>(lParam));
    return CControl::WindowProc(message, wParam, lParam);
  }
};

// Always answers that menus are flat, so the flat look can be tested whatever the system is set
// to.
class FlatController : public CSGBitmapMenuController {
 public:
  FlatController() : CSGBitmapMenuController(1252) {}

 protected:
  bool ReadFlatMenuSetting() const override { return true; }
};

// Flat or classic, as the test sets the system's setting.
class SwitchableController : public CSGBitmapMenuController {
 public:
  SwitchableController() : CSGBitmapMenuController(1252) {}
  bool flat = false;

 protected:
  bool ReadFlatMenuSetting() const override { return flat; }
};

class LowColourRenderer : public CToolBarBitmapMenuRenderer {
 public:
  LowColourRenderer() : CToolBarBitmapMenuRenderer(kToolBar, kHighColour) {}

 protected:
  // Below 8 bits, so the renderer must fall back from the high-colour bitmap to the tool bar's
  // own.
  int32_t GetScreenColourBits() const override { return 4; }
};

// Print (with image and shortcut), a separator, Check (checked, no image),
// Paste (greyed, with image), a sub-menu More, an item owner-drawn by
// someone else and a bitmap item.
struct Menu {
  platform::MenuHandle menu = platform::CreatePopupMenu();
  platform::MenuHandle sub = platform::CreatePopupMenu();
  // The tests address the items by position: Print 0, separator 1, Check 2, Paste 3, More 4, the
  // foreign item 5 and the bitmap item 6.
  Menu() {
    platform::AppendMenu(menu, platform::kMfString, kPrint, u"&Print\tCtrl+P");
    platform::AppendMenu(menu, platform::kMfSeparator, 0, u"");
    platform::AppendMenu(menu, platform::kMfChecked, kCheck, u"&Check");
    platform::AppendMenu(menu, platform::kMfGrayed, kPaste, u"&Paste");
    platform::AppendMenu(sub, platform::kMfString, kSubCommand, u"Sub");
    platform::AppendMenu(menu, platform::kMfPopup, static_cast<uintptr_t>(sub), u"&More");
    platform::AppendMenu(menu, platform::kMfString, 7, u"Foreign");
    // Turns the text item just added into an owner-drawn one with data that belongs to someone
    // else. The controller must neither convert it nor measure it.
    platform::ModifyMenu(menu, 5, platform::kMfOwnerDraw, 7, u"", 0xF00D);
    platform::AppendMenu(menu, platform::kMfBitmap, 8, u"");
  }
  // Only the outer menu is destroyed: the sub-menu is attached to it and goes with it.
  ~Menu() { platform::DestroyMenu(menu); }
  // Sends what a window receives just before a popup is shown, so the items are converted without
  // a menu on the screen. The high word of lParam marks the system menu, which the controller must
  // leave alone.
  void Open(platform::WindowHandle owner, uint32_t systemMenu = 0) const {
    platform::SendMessage(owner, controls::kWmInitMenuPopup, static_cast<platform::WParam>(menu),
                          static_cast<platform::LParam>(systemMenu << 16));
  }
};

// Takes id and data from the menu as it stands, so the menu has to be opened first. The answer is
// 1 for an item the controller measured and 0 for one that is not its own.
platform::LResult Measure(platform::WindowHandle owner, const Menu& menu, int32_t position,
                          controls::MeasureItemStruct& measure) {
  measure.itemId = platform::GetMenuItemID(menu.menu, position);
  measure.itemData = platform::GetMenuItemData(menu.menu, position);
  return platform::SendMessage(owner, platform::kWmMeasureItem, 0,
                               reinterpret_cast<platform::LParam>(&measure));
}

// Draws one item at the origin of its own surface, so the coordinates in the checks count from the
// item's corner. The state comes from the caller, not from the menu, and the controller must
// answer 1, for drawn.
platform::Image Draw(platform::WindowHandle owner, const Menu& menu, int32_t position,
                     uint32_t state, int32_t width = 160, int32_t height = 22) {
  platform::DeviceContext context(width, height);
  controls::DrawItemStruct draw;
  draw.itemId = platform::GetMenuItemID(menu.menu, position);
  draw.itemData = platform::GetMenuItemData(menu.menu, position);
  draw.itemState = state;
  draw.context = &context;
  draw.rect = {0, 0, width, height};
  EXPECT_EQ(platform::SendMessage(owner, platform::kWmDrawItem, 0,
                                  reinterpret_cast<platform::LParam>(&draw)),
            1);
  return context.surface;
}

// The alpha byte is left out of the comparison.
int32_t CountColour(const platform::Image& image, uint32_t rgb) {
  int32_t count = 0;
  for (uint32_t pixel : image.pixels) count += (pixel & 0xFFFFFF) == rgb ? 1 : 0;
  return count;
}

TEST(ToolBarBitmapMenuRenderer, TakesTheToolBarsImagesAndRefusesBadResources) {
  CToolBarBitmapMenuRenderer renderer(kToolBar, kHighColour);
  renderer.LoadImages();
  EXPECT_TRUE(renderer.UsesHighColourImages());
  EXPECT_EQ(renderer.GetImageSize(), (platform::Point{16, 16}));
  // An image index counts pictures, not places on the tool bar: Print is 0, Paste is 1 past the
  // separator, and the sub-menu's command is 2.
  EXPECT_EQ(renderer.GetImageIndex(kPrint), 0);
  EXPECT_EQ(renderer.GetImageIndex(kPaste), 1) << "the separator takes no image";
  EXPECT_EQ(renderer.GetImageIndex(kCheck), -1);
  EXPECT_TRUE(renderer.HasImage(kSubCommand));
  EXPECT_EQ(renderer.GetCommandAt(2), kSubCommand);

  // On a screen of fewer than 8 bits: the tool bar's bitmap, and disabled
  // images engraved from its shapes.
  LowColourRenderer lowColour;
  lowColour.LoadImages();
  EXPECT_FALSE(lowColour.UsesHighColourImages());
  platform::DeviceContext context(16, 16);
  // Print is drawn as disabled although its pixels come from the tool bar's bitmap: its shape
  // turns grey, and the silver around it is not drawn at all.
  lowColour.DrawDisabledImage(context, kPrint, {0, 0}, {16, 16}, 1);
  EXPECT_EQ(context.surface.At(5, 5) & 0xFFFFFF, 0x808080u);
  EXPECT_EQ(context.surface.At(0, 0) & 0xFFFFFF, 0xFFFFFFu) << "silver stays clear";

  try {
    CToolBarBitmapMenuRenderer missing(u"NoToolBar", 0);
    FAIL() << "no exception";
  } catch (const sgutil::CException& exception) {
    // The line number carried by the exception tells the two refusals apart: 322 for a resource
    // that is not there, 328 for one whose count does not fit its size.
    EXPECT_EQ(exception.GetLine(), 322);
  }
  // A count of 1000 in 20 bytes.
  std::vector<uint8_t> lying(20, 0);
  // The count is stored lowest byte first: 0xE8 + 0x03 × 256 = 1000.
  lying[6] = 0xE8;
  lying[7] = 0x03;
  sgutil::AddApplicationResource(sgutil::kResourceToolBar, u"Lying", lying);
  try {
    CToolBarBitmapMenuRenderer bad(u"Lying", 0);
    FAIL() << "no exception";
  } catch (const sgutil::CException& exception) {
    EXPECT_EQ(exception.GetLine(), 328);
  }
  // Application resources are shared by the whole program, so this one is taken out again before
  // other tests run.
  sgutil::RemoveApplicationResource(sgutil::kResourceToolBar, u"Lying");
  CSGBitmapMenuController controller(1252);
  Owner owner;
  // The resources are read before the window is hooked, so a failure leaves the controller without
  // a renderer and the window as it was.
  EXPECT_THROW(controller.AttachToolBar(owner.GetHandle(), 999, 0), sgutil::CException);
  EXPECT_EQ(controller.GetRenderer().Get(), nullptr) << "nothing hooked";
}

// Conversion changes only who draws an item. Its checked, greyed, separator or popup state, its
// command id and its sub-menu must all come through, because the menu goes on working with them.
TEST(SGBitmapMenuController, ConvertsEachItemOnceAndKeepsItsState) {
  Owner owner;
  CSGBitmapMenuController controller(1252);
  ASSERT_TRUE(controller.AttachToolBar(owner.GetHandle(), kToolBar, kHighColour));
  Menu menu;
  menu.Open(owner.GetHandle(), 1);
  EXPECT_EQ(controller.GetRecordCount(), 0u) << "the system menu is only passed on";
  menu.Open(owner.GetHandle());
  using platform::kMfOwnerDraw;
  EXPECT_EQ(platform::GetMenuState(menu.menu, 0), kMfOwnerDraw);
  EXPECT_EQ(platform::GetMenuState(menu.menu, 1), kMfOwnerDraw | platform::kMfSeparator);
  EXPECT_EQ(platform::GetMenuState(menu.menu, 2), kMfOwnerDraw | platform::kMfChecked);
  EXPECT_EQ(platform::GetMenuState(menu.menu, 3), kMfOwnerDraw | platform::kMfGrayed);
  EXPECT_EQ(platform::GetMenuState(menu.menu, 4), kMfOwnerDraw | platform::kMfPopup);
  EXPECT_EQ(platform::GetSubMenu(menu.menu, 4), menu.sub) << "the sub-menu stays attached";
  EXPECT_EQ(platform::GetMenuState(menu.sub, 0), kMfOwnerDraw) << "sub-menus first";
  EXPECT_EQ(platform::GetMenuItemID(menu.menu, 0), kPrint);
  EXPECT_EQ(platform::GetMenuItemData(menu.menu, 5), 0xF00Du) << "others' items are left alone";
  EXPECT_EQ(platform::GetMenuState(menu.menu, 6), platform::kMfBitmap);
  // Print, the separator, Check, Paste and More make five, and the item in the sub-menu is the
  // sixth. The foreign item and the bitmap item get none.
  EXPECT_EQ(controller.GetRecordCount(), 6u);
  menu.Open(owner.GetHandle());
  EXPECT_EQ(controller.GetRecordCount(), 6u) << "a second opening adds no records";

  // A menu rebuilt on every opening keeps one record per item; a menu
  // destroyed frees its records.
  for (int opening = 0; opening < 1000; ++opening) {
    // Writing the text again takes away the owner-drawn state, so each opening has two items to
    // convert. With a new record every time, the count would grow by 2000 over the loop.
    platform::ModifyMenu(menu.menu, 0, platform::kMfString, kPrint, u"&Print\tCtrl+P");
    platform::ModifyMenu(menu.menu, 2, platform::kMfChecked, kCheck, u"&Check");
    menu.Open(owner.GetHandle());
  }
  EXPECT_EQ(controller.GetRecordCount(), 6u);
  Menu other;
  platform::DestroyMenu(menu.menu);
  // A fresh menu takes the place of the destroyed one, so that the destructor has a valid handle
  // to destroy.
  menu.menu = platform::CreatePopupMenu();
  other.Open(owner.GetHandle());
  // All six belong to the other menu now. Had the destroyed menu's records been kept, there would
  // be twelve.
  EXPECT_EQ(controller.GetRecordCount(), 6u);
}

// Owner-drawn items carry no text the menu could search, so the controller has to answer the typed
// letter. It puts the action in the high word and the item's position in the low word, or answers
// 0 if it has no match.
TEST(SGBitmapMenuController, AnswersMnemonicsWithTheLowestItem) {
  Owner owner;
  CSGBitmapMenuController controller(1252);
  ASSERT_TRUE(controller.AttachToolBar(owner.GetHandle(), kToolBar, kHighColour));
  Menu menu;
  menu.Open(owner.GetHandle());
  struct Case {
    char16_t typed;
    platform::LResult answer;
  } cases[] = {
      {u'p', (controls::kMncExecute << 16) | 3},  // Print and Paste: the lower one
      {u'P', (controls::kMncExecute << 16) | 3},
      {u'c', (controls::kMncExecute << 16) | 2},
      {u'm', 0},  // sub-menu items have no command: passed on
      {u'z', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<char>(c.typed));
    EXPECT_EQ(platform::SendMessage(owner.GetHandle(), controls::kWmMenuChar, c.typed,
                                    static_cast<platform::LParam>(menu.menu)),
              c.answer);
  }

  // Item texts are kept to 259 characters: a mnemonic beyond them is gone.
  const platform::MenuHandle longMenu = platform::CreatePopupMenu();
  // The ampersand is character 258 and the Y character 259, the last one kept. In the next item
  // the ampersand is itself character 259, so the N after it is cut off.
  platform::AppendMenu(longMenu, platform::kMfString, kPrint, std::u16string(257, u'x') + u"&Yes");
  platform::AppendMenu(longMenu, platform::kMfString, kPaste, std::u16string(258, u'x') + u"&No");
  platform::SendMessage(owner.GetHandle(), controls::kWmInitMenuPopup,
                        static_cast<platform::WParam>(longMenu), 0);
  EXPECT_EQ(platform::SendMessage(owner.GetHandle(), controls::kWmMenuChar, u'y',
                                  static_cast<platform::LParam>(longMenu)),
            (controls::kMncExecute << 16) | 0);
  EXPECT_EQ(platform::SendMessage(owner.GetHandle(), controls::kWmMenuChar, u'n',
                                  static_cast<platform::LParam>(longMenu)),
            0);
  platform::DestroyMenu(longMenu);
}

// The expected sizes are worked out from the font, because text widths vary between machines while
// the margins around them do not.
TEST(SGBitmapMenuController, MeasuresItemsInTheClassicAndFlatLooks) {
  Owner owner;
  Menu menu;
  platform::DeviceContext measuring(1, 1);
  // Must be the font the controller measures with, or the expected widths would not match.
  measuring.SelectFont(controls::GetDefaultControlFont());
  int32_t labelWidth = 0, textHeight = 0;
  measuring.GetTextExtentPoint(u"&Check", labelWidth, textHeight);
  {
    CSGBitmapMenuController controller(1252);
    ASSERT_TRUE(controller.AttachToolBar(owner.GetHandle(), kToolBar, kHighColour));
    menu.Open(owner.GetHandle());
    controls::MeasureItemStruct separator;
    EXPECT_EQ(Measure(owner.GetHandle(), menu, 1, separator), 1);
    EXPECT_EQ(separator.itemWidth, 10);
    EXPECT_EQ(separator.itemHeight, 6);
    controls::MeasureItemStruct check;
    Measure(owner.GetHandle(), menu, 2, check);
    // The image height of 16 plus 5 gives 21, unless the text is taller.
    const int32_t height = std::max(16 + 5, textHeight);
    EXPECT_EQ(check.itemHeight, height);
    // The label, a fixed 17, and an image box as wide as the item is high but not under 16.
    EXPECT_EQ(check.itemWidth, labelWidth + 17 + std::max(16, height));
    controls::MeasureItemStruct foreign;
    EXPECT_EQ(Measure(owner.GetHandle(), menu, 5, foreign), 0) << "not ours";
    // Lets go of the window, so that the flat controller below is the only one to answer its
    // messages.
    controller.Detach();
  }
  // Items another controller converted are not this one's: a fresh menu.
  FlatController flat;
  ASSERT_TRUE(flat.AttachToolBar(owner.GetHandle(), kToolBar, kHighColour));
  const Menu flatMenu;
  flatMenu.Open(owner.GetHandle());
  controls::MeasureItemStruct separator;
  Measure(owner.GetHandle(), flatMenu, 1, separator);
  EXPECT_EQ(separator.itemWidth, 0);
  EXPECT_EQ(separator.itemHeight, 3);
  controls::MeasureItemStruct check;
  Measure(owner.GetHandle(), flatMenu, 2, check);
  const platform::Point text = controls::MeasureMnemonicText(measuring, u"&Check");
  // Item box: 16 + 2 × 5 wide, 16 + 2 × 3 high.
  EXPECT_EQ(check.itemHeight, std::max(22, text.y));
  // The fixed parts add up to 39, so the item is 39 wider than its text.
  EXPECT_EQ(check.itemWidth, 5 + 2 * 2 + 16 + 26 + text.x - 13 + 1);
  controls::MeasureItemStruct print;
  Measure(owner.GetHandle(), flatMenu, 0, print);
  const platform::Point printText = controls::MeasureMnemonicText(measuring, u"&Print\tCtrl+P");
  // The shortcut after the tab costs one more box width of 26, which makes 65 over the width of
  // the text.
  EXPECT_EQ(print.itemWidth, 5 + 2 * 2 + 16 + 26 + printText.x + 26 - 13 + 1) << "a tab adds a box";
}

// Checks single pixels where their place can be worked out, and counts colours where the font
// decides which pixels are set.
TEST(SGBitmapMenuController, DrawsImagesChecksAndTextInBothLooks) {
  Owner owner;
  Menu menu;
  const uint32_t highlight = controls::GetControlColor(controls::kColorHighlight);
  // System colours have red in the lowest byte and surfaces have blue there, so red and blue
  // change places: 0x00BBGGRR becomes 0x00RRGGBB.
  const uint32_t highlightRgb =
      ((highlight & 0xFF) << 16) | (highlight & 0xFF00) | (highlight >> 16);
  {
    CSGBitmapMenuController controller(1252);
    ASSERT_TRUE(controller.AttachToolBar(owner.GetHandle(), kToolBar, kHighColour));
    menu.Open(owner.GetHandle());
    // Selected Print: the image centred in a square box of the item's
    // height, framed raised; the text part in the highlight colour.
    const platform::Image print = Draw(owner.GetHandle(), menu, 0, controls::kOdsSelected);
    testsupport::SaveSurface("bitmap-menu-classic-print", print);
    // The item is 22 high, so its image box is 22 square and a 16-pixel image has a margin of 3.
    // Adding 8 lands in the middle of the image.
    EXPECT_EQ(print.At(3 + 8, 3 + 8) & 0xFFFFFF, kRed);
    EXPECT_EQ(print.At(0, 0) & 0xFFFFFF, 0xFFFFFFu) << "raised frame: button highlight";
    // The last pixel of the 22-pixel box, where the shadow edges of the raised frame meet.
    EXPECT_EQ(print.At(21, 21) & 0xFFFFFF, 0x808080u) << "raised frame: button shadow";
    // To the right of the image box and above the letters, so only the background shows here.
    EXPECT_EQ(print.At(30, 1) & 0xFFFFFF, highlightRgb);
    EXPECT_GT(CountColour(print, 0xFFFFFF), 30) << "label and shortcut in highlighted text";
    // Checked without an image: the check mark.
    const platform::Image check = Draw(owner.GetHandle(), menu, 2, controls::kOdsChecked);
    EXPECT_GT(CountColour(check, 0x000000), 40);
    // Greyed Paste: the disabled look of its image.
    const platform::Image paste = Draw(owner.GetHandle(), menu, 3, controls::kOdsGrayed);
    // The first check rules out the image's normal green, the second wants blue and green equal,
    // as they are in a grey.
    EXPECT_NE(paste.At(3 + 8, 3 + 8) & 0xFFFFFF, 0x00A000u);
    EXPECT_EQ(paste.At(3 + 8, 3 + 8) & 0xFF, (paste.At(3 + 8, 3 + 8) >> 8) & 0xFF) << "grey";
    controller.Detach();
  }
  FlatController flat;
  ASSERT_TRUE(flat.AttachToolBar(owner.GetHandle(), kToolBar, kHighColour));
  const Menu flatMenu;
  flatMenu.Open(owner.GetHandle());
  const platform::Image print = Draw(owner.GetHandle(), flatMenu, 0, controls::kOdsSelected);
  testsupport::SaveSurface("bitmap-menu-flat-print", print);
  // The flat box has margins of 5 at the sides and 3 above, so the image sits two pixels further
  // right than in the classic look.
  EXPECT_EQ(print.At(5 + 8, 3 + 8) & 0xFFFFFF, kRed) << "at the image margin";
  const platform::Image check = Draw(owner.GetHandle(), flatMenu, 2, controls::kOdsChecked);
  testsupport::SaveSurface("bitmap-menu-flat-check", check);
  EXPECT_GT(CountColour(check, controls::GetControlColor(controls::kColorMenuText)), 10)
      << "a tick";
}

// The same converted menu is drawn twice without being opened again in between. The records must
// therefore serve both looks, and the look must be settled at drawing time and not at conversion.
TEST(SGBitmapMenuController, ASettingChangeSwitchesTheLookOfTheNextDrawing) {
  Owner owner;
  SwitchableController controller;
  ASSERT_TRUE(controller.AttachToolBar(owner.GetHandle(), kToolBar, kHighColour));
  Menu menu;
  menu.Open(owner.GetHandle());
  const platform::Image classic = Draw(owner.GetHandle(), menu, 1, 0);
  EXPECT_EQ(classic.At(5, 2) & 0xFFFFFF, 0x808080u) << "the engraved line";
  controller.flat = true;
  // Announces the change in the way the system does; changing the field alone tells the controller
  // nothing.
  platform::SendMessage(owner.GetHandle(), controls::kWmSettingChange, 0, 0);
  const platform::Image flat = Draw(owner.GetHandle(), menu, 1, 0);
  const uint32_t menuBar = controls::GetControlColor(controls::kColorMenuBar);
  EXPECT_EQ(flat.At(5, 2) & 0xFFFFFF,
            ((menuBar & 0xFF) << 16) | (menuBar & 0xFF00) | ((menuBar >> 16) & 0xFF))
      << "the flat look's image column";
}

// Here a real menu loop opens, paints and closes the menu, so the conversion on opening, the
// drawing and the mnemonics are tested together. TrackMenu returns the chosen command, or 0 if
// nothing was chosen.
TEST(SGBitmapMenuController, AWindowMenuShowsConvertedItemsAndTakesTheirMnemonics) {
  Owner owner;
  CSGBitmapMenuController controller(1252);
  ASSERT_TRUE(controller.AttachToolBar(owner.GetHandle(), kToolBar, kHighColour));
  Menu menu;
  platform::Image shown;
  owner.onMenuIdle = [&](platform::WindowHandle popup) {
    // The idle message can come more than once. A captured picture marks the work as done, so the
    // keys are posted only once.
    if (!shown.pixels.empty()) return;
    // Has the popup paint now, so that the capture finds its items drawn.
    platform::UpdateWindow(popup);
    shown = platform::CaptureWindow(popup);
    platform::PostMessage(popup, platform::kWmKeyDown, 'P', 0);
    // P leads to a greyed item and leaves the menu open, so Escape is needed to end the tracking.
    platform::PostMessage(popup, platform::kWmKeyDown, controls::kVkEscape, 0);
  };
  EXPECT_EQ(controls::TrackMenu(menu.menu, controls::kTpmReturnCmd, {60, 50}, owner.GetHandle()),
            0u)
      << "P names greyed Paste, the lower of Print and Paste: nothing is chosen";
  EXPECT_EQ(CountColour(shown, kRed), 100) << "Print's image";
  // Emptied again, because the next callback uses the same test to find its first call.
  shown = {};
  owner.onMenuIdle = [&](platform::WindowHandle popup) {
    if (!shown.pixels.empty()) return;
    shown = platform::CaptureWindow(popup);
    // No Escape this time: C chooses Check, which closes the menu and returns its command.
    platform::PostMessage(popup, platform::kWmKeyDown, 'C', 0);
  };
  EXPECT_EQ(controls::TrackMenu(menu.menu, controls::kTpmReturnCmd, {60, 50}, owner.GetHandle()),
            kCheck);
}

TEST(SGBitmapMenuControllerDisplay, ShowsABitmapMenuOnTheDisplay) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  Owner owner;
  CSGBitmapMenuController controller(1252);
  ASSERT_TRUE(controller.AttachToolBar(owner.GetHandle(), kToolBar, kHighColour));
  Menu menu;
  bool seen = false;
  owner.onMenuIdle = [&](platform::WindowHandle popup) {
    if (seen) return;
    // Set before the picture is read, so that an idle message arriving during the read returns at
    // once.
    seen = true;
    const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(popup);
    testsupport::SaveSurface("bitmap-menu-on-display", shown);
    EXPECT_TRUE(testsupport::SurfacesEqual("bitmap-menu-on-display-composed", shown,
                                           platform::CaptureWindow(popup)));
    // The same count as in the captured menu of the test before, taken here from the display.
    EXPECT_EQ(CountColour(shown, kRed), 100) << "Print's image";
    EXPECT_EQ(CountColour(shown, 0x0000C0), 0) << "Sub's image is in the sub-menu only";
    // C typed: Check, chosen through the controller's mnemonic answer.
    platform::PostMessage(popup, platform::kWmKeyDown, 'C', 0);
  };
  EXPECT_EQ(controls::TrackMenu(menu.menu, controls::kTpmReturnCmd, {60, 50}, owner.GetHandle()),
            kCheck);
  // The checks on the picture sit in the callback, so this makes sure that they ran.
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace sgappshare

// The list, the history combo and the progress dialog in real X windows:
// input made through the server's test extension, pictures read back from
// the server and saved. Runs on the display that SG_TEST_DISPLAY names (the
// test scripts start a virtual one); skipped without one.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "guiwindow/testdisplay.h"
#include "platform/graphics/devicecontext.h"
#include "platform/graphics/font.h"
#include "platform/windows/display.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/bitmapslider.h"
#include "sgctls/colorbtn.h"
#include "sgctls/columntree.h"
#include "sgctls/controls/edit.h"
#include "sgctls/documenttabctrl.h"
#include "sgctls/fontcombobox.h"
#include "sgctls/historycombo.h"
#include "sgctls/iconbutton.h"
#include "sgctls/progressdialog.h"
#include "sgctls/splitterwnd.h"
#include "sgctls/virtuallistctrl.h"
#include "surfacecheck/surfacecheck.h"

namespace sgctls {
namespace controlsdisplay_test {

constexpr int32_t kLeft = 40;
constexpr int32_t kTop = 30;
constexpr uint32_t kKeySymbolEnd = 0xFF57;
constexpr uint32_t kKeySymbolReturn = 0xFF0D;
constexpr uint32_t kKeySymbolB = 0x62;
constexpr uint32_t kKeySymbolRight = 0xFF53;

class Rows : public IVirtualListSupplier {
 public:
  // Rows named by a number, or all by one text.
  explicit Rows(std::u16string text = u"") : m_text(std::move(text)) {}
  void CacheHint(int32_t, int32_t) override {}
  void GetDispInfo(controls::LvItem& item) override {
    const std::string text = "row " + std::to_string(item.item);
    controls::CopyCellText(item,
                           m_text.empty() ? std::u16string(text.begin(), text.end()) : m_text);
  }
  int32_t FindItem(int32_t, const controls::LvFindInfo&) override { return -1; }
  int32_t GetItemCount() override { return 1000; }

 private:
  std::u16string m_text;
};

constexpr int32_t kSplitterId = 3;

class Window : public controls::CControl {
 public:
  int commits = 0;
  std::function<void(platform::WindowHandle)> onMenuIdle;
  std::vector<uint32_t> splitterCodes;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message == controls::kWmEnterIdle && onMenuIdle) {
      onMenuIdle(static_cast<platform::WindowHandle>(lParam));
      return 0;
    }
    if (message == platform::kWmCommand && (wParam & 0xFFFF) == kSplitterId) {
      splitterCodes.push_back(static_cast<uint32_t>(wParam >> 16));
    } else if (message == platform::kWmCommand && (wParam >> 16) == kHistoryComboCommit) {
      ++commits;
    }
    return CControl::WindowProc(message, wParam, lParam);
  }
};

void PressKey(uint32_t keySymbol) {
  const uint32_t key = platform::KeyCodeOfKeySymbol(keySymbol);
  ASSERT_NE(key, 0u);
  platform::SynthesizeKey(key, true);
  platform::SynthesizeKey(key, false);
}

void ClickAt(int32_t x, int32_t y) {
  platform::SynthesizePointerMove(x, y);
  platform::SynthesizeButton(1, true);
  platform::SynthesizeButton(1, false);
}

// Pixels inside the area (window coordinates) as dark as text is drawn.
int32_t InkIn(const platform::Image& picture, const platform::Rect& area) {
  int32_t ink = 0;
  for (int32_t y = std::max(area.top, 0); y < std::min<int32_t>(area.bottom, picture.height); ++y) {
    for (int32_t x = std::max(area.left, 0); x < std::min<int32_t>(area.right, picture.width);
         ++x) {
      const uint32_t pixel = picture.pixels[size_t(y) * picture.width + size_t(x)];
      if (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 100) ++ink;
    }
  }
  return ink;
}

// Saves what the server shows once the window and its children have
// painted, and checks that it is what they composed and that each area
// where text or a dark fill stands has ink: a picture still white would
// match an unpainted composition too.
void Show(const std::string& name, platform::WindowHandle window,
          const std::vector<platform::Rect>& inkAreas) {
  const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(window);
  testsupport::SaveSurface(name, shown);
  EXPECT_TRUE(
      testsupport::SurfacesEqual(name + "-composed", shown, platform::CaptureWindow(window)));
  for (const platform::Rect& area : inkAreas) {
    SCOPED_TRACE(name + " at " + std::to_string(area.left) + "," + std::to_string(area.top));
    EXPECT_GT(InkIn(shown, area), 10);
  }
}

// Which pixels of an area stand out from the colour most of the area has
// (text on any background, dark on light or light on dark).
struct SInk {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> set;
  bool At(int32_t x, int32_t y) const { return set[size_t(y) * size_t(width) + size_t(x)] != 0; }
};

int32_t Luminance(uint32_t pixel) {
  return int32_t((pixel >> 16) & 0xFF) * 3 + int32_t((pixel >> 8) & 0xFF) * 6 +
         int32_t(pixel & 0xFF);
}

SInk InkOf(const platform::Image& picture, platform::Rect area) {
  area.left = std::max(area.left, 0);
  area.top = std::max(area.top, 0);
  area.right = std::min<int32_t>(area.right, int32_t(picture.width));
  area.bottom = std::min<int32_t>(area.bottom, int32_t(picture.height));
  SInk ink;
  ink.width = std::max(0, area.right - area.left);
  ink.height = std::max(0, area.bottom - area.top);
  std::vector<int32_t> levels;
  for (int32_t y = area.top; y < area.bottom; ++y) {
    for (int32_t x = area.left; x < area.right; ++x) {
      levels.push_back(Luminance(picture.pixels[size_t(y) * picture.width + size_t(x)]));
    }
  }
  if (levels.empty()) return ink;
  std::vector<int32_t> sorted = levels;
  std::nth_element(sorted.begin(), sorted.begin() + ptrdiff_t(sorted.size() / 2), sorted.end());
  const int32_t background = sorted[sorted.size() / 2];
  ink.set.reserve(levels.size());
  // Half the way from the background to black or white.
  for (const int32_t level : levels) ink.set.push_back(std::abs(level - background) > 640 ? 1 : 0);
  return ink;
}

// The text drawn in the font as the drawing context lays it out, cut to
// its ink.
SInk WordAsDrawn(const std::shared_ptr<const platform::Font>& font, std::u16string_view text,
                 uint32_t options) {
  platform::DeviceContext context(200, 40);
  context.SelectFont(font);
  context.SetBkMode(platform::kTransparent);
  context.SetTextAlign(platform::kTaTop);
  context.ExtTextOut(8, 8, options, nullptr, text);
  const SInk whole = InkOf(context.surface, {0, 0, 200, 40});
  int32_t left = whole.width, top = whole.height, right = 0, bottom = 0;
  for (int32_t y = 0; y < whole.height; ++y) {
    for (int32_t x = 0; x < whole.width; ++x) {
      if (!whole.At(x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x + 1);
      top = std::min(top, y);
      bottom = std::max(bottom, y + 1);
    }
  }
  return InkOf(context.surface, {left, top, right, bottom});
}

// The least share of the word's ink pixels that differ from the area's,
// over every place the word could stand in the area: near 0 where the
// area shows the word as drawn.
double BestMismatch(const SInk& area, const SInk& word) {
  int32_t inked = 0;
  for (const uint8_t pixel : word.set) inked += pixel;
  if (inked == 0) return 1.0;
  int32_t best = inked * 4;
  for (int32_t dy = 0; dy + word.height <= area.height; ++dy) {
    for (int32_t dx = 0; dx + word.width <= area.width; ++dx) {
      int32_t differing = 0;
      for (int32_t y = 0; y < word.height && differing < best; ++y) {
        for (int32_t x = 0; x < word.width; ++x)
          differing += word.At(x, y) != area.At(dx + x, dy + y);
      }
      best = std::min(best, differing);
    }
  }
  return double(best) / inked;
}

// How far the area of the picture is from showing the text, whole, as the
// font draws it (0: exactly).
double MismatchOfText(const platform::Image& picture, const platform::Rect& area,
                      const std::shared_ptr<const platform::Font>& font, std::u16string_view text,
                      uint32_t options = 0) {
  return BestMismatch(InkOf(picture, area), WordAsDrawn(font, text, options));
}

// The area of the picture shows the right-to-left word in the font in its
// reading order, and not its letters left to right in the order stored.
void ExpectReadsRightToLeft(const std::string& name, const platform::Image& picture,
                            const platform::Rect& area,
                            const std::shared_ptr<const platform::Font>& font,
                            std::u16string_view word) {
  SCOPED_TRACE(name);
  ASSERT_NE(font, nullptr);
  const double laidOut = MismatchOfText(picture, area, font, word);
  const double stored = MismatchOfText(picture, area, font, word, platform::kEtoIgnoreLanguage);
  EXPECT_LT(laidOut, 0.15);
  EXPECT_GT(stored, laidOut + 0.3);
}

std::shared_ptr<const platform::Font> TabFont() {
  platform::LogFont request;
  request.faceName = u"DejaVu Sans";
  request.height = -11;
  return platform::Font::Create(request, 96);
}

// The columns of the area where a line of ink runs through its height
// (less its first and last row): where an edit's caret stands.
std::vector<int32_t> FullHeightColumns(const platform::Image& picture, const platform::Rect& area) {
  std::vector<int32_t> columns;
  const SInk ink = InkOf(picture, area);
  for (int32_t x = 0; x < ink.width; ++x) {
    bool full = true;
    for (int32_t y = 1; y + 1 < ink.height && full; ++y) full = ink.At(x, y);
    if (full) columns.push_back(area.left + x);
  }
  return columns;
}

TEST(ControlsDisplay, ListComboAndProgressDialogAnswerKeysAndClicks) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  Window window;
  ASSERT_TRUE(window.CreateControl(0, platform::kWsPopup | platform::kWsVisible,
                                   {kLeft, kTop, kLeft + 420, kTop + 220}, platform::kNoWindow, 0));
  Rows rows;
  CSGVirtualListCtrl list;
  list.SetSupplier(&rows);
  ASSERT_TRUE(list.Create(platform::kWsVisible, {0, 0, 200, 200}, window.GetHandle(), 1));
  list.InsertColumn(0, u"Row", 180);
  list.SetItemCount(1000);
  CSGHistoryCombo combo(12, true, true);
  ASSERT_TRUE(combo.Create(platform::kWsVisible, {220, 10, 400, 32}, window.GetHandle(), 2));
  combo.AddEntry(u"Bethlehem");
  combo.SetText(u"");

  // A click on the fourth row selects it; End goes to the last row.
  platform::Rect row;
  ASSERT_TRUE(list.GetItemRect(3, row, controls::kLvirBounds));
  ClickAt(kLeft + 20, kTop + row.top + 3);
  ASSERT_TRUE(
      testsupport::PumpUntil([&] { return list.GetNextItem(-1, controls::kLvniSelected) == 3; }));
  PressKey(kKeySymbolEnd);
  ASSERT_TRUE(
      testsupport::PumpUntil([&] { return list.GetNextItem(-1, controls::kLvniSelected) == 999; }));
  EXPECT_EQ(list.GetTopIndex(), 1000 - list.GetCountPerPage());

  // Typing into the combo completes from its history; Enter commits.
  ClickAt(kLeft + 260, kTop + 20);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return platform::GetFocus() == combo.GetHandle(); }));
  PressKey(kKeySymbolB);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return combo.GetText() == u"Bethlehem"; }));
  PressKey(kKeySymbolReturn);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return window.commits == 1; }));
  // The first rows' text in the list, the committed entry in the combo.
  Show("controls-on-display", window.GetHandle(),
       {{0, row.top, 200, row.bottom}, {220, 10, 400, 32}});

  // The progress dialog: a click on Cancel is seen by IsCancelled.
  controls::SDialogTemplate dialogTemplate;
  dialogTemplate.width = 240;
  dialogTemplate.height = 100;
  dialogTemplate.items = {
      {controls::EDialogItemKind::kStaticText, 10, {8, 8, 232, 24}, u"Extracting"},
      {controls::EDialogItemKind::kProgressBar, 11, {8, 30, 232, 46}, u""},
      {controls::EDialogItemKind::kButton, controls::kIdCancel, {90, 60, 150, 84}, u"Cancel"}};
  CSGProgressDialog progress(dialogTemplate, u"Progress", u"Extracting", 10, 11, 10,
                             window.GetHandle(), CSGProgressDialog::kNormalMode);
  ASSERT_TRUE(progress.Create());
  platform::ShowWindow(progress.GetHandle(), platform::kSwShow);
  progress.Begin(10);
  progress.Step(4);
  // The label, the bar filled to four tenths in the dark highlight colour,
  // the button's text.
  Show("progress-on-display", progress.GetHandle(),
       {{8, 8, 232, 24}, {10, 32, 90, 44}, {90, 60, 150, 84}});
  platform::Rect button;
  platform::GetWindowRect(progress.GetDlgItem(controls::kIdCancel), button);
  ClickAt(button.left + 10, button.top + 10);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return progress.IsCancelled(); }));
}

TEST(ControlsDisplay, TwoQuickClicksOnTheSplitterAreADoubleClick) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  Window window;
  ASSERT_TRUE(window.CreateControl(0, platform::kWsPopup | platform::kWsVisible,
                                   {kLeft, kTop, kLeft + 200, kTop + 200}, platform::kNoWindow, 0));
  CSGSplitterWnd bar;
  ASSERT_TRUE(bar.Create(window.GetHandle(), kSplitterId));
  bar.Configure(true, 20, 20, CSGSplitterWnd::kAdjustNone);
  bar.SetContainerRect({0, 0, 200, 200});
  bar.SetPosition(100);
  platform::SyncDisplay();
  // The first click ends a drag that moved nothing; the second is the
  // double click.
  ClickAt(kLeft + 50, kTop + 101);
  ClickAt(kLeft + 50, kTop + 101);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return window.splitterCodes.size() >= 2; }));
  EXPECT_EQ(window.splitterCodes, (std::vector<uint32_t>{kSplitterMoved, kSplitterDoubleClicked}));
}

class TabListener : public CDocumentTabCtrl::IEventListener {
 public:
  void ItemSelected(int32_t) override {}
  void CurrentItemClicked(int32_t) override {}
  void ItemLeaving(int32_t) override {}
  void ExtraMenuItemChosen(int32_t) override {}
  bool BeforeCommand(int32_t) override { return true; }
  void CloseButtonClicked() override {}
  bool IsItemClosable(int32_t) override { return true; }
};

platform::Image Solid(uint32_t width, uint32_t height, uint32_t color) {
  return {width, height, std::vector<uint32_t>(size_t{width} * height, 0xFF000000 | color)};
}

TEST(ControlsDisplay, ButtonsTabsSliderFontsAndAMenuOnTheDisplay) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  Window window;
  ASSERT_TRUE(window.CreateControl(0, platform::kWsPopup | platform::kWsVisible,
                                   {kLeft, kTop, kLeft + 560, kTop + 200}, platform::kNoWindow, 0));
  TabListener listener;
  CDocumentTabCtrl tabs;
  // Tabs share the strip equally: wide enough for each name beside its
  // image and the current tab's close box.
  ASSERT_TRUE(tabs.Create(platform::kWsVisible, {0, 0, 460, 28}, window.GetHandle(), 1001));
  tabs.SetEventListener(&listener);
  const CDocumentTabCtrl::ImageList images{Solid(16, 16, 0x2060C0)};
  for (const char16_t* text : {u"Romans", u"Bread & Butter", u"Genesis"}) {
    tabs.InsertItem(text, 0, nullptr, &images, 0);
  }
  CSGIconButton iconButton(true);
  ASSERT_TRUE(iconButton.Create(window.GetHandle(), 2, {470, 2, 530, 26}));
  iconButton.SetIcon(Solid(16, 16, 0xC02020), 16, 16);
  CBitmapSlider slider;
  ASSERT_TRUE(slider.Create(window.GetHandle(), 3, {10, 40, 210, 60}, false));
  const platform::Image channel = Solid(8, 8, 0xA0A0A0);
  const platform::Image thumb = Solid(10, 20, 0x204080);
  slider.SetBitmapChannel(&channel, nullptr, false, 0);
  slider.SetBitmapThumb(&thumb, nullptr, false, 0);
  slider.SetRange(0, 1000);
  slider.SetPos(400);
  CSGColorBtn colorButton;
  ASSERT_TRUE(colorButton.Create(window.GetHandle(), 4, {230, 40, 300, 64}));
  colorButton.SetColorIndex(12);
  CSGFontComboBox fonts(true, 0);
  ASSERT_TRUE(fonts.Create(platform::kWsVisible, {10, 80, 210, 102}, window.GetHandle(), 5));
  fonts.FillFontList();
  ASSERT_GT(fonts.GetCount(), 0);
  fonts.SetCurSel(0);
  // The tabs' names, the slider's dark thumb, the font list's field.
  Show("tabs-buttons-slider-on-display", window.GetHandle(),
       {{0, 0, 460, 28}, {10, 40, 210, 60}, {10, 80, 210, 102}});
  const platform::Image strip = testsupport::ReadDisplayedWindowWhenPainted(window.GetHandle());
  for (const std::u16string_view name : {u"Romans", u"Bread & Butter", u"Genesis"}) {
    SCOPED_TRACE(std::string(name.begin(), name.end()) + " whole in its tab");
    EXPECT_LT(MismatchOfText(strip, {0, 0, 460, 28}, TabFont(), name), 0.15);
  }

  Window treeWindow;
  ASSERT_TRUE(treeWindow.CreateControl(0, platform::kWsPopup | platform::kWsVisible,
                                       {kLeft, kTop + 220, kLeft + 190, kTop + 330},
                                       platform::kNoWindow, 0));
  CColumnTreeWnd playList;
  ASSERT_TRUE(playList.Create(platform::kWsVisible, {0, 0, 190, 110}, treeWindow.GetHandle(), 6));
  playList.GetHeaderCtrl().InsertItem(0, u"Title", 110);
  playList.GetHeaderCtrl().InsertItem(1, u"Length", 60);
  playList.GetHeaderCtrl().InsertItem(2, u"Kind", 60);
  playList.UpdateColumns();
  const controls::TreeItem psalms = playList.GetTreeCtrl().InsertItem(u"Psalms\t1:02:00\tAudio");
  playList.GetTreeCtrl().InsertItem(u"Psalm 23\t3:10\tAudio", psalms);
  playList.GetTreeCtrl().Expand(psalms, controls::ETreeExpand::kExpand);
  // Both rows, each with its title and length.
  Show("column-tree-on-display", treeWindow.GetHandle(),
       {{0, 0, 110, 18}, {0, 18, 110, 36}, {110, 0, 190, 36}});

  // A drag of the slider's thumb to the middle of its track.
  const int32_t centre = slider.PositionToPixel(400);
  platform::SynthesizePointerMove(kLeft + 10 + centre, kTop + 50);
  platform::SynthesizeButton(1, true);
  platform::SynthesizePointerMove(kLeft + 10 + 100, kTop + 50);
  platform::SynthesizeButton(1, false);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return slider.GetPos() == 500; }));

  // The open font list, names in their own faces.
  fonts.ShowDropDown(true);
  platform::Rect field;
  platform::GetWindowRect(fonts.GetHandle(), field);
  const platform::WindowHandle list = platform::WindowFromPoint({field.left + 5, field.bottom + 5});
  ASSERT_NE(list, platform::kNoWindow);
  Show("font-list-on-display", list, {{0, 0, 60, 20}});
  fonts.ShowDropDown(false);

  // An image-list menu chosen from by a click on the server.
  CDocumentTabCtrl::CImageListMenu menu;
  menu.AppendItem(0, 0x3000, u"Romans", &images, 0);
  menu.AppendItem(0, 0x3001, u"Bread && Butter", &images, 0);
  menu.AppendItem(0, 0x3002, u"Genesis", &images, -1);
  bool clicked = false;
  window.onMenuIdle = [&](platform::WindowHandle popup) {
    if (clicked) return;
    clicked = true;
    Show("image-list-menu-on-display", popup, {{24, 2, 100, 66}});
    platform::Rect rect;
    platform::GetWindowRect(popup, rect);
    ClickAt(rect.left + 30, rect.top + 2 + 22 + 10);
  };
  EXPECT_EQ(menu.Track(controls::kTpmReturnCmd, {kLeft + 50, kTop + 50}, window.GetHandle()),
            0x3001u);
}

TEST(ControlsDisplay, RightToLeftWordsReadRightToLeftInTabsListsMenusAndEdits) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  constexpr std::u16string_view kWord = u"עברית";
  Window window;
  ASSERT_TRUE(window.CreateControl(0, platform::kWsPopup | platform::kWsVisible,
                                   {kLeft, kTop, kLeft + 420, kTop + 160}, platform::kNoWindow, 0));
  TabListener listener;
  CDocumentTabCtrl tabs;
  ASSERT_TRUE(tabs.Create(platform::kWsVisible, {0, 0, 400, 28}, window.GetHandle(), 1));
  tabs.SetEventListener(&listener);
  tabs.InsertItem(std::u16string(kWord), 0, nullptr, nullptr, 0);
  tabs.InsertItem(u"Genesis", 0, nullptr, nullptr, 0);
  Rows rows{std::u16string(kWord)};
  CSGVirtualListCtrl list;
  list.SetSupplier(&rows);
  ASSERT_TRUE(list.Create(platform::kWsVisible, {0, 40, 200, 150}, window.GetHandle(), 2));
  list.InsertColumn(0, u"Name", 180);
  list.SetItemCount(1000);
  controls::CEdit edit;
  ASSERT_TRUE(edit.CreateControl(0, platform::kWsChild | platform::kWsVisible, {220, 40, 400, 64},
                                 window.GetHandle(), 3, kWord));

  const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(window.GetHandle());
  testsupport::SaveSurface("right-to-left-controls-on-display", shown);
  ExpectReadsRightToLeft("tab", shown, {0, 0, 340, 28}, TabFont(), kWord);
  platform::Rect row;
  ASSERT_TRUE(list.GetItemRect(0, row, controls::kLvirBounds));
  ExpectReadsRightToLeft("list row", shown, {0, 40 + row.top, 200, 40 + row.bottom},
                         controls::GetDefaultControlFont(), kWord);
  ExpectReadsRightToLeft("edit", shown, {220, 40, 400, 64}, controls::GetDefaultControlFont(),
                         kWord);

  // In the edit, Right moves the caret one letter to the right on the
  // screen: back through the word's letters, from its end (on the left).
  ClickAt(kLeft + 390, kTop + 52);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return platform::GetFocus() == edit.GetHandle(); }));
  PressKey(kKeySymbolEnd);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return edit.GetCaret() == 5; }));
  const platform::Rect inner{223, 42, 397, 62};
  std::vector<int32_t> carets;
  for (int step = 0; step < 3; ++step) {
    const platform::Image picture = testsupport::ReadDisplayedWindowWhenPainted(window.GetHandle());
    if (step == 0) testsupport::SaveSurface("right-to-left-edit-caret-on-display", picture);
    const std::vector<int32_t> columns = FullHeightColumns(picture, inner);
    ASSERT_EQ(columns.size(), 1u) << "step " << step;
    carets.push_back(columns[0]);
    PressKey(kKeySymbolRight);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return edit.GetCaret() == 4 - step; }))
        << "step " << step;
  }
  EXPECT_LT(carets[0], carets[1]);
  EXPECT_LT(carets[1], carets[2]);

  // A menu item.
  CDocumentTabCtrl::CImageListMenu menu;
  menu.AppendItem(0, 0x3000, std::u16string(kWord), nullptr, -1);
  menu.AppendItem(0, 0x3001, u"Genesis", nullptr, -1);
  bool clicked = false;
  window.onMenuIdle = [&](platform::WindowHandle popup) {
    if (clicked) return;
    clicked = true;
    const platform::Image picture = testsupport::ReadDisplayedWindowWhenPainted(popup);
    testsupport::SaveSurface("right-to-left-menu-on-display", picture);
    ExpectReadsRightToLeft("menu item", picture,
                           {0, 0, int32_t(picture.width), int32_t(picture.height) / 2},
                           controls::GetDefaultControlFont(), kWord);
    platform::Rect rect;
    platform::GetWindowRect(popup, rect);
    ClickAt(rect.left + 30, rect.top + 10);
  };
  EXPECT_EQ(menu.Track(controls::kTpmReturnCmd, {kLeft + 50, kTop + 50}, window.GetHandle()),
            0x3000u);
}

}  // namespace controlsdisplay_test
}  // namespace sgctls

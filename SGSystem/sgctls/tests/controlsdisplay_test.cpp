// The list, the history combo and the progress dialog in real X windows:
// input made through the server's test extension, pictures read back from
// the server and saved. Runs on the display that SG_TEST_DISPLAY names (the
// test scripts start a virtual one); skipped without one.

#include <gtest/gtest.h>

#include <vector>

#include "guiwindow/testdisplay.h"
#include "platform/display.h"
#include "platform/messagequeue.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "sgctls/historycombo.h"
#include "sgctls/progressdialog.h"
#include "sgctls/splitterwnd.h"
#include "sgctls/virtuallistctrl.h"
#include "surfacecheck/surfacecheck.h"

namespace sgctls {
namespace {

constexpr int32_t kLeft = 40;
constexpr int32_t kTop = 30;
constexpr uint32_t kKeySymbolEnd = 0xFF57;
constexpr uint32_t kKeySymbolReturn = 0xFF0D;
constexpr uint32_t kKeySymbolB = 0x62;

class Rows : public IVirtualListSupplier {
 public:
  void CacheHint(int32_t, int32_t) override {}
  void GetDispInfo(controls::LvItem& item) override {
    const std::string text = "row " + std::to_string(item.item);
    controls::CopyCellText(item, std::u16string(text.begin(), text.end()));
  }
  int32_t FindItem(int32_t, const controls::LvFindInfo&) override { return -1; }
  int32_t GetItemCount() override { return 1000; }
};

constexpr int32_t kSplitterId = 3;

class Window : public controls::CControl {
 public:
  int commits = 0;
  std::vector<uint32_t> splitterCodes;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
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

void Show(const std::string& name, platform::WindowHandle window) {
  platform::SyncDisplay();
  testsupport::PumpUntil([] {
    platform::Message message;
    return !platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmNoRemove);
  });
  const platform::Image shown = platform::ReadDisplayedWindow(window);
  testsupport::SaveSurface(name, shown);
  EXPECT_TRUE(testsupport::SurfacesEqual(name + "-composed", shown, platform::CaptureWindow(window)));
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
  ASSERT_TRUE(testsupport::PumpUntil([&] { return list.GetNextItem(-1, controls::kLvniSelected) == 3; }));
  PressKey(kKeySymbolEnd);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return list.GetNextItem(-1, controls::kLvniSelected) == 999; }));
  EXPECT_EQ(list.GetTopIndex(), 1000 - list.GetCountPerPage());

  // Typing into the combo completes from its history; Enter commits.
  ClickAt(kLeft + 260, kTop + 20);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return platform::GetFocus() == combo.GetHandle(); }));
  PressKey(kKeySymbolB);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return combo.GetText() == u"Bethlehem"; }));
  PressKey(kKeySymbolReturn);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return window.commits == 1; }));
  Show("controls-on-display", window.GetHandle());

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
  Show("progress-on-display", progress.GetHandle());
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
  EXPECT_EQ(window.splitterCodes,
            (std::vector<uint32_t>{kSplitterMoved, kSplitterDoubleClicked}));
}

}  // namespace
}  // namespace sgctls

/*
 * Drives CDialog through whole modal and modeless runs and judges it by return values, window
 * state and captured pixels. The modal tests derive a local dialog whose OnInitDialog queues the
 * input, because DoModal does not return until something ends the dialog. The later tests compare
 * child positions relative to the dialog with measured text, and pictures of controls painted with
 * and without a mnemonic.
 */
#include "sgctls/controls/dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/graphics/devicecontext.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/simplecontrols.h"

namespace sgctls::controls {
namespace {

constexpr int32_t kProgressId = 50;

// Several tests lean on the details of this template: the child with id 10 receives the posted
// keys, and the default button is the one Enter is expected to press.
SDialogTemplate TwoButtons() {
  SDialogTemplate result;
  result.title = u"Working";
  result.width = 200;
  result.height = 100;
  result.items = {{EDialogItemKind::kStaticText, 10, {8, 8, 192, 24}, u"Please wait"},
                  {EDialogItemKind::kProgressBar, kProgressId, {8, 30, 192, 44}, u""},
                  {EDialogItemKind::kDefaultButton, kIdOk, {40, 60, 100, 84}, u"OK"},
                  {EDialogItemKind::kButton, kIdCancel, {110, 60, 170, 84}, u"Cancel"}};
  return result;
}

// Posted and not sent, so that both messages wait in the queue until the modal loop fetches them;
// sent from OnInitDialog, they would press the button while the dialog is still being set up. The
// point is in the button's own coordinates, well inside its 60 by 24 pixels.
void ClickAt(platform::WindowHandle window) {
  platform::PostMessage(window, platform::kWmLButtonDown, 1, LParamFromPoint({5, 5}));
  platform::PostMessage(window, platform::kWmLButtonUp, 0, LParamFromPoint({5, 5}));
}

TEST(DialogTest, ModalDialogEndsWithTheButtonClickedAndEnablesItsOwnerAgain) {
  CControl owner;
  ASSERT_TRUE(owner.CreateControl(0, platform::kWsPopup, {0, 0, 300, 200}, platform::kNoWindow, 0));
  struct Case {
    const char* what;
    // Zero in button or key means that this kind of input is left out of the case.
    int32_t button;
    int32_t key;
    intptr_t expected;
  };
  for (const Case& c :
       {Case{"ok click", kIdOk, 0, kIdOk}, Case{"cancel click", kIdCancel, 0, kIdCancel},
        Case{"escape", 0, kVkEscape, kIdCancel}, Case{"enter", 0, kVkReturn, kIdOk}}) {
    SCOPED_TRACE(c.what);
    struct Probe : CDialog {
      using CDialog::CDialog;
      int32_t button = 0;
      int32_t key = 0;
      bool OnInitDialog() override {
        if (button != 0) ClickAt(GetDlgItem(button));
        // The key goes to the static text and not to a button, so the result shows that the dialog
        // itself turns Escape into kIdCancel and Enter into kIdOk.
        if (key != 0) platform::PostMessage(GetDlgItem(10), platform::kWmKeyDown, key, 0);
        return true;
      }
    } dialog(TwoButtons());
    // Must be set before DoModal, because OnInitDialog reads both during that call.
    dialog.button = c.button;
    dialog.key = c.key;
    EXPECT_EQ(dialog.DoModal(owner.GetHandle()), c.expected);
    EXPECT_EQ(dialog.GetHandle(), platform::kNoWindow);
    EXPECT_TRUE(platform::IsWindowEnabled(owner.GetHandle()));
  }
}

TEST(DialogTest, AHandlerThatThrowsLeavesTheOwnerEnabledAndTheDialogClosed) {
  CControl owner;
  ASSERT_TRUE(owner.CreateControl(0, platform::kWsPopup, {0, 0, 300, 200}, platform::kNoWindow, 0));
  struct Failing : CDialog {
    using CDialog::CDialog;
    bool OnInitDialog() override {
      ClickAt(GetDlgItem(kIdOk));
      return true;
    }
    // The exception leaves through DoModal, so enabling the owner and destroying the window must
    // also happen when the modal run does not end normally.
    void OnOK() override { throw std::runtime_error("broken"); }
  } dialog(TwoButtons());
  EXPECT_THROW(dialog.DoModal(owner.GetHandle()), std::runtime_error);
  EXPECT_TRUE(platform::IsWindowEnabled(owner.GetHandle()));
  EXPECT_EQ(dialog.GetHandle(), platform::kNoWindow);
}

TEST(DialogTest, QuitTakenByTheModalLoopIsPostedAgain) {
  struct Quitting : CDialog {
    using CDialog::CDialog;
    bool OnInitDialog() override {
      platform::PostQuitMessage(7);
      return true;
    }
  } dialog(TwoButtons());
  // Quit ends the dialog as a cancel. The modal loop has taken the message out of the queue, so it
  // must post it again with the same exit code, 7, or an outer loop would not learn that it has to
  // end.
  EXPECT_EQ(dialog.DoModal(platform::kNoWindow), kIdCancel);
  platform::Message message;
  ASSERT_TRUE(platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove));
  EXPECT_EQ(message.message, platform::kWmQuit);
  EXPECT_EQ(message.wParam, 7u);
}

TEST(DialogTest, ModelessItemsAreReachableByIdAndAnswerTheirMessages) {
  CDialog dialog(TwoButtons());
  ASSERT_TRUE(dialog.Create(platform::kNoWindow));
  const platform::WindowHandle bar = dialog.GetDlgItem(kProgressId);
  ASSERT_NE(bar, platform::kNoWindow);
  // With the range 0 to 20, one step of 1 moves the bar from 0 to 1. Setting 50 returns the
  // previous position, 1, and stores the upper limit, 20.
  platform::SendMessage(bar, kPbmSetRange32, 0, 20);
  platform::SendMessage(bar, kPbmSetStep, 1, 0);
  platform::SendMessage(bar, kPbmStepIt, 0, 0);
  EXPECT_EQ(platform::SendMessage(bar, kPbmGetPos, 0, 0), 1);
  EXPECT_EQ(platform::SendMessage(bar, kPbmSetPos, 50, 0), 1);
  EXPECT_EQ(platform::SendMessage(bar, kPbmGetPos, 0, 0), 20);
  EXPECT_EQ(platform::GetWindowText(dialog.GetDlgItem(10)), u"Please wait");
  EXPECT_EQ(dialog.GetDlgItem(99), platform::kNoWindow);
  // For a modeless dialog, EndDialog hides the window without destroying it, so the handle is
  // still valid afterwards.
  dialog.EndDialog(kIdCancel);
  EXPECT_TRUE(platform::IsWindow(dialog.GetHandle()));
  EXPECT_FALSE(platform::IsWindowVisible(dialog.GetHandle()));
}

// Screen positions are made relative to the corner of the dialog's window, not of its client area.
// They can be compared with template coordinates as long as both corners coincide, which the check
// of item 14 below relies on.
platform::Rect RectOf(const CDialog& dialog, int32_t id) {
  platform::Rect rect;
  platform::GetWindowRect(dialog.GetDlgItem(id), rect);
  platform::Rect frame;
  platform::GetWindowRect(dialog.GetHandle(), frame);
  return {rect.left - frame.left, rect.top - frame.top, rect.right - frame.left,
          rect.bottom - frame.top};
}

// Measures with the default control font, so the result is comparable with what the controls need.
// One pixel of surface is enough because nothing is drawn.
int32_t TextWidth(const std::u16string& text) {
  platform::DeviceContext context(1, 1);
  context.SelectFont(GetDefaultControlFont());
  int32_t width = 0;
  int32_t height = 0;
  context.GetTextExtentPoint(text, width, height);
  return width;
}

// Labels are as wide as their text measures, whatever width the template
// guessed; what stands right of a widened label moves along, and the
// dialog widens with it.
TEST(DialogTest, LabelsAreWidenedToTheirMeasuredText) {
  SDialogTemplate narrow;
  narrow.title = u"Print";
  narrow.width = 200;
  narrow.height = 100;
  // The first label has 30 pixels for a much longer text, and the edit starts 4 pixels right of
  // it, so widening the label must push the edit. Item 14 has 180 pixels for a short word and
  // should stay as it is.
  narrow.items = {{EDialogItemKind::kStaticText, 10, {10, 10, 40, 28}, u"Number of copies:"},
                  {EDialogItemKind::kEdit, 11, {44, 8, 90, 30}, u"1"},
                  {EDialogItemKind::kCheckBox, 12, {10, 40, 30, 58}, u"Collate"},
                  {EDialogItemKind::kRadioButton, 13, {100, 40, 190, 58}, u"All"},
                  {EDialogItemKind::kStaticText, 14, {10, 70, 190, 88}, u"Fits"}};
  CDialog dialog(narrow);
  ASSERT_TRUE(dialog.Create(platform::kNoWindow));
  const int32_t copies = TextWidth(u"Number of copies:");
  // Guards the test itself: if the text fitted into 30 pixels, nothing would need widening.
  ASSERT_GT(copies, 30);
  const platform::Rect label = RectOf(dialog, 10);
  EXPECT_GE(label.right - label.left, copies);
  const platform::Rect edit = RectOf(dialog, 11);
  EXPECT_GE(edit.left, label.right);
  // The edit is moved, not stretched: 90 - 44 = 46 pixels, as in the template.
  EXPECT_EQ(edit.right - edit.left, 46);
  const platform::Rect check = RectOf(dialog, 12);
  // Besides its text, a check box needs 17 pixels for the box and the gap.
  EXPECT_GE(check.right - check.left, 17 + TextWidth(u"Collate"));
  // The radio button on the check box's row started right of it: it moves.
  EXPECT_GE(RectOf(dialog, 13).left, check.right);
  EXPECT_EQ(RectOf(dialog, 14), (platform::Rect{10, 70, 190, 88}));
  platform::Rect client;
  platform::GetClientRect(dialog.GetHandle(), client);
  // The radio button ended at 190 in a dialog 200 wide; that margin of 10 must survive the
  // widening.
  EXPECT_GE(client.right, RectOf(dialog, 13).right + 10);
}

// A control's "&" marks its mnemonic: the letter after it is underlined and
// the ampersand is not shown. The picture of "&Suche" is
// that of "Suche" but for the underline: one row, under the "S" only.
TEST(DialogTest, ControlTextsShowTheirMnemonicUnderlinedInsteadOfTheAmpersand) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<CControl>()> make;
  };
  const std::vector<Case> cases = {
      {"static text", [] { return std::make_unique<CStaticText>(); }},
      {"button", [] { return std::make_unique<CButton>(); }},
      {"check box", [] { return std::make_unique<CCheckBox>(); }},
      {"radio button", [] { return std::make_unique<CRadioButton>(); }},
  };
  // Each picture comes from a fresh control that is destroyed on return. UpdateWindow forces the
  // painting before the capture. The creation is checked with EXPECT because ASSERT cannot be used
  // in a function that returns a value.
  const auto picture = [](const Case& c, const std::u16string& text) {
    std::unique_ptr<CControl> control = c.make();
    EXPECT_TRUE(control->CreateControl(0, platform::kWsPopup | platform::kWsVisible,
                                       {0, 0, 160, 24}, platform::kNoWindow, 0, text));
    platform::UpdateWindow(control->GetHandle());
    return platform::CaptureWindow(control->GetHandle());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const platform::Image marked = picture(c, u"&Suche nach:");
    const platform::Image plain = picture(c, u"Suche nach:");
    ASSERT_EQ(marked.width, plain.width);
    ASSERT_EQ(marked.height, plain.height);
    std::vector<uint32_t> rows;
    // Start values for a minimum and a maximum search: the first differing pixel replaces both. If
    // the pictures are equal, the check on rows stops the test before the unsigned subtraction
    // below could wrap around.
    uint32_t first = marked.width;
    uint32_t last = 0;
    for (uint32_t y = 0; y < marked.height; ++y) {
      bool differs = false;
      for (uint32_t x = 0; x < marked.width; ++x) {
        if (marked.At(x, y) == plain.At(x, y)) continue;
        differs = true;
        first = std::min(first, x);
        last = std::max(last, x);
      }
      if (differs) rows.push_back(y);
    }
    ASSERT_EQ(rows.size(), 1U) << "only the underline differs";
    EXPECT_LT(last - first + 1, static_cast<uint32_t>(TextWidth(u"Su")))
        << "the underline is under one letter";
  }
}

}  // namespace
}  // namespace sgctls::controls

#include "sgctls/controls/dialog.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/graphics/devicecontext.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/simplecontrols.h"

namespace sgctls::controls {
namespace {

constexpr int32_t kProgressId = 50;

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

void ClickAt(platform::WindowHandle window) {
  platform::PostMessage(window, platform::kWmLButtonDown, 1, LParamFromPoint({5, 5}));
  platform::PostMessage(window, platform::kWmLButtonUp, 0, LParamFromPoint({5, 5}));
}

TEST(DialogTest, ModalDialogEndsWithTheButtonClickedAndEnablesItsOwnerAgain) {
  CControl owner;
  ASSERT_TRUE(owner.CreateControl(0, platform::kWsPopup, {0, 0, 300, 200}, platform::kNoWindow, 0));
  struct Case {
    const char* what;
    int32_t button;
    int32_t key;
    intptr_t expected;
  };
  for (const Case& c : {Case{"ok click", kIdOk, 0, kIdOk}, Case{"cancel click", kIdCancel, 0, kIdCancel},
                        Case{"escape", 0, kVkEscape, kIdCancel}, Case{"enter", 0, kVkReturn, kIdOk}}) {
    SCOPED_TRACE(c.what);
    struct Probe : CDialog {
      using CDialog::CDialog;
      int32_t button = 0;
      int32_t key = 0;
      bool OnInitDialog() override {
        if (button != 0) ClickAt(GetDlgItem(button));
        if (key != 0) platform::PostMessage(GetDlgItem(10), platform::kWmKeyDown, key, 0);
        return true;
      }
    } dialog(TwoButtons());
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
  platform::SendMessage(bar, kPbmSetRange32, 0, 20);
  platform::SendMessage(bar, kPbmSetStep, 1, 0);
  platform::SendMessage(bar, kPbmStepIt, 0, 0);
  EXPECT_EQ(platform::SendMessage(bar, kPbmGetPos, 0, 0), 1);
  EXPECT_EQ(platform::SendMessage(bar, kPbmSetPos, 50, 0), 1);
  EXPECT_EQ(platform::SendMessage(bar, kPbmGetPos, 0, 0), 20);
  EXPECT_EQ(platform::GetWindowText(dialog.GetDlgItem(10)), u"Please wait");
  EXPECT_EQ(dialog.GetDlgItem(99), platform::kNoWindow);
  dialog.EndDialog(kIdCancel);
  EXPECT_TRUE(platform::IsWindow(dialog.GetHandle()));
  EXPECT_FALSE(platform::IsWindowVisible(dialog.GetHandle()));
}

platform::Rect RectOf(const CDialog& dialog, int32_t id) {
  platform::Rect rect;
  platform::GetWindowRect(dialog.GetDlgItem(id), rect);
  platform::Rect frame;
  platform::GetWindowRect(dialog.GetHandle(), frame);
  return {rect.left - frame.left, rect.top - frame.top, rect.right - frame.left, rect.bottom - frame.top};
}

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
  narrow.items = {{EDialogItemKind::kStaticText, 10, {10, 10, 40, 28}, u"Number of copies:"},
                  {EDialogItemKind::kEdit, 11, {44, 8, 90, 30}, u"1"},
                  {EDialogItemKind::kCheckBox, 12, {10, 40, 30, 58}, u"Collate"},
                  {EDialogItemKind::kRadioButton, 13, {100, 40, 190, 58}, u"All"},
                  {EDialogItemKind::kStaticText, 14, {10, 70, 190, 88}, u"Fits"}};
  CDialog dialog(narrow);
  ASSERT_TRUE(dialog.Create(platform::kNoWindow));
  const int32_t copies = TextWidth(u"Number of copies:");
  ASSERT_GT(copies, 30);
  const platform::Rect label = RectOf(dialog, 10);
  EXPECT_GE(label.right - label.left, copies);
  const platform::Rect edit = RectOf(dialog, 11);
  EXPECT_GE(edit.left, label.right);
  EXPECT_EQ(edit.right - edit.left, 46);
  const platform::Rect check = RectOf(dialog, 12);
  EXPECT_GE(check.right - check.left, 17 + TextWidth(u"Collate"));
  // The radio button on the check box's row started right of it: it moves.
  EXPECT_GE(RectOf(dialog, 13).left, check.right);
  EXPECT_EQ(RectOf(dialog, 14), (platform::Rect{10, 70, 190, 88}));
  platform::Rect client;
  platform::GetClientRect(dialog.GetHandle(), client);
  EXPECT_GE(client.right, RectOf(dialog, 13).right + 10);
}

}  // namespace
}  // namespace sgctls::controls

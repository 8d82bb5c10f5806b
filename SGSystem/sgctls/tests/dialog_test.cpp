#include "sgctls/controls/dialog.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/messagequeue.h"
#include "platform/screen.h"
#include "platform/window.h"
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

}  // namespace
}  // namespace sgctls::controls

/*
 * Drives two progress displays, a sweeping gradient bar and a modeless progress dialog, through
 * real windows of the platform layer and checks what they draw, report and leave behind. Windows
 * hang on an unseen top-level owner whose enabled state is part of what is checked. The bar is
 * advanced by hand with Step and needs a width before its step size means anything. The dialog
 * pumps the thread's message queue from IsCancelled, so tests post input first and then ask.
 * Messages left over stay in that shared queue until a test drains it.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/busygradientbar.h"
#include "sgctls/controls/simplecontrols.h"
#include "sgctls/progressdialog.h"
#include "surfacecheck/surfacecheck.h"

namespace sgctls {
namespace progress_test {

using controls::CControl;

constexpr int32_t kProgressId = 1148;
constexpr int32_t kMessageId = 1001;

// Describes a 240 by 100 dialog with a text line, a bar and a Cancel button. The text starts
// empty, so any words found there later were put in by the dialog object.
controls::SDialogTemplate ProgressTemplate() {
  controls::SDialogTemplate result;
  result.width = 240;
  result.height = 100;
  result.items = {
      {controls::EDialogItemKind::kStaticText, kMessageId, {8, 8, 232, 24}, u""},
      {controls::EDialogItemKind::kProgressBar, kProgressId, {8, 30, 232, 46}, u""},
      {controls::EDialogItemKind::kButton, controls::kIdCancel, {90, 60, 150, 84}, u"Cancel"}};
  return result;
}

// A top-level popup without the visible style, for use as parent or owner. As a local declared
// first it is destroyed last, after the bar or dialog that refers to it.
struct Owner {
  CControl window;
  Owner() { window.CreateControl(0, platform::kWsPopup, {0, 0, 400, 300}, platform::kNoWindow, 0); }
};

TEST(BusyGradientBarTest,
     SweepsBackAndForthWithinItsWidthAndDrawsTheReflectionAfterTheFirstBounce) {
  Owner owner;
  // The three counts cover the plain case and both limits for a width of 100: 10 steps give 10
  // pixels each, 0 is treated as 1 and gives 100, and 1000 would divide down to 0 but is held at
  // 1.
  for (const int32_t steps : {10, 0, 1000}) {
    SCOPED_TRACE(steps);
    CSGBusyGradientBar bar(steps, false);
    ASSERT_TRUE(bar.Create(owner.window.GetHandle(), 7));
    // The step size depends on the width, so the bar gets its 100 pixels before the first Step.
    platform::MoveWindow(bar.GetHandle(), 0, 0, 100, 12, true);
    std::vector<int32_t> offsets;
    bool reflected = false;
    // Each pass adds one offset, so the loop ends after 2000 steps. Even at one pixel a step that
    // is twenty widths of travel, enough for several bounces.
    for (int i = 0; i < 2500 && offsets.size() < 2000; ++i) {
      bar.Step();
      ASSERT_GE(bar.GetOffset(), 0);
      ASSERT_LE(bar.GetOffset(), 100);
      offsets.push_back(bar.GetOffset());
      if (!bar.IsFirstSweep()) reflected = true;
    }
    EXPECT_TRUE(reflected);
    // The sign is dropped because the sweep may be heading either way when the loop stops.
    EXPECT_EQ(std::abs(bar.GetStepSize()), steps == 1000 ? 1 : 100 / std::max(steps, 1));
  }
}

TEST(BusyGradientBarTest, DrawsTheTailBehindTheHeadAndRebuildsTheGradientAfterResizing) {
  Owner owner;
  CSGBusyGradientBar bar(10, false);
  ASSERT_TRUE(bar.Create(owner.window.GetHandle(), 7));
  platform::MoveWindow(bar.GetHandle(), 0, 0, 100, 12, true);
  for (int i = 0; i < 5; ++i) bar.Step();  // head at 41, moving right
  const platform::Image shown = platform::CaptureWindow(bar.GetHandle());
  testsupport::SaveSurface("busybar-first-sweep", shown);
  // Taken at x = 90, far right of the head at 41. During the first sweep nothing has been drawn
  // there yet, so this pixel gives the plain background to compare with.
  const uint32_t face = shown.At(90, 6);
  // Darkest just left of the head, lighter further back, face beyond it.
  EXPECT_NE(shown.At(40, 6), face);
  // Comparing the lowest colour byte is enough to tell dark from light: the smaller value next to
  // the head is the darker one.
  EXPECT_LT(shown.At(40, 6) & 0xFF, shown.At(5, 6) & 0xFF);
  EXPECT_EQ(shown.At(60, 6), face);
  // Five steps and a capture have cost one build, so the gradient is kept between paints. It is
  // rebuilt for the new width of 60, but not for an empty area, where the count stays at 2.
  EXPECT_EQ(bar.GetGradientBuilds(), 1);
  platform::MoveWindow(bar.GetHandle(), 0, 0, 60, 12, true);
  platform::UpdateWindow(bar.GetHandle());
  EXPECT_EQ(bar.GetGradientBuilds(), 2);
  platform::MoveWindow(bar.GetHandle(), 0, 0, 0, 0, true);
  platform::UpdateWindow(bar.GetHandle());
  EXPECT_EQ(bar.GetGradientBuilds(), 2);
}

class CountingProvider : public IProgressListener::ITitleAndMessageProvider {
 public:
  void GetTitleAndMessage(int32_t step, int32_t total, std::u16string& title,
                          std::u16string& message) override {
    ++calls;
    title = u"Extracting";
    // The digits are made by adding to '0', which works for 0 to 9 only. Keep the totals in these
    // tests to a single digit.
    message = std::u16string(u"step ") + char16_t(u'0' + step) + u" of " + char16_t(u'0' + total);
  }
  int calls = 0;
};

TEST(ProgressDialogTest, StepsTheBarOneAtATimeAndUpdatesTheTextsOnce) {
  Owner owner;
  CSGProgressDialog dialog(ProgressTemplate(), u"Title", u"Starting", 9, kProgressId, kMessageId,
                           owner.window.GetHandle(), CSGProgressDialog::kNormalMode);
  ASSERT_TRUE(dialog.Create());
  CountingProvider provider;
  dialog.Begin(9);
  // Attached after Begin, so the count of calls covers only what follows. Step(3) moves the bar to
  // 3 but asks for the texts once.
  dialog.SetTitleAndMessageProvider(&provider);
  dialog.Step(3);
  const platform::WindowHandle bar = dialog.GetDlgItem(kProgressId);
  EXPECT_EQ(platform::SendMessage(bar, controls::kPbmGetPos, 0, 0), 3);
  EXPECT_EQ(provider.calls, 1);
  EXPECT_EQ(platform::GetWindowText(dialog.GetHandle()), u"Extracting");
  EXPECT_EQ(platform::GetWindowText(dialog.GetDlgItem(kMessageId)), u"step 3 of 9");
}

TEST(ProgressDialogTest, WithoutAMessageControlSetMessageChangesNothing) {
  Owner owner;
  // The message control is given as 0 although the template holds a text item. The dialog then has
  // nowhere to show a message, so it keeps the constructor's text and leaves the template's item
  // empty.
  CSGProgressDialog dialog(ProgressTemplate(), u"T", u"kept", 5, kProgressId, 0,
                           owner.window.GetHandle(), CSGProgressDialog::kNormalMode);
  ASSERT_TRUE(dialog.Create());
  dialog.SetMessage(u"other");
  EXPECT_EQ(dialog.GetMessage(), u"kept");
  EXPECT_EQ(platform::GetWindowText(dialog.GetDlgItem(kMessageId)), u"");
}

TEST(ProgressDialogTest, CancelClickIsSeenByIsCancelledAndOwnersGetTheirStatesBack) {
  Owner owner;
  CControl child;
  ASSERT_TRUE(child.CreateControl(0, platform::kWsChild | platform::kWsVisible, {0, 0, 50, 50},
                                  owner.window.GetHandle(), 3));
  platform::EnableWindow(child.GetHandle(), false);  // the parent was disabled before
  {
    // The inner block ends the dialog's life before the owners are checked, since its destructor
    // gives them their states back. The owner passed is the child, yet the top-level frame above
    // it is disabled too.
    CSGProgressDialog dialog(ProgressTemplate(), u"T", u"M", 5, kProgressId, kMessageId,
                             child.GetHandle(), CSGProgressDialog::kNormalMode);
    ASSERT_TRUE(dialog.Create());
    EXPECT_FALSE(platform::IsWindowEnabled(owner.window.GetHandle()));
    EXPECT_FALSE(dialog.IsCancelled());
    const platform::WindowHandle cancel = dialog.GetDlgItem(controls::kIdCancel);
    // Posted rather than sent, so the click waits in the queue until IsCancelled pumps it. The
    // null messages that follow make sure it is found with more traffic behind it.
    platform::PostMessage(cancel, platform::kWmLButtonDown, 1, controls::LParamFromPoint({3, 3}));
    platform::PostMessage(cancel, platform::kWmLButtonUp, 0, controls::LParamFromPoint({3, 3}));
    for (int i = 0; i < 20; ++i)
      platform::PostMessage(owner.window.GetHandle(), platform::kWmNull, 0, 0);
    EXPECT_TRUE(dialog.IsCancelled());
    // A cancel is only noted. The window stays until the dialog object goes, so the caller can
    // finish its work in order.
    EXPECT_TRUE(platform::IsWindow(dialog.GetHandle()));
  }
  EXPECT_TRUE(platform::IsWindowEnabled(owner.window.GetHandle()));
  EXPECT_FALSE(platform::IsWindowEnabled(child.GetHandle()));
  EXPECT_EQ(platform::GetForegroundWindow(), owner.window.GetHandle())
      << "the frame comes to the front";
  platform::Message message;
  // Takes the remaining messages off the thread's queue so that the next test does not start with
  // them.
  while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    platform::DispatchMessage(message);
  }
}

// Posts itself a message from every one it handles.
class Reposting : public CControl {
 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    // The next message is in the queue before this one is finished, so a pump that runs until the
    // queue is empty would not come back while this window exists.
    if (message == platform::kWmApp) platform::PostMessage(GetHandle(), platform::kWmApp, 0, 0);
    return CControl::WindowProc(message, wParam, lParam);
  }
};

TEST(ProgressDialogTest, IsCancelledReturnsDespiteAStreamOfMessagesAndKeepsAQuitForTheOuterLoop) {
  Owner owner;
  CSGProgressDialog dialog(ProgressTemplate(), u"T", u"M", 5, kProgressId, kMessageId,
                           owner.window.GetHandle(), CSGProgressDialog::kBusyMode);
  ASSERT_TRUE(dialog.Create());
  ASSERT_NE(dialog.GetDlgItem(kProgressId), platform::kNoWindow);
  // In busy mode the template's progress bar is still created, so its identifier can be looked up,
  // but it is hidden.
  EXPECT_FALSE(platform::IsWindowVisible(dialog.GetDlgItem(kProgressId)));
  Reposting reposting;
  ASSERT_TRUE(reposting.CreateControl(0, platform::kWsPopup, {}, platform::kNoWindow, 0));
  platform::PostMessage(reposting.GetHandle(), platform::kWmApp, 0, 0);
  EXPECT_FALSE(dialog.IsCancelled());  // returns although the stream never ends
  // The window has to go before the loop below, which runs until the queue is empty and would
  // otherwise be fed without end.
  reposting.DestroyControl();
  platform::Message message;
  while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    platform::DispatchMessage(message);
  }
  // A quit request counts as cancelled, yet it must still be in the queue afterwards with its exit
  // code 3, or the application's own loop would run on.
  platform::PostQuitMessage(3);
  EXPECT_TRUE(dialog.IsCancelled());
  ASSERT_TRUE(platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove));
  EXPECT_EQ(message.message, platform::kWmQuit);
  EXPECT_EQ(message.wParam, 3u);
}

TEST(ProgressDialogTest, DestroyingTheWindowDeletesTheObjectAndDeletingTheObjectDestroysTheWindow) {
  Owner owner;
  // Allocated with new because destroying the window deletes the object. The pointer must not be
  // used after DestroyWindow, and there is no delete for it here.
  auto* dialog = new CSGProgressDialog(ProgressTemplate(), u"T", u"M", 5, kProgressId, kMessageId,
                                       owner.window.GetHandle(), CSGProgressDialog::kBusyMode);
  ASSERT_TRUE(dialog->Create());
  platform::DestroyWindow(dialog->GetHandle());  // LeakSanitizer reports an object left over
  EXPECT_TRUE(platform::IsWindowEnabled(owner.window.GetHandle()));

  auto* second = new CSGProgressDialog(ProgressTemplate(), u"T", u"M", 5, kProgressId, kMessageId,
                                       owner.window.GetHandle(), CSGProgressDialog::kNormalMode);
  ASSERT_TRUE(second->Create());
  // The handle is copied first because the object cannot be asked for it once it is deleted.
  const platform::WindowHandle window = second->GetHandle();
  delete second;  // AddressSanitizer reports a second deletion
  EXPECT_FALSE(platform::IsWindow(window));
}

}  // namespace progress_test
}  // namespace sgctls

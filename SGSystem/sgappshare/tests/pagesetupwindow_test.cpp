// The page setup window driven by messages as a user's keys would: columns
// through the up-down, the line check box following them, a margin that
// does not fit kept out with the error shown, then corrected; Cancel
// leaving the values alone; and the window on the test display.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "guiwindow/dialogdriving.h"
#include "guiwindow/testdisplay.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgappshare/pagesetupdialog.h"
#include "sgctls/controls/control.h"
#include "sgctls/controls/dialog.h"
#include "sgctls/controls/edit.h"
#include "surfacecheck/surfacecheck.h"

namespace sgappshare {
namespace {

namespace controls = sgctls::controls;

using testsupport::dialogtest::Child;
using testsupport::dialogtest::PostKey;
using testsupport::dialogtest::PostRetype;

class CDrivenDialog : public CEnglishPageSetupDialog {
 public:
  CDrivenDialog() : CEnglishPageSetupDialog(platform::PrinterSettings{}) {
    // One inch all round, letter, portrait, one column.
    SetValues(platform::kPaperLetter, 723, 723, 723, 723, platform::kOrientationPortrait, 1, 0);
  }

  std::function<void(platform::WindowHandle)> drive;
  std::function<void(platform::WindowHandle)> onError;
  int errors = 0;
  bool lineEnabledAtStart = true;

 protected:
  void OnInitDialog(platform::WindowHandle dialog) override {
    lineEnabledAtStart = platform::IsWindowEnabled(Child(dialog, kColumnLineCheck));
    if (drive) drive(dialog);
  }
  void ShowMarginError(platform::WindowHandle dialog) override {
    ++errors;
    if (onError) onError(dialog);
  }
};

TEST(PageSetupWindow, KeysSetColumnsLineAndMarginsAndABadMarginKeepsTheWindowOpen) {
  CDrivenDialog dialog;
  bool lineEnabledAfterSteps = false;
  dialog.drive = [&](platform::WindowHandle window) {
    const platform::WindowHandle upDown = Child(window, CCustomPageSetupDialog::kColumnsUpDown);
    PostKey(upDown, controls::kVkUp);
    PostKey(upDown, controls::kVkUp);
    PostKey(upDown, controls::kVkUp);
    PostKey(upDown, controls::kVkUp);  // stops at 4
    PostKey(upDown, controls::kVkDown);
    // The columns edit takes 1 to 4 only: "7" is dropped.
    const platform::WindowHandle columns = Child(window, CCustomPageSetupDialog::kColumnsEdit);
    platform::PostMessage(columns, controls::kEmSetSel, 0, -1);
    platform::PostMessage(columns, platform::kWmChar, u'7', 0);
    PostKey(Child(window, CCustomPageSetupDialog::kColumnLineCheck), controls::kVkSpace);
    PostKey(Child(window, CCustomPageSetupDialog::kPaperCombo), controls::kVkDown);  // legal
    PostKey(Child(window, CCustomPageSetupDialog::kOrientationCombo),
            controls::kVkDown);  // landscape
    // Fourteen inches on the left and one on the right do not fit the
    // fourteen of landscape legal paper.
    PostRetype(Child(window, CCustomPageSetupDialog::kLeftEdit), u"14x");
    PostKey(window, controls::kVkReturn);
  };
  dialog.onError = [&](platform::WindowHandle window) {
    lineEnabledAfterSteps =
        platform::IsWindowEnabled(Child(window, CCustomPageSetupDialog::kColumnLineCheck));
    // The left edit gets the focus with its text selected: typing replaces it.
    const platform::WindowHandle left = Child(window, CCustomPageSetupDialog::kLeftEdit);
    for (const char16_t unit : std::u16string(u"0.5"))
      platform::PostMessage(left, platform::kWmChar, unit, 0);
    PostKey(window, controls::kVkReturn);
  };
  EXPECT_EQ(dialog.DoModal(platform::kNoWindow), controls::kIdOk);
  EXPECT_FALSE(dialog.lineEnabledAtStart);
  EXPECT_TRUE(lineEnabledAfterSteps);
  EXPECT_EQ(dialog.errors, 1);
  EXPECT_EQ(dialog.GetColumns(), 3u);
  EXPECT_TRUE(dialog.HasColumnLine());
  EXPECT_EQ(dialog.GetPaperSize(), platform::kPaperLegal);
  EXPECT_EQ(dialog.GetOrientation(), platform::kOrientationLandscape);
  double top = 0, left = 0, bottom = 0, right = 0;
  dialog.GetMargins(top, left, bottom, right);
  EXPECT_DOUBLE_EQ(left, 500 * CCustomPageSetupDialog::kUnitFactor);
  EXPECT_DOUBLE_EQ(top, 723);
  EXPECT_DOUBLE_EQ(right, 723);
}

TEST(PageSetupWindow, CancelAfterARefusedMarginKeepsTheValuesAsTheyWere) {
  CDrivenDialog dialog;
  dialog.drive = [&](platform::WindowHandle window) {
    PostKey(Child(window, CCustomPageSetupDialog::kColumnsUpDown), controls::kVkUp);
    PostRetype(Child(window, CCustomPageSetupDialog::kTopEdit), u"12");
    PostKey(window, controls::kVkReturn);
  };
  dialog.onError = [](platform::WindowHandle window) { PostKey(window, controls::kVkEscape); };
  EXPECT_EQ(dialog.DoModal(platform::kNoWindow), controls::kIdCancel);
  EXPECT_EQ(dialog.errors, 1);
  EXPECT_EQ(dialog.GetColumns(), 1u);
  double top = 0, left = 0, bottom = 0, right = 0;
  dialog.GetMargins(top, left, bottom, right);
  EXPECT_DOUBLE_EQ(top, 723);
}

TEST(PageSetupWindow, ShowsOnTheDisplay) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  static platform::Image s_picture;
  static platform::WindowHandle s_window = platform::kNoWindow;
  CDrivenDialog dialog;
  dialog.drive = [](platform::WindowHandle window) {
    s_window = window;
    PostKey(Child(window, CCustomPageSetupDialog::kColumnsUpDown), controls::kVkUp);
    PostKey(Child(window, CCustomPageSetupDialog::kColumnLineCheck), controls::kVkSpace);
    // A thread timer is the last thing retrieval hands out: the window has
    // painted by then.
    platform::SetTimer(platform::kNoWindow, 0, 10,
                       [](platform::WindowHandle, uint32_t, uintptr_t id, uint32_t) {
                         platform::KillTimer(platform::kNoWindow, id);
                         s_picture = testsupport::ReadDisplayedWindowWhenPainted(s_window);
                         PostKey(s_window, controls::kVkEscape);
                       });
  };
  EXPECT_EQ(dialog.DoModal(platform::kNoWindow), controls::kIdCancel);
  testsupport::SaveSurface("page-setup-on-display", s_picture);
  ASSERT_EQ(s_picture.width, 370u);
  // The sample page is white with black text lines in two columns and the
  // line between them.
  EXPECT_EQ(s_picture.At(250, 16) & 0xFFFFFF, 0xFFFFFFu);
  uint32_t dark = 0;
  for (uint32_t y = 20; y < 170; ++y) {
    for (uint32_t x = 246; x < 350; ++x) dark += (s_picture.At(x, y) & 0xFFFFFF) == 0 ? 1 : 0;
  }
  EXPECT_GT(dark, 1000u);
}

}  // namespace
}  // namespace sgappshare

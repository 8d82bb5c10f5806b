// Page setup values: margins through the record's unit and the printer's
// minimum, the margin check and its focus, columns, and the sample page.

#include "sgappshare/pagesetupdialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "guiwindow/dialogdriving.h"
#include "platform/graphics/devicecontext.h"
#include "platform/windows/screen.h"
#include "sgappshare/defaultprintersettings.h"
#include "sgctls/controls/dialog.h"
#include "sggui/nativewindow/win32graphics.h"

namespace sgappshare {
namespace {

using Dialog = CCustomPageSetupDialog;

TEST(PageSetupDialog, TheMarginCheckAcceptsTheWholeWidthAndFocusesTheOffendingEdit) {
  // focus is the id of the edit that should get the focus, or 0 when the margins fit.
  struct Case {
    double top, left, bottom, right;
    int32_t focus;
  };
  // A pair may add up to exactly the paper's size: 3000 + 3000 passes against 6000, while 3000 +
  // 3000.1 fails. The larger margin of a failing pair is blamed, except that a left margin wider
  // than the paper is blamed even if the right one is larger still.
  const double w = 6000;
  const double h = 8000;
  const Case cases[] = {
      {0, 3000, 0, 3000, 0},
      {0, 3000, 0, 3000.1, Dialog::kRightEdit},
      {0, 3000.1, 0, 3000, Dialog::kLeftEdit},  // left > right
      {0, 6500, 0, 7000, Dialog::kLeftEdit},    // left alone is too wide
      {4000, 0, 4000, 0, 0},
      {4000.1, 0, 4000, 0, Dialog::kTopEdit},  // bottom < top
      {3000, 0, 5500, 0, Dialog::kBottomEdit},
      {4000.1, 3000.1, 4000, 3000, Dialog::kTopEdit},  // both: the height rule wins
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Dialog::CheckMargins(c.top, c.left, c.bottom, c.right, w, h), c.focus)
        << c.top << " " << c.left << " " << c.bottom << " " << c.right;
  }
}

TEST(PageSetupDialog, ValuesComeBackThroughTheRecordAndTheCheckUsesThePrintersPaper) {
  platform::PrinterSettings settings;
  settings.outputFile = "/nonexistent/unused.pdf";
  CEnglishPageSetupDialog dialog(settings);
  EXPECT_EQ(dialog.GetErrorText(),
            u"The margins overlap or they are off the paper.\nEnter a different margin size.");
  // Margins go in as top, left, bottom, right at 723 units to the inch, so these are one inch, a
  // half, a tenth and none. The last two arguments are the column count and the line flag.
  dialog.SetValues(platform::kPaperA4, 723, 361.5, 72.3, 0, platform::kOrientationLandscape, 7, 5);
  double top = 0, left = 0, bottom = 0, right = 0;
  dialog.GetMargins(top, left, bottom, right);
  EXPECT_DOUBLE_EQ(top, 723);
  EXPECT_DOUBLE_EQ(left, 361.5);
  EXPECT_DOUBLE_EQ(bottom, 72.3);
  EXPECT_DOUBLE_EQ(right, 0);
  EXPECT_EQ(dialog.GetPaperSize(), platform::kPaperA4);
  EXPECT_EQ(dialog.GetOrientation(), platform::kOrientationLandscape);
  // Seven is outside the one to four columns allowed and falls back to 1, while any nonzero line
  // flag, here 5, reads back as true.
  EXPECT_EQ(dialog.GetColumns(), 1u);
  EXPECT_TRUE(dialog.HasColumnLine());
  EXPECT_EQ(dialog.CheckMargins(), 0);
  // Landscape A4 is 11.69 inches wide: six inches each side do not fit.
  dialog.SetValues(platform::kPaperA4, 0, 6 * 723, 0, 6 * 723, platform::kOrientationLandscape, 3,
                   0);
  // The two margins are equal, so neither is the larger, and the right edit is the one named.
  EXPECT_EQ(dialog.CheckMargins(), Dialog::kRightEdit);
  EXPECT_EQ(dialog.GetColumns(), 3u);
  EXPECT_FALSE(dialog.HasColumnLine());
  // Stored values that are no numbers, or out of all measure.
  dialog.SetValues(platform::kPaperA4, std::nan(""), -std::numeric_limits<double>::infinity(), -5,
                   std::numeric_limits<double>::infinity(), platform::kOrientationPortrait, 1, 0);
  // Not a number, minus infinity and a negative margin become 0. Plus infinity stays a huge value
  // instead, so the check below still refuses it.
  dialog.GetMargins(top, left, bottom, right);
  EXPECT_DOUBLE_EQ(top, 0);
  EXPECT_DOUBLE_EQ(left, 0);
  EXPECT_DOUBLE_EQ(bottom, 0);
  EXPECT_GT(right, 1e9);
  EXPECT_EQ(dialog.CheckMargins(), Dialog::kRightEdit);
}

// The window driven by posted keys; a margin error retypes the left
// margin and presses Enter again.
class CDrivenPageSetupDialog : public CEnglishPageSetupDialog {
 public:
  using CEnglishPageSetupDialog::CEnglishPageSetupDialog;
  // Called from OnInitDialog, when the controls exist and can be given messages. It must be set
  // before DoModal, since calling an empty std::function throws.
  std::function<void(platform::WindowHandle)> drive;
  // Both flags start at the opposite of what the test expects, so it fails if the hook that sets
  // them does not run.
  bool lineEnabledAtStart = true;
  bool lineEnabledAtError = false;
  int errors = 0;

 protected:
  void OnInitDialog(platform::WindowHandle dialog) override {
    lineEnabledAtStart =
        platform::IsWindowEnabled(testsupport::dialogtest::Child(dialog, kColumnLineCheck));
    drive(dialog);
  }
  // Stands in for the error display, so no one has to dismiss it. With the left margin at 1.5 the
  // width needed is 1.5 + 4 = 5.5 inches, which fits letter's 8.5, and the second Enter closes the
  // window.
  void ShowMarginError(platform::WindowHandle dialog) override {
    ++errors;
    lineEnabledAtError =
        platform::IsWindowEnabled(testsupport::dialogtest::Child(dialog, kColumnLineCheck));
    testsupport::dialogtest::PostRetype(testsupport::dialogtest::Child(dialog, kLeftEdit), u"1.5");
    testsupport::dialogtest::PostKey(dialog, sgctls::controls::kVkReturn);
  }
};

TEST(PageSetupDialog, TheWindowTakesColumnsAndMarginsAndStaysOpenUntilTheyFit) {
  platform::PrinterSettings settings;
  settings.outputFile = "/nonexistent/unused.pdf";
  CDrivenPageSetupDialog dialog(settings);
  dialog.SetValues(platform::kPaperLetter, 723, 723, 723, 723, platform::kOrientationPortrait, 1,
                   0);
  // The keys are posted, not sent, so they wait in order until the dialog takes them. The columns
  // must come before the space key, because the line check box is disabled while there is one
  // column.
  dialog.drive = [](platform::WindowHandle window) {
    using testsupport::dialogtest::Child;
    testsupport::dialogtest::PostRetype(Child(window, Dialog::kColumnsEdit), u"5");  // not taken
    testsupport::dialogtest::PostRetype(Child(window, Dialog::kColumnsEdit), u"3");
    testsupport::dialogtest::PostKey(Child(window, Dialog::kColumnLineCheck),
                                     sgctls::controls::kVkSpace);
    testsupport::dialogtest::PostRetype(Child(window, Dialog::kLeftEdit),
                                        u"5");  // 5 + 4 inches: wider than letter
    testsupport::dialogtest::PostRetype(Child(window, Dialog::kRightEdit), u"4");
    testsupport::dialogtest::PostKey(window, sgctls::controls::kVkReturn);
  };
  // Returns after the second Enter; the first is refused because 5 + 4 = 9 inches exceed 8.5.
  EXPECT_EQ(dialog.DoModal(platform::kNoWindow), sgctls::controls::kIdOk);
  EXPECT_FALSE(dialog.lineEnabledAtStart);
  EXPECT_TRUE(dialog.lineEnabledAtError);
  EXPECT_EQ(dialog.errors, 1);
  EXPECT_EQ(dialog.GetColumns(), 3u);
  EXPECT_TRUE(dialog.HasColumnLine());
  double top = 0, left = 0, bottom = 0, right = 0;
  dialog.GetMargins(top, left, bottom, right);
  EXPECT_DOUBLE_EQ(top, 723);
  EXPECT_DOUBLE_EQ(left, 1.5 * 723);
  EXPECT_DOUBLE_EQ(right, 4 * 723);
}

TEST(PageSetupDialog, WithoutADefaultPrinterTheDefaultsAreLetterPortrait) {
  // The fallback values can be checked only where no default printer supplies its own, so the test
  // skips elsewhere.
  const CDefaultPrinterSettings defaults;
  if (defaults.HasDefaults()) GTEST_SKIP() << "this machine has a default printer";
  EXPECT_EQ(defaults.GetPaperSize(), platform::kPaperLetter);
  EXPECT_EQ(defaults.GetOrientation(), platform::kOrientationPortrait);
}

TEST(PageSetupDialog, ColumnsEditTakesOnlyOneToFour) {
  // Character 8 is backspace, which has to pass or the user could not delete the digit.
  for (const char16_t c : {u'1', u'4', char16_t(8)}) EXPECT_TRUE(Dialog::AcceptsColumnCharacter(c));
  for (const char16_t c : {u'0', u'5', u'a', u' '}) EXPECT_FALSE(Dialog::AcceptsColumnCharacter(c));
  EXPECT_EQ(Dialog::ColumnsFromText(u"3"), 3u);
  // Text that is out of range or empty gives one column rather than an error.
  EXPECT_EQ(Dialog::ColumnsFromText(u"5"), 1u);
  EXPECT_EQ(Dialog::ColumnsFromText(u""), 1u);
}

TEST(PageSetupDialog, SampleColumnsShareTheWidthAndTheLinesDrawBetweenThem) {
  using Spans = std::vector<std::pair<int32_t, int32_t>>;
  // Spans are start and end, the end not included, with 5 pixels between columns. For 101 and 3
  // columns, 101 - 10 = 91 leaves 30 for each and one pixel over, which goes to the first; for 100
  // the division is even.
  EXPECT_EQ(Dialog::SampleColumns(101, 3), (Spans{{0, 31}, {36, 66}, {71, 101}}));
  EXPECT_EQ(Dialog::SampleColumns(100, 3), (Spans{{0, 30}, {35, 65}, {70, 100}}));
  EXPECT_EQ(Dialog::SampleColumns(100, 1), (Spans{{0, 100}}));

  platform::DeviceContext context(120, 60);
  sggui::win32::CWin32Graphics graphics(&context);
  // The rectangle is x, y, width and height. Width 101 puts the first column at 10 to 41 and the
  // gap at 41 to 46, with the dividing line at 43.
  Dialog::DrawSamplePage(graphics, {10, 5, 101, 40}, 3, true);
  auto dark = [&](int32_t x, int32_t y) {
    return (context.surface.At(uint32_t(x), uint32_t(y)) & 0xFF) < 0x80;
  };
  EXPECT_FALSE(dark(10, 5));  // the first line is indented
  EXPECT_TRUE(dark(14, 5));
  EXPECT_TRUE(dark(40, 8));   // the second line runs to the column's end
  EXPECT_FALSE(dark(42, 8));  // the gap
  EXPECT_TRUE(dark(43, 20));  // the line between the first two columns
  // Text lines are 3 pixels apart from y = 5, so the ninth would be at 5 + 8 * 3 = 29; the extra
  // pixel moves it to 30.
  EXPECT_TRUE(dark(14, 30));  // the ninth line: after the eighth, one pixel more
  EXPECT_FALSE(dark(14, 29));
}

}  // namespace
}  // namespace sgappshare

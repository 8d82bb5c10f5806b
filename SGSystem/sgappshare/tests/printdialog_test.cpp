// The print dialog driven by messages as a user's keys would, and the
// settings record it fills.

#include "sgappshare/printdialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "guiwindow/dialogdriving.h"
#include "guiwindow/testdisplay.h"
#include "platform/graphics/devicecontext.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/control.h"
#include "sgctls/controls/dialog.h"
#include "sgctls/controls/edit.h"
#include "sgctls/controls/simplecontrols.h"
#include "surfacecheck/surfacecheck.h"

namespace sgappshare {
namespace {

namespace controls = sgctls::controls;
using D = CCustomPrintDialog;

using testsupport::dialogtest::Child;
using testsupport::dialogtest::PostKey;
using testsupport::dialogtest::PostRetype;

// Puts a real CCustomPrintDialog under a script. DoModal runs as it would for a user, but
// OnInitDialog hands the window to drive, the printer list is fixed and a refusal is recorded
// instead of shown. The keys are posted, so they wait in the queue while the script runs and take
// effect in their posted order afterwards.
class CDrivenPrintDialog : public CCustomPrintDialog {
 public:
  using CCustomPrintDialog::CCustomPrintDialog;
  std::function<void(platform::WindowHandle)> drive;
  // Both start values are the opposite of what the first test expects, so a dialog that never
  // reached OnInitDialog fails there.
  bool pageEditsEnabledAtStart = true;
  bool collateAtStart = false;
  // What the user was told at each refusal, and which field was selected.
  std::vector<std::u16string> refusals;
  // Runs parallel to refusals: entry i belongs to refusal i. It holds 0 if the focus was on none
  // of the four edits.
  std::vector<int32_t> refusedFields;  // ids
  std::vector<bool> refusedFieldsEnabled;

 protected:
  // The opening state is read before the script runs, so it shows what the dialog set up by itself
  // and not the effect of a key.
  void OnInitDialog(platform::WindowHandle dialog) override {
    // One enabled edit is enough to make this true, so the false the test expects means that both
    // are disabled.
    pageEditsEnabledAtStart = platform::IsWindowEnabled(Child(dialog, kFromEdit)) ||
                              platform::IsWindowEnabled(Child(dialog, kToEdit));
    // A sent message is answered before the call returns, unlike the posted keys, so the check
    // state is known here at once.
    collateAtStart =
        platform::SendMessage(Child(dialog, kCollateCheck), controls::kBmGetCheck, 0, 0) != 0;
    if (drive) drive(dialog);
  }
  // The order matters to the scripts: from "lab", Up reaches "office" and Down leaves these names
  // for the file printer behind them. A fixed list also keeps the tests independent of the
  // printers a machine has.
  std::vector<std::string> ListPrinters() const override { return {"office", "lab"}; }
  // Returns at once, so the dialog's loop goes on to the next posted key. The focus is read during
  // the call, so the dialog must have moved it to the refused field before it reports the refusal.
  void ShowRefusal(platform::WindowHandle dialog, const std::u16string& text) override {
    refusals.push_back(text);
    int32_t focused = 0;
    for (const int32_t id : {kFromEdit, kToEdit, kCopiesEdit, kFileEdit}) {
      if (Child(dialog, id) == platform::GetFocus()) focused = id;
    }
    refusedFields.push_back(focused);
    refusedFieldsEnabled.push_back(platform::IsWindowEnabled(platform::GetFocus()));
  }
};

// Gives only the printer and the paper size. No key in the scripts touches the paper, and A4
// differs from the Letter that CDevMode answers for a size not given, so A4 afterwards shows that
// the dialog kept the field.
CDevMode OnLab() {
  CDevMode devMode;
  devMode.SetPrinterName("lab");
  devMode.SetPaperSize(platform::kPaperA4);
  return devMode;
}

// Measures in the default control font. Nothing is drawn, so a context of one pixel will do, and
// the height is dropped.
int32_t TextWidth(const std::u16string& text) {
  platform::DeviceContext context(1, 1);
  context.SelectFont(controls::GetDefaultControlFont());
  int32_t width = 0;
  int32_t height = 0;
  context.GetTextExtentPoint(text, width, height);
  return width;
}

// One run through the whole dialog: each key changes one setting, and Return closes it. The
// results are then checked twice, through the dialog's own getters and through the settings record
// it returns.
TEST(PrintDialog, KeysChoosePrinterPagesCopiesAndCollation) {
  CDrivenPrintDialog dialog(OnLab());
  // Static, so that the script can fill them without capturing anything. They are read after
  // DoModal, when the window is gone.
  static platform::Rect s_copiesLabel;
  static platform::Rect s_copiesEdit;
  dialog.drive = [](platform::WindowHandle window) {
    // The label of the copies is as wide as its text, the edit beside it.
    platform::GetWindowRect(Child(window, 1091), s_copiesLabel);
    platform::GetWindowRect(Child(window, D::kCopiesEdit), s_copiesEdit);
    // Pages is chosen first because the two page edits open disabled.
    PostKey(Child(window, D::kPagesRadio), controls::kVkSpace);
    PostRetype(Child(window, D::kFromEdit), u"2");
    PostRetype(Child(window, D::kToEdit), u"5x");  // only digits are taken
    PostRetype(Child(window, D::kCopiesEdit), u"3");
    // The box opens checked, so one press of the space bar clears it.
    PostKey(Child(window, D::kCollateCheck), controls::kVkSpace);
    PostKey(Child(window, D::kPrinterCombo), controls::kVkUp);  // from "lab" to "office"
    PostKey(window, controls::kVkReturn);
  };
  EXPECT_EQ(dialog.DoModal(platform::kNoWindow), controls::kIdOk);
  EXPECT_FALSE(dialog.pageEditsEnabledAtStart);
  // OnLab gives no collation, for which CDevMode's own getter answers false, yet the box opens
  // checked.
  EXPECT_TRUE(dialog.collateAtStart);
  EXPECT_EQ(dialog.GetRange(), D::ERange::kPages);
  EXPECT_EQ(dialog.GetFromPage(), 2);
  // The "x" typed after the 5 was dropped, and the field was not refused for it.
  EXPECT_EQ(dialog.GetToPage(), 5);
  EXPECT_EQ(dialog.GetCopies(), 3);
  EXPECT_FALSE(dialog.IsCollate());
  EXPECT_EQ(dialog.GetDevMode().GetPrinterName(), "office");
  EXPECT_EQ(dialog.GetDevMode().GetCopies(), 3);
  EXPECT_FALSE(dialog.GetDevMode().GetCollate());
  EXPECT_EQ(dialog.GetDevMode().GetPaperSize(), platform::kPaperA4);
  // The label may be wider than its text but not narrower, and the edit may not begin before the
  // label ends.
  EXPECT_GE(s_copiesLabel.right - s_copiesLabel.left, TextWidth(u"Number of copies:"));
  EXPECT_GE(s_copiesEdit.left, s_copiesLabel.right);
}

// A refused Return leaves the dialog running, so the same script can correct the field and press
// Return again. The second dialog shows that Escape drops what was typed.
TEST(PrintDialog, ALastPageBeforeTheFirstKeepsTheWindowOpenAndCancelChangesNothing) {
  CDrivenPrintDialog dialog(OnLab());
  dialog.drive = [](platform::WindowHandle window) {
    PostKey(Child(window, D::kPagesRadio), controls::kVkSpace);
    PostRetype(Child(window, D::kFromEdit), u"5");
    // With 5 as the first page, a last page of 2 is the wrong way round, which the following
    // Return runs into.
    PostRetype(Child(window, D::kToEdit), u"2");
    PostKey(window, controls::kVkReturn);                      // refused
    PostRetype(Child(window, D::kToEdit), u"");                // no last page: to the end
    PostKey(Child(window, D::kAllRadio), controls::kVkSpace);  // and back to all pages
    // The 5 typed earlier must outlast the change to all pages and back: it is not typed again,
    // and GetFromPage still answers 5.
    PostKey(Child(window, D::kPagesRadio), controls::kVkSpace);
    PostKey(window, controls::kVkReturn);
  };
  EXPECT_EQ(dialog.DoModal(platform::kNoWindow), controls::kIdOk);
  EXPECT_EQ(dialog.GetFromPage(), 5);
  // An empty last page is reported as -1, which means to the end of the document.
  EXPECT_EQ(dialog.GetToPage(), -1);
  // Exactly one refusal: the second Return passed. The 5 in the text is the first page the user
  // typed.
  EXPECT_EQ(dialog.refusals,
            (std::vector<std::u16string>{u"The last page must not come before the first page (5), "
                                         u"or be empty to print to the end."}));

  CDrivenPrintDialog cancelled(OnLab());
  cancelled.drive = [](platform::WindowHandle window) {
    PostRetype(Child(window, D::kCopiesEdit), u"7");
    PostKey(window, controls::kVkEscape);
  };
  EXPECT_EQ(cancelled.DoModal(platform::kNoWindow), controls::kIdCancel);
  // The 7 was typed but never accepted, so the getters answer as they did on opening: one copy,
  // all pages, "lab".
  EXPECT_EQ(cancelled.GetCopies(), 1);
  EXPECT_EQ(cancelled.GetRange(), D::ERange::kAll);
  EXPECT_EQ(cancelled.GetDevMode().GetPrinterName(), "lab");
}

// First, whether a selection is offered decides the range the dialog opens with and whether its
// radio button can be used. Then a document of four pages sets the bounds for both page edits.
TEST(PrintDialog, TheSelectionChoiceAndThePageLimits) {
  struct Case {
    bool offered;
    D::ERange range;
    bool selectionEnabled;
  };
  for (const Case c :
       {Case{true, D::ERange::kSelection, true}, Case{false, D::ERange::kAll, false}}) {
    SCOPED_TRACE(c.offered);
    // Initialised once, not on each pass. The second pass begins with the true left by the first
    // and expects false, so in both passes the value must come from the script.
    static bool s_selectionEnabled = false;
    CDrivenPrintDialog dialog(OnLab());
    dialog.OfferSelection(c.offered);
    dialog.drive = [](platform::WindowHandle window) {
      s_selectionEnabled = platform::IsWindowEnabled(Child(window, D::kSelectionRadio));
      // Return is the only key, so the range that comes back is the one the dialog chose by
      // itself: the selection if it is offered, otherwise all pages.
      PostKey(window, controls::kVkReturn);
    };
    EXPECT_EQ(dialog.DoModal(platform::kNoWindow), controls::kIdOk);
    EXPECT_EQ(dialog.GetRange(), c.range);
    EXPECT_EQ(s_selectionEnabled, c.selectionEnabled);
  }

  // Pages past the document's are refused until they fit.
  CDrivenPrintDialog limited(OnLab());
  // Set before DoModal, as the opening dialog already uses it: the script finds the last page, 4,
  // filled in.
  limited.SetPageLimits(1, 4);
  static std::u16string s_to;
  limited.drive = [](platform::WindowHandle window) {
    s_to = platform::GetWindowText(Child(window, D::kToEdit));
    PostKey(Child(window, D::kPagesRadio), controls::kVkSpace);
    // The last page is emptied as well, so that only the first page can be the reason for the
    // refusal: 5 lies outside 1 to 4.
    PostRetype(Child(window, D::kFromEdit), u"5");
    PostRetype(Child(window, D::kToEdit), u"");
    PostKey(window, controls::kVkReturn);  // refused: from beyond the last page
    PostRetype(Child(window, D::kFromEdit), u"2");
    // The first page is valid now and the last is not: 9 lies past 4. The message therefore gives
    // the range as 2 to 4, starting at the first page typed and not at the document's first page.
    PostRetype(Child(window, D::kToEdit), u"9");
    PostKey(window, controls::kVkReturn);  // refused: to beyond the last page
    PostRetype(Child(window, D::kToEdit), u"3");
    PostKey(window, controls::kVkReturn);
  };
  EXPECT_EQ(limited.DoModal(platform::kNoWindow), controls::kIdOk);
  EXPECT_EQ(s_to, u"4");
  EXPECT_EQ(limited.GetFromPage(), 2);
  EXPECT_EQ(limited.GetToPage(), 3);
  // Each refusal says why, and the field it names is the one selected.
  EXPECT_EQ(limited.refusals,
            (std::vector<std::u16string>{
                u"The first page must be a page from 1 to 4.",
                u"The last page must be a page from 2 to 4, or empty to print to the end."}));
  // The focus followed the fault: the first-page edit for the first refusal, the last-page edit
  // for the second.
  EXPECT_EQ(limited.refusedFields, (std::vector<int32_t>{D::kFromEdit, D::kToEdit}));
}

// The printer list ends with the file printer, which writes a PDF file the
// user names: without a name it is refused, with one the settings made
// from the dialog's choice print to that file.
TEST(PrintDialog, TheFilePrinterWritesThePdfFileTheUserNames) {
  CDrivenPrintDialog dialog(OnLab());
  static bool s_fileEditAtStart = true;
  dialog.drive = [](platform::WindowHandle window) {
    const platform::WindowHandle file = Child(window, D::kFileEdit);
    s_fileEditAtStart = platform::IsWindowEnabled(file);
    // The list is "office", "lab", file printer, so one step down from "lab" is enough. The file
    // edit is disabled until then.
    PostKey(Child(window, D::kPrinterCombo), controls::kVkDown);  // from "lab" to the file
    PostKey(window, controls::kVkReturn);                         // refused: no file named
    // The refusal left the window open, so the handle taken at the start is still good for typing
    // the name.
    PostRetype(file, u"/tmp/Psalms.pdf");
    PostKey(window, controls::kVkReturn);
  };
  EXPECT_EQ(dialog.DoModal(platform::kNoWindow), controls::kIdOk);
  EXPECT_FALSE(s_fileEditAtStart);
  EXPECT_EQ(
      dialog.refusals,
      (std::vector<std::u16string>{u"The file printer needs the name of the PDF file to write."}));
  // The refused field is the file's, open for input once the file printer
  // was chosen.
  EXPECT_EQ(dialog.refusedFields, (std::vector<int32_t>{D::kFileEdit}));
  EXPECT_EQ(dialog.refusedFieldsEnabled, (std::vector<bool>{true}));
  EXPECT_EQ(dialog.GetDevMode().GetOutputFile(), "/tmp/Psalms.pdf");
  platform::PrinterSettings settings;
  // Filled in beforehand to show that ApplyTo empties the queue when the file printer is chosen.
  // Where no printer is given at all, the queue is left as it was.
  settings.queue = "lab";
  dialog.GetDevMode().ApplyTo(settings);
  EXPECT_EQ(settings.queue, "");
  EXPECT_EQ(settings.outputFile, "/tmp/Psalms.pdf");

  // Opened again on those settings, the file printer stays chosen.
  CDrivenPrintDialog again(CDevMode::FromSettings(settings));
  static std::u16string s_file;
  again.drive = [](platform::WindowHandle window) {
    s_file = platform::GetWindowText(Child(window, D::kFileEdit));
    // Holds false from the first dialog, so the true expected below can only come from this second
    // script.
    s_fileEditAtStart = platform::IsWindowEnabled(Child(window, D::kFileEdit));
    PostKey(window, controls::kVkReturn);
  };
  EXPECT_EQ(again.DoModal(platform::kNoWindow), controls::kIdOk);
  EXPECT_EQ(s_file, u"/tmp/Psalms.pdf");
  EXPECT_TRUE(s_fileEditAtStart);
  EXPECT_EQ(again.GetDevMode().GetOutputFile(), "/tmp/Psalms.pdf");
}

// Runs only where a test display is named. The dialog is read back from that display once it has
// painted, and Escape then ends DoModal, hence the cancel result.
TEST(PrintDialog, ShowsOnTheDisplay) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  static platform::Image s_picture;
  static platform::WindowHandle s_window = platform::kNoWindow;
  CDrivenPrintDialog dialog(OnLab());
  dialog.drive = [](platform::WindowHandle window) {
    s_window = window;
    PostKey(Child(window, D::kPagesRadio), controls::kVkSpace);
    // A thread timer is the last thing retrieval hands out: the window has
    // painted by then.
    platform::SetTimer(platform::kNoWindow, 0, 10,
                       [](platform::WindowHandle, uint32_t, uintptr_t id, uint32_t) {
                         // Stopped first, so that the callback does its work only once.
                         platform::KillTimer(platform::kNoWindow, id);
                         s_picture = testsupport::ReadDisplayedWindowWhenPainted(s_window);
                         PostKey(s_window, controls::kVkEscape);
                       });
  };
  EXPECT_EQ(dialog.DoModal(platform::kNoWindow), controls::kIdCancel);
  testsupport::SaveSurface("print-dialog-on-display", s_picture);
  // As wide as its template or wider, where a label needed more room.
  ASSERT_GE(s_picture.width, 360u);
  // The from edit, enabled with Pages, has the window colour behind its text.
  EXPECT_EQ(s_picture.At(100, 143) & 0xFFFFFF, 0xFFFFFFu);
}

// A CDevMode knows which fields it was given. A getter answers a default for the others, but
// ApplyTo leaves them alone in the target.
TEST(DevMode, FieldsNotGivenAnswerTheDefaultsAndAreNotWritten) {
  CDevMode devMode;
  EXPECT_EQ(devMode.GetCopies(), 1);
  EXPECT_EQ(devMode.GetPaperSize(), platform::kPaperLetter);
  EXPECT_EQ(devMode.GetOrientation(), platform::kOrientationPortrait);
  EXPECT_EQ(devMode.GetDuplex(), platform::kDuplexSimplex);
  EXPECT_FALSE(devMode.GetCollate());
  EXPECT_EQ(devMode.GetPrinterName(), "");
  devMode.SetOrientation(platform::kOrientationLandscape);
  devMode.SetCopies(4);
  platform::PrinterSettings settings;
  settings.queue = "kept";
  settings.paperSize = platform::kPaperA5;
  // Only orientation and copies were given. Queue and paper size keep "kept" and A5, although the
  // getters here answer an empty name and Letter.
  devMode.ApplyTo(settings);
  EXPECT_EQ(settings.queue, "kept");
  EXPECT_EQ(settings.paperSize, platform::kPaperA5);
  EXPECT_EQ(settings.orientation, platform::kOrientationLandscape);
  EXPECT_EQ(settings.copies, 4);
  // In the other direction the fields come from the settings, so the name and the paper size that
  // devMode lacked are now answered.
  const CDevMode whole = CDevMode::FromSettings(settings);
  EXPECT_EQ(whole.GetPrinterName(), "kept");
  EXPECT_EQ(whole.GetPaperSize(), platform::kPaperA5);
}

}  // namespace
}  // namespace sgappshare

// The print commands on the sample unit: printing directly and through the
// print dialog into a PDF file printer (job name, footer, selection, pages,
// copies), failures that must reach the caller with the windows closed,
// and the page setup.

#include "fenkappshare/fenkdocumentprinting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/dialogdriving.h"
#include "guiwindow/windowdriver.h"
#include "pdfcheck/pdfcheck.h"
#include "platform/graphics/printer.h"
#include "platform/processes/thread.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "printfixture/printfixture.h"
#include "sgappshare/applicationprinter.h"
#include "sgappshare/pagesetupdialog.h"
#include "sgappshare/printdialog.h"
#include "sgctls/controls/control.h"
#include "sgctls/controls/dialog.h"
#include "sgctls/controls/simplecontrols.h"
#include "sgutil/core/exception.h"

namespace fenkappshare {
namespace fenkdocumentprinting_test {

namespace controls = sgctls::controls;
using testsupport::dialogtest::Child;
using testsupport::dialogtest::PostKey;
using testsupport::dialogtest::PostRetype;
using D = sgappshare::CCustomPrintDialog;
using testsupport::CWindowDriver;

// Margins in the page setup are in tenths of a point, 723 to the inch. The fixture sets all four
// to this value, and the page setup test expects the untouched top margin to come back as it.
constexpr double kInch = 723;

// The model of the view; its adornments are asked for only while pages are
// drawn, and from failAt on it fails as a broken document would.
class CModel : public fenk::CBrowserModel {
 public:
  // The empty deleter lets the base class hold the document through a managed pointer without
  // owning it. The document is a local of the test, so it must be declared before the model's
  // provider and outlive it.
  explicit CModel(fenk::IBrowserDocument& document)
      : CBrowserModel(sgutil::TMngPointer<fenk::IBrowserDocument>(&document, [](void*) {}),
                      printfixture::NoLinks()) {}
  void GetTextAdornmentsInRange(uint32_t start, uint32_t,
                                std::vector<fenk::CTextAdornment>& out) override {
    out.clear();
    // The test is on the start of the requested range, so ranges that begin before failAt still
    // succeed, even if they reach past it. That lets the first pages of a job be drawn before the
    // failure comes.
    if (start >= failAt) throw sgutil::CException(u"broken", u"test", 1);
  }
  // With the default no real text position reaches the limit, so the model doesn't fail. A test
  // can change it between two print calls on the same provider.
  uint32_t failAt = UINT32_MAX;
};

class CProvider : public IFENKDocumentPrinting::IContextProvider {
 public:
  CProvider(fenk::IBrowserDocument& document, const sgutil::TMngPointer<fenk::IFontScriptMap>& map)
      : model(new CModel(document)), m_map(map) {}
  // Hands out the same model at each call, so a failAt set on it from the test takes effect in the
  // print that follows. The style info is deliberately an empty pointer, and the title given here
  // is what the tests look for in the footers and at the end of the PDF's title.
  void GetPrintContext(const CPrintPageSetup&, sgutil::TMngPointer<fenk::IBrowserModel>& out,
                       sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styleInfo,
                       sgutil::TMngPointer<fenk::IFontScriptMap>& map, fenk::CFENKString& title,
                       double& footerBandHeight, double& footerFontSize) override {
    out = model;
    styleInfo = sgutil::TMngPointer<fenk::IDocumentStyleInfo>();
    map = m_map;
    title = fenk::WStringToFENK(u"Sample", 0, 0);
    footerBandHeight = 300;
    footerFontSize = 100;
  }
  // Public, so that a test can reach failAt after the provider has been built.
  sgutil::TMngPointer<CModel> model;

 private:
  sgutil::TMngPointer<fenk::IFontScriptMap> m_map;
};

// The footer of each page of the PDF's text: its last line, with the run
// of spaces between title and page number shown as " | " when it is wide
// enough to put them at the two sides of the page.
std::vector<std::string> Footers(const std::string& text) {
  std::vector<std::string> footers;
  std::stringstream pages(text);
  std::string page;
  // Pages are split at form feeds. For a page "Text of a line", then "  Sample", twenty spaces and
  // "2", the result is "Sample | 2".
  while (std::getline(pages, page, '\f')) {
    std::stringstream lines(page);
    std::string line;
    std::string last;
    while (std::getline(lines, line)) {
      // Later lines overwrite earlier ones, so what remains is the lowest line that isn't blank.
      if (line.find_first_not_of(' ') != std::string::npos) last = line;
    }
    // A page without text, such as the empty back of a two-sided sheet, adds no entry. The size of
    // the result is therefore not a page count; use pdfcheck::PageCount for that.
    if (last.empty()) continue;
    last = std::regex_replace(last, std::regex("^ +| +$"), "");
    // A gap of fewer than eight spaces stays as it is, so a footer whose title and number stand
    // close together fails the comparison with "Sample | 1".
    last = std::regex_replace(last, std::regex(" {8,}"), " | ");
    footers.push_back(last);
  }
  return footers;
}

class DocumentPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    // The parent is created visible and enabled, which gives the later checks that it is enabled
    // again after printing their meaning.
    ASSERT_TRUE(parent.CreateControl(0, platform::kWsPopup | platform::kWsVisible, {0, 0, 400, 300},
                                     platform::kNoWindow, 0));
    // The process id keeps test processes that run at the same time from writing to the same file.
    path = (std::filesystem::temp_directory_path() /
            ("sg_document_printing-" + std::to_string(::getpid()) + ".pdf"))
               .string();
    // A file left over under this name would spoil the checks that a cancelled or failed print
    // leaves none.
    std::filesystem::remove(path);
    platform::PrinterSettings file;
    file.outputFile = path;
    // The settings belong to the application, not to the fixture. Setting a newly built record
    // before each test keeps copies, duplex or an output path chosen by an earlier test from
    // carrying over.
    sgappshare::CApplicationPrinter::SetSettings(file);
    setup.topMargin = setup.leftMargin = setup.bottomMargin = setup.rightMargin = kInch;
  }
  void TearDown() override { std::filesystem::remove(path); }

  // All lines are alike, so the text doesn't tell one page from another; the tests tell them apart
  // by the page number in the footer. A hundred lines fill three pages.
  static std::vector<std::u16string> Lines(int count) {
    return std::vector<std::u16string>(static_cast<size_t>(count), u"Text of a line");
  }

  // Declared first, so it is destroyed last, after the parent window. The providers in the tests
  // take their font map from it.
  printfixture::CPrintSession session{fenksystem::kTestSessionName};
  controls::CControl parent;
  std::string path;
  CPrintPageSetup setup;
  CPrintTexts texts;
};

TEST_F(DocumentPrinting, PrintDirectNamesTheJobAfterTheTitleAndPrintsOneCopyOfEveryPage) {
  printfixture::CTextDocument document(Lines(100));
  CProvider provider(document, session.Map());
  platform::PrinterSettings asked;
  // The current settings are read, changed and written back, because a new record would lose the
  // output file set up by the fixture.
  ASSERT_TRUE(sgappshare::CApplicationPrinter::GetSettings(asked));
  asked.copies = 3;
  sgappshare::CApplicationPrinter::SetSettings(asked);
  setup.paperSize = platform::kPaperA4;
  // The caller's own progress window, with its bar and caption format.
  constexpr int32_t kBarId = 1149;
  controls::SDialogTemplate progress;
  progress.width = 300;
  progress.height = 90;
  progress.items = {
      {controls::EDialogItemKind::kProgressBar, kBarId, {10, 10, 290, 30}, u""},
      {controls::EDialogItemKind::kButton, controls::kIdCancel, {110, 50, 190, 76}, u"Abbrechen"}};
  // Only the address is stored, so the template has to stay alive until PrintDirect returns.
  texts.progressTemplate = &progress;
  texts.progressBarId = kBarId;
  texts.progressCaptionFormat = u"Seite %d von %d";
  // The callback captures nothing and so passes its result out through a static.
  static platform::LResult s_barAtLastPage = 0;
  // The driver has to exist before the print call, which returns only when the job is over. Its
  // caption is the format above filled in for the last page, so the bar is read at that moment.
  const CWindowDriver driver(u"Seite 3 von 3", [](platform::WindowHandle window) {
    s_barAtLastPage = platform::SendMessage(Child(window, kBarId), controls::kPbmGetPos, 0, 0);
  });

  // Equal start and end mean no selection, so the whole document is printed.
  CFENKDocumentPrinting(parent.GetHandle()).PrintDirect(provider, setup, texts, 0, 0);
  EXPECT_TRUE(CWindowDriver::Seen());
  EXPECT_EQ(s_barAtLastPage, 3);

  EXPECT_EQ(pdfcheck::Title(path), "Quillan Test - Sample");
  const std::string text = pdfcheck::Text(path);
  // Three footers, not nine: the three copies asked for in the settings were not made.
  EXPECT_EQ(Footers(text), (std::vector<std::string>{"Sample | 1", "Sample | 2", "Sample | 3"}))
      << text;
  EXPECT_NE(text.find("Text of a line"), std::string::npos);
  // The paper stays on the application's printer, which is asked for one copy.
  platform::PrinterSettings after;
  ASSERT_TRUE(sgappshare::CApplicationPrinter::GetSettings(after));
  EXPECT_EQ(after.paperSize, platform::kPaperA4);
  EXPECT_EQ(after.copies, 1);
  EXPECT_TRUE(platform::IsWindowEnabled(parent.GetHandle()));
}

TEST_F(DocumentPrinting, TheDialogOffersTheSelectionOnlyWhenThereIsOneAndPrintsOnlyIt) {
  // Characters take two bytes. "Alpha" and its paragraph end are 6 characters, or 12 bytes;
  // "Bravo" adds 12 to reach 24, and "Charlie" adds 16 to reach 40.
  printfixture::CTextDocument document({u"Alpha", u"Bravo", u"Charlie", u"Delta"});
  CProvider provider(document, session.Map());
  // "Bravo" and "Charlie" with their paragraph ends: bytes 12 to 40.
  static bool s_selectionEnabled = false;
  {
    CWindowDriver driver(u"Print", [](platform::WindowHandle window) {
      s_selectionEnabled = platform::IsWindowEnabled(Child(window, D::kSelectionRadio));
      PostKey(window, controls::kVkReturn);
    });
    // The higher position comes first here, so a selection given backwards must print the same
    // text as one given forwards.
    CFENKDocumentPrinting(parent.GetHandle()).Print(provider, setup, texts, 40, 12);
    EXPECT_TRUE(CWindowDriver::Seen());
  }
  EXPECT_TRUE(s_selectionEnabled);
  std::string text = pdfcheck::Text(path);
  EXPECT_NE(text.find("Bravo"), std::string::npos) << text;
  EXPECT_NE(text.find("Charlie"), std::string::npos) << text;
  EXPECT_EQ(text.find("Alpha"), std::string::npos) << text;
  EXPECT_EQ(text.find("Delta"), std::string::npos) << text;

  // On a two-sided printer the one page gets an empty back.
  platform::PrinterSettings twoSided;
  ASSERT_TRUE(sgappshare::CApplicationPrinter::GetSettings(twoSided));
  twoSided.duplex = platform::kDuplexLongEdge;
  sgappshare::CApplicationPrinter::SetSettings(twoSided);
  {
    CWindowDriver driver(u"Print", [](platform::WindowHandle window) {
      s_selectionEnabled = platform::IsWindowEnabled(Child(window, D::kSelectionRadio));
      PostKey(window, controls::kVkReturn);
    });
    // An empty selection away from the start of the text still prints the whole document.
    CFENKDocumentPrinting(parent.GetHandle()).Print(provider, setup, texts, 12, 12);
  }
  EXPECT_FALSE(s_selectionEnabled);
  EXPECT_EQ(pdfcheck::PageCount(path), 2);
  text = pdfcheck::Text(path);
  // The first job wrote neither of these words to this path, so finding them shows that the second
  // job replaced the file.
  EXPECT_NE(text.find("Alpha"), std::string::npos) << text;
  EXPECT_NE(text.find("Delta"), std::string::npos) << text;
}

TEST_F(DocumentPrinting, APageRangeWithCopiesPrintsThoseDocumentPagesOncePerCopy) {
  printfixture::CTextDocument document(Lines(100));
  CProvider provider(document, session.Map());
  static std::u16string s_lastPage;
  {
    CWindowDriver driver(u"Print", [](platform::WindowHandle window) {
      // Read before the keys below are handled, while the field still holds the value the dialog
      // opened with. The test leaves it alone, so the range becomes 2 to 3.
      s_lastPage = platform::GetWindowText(Child(window, D::kToEdit));
      PostKey(Child(window, D::kPagesRadio), controls::kVkSpace);
      PostRetype(Child(window, D::kFromEdit), u"2");
      PostRetype(Child(window, D::kCopiesEdit), u"2");
      PostKey(window, controls::kVkReturn);
    });
    CFENKDocumentPrinting(parent.GetHandle()).Print(provider, setup, texts, 0, 0);
  }
  EXPECT_EQ(s_lastPage, u"3");  // the dialog knows the document's pages
  const std::string text = pdfcheck::Text(path);
  // Two pages in two copies give four, with the copies of a page next to each other. The footer
  // keeps the page's number in the document, so the range starts at 2, not at 1.
  EXPECT_EQ(Footers(text),
            (std::vector<std::string>{"Sample | 2", "Sample | 2", "Sample | 3", "Sample | 3"}))
      << text;
  platform::PrinterSettings after;
  ASSERT_TRUE(sgappshare::CApplicationPrinter::GetSettings(after));
  EXPECT_EQ(after.copies, 1);  // the loop made the copies
  EXPECT_FALSE(after.collate);

  // Cancel prints nothing.
  std::filesystem::remove(path);
  CWindowDriver cancel(u"Print",
                       [](platform::WindowHandle window) { PostKey(window, controls::kVkEscape); });
  CFENKDocumentPrinting(parent.GetHandle()).Print(provider, setup, texts, 0, 0);
  // Without this check the missing file would prove nothing, since the dialog might not have come
  // up at all. The PDF of the first print was removed above for the same reason.
  EXPECT_TRUE(CWindowDriver::Seen());
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(DocumentPrinting, AFailedPrintReachesTheCallerWithTheJobAbortedAndTheParentEnabled) {
  printfixture::CTextDocument document(Lines(100));
  CProvider provider(document, session.Map());
  // The engine fails while drawing the second page.
  provider.model->failAt = document.GetTextLength() / 2;
  CWindowDriver driver(u"Print",
                       [](platform::WindowHandle window) { PostKey(window, controls::kVkReturn); });
  EXPECT_THROW(CFENKDocumentPrinting(parent.GetHandle()).Print(provider, setup, texts, 0, 0),
               sgutil::CException);
  EXPECT_TRUE(platform::IsWindowEnabled(parent.GetHandle()));
  // The first page was already drawn when the model failed, so there was output to discard.
  // Neither the finished file nor a ".part" file beside it may remain.
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));

  // A printer that cannot start the job is not a print that succeeded.
  provider.model->failAt = UINT32_MAX;
  // The model no longer fails at this point, so an exception can come only from the printer. The
  // message is checked as well, to tell it from the model's "broken".
  platform::PrinterSettings nowhere;
  nowhere.outputFile = "/nonexistent-folder/out.pdf";
  sgappshare::CApplicationPrinter::SetSettings(nowhere);
  // It says so, for the caller's error report.
  EXPECT_THAT(
      [&] { CFENKDocumentPrinting(parent.GetHandle()).PrintDirect(provider, setup, texts, 0, 0); },
      ::testing::ThrowsMessage<sgutil::CException>(
          ::testing::HasSubstr("did not take the print job")));
  EXPECT_TRUE(platform::IsWindowEnabled(parent.GetHandle()));
}

TEST_F(DocumentPrinting, PageSetupChangesTheRecordOnlyWhenConfirmed) {
  setup.columns = 2;
  setup.lineBetweenColumns = 1;
  // A copy to compare with, since PageSetup gets the record itself and could change it before the
  // dialog is confirmed.
  const CPrintPageSetup before = setup;
  {
    CWindowDriver driver(u"Paper Setup", [](platform::WindowHandle window) {
      // The field is changed before Escape, so that there is an edit to throw away.
      PostRetype(Child(window, sgappshare::CCustomPageSetupDialog::kLeftEdit), u"2");
      PostKey(window, controls::kVkEscape);
    });
    EXPECT_FALSE(CFENKDocumentPrinting(parent.GetHandle()).PageSetup(setup, texts));
  }
  EXPECT_EQ(setup.leftMargin, before.leftMargin);
  EXPECT_EQ(setup.columns, before.columns);

  CWindowDriver driver(u"Paper Setup", [](platform::WindowHandle window) {
    // One step up takes the columns from 2 to 3. The keys are handled in the order they are
    // posted, so Return has to come last.
    PostKey(Child(window, sgappshare::CCustomPageSetupDialog::kColumnsUpDown), controls::kVkUp);
    PostKey(Child(window, sgappshare::CCustomPageSetupDialog::kPaperCombo),
            controls::kVkDown);  // legal
    PostRetype(Child(window, sgappshare::CCustomPageSetupDialog::kLeftEdit), u"2");
    PostKey(window, controls::kVkReturn);
  });
  EXPECT_TRUE(CFENKDocumentPrinting(parent.GetHandle()).PageSetup(setup, texts));
  EXPECT_EQ(setup.columns, 3);
  EXPECT_EQ(setup.lineBetweenColumns, 1);
  EXPECT_EQ(setup.paperSize, platform::kPaperLegal);
  // The 2 typed into the field counts as 2000 thousandths, which the factor turns into the unit of
  // the record.
  EXPECT_DOUBLE_EQ(setup.leftMargin, 2000 * sgappshare::CCustomPageSetupDialog::kUnitFactor);
  EXPECT_DOUBLE_EQ(setup.topMargin, kInch);
  platform::PrinterSettings after;
  ASSERT_TRUE(sgappshare::CApplicationPrinter::GetSettings(after));
  // Confirming also passes the paper on to the application's printer, not just to the record.
  EXPECT_EQ(after.paperSize, platform::kPaperLegal);
  EXPECT_EQ(after.outputFile, path);  // still the same printer
}

}  // namespace fenkdocumentprinting_test
}  // namespace fenkappshare

// The research HTML viewer's commands: the five text sizes scale an HTML
// page's text (other values change nothing), printing prints the pages
// shown and nothing before a document is shown (by default on the
// application's printer, through the print dialog when asked to prompt),
// and copy and select all never act on a viewer that keeps no selection.

#include "ureappframework/browser/researchhtmlviewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "guiwindow/dialogdriving.h"
#include "guiwindow/windowdriver.h"
#include "pdfcheck/pdfcheck.h"
#include "platform/graphics/printer.h"
#include "platform/system/utf.h"
#include "platform/windows/screen.h"
#include "sgappshare/applicationprinter.h"
#include "sgctls/controls/control.h"
#include "sgctls/controls/dialog.h"
#include "testenvironment/temporaryfolder.h"

namespace ureappframework {
namespace {

class CViewerParent : public sgctls::controls::CControl {
 public:
  CViewerParent() {
    CreateControl(0, platform::kWsPopup, {0, 0, 300, 300}, platform::kNoWindow, 0);
  }
  ~CViewerParent() override { DestroyControl(); }
};

// Pixels darker than light grey: the page's text.
int Ink(const platform::Image& image) {
  int ink = 0;
  for (const uint32_t pixel : image.pixels)
    ink += ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 128;
  return ink;
}

class ResearchHTMLViewer : public ::testing::Test {
 protected:
  ResearchHTMLViewer() { EXPECT_TRUE(viewer.Create(platform::kWsVisible, parent.GetHandle(), 7)); }
  ~ResearchHTMLViewer() override { viewer.DestroyControl(); }

  // A chooser that prints to a PDF file of the folder and counts its calls.
  CResearchHTMLViewer::PrinterChooser FilePrinter(int& calls, bool& prompted) {
    return [this, &calls, &prompted](bool prompt, int32_t) {
      ++calls;
      prompted = prompt;
      platform::PrinterSettings settings;
      settings.outputFile = folder.Native("printed.pdf").string();
      settings.pixelsPerInch = 30;
      return CResearchHTMLViewer::SPrintJob{std::make_unique<platform::Printer>(settings), 1, -1};
    };
  }

  CViewerParent parent;
  CResearchHTMLViewer viewer;
  testenvironment::CTemporaryFolder folder;
};

TEST_F(ResearchHTMLViewer, TextSizesScaleThePageAndOtherValuesChangeNothing) {
  viewer.SetDocumentText(u"<p>In the beginning God created the heaven and the earth.</p>");
  std::vector<int> ink;
  for (int32_t size = 0; size < 5; ++size) {
    viewer.SetTextSize(size);
    EXPECT_DOUBLE_EQ(viewer.GetTextScale(), CResearchHTMLViewer::TextScaleOf(size));
    ink.push_back(Ink(viewer.Render(300, 200)));
  }
  if (ink[2] == 0) GTEST_SKIP() << "no font draws the page's text";
  // Largest first: each size draws less text ink than the one before.
  for (size_t i = 1; i < ink.size(); ++i) EXPECT_LT(ink[i], ink[i - 1]) << i;
  viewer.SetTextSize(2);
  for (const int32_t other : {5, -1, 1000}) {
    viewer.SetTextSize(other);
    EXPECT_DOUBLE_EQ(viewer.GetTextScale(), 1.0) << other;
  }
}

TEST_F(ResearchHTMLViewer, PrintingPrintsTheShownPagesAndNothingBeforeADocument) {
  int calls = 0;
  bool prompted = false;
  viewer.SetPrinterChooser(FilePrinter(calls, prompted));
  EXPECT_FALSE(viewer.Print());
  EXPECT_FALSE(viewer.PrintWithoutPrompt());
  EXPECT_EQ(calls, 0);

  viewer.SetDocumentText(u"<h1>Page</h1><p>Printed.</p>");
  EXPECT_TRUE(viewer.Print());
  EXPECT_TRUE(prompted);
  EXPECT_EQ(pdfcheck::PageCount(folder.Native("printed.pdf").string()), 1);
  EXPECT_TRUE(viewer.PrintWithoutPrompt());
  EXPECT_FALSE(prompted);
  // A cancelled choice prints nothing.
  viewer.SetPrinterChooser([](bool, int32_t) { return CResearchHTMLViewer::SPrintJob{}; });
  EXPECT_FALSE(viewer.Print());
}

// A document over the renderers' budget (a PDF page of forms each drawing
// the one below ten times) is not printed: no blank sheet stands for it.
TEST_F(ResearchHTMLViewer, ADocumentThatCannotBeDrawnIsNotPrinted) {
  int calls = 0;
  bool prompted = false;
  viewer.SetPrinterChooser(FilePrinter(calls, prompted));
  const std::filesystem::path costly =
      std::filesystem::path(SG_FUZZ_CORPUS) / "pdfpage" / "forms-drawn-tenfold.pdf";
  viewer.Navigate(u"file://" + platform::FromUtf8(costly.string()), u"", u"", 0);
  ASSERT_EQ(viewer.GetPrintPageCount(), 1);
  EXPECT_FALSE(viewer.PrintWithoutPrompt());
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(std::filesystem::exists(folder.Native("printed.pdf")));
}

TEST_F(ResearchHTMLViewer, WithoutAChooserItPrintsOnTheApplicationsPrinterAskingInThePrintDialog) {
  const std::string path = folder.Native("application.pdf").string();
  platform::PrinterSettings file;
  file.outputFile = path;
  file.pixelsPerInch = 30;
  sgappshare::CApplicationPrinter::SetSettings(file);
  viewer.SetDocumentText(u"<h1>Page</h1><p>Printed.</p>");

  // Cancelled in the dialog: nothing printed.
  {
    const testsupport::CWindowDriver cancel(u"Print", [](platform::WindowHandle window) {
      testsupport::dialogtest::PostKey(window, sgctls::controls::kVkEscape);
    });
    EXPECT_FALSE(viewer.Print());
    EXPECT_TRUE(testsupport::CWindowDriver::Seen());
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  // Accepted: the page goes to the printer the dialog offered.
  {
    const testsupport::CWindowDriver accept(u"Print", [](platform::WindowHandle window) {
      testsupport::dialogtest::PostKey(window, sgctls::controls::kVkReturn);
    });
    EXPECT_TRUE(viewer.Print());
    EXPECT_TRUE(testsupport::CWindowDriver::Seen());
  }
  EXPECT_EQ(pdfcheck::PageCount(path), 1);
  // Without prompt, no dialog.
  std::filesystem::remove(path);
  EXPECT_TRUE(viewer.PrintWithoutPrompt());
  EXPECT_EQ(pdfcheck::PageCount(path), 1);
}

TEST_F(ResearchHTMLViewer, CopyAndSelectAllNeverActWithoutASelection) {
  viewer.SetDocumentText(u"<p>Text</p>");
  EXPECT_FALSE(viewer.IsCopyEnabled());
  EXPECT_FALSE(viewer.IsSelectAllEnabled());
}

}  // namespace
}  // namespace ureappframework

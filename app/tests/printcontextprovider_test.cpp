// The application's printing side: the texts, the page settings kept in
// the research browser plug-in's store, the print style information and
// footer measures, and start-up help printing that never ends start-up.

#include "app/printcontextprovider.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/applicationdisplaysettings.h"
#include "app/applicationpreferencesfacade.h"
#include "app/tests/facadefixture.h"
#include "sgutil/core/exception.h"

namespace printcontextprovider_test {
namespace {

using PrintContextProvider = apptest::FacadeTest;

TEST_F(PrintContextProvider, TextsLeaveTheMultiplePagesTipEmptyAndNameTheProgressBar) {
  const fenkappshare::CPrintTexts texts = LoadPrintTexts();
  EXPECT_TRUE(texts.multiplePagesTooltip.empty());
  EXPECT_EQ(texts.progressBarId, 1149);
  ASSERT_NE(texts.progressTemplate, nullptr);
  ASSERT_NE(texts.pageSetupTemplate, nullptr);
  bool hasBar = false;
  // The bar's id has to belong to an item of the progress template as well; otherwise
  // progressBarId would name a control that the dialog lacks.
  for (const auto& item : texts.progressTemplate->items) hasBar = hasBar || item.id == 1149;
  EXPECT_TRUE(hasBar);
}

// Each field gets a value of its own, so two settings swapped between writing and reading would
// show. The fractions .5 and .25 are exact in binary, which lets the doubles be compared with
// EXPECT_EQ.
TEST_F(PrintContextProvider, PageSettingsWrittenAreReadBack) {
  fenkappshare::CPrintPageSetup written;
  written.paperSize = 9;
  written.topMargin = 361.5;
  written.leftMargin = 723;
  written.bottomMargin = 100.25;
  written.rightMargin = 0;
  written.columns = 3;
  written.orientation = 2;
  written.lineBetweenColumns = 1;
  WritePrintPageSettings(written);
  const fenkappshare::CPrintPageSetup read = ReadPrintPageSettings();
  EXPECT_EQ(read.paperSize, 9);
  EXPECT_EQ(read.topMargin, 361.5);
  EXPECT_EQ(read.leftMargin, 723);
  EXPECT_EQ(read.bottomMargin, 100.25);
  EXPECT_EQ(read.rightMargin, 0);
  EXPECT_EQ(read.columns, 3);
  EXPECT_EQ(read.orientation, 2);
  EXPECT_EQ(read.lineBetweenColumns, 1);
  // Reads the store directly: the round trip alone would also pass if both functions used another
  // key or another store.
  EXPECT_EQ(BrowserStore()->GetInt(u"PrintPaperSizeID"), 9);
}

// For font size 12 the band is 1.6 times the size: 120.5 * 1.6 = 192.8. A negative font size gives
// size 0 rather than a negative measure.
TEST(PrintFooter, MeasuresFollowThePrinterFontSize) {
  double band = 0;
  double size = 0;
  PrintFooterMeasures(12, band, size);
  EXPECT_DOUBLE_EQ(size, 120.5);
  EXPECT_DOUBLE_EQ(band, 192.8);
  PrintFooterMeasures(-3, band, size);
  EXPECT_EQ(size, 0);
}

class StartUpHelpPrinting : public apptest::FacadeTest {
 protected:
  void SetUp() override {
    apptest::FacadeTest::SetUp();
    SetPrinter(true);
  }
  // SetPrinter installs a probe itself, so the empty probe has to be set after it; the settings
  // are a shared instance and would otherwise carry this fixture's probe into later tests.
  void TearDown() override {
    SetPrinter(false);
    CApplicationDisplaySettings::GetInstance().SetPrinterProbe({});
    apptest::FacadeTest::TearDown();
  }
  // The lambda captures the flag by value because the probe outlives this call. The check follows
  // at once so that it runs against the new probe.
  static void SetPrinter(bool present) {
    CApplicationDisplaySettings::GetInstance().SetPrinterProbe([present] { return present; });
    CApplicationDisplaySettings::GetInstance().CheckDefaultPrinter();
  }
};

TEST_F(StartUpHelpPrinting, AFailingPrintIsToldAndTheOfferIsOffAfterwards) {
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  struct SRow {
    const char* name;
    bool offered;
    bool printer;
    int throws;  // 0 none, 1 the program's exception, 2 another
    int printsExpected;
    int reportsExpected;
  };
  const SRow rows[] = {
      {"prints", true, true, 0, 1, 0},
      {"the printer fails", true, true, 1, 1, 1},
      {"something else fails", true, true, 2, 1, 1},
      {"no default printer", true, false, 0, 0, 0},
      {"not offered", false, true, 0, 0, 0},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Set anew for each row, since the run before leaves the offer off.
    facade->SetStartUpHelpDocumentPrinting(row.offered);
    SetPrinter(row.printer);
    int prints = 0;
    std::vector<std::u16string> reports;
    RunStartUpHelpPrinting(
        [&] {
          // Counted before the throw, so a failing print still counts as one attempt. An exception
          // that escaped RunStartUpHelpPrinting would fail the test.
          ++prints;
          if (row.throws == 1) SG_THROW(sgutil::CLogicException, u"printer on fire");
          if (row.throws == 2) throw std::runtime_error("out of paper");
        },
        [&](const std::u16string& text) { reports.push_back(text); });
    EXPECT_EQ(prints, row.printsExpected);
    EXPECT_EQ(static_cast<int>(reports.size()), row.reportsExpected);
    // Holds for every row: the offer ends off after a success, a failure, and even when no printer
    // was there and nothing was printed.
    EXPECT_FALSE(facade->GetStartUpHelpDocumentPrinting());
  }
}

TEST_F(StartUpHelpPrinting, WithoutAHelpDocumentNothingIsAsked) {
  int asked = 0;
  SStartUpHelpPrinting hooks;
  // Answers yes, so only the empty document can keep the count at 0, not a refusal.
  hooks.ask = [&asked](const std::u16string&) {
    ++asked;
    return true;
  };
  PrintStartUpHelpDocument({}, hooks);
  EXPECT_EQ(asked, 0);
}

}  // namespace
}  // namespace printcontextprovider_test

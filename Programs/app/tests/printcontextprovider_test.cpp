// The application's printing side: the texts, the page settings kept in
// the research browser plug-in's store, the print style information and
// footer measures, and start-up help printing without a help document.

#include "app/shell/printcontextprovider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/preferences/applicationpreferencesfacade.h"
#include "app/tests/facadefixture.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace printcontextprovider_test {
namespace {

using PrintContextProvider = apptest::FacadeTest;

TEST_F(PrintContextProvider, TextsLeaveTheMultiplePagesTipEmptyAndNameTheProgressBar) {
  const fenkappshare::CPrintTexts texts = LoadPrintTexts();
  EXPECT_TRUE(texts.multiplePagesTooltip.empty());
  EXPECT_EQ(texts.progressBarId, 1149);
  // Fatal checks, because the loop below dereferences the progress template.
  ASSERT_NE(texts.progressTemplate, nullptr);
  ASSERT_NE(texts.pageSetupTemplate, nullptr);
  bool hasBar = false;
  // The id handed out as progressBarId must belong to an item of the template, or there would be
  // no bar to find by it.
  for (const auto& item : texts.progressTemplate->items) hasBar = hasBar || item.id == 1149;
  EXPECT_TRUE(hasBar);
}

// The fields get mostly different values, so two settings stored under each other's key would
// show. The fractions .5 and .25 are exact in binary, which allows plain equality after the round
// trip.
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
  // Zero is a real margin and must not be taken for a missing value.
  EXPECT_EQ(read.rightMargin, 0);
  EXPECT_EQ(read.columns, 3);
  EXPECT_EQ(read.orientation, 2);
  EXPECT_EQ(read.lineBetweenColumns, 1);
  // Reads the store by its literal key, so writer and reader cannot both change the name
  // unnoticed.
  EXPECT_EQ(BrowserStore()->GetInt(u"PrintPaperSizeID"), 9);
}

TEST(PrintFooter, MeasuresFollowThePrinterFontSize) {
  double band = 0;
  double size = 0;
  PrintFooterMeasures(12, band, size);
  // Font size 12 gives 120.5, and the band is 1.6 times that: 192.8.
  EXPECT_DOUBLE_EQ(size, 120.5);
  EXPECT_DOUBLE_EQ(band, 192.8);
  PrintFooterMeasures(-3, band, size);
  // A negative font size gives a size of 0, not a negative measure.
  EXPECT_EQ(size, 0);
}

using StartUpHelpPrinting = apptest::FacadeTest;

TEST_F(StartUpHelpPrinting, WithoutAHelpDocumentNothingIsAsked) {
  int asked = 0;
  SStartUpHelpPrinting hooks;
  // The hook would agree if called, so a count of 0 shows that the empty argument ended the work
  // before the question.
  hooks.ask = [&asked](const std::u16string&) {
    ++asked;
    return true;
  };
  PrintStartUpHelpDocument({}, hooks);
  EXPECT_EQ(asked, 0);
}

}  // namespace
}  // namespace printcontextprovider_test

// Documents of a library whose unit has no research style file (the sample
// tools' library over the sample unit): the start-up help prints and
// several documents show as one, in the default style.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/shell/printcontextprovider.h"
#include "app/tests/facadefixture.h"
#include "app/tests/sampleunitsession.h"
#include "fenkappshare/fenkdocumentprinting.h"
#include "testenvironment/researchdataaccess.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/browser/researchmultipledocumentcontentprovider.h"

namespace unstyledlibrary_test {
namespace {

// Asks the job's context, as a print does, and counts the jobs whose
// context had a model and styles.
class CCountingPrinting : public fenkappshare::IFENKDocumentPrinting {
 public:
  // The count lives in the test body and is held here by reference, because the printing object
  // itself is handed over to the print code; the counter must outlive that object.
  explicit CCountingPrinting(int& printed) : m_printed(printed) {}
  void Print(IContextProvider& provider, const fenkappshare::CPrintPageSetup& setup,
             const fenkappshare::CPrintTexts&, uint32_t, uint32_t) override {
    sgutil::TMngPointer<fenk::IBrowserModel> model;
    sgutil::TMngPointer<fenk::IDocumentStyleInfo> styles;
    sgutil::TMngPointer<fenk::IFontScriptMap> fonts;
    fenk::CFENKString title;
    double band = 0;
    double size = 0;
    // The model and styles start null, so a context that fills in neither leaves the count as it
    // was. The title, band and size are there for the call's sake and are not looked at.
    provider.GetPrintContext(setup, model, styles, fonts, title, band, size);
    if (model != nullptr && styles != nullptr) ++m_printed;
  }
  // A job sent this way is not counted, so help printed directly would leave the test's count at
  // 0.
  void PrintDirect(IContextProvider&, const fenkappshare::CPrintPageSetup&,
                   const fenkappshare::CPrintTexts&, uint32_t, uint32_t) override {}
  bool PageSetup(fenkappshare::CPrintPageSetup&, const fenkappshare::CPrintTexts&) override {
    return false;
  }
  bool PrintPreview(int32_t, IContextProvider&, const fenkappshare::CPrintPageSetup&,
                    const fenkappshare::CPrintTexts&, const sggui::CRect&, uint32_t, int32_t,
                    int32_t, int32_t, int32_t, int32_t, int32_t,
                    fenkappshare::CPrintPageSetup&) override {
    return false;
  }

 private:
  int& m_printed;
};

class UnstyledLibrary : public apptest::FacadeTest {
 protected:
  // The members build on one another in this order: the session, the research access made from it,
  // the verses, then the objects opened over them all. Destruction runs backwards, so the objects
  // go before what they were opened from.
  apptest::CSampleUnitSession m_sample;
  std::unique_ptr<testenvironment::CResearchDataAccess> m_research =
      std::make_unique<testenvironment::CResearchDataAccess>(apptest::CSampleUnitSession::Get());
  samplelibrary::CVerseList m_verses{{
      {58, "Hebrews", 11, 1, "Now faith is the substance of things hoped for."},
      {58, "Hebrews", 11, 2, "For by it the elders obtained a good report."},
  }};
  samplelibrary::CVerseList m_help{{{1, "Genesis", 1, 1, "Choose a publication on the left."}}};
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_objects =
      apptest::OpenVerseLibrary(m_sample, *m_research, m_verses, &m_help);
};

TEST_F(UnstyledLibrary, TheStartUpHelpPrints) {
  ASSERT_NE(m_objects.Get(), nullptr);
  int asked = 0;
  int printed = 0;
  SStartUpHelpPrinting hooks;
  // Counts the question and answers yes in one step, since the raised count is above 0.
  hooks.ask = [&asked](const std::u16string&) { return ++asked > 0; };
  hooks.makePrinting = [&printed] { return std::make_unique<CCountingPrinting>(printed); };
  PrintStartUpHelpDocument(m_objects, hooks);
  // The two counts tell failures apart: 0 asked means the job was not reached, while 1 asked and 0
  // printed means it ran without a model or styles.
  EXPECT_EQ(asked, 1) << "the help publication was not found";
  EXPECT_EQ(printed, 1);
}

TEST_F(UnstyledLibrary, SeveralDocumentsShowAsOne) {
  ASSERT_NE(m_objects.Get(), nullptr);
  const ure::CDocumentTextReference hebrews(0, 0, m_objects->GetLibraryId(), -1, -1);
  // The same reference given twice is enough for an input of two documents.
  ureappframework::CResearchMultipleDocumentEditorInput input(m_objects, {hebrews, hebrews});
  ureappframework::CResearchMultipleDocumentBrowserContentProvider provider(&input);
  EXPECT_NE(provider.GetDocument(), nullptr);
  EXPECT_NE(provider.GetDocumentIndex(), nullptr);
}

}  // namespace
}  // namespace unstyledlibrary_test

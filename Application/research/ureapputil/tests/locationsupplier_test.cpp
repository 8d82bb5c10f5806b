// The location supplier: location texts of pages and Bible books, which
// levels show locations, and the widths of the location column, with the
// sample unit as the FENK system that writes the numbers.

#include "ureapputil/views/locationsupplier.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkboimp/bible/ibibleinfo.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "fenkunit/fenkunit.h"
#include "libraryviewfakes.h"
#include "sampleunit/sampleunit.h"
#include "sgutil/sessions/sessionmanager.h"
#include "stubpublication.h"
#include "ure/publication/publicationreferenceformatinfo.h"
#include "ure/records/researchdocumentproperties.h"
#include "ureformats/publication/publicationlocationinfo.h"

namespace ureapputil_locationsupplier_test {

using fenk::CFENKString;
using ureapputil_viewfakes::CFakeItemInfo;
using ureapputil_viewfakes::CFakeLibraryView;
using ureapputil_viewfakes::CFakeViewLibrary;

// The session the small-library tests install too: the FENK system keeps
// the default session it was first started with.
constexpr char16_t kSessionName[] = u"UreAppUtilSmallLibrary";

// Expected texts and the separators given to the supplier both pass through this, so they are
// compared in the same codes.
CFENKString Codes(const std::string& ascii) { return fenkunit::LatinCodes(ascii); }

// Book 1 has 50 chapters, the last with 26 verses; two books in all.
class CFakeBibleInfo : public fenk::IBibleInfo {
 public:
  // Books count from 1, so 1 and 2 are valid, while 0 and 3 are the nearest numbers on either side
  // that must give no location.
  uint32_t GetBookCount() const override { return 2; }
  uint32_t GetChapterCount(uint32_t book) const override { return book == 1 ? 50 : 3; }
  // The verse count depends on the chapter alone. Book 1 therefore ends at 50:26 and book 2, with
  // 3 chapters, at 3:10.
  uint32_t GetVerseCount(uint32_t, uint32_t chapter) const override {
    return chapter == 50 ? 26 : 10;
  }
  uint32_t GetSuperscriptionBook() const override { return 19; }
  bool HasSuperscription(uint32_t) const override { return false; }
};

// Documents by number with the properties a test gives them.
class CFakeLocationPublication : public uretest::CStubPublication {
 public:
  // The lookup uses at(), so asking for a document without properties throws instead of inventing
  // empty ones.
  std::map<uint32_t, ure::CResearchDocumentProperties> properties;
  ure::CPublicationLocationInfo location;
  // Decides whether the chapter sample takes part in the width of the location column.
  bool chapters = false;

  ure::CResearchDocumentProperties GetDocumentProperties(uint32_t document) override {
    return properties.at(document);
  }
  const ure::CPublicationLocationInfo& GetLocationInfo() override { return location; }
  bool HasChapterTable() override { return chapters; }
  fenk::CFENKString GetSymbol() override { return fenkunit::LatinCodes("KJV"); }
  int32_t GetFirstYear() override { return 1984; }
  sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> GetReferenceFormatInfo() override {
    return sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo>(
        new ure::CPublicationReferenceFormatInfo(
            sgutil::TMngPointer<fenk::IPubCluesInfo>(new fenk::CPubCluesInfo(0)), 0, 0));
  }
};

// Sets only the values these tests vary and leaves the other numbers at -1. With classification 2
// the third number is read as a Bible book; otherwise it is a plain number that serves when no
// page is known.
ure::CResearchDocumentProperties Properties(int32_t third, int32_t firstPage, int32_t lastPage,
                                            uint8_t classification = 0) {
  return ure::CResearchDocumentProperties(1, -1, -1, -1, -1, -1, third, -1, firstPage, lastPage,
                                          classification, 0);
}

// Each test installs the sample unit and opens the session anew, and the destructor shuts the
// session down again.
class LocationSupplierTest : public ::testing::Test {
 protected:
  // The unit is installed under the session name before the system is started, and the holder
  // opens that session last.
  LocationSupplierTest() {
    fenkunit::InstallSampleUnit(m_unit, kSessionName);
    fenk::InitializeFENKSystem();
    m_holder.Open(kSessionName);
  }
  // The body of a destructor runs before the members are destroyed, so the session is shut down
  // while the unit and the holder still exist. A session that was never initialised is left alone.
  ~LocationSupplierTest() override {
    sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetSession(kSessionName);
    if (fenk::IsSessionInitialized(session)) fenk::ShutDownSession(session, false);
  }

  // Fixes the separators, so expected texts do not depend on a language: "-" joins the ends of a
  // range and ":" stands between chapter and verse. The supplier gets pointers to the fixture's
  // library and Bible fakes.
  ureapputil::CLocationSupplier Supplier() {
    return ureapputil::CLocationSupplier(&m_library, Codes("-"), Codes(":"), Codes(", "), &m_bible);
  }

  // Declared before the session holder and therefore destroyed after it.
  fenkunit::CFENKUnit m_unit;
  fenk::CFENKSystemSession m_holder;
  CFakeBibleInfo m_bible;
  CFakeViewLibrary m_library{{}, {}};
};

TEST_F(LocationSupplierTest, WritesPagesAndBibleBooks) {
  struct SCase {
    ure::CResearchDocumentProperties properties;
    std::string text;
  };
  // The book with pages 5 to 9 gives "1:1-3:10", so for classification 2 the book wins over the
  // pages. Without a valid book the text is empty.
  const SCase cases[] = {
      {Properties(-1, 12, 14), "12-14"},
      {Properties(-1, 12, 12), "12"},
      {Properties(7, -1, -1), "7"},
      {Properties(-1, -1, -1), ""},
      // One page known: that page alone, never a range to 0.
      {Properties(-1, 12, -1), "12"},
      {Properties(-1, -1, 14), "14"},
      {Properties(1, -1, -1, 2), "1:1-50:26"},
      {Properties(2, 5, 9, 2), "1:1-3:10"},
      {Properties(3, -1, -1, 2), ""},
      {Properties(0, -1, -1, 2), ""},
      {Properties(-1, -1, -1, 2), ""},
  };
  ureapputil::CLocationSupplier supplier = Supplier();
  CFakeLocationPublication publication;
  // The index of a case is also its document number. All cases share one publication and one
  // supplier, so a text carried over from the document before would show up.
  for (uint32_t i = 0; i < std::size(cases); ++i) publication.properties[i] = cases[i].properties;
  for (uint32_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(supplier.GetLocationText(publication, i), Codes(cases[i].text));
  }
}

// Built with the library alone, the supplier takes its separators from the language. The test does
// not fix what they are, only the page numbers at both ends.
TEST_F(LocationSupplierTest, SeparatorsComeFromTheLanguageAndACitationLeadsTheCitedText) {
  ureapputil::CLocationSupplier supplier(&m_library);
  CFakeLocationPublication publication;
  publication.properties[0] = Properties(-1, 12, 14);
  const CFENKString text = supplier.GetLocationText(publication, 0);
  // More than 4 codes means that something stands between "12" and "14". It also keeps the substr
  // calls below within the text.
  ASSERT_GT(text.size(), 4u);
  EXPECT_EQ(text.substr(0, 2), Codes("12"));
  EXPECT_EQ(text.substr(text.size() - 2), Codes("14"));
  // The sample clues give no title format, so the citation itself is
  // empty: the separator still stands before the location.
  const CFENKString cited = supplier.GetCitedLocationText(publication, 0);
  // The cited text must be strictly longer, which shows the separator. The check also has to come
  // before the subtraction of the sizes, which would wrap around if the cited text were shorter.
  ASSERT_GT(cited.size(), text.size());
  EXPECT_EQ(cited.substr(cited.size() - text.size()), text);
}

// Shown are levels that hold only documents, an empty section, a publication, and items of kind 4
// and 5. Not shown are a level mixing a document with another item, a single document and an item
// of kind 3.
TEST_F(LocationSupplierTest, LevelsOfDocumentsShowLocations) {
  CFakeLibraryView view(&m_library);
  const int32_t documents = view.Add(-1, new CFakeItemInfo(0));
  // The document number comes first in the reference: these are documents 0 and 1 of publication
  // 0.
  view.Add(documents, new CFakeItemInfo(0, -1, true, ure::CDocumentTextReference(0, 0, -1, -1)));
  view.Add(documents, new CFakeItemInfo(0, -1, true, ure::CDocumentTextReference(1, 0, -1, -1)));
  const int32_t mixed = view.Add(-1, new CFakeItemInfo(0));
  view.Add(mixed, new CFakeItemInfo(0, -1, true, ure::CDocumentTextReference(0, 0, -1, -1)));
  // One child that is not a document is enough to hide the locations of the whole level.
  view.Add(mixed, new CFakeItemInfo(4, 3));
  const int32_t empty = view.Add(-1, new CFakeItemInfo(0));
  const int32_t publication = view.Add(-1, new CFakeItemInfo(0, 2));
  const int32_t document = view.Add(-1, new CFakeItemInfo(0, -1, true));
  const int32_t kind4 = view.Add(-1, new CFakeItemInfo(4));
  const int32_t kind5 = view.Add(-1, new CFakeItemInfo(5));
  const int32_t kind3 = view.Add(-1, new CFakeItemInfo(3));
  view.Done();
  // The item of kind 3 stands last on purpose, because the check after the loop relies on it being
  // the item asked last.
  const std::pair<int32_t, bool> cases[] = {{documents, true},   {mixed, false},    {empty, true},
                                            {publication, true}, {document, false}, {kind4, true},
                                            {kind5, true},       {kind3, false}};
  ureapputil::CLocationSupplier supplier = Supplier();
  for (const auto& [item, shown] : cases) {
    SCOPED_TRACE(item);
    EXPECT_EQ(supplier.IsLocationShown(view, item), shown);
  }
  // The answer for the item asked last is kept.
  const int reads = view.ItemReads();
  EXPECT_FALSE(supplier.IsLocationShown(view, kind3));
  EXPECT_EQ(view.ItemReads(), reads);
}

// The pairs are added one after the other to the same publication and supplier, so each step shows
// what one more sample does to the width. Without any pair the width is 0.
TEST_F(LocationSupplierTest, PublicationWidthIsItsWidestSample) {
  ureapputil::CLocationSupplier supplier = Supplier();
  CFakeLocationPublication publication;
  EXPECT_EQ(supplier.GetPublicationLocationWidth(publication), 0u);
  constexpr uint32_t kRange = ure::CPublicationLocationInfo::kFirstLocationRange;
  publication.location.SetPair(kRange, 1, 12345);
  // The five digits of 12345.
  EXPECT_EQ(supplier.GetPublicationLocationWidth(publication), 5u);
  publication.location.SetPair(kRange + 1, 1, 480);
  // "480-480"
  EXPECT_EQ(supplier.GetPublicationLocationWidth(publication), 7u);
  // These two pairs belong to the chapter sample. Without a chapter table they change nothing, and
  // the width stays at 7.
  publication.location.SetPair(kRange + 2, 1, 150);
  publication.location.SetPair(kRange + 3, 1, 176);
  EXPECT_EQ(supplier.GetPublicationLocationWidth(publication), 7u);
  // "1:1-150:6"
  publication.chapters = true;
  // The chapter sample has 9 characters and is now wider than the 7 of the page range.
  EXPECT_EQ(supplier.GetPublicationLocationWidth(publication), 9u);
}

// The view holds one document at the top level and the library has no cards, so there is nothing
// to measure and the width is 0.
TEST_F(LocationSupplierTest, DocumentsOfOnePublicationWithoutLocationsNeedNoColumn) {
  CFakeLibraryView view(&m_library);
  view.Add(-1, new CFakeItemInfo(0, -1, true, ure::CDocumentTextReference(0, 0, -1, -1)));
  view.Done();
  ureapputil::CLocationSupplier supplier = Supplier();
  EXPECT_EQ(supplier.GetLocationWidth(view, {}), 0u);
  // The dummy gives the same answers, not shown and width 0, also when an item is named.
  ureapputil::CDummyLocationSupplier dummy;
  EXPECT_FALSE(dummy.IsLocationShown(view, 0));
  EXPECT_EQ(dummy.GetLocationWidth(view, {0}), 0u);
}

}  // namespace ureapputil_locationsupplier_test

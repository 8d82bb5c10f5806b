#include "app/search/mostoccurrencesearchsupplier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkunit/fenkunit.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/versesource.h"
#include "sampleunit/sampleunit.h"
#include "sgcodec/sgcodec.h"
#include "sgutil/sessions/sessionmanager.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/config/collectionidprovider.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/config/researchconfiguration.h"
#include "ure/references/ipublicationcitationformatter.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/search/defaultparserassistant.h"
#include "ure/search/iconditionclauseparser.h"
#include "ure/search/idatafilter.h"
#include "ure/ureexceptions.h"
#include "ureapputil/tests/occurrencefakes.h"
#include "ureformats/publication/languagesymbol.h"
#include "ureformats/publication/parsekeys.h"
#include "ureformats/publication/publicationfileexceptions.h"
#include "uresearch/booleanstrategy.h"

namespace mostoccurrencesearchsupplier_test {
namespace {

using ureapputil_occurrencefakes::CFakeCancel;
using ureapputil_occurrencefakes::CFakeQuery;
using ureapputil_occurrencefakes::CFakeResultSet;
using ureapputil_occurrencefakes::CFakeSearchLibrarian;
using ureapputil_occurrencefakes::CFakeStrategy;

// Ranked rows (kind 7), per-library counts (kinds 0 and 2), the hits of
// documents (kind 8) and a citation text that names the parts and fields
// the supplier asked for.
class CLibrarian : public CFakeSearchLibrarian {
 public:
  std::vector<std::vector<int32_t>> ranked;
  std::vector<std::vector<int32_t>> totals;
  std::map<std::pair<int32_t, int32_t>, std::vector<std::pair<int32_t, int32_t>>> hits;
  std::set<std::pair<int32_t, int32_t>> failingDocuments;
  bool refuseRanked = false;
  bool refuseTotals = false;
  int filtered = 0;
  std::vector<int> parts;
  ure::CPublicationCitationInfo lastCitation;

  bool Evaluate(const ure::CSearchSettings& settings, ure::ISearchStrategy& strategy,
                const sgutil::TMngPointer<ure::IQueryCondition>& query, ure::IDataFilter&,
                sgutil::TMngPointer<ure::IResultSet>& result,
                ure::ISearchCancelledCallback* callback) override {
    ++filtered;
    return Evaluate(settings, strategy, query, result, callback);
  }
  bool Evaluate(const ure::CSearchSettings& settings, ure::ISearchStrategy&,
                const sgutil::TMngPointer<ure::IQueryCondition>&,
                sgutil::TMngPointer<ure::IResultSet>& result,
                ure::ISearchCancelledCallback* callback) override {
    ++evaluations[settings.resultKind];
    if (callback != nullptr) ++cancellable[settings.resultKind];
    std::vector<std::vector<int32_t>> rows;
    switch (settings.resultKind) {
      case 7:
        if (refuseRanked) return false;
        rows = ranked;
        break;
      case 0:
      case 2:
        if (refuseTotals) return false;
        rows = totals;
        break;
      case 8: {
        const std::pair<int32_t, int32_t> document{settings.publication, settings.document};
        if (failingDocuments.count(document) != 0) return false;
        for (const auto& [start, length] : hits[document]) {
          rows.push_back({settings.publication, settings.document, start, length});
        }
        break;
      }
      default:
        ADD_FAILURE() << "result kind " << settings.resultKind;
        return false;
    }
    result = sgutil::TMngPointer<ure::IResultSet>(new CFakeResultSet(std::move(rows)));
    return true;
  }
  std::u16string& FormatCitation(std::u16string& text,
                                 const ure::CPublicationCitationInfo& citation,
                                 ure::IPublicationCitationFormatter& formatter, bool,
                                 ure::IPublicationCollectionObjectsProvider*) override {
    parts.clear();
    formatter.GetRequestedFields(parts);
    lastCitation = citation;
    text = u"cited";
    return text;
  }
};

class CCard : public stubs::CStubPublicationCard {
 public:
  CCard(std::u16string symbol, uint32_t year, std::u16string category)
      : m_symbol(std::move(symbol)), m_year(year), m_category(std::move(category)) {}
  fenk::CFENKString GetSymbol() override { return m_symbol; }
  std::vector<uint32_t> GetYears() override {
    return m_year == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{m_year, m_year + 5};
  }
  std::vector<fenk::CFENKString> GetCategories() override {
    return m_category.empty() ? std::vector<fenk::CFENKString>{}
                              : std::vector<fenk::CFENKString>{m_category, u"x"};
  }

 private:
  std::u16string m_symbol;
  uint32_t m_year;
  std::u16string m_category;
};

class CCatalog : public stubs::CStubCardCatalog {
 public:
  std::map<uint32_t, std::unique_ptr<CCard>> cards;
  using stubs::CStubCardCatalog::FindCard;
  bool FindCard(uint32_t entry, uint32_t& card) override {
    if (cards.count(entry) == 0) return false;
    card = entry;
    return true;
  }
  ure::IPublicationCard* GetCard(uint32_t card) override { return cards.at(card).get(); }
};

class CPublication : public uretest::CStubPublication {
 public:
  std::map<uint32_t, ure::CResearchDocumentProperties> properties;
  // Documents at or past this count throw as a publication file does; a
  // damaged document's properties cannot be read.
  uint32_t documents = UINT32_MAX;
  uint32_t damaged = UINT32_MAX;
  // The publication's text file cannot be opened (its folder moved away).
  bool away = false;
  void GetDocumentTitle(uint32_t document, fenk::CFENKString& title) override {
    if (away) throw ure::CPublicationNotAvailableException(u"away", u"test", 1);
    if (document >= documents) throw ure::CDocumentInvalidIndexException(u"test", 1);
    title = u"doc " + std::u16string(1, static_cast<char16_t>(u'0' + document % 10));
  }
  ure::CResearchDocumentProperties GetDocumentProperties(uint32_t document) override {
    if (document == damaged) throw ure::CPublicationFileFormatException(u"damaged", u"test", 1);
    const auto found = properties.find(document);
    return found == properties.end() ? ure::CResearchDocumentProperties() : found->second;
  }
};

class CLibrary : public stubs::CStubLibrary {
 public:
  explicit CLibrary(uint32_t entries) : m_entries(entries) {
    for (uint32_t e = 0; e < entries; ++e) {
      publications.push_back(sgutil::TMngPointer<CPublication>(new CPublication));
      catalog.cards[e] = std::make_unique<CCard>(
          u"S" + std::u16string(1, static_cast<char16_t>(u'A' + e % 26)), 1900 + e, u"Books");
    }
  }
  std::vector<sgutil::TMngPointer<CPublication>> publications;
  std::set<uint32_t> missing;
  // Entries the installation does not include, as the library answers
  // them.
  std::set<uint32_t> notIncluded;
  CCatalog catalog;
  CLibrarian librarian;
  uint32_t groups = 0;
  int loads = 0;
  uint16_t language = 5;

  uint32_t GetEntryCount() override { return m_entries; }
  uint16_t GetLanguage() override { return language; }
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication,
                      uint32_t entry) override {
    ++loads;
    if (missing.count(entry) != 0)
      throw ure::CPublicationNotAvailableException(u"missing", u"test", 1);
    if (notIncluded.count(entry) != 0)
      throw ure::CPublicationNotFoundException(u"not included", u"test", 1);
    publication = publications.at(entry);
  }
  ure::ICardCatalog* GetCardCatalog() override { return &catalog; }
  ure::ILibrarian* GetLibrarian() override { return &librarian; }
  uint32_t GetGroupCount() override { return groups; }

 private:
  uint32_t m_entries;
};

class CFilter : public ure::IDataFilter {
 public:
  bool IsSorted() override { return true; }
  uint32_t GetPublicationCount() override { return 0; }
  int32_t GetPublication(uint32_t) override { return -1; }
  uint32_t GetDocumentCount(int32_t) override { return 0; }
  int32_t GetDocument(int32_t, uint32_t) override { return -1; }
  bool HasPublication(int32_t) override { return false; }
  bool HasDocument(int32_t, int32_t) override { return false; }
  bool IsWholePublication(int32_t) override { return false; }
  void GetModificationInfo(fenk::CModificationInfo&) override {}
};

class CView : public ureapputil::IMostOccurrenceView {
 public:
  ureapputil::IMostOccurrenceSupplier* supplier = nullptr;
  void SetSupplier(ureapputil::IMostOccurrenceSupplier* given) override { supplier = given; }
};

struct SRow {
  int32_t publication = -1, document = -1, hits = -1, month = -1, day = -1, year = -1;
  std::u16string category, citation, symbol, title;
};

struct Fixture {
  explicit Fixture(uint32_t entries = 3) : library(new CLibrary(entries)) {}
  bool Search(const sgutil::TMngPointer<ure::IDataFilter>& filter = {}) {
    return supplier.Search(&strategy, 3, library,
                           sgutil::TMngPointer<ure::IQueryCondition>(new CFakeQuery), &view,
                           &cancel, filter);
  }
  SRow Row(int32_t row) {
    SRow r;
    fenk::CFENKString category = u"untouched";
    fenk::CFENKString citation;
    fenk::CFENKString symbol;
    fenk::CFENKString title;
    supplier.GetItem(row, r.publication, r.document, r.hits, r.month, r.day, r.year, category,
                     citation, symbol, title);
    r.category = category;
    r.citation = citation;
    r.symbol = symbol;
    r.title = title;
    return r;
  }
  sgutil::TMngPointer<CLibrary> library;
  CFakeStrategy strategy;
  CFakeCancel cancel;
  CView view;
  // Marks the stored text with its language, so that a test sees which
  // conversion made it; every character passes.
  CMostOccurrenceSearchSupplier supplier{[](const std::u16string& text, uint16_t language) {
    return fenk::CFENKString(u"<" + std::u16string(1, static_cast<char16_t>(u'0' + language)) +
                             u">" + text);
  }};
};

TEST(MostOccurrenceSearchSupplierTest, ServesTheRankedRowsAndTheTotal) {
  Fixture f;
  // Document A has five hits, B two: the strategy ranks A first.
  f.library->librarian.ranked = {{0, 4, 5}, {1, 9, 2}};
  f.library->librarian.totals = {{0, 5}, {1, 2}};
  ASSERT_TRUE(f.Search());
  EXPECT_EQ(f.view.supplier, &f.supplier);
  ASSERT_EQ(f.supplier.GetItemCount(), 2);
  EXPECT_EQ(f.supplier.GetTotalHitCount(), 7);
  EXPECT_EQ(f.library->librarian.evaluations[7], 1);
  EXPECT_EQ(f.library->librarian.evaluations[2], 1);  // no categories: counted per publication
  EXPECT_EQ(f.library->librarian.filtered, 0);
  const SRow a = f.Row(0);
  const SRow b = f.Row(1);
  EXPECT_EQ(std::tie(a.publication, a.document, a.hits), std::make_tuple(0, 4, 5));
  EXPECT_EQ(std::tie(b.publication, b.document, b.hits), std::make_tuple(1, 9, 2));
  EXPECT_EQ(a.symbol, u"SA");
  EXPECT_EQ(a.category, u"Books");
  EXPECT_EQ(a.title, u"doc 4");
  EXPECT_EQ(a.citation, u"cited");
  EXPECT_EQ(a.year, 1900);  // the card's first year
  int32_t publication = -1, document = -1, hits = -1;
  f.supplier.GetDocument(1, publication, document, hits);
  EXPECT_EQ(std::tie(publication, document, hits), std::make_tuple(1, 9, 2));
  // The list passes one variable for the numbers it does not show: the
  // row is still read from its own publication.
  int32_t unused = -1;
  fenk::CFENKString category, citation, symbol, title;
  f.supplier.GetItem(0, unused, unused, hits, unused, unused, unused, category, citation, symbol,
                     title);
  EXPECT_EQ(title, u"doc 4");
  EXPECT_EQ(symbol, u"SA");
  EXPECT_EQ(hits, 5);

  // With categories the total still comes from the per-publication rows
  // (the per-category rows miss publications of no known category); a
  // filter limits both queries.
  f.library->groups = 2;
  f.library->librarian.totals = {{0, 3}, {1, 1}};
  sgutil::TMngPointer<ure::IDataFilter> filter(new CFilter);
  ASSERT_TRUE(f.Search(filter));
  EXPECT_EQ(f.library->librarian.evaluations[0], 0);
  EXPECT_EQ(f.library->librarian.evaluations[2], 2);
  EXPECT_EQ(f.library->librarian.filtered, 2);
  EXPECT_EQ(f.supplier.GetTotalHitCount(), 4);
}

TEST(MostOccurrenceSearchSupplierTest, CancelledOrRefusedSearches) {
  Fixture f;
  f.library->librarian.ranked = {{0, 1, 3}};
  f.library->librarian.totals = {{0, 3}};
  ASSERT_TRUE(f.Search());
  // Cancelled before it starts: the previous rows stay.
  f.cancel.cancelled = true;
  EXPECT_FALSE(f.Search());
  EXPECT_EQ(f.supplier.GetItemCount(), 1);
  EXPECT_EQ(f.supplier.GetTotalHitCount(), 3);
  // Refused: nothing is left.
  f.cancel.cancelled = false;
  f.library->librarian.refuseRanked = true;
  EXPECT_FALSE(f.Search());
  EXPECT_EQ(f.supplier.GetItemCount(), 0);
  EXPECT_EQ(f.supplier.GetTotalHitCount(), 0);
  // A failing total leaves the rows: the total is 0.
  f.library->librarian.refuseRanked = false;
  f.library->librarian.refuseTotals = true;
  EXPECT_TRUE(f.Search());
  EXPECT_EQ(f.supplier.GetItemCount(), 1);
  EXPECT_EQ(f.supplier.GetTotalHitCount(), 0);
  f.supplier.Clear();
  EXPECT_EQ(f.supplier.GetCount(), 0);
}

TEST(MostOccurrenceSearchSupplierTest, DatesAndCitationPartsFollowTheDocumentProperties) {
  using P = ure::CResearchDocumentProperties;
  struct Case {
    const char* name;
    P properties;
    uint32_t cardYear;
    int32_t month, day, year;
    std::vector<int> parts;
    std::vector<std::pair<uint32_t, int32_t>> fields;
  };
  const Case cases[] = {
      {"dated",
       P(-1, -1, -1, 1999, 3, 4, -1, -1, -1, -1, 0, 0),
       1990,
       3,
       4,
       1990,
       {1, 3},
       {{0, 1990}, {1, 3}, {2, 4}}},
      {"document year never shown",
       P(-1, -1, -1, 2001, -1, 7, -1, -1, -1, -1, 0, 0),
       1990,
       13,
       7,
       1990,
       {1, 3},
       {{1, -1}, {2, 7}}},
      {"undated issues",
       P(-1, -1, -1, -1, -1, -1, 7, 8, -1, -1, 0, 0),
       1990,
       13,
       32,
       1990,
       {1, 4, 5},
       {{4, 7}, {3, 8}, {1, -1}, {2, -1}}},
      {"one page",
       P(-1, -1, -1, -1, -1, -1, -1, -1, 5, 5, 0, 0),
       1990,
       13,
       32,
       1990,
       {1, 8},
       {{20, 5}, {21, -1}}},
      {"page range",
       P(-1, -1, -1, -1, -1, -1, -1, -1, -1, 9, 0, 0),
       1990,
       13,
       32,
       1990,
       {1, 8},
       {{20, 0}, {21, 9}}},
      {"range B",
       P(-1, -1, 12, -1, -1, -1, -1, -1, -1, -1, 0, 0),
       1990,
       13,
       32,
       1990,
       {1, 7},
       {{6, 12}}},
      {"no first year",
       P(-1, -1, -1, -1, 2, 1, -1, -1, -1, -1, 0, 0),
       0,
       2,
       1,
       9999,
       {1, 3},
       {{0, -1}, {1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.library->catalog.cards[0] = std::make_unique<CCard>(u"SYM", c.cardYear, u"");
    f.library->publications[0]->properties[6] = c.properties;
    f.library->librarian.ranked = {{0, 6, 1}};
    ASSERT_TRUE(f.Search());
    const SRow row = f.Row(0);
    EXPECT_EQ(std::tie(row.month, row.day, row.year), std::tie(c.month, c.day, c.year));
    EXPECT_EQ(row.category, u"");
    EXPECT_EQ(f.library->librarian.parts, c.parts);
    for (const auto& [field, value] : c.fields) {
      EXPECT_EQ(f.library->librarian.lastCitation.GetNumber(field), value) << "field " << field;
    }
    const auto& references = f.library->librarian.lastCitation.GetTextReferences();
    ASSERT_EQ(references.size(), 1u);
    EXPECT_EQ(references[0].GetPublication(), 0);
    EXPECT_EQ(references[0].GetDocument(), 6);
  }
}

TEST(MostOccurrenceSearchSupplierTest, UnavailablePublicationsAnswerFromTheirCard) {
  Fixture f(3);
  f.library->missing = {1, 2};
  f.library->catalog.cards.erase(2);
  f.library->catalog.cards[3] = std::make_unique<CCard>(u"SD", 1903, u"");
  // Publication 3 is past the library's entries: the index names a
  // publication the library no longer lists.
  f.library->librarian.ranked = {{1, 0, 4}, {2, 0, 3}, {3, 0, 2}, {-5, 0, 1}};
  ASSERT_TRUE(f.Search());
  const SRow carded = f.Row(0);
  EXPECT_EQ(carded.symbol, u"SB");
  EXPECT_EQ(carded.citation, u"SB");
  EXPECT_EQ(carded.year, 1901);
  EXPECT_EQ(std::tie(carded.month, carded.day), std::make_tuple(13, 32));
  EXPECT_EQ(carded.title, f.supplier.GetUnavailableTitle());
  EXPECT_EQ(carded.category, u"untouched");
  for (const int32_t row : {1, 2, 3}) {
    SCOPED_TRACE(row);
    const SRow none = f.Row(row);
    // The card of publication 3 answers although the library lists no
    // such entry.
    EXPECT_EQ(none.symbol, row == 2 ? u"SD" : u"");
    EXPECT_EQ(none.citation, none.symbol);
    EXPECT_EQ(none.year, row == 2 ? 1903 : 9999);
    EXPECT_EQ(none.title, f.supplier.GetUnavailableTitle());
  }
  EXPECT_FALSE(f.supplier.GetUnavailableTitle().empty());
  // The title is the library's stored text of the whole text, its "ü"
  // too.
  EXPECT_EQ(carded.title, u"<5>Publikation nicht verf\u00FCgbar");
  EXPECT_EQ(f.supplier.GetRequestCounts(), (std::vector<int32_t>{0, 1, 1}));
  for (const auto& entry : f.supplier.GetCache()) EXPECT_EQ(entry.number, -1);
}

TEST(MostOccurrenceSearchSupplierTest, RowsThatCannotBeReadAnswerAsUnavailable) {
  Fixture f(3);
  f.library->notIncluded = {1};
  f.library->publications[2]->documents = 10;
  f.library->publications[2]->damaged = 4;
  // An entry the installation lacks, a document past the publication's
  // last, a negative document and a damaged one; then a sound row.
  f.library->librarian.ranked = {{1, 0, 5}, {2, 10, 4}, {2, -1, 3}, {2, 4, 2}, {2, 3, 1}};
  ASSERT_TRUE(f.Search());
  for (const int32_t row : {0, 1, 2, 3}) {
    SCOPED_TRACE(row);
    SRow answer;
    ASSERT_NO_THROW(answer = f.Row(row));
    EXPECT_EQ(answer.title, f.supplier.GetUnavailableTitle());
    EXPECT_EQ(answer.symbol, row == 0 ? u"SB" : u"SC");
    EXPECT_EQ(answer.citation, answer.symbol);
    EXPECT_EQ(answer.year, row == 0 ? 1901 : 1902);
    EXPECT_EQ(std::tie(answer.month, answer.day), std::make_tuple(13, 32));
    EXPECT_EQ(answer.category, u"untouched");
  }
  const SRow sound = f.Row(4);
  EXPECT_EQ(sound.title, u"doc 3");
  EXPECT_EQ(sound.citation, u"cited");
  EXPECT_EQ(sound.category, u"Books");
}

TEST(MostOccurrenceSearchSupplierTest, RowsOfAPublicationThatCouldNotBeOpenedComeBackWithIt) {
  Fixture f(4);
  // Publications 1 and 2 cannot be opened (the library was moved away),
  // 3 is not part of the installation; publication 0 reads.
  f.library->missing = {1, 2};
  f.library->notIncluded = {3};
  f.library->publications[0]->documents = 5;
  f.library->librarian.ranked = {{1, 4, 9}, {0, 2, 8}, {2, 3, 7}, {3, 0, 6}, {0, 7, 5}};
  ASSERT_TRUE(f.Search());
  const std::u16string unavailable = f.supplier.GetUnavailableTitle();
  struct Case {
    int32_t row;
    const char16_t* title;
    bool provisional;
  };
  // The publication not installed and the document past the publication's
  // last stay unavailable; the others come back.
  const Case away[] = {{0, unavailable.c_str(), true},
                       {1, u"doc 2", false},
                       {2, unavailable.c_str(), true},
                       {3, unavailable.c_str(), false},
                       {4, unavailable.c_str(), false}};
  const Case back[] = {{0, u"doc 4", false},
                       {1, u"doc 2", false},
                       {2, u"doc 3", false},
                       {3, unavailable.c_str(), false},
                       {4, unavailable.c_str(), false}};
  for (int32_t row = 0; row < 5; ++row) EXPECT_FALSE(f.supplier.IsItemProvisional(row));
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : away) {
      SCOPED_TRACE(testing::Message() << "away, round " << round << ", row " << c.row);
      EXPECT_EQ(f.Row(c.row).title, c.title);
      EXPECT_EQ(f.supplier.IsItemProvisional(c.row), c.provisional);
    }
  }
  // Nothing unavailable is kept: the library is asked for publications 1, 2
  // and 3 at each request, for 0 once.
  EXPECT_EQ(f.library->loads, 4 + 3);

  f.library->missing.clear();
  for (const Case& c : back) {
    SCOPED_TRACE(testing::Message() << "back, row " << c.row);
    const SRow row = f.Row(c.row);
    EXPECT_EQ(row.title, c.title);
    EXPECT_EQ(f.supplier.IsItemProvisional(c.row), c.provisional);
    if (c.row == 0) {
      EXPECT_EQ(row.citation, u"cited");
      EXPECT_EQ(row.category, u"Books");
      EXPECT_EQ(std::tie(row.month, row.day, row.year), std::make_tuple(13, 32, 1901));
    }
  }
  // Both are cached now, beside publication 0.
  std::set<int32_t> cached;
  for (const auto& entry : f.supplier.GetCache()) {
    if (entry.number != -1) cached.insert(entry.number);
  }
  EXPECT_EQ(cached, (std::set<int32_t>{0, 1, 2}));

  // A publication whose file goes while it is cached answers as
  // unavailable for the time and comes back too.
  f.library->publications[1]->away = true;
  EXPECT_EQ(f.Row(0).title, unavailable);
  EXPECT_TRUE(f.supplier.IsItemProvisional(0));
  f.library->publications[1]->away = false;
  EXPECT_EQ(f.Row(0).title, u"doc 4");
  EXPECT_FALSE(f.supplier.IsItemProvisional(0));
  // Out of range, and forgotten with the search.
  EXPECT_FALSE(f.supplier.IsItemProvisional(-1));
  EXPECT_FALSE(f.supplier.IsItemProvisional(5));
  f.library->publications[1]->away = true;
  f.Row(0);
  ASSERT_TRUE(f.supplier.IsItemProvisional(0));
  f.supplier.Reset();
  EXPECT_FALSE(f.supplier.IsItemProvisional(0));
}

TEST(MostOccurrenceSearchSupplierTest, TheCacheKeepsTheMostRequestedPublications) {
  for (const bool sevenLeast : {true, false}) {
    SCOPED_TRACE(sevenLeast);
    Fixture f(60);
    // Row p belongs to publication p.
    for (int32_t p = 0; p <= 50; ++p) f.library->librarian.ranked.push_back({p, 0, 1});
    ASSERT_TRUE(f.Search());
    // Publications 0 to 49 twice each (7 only once when sevenLeast); the
    // rounds keep each publication from being the current one.
    for (int round = 0; round < 2; ++round) {
      for (int32_t p = 0; p < 50; ++p) {
        if (sevenLeast && round == 1 && p == 7) continue;
        f.Row(p);
      }
    }
    EXPECT_EQ(f.library->loads, 50);  // the second round came from the cache
    f.Row(50);
    const auto& cache = f.supplier.GetCache();
    if (sevenLeast) {
      // 50's one request ties with 7, the first of the least requested:
      // 7 makes room, and 50 comes from the cache afterwards.
      EXPECT_EQ(cache[7].number, 50);
      f.Row(0);
      f.Row(50);
      EXPECT_EQ(f.library->loads, 51);
    } else {
      // One request against the two of every cached publication: 50 is
      // not cached.
      EXPECT_EQ(cache[7].number, 7);
      for (const auto& entry : cache) EXPECT_NE(entry.number, 50);
    }
    std::set<int32_t> numbers;
    for (const auto& entry : cache) numbers.insert(entry.number);
    EXPECT_EQ(numbers.size(), CMostOccurrenceSearchSupplier::kCacheSize);
    f.supplier.Reset();
    for (const auto& entry : f.supplier.GetCache()) EXPECT_EQ(entry.number, -1);
  }
}

TEST(MostOccurrenceSearchSupplierTest, HitRangesOfADocumentAreQueriedOnceAndFailuresAgain) {
  Fixture f;
  f.library->librarian.ranked = {{0, 1, 2}, {0, 2, 1}};
  f.library->librarian.hits[{0, 1}] = {{10, 5}, {30, 6}};
  f.library->librarian.failingDocuments = {{0, 2}};
  ASSERT_TRUE(f.Search());
  int32_t start = -7;
  int32_t length = -7;
  EXPECT_TRUE(f.supplier.GetHitRange(0, 1, 1, start, length));
  EXPECT_EQ(std::tie(start, length), std::make_tuple(30, 6));
  EXPECT_TRUE(f.supplier.GetHit(0, 1, 0, start, length));
  EXPECT_EQ(std::tie(start, length), std::make_tuple(10, 5));
  start = length = -7;
  EXPECT_FALSE(f.supplier.GetHitRange(0, 1, 2, start, length));
  EXPECT_EQ(std::tie(start, length), std::make_tuple(-7, -7));
  EXPECT_EQ(f.library->librarian.evaluations[8], 1);
  // B's query fails after A's: no hits of A are served for B, and the
  // next call asks again.
  EXPECT_FALSE(f.supplier.GetHitRange(0, 2, 0, start, length));
  EXPECT_FALSE(f.supplier.GetHitRange(0, 2, 0, start, length));
  EXPECT_EQ(f.library->librarian.evaluations[8], 3);
  f.library->librarian.failingDocuments.clear();
  f.library->librarian.hits[{0, 2}] = {{44, 4}};
  EXPECT_TRUE(f.supplier.GetHitRange(0, 2, 0, start, length));
  EXPECT_EQ(std::tie(start, length), std::make_tuple(44, 4));
  EXPECT_FALSE(f.supplier.GetHit(0, 2, -1, start, length));
}

// The search asks its cancel callback; a hit's place looked up when the
// user opens it, later, does not: the callback takes every key pending in
// the queue, and what the user typed meanwhile would be lost.
TEST(MostOccurrenceSearchSupplierTest, AHitLookedUpAfterTheSearchGoesWithoutItsCancelCallback) {
  Fixture f;
  f.library->librarian.ranked = {{0, 1, 2}};
  f.library->librarian.hits[{0, 1}] = {{10, 5}, {30, 6}};
  ASSERT_TRUE(f.Search());
  EXPECT_EQ(f.library->librarian.cancellable[7], 1);
  int32_t start = -1;
  int32_t length = -1;
  ASSERT_TRUE(f.supplier.GetHitRange(0, 1, 1, start, length));
  EXPECT_EQ(f.library->librarian.evaluations[8], 1);
  EXPECT_EQ(f.library->librarian.cancellable[8], 0);
}

// The reading windows' session: a process knows the sessions of the first
// unit it installs only, and those tests may run first in this process.
constexpr char16_t kSessionName[] = u"ReadingWindowsTest";

class MostOccurrenceSearchSupplierLibrary : public testing::Test {
 protected:
  MostOccurrenceSearchSupplierLibrary() {
    ure::internal::UnloadParseKeys();
    fenkunit::InstallSampleUnit(m_unit, kSessionName);
    fenk::InitializeFENKSystem();
    m_holder.Open(kSessionName);
  }
  ~MostOccurrenceSearchSupplierLibrary() override {
    ure::internal::UnloadParseKeys();
    sgutil::CSession* session = Session();
    if (fenk::IsSessionInitialized(session)) fenk::ShutDownSession(session, false);
  }
  static sgutil::CSession* Session() {
    return sgutil::CSessionManager::GetInstance().GetSession(kSessionName);
  }

  // Writes a library the sample tools build, with "liebe" five times in
  // one book, twice in another and once in a third; its files by name.
  static std::map<std::string, std::string> PutLibrary(
      const testenvironment::CResearchDataAccess& research) {
    samplelibrary::CVerseList bible(
        {{1, "Genesis", 1, 1, "In the beginning liebe was."},
         {43, "John", 3, 16, "For liebe liebe so loved, liebe and liebe liebe."},
         {50, "Philippians", 4, 8, "Whatsoever liebe things are liebe."}});
    samplelibrary::SLibraryContext context;
    context.session = Session();
    context.collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(0);
    context.toCodes = [](const std::u16string& text, uint16_t language) {
      return fenk::ConvertWStringToFENK(Session(), text, language, 0);
    };
    context.languageSymbol = ure::GetLanguageSymbol(0);
    std::map<std::string, std::string> files;
    for (const auto& [name, bytes] :
         samplelibrary::LibraryFiles({{"KJV", "King James Version", &bible}}, context, {})) {
      research.Put("RESEARCH", name, bytes);
      files[name] = bytes;
    }
    return files;
  }
  // The session's current library, through a configuration kept open.
  static void OpenLibrary(sgutil::TMngPointer<ure::IResearchConfiguration>& configuration,
                          sgutil::TMngPointer<ure::ILibrary>& library) {
    configuration.Reset(new ure::CResearchConfiguration(Session(), true, false));
    ASSERT_TRUE(configuration->Open(
        sgutil::TMngPointer<ure::ICollectionIDProvider>(new ure::CCollectionIDProvider())));
    library = configuration->GetLibrary(configuration->GetCurrentLibraryID());
  }
  // The query "liebe", parsed by the library's librarian.
  static sgutil::TMngPointer<ure::IQueryCondition> Query(ure::ILibrary& library,
                                                         ure::ISearchStrategy& strategy) {
    CFakeCancel cancel;
    ure::CDefaultParserAssistant assistant;
    sgutil::TMngPointer<ure::IQueryCondition> query;
    EXPECT_TRUE(library.GetLibrarian()->GetConditionClauseParser(strategy).Parse(
        fenk::ConvertWStringToFENK(Session(), u"liebe", 0, 0), cancel, query, assistant));
    return query;
  }

  // The session's current library searched for "liebe" at document scope,
  // with what the supplier's rows are read through, kept together.
  struct SSearch {
    sgutil::TMngPointer<ure::IResearchConfiguration> configuration;
    sgutil::TMngPointer<ure::ILibrary> library;
    ure::CBooleanStrategy strategy;
    CFakeCancel cancel;
    CView view;
    CMostOccurrenceSearchSupplier supplier;
  };
  static void Search(SSearch& search) {
    OpenLibrary(search.configuration, search.library);
    ASSERT_NE(search.library, nullptr);
    ASSERT_TRUE(search.supplier.Search(&search.strategy, 3, search.library,
                                       Query(*search.library, search.strategy), &search.view,
                                       &search.cancel, {}));
    ASSERT_EQ(search.supplier.GetItemCount(), 3);
  }

  fenkunit::CFENKUnit m_unit;
  fenk::CFENKSystemSession m_holder;
};

// A library the sample tools build, with "liebe" five times in one book,
// twice in another and once in a third: the rows are those documents, most
// hits first, each with its citation and title and the hits of its text.
TEST_F(MostOccurrenceSearchSupplierLibrary, RanksTheDocumentsOfALibraryByTheirHits) {
  const bool codecs = sgcodec::InitializeCodecServices(u"", Session());
  auto research = std::make_unique<testenvironment::CResearchDataAccess>(Session());
  PutLibrary(*research);
  {
    SSearch search;
    ASSERT_NO_FATAL_FAILURE(Search(search));
    CMostOccurrenceSearchSupplier& supplier = search.supplier;
    std::vector<std::tuple<int32_t, int32_t, int32_t>> rows;
    for (int32_t row = 0; row < 3; ++row) {
      int32_t publication = -1, document = -1, hits = -1, month = 0, day = 0, year = 0;
      fenk::CFENKString category, citation, symbol, title;
      supplier.GetItem(row, publication, document, hits, month, day, year, category, citation,
                       symbol, title);
      rows.emplace_back(publication, document, hits);
      EXPECT_FALSE(title.empty());
      // The source names the publication, not only the place in it.
      EXPECT_NE(citation.find(fenk::ConvertWStringToFENK(Session(), u"King James Version", 0, 0)),
                fenk::CFENKString::npos)
          << "row " << row;
    }
    EXPECT_EQ(std::get<2>(rows[0]), 5);
    EXPECT_EQ(std::get<2>(rows[1]), 2);
    EXPECT_EQ(std::get<2>(rows[2]), 1);
    EXPECT_NE(std::get<1>(rows[0]), std::get<1>(rows[1]));
    // The hits of the first row lie in its document, one after the other.
    int32_t previous = -1;
    for (uint32_t hit = 0; hit < 5; ++hit) {
      int32_t start = -1;
      int32_t length = -1;
      ASSERT_TRUE(
          supplier.GetHitRange(std::get<0>(rows[0]), std::get<1>(rows[0]), hit, start, length));
      EXPECT_GT(start, previous);
      EXPECT_GT(length, 0);
      previous = start;
    }
    int32_t start = -1;
    int32_t length = -1;
    EXPECT_FALSE(
        supplier.GetHitRange(std::get<0>(rows[0]), std::get<1>(rows[0]), 5, start, length));
  }
  research.reset();
  if (codecs) sgcodec::ReleaseCodecServices(Session());
}

// The library's publication file gone after the search and back later, as
// when the library's folder is moved away and back: its rows read as
// unavailable and provisional meanwhile, and their titles again after.
TEST_F(MostOccurrenceSearchSupplierLibrary, RowsOfAPublicationFileThatWentComeBackWithIt) {
  const bool codecs = sgcodec::InitializeCodecServices(u"", Session());
  auto research = std::make_unique<testenvironment::CResearchDataAccess>(Session());
  const std::map<std::string, std::string> files = PutLibrary(*research);
  const auto publication = std::find_if(
      files.begin(), files.end(), [](const auto& file) { return file.first.ends_with(".PUB"); });
  ASSERT_NE(publication, files.end());
  {
    SSearch search;
    ASSERT_NO_FATAL_FAILURE(Search(search));
    CMostOccurrenceSearchSupplier& supplier = search.supplier;
    const auto title = [&](int32_t row) {
      int32_t publicationNumber = -1, document = -1, hits = -1, month = 0, day = 0, year = 0;
      fenk::CFENKString category, citation, symbol, text;
      supplier.GetItem(row, publicationNumber, document, hits, month, day, year, category, citation,
                       symbol, text);
      return text;
    };
    research->Remove("RESEARCH", publication->first);
    for (int32_t row = 0; row < 3; ++row) {
      SCOPED_TRACE(row);
      EXPECT_EQ(title(row), supplier.GetUnavailableTitle());
      EXPECT_TRUE(supplier.IsItemProvisional(row));
    }
    research->Put("RESEARCH", publication->first, publication->second);
    for (int32_t row = 0; row < 3; ++row) {
      SCOPED_TRACE(row);
      const fenk::CFENKString back = title(row);
      EXPECT_FALSE(back.empty());
      EXPECT_NE(back, supplier.GetUnavailableTitle());
      EXPECT_FALSE(supplier.IsItemProvisional(row));
    }
  }
  research.reset();
  if (codecs) sgcodec::ReleaseCodecServices(Session());
}

}  // namespace
}  // namespace mostoccurrencesearchsupplier_test

// The rows of the most-occurrence list come from the search index: any
// publication and document numbers, hit counts, document properties and
// hit positions, over a library with fewer publications than the index
// names, must give rows without reading past the library's entries, and the
// publication cache must never hold one publication twice. The first byte
// gives the library's entry count, the next ones the ranked rows, the rest
// the properties and hit positions of the documents.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "app/search/mostoccurrencesearchsupplier.h"
#include "librarystubs.h"
#include "occurrencefakes.h"
#include "stubpublication.h"
#include "ure/collections/ilibrary.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ilibrarian.h"
#include "ure/library/ipublicationcard.h"
#include "ure/publication/ipublication.h"
#include "ure/records/researchdocumentproperties.h"
#include "ure/references/ipublicationcitationformatter.h"
#include "ure/search/iquerycondition.h"
#include "ure/search/iresultset.h"
#include "ure/search/isearchstrategy.h"
#include "ure/search/searchsettings.h"
#include "ure/ureexceptions.h"

namespace {

// The input bytes first build a fake library: publications, cards for some of them, ranked rows,
// and hit lists keyed by publication and document. The supplier's Search then runs over that
// library, whose CLibrarian answers queries from the same tables. What is left of the input picks
// the rows to ask for; the cache is checked after each request and the request counts once at the
// end. One CBytes cursor serves both stages, so a byte spent on the library is not used again for
// a request.
class CBytes {
 public:
  CBytes(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool Empty() const { return m_position >= m_size; }
  // Used-up input reads as 0 instead of failing, so callers can build a whole row without checking
  // the length first.
  uint8_t Byte() { return m_position < m_size ? m_data[m_position++] : 0; }
  // Small numbers mostly, and now and then the edges of the range.
  int32_t Number() {
    // The bytes 12 and 0xFE give 12 % 8 = 4, the default case, and so -2. On used-up input the
    // selector is 0 and the result is -1.
    switch (Byte() % 8) {
      case 0:
        return -1;
      case 1:
        return INT32_MAX;
      case 2:
        return INT32_MIN;
      case 3:
        return static_cast<int32_t>(static_cast<uint32_t>(Byte()) << 24 |
                                    static_cast<uint32_t>(Byte()) << 16 |
                                    static_cast<uint32_t>(Byte()) << 8 | Byte());
      default:
        return static_cast<int8_t>(Byte());
    }
  }

 private:
  const uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_position = 0;
};

using ureapputil_occurrencefakes::CFakeResultSet;

class CLibrarian : public ureapputil_occurrencefakes::CFakeSearchLibrarian {
 public:
  std::vector<std::vector<int32_t>> ranked;
  // Keyed by publication and document, the pair that a query of kind 8 carries in its settings.
  std::map<std::pair<int32_t, int32_t>, std::vector<std::vector<int32_t>>> hits;
  bool Evaluate(const ure::CSearchSettings& settings, ure::ISearchStrategy& strategy,
                const sgutil::TMngPointer<ure::IQueryCondition>& query, ure::IDataFilter&,
                sgutil::TMngPointer<ure::IResultSet>& result,
                ure::ISearchCancelledCallback* callback) override {
    return Evaluate(settings, strategy, query, result, callback);
  }
  bool Evaluate(const ure::CSearchSettings& settings, ure::ISearchStrategy&,
                const sgutil::TMngPointer<ure::IQueryCondition>&,
                sgutil::TMngPointer<ure::IResultSet>& result,
                ure::ISearchCancelledCallback*) override {
    // The rows are copied, because the result set takes them over and the tables must still answer
    // later queries.
    std::vector<std::vector<int32_t>> rows;
    if (settings.resultKind == 7) {
      rows = ranked;
    } else if (settings.resultKind == 8) {
      const auto found = hits.find({settings.publication, settings.document});
      // A pair without an entry fails the query and leaves the result untouched; a pair with an
      // empty list succeeds with no rows. The supplier has to cope with both.
      if (found == hits.end()) return false;
      rows = found->second;
    } else {
      // One row per ranked row, made of its publication and its third number. Publications are not
      // merged, so one can appear several times.
      for (const auto& row : ranked) rows.push_back({row[0], row[2], 0, 0});
    }
    result = sgutil::TMngPointer<ure::IResultSet>(new CFakeResultSet(std::move(rows)));
    return true;
  }
  std::u16string& FormatCitation(std::u16string& text, const ure::CPublicationCitationInfo&,
                                 ure::IPublicationCitationFormatter& formatter, bool,
                                 ure::IPublicationCollectionObjectsProvider*) override {
    // The text is the requested field numbers taken as character codes: fields 3 and 5 give a text
    // of two codes, 3 and 5.
    std::vector<int> parts;
    formatter.GetRequestedFields(parts);
    text.assign(parts.begin(), parts.end());
    return text;
  }
};

class CCard : public stubs::CStubPublicationCard {
 public:
  explicit CCard(uint32_t year) : m_year(year) {}
  fenk::CFENKString GetSymbol() override { return u"S"; }
  std::vector<uint32_t> GetYears() override {
    return m_year == 0 ? std::vector<uint32_t>{} : std::vector{m_year};
  }
  std::vector<fenk::CFENKString> GetCategories() override { return {}; }

 private:
  uint32_t m_year;
};

class CCatalog : public stubs::CStubCardCatalog {
 public:
  std::vector<CCard> cards;
  using stubs::CStubCardCatalog::FindCard;
  bool FindCard(uint32_t entry, uint32_t& card) override {
    // There are fewer cards than entries once the library has three or more, so the last entries
    // have none.
    if (entry >= cards.size()) return false;
    card = entry;
    return true;
  }
  // The pointer goes into the vector, so all cards must be added before the search starts; a later
  // addition could move them.
  ure::IPublicationCard* GetCard(uint32_t card) override { return &cards.at(card); }
};

class CPublication : public uretest::CStubPublication {
 public:
  std::map<uint32_t, ure::CResearchDocumentProperties> properties;
  ure::CResearchDocumentProperties GetDocumentProperties(uint32_t document) override {
    // Documents that got no properties from the input, such as those with negative numbers, answer
    // with default ones.
    const auto found = properties.find(document);
    return found == properties.end() ? ure::CResearchDocumentProperties() : found->second;
  }
};

class CLibrary : public stubs::CStubLibrary {
 public:
  std::vector<sgutil::TMngPointer<CPublication>> publications;
  std::set<uint32_t> missing;
  CCatalog catalog;
  CLibrarian librarian;
  uint32_t GetEntryCount() override { return static_cast<uint32_t>(publications.size()); }
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication,
                      uint32_t entry) override {
    if (missing.count(entry) != 0)
      throw ure::CPublicationNotAvailableException(u"missing", u"fuzz", 1);
    // An entry beyond the library makes at() throw std::out_of_range, so a wrong index does not
    // pass unnoticed.
    publication = publications.at(entry);
  }
  ure::ICardCatalog* GetCardCatalog() override { return &catalog; }
  ure::ILibrarian* GetLibrarian() override { return &librarian; }
  uint32_t GetGroupCount() override { return 0; }
  uint16_t GetLanguage() override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  CBytes bytes(data, size);
  sgutil::TMngPointer<CLibrary> library(new CLibrary);
  const uint32_t entries = bytes.Byte() % 60;
  for (uint32_t e = 0; e < entries; ++e) {
    library->publications.push_back(sgutil::TMngPointer<CPublication>(new CPublication));
    // Entries 0, 1, 3 and 4 of six add a card, but cards are found by position: entries 0 to 3
    // have one, 4 and 5 none. The years run from 1900 to 2050 in steps of 50.
    if (e % 3 != 2) library->catalog.cards.emplace_back(1900 + e % 4 * 50);
    // Entries 5, 12, 19 and so on exist in the count but throw when they are opened.
    if (e % 7 == 5) library->missing.insert(e);
  }
  const uint32_t rows = bytes.Byte();
  for (uint32_t r = 0; r < rows && !bytes.Empty(); ++r) {
    // Publication numbers near the library's entries, and sometimes far.
    const uint8_t kind = bytes.Byte();
    // A kind of 70 gives publication 6. As there are at most 59 entries, 61 to 63 lie outside
    // every library.
    const int32_t publication = kind % 4 == 0 ? bytes.Number() : static_cast<int32_t>(kind % 64);
    const int32_t document = bytes.Number();
    library->librarian.ranked.push_back({publication, document, bytes.Number()});
    // The sign is tested before the casts, since -1 as an unsigned number would be a huge index.
    if (publication >= 0 && static_cast<uint32_t>(publication) < entries && document >= 0) {
      library->publications[static_cast<size_t>(publication)]
          ->properties[static_cast<uint32_t>(document)] = ure::CResearchDocumentProperties(
          bytes.Number(), bytes.Number(), bytes.Number(), bytes.Number(), bytes.Number(),
          bytes.Number(), bytes.Number(), bytes.Number(), bytes.Number(), bytes.Number(),
          bytes.Byte(), 0);
    }
    if (bytes.Byte() % 2 == 0) {
      // A pair that comes up again adds to its earlier list, so a list can grow beyond the four
      // hits of one round.
      auto& list = library->librarian.hits[{publication, document}];
      for (uint8_t h = bytes.Byte() % 5; h > 0; --h)
        list.push_back({publication, document, bytes.Number(), bytes.Number()});
    }
  }

  ureapputil_occurrencefakes::CFakeStrategy strategy;
  ureapputil_occurrencefakes::CFakeCancel cancel;
  // Titles pass as they are: the target runs without a session.
  CMostOccurrenceSearchSupplier supplier{
      [](const std::u16string& text, uint16_t) { return fenk::CFENKString(text); }};
  if (!supplier.Search(
          &strategy, 3, library,
          sgutil::TMngPointer<ure::IQueryCondition>(new ureapputil_occurrencefakes::CFakeQuery),
          nullptr, &cancel, {})) {
    // A search that reports failure is an accepted outcome, and there are no rows to ask for.
    return 0;
  }
  const int32_t count = supplier.GetItemCount();
  int64_t asked = 0;
  while (!bytes.Empty()) {
    // With 5 rows the byte is taken modulo 7 and lowered by one, giving -1 to 5: each valid row
    // and one step outside at both ends. Either branch uses up at least one byte, so the loop
    // ends.
    const int32_t row =
        count == 0 ? bytes.Number() : static_cast<int32_t>(bytes.Byte() % (count + 2)) - 1;
    int32_t values[6] = {};
    fenk::CFENKString texts[4];
    supplier.GetItem(row, values[0], values[1], values[2], values[3], values[4], values[5],
                     texts[0], texts[1], texts[2], texts[3]);
    ++asked;
    if (row >= 0 && row < count) {
      int32_t start = 0;
      int32_t length = 0;
      // The hit index runs from -1 to 4, so it also falls before the first hit and past the end of
      // short lists.
      supplier.GetHit(values[0], values[1], static_cast<int32_t>(bytes.Byte() % 6) - 1, start,
                      length);
    }
    std::set<int32_t> cached;
    for (const auto& entry : supplier.GetCache()) {
      // -1 marks an unused slot and may repeat; other numbers must be unique and name an entry of
      // the library.
      if (entry.number != -1 && !cached.insert(entry.number).second) std::abort();
      if (entry.number != -1 &&
          (entry.number < 0 || static_cast<uint32_t>(entry.number) >= entries))
        std::abort();
    }
  }
  int64_t counted = 0;
  for (const int32_t requests : supplier.GetRequestCounts()) counted += requests;
  // There must be one counter per library entry. Rows out of range count as asked too, so the sum
  // may be smaller than the number of calls but not larger.
  if (supplier.GetRequestCounts().size() != entries || counted > asked) std::abort();
  return 0;
}

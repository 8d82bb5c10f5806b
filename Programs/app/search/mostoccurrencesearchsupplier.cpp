/*
 * Runs one ranked query over a library and answers list rows from its result set on demand. Search
 * stores the strategy, library, filter and settings; GetItem then goes through FillItem, which
 * reads the row's location, makes its publication current through MakeCurrent, and formats title
 * and citation from the document's properties. The result sets work as cursors, so a row is sought
 * before its fields are read. GetHitRange reuses the stored settings for a second query on one
 * document and keeps its hits until another document is asked for. Getters therefore depend on the
 * last successful Search, and Reset drops what it left.
 */
#include "app/search/mostoccurrencesearchsupplier.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "fenkbase/conversion/unicodeconversion.h"
#include "ure/collections/ilibrary.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ilibrarian.h"
#include "ure/library/ipublicationcard.h"
#include "ure/publication/ipublication.h"
#include "ure/records/researchdocumentproperties.h"
#include "ure/references/documenttextreference.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/search/idatafilter.h"
#include "ure/search/iquerycondition.h"
#include "ure/search/iresultset.h"
#include "ure/search/isearchcancelledcallback.h"
#include "ure/search/isearchstrategy.h"
#include "ure/ureexceptions.h"
#include "ureapputil/citations/publicationcitationformatter.h"
#include "ureapputil/descriptions/documentdescriptionformat.h"

namespace {

// Result kinds asked of the librarian. The kind decides what a row's fields mean: for 7 they are
// publication, document and hits (0, 1, 2); for 2 field 1 is the hit count; for 8 fields 2 and 3
// are a hit's start and length.
constexpr int32_t kMostHits = 7;
constexpr int32_t kDocumentHits = 8;
constexpr int32_t kPerPublication = 2;
constexpr int32_t kAllRows = 0xFFFF;
// What sorts last among the years, months and days of the rows.
constexpr int32_t kNoYear = 9999;
constexpr int32_t kNoMonth = 13;
constexpr int32_t kNoDay = 32;
// Fields of the citation info the formatter prints.
constexpr uint32_t kYearField = 0;
constexpr uint32_t kMonthField = 1;
constexpr uint32_t kDayField = 2;
constexpr uint32_t kSecondIssueField = 3;
constexpr uint32_t kFirstIssueField = 4;
constexpr uint32_t kRangeBField = 6;
constexpr uint32_t kPageFirstField = 20;
constexpr uint32_t kPageLastField = 21;

// Reads from the row the last Seek chose. The value starts at 0, so a field the result set does
// not write reads as 0.
int32_t Field(ure::IResultSet& rows, uint32_t field) {
  int32_t value = 0;
  rows.GetField(field, value);
  return value;
}

}  // namespace

CMostOccurrenceSearchSupplier::CMostOccurrenceSearchSupplier(TextConversion toStoredText)
    : m_toStoredText(std::move(toStoredText)) {
  if (!m_toStoredText) {
    m_toStoredText = [](const std::u16string& text, uint16_t language) {
      return fenk::WStringToFENK(text, language, 1);
    };
  }
  Reset();
}

CMostOccurrenceSearchSupplier::~CMostOccurrenceSearchSupplier() = default;

// Language 0 stands in while no library is held, that is before the first Search and after a
// Reset.
fenk::CFENKString CMostOccurrenceSearchSupplier::GetUnavailableTitle() const {
  // Through the library's own conversion: a table of fixed codes lacks
  // letters such as the umlauts of the text.
  return m_toStoredText(u"Publikation nicht verfügbar",
                        m_library != nullptr ? m_library->GetLanguage() : 0);
}

// Leaves m_requests alone: with the rows gone GetItem returns before it touches the counters, and
// Search sizes them anew for the next library.
void CMostOccurrenceSearchSupplier::Reset() {
  m_hitPublication = -1;
  m_hitDocument = -1;
  m_publicationNumber = -1;
  m_strategy = nullptr;
  m_library.Reset();
  m_publication.Reset();
  m_rows.Reset();
  m_documentHits.Reset();
  m_filter.Reset();
  m_settings = ure::CSearchSettings();
  m_category.clear();
  m_symbol.clear();
  m_firstYear = 0;
  m_totalHits = 0;
  m_provisional.clear();
  // Cached numbers index m_requests, so the entries must go before Search resizes that vector; a
  // number left from a larger library would read past its end.
  m_cache.fill(CPublicationEntry());
}

// Needs m_library set, since it is used unchecked: Search stores it first and GetHitRange tests
// it. The filter takes part only when the caller asks for it and one is held.
bool CMostOccurrenceSearchSupplier::Evaluate(const ure::CSearchSettings& settings,
                                             sgutil::TMngPointer<ure::IResultSet>& result,
                                             bool filtered, ure::ISearchCancelledCallback* cancel) {
  ure::ILibrarian* librarian = m_library->GetLibrarian();
  if (librarian == nullptr || m_strategy == nullptr) return false;
  if (filtered && m_filter.Get() != nullptr) {
    return librarian->Evaluate(settings, *m_strategy, settings.condition, *m_filter, result,
                               cancel);
  }
  return librarian->Evaluate(settings, *m_strategy, settings.condition, result, cancel);
}

bool CMostOccurrenceSearchSupplier::Search(ure::ISearchStrategy* strategy, int32_t scope,
                                           const sgutil::TMngPointer<ure::ILibrary>& library,
                                           const sgutil::TMngPointer<ure::IQueryCondition>& query,
                                           ureapputil::IMostOccurrenceView* view,
                                           ure::ISearchCancelledCallback* cancel,
                                           const sgutil::TMngPointer<ure::IDataFilter>& filter) {
  m_cancel = cancel;
  // Asked before Reset, so a search already cancelled leaves the earlier rows standing. A missing
  // library or strategy is found only after Reset and leaves the supplier empty.
  if (cancel != nullptr && cancel->IsCancelled()) return false;
  Reset();
  if (library.Get() == nullptr || strategy == nullptr) return false;
  // One counter for each library entry, indexed by publication number. The vector's size is also
  // the bound IsKnownPublication tests against.
  m_requests.assign(library->GetEntryCount(), 0);
  m_settings.resultKind = kMostHits;
  m_settings.option = 0;
  m_settings.scope = scope;
  m_settings.limit = kAllRows;
  m_settings.condition = query;
  // -1 names no single publication or document here; GetHitRange later writes a real pair into the
  // same settings.
  m_settings.publication = -1;
  m_settings.document = -1;
  m_strategy = strategy;
  m_library = library;
  m_filter = filter;
  if (!Evaluate(m_settings, m_rows, true, m_cancel)) {
    Reset();
    return false;
  }
  m_provisional.assign(static_cast<size_t>(GetItemCount()), false);
  // The rows and their provisional marks are in place before the view gets the supplier, so it may
  // read at once. The total hit count is still 0 at this point.
  if (view != nullptr) view->SetSupplier(this);

  ure::CSearchSettings total = m_settings;
  // Counted per publication, also in a library with categories: the
  // per-category rows leave out publications of no known category and
  // count a publication of two categories twice.
  total.resultKind = kPerPublication;
  sgutil::TMngPointer<ure::IResultSet> counts;
  // A count that fails does not fail the search: the rows stay and the total remains 0.
  if (Evaluate(total, counts, true, m_cancel) && counts.Get() != nullptr) {
    // Summed in 64 bits and clamped afterwards: two rows of 1,500,000,000 hits make 3,000,000,000,
    // which is stored as 2,147,483,647 instead of wrapping to a negative number.
    int64_t sum = 0;
    const uint32_t rows = counts->GetRowCount();
    for (uint32_t row = 0; row < rows; ++row) {
      counts->Seek(row);
      sum += Field(*counts, 1);
    }
    m_totalHits = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX));
  }
  return true;
}

int32_t CMostOccurrenceSearchSupplier::GetItemCount() {
  return m_rows.Get() == nullptr ? 0 : static_cast<int32_t>(m_rows->GetRowCount());
}

// Leaves the three outputs untouched for a row out of range, and moves the cursor of m_rows
// otherwise.
void CMostOccurrenceSearchSupplier::GetItemLocation(int32_t row, int32_t& publication,
                                                    int32_t& document, int32_t& hits) {
  if (row < 0 || row >= GetItemCount()) return;
  m_rows->Seek(static_cast<uint32_t>(row));
  publication = Field(*m_rows, 0);
  document = Field(*m_rows, 1);
  hits = Field(*m_rows, 2);
}

// Guards each use of a number as an index into m_requests. With 3 library entries, 0 to 2 pass,
// while -1 and 3 do not.
bool CMostOccurrenceSearchSupplier::IsKnownPublication(int32_t number) const {
  return number >= 0 && static_cast<size_t>(number) < m_requests.size();
}

// Fills the current-publication members that FillItem reads. The card data is cleared before the
// early returns, so a publication without a card does not show the symbol, category or year of the
// one before it. Of several years or categories only the first is taken, and year 0 means unknown.
void CMostOccurrenceSearchSupplier::LoadPublicationInfo(
    int32_t number, const sgutil::TMngPointer<ure::IPublication>& publication) {
  m_publication = publication;
  m_publicationNumber = number;
  m_symbol.clear();
  m_category.clear();
  m_firstYear = 0;
  ure::ICardCatalog* catalog = m_library->GetCardCatalog();
  uint32_t position = 0;
  if (catalog == nullptr || !catalog->FindCard(static_cast<uint32_t>(number), position)) return;
  ure::IPublicationCard* card = catalog->GetCard(position);
  if (card == nullptr) return;
  m_symbol = card->GetSymbol();
  const std::vector<uint32_t> years = card->GetYears();
  m_firstYear = years.empty() ? 0 : static_cast<int32_t>(years.front());
  const std::vector<fenk::CFENKString> categories = card->GetCategories();
  if (!categories.empty()) m_category = categories.front();
}

// Tries the current publication, then the cache, then the library. The number must have passed
// IsKnownPublication, because it indexes m_requests and must not match the -1 of an empty entry.
bool CMostOccurrenceSearchSupplier::MakeCurrent(int32_t number, bool& retryable) {
  retryable = false;
  if (number == m_publicationNumber) return true;
  // The candidate to replace: the first empty entry, else the entry whose
  // publication the list asked for least.
  size_t candidate = kCacheSize;
  bool emptyMet = false;
  bool found = false;
  // One pass both looks for the number and picks the entry to replace. Once an empty entry is met,
  // the candidate no longer changes. In a full cache the comparison is strict, so among equals the
  // first wins: counts 5, 2, 2 pick the second entry.
  for (size_t i = 0; i < kCacheSize; ++i) {
    const CPublicationEntry& entry = m_cache[i];
    if (entry.number == -1) {
      if (!emptyMet) candidate = i;
      emptyMet = true;
    } else if (!emptyMet && (candidate == kCacheSize ||
                             m_requests[static_cast<size_t>(entry.number)] <
                                 m_requests[static_cast<size_t>(m_cache[candidate].number)])) {
      candidate = i;
    }
    if (entry.number == number) {
      m_publication = entry.publication;
      m_publicationNumber = entry.number;
      m_category = entry.category;
      m_symbol = entry.symbol;
      m_firstYear = entry.firstYear;
      found = true;
    }
  }
  if (found) return true;

  // Loaded into a local first, so a failure leaves the current publication and the cache as they
  // were.
  sgutil::TMngPointer<ure::IPublication> publication;
  try {
    m_library->GetPublication(publication, static_cast<uint32_t>(number));
  } catch (const ure::CPublicationNotAvailableException&) {
    // Its file could not be opened: the library may have been moved away
    // and may come back. Nothing is kept, so the next request asks again.
    retryable = true;
    return false;
  } catch (const ure::CPublicationNotFoundException&) {
    // An entry the installation does not include, or a volume set that
    // misses a member: the library cannot deliver it either.
    return false;
  }
  // No object and no exception is treated like a file that could not be opened: the row may be
  // asked for again.
  if (publication.Get() == nullptr) {
    retryable = true;
    return false;
  }
  LoadPublicationInfo(number, publication);
  // The candidate is a valid index here: a cache without empty entries has at least taken its
  // first entry.
  CPublicationEntry& replaced = m_cache[candidate];
  // A publication enters a full cache only when it was asked for at least as often as the entry it
  // displaces. Against a least count of 4, one on its first request stays out and is merely
  // current; on its fourth, 4 <= 4 lets it in. The test for -1 comes first because an empty entry
  // has no counter.
  if (replaced.number == -1 ||
      m_requests[static_cast<size_t>(replaced.number)] <= m_requests[static_cast<size_t>(number)]) {
    replaced.number = number;
    replaced.publication = publication;
    replaced.category = m_category;
    replaced.symbol = m_symbol;
    replaced.firstYear = m_firstYear;
  }
  return true;
}

// Works from the card catalog alone, which may still know a publication whose file cannot be
// opened. The number may be one the library does not list.
void CMostOccurrenceSearchSupplier::DescribeUnavailable(int32_t number, int32_t& month,
                                                        int32_t& day, int32_t& year,
                                                        fenk::CFENKString& citation,
                                                        fenk::CFENKString& symbol,
                                                        fenk::CFENKString& title) {
  symbol.clear();
  year = kNoYear;
  ure::ICardCatalog* catalog = m_library->GetCardCatalog();
  uint32_t position = 0;
  // The sign is tested before the cast, which would turn -1 into 4294967295.
  if (catalog != nullptr && number >= 0 &&
      catalog->FindCard(static_cast<uint32_t>(number), position)) {
    if (ure::IPublicationCard* card = catalog->GetCard(position); card != nullptr) {
      symbol = card->GetSymbol();
      const std::vector<uint32_t> years = card->GetYears();
      year = years.empty() ? 0 : static_cast<int32_t>(years.front());
    }
  }
  month = kNoMonth;
  day = kNoDay;
  // The symbol stands in for the citation, as there are no document properties to format one from.
  citation = symbol;
  title = GetUnavailableTitle();
}

void CMostOccurrenceSearchSupplier::GetItem(int32_t row, int32_t& publicationOut,
                                            int32_t& documentOut, int32_t& hitsOut,
                                            int32_t& monthOut, int32_t& dayOut, int32_t& yearOut,
                                            fenk::CFENKString& category,
                                            fenk::CFENKString& citation, fenk::CFENKString& symbol,
                                            fenk::CFENKString& title) {
  if (row < 0 || row >= GetItemCount()) return;
  // FillItem writes these numbers and reads them back, so it gets separate locals. Were document
  // and month one variable of the caller's, storing the month would change the document named in
  // the text reference.
  int32_t publication = -1;
  int32_t document = -1;
  int32_t hits = 0;
  int32_t month = 0;
  int32_t day = 0;
  int32_t year = 0;
  FillItem(row, publication, document, hits, month, day, year, category, citation, symbol, title);
  publicationOut = publication;
  documentOut = document;
  hitsOut = hits;
  monthOut = month;
  dayOut = day;
  yearOut = year;
}

// Expects a valid row, which GetItem has checked. Each way out either fills the row from the
// publication or lets DescribeUnavailable do so.
void CMostOccurrenceSearchSupplier::FillItem(int32_t row, int32_t& publication, int32_t& document,
                                             int32_t& hits, int32_t& month, int32_t& day,
                                             int32_t& year, fenk::CFENKString& category,
                                             fenk::CFENKString& citation, fenk::CFENKString& symbol,
                                             fenk::CFENKString& title) {
  GetItemLocation(row, publication, document, hits);
  const auto provisional = [&](bool value) {
    if (static_cast<size_t>(row) < m_provisional.size())
      m_provisional[static_cast<size_t>(row)] = value;
  };
  // Cleared first, so a row that once failed to open loses its mark as soon as it is read
  // successfully.
  provisional(false);
  // The index may name a publication the library no longer lists: it is
  // not counted, and answers as unavailable.
  if (!IsKnownPublication(publication)) {
    DescribeUnavailable(publication, month, day, year, citation, symbol, title);
    return;
  }
  // Counted before MakeCurrent, whose choice of what to cache compares these counters and should
  // include this request.
  ++m_requests[static_cast<size_t>(publication)];
  bool retryable = false;
  if (!MakeCurrent(publication, retryable)) {
    provisional(retryable);
    DescribeUnavailable(publication, month, day, year, citation, symbol, title);
    return;
  }

  ure::CResearchDocumentProperties properties;
  // The title may already be written when reading the properties throws; DescribeUnavailable then
  // overwrites it. Handlers are tried in order, so the one that marks the row provisional stands
  // before the general one.
  try {
    m_publication->GetDocumentTitle(static_cast<uint32_t>(document), title);
    properties = m_publication->GetDocumentProperties(static_cast<uint32_t>(document));
  } catch (const ure::CPublicationNotAvailableException&) {
    // A file of the publication that cannot be opened now may be there
    // again later.
    provisional(true);
    DescribeUnavailable(publication, month, day, year, citation, symbol, title);
    return;
  } catch (const sgutil::CException&) {
    // The index may name a document the publication does not have (an
    // index older than the publication) or cannot read: the row answers
    // as unavailable instead of failing the list that paints it.
    DescribeUnavailable(publication, month, day, year, citation, symbol, title);
    return;
  }
  symbol = m_symbol;

  year = 0;
  month = 0;
  day = 0;
  if (properties.GetYear() != -1 || properties.GetMonth() != -1 || properties.GetDay() != -1) {
    if (properties.GetMonth() != -1) month = properties.GetMonth();
    if (properties.GetDay() != -1) day = properties.GetDay();
  }
  // The publication's year, not the document's: rows of one publication
  // sort together.
  year = m_firstYear;
  ure::CPublicationCitationInfo info;
  // Unknown parts get their sorting value in the output but are not set in the citation info, so
  // 9999, 13 or 32 cannot be printed. A document with month 5 and no day, in a publication of
  // 1998, sorts as 1998, 5, 32 and passes on only year and month.
  if (year == 0) {
    year = kNoYear;
  } else {
    info.SetNumber(kYearField, year);
  }
  if (month == 0) {
    month = kNoMonth;
  } else {
    info.SetNumber(kMonthField, month);
  }
  if (day == 0) {
    day = kNoDay;
  } else {
    info.SetNumber(kDayField, day);
  }
  category = m_category;
  // The reference takes the document before the publication, the reverse of the order used
  // elsewhere in this class.
  info.GetTextReferences() = {ure::CDocumentTextReference(document, publication, -1, -1)};

  using Format = ureapputil::CDocumentDescriptionFormat;
  // The parts tell the formatter what to print, and the values come from the info. A part added
  // below therefore goes together with the field set beside it, while the title is left to the
  // librarian.
  std::vector<uint32_t> parts{Format::kPublicationTitle};
  bool undated = false;
  // Without month and day the issue numbers, where present, take the place of the date. Either of
  // the two known is enough for the date part.
  if (month == kNoMonth && day == kNoDay) {
    if (properties.GetThirdValue() != -1) {
      info.SetNumber(kFirstIssueField, properties.GetThirdValue());
      parts.push_back(Format::kFirstIssueNumber);
      undated = true;
    }
    if (properties.GetFourthValue() != -1) {
      info.SetNumber(kSecondIssueField, properties.GetFourthValue());
      parts.push_back(Format::kSecondIssueNumber);
      undated = true;
    }
  } else {
    parts.push_back(Format::kDate);
  }
  if (properties.GetFirstPage() == -1 && properties.GetLastPage() == -1) {
    if (properties.GetSecondValue() != -1) {
      info.SetNumber(kRangeBField, properties.GetSecondValue());
      parts.push_back(Format::kRangeB);
    }
  } else {
    const int32_t first = properties.GetFirstPage() == -1 ? 0 : properties.GetFirstPage();
    const int32_t last = properties.GetLastPage() == -1 ? 0 : properties.GetLastPage();
    info.SetNumber(kPageFirstField, first);
    // A single page, 12 to 12, sets only the first field; pages 12 to 15 set both.
    if (last != first) info.SetNumber(kPageLastField, last);
    parts.push_back(Format::kPages);
  }
  ureapputil::CPublicationCitationFormatter formatter(parts,
                                                      Format(0, undated ? 1 : 0, 0, 0, 0, 0));
  // Without a librarian the citation stays empty instead of keeping the caller's earlier text.
  citation.clear();
  if (ure::ILibrarian* librarian = m_library->GetLibrarian(); librarian != nullptr) {
    // Resolved through the row's text reference, so that the librarian fills
    // what the formatter asks for (the publication's title first): without
    // it the source column holds only the range, and two Bibles' rows read
    // alike.
    librarian->FormatCitation(citation, info, formatter, true, nullptr);
  }
}

// Keeps the hits of one document, so stepping through them costs one query. Scope and condition
// are still those of Search; only the fields set here change.
bool CMostOccurrenceSearchSupplier::GetHitRange(int32_t publication, int32_t document, uint32_t hit,
                                                int32_t& start, int32_t& length) {
  if (m_library.Get() == nullptr) return false;
  if (publication != m_hitPublication || document != m_hitDocument) {
    m_settings.publication = publication;
    m_settings.document = document;
    m_settings.resultKind = kDocumentHits;
    m_settings.option = 1;
    m_settings.limit = kAllRows;
    m_documentHits.Reset();
    // A failed query keeps no pair: the next call asks again rather than
    // serving another document's hits, or none, for this one.
    if (!Evaluate(m_settings, m_documentHits, false, nullptr) || m_documentHits.Get() == nullptr) {
      m_documentHits.Reset();
      m_hitPublication = -1;
      m_hitDocument = -1;
      return false;
    }
    // Remembered after success only. A query that succeeds with no rows is remembered too, so it
    // is not repeated.
    m_hitPublication = publication;
    m_hitDocument = document;
  }
  // The null test also covers a call with -1, -1, which equals the empty pair and so skips the
  // query.
  if (m_documentHits.Get() == nullptr || hit >= m_documentHits->GetRowCount()) return false;
  m_documentHits->Seek(hit);
  start = Field(*m_documentHits, 2);
  length = Field(*m_documentHits, 3);
  return true;
}

bool CMostOccurrenceSearchSupplier::IsItemProvisional(int32_t row) {
  return row >= 0 && static_cast<size_t>(row) < m_provisional.size() &&
         m_provisional[static_cast<size_t>(row)];
}

bool CMostOccurrenceSearchSupplier::GetHit(int32_t publication, int32_t document, int32_t hit,
                                           int32_t& start, int32_t& length) {
  // Refused before the conversion to unsigned, and before a query is spent on it.
  if (hit < 0) return false;
  return GetHitRange(publication, document, static_cast<uint32_t>(hit), start, length);
}

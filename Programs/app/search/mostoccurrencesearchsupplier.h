#pragma once
// CMostOccurrenceSearchSupplier: the rows of the research area's
// most-occurrence list. Search runs a query for one row per document with
// hits, ranked by the strategy (most hits first); the list then reads each
// row's publication, document, hit count, citation, title, symbol,
// category and a year, month and day to sort by, and the hits of the
// document it shows.
//
// The publication data of the rows (publication object, card symbol,
// category and first year) is kept for the current publication and in a
// cache of 50 entries that favours the publications the list asked for
// most during the current search. Publication numbers come from the search
// index: a number the library has no entry for answers as an unavailable
// publication.
//
// Lifecycle: construct (empty) -> Search -> Get... -> Reset or Search
// again. The strategy, the list view and the cancel callback are borrowed
// and must outlive the search (until Reset or the next Search). A
// publication the library cannot deliver, or a document of it that cannot
// be read, gives an unavailable row; other exceptions of the library pass.
// An unavailable row is not remembered as such: the next request for it
// asks the library again, and IsItemProvisional tells the list which rows
// answered so because the library could not open their publication then
// (a library moved away may come back). User-interface thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "ure/search/idatafilter.h"
#include "ure/search/searchsettings.h"
#include "ureapputil/text/imostoccurrencesupplier.h"

namespace ure {
class ILibrary;
class IPublication;
class IQueryCondition;
class IResultSet;
class ISearchCancelledCallback;
class ISearchStrategy;
}  // namespace ure

class CMostOccurrenceSearchSupplier : public ureapputil::IMostOccurrenceSupplier {
 public:
  static constexpr size_t kCacheSize = 50;

  // One cached publication; number -1 and first year -1 mark an empty
  // entry.
  class CPublicationEntry {
   public:
    int32_t number = -1;
    sgutil::TMngPointer<ure::IPublication> publication;
    fenk::CFENKString category;
    fenk::CFENKString symbol;
    int32_t firstYear = -1;
  };

  // How a text of the program becomes the stored text of the library's
  // language (the Unicode text, the library's language).
  using TextConversion = std::function<fenk::CFENKString(const std::u16string&, uint16_t)>;

  // Without a conversion, the library's language conversion of the
  // program's session.
  explicit CMostOccurrenceSearchSupplier(TextConversion toStoredText = {});
  ~CMostOccurrenceSearchSupplier() override;
  CMostOccurrenceSearchSupplier(const CMostOccurrenceSearchSupplier&) = delete;
  CMostOccurrenceSearchSupplier& operator=(const CMostOccurrenceSearchSupplier&) = delete;

  // Runs the query in the scope and hands the supplier to the view. False
  // when the callback already reports a cancellation (nothing changes
  // then) or the library's librarian refuses the query (the supplier is
  // then empty). The filter, when set, limits both queries.
  bool Search(ure::ISearchStrategy* strategy, int32_t scope,
              const sgutil::TMngPointer<ure::ILibrary>& library,
              const sgutil::TMngPointer<ure::IQueryCondition>& query,
              ureapputil::IMostOccurrenceView* view, ure::ISearchCancelledCallback* cancel,
              const sgutil::TMngPointer<ure::IDataFilter>& filter);
  // Forgets the search, its rows, hits and cache.
  void Reset();
  // 0 without rows.
  int32_t GetItemCount();
  // Row: publication, document, hits, month, day, year (9999, 13, 32 for
  // an unknown year, month, day); category, citation, symbol, title. The
  // numbers may be given one variable for several (the list passes one for
  // those it does not show): each is written once, at the end.
  void GetItem(int32_t row, int32_t& publication, int32_t& document, int32_t& hits, int32_t& month,
               int32_t& day, int32_t& year, fenk::CFENKString& category,
               fenk::CFENKString& citation, fenk::CFENKString& symbol,
               fenk::CFENKString& title) override;
  void GetItemLocation(int32_t row, int32_t& publication, int32_t& document, int32_t& hits);
  // The start and length of one hit of the document; false, with both
  // untouched, when the document has no such hit or its hits cannot be
  // found (they are asked for again on the next call then).
  bool GetHitRange(int32_t publication, int32_t document, uint32_t hit, int32_t& start,
                   int32_t& length);
  // The hits the last successful search counted over the library.
  int32_t GetTotalHitCount() const { return m_totalHits; }

  // --- ureapputil::IMostOccurrenceSupplier ---
  void Clear() override { Reset(); }
  int32_t GetCount() override { return GetItemCount(); }
  void GetDocument(int32_t row, int32_t& publication, int32_t& document, int32_t& hits) override {
    GetItemLocation(row, publication, document, hits);
  }
  bool GetHit(int32_t publication, int32_t document, int32_t hit, int32_t& start,
              int32_t& length) override;
  // True when the row's last GetItem answered as unavailable because its
  // publication could not be opened then; false for a row never read, a
  // publication the library does not list or include, and a document the
  // publication itself cannot read.
  bool IsItemProvisional(int32_t row) override;

  // State the tests read.
  const std::array<CPublicationEntry, kCacheSize>& GetCache() const { return m_cache; }
  const std::vector<int32_t>& GetRequestCounts() const { return m_requests; }
  // The document title of an unavailable publication, in the stored text
  // of the library searched last.
  fenk::CFENKString GetUnavailableTitle() const;

 private:
  void FillItem(int32_t row, int32_t& publication, int32_t& document, int32_t& hits, int32_t& month,
                int32_t& day, int32_t& year, fenk::CFENKString& category,
                fenk::CFENKString& citation, fenk::CFENKString& symbol, fenk::CFENKString& title);
  // During the search the search's cancel callback is asked between steps;
  // a look-up made afterwards (a hit's place when the user opens it) goes
  // without it, since the callback takes every key pending in the queue.
  bool Evaluate(const ure::CSearchSettings& settings, sgutil::TMngPointer<ure::IResultSet>& result,
                bool filtered, ure::ISearchCancelledCallback* cancel);
  void LoadPublicationInfo(int32_t number,
                           const sgutil::TMngPointer<ure::IPublication>& publication);
  // The row's data when its publication cannot be had.
  void DescribeUnavailable(int32_t number, int32_t& month, int32_t& day, int32_t& year,
                           fenk::CFENKString& citation, fenk::CFENKString& symbol,
                           fenk::CFENKString& title);
  bool IsKnownPublication(int32_t number) const;
  // Whether the current publication is that of the number, after the cache
  // or the library delivered it; false when it is unavailable, with
  // `retryable` set when the library could not open it (rather than not
  // having it at all).
  bool MakeCurrent(int32_t number, bool& retryable);

  TextConversion m_toStoredText;
  ure::ISearchStrategy* m_strategy = nullptr;
  sgutil::TMngPointer<ure::ILibrary> m_library;
  sgutil::TMngPointer<ure::IDataFilter> m_filter;
  sgutil::TMngPointer<ure::IPublication> m_publication;
  sgutil::TMngPointer<ure::IResultSet> m_rows;
  ure::CSearchSettings m_settings;
  int32_t m_publicationNumber = -1;
  fenk::CFENKString m_category;
  fenk::CFENKString m_symbol;
  int32_t m_firstYear = 0;
  int32_t m_totalHits = 0;
  int32_t m_hitPublication = -1;
  int32_t m_hitDocument = -1;
  sgutil::TMngPointer<ure::IResultSet> m_documentHits;
  std::vector<int32_t> m_requests;
  // Per row of the search: its last answer stood in for a publication that
  // could not be opened.
  std::vector<bool> m_provisional;
  std::array<CPublicationEntry, kCacheSize> m_cache;
  ure::ISearchCancelledCallback* m_cancel = nullptr;
};

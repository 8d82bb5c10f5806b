/*
 * Answers searches from tables in memory, with no index or search engine behind them. A test fills
 * the tables of the librarian held by CSearchViewLibrary; code that gets the library reaches that
 * librarian through GetLibrarian and calls Evaluate. Evaluate picks a table by
 * settings.resultKind, reshapes it into rows of four fields and returns them as a new
 * CFakeResultSet. The tables must be filled before the evaluation that should see them, because
 * the rows are copied at that moment. The counters and the last seen settings are there to be read
 * afterwards.
 */
#pragma once
// A librarian fake for the occurrence supplier: the result sets of the
// library (kind 2), of a publication (6), of a document (4) and of a
// document's single hits (8) come from tables a test fills; every
// evaluation is counted by kind. Other operations are not expected.

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "libraryviewfakes.h"
#include "ure/library/ilibrarian.h"
#include "ure/search/iquerycondition.h"
#include "ure/search/iresultset.h"
#include "ure/search/isearchcancelledcallback.h"
#include "ure/search/isearchstrategy.h"
#include "ure/search/searchsettings.h"

namespace ureapputil_occurrencefakes {

// Rows of four fields; the fields a kind does not use are 0.
class CFakeResultSet : public ure::IResultSet {
 public:
  // Each row must hold four values: GetFieldCount reports 4 without looking at the rows, and
  // GetField throws for a field that a shorter row lacks.
  explicit CFakeResultSet(std::vector<std::vector<int32_t>> rows) : m_rows(std::move(rows)) {}
  uint32_t GetRowCount() override { return static_cast<uint32_t>(m_rows.size()); }
  uint32_t GetFieldCount() override { return 4; }
  int32_t GetFieldType(uint32_t) override { return 0; }
  // The cursor stands on row 0 from the start, so the first row can be read without a call to
  // Next.
  void Rewind() override { m_cursor = 0; }
  // Moves on and returns the new row number, stopping at the row count. With two rows the calls
  // return 1, 2, 2, and IsAtEnd is true from the second call on. With no rows it returns 0 and
  // IsAtEnd is true at once.
  uint32_t Next() override {
    if (m_cursor < m_rows.size()) ++m_cursor;
    return static_cast<uint32_t>(m_cursor);
  }
  bool IsAtEnd() override { return m_cursor >= m_rows.size(); }
  // The check comes before the assignment, so a refused seek leaves the cursor where it was. The
  // row just past the last one is refused too; that state is reached through Next alone.
  void Seek(uint32_t row) override {
    if (row >= m_rows.size()) throw std::out_of_range("seek past the rows");
    m_cursor = row;
  }
  // Both at() calls check their range, so reading at the end or from a field above 3 throws
  // std::out_of_range and does not yield a stale value.
  void GetField(uint32_t field, int32_t& value) override { value = m_rows.at(m_cursor).at(field); }

 private:
  std::vector<std::vector<int32_t>> m_rows;
  size_t m_cursor = 0;
};

// Serves as the strategy argument that Evaluate requires. The librarian fake never calls it, so a
// throw from here means that some code went to the strategy directly.
class CFakeStrategy : public ure::ISearchStrategy {
 public:
  bool Search(const ure::CSearchSettings&, ure::ILibrary&, ure::ILibraryIndex&,
              ure::ISearchCancelledCallback*, ure::IDataFilter&,
              sgutil::TMngPointer<ure::IResultSet>&,
              ure::IPublicationCollectionObjectsProvider*) override {
    throw std::logic_error("the fake librarian searches itself");
  }
  bool Search(const ure::CSearchSettings&, ure::ILibrary&, ure::ILibraryIndex&,
              ure::ISearchCancelledCallback*, sgutil::TMngPointer<ure::IResultSet>&,
              ure::IPublicationCollectionObjectsProvider*) override {
    throw std::logic_error("the fake librarian searches itself");
  }
  ure::IConditionClauseParser& GetConditionClauseParser(ure::ILibrary&,
                                                        ure::ILibraryIndex&) override {
    throw std::logic_error("no parser");
  }
};

// The text is fixed and has no influence on the rows, since Evaluate does not read its query.
class CFakeQuery : public ure::IQueryCondition {
 public:
  fenk::CFENKString GetText() override { return u"faith"; }
};

class CFakeCancel : public ure::ISearchCancelledCallback {
 public:
  // Set by the test. The librarian fake does not poll it: Evaluate just counts whether a callback
  // was passed, so a cancelled search has to be noticed by the caller.
  bool cancelled = false;
  bool IsCancelled() override { return cancelled; }
};

class CFakeSearchLibrarian : public ure::ILibrarian {
 public:
  // (publication, hits) rows of the library result.
  std::vector<std::pair<int32_t, int32_t>> library;
  // Per publication: (document, hits) rows.
  std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> publications;
  // Per (publication, document): the single hits (start, end); a
  // document's hit count is the number of its ranges.
  std::map<std::pair<int32_t, int32_t>, std::vector<std::pair<int32_t, int32_t>>> positions;
  // Evaluations by result kind, and those of them that were handed a
  // cancel callback.
  std::map<int32_t, int> evaluations;
  std::map<int32_t, int> cancellable;
  // While true, every evaluation returns false; it stays in force until the test clears it.
  bool fail = false;
  // Scope and option of the latest evaluation, overwritten by each call. Their initial 0 does not
  // show that a search ran; the evaluation counts do.
  int32_t lastScope = 0;
  int32_t lastOption = 0;

  // The data filter is dropped, so it removes no rows. Forwarding to the other overload keeps the
  // counting in one place, and a call through here counts once.
  bool Evaluate(const ure::CSearchSettings& settings, ure::ISearchStrategy& strategy,
                const sgutil::TMngPointer<ure::IQueryCondition>& query, ure::IDataFilter&,
                sgutil::TMngPointer<ure::IResultSet>& result,
                ure::ISearchCancelledCallback* callback) override {
    return Evaluate(settings, strategy, query, result, callback);
  }
  bool Evaluate(const ure::CSearchSettings& settings, ure::ISearchStrategy&,
                const sgutil::TMngPointer<ure::IQueryCondition>&,
                sgutil::TMngPointer<ure::IResultSet>& result,
                ure::ISearchCancelledCallback* callback) override {
    // Counted before the failure check and the switch, so failed evaluations and those of an
    // unknown kind are counted as well.
    ++evaluations[settings.resultKind];
    if (callback != nullptr) ++cancellable[settings.resultKind];
    lastScope = settings.scope;
    lastOption = settings.option;
    // Leaves the caller's result pointer untouched.
    if (fail) return false;
    std::vector<std::vector<int32_t>> rows;
    const std::pair<int32_t, int32_t> document{settings.publication, settings.document};
    switch (settings.resultKind) {
      case 2:
        // The column of the hit count depends on the kind: here it is field 1, after the
        // publication, while kinds 6 and 4 put it in field 2.
        for (const auto& [publication, hits] : library) rows.push_back({publication, hits, 0, 0});
        break;
      case 6:
        // A publication without an entry gives a successful search with no rows, which differs
        // from a failed one.
        for (const auto& [number, hits] : publications[settings.publication]) {
          rows.push_back({0, number, hits, 0});
        }
        break;
      case 4:
        // The lookup by count keeps an unlisted document from producing a row. A listed one gives
        // a single row: three ranges give {0, 0, 3, 0}, and an empty list gives a row with 0 hits.
        if (positions.count(document) != 0) {
          rows.push_back({0, 0, static_cast<int32_t>(positions[document].size()), 0});
        }
        break;
      // A stored range (10, 15) becomes the row {0, 0, 10, 5}, so the end in the table is
      // exclusive.
      case 8:
        // As the strategy answers text ranges: a start and a length.
        for (const auto& [start, end] : positions[document])
          rows.push_back({0, 0, start, end - start});
        break;
      default:
        throw std::logic_error("a result kind the supplier does not ask for");
    }
    // Each evaluation makes its own result set with its own cursor, so reading one does not
    // disturb another, and later changes to the tables do not reach it.
    result = sgutil::TMngPointer<ure::IResultSet>(new CFakeResultSet(std::move(rows)));
    return true;
  }

  // Being noreturn, it lets overrides that return a reference or a value consist of this call
  // alone, with no dummy object to return.
  [[noreturn]] static void NotExpected() {
    throw std::logic_error("an operation the test does not expect");
  }
  uint16_t GetLanguage() override { return 0; }
  bool IsAvailable() override { return true; }
  ure::IConditionClauseParser& GetConditionClauseParser(ure::ISearchStrategy&) override {
    NotExpected();
  }
  // The three index queries answer false, and the matching set getters throw. Code that asks
  // before it fetches never meets the exception.
  bool HasBibleCitationIndex() override { return false; }
  ure::IBibleVerseSet& GetBibleVerseSet() override { NotExpected(); }
  bool HasWordIndex() override { return false; }
  ure::IWordSet& GetWordSet() override { NotExpected(); }
  bool HasVisibleWordIndex() override { return false; }
  ure::IWordSet& GetVisibleWordSet() override { NotExpected(); }
  bool GetVisibleWordNumber(uint32_t, uint32_t&) override { return false; }
  std::u16string GetWordCleanerKind() override { return u""; }
  sgutil::TMngPointer<ure::ISynchronizeReferenceResolver> CreateSynchronizeReferenceResolver()
      override {
    NotExpected();
  }
  // The lookups that return false leave their output arguments as the caller passed them.
  bool GetDocumentReference(uint32_t, ure::CDocumentReference&) override { return false; }
  bool GetDocumentID(const ure::CDocumentReference&, uint32_t&) override { return false; }
  bool GetDocumentModificationInfo(const ure::CDocumentReference&,
                                   fenk::CModificationInfo&) override {
    return false;
  }
  bool GetPublicationModificationInfo(int32_t, fenk::CModificationInfo&) override { return false; }
  bool GetLibraryModificationInfo(fenk::CModificationInfo&) override { return false; }
  uint32_t GetDocumentClassification(const ure::CDocumentReference&) override { return 0; }
  sgutil::TMngPointer<ure::IDocumentClassificationCursor> CreateDocumentClassificationCursor(
      uint32_t) override {
    NotExpected();
  }
  std::u16string& FormatCitation(std::u16string&, const ure::CPublicationCitationInfo&,
                                 ure::IPublicationCitationBuilder&,
                                 ure::IPublicationCitationFormatter&, bool,
                                 ure::IPublicationCollectionObjectsProvider*) override {
    NotExpected();
  }
  std::u16string& FormatCitation(std::u16string&, const ure::CPublicationCitationInfo&,
                                 ure::IPublicationCitationFormatter&, bool,
                                 ure::IPublicationCollectionObjectsProvider*) override {
    NotExpected();
  }
  // Throws although a bool could be returned: false would look like an ordinary failed citation,
  // and the unexpected call would go unnoticed.
  bool CompleteCitation(ure::IPublicationCitationBuilder&, ure::CPublicationCitationInfo&,
                        ure::IPublicationCollectionObjectsProvider*) override {
    NotExpected();
  }
  bool CompleteCitation(const std::vector<int>&, ure::CPublicationCitationInfo&,
                        ure::IPublicationCollectionObjectsProvider*) override {
    NotExpected();
  }
  bool CompleteCitation(ure::CPublicationCitationInfo&,
                        ure::IPublicationCollectionObjectsProvider*) override {
    NotExpected();
  }
  bool MakeCitation(ure::IPublicationCitationBuilder&,
                    const std::vector<ure::CDocumentTextReference>&, ure::CPublicationCitationInfo&,
                    ure::IPublicationCollectionObjectsProvider*) override {
    NotExpected();
  }
  bool MakeCitation(const std::vector<int>&, const std::vector<ure::CDocumentTextReference>&,
                    ure::CPublicationCitationInfo&,
                    ure::IPublicationCollectionObjectsProvider*) override {
    NotExpected();
  }
  bool MakeCitation(const std::vector<ure::CDocumentTextReference>&, ure::CPublicationCitationInfo&,
                    ure::IPublicationCollectionObjectsProvider*) override {
    NotExpected();
  }
  bool ResolveCitation(const ure::CPublicationCitationInfo&,
                       std::vector<ure::CDocumentTextReference>&, bool,
                       ure::IPublicationCollectionObjectsProvider*) override {
    NotExpected();
  }
  bool ResolveTextCitation(ure::CDocumentTextCitationInfo&,
                           ure::IPublicationCollectionObjectsProvider*) override {
    NotExpected();
  }
  bool MakeTextCitation(const ure::CDocumentTextReference&, ure::CDocumentTextCitationInfo&,
                        ure::IPublicationCollectionObjectsProvider*) override {
    NotExpected();
  }
  bool ExtractCitations(const char16_t*, const char16_t*,
                        std::vector<ure::CPublicationCitationInfo>&, bool&, int32_t&,
                        int32_t&) override {
    NotExpected();
  }
  bool ExtractCitations(const fenk::CFENKString&, std::vector<ure::CPublicationCitationInfo>&,
                        bool&, int32_t&, int32_t&) override {
    NotExpected();
  }
  // Answers that there are no dated texts, without throwing, so callers may ask; the six outputs
  // are not written.
  bool GetDatedTextRange(uint16_t&, uint16_t&, uint16_t&, uint16_t&, uint16_t&,
                         uint16_t&) override {
    return false;
  }
  bool GetDatedTextReferences(uint16_t, uint16_t, uint16_t,
                              std::vector<ure::CDocumentDatedTextReference>&) override {
    return false;
  }
};

// The view library fake with the search librarian.
class CSearchViewLibrary : public ureapputil_viewfakes::CFakeViewLibrary {
 public:
  using CFakeViewLibrary::CFakeViewLibrary;
  // The pointer refers to the member below. The library keeps ownership, and the pointer is valid
  // only as long as the library lives.
  ure::ILibrarian* GetLibrarian() override { return &librarian; }
  // Public so that a test can fill the tables and read the counters directly; the state lasts
  // across searches on the same library.
  CFakeSearchLibrarian librarian;
};

}  // namespace ureapputil_occurrencefakes

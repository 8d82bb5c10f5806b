#pragma once
// CSearchHitTable: the evaluation cache of the boolean search. One walk of
// an expression tree, document by document, fills a table of document hits
// and hits per publication; every per-publication and per-document result
// set is then answered from that table without a new walk. The table knows
// which condition, scope and filter it was filled for, so a search asks it
// whether a new walk is needed.
//
// The callback is asked every hundred documents of a walk over the whole
// index, after each row of a walk over a filter, and, through the terms,
// every few thousand steps of their cursors (internal::CCancelProbe), so
// that a walk that finds little among many occurrences stops too.
// A cancelled walk leaves the table empty and reports kCancelled; the
// caller answers false with an empty result set and learns that the user
// cancelled from its own callback. Hits of publications outside the index's
// publication count are dropped rather than written past the table. Used by
// one thread at a time.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "fenkbase/document/modificationinfo.h"
#include "sgutil/core/mngpointer.h"
#include "ure/search/iresultset.h"
#include "uresearch/iexpression.h"

namespace ure {

class IDataFilter;
class IQueryCondition;
class ISearchCancelledCallback;

// Tags of the result sets a boolean search answers.
struct CBooleanResultKinds {
  struct EmptyResult {};
  struct CategoryResult {};
  struct PublicationResult {};
  struct DocumentResult {};
  struct TextPositionResult {};
};

class CSearchHitTable {
 public:
  enum class EWalk { kFound, kNothing, kCancelled };

  struct SRow {
    uint32_t publication = 0;
    uint32_t document = 0;
    uint32_t hits = 0;
  };

  // What decides the order of rows with equal hits: the year of a
  // publication's card (none when it has no card) and the month and day of
  // a document (0 when unknown; none when the index has no dates).
  struct SRankKeys {
    std::function<std::optional<uint32_t>(uint32_t publication)> year;
    std::function<std::optional<std::pair<uint32_t, uint32_t>>(uint32_t publication,
                                                               uint32_t document)>
        monthDay;
  };

  // Whether the condition, scope and filter (its modification identity, or
  // none) differ from those the table was filled for.
  bool NeedsWalk(const sgutil::TMngPointer<IQueryCondition>& condition, int32_t scope,
                 IDataFilter* filter);
  // Empties the table for an index of that many publications.
  void Reset(uint32_t indexPublications);
  // Walks the expression over the whole index, or over the filter, and
  // fills the table; libraryPublications below the index's count limits the
  // walk to the publications numbered below it. The table remembers the
  // condition, scope and filter only when the walk was not cancelled.
  EWalk Walk(IExpression& expression, uint32_t indexPublications, uint32_t libraryPublications,
             IDataFilter* filter, ISearchCancelledCallback* callback,
             const sgutil::TMngPointer<IQueryCondition>& condition, int32_t scope);

  const std::vector<SRow>& GetRows() const { return m_rows; }
  // The hits of a publication (0 outside the table).
  uint32_t GetPublicationHits(uint32_t publication) const;

  // Result sets. Kind 1: {publication, hits}; kind 2: every publication
  // below libraryPublications with hits; kind 4: the row of one document,
  // {0, 0, 0} when it has none; kind 5: every row; kind 6: the rows of one
  // publication, at most documentCount of them; kind 7: at most limit rows
  // by most hits (0xFFFF: all), rebuilt when the limit changes.
  sgutil::TMngPointer<IResultSet> MakePublication(uint32_t publication) const;
  sgutil::TMngPointer<IResultSet> MakePublications(uint32_t libraryPublications) const;
  sgutil::TMngPointer<IResultSet> MakeDocument(uint32_t publication, uint32_t document) const;
  sgutil::TMngPointer<IResultSet> MakeDocuments() const;
  sgutil::TMngPointer<IResultSet> MakePublicationDocuments(uint32_t publication,
                                                           uint32_t documentCount) const;
  sgutil::TMngPointer<IResultSet> MakeMostHits(uint32_t limit, const SRankKeys& keys);
  // Kind 3: {publication, hits} for each of the publications in the order
  // given that has hits.
  sgutil::TMngPointer<IResultSet> MakePublicationList(
      const std::vector<uint32_t>& publications) const;
  // Kind 0: the given {category, hits} rows.
  // Kind 8: rows of {publication, document, text start, text length}.
  static sgutil::TMngPointer<IResultSet> MakeTextPositions(const std::vector<int32_t>& values);
  static sgutil::TMngPointer<IResultSet> MakeCategories(
      const std::vector<std::pair<uint32_t, uint32_t>>& rows);
  static sgutil::TMngPointer<IResultSet> MakeEmpty();

 private:
  struct SPublication {
    uint32_t firstRow = 0;
    uint32_t hits = 0;
    bool found = false;
  };

  void Record(const COccurrence& hit, int32_t count);
  EWalk WalkAll(IExpression& expression, ISearchCancelledCallback* callback);
  EWalk WalkFilter(IExpression& expression, IDataFilter& filter,
                   ISearchCancelledCallback* callback);

  std::vector<SRow> m_rows;
  std::vector<SPublication> m_publications;
  std::vector<SRow> m_sorted;
  uint32_t m_sortedLimit = 0;
  bool m_sortedValid = false;

  bool m_filled = false;
  sgutil::TMngPointer<IQueryCondition> m_condition;
  int32_t m_scope = 0;
  bool m_filtered = false;
  fenk::CModificationInfo m_filterIdentity;
  // The walk under way counts at publication scope: one row a publication.
  bool m_byPublication = false;
};

}  // namespace ure

/*
 * Turns the hits of an expression tree into a table of rows and per-publication totals, and builds
 * result sets from it. Walk empties the table, picks the walk over all hits or over a filter, and
 * both hand each accepted hit to Record. Record relies on hits arriving in ascending publication
 * and document order, since the lookups expect a publication's rows to lie side by side from its
 * first row on. NeedsWalk compares a request with what Walk last remembered, so a caller asks it
 * first, walks if told to, and then calls the Make methods.
 */
#include "uresearch/searchhittable.h"

#include <algorithm>
#include <tuple>

#include "ure/search/idatafilter.h"
#include "ure/search/iquerycondition.h"
#include "ure/search/isearchcancelledcallback.h"
#include "uresearch/booleanresultset.h"
#include "uresearch/internal/cancelprobe.h"
#include "uresearch/occurrenceutil.h"
#include "uresearch/sorteddatafilter.h"

namespace ure {

namespace {

// The unfiltered walk asks the callback after this many documents.
constexpr size_t kCancelPollRows = 100;

bool IsCancelled(ISearchCancelledCallback* callback) {
  return callback != nullptr && callback->IsCancelled();
}

// The rows go with their own deleter (delete[]); g++ at -O3 follows the
// pointer's other, deleter-less release path as well and takes it for a
// mismatched delete.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// Packs flat values into rows of the given number of fields, so 6 values with 3 fields make 2
// rows. The set shares ownership of the array through the managed pointer, whose deleter matches
// the new[] here. Zero fields must be caught before the division and give a count of 0.
template <class Tag>
sgutil::TMngPointer<IResultSet> MakeSet(const std::vector<int32_t>& values, uint32_t fields) {
  auto* array = new int32_t[std::max<size_t>(values.size(), 1)];
  std::copy(values.begin(), values.end(), array);
  const sgutil::TMngPointer<int32_t> rows(array,
                                          [](void* p) { delete[] static_cast<int32_t*>(p); });
  const uint32_t count = fields == 0 ? 0 : static_cast<uint32_t>(values.size() / fields);
  return sgutil::TMngPointer<IResultSet>(new TBooleanResultSet<Tag>(rows, count, fields));
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Copies the rows from first on, count of them; first + count must not exceed the size of rows, as
// nothing here checks it.
sgutil::TMngPointer<IResultSet> MakeDocumentSet(const std::vector<CSearchHitTable::SRow>& rows,
                                                size_t first, size_t count) {
  std::vector<int32_t> values;
  values.reserve(count * 3);
  for (size_t k = first; k < first + count; ++k) {
    values.push_back(static_cast<int32_t>(rows[k].publication));
    values.push_back(static_cast<int32_t>(rows[k].document));
    values.push_back(static_cast<int32_t>(rows[k].hits));
  }
  return MakeSet<CBooleanResultKinds::DocumentResult>(values, 3);
}

// A filter's entries in ascending order, documents ascending within a
// publication.
std::unique_ptr<CSortedDataFilter> SortedCopy(IDataFilter& filter) {
  auto sorted = std::make_unique<CSortedDataFilter>();
  const uint32_t count = filter.GetPublicationCount();
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t publication = filter.GetPublication(i);
    // Negative numbers are skipped because the cast to unsigned would turn them into huge indexes,
    // which the sorted filter refuses with an exception.
    if (publication < 0) continue;
    const uint32_t documents = filter.GetDocumentCount(publication);
    // No documents means the whole publication, the same convention the sorted filter keeps, so
    // the copy selects what the source did.
    if (documents == 0) {
      sorted->AddPublication(static_cast<uint32_t>(publication));
      continue;
    }
    for (uint32_t j = 0; j < documents; ++j) {
      const int32_t document = filter.GetDocument(publication, j);
      if (document >= 0) {
        sorted->AddDocument(static_cast<uint32_t>(publication), static_cast<uint32_t>(document));
      }
    }
  }
  return sorted;
}

}  // namespace

// Conditions are compared by object, not by content: an equal query in a new condition object is
// walked again.
bool CSearchHitTable::NeedsWalk(const sgutil::TMngPointer<IQueryCondition>& condition,
                                int32_t scope, IDataFilter* filter) {
  if (!m_filled || condition.Get() != m_condition.Get() || scope != m_scope) return true;
  // Without a filter the table serves only if it was filled without one; a filtered table lacks
  // the hits the filter left out.
  if (filter == nullptr) return m_filtered;
  if (!m_filtered) return true;
  fenk::CModificationInfo identity;
  filter->GetModificationInfo(identity);
  return !(identity == m_filterIdentity);
}

// Clears the sorted copy along with the rows, as it would otherwise still answer for the previous
// walk. The scope may keep its old value, since NeedsWalk looks at it only when the table is
// filled.
void CSearchHitTable::Reset(uint32_t indexPublications) {
  m_rows.clear();
  m_sorted.clear();
  m_sortedValid = false;
  m_publications.assign(indexPublications, SPublication{});
  m_filled = false;
  m_condition = {};
  m_filtered = false;
  m_filterIdentity = {};
}

uint32_t CSearchHitTable::GetPublicationHits(uint32_t publication) const {
  return publication < m_publications.size() ? m_publications[publication].hits : 0;
}

void CSearchHitTable::Record(const COccurrence& hit, int32_t count) {
  // A hit the index's own publication count does not cover has no place in
  // the table.
  if (hit.publication >= m_publications.size()) return;
  SPublication& publication = m_publications[hit.publication];
  if (!publication.found) {
    publication.found = true;
    // Taken before the row is appended, so it is the index of the publication's first row, where
    // the lookups by publication start.
    publication.firstRow = static_cast<uint32_t>(m_rows.size());
  }
  const uint32_t hits = static_cast<uint32_t>(count);
  publication.hits += hits;
  if (!m_byPublication) {
    m_rows.push_back(SRow{hit.publication, hit.document, hits});
    return;
  }
  // At publication scope a row is the publication, at its start, whichever
  // of its documents the expression reports its hits in (a word walked by
  // documents reports each one).
  if (!m_rows.empty() && m_rows.back().publication == hit.publication) {
    // Hits in documents 2 (3 hits) and 7 (1 hit) of publication 4 end up as the single row {4, 0,
    // 4}.
    m_rows.back().hits += hits;
  } else {
    m_rows.push_back(SRow{hit.publication, 0, hits});
  }
}

// A filter takes precedence over libraryPublications, which is then not looked at. The scope flag
// has to be set before either walk starts, because Record reads it for each hit.
CSearchHitTable::EWalk CSearchHitTable::Walk(IExpression& expression, uint32_t indexPublications,
                                             uint32_t libraryPublications, IDataFilter* filter,
                                             ISearchCancelledCallback* callback,
                                             const sgutil::TMngPointer<IQueryCondition>& condition,
                                             int32_t scope) {
  Reset(indexPublications);
  // Numbers past the adjacent scope count as the publication scope.
  m_byPublication = scope == kPublicationScope || scope > kAdjacentScope;
  // The terms ask the callback as their cursors step, so that a walk that
  // finds few documents among many occurrences is cancelled too.
  const internal::CCancelProbe probe(callback);
  EWalk walk;
  if (filter != nullptr) {
    walk = WalkFilter(expression, *filter, callback);
  } else if (libraryPublications < indexPublications) {
    // The library limit becomes a filter of whole publications 0 to libraryPublications - 1. With
    // a limit of 0 that filter is empty and the walk finds nothing.
    CSortedDataFilter library;
    for (uint32_t p = 0; p < libraryPublications; ++p) library.AddPublication(p);
    walk = WalkFilter(expression, library, callback);
  } else {
    walk = WalkAll(expression, callback);
  }
  // Asks once more at the end: the walks poll only at intervals, and a probe that saw a cancel may
  // have cut the hits short without the walk noticing.
  if (walk != EWalk::kCancelled && (probe.WasCancelled() || IsCancelled(callback)))
    walk = EWalk::kCancelled;
  // Rows gathered before the cancel are dropped, so a partial table can't be taken for a full one,
  // and the next NeedsWalk answers true.
  if (walk == EWalk::kCancelled) {
    Reset(indexPublications);
    return walk;
  }
  // Also set when there were no hits, so repeating a search that found nothing doesn't cost
  // another walk.
  m_filled = true;
  m_condition = condition;
  m_scope = scope;
  m_filtered = filter != nullptr;
  if (filter != nullptr) filter->GetModificationInfo(m_filterIdentity);
  // The inner walks return kFound whenever they run to their end, even without a hit; only the
  // rows tell kFound from kNothing.
  return m_rows.empty() ? EWalk::kNothing : EWalk::kFound;
}

CSearchHitTable::EWalk CSearchHitTable::WalkAll(IExpression& expression,
                                                ISearchCancelledCallback* callback) {
  COccurrence hit;
  int32_t count = 0;
  bool found = expression.FindFirstDocument(COccurrence{}, false, hit, count);
  // Counting from 1 puts the first poll after the 100th hit rather than before any work is done.
  for (size_t steps = 1; found; ++steps) {
    Record(hit, count);
    if (steps % kCancelPollRows == 0 && IsCancelled(callback)) return EWalk::kCancelled;
    found = expression.FindNextDocument(hit, count);
  }
  return EWalk::kFound;
}

// Merges two ascending sequences, the filter's entries and the expression's hits. The current hit
// only moves forward, and one that lies beyond the present entry is kept for the entries that
// follow.
CSearchHitTable::EWalk CSearchHitTable::WalkFilter(IExpression& expression, IDataFilter& given,
                                                   ISearchCancelledCallback* callback) {
  if (given.GetPublicationCount() == 0) return EWalk::kFound;
  if (IsCancelled(callback)) return EWalk::kCancelled;
  std::unique_ptr<CSortedDataFilter> copy;
  IDataFilter* filter = &given;
  // An unsorted filter would ask for publications already passed, and their hits would be lost, so
  // it is replaced by a sorted copy that lives until the walk ends.
  if (!given.IsSorted()) {
    copy = SortedCopy(given);
    filter = copy.get();
  }
  const uint32_t entries = filter->GetPublicationCount();
  COccurrence current;
  int32_t count = 0;
  bool positioned = false;
  // Steps once; false at the end of the expression's hits.
  auto step = [&] { return expression.FindNextDocument(current, count); };
  // The row is recorded before the callback is asked; on a cancel Walk discards it with the
  // others.
  auto record = [&] {
    Record(current, count);
    return !IsCancelled(callback);
  };

  for (uint32_t i = 0; i < entries; ++i) {
    const int32_t signedPublication = filter->GetPublication(i);
    if (signedPublication < 0) continue;
    const uint32_t p = static_cast<uint32_t>(signedPublication);
    // The hits have already moved beyond this entry, so it has none. With filter entries 3, 5 and
    // 9 and the hits going from publication 3 to 7, entry 5 is skipped here and 9 is sought
    // directly.
    if (positioned && p < current.publication) continue;
    const bool whole = filter->IsWholePublication(signedPublication);

    // Reach p: a publication more than one beyond the current hit is
    // sought directly instead of stepping through those between.
    if (!positioned || p > current.publication + 1) {
      COccurrence start;
      start.publication = p;
      // For chosen documents the search starts at the first of them, which spares stepping through
      // earlier hits of the publication.
      start.document = whole ? 0 : static_cast<uint32_t>(filter->GetDocument(signedPublication, 0));
      // With no hit from here on, the later entries, which lie higher, can't have one either.
      if (!expression.FindFirstDocument(start, false, current, count)) return EWalk::kFound;
      positioned = true;
    } else {
      while (current.publication < p) {
        if (!step()) return EWalk::kFound;
      }
    }
    // The publication has no hit; the current one belongs to a later publication and is tested
    // against the next entries.
    if (current.publication != p) continue;

    if (whole) {
      while (current.publication == p) {
        if (!record()) return EWalk::kCancelled;
        if (!step()) return EWalk::kFound;
      }
      continue;
    }
    const uint32_t documents = filter->GetDocumentCount(signedPublication);
    // With documents 2 and 6 chosen and hits in 1, 2, 5 and 9, the loop steps over 1, records 2,
    // steps over 5 and stops at 9. Hits left in this publication are stepped over or jumped when
    // the next entry is reached.
    for (uint32_t j = 0; j < documents && current.publication == p; ++j) {
      const uint32_t d = static_cast<uint32_t>(filter->GetDocument(signedPublication, j));
      while (current.publication == p && current.document < d) {
        if (!step()) return EWalk::kFound;
      }
      if (current.publication == p && current.document == d) {
        if (!record()) return EWalk::kCancelled;
        if (!step()) return EWalk::kFound;
      }
    }
  }
  return EWalk::kFound;
}

// Answers one row even without hits, {publication, 0}, unlike the lists, which leave such
// publications out.
sgutil::TMngPointer<IResultSet> CSearchHitTable::MakePublication(uint32_t publication) const {
  return MakeSet<CBooleanResultKinds::PublicationResult>(
      {static_cast<int32_t>(publication), static_cast<int32_t>(GetPublicationHits(publication))},
      2);
}

sgutil::TMngPointer<IResultSet> CSearchHitTable::MakePublications(
    uint32_t libraryPublications) const {
  std::vector<int32_t> values;
  // The smaller of the two counts keeps the loop inside the table when the library has more
  // publications than the index.
  const uint32_t count =
      std::min(libraryPublications, static_cast<uint32_t>(m_publications.size()));
  for (uint32_t p = 0; p < count; ++p) {
    if (m_publications[p].hits == 0) continue;
    values.push_back(static_cast<int32_t>(p));
    values.push_back(static_cast<int32_t>(m_publications[p].hits));
  }
  return MakeSet<CBooleanResultKinds::PublicationResult>(values, 2);
}

// At publication scope the only row of a publication has document 0, so any other document number
// gets {0, 0, 0}.
sgutil::TMngPointer<IResultSet> CSearchHitTable::MakeDocument(uint32_t publication,
                                                              uint32_t document) const {
  std::vector<int32_t> values{0, 0, 0};
  if (publication < m_publications.size() && m_publications[publication].found) {
    for (size_t k = m_publications[publication].firstRow; k < m_rows.size(); ++k) {
      const SRow& row = m_rows[k];
      // Rows ascend by document, so the search can end at the first larger one.
      if (row.publication != publication || row.document > document) break;
      if (row.document == document) {
        values = {static_cast<int32_t>(row.publication), static_cast<int32_t>(row.document),
                  static_cast<int32_t>(row.hits)};
        break;
      }
    }
  }
  return MakeSet<CBooleanResultKinds::DocumentResult>(values, 3);
}

sgutil::TMngPointer<IResultSet> CSearchHitTable::MakeDocuments() const {
  return MakeDocumentSet(m_rows, 0, m_rows.size());
}

// Gives an empty set when the publication has no rows or documentCount is 0.
sgutil::TMngPointer<IResultSet> CSearchHitTable::MakePublicationDocuments(
    uint32_t publication, uint32_t documentCount) const {
  size_t first = 0;
  size_t count = 0;
  if (documentCount > 0 && publication < m_publications.size() &&
      m_publications[publication].found) {
    first = m_publications[publication].firstRow;
    // The publication's own document count bounds the rows, whatever the
    // index says.
    while (first + count < m_rows.size() && count < documentCount &&
           m_rows[first + count].publication == publication)
      ++count;
  }
  return MakeDocumentSet(m_rows, first, count);
}

// The keys are read only while the order is rebuilt; a later call with the same limit returns the
// kept order, until Reset or another limit.
sgutil::TMngPointer<IResultSet> CSearchHitTable::MakeMostHits(uint32_t limit,
                                                              const SRankKeys& keys) {
  if (!m_sortedValid || limit != m_sortedLimit) {
    // Starts from the full rows, not from the last cut, so a larger limit finds rows a smaller one
    // dropped. Sorting a copy leaves the rows in the order the other lookups need.
    m_sorted = m_rows;
    // Every step is total, so the order is a strict weak ordering even when
    // cards or dates are missing; (publication, document) settles the rest.
    auto dateRank = [&](const SRow& row) -> std::tuple<int, uint32_t, uint32_t> {
      if (!keys.monthDay) return {0, 0, 0};
      const auto date = keys.monthDay(row.publication, row.document);
      if (!date) return {0, 0, 0};
      // The order is descending, so an unknown month, as 13, comes before December, and an unknown
      // day, as 32, before the 31st. Rows without a date have a leading 0 and come last.
      return {1, date->first == 0 ? 13 : date->first, date->second == 0 ? 32 : date->second};
    };
    auto yearRank = [&](const SRow& row) -> int64_t {
      if (!keys.year) return -1;
      const auto year = keys.year(row.publication);
      // A missing year becomes -1, below any real one; the signed 64-bit type holds both.
      return year ? static_cast<int64_t>(*year) : -1;
    };
    std::sort(m_sorted.begin(), m_sorted.end(), [&](const SRow& a, const SRow& b) {
      if (a.hits != b.hits) return a.hits > b.hits;
      // Rows of one publication share its year, so the lookup is skipped for them.
      if (a.publication != b.publication) {
        const int64_t yearA = yearRank(a);
        const int64_t yearB = yearRank(b);
        if (yearA != yearB) return yearA > yearB;
      }
      const auto dateA = dateRank(a);
      const auto dateB = dateRank(b);
      if (dateA != dateB) return dateA > dateB;
      return std::tie(a.publication, a.document) < std::tie(b.publication, b.document);
    });
    // Cut only after sorting, so the rows with the most hits remain.
    if (limit != 0xFFFF && limit < m_sorted.size()) m_sorted.resize(limit);
    m_sortedLimit = limit;
    m_sortedValid = true;
  }
  return MakeDocumentSet(m_sorted, 0, m_sorted.size());
}

// A publication given twice appears twice.
sgutil::TMngPointer<IResultSet> CSearchHitTable::MakePublicationList(
    const std::vector<uint32_t>& publications) const {
  std::vector<int32_t> values;
  for (const uint32_t publication : publications) {
    const uint32_t hits = GetPublicationHits(publication);
    if (hits == 0) continue;
    values.push_back(static_cast<int32_t>(publication));
    values.push_back(static_cast<int32_t>(hits));
  }
  return MakeSet<CBooleanResultKinds::PublicationResult>(values, 2);
}

sgutil::TMngPointer<IResultSet> CSearchHitTable::MakeCategories(
    const std::vector<std::pair<uint32_t, uint32_t>>& rows) {
  std::vector<int32_t> values;
  values.reserve(rows.size() * 2);
  for (const auto& [category, hits] : rows) {
    values.push_back(static_cast<int32_t>(category));
    values.push_back(static_cast<int32_t>(hits));
  }
  return MakeSet<CBooleanResultKinds::CategoryResult>(values, 2);
}

// Takes the values already flat, four to a row: 8 values make 2 rows, and an incomplete last row
// is not counted.
sgutil::TMngPointer<IResultSet> CSearchHitTable::MakeTextPositions(
    const std::vector<int32_t>& values) {
  return MakeSet<CBooleanResultKinds::TextPositionResult>(values, 4);
}

sgutil::TMngPointer<IResultSet> CSearchHitTable::MakeEmpty() {
  return MakeSet<CBooleanResultKinds::EmptyResult>({}, 0);
}

}  // namespace ure

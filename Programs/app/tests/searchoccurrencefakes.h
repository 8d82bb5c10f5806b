/*
 * Stands in for a finished word search: the count and range queries are answered from a map of
 * hits, and level and row calls go on to a tree the object holds. At a publication level a row is
 * a document, whose reference is the key into the map. At higher levels a row's count comes from
 * walking the tree below it, which moves the tree's current item and then puts it back. A test
 * fills the tree and the hits directly, as no search here changes them.
 */
#pragma once
// The occurrence rows of a word search for the result lists' tests: the
// levels and rows of a navigation tree (navigationfakes), with the hits
// of each document given as (start, end) ranges and the counts of the
// levels above summed from them. FENK texts are the Unicode texts.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "navigationfakes.h"
#include "ureapputil/views/ilibraryviewoccurrencesupplier.h"

namespace occurrencefakes {

using Ranges = std::vector<std::pair<int32_t, int32_t>>;

class CFakeOccurrences : public ureapputil::ILibraryViewOccurrenceSupplier {
 public:
  navigationfakes::CFakeTreeSupplier tree;
  // Hits by (publication, document).
  std::map<std::pair<int32_t, int32_t>, Ranges> hits;

  // --- occurrences ---
  bool RunRestrictedSearch(sgutil::TMngPointer<ure::ISearchStrategy>, int32_t,
                           sgutil::TMngPointer<ure::IQueryCondition>,
                           sgutil::TMngPointer<ure::ISearchCancelledCallback>,
                           sgutil::TMngPointer<ure::IDataFilter>) override {
    // Both search calls ignore their arguments, report false and leave the hits as they are.
    return false;
  }
  bool RunSearch(sgutil::TMngPointer<ure::ISearchStrategy>, int32_t,
                 sgutil::TMngPointer<ure::IQueryCondition>,
                 sgutil::TMngPointer<ure::ISearchCancelledCallback>) override {
    return false;
  }
  // True even with an empty hits map, so having a search and having found something are separate
  // answers.
  bool HasSearch() override { return true; }
  // Sums over the whole map without asking the tree, so hits filed under a document that no row
  // shows still count here, though not in any row's count.
  int32_t GetTotalOccurrenceCount() override {
    int32_t total = 0;
    for (const auto& [key, ranges] : hits) total += static_cast<int32_t>(ranges.size());
    return total;
  }
  bool GetTotalCountWidth(int32_t& width) override {
    // The width is the number of decimal digits: 7 hits give 1, 12 give 2. With no hits it is
    // still set to 1, for the text "0", but the result is false.
    width = static_cast<int32_t>(std::to_string(GetTotalOccurrenceCount()).size());
    return GetTotalOccurrenceCount() != 0;
  }
  bool GetRowOccurrenceCount(int32_t row, int32_t& count) override {
    count = 0;
    if (tree.IsPublicationLevel()) {
      ure::CDocumentTextReference reference;
      tree.GetRowDocumentReference(row, reference);
      count = static_cast<int32_t>(Hits(reference).size());
    } else {
      // Every document below the row.
      const int32_t current = tree.GetCurrentItemId();
      if (tree.OpenRow(row)) count = CountBelow();
      tree.SetCurrentItem(current);
    }
    return count > 0;
  }
  // Hits are numbered from 0 within the row's document: with ranges (0, 5) and (9, 14), hit 1
  // gives 9 and 14, and hit 2 gives false. On false, start and end keep what the caller had in
  // them. Rows above the documents have a count but no ranges.
  bool GetOccurrence(int32_t row, int32_t hit, int32_t& start, int32_t& end) override {
    if (!tree.IsPublicationLevel()) return false;
    ure::CDocumentTextReference reference;
    tree.GetRowDocumentReference(row, reference);
    const Ranges& ranges = Hits(reference);
    if (hit < 0 || static_cast<size_t>(hit) >= ranges.size()) return false;
    start = ranges[static_cast<size_t>(hit)].first;
    end = ranges[static_cast<size_t>(hit)].second;
    return true;
  }

  // --- the tree's levels and rows ---
  void Reset() override { tree.Reset(); }
  int32_t GetCurrentItemId() override { return tree.GetCurrentItemId(); }
  bool SetCurrentItem(int32_t id) override { return tree.SetCurrentItem(id); }
  void GoUpOneLevel() override { tree.GoUpOneLevel(); }
  void GoToTopLevel() override { tree.GoToTopLevel(); }
  bool SetCurrentPublication(const ure::CPublicationReference& publication) override {
    return tree.SetCurrentPublication(publication);
  }
  bool IsAtTopLevel() override { return tree.IsAtTopLevel(); }
  int32_t GetItemRow(int32_t id) override { return tree.GetItemRow(id); }
  int32_t GetCurrentItemRow() override { return tree.GetCurrentItemRow(); }
  fenk::CFENKString GetCurrentItemTitle() override { return tree.GetCurrentItemTitle(); }
  int32_t GetRowCount() override { return tree.GetRowCount(); }
  bool CanOpenRow(int32_t row) override { return tree.CanOpenRow(row); }
  bool OpenRow(int32_t row) override { return tree.OpenRow(row); }
  std::vector<int32_t> GetCurrentPath() override { return tree.GetCurrentPath(); }
  bool IsPublicationLevel() override { return tree.IsPublicationLevel(); }
  int32_t GetRowKind(int32_t row) override { return tree.GetRowKind(row); }
  bool HasRowsOfKind(int32_t kind) override { return tree.HasRowsOfKind(kind); }
  fenk::CFENKString GetGroupName(int32_t index) override { return tree.GetGroupName(index); }
  fenk::CFENKString GetRowGroupName(int32_t row) override { return tree.GetRowGroupName(row); }
  bool GetYearWidth(int32_t& width) override { return tree.GetYearWidth(width); }
  bool GetLocation(int32_t& width, int32_t first, int32_t last) override {
    return tree.GetLocation(width, first, last);
  }
  bool GetSectionRowTitle(int32_t row, fenk::CFENKString& title) override {
    return tree.GetSectionRowTitle(row, title);
  }
  bool GetPublicationRowInfo(int32_t row, ure::CPublicationReference& publication, int32_t& year,
                             fenk::CFENKString& title) override {
    return tree.GetPublicationRowInfo(row, publication, year, title);
  }
  bool GetDocumentRowInfo(int32_t row, ure::CDocumentTextReference& reference,
                          ure::CResearchDocumentProperties& properties, fenk::CFENKString& location,
                          fenk::CFENKString& title) override {
    return tree.GetDocumentRowInfo(row, reference, properties, location, title);
  }
  bool GetRowDocumentReference(int32_t row, ure::CDocumentTextReference& reference) override {
    return tree.GetRowDocumentReference(row, reference);
  }
  void SetRowMarked(int32_t row, bool marked) override { tree.SetRowMarked(row, marked); }
  bool IsRowMarked(int32_t row) override { return tree.IsRowMarked(row); }
  bool GetLastMarkedRow(int32_t& item, int32_t& row) override {
    return tree.GetLastMarkedRow(item, row);
  }
  bool FindDocumentRow(const ure::CDocumentReference& document, int32_t& row) override {
    return tree.FindDocumentRow(document, row);
  }
  bool LocateDocument(const ure::CDocumentReference& document, int32_t& item,
                      int32_t& row) override {
    return tree.LocateDocument(document, item, row);
  }
  bool GoToNextDocumentRow(int32_t& row) override { return tree.GoToNextDocumentRow(row); }
  bool GoToPreviousDocumentRow(int32_t& row) override { return tree.GoToPreviousDocumentRow(row); }

 private:
  // Looks up with find, not the index operator, so asking about a document without hits adds no
  // entry to the map. The empty list is static because a reference to it is returned.
  const Ranges& Hits(const ure::CDocumentReference& reference) {
    static const Ranges kNone;
    const auto found = hits.find({reference.GetPublication(), reference.GetDocument()});
    return found == hits.end() ? kNone : found->second;
  }
  // Adds up the hits below the tree's current item, so the caller must have opened the row first.
  // A level whose two documents have 5 and 2 hits gives 7. Rows that do not open add nothing.
  int32_t CountBelow() {
    int32_t count = 0;
    const int32_t current = tree.GetCurrentItemId();
    for (int32_t row = 0; row < tree.GetRowCount(); ++row) {
      if (tree.IsPublicationLevel()) {
        ure::CDocumentTextReference reference;
        tree.GetRowDocumentReference(row, reference);
        count += static_cast<int32_t>(Hits(reference).size());
      } else if (tree.OpenRow(row)) {
        count += CountBelow();
        // Back to this level before the next row: the loop's row count and row numbers are read
        // from the current item, and would otherwise be those of the child just counted. This also
        // leaves the tree where the call found it, which the recursion relies on.
        tree.SetCurrentItem(current);
      }
    }
    return count;
  }
};

}  // namespace occurrencefakes

// The occurrence supplier over view fakes and a librarian fake with
// result tables: one library evaluation counted per item, rows only for
// items with hits, publication levels over table-of-contents positions,
// hit ranges, marks, and the moves from document to document.

#include "ureapputil/views/libraryviewoccurrencesupplier.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "libraryviewfakes.h"
#include "occurrencefakes.h"

namespace ureapputil_occurrencesupplier_test {

using ureapputil::CLibraryViewOccurrenceSupplier;
using ureapputil_occurrencefakes::CFakeCancel;
using ureapputil_occurrencefakes::CFakeQuery;
using ureapputil_occurrencefakes::CFakeStrategy;
using ureapputil_occurrencefakes::CSearchViewLibrary;
using ureapputil_viewfakes::CFakeItemInfo;
using ureapputil_viewfakes::CFakeLibraryView;
using ureapputil_viewfakes::CFakeProvider;
using ureapputil_viewfakes::CFakeTOCPublication;
using ureapputil_viewfakes::SFakeCard;

// Takes the publication first, as the tests name it, and swaps the two for the constructor, which
// wants the document first.
ure::CDocumentTextReference OccurrenceDoc(int32_t publication, int32_t document) {
  return ure::CDocumentTextReference(document, publication, -1, -1);
}

// Indexes 0 to 7 are valid and all their files are present. Only card 0 has a year, so a year
// width can come from that publication alone.
std::vector<SFakeCard> OccurrenceCards() {
  std::vector<SFakeCard> cards(8);
  for (SFakeCard& card : cards) card.title = u"card";
  cards[0].year = 2005;
  return cards;
}

// Each test first adds items to the view, publications to the provider and hit tables to the
// librarian, then asks for the supplier and searches. The hit tables may be changed between
// searches, the view's items may not.
class OccurrenceSupplierTest : public ::testing::Test {
 protected:
  OccurrenceSupplierTest()
      : m_library(new CSearchViewLibrary(OccurrenceCards(), {{u"K1", u"k1"}})),
        m_view(new CFakeLibraryView(m_library.Get())),
        m_provider(new CFakeProvider) {}

  // Created on first use, because the view has to be sealed before the supplier is built on it.
  // All calls to Add must therefore come before the first call of Supplier or Search; later calls
  // return the same supplier with its state.
  CLibraryViewOccurrenceSupplier& Supplier() {
    if (!m_supplier) {
      m_view->Done();
      m_supplier = std::make_unique<CLibraryViewOccurrenceSupplier>(
          m_library.DynamicCast<ure::ILibrary>(), m_view.DynamicCast<ure::ILibraryView>(),
          m_provider.DynamicCast<ure::IPublicationCollectionObjectsProvider>());
    }
    return *m_supplier;
  }

  // Strategy and query are new for each search, so a repeated search shares nothing with the
  // previous one but the supplier and the librarian. Without a callback the search cannot be
  // cancelled.
  bool Search(sgutil::TMngPointer<ure::ISearchCancelledCallback> callback = {}) {
    return Supplier().RunSearch(sgutil::TMngPointer<ure::ISearchStrategy>(new CFakeStrategy), 3,
                                sgutil::TMngPointer<ure::IQueryCondition>(new CFakeQuery),
                                callback);
  }

  // Needed for a publication whose rows a test wants to open; with no parts given, only position
  // group 0 can be asked for.
  void AddPublication(uint32_t index, uint32_t documents,
                      std::map<int32_t, std::vector<std::vector<uint32_t>>> parts = {}) {
    m_provider->publications[index] = sgutil::TMngPointer<ure::IPublication>(
        new CFakeTOCPublication(documents, std::move(parts)));
  }

  ureapputil_occurrencefakes::CFakeSearchLibrarian& Librarian() { return m_library->librarian; }

  // S0 { publication 0, publication 1 }, S1 { publication 2 },
  // publication 3 under a position of three of its eight documents,
  // S2 { document 2 of publication 4 }. Hits: publication 0 five in two
  // documents, publication 3 eleven of which three under the position,
  // the document two.
  void BuildTree() {
    // Ids are given in the order of adding: S0 is 0 with items 1 and 2, S1 is 3 with item 4,
    // publication 3 is item 5, S2 is 6 and its document item 7.
    const int32_t s0 = m_view->Add(-1, new CFakeItemInfo(0));
    m_view->Add(s0, new CFakeItemInfo(0, 0));
    m_view->Add(s0, new CFakeItemInfo(0, 1));
    const int32_t s1 = m_view->Add(-1, new CFakeItemInfo(0));
    m_view->Add(s1, new CFakeItemInfo(0, 2));
    m_view->Add(-1, new CFakeItemInfo(0, 3, false, {}, 5));
    const int32_t s2 = m_view->Add(-1, new CFakeItemInfo(0));
    m_view->Add(s2, new CFakeItemInfo(0, 4, true, OccurrenceDoc(4, 2)));
    AddPublication(0, 4);
    AddPublication(1, 4);
    AddPublication(2, 4);
    // Documents 2, 4 and 6 are entries 0, 1 and 2 of position group 5; documents outside these
    // lists do not belong to the item.
    AddPublication(3, 8, {{5, {{2}, {4}, {6}}}});
    AddPublication(4, 4);
    // Hit totals by publication for the whole library. Publications 1 and 2 are left out and so
    // have no hits.
    Librarian().library = {{0, 5}, {3, 11}, {4, 2}};
    // Hits by document; 2 + 3 gives the 5 of the library table.
    Librarian().publications[0] = {{0, 2}, {2, 3}};
    // Listed out of order: the rows come by ordinal.
    Librarian().publications[3] = {{1, 3}, {6, 1}, {4, 2}, {7, 5}};
    // Hit ranges as start and end, keyed by publication and document.
    Librarian().positions[{4, 2}] = {{7, 9}, {30, 34}};
    Librarian().positions[{3, 4}] = {{10, 15}, {20, 25}};
  }

  // Declared before the view, whose constructor call already uses the library.
  sgutil::TMngPointer<CSearchViewLibrary> m_library;
  sgutil::TMngPointer<CFakeLibraryView> m_view;
  sgutil::TMngPointer<CFakeProvider> m_provider;
  std::unique_ptr<CLibraryViewOccurrenceSupplier> m_supplier;
};

TEST_F(OccurrenceSupplierTest, CountsOneLibraryEvaluationPerItemWithHits) {
  BuildTree();
  CLibraryViewOccurrenceSupplier& supplier = Supplier();
  EXPECT_FALSE(supplier.HasSearch());
  ASSERT_TRUE(Search());
  EXPECT_TRUE(supplier.HasSearch());
  // Publication 3 adds only the 3 hits under its position, not its 11.
  EXPECT_EQ(supplier.GetTotalOccurrenceCount(), 5 + 3 + 2);
  EXPECT_EQ(Librarian().evaluations[2], 1);
  EXPECT_EQ(Librarian().lastScope, 3);
  EXPECT_EQ(Librarian().lastOption, 1);
  int32_t width = 0;
  EXPECT_TRUE(supplier.GetTotalCountWidth(width));
  // The total is 10, hence two digits.
  EXPECT_EQ(width, 2);

  // S1, whose only publication has no hits, is no row.
  ASSERT_EQ(supplier.GetRowCount(), 3);
  // Pairs of row kind and hit count: section S0, publication 3, section S2.
  const std::vector<std::pair<int32_t, int32_t>> rows = {{0, 5}, {1, 3}, {0, 2}};
  for (int32_t row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    int32_t count = 0;
    EXPECT_TRUE(supplier.GetRowOccurrenceCount(row, count));
    EXPECT_EQ(supplier.GetRowKind(row), rows[static_cast<size_t>(row)].first);
    EXPECT_EQ(count, rows[static_cast<size_t>(row)].second);
  }
  EXPECT_THROW(supplier.GetRowKind(3), std::out_of_range);
  // Item 5 is the third top-level item added, but S1 has no row, so it moves up to row 1.
  EXPECT_EQ(supplier.GetItemRow(5), 1);
  int32_t year = 0;
  // The only publication at the top level is 3, whose card has year 0.
  EXPECT_FALSE(supplier.GetYearWidth(year));
  EXPECT_FALSE(supplier.GetLocation(width, 0, 2));

  // Inside S0 only publication 0; an item without hits cannot be made current.
  ASSERT_TRUE(supplier.OpenRow(0));
  EXPECT_EQ(supplier.GetRowCount(), 1);
  EXPECT_TRUE(supplier.GetYearWidth(year));
  EXPECT_EQ(year, 4);
  // Item 2 is publication 1, which has no hits. The refused call must leave S0 current.
  EXPECT_FALSE(supplier.SetCurrentItem(2));
  EXPECT_EQ(supplier.GetCurrentItemId(), 0);
  // Id -1 means the top level and is accepted, while an id the view does not have is refused.
  EXPECT_TRUE(supplier.SetCurrentItem(-1));
  EXPECT_FALSE(supplier.SetCurrentItem(99));
  // Opening rows and changing the current item must work from the counts already taken, without
  // evaluating the library again.
  EXPECT_EQ(Librarian().evaluations[2], 1);
}

TEST_F(OccurrenceSupplierTest, PartialPositionListsItsDocumentsByOrdinal) {
  BuildTree();
  CLibraryViewOccurrenceSupplier& supplier = Supplier();
  ASSERT_TRUE(Search());
  ASSERT_TRUE(supplier.OpenRow(1));
  ASSERT_TRUE(supplier.IsPublicationLevel());
  // Documents 4 and 6 lie under the position (ordinals 1 and 2); 1 and 7 do not.
  ASSERT_EQ(supplier.GetRowCount(), 2);
  // Pairs of document and hit count. The librarian lists document 6 before document 4, so this
  // fails if the rows follow the result table instead of the table of contents.
  const std::vector<std::pair<int32_t, int32_t>> rows = {{4, 2}, {6, 1}};
  for (int32_t row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    ure::CDocumentTextReference reference;
    ASSERT_TRUE(supplier.GetRowDocumentReference(row, reference));
    EXPECT_EQ(reference.GetDocument(), rows[static_cast<size_t>(row)].first);
    int32_t count = 0;
    EXPECT_TRUE(supplier.GetRowOccurrenceCount(row, count));
    EXPECT_EQ(count, rows[static_cast<size_t>(row)].second);
    EXPECT_EQ(supplier.GetRowKind(row), 2);
  }
  ure::CDocumentTextReference reference;
  ure::CResearchDocumentProperties properties;
  fenk::CFENKString location;
  fenk::CFENKString title;
  ASSERT_TRUE(supplier.GetDocumentRowInfo(1, reference, properties, location, title));
  // The title comes from the entry's ordinal, not from the row: row 1 shows document 6, which is
  // entry 2, since entry 0 (document 2) has no hits and no row.
  EXPECT_EQ(title, fenk::CFENKString(u"entry 2"));
  EXPECT_TRUE(location.empty());

  int32_t start = 0;
  int32_t end = 0;
  // Row 0 is document 4 of publication 3, whose second range is 20 to 25.
  ASSERT_TRUE(supplier.GetOccurrence(0, 1, start, end));
  EXPECT_EQ(start, 20);
  EXPECT_EQ(end, 25);
  // The document has two ranges, so 0 and 1 are the only valid indexes; 2 and -1 are both refused.
  EXPECT_FALSE(supplier.GetOccurrence(0, 2, start, end));
  EXPECT_FALSE(supplier.GetOccurrence(0, -1, start, end));
  // Three calls asked for ranges of the same document, yet the librarian was evaluated once.
  EXPECT_EQ(Librarian().evaluations[8], 1);

  int32_t row = -1;
  EXPECT_TRUE(supplier.FindDocumentRow(ure::CDocumentReference(6, 3, 3), row));
  EXPECT_EQ(row, 1);
  // Document 7 has five hits, but it lies outside the position and so has no row here.
  EXPECT_FALSE(supplier.FindDocumentRow(ure::CDocumentReference(7, 3, 3), row));
  int32_t item = -1;
  supplier.GoToTopLevel();
  // Finds the item and the row from the top level and only reports them; the supplier itself stays
  // where it was.
  ASSERT_TRUE(supplier.LocateDocument(ure::CDocumentReference(4, 3, 3), item, row));
  EXPECT_EQ(item, 5);
  EXPECT_EQ(row, 0);
  EXPECT_TRUE(supplier.IsAtTopLevel());
}

TEST_F(OccurrenceSupplierTest, DocumentRowGivesItsHitRanges) {
  BuildTree();
  CLibraryViewOccurrenceSupplier& supplier = Supplier();
  ASSERT_TRUE(Search());
  // Row 2 is S2, whose one row is the document item itself, not a publication to be opened.
  ASSERT_TRUE(supplier.OpenRow(2));
  ASSERT_EQ(supplier.GetRowCount(), 1);
  int32_t start = 0;
  int32_t end = 0;
  ASSERT_TRUE(supplier.GetOccurrence(0, 0, start, end));
  EXPECT_EQ(start, 7);
  EXPECT_EQ(end, 9);
  ASSERT_TRUE(supplier.GetOccurrence(0, 1, start, end));
  EXPECT_EQ(start, 30);
  EXPECT_FALSE(supplier.GetOccurrence(0, 2, start, end));
  // A section row has no hit ranges.
  supplier.GoToTopLevel();
  EXPECT_FALSE(supplier.GetOccurrence(0, 0, start, end));
}

// Only the search itself asks the cancel callback, which takes every key
// pending in the queue: the per-publication and per-document look-ups made
// afterwards, as the user opens rows, would throw away what the user typed
// meanwhile.
TEST_F(OccurrenceSupplierTest, LookUpsAfterTheSearchGoWithoutItsCancelCallback) {
  BuildTree();
  CLibraryViewOccurrenceSupplier& supplier = Supplier();
  sgutil::TMngPointer<CFakeCancel> cancel(new CFakeCancel);
  ASSERT_TRUE(Search(cancel.DynamicCast<ure::ISearchCancelledCallback>()));
  // Shows that the callback did reach the search, so the zeros at the end are not due to a
  // callback that was lost on the way.
  EXPECT_EQ(Librarian().cancellable[2], 1);
  ASSERT_TRUE(supplier.OpenRow(0));
  ASSERT_GT(supplier.GetRowCount(), 0);
  supplier.GoToTopLevel();
  ASSERT_TRUE(supplier.OpenRow(2));
  int32_t start = 0;
  int32_t end = 0;
  ASSERT_TRUE(supplier.GetOccurrence(0, 0, start, end));
  // The range look-up must have run at all, otherwise its count of cancellable calls would be zero
  // for the wrong reason.
  EXPECT_GT(Librarian().evaluations[8], 0);
  EXPECT_EQ(Librarian().cancellable[6] + Librarian().cancellable[4] + Librarian().cancellable[8],
            0);
}

TEST_F(OccurrenceSupplierTest, ResetKeepsCountsAndDropsMarks) {
  BuildTree();
  CLibraryViewOccurrenceSupplier& supplier = Supplier();
  ASSERT_TRUE(Search());
  supplier.SetRowMarked(0, true);
  ASSERT_TRUE(supplier.IsRowMarked(0));
  supplier.Reset();
  EXPECT_FALSE(supplier.IsRowMarked(0));
  int32_t item = 0;
  int32_t row = 0;
  // With the marks gone there is no last marked row either.
  EXPECT_FALSE(supplier.GetLastMarkedRow(item, row));
  int32_t count = 0;
  EXPECT_TRUE(supplier.GetRowOccurrenceCount(0, count));
  EXPECT_EQ(count, 5);
  EXPECT_EQ(supplier.GetTotalOccurrenceCount(), 10);
  // The counts outlive the reset without a second evaluation.
  EXPECT_EQ(Librarian().evaluations[2], 1);
}

TEST_F(OccurrenceSupplierTest, FailedCancelledAndEmptySearchesCountNothing) {
  BuildTree();
  CLibraryViewOccurrenceSupplier& supplier = Supplier();
  ASSERT_TRUE(Search());
  // The failure follows a good search on purpose: the ten hits found before must be gone, not left
  // standing.
  Librarian().fail = true;
  EXPECT_FALSE(Search());
  EXPECT_EQ(supplier.GetTotalOccurrenceCount(), 0);
  EXPECT_EQ(supplier.GetRowCount(), 0);

  Librarian().fail = false;
  sgutil::TMngPointer<CFakeCancel> cancel(new CFakeCancel);
  // The librarian works again here, so only the callback can make this search fail.
  cancel->cancelled = true;
  EXPECT_FALSE(Search(cancel.DynamicCast<ure::ISearchCancelledCallback>()));
  EXPECT_EQ(supplier.GetTotalOccurrenceCount(), 0);
  EXPECT_EQ(supplier.GetRowCount(), 0);

  // A search that runs but finds nothing also returns false, like the failed and the cancelled
  // one.
  Librarian().library.clear();
  EXPECT_FALSE(Search());
  EXPECT_EQ(supplier.GetTotalOccurrenceCount(), 0);
  EXPECT_EQ(supplier.GetRowCount(), 0);
  int32_t width = 0;
  EXPECT_FALSE(supplier.GetTotalCountWidth(width));
  // The width is still written when the call returns false: a total of 0 takes one digit.
  EXPECT_EQ(width, 1);
}

TEST_F(OccurrenceSupplierTest, TotalCountWidthCountsDigits) {
  m_view->Add(-1, new CFakeItemInfo(0, 0));
  AddPublication(0, 1);
  CLibraryViewOccurrenceSupplier& supplier = Supplier();
  // Covers both sides of the step from one digit to two, and the largest int32_t, which has ten
  // digits.
  for (const auto& [total, digits] : std::vector<std::pair<int32_t, int32_t>>{
           {1, 1}, {9, 1}, {10, 2}, {12345, 5}, {2147483647, 10}}) {
    SCOPED_TRACE(total);
    Librarian().library = {{0, total}};
    // Each pass searches again on the same supplier, so the width must follow the new total.
    ASSERT_TRUE(Search());
    int32_t width = 0;
    EXPECT_TRUE(supplier.GetTotalCountWidth(width));
    EXPECT_EQ(width, digits);
  }
}

TEST_F(OccurrenceSupplierTest, MovesStepOverAnEmptyPublication) {
  // S { document 0, publication 5 whose publication result is empty,
  // document 1 }.
  const int32_t section = m_view->Add(-1, new CFakeItemInfo(0));
  m_view->Add(section, new CFakeItemInfo(0, 4, true, OccurrenceDoc(4, 0)));
  m_view->Add(section, new CFakeItemInfo(0, 5));
  m_view->Add(section, new CFakeItemInfo(0, 4, true, OccurrenceDoc(4, 1)));
  AddPublication(4, 2);
  AddPublication(5, 3);
  // The library table promises three hits for publication 5, but no table by document is set for
  // it. It therefore gets a row in the section and has no document rows inside.
  Librarian().library = {{4, 2}, {5, 3}};
  Librarian().positions[{4, 0}] = {{1, 2}};
  Librarian().positions[{4, 1}] = {{3, 4}};
  CLibraryViewOccurrenceSupplier& supplier = Supplier();
  ASSERT_TRUE(Search());
  ASSERT_TRUE(supplier.OpenRow(0));
  ASSERT_EQ(supplier.GetRowCount(), 3);
  int32_t row = 0;
  // The row is both input and output: from row 0 the move passes row 1, the empty publication, and
  // lands on row 2. Landing in the same section shows that the supplier came back out of the
  // publication.
  ASSERT_NO_THROW(EXPECT_TRUE(supplier.GoToNextDocumentRow(row)));
  EXPECT_EQ(supplier.GetCurrentItemId(), section);
  EXPECT_EQ(row, 2);
  ASSERT_NO_THROW(EXPECT_TRUE(supplier.GoToPreviousDocumentRow(row)));
  EXPECT_EQ(supplier.GetCurrentItemId(), section);
  EXPECT_EQ(row, 0);
  row = 2;
  // Row 2 is the last document, so there is nothing further to move to.
  EXPECT_FALSE(supplier.GoToNextDocumentRow(row));
}

TEST_F(OccurrenceSupplierTest, MarksUnderTwoPositionsOfOnePublicationStayApart) {
  m_view->Add(-1, new CFakeItemInfo(0, 3, false, {}, 5));
  m_view->Add(-1, new CFakeItemInfo(0, 3, false, {}, 6));
  // Both positions hold the same two documents in opposite order, so the same row number means a
  // different document under each.
  AddPublication(3, 8, {{5, {{4}, {6}}}, {6, {{6}, {4}}}});
  Librarian().library = {{3, 3}};
  Librarian().publications[3] = {{4, 2}, {6, 1}};
  CLibraryViewOccurrenceSupplier& supplier = Supplier();
  ASSERT_TRUE(Search());
  ASSERT_EQ(supplier.GetRowCount(), 2);
  ASSERT_TRUE(supplier.OpenRow(0));
  // Row 0 under the first position is document 4.
  supplier.SetRowMarked(0, true);
  supplier.GoToTopLevel();
  ASSERT_TRUE(supplier.OpenRow(1));
  ASSERT_EQ(supplier.GetRowCount(), 2);
  // Row 0 is now document 6. A mark kept by publication and row number alone would wrongly show up
  // here.
  EXPECT_FALSE(supplier.IsRowMarked(0));
  // The same document under the other position is the marked one.
  EXPECT_TRUE(supplier.IsRowMarked(1));
}

TEST_F(OccurrenceSupplierTest, ADocumentIsFoundUnderTheEntryThatHoldsIt) {
  // Publication 3 under a position of two entries, {2} and {4, 5}; the
  // hits are in documents 2 and 5.
  m_view->Add(-1, new CFakeItemInfo(0, 3, false, {}, 5));
  // Entry 1 holds two documents and only its second one has hits, so comparing with the first
  // document of an entry would miss it.
  AddPublication(3, 8, {{5, {{2}, {4, 5}}}});
  Librarian().library = {{3, 4}};
  Librarian().publications[3] = {{2, 1}, {5, 3}};
  CLibraryViewOccurrenceSupplier& supplier = Supplier();
  ASSERT_TRUE(Search());
  int32_t item = -1;
  int32_t row = -1;
  ASSERT_TRUE(supplier.LocateDocument(ure::CDocumentReference(5, 3, 3), item, row));
  EXPECT_EQ(item, 0);
  // Document 5 belongs to entry 1, and entry 0 has a row as well because document 2 has a hit.
  EXPECT_EQ(row, 1);
  ASSERT_TRUE(supplier.OpenRow(0));
  ASSERT_EQ(supplier.GetRowCount(), 2);
  row = -1;
  ASSERT_TRUE(supplier.FindDocumentRow(ure::CDocumentReference(5, 3, 3), row));
  EXPECT_EQ(row, 1);
  // Document 6 is in neither entry, so it must not be matched to a neighbouring one.
  EXPECT_FALSE(supplier.FindDocumentRow(ure::CDocumentReference(6, 3, 3), row));
}

TEST_F(OccurrenceSupplierTest, UnavailablePublicationHasNoRows) {
  // Publication 6 is not given to the provider, which therefore throws when asked for it.
  m_view->Add(-1, new CFakeItemInfo(0, 6));
  Librarian().library = {{6, 4}};
  CLibraryViewOccurrenceSupplier& supplier = Supplier();
  ASSERT_TRUE(Search());
  // The row comes from the library's hit count alone, which does not need the publication itself.
  ASSERT_EQ(supplier.GetRowCount(), 1);
  EXPECT_FALSE(supplier.CanOpenRow(0));
  // Unlike opening the row, making the item current succeeds; the exception must then end up as an
  // empty list of rows.
  ASSERT_TRUE(supplier.SetCurrentItem(0));
  EXPECT_EQ(supplier.GetRowCount(), 0);
}

}  // namespace ureapputil_occurrencesupplier_test

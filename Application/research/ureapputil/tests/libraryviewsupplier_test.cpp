// The plain library view supplier over view fakes: levels, rows and their
// kinds, groups and marks, publication levels over table-of-contents
// positions, and the moves from document to document.

#include "ureapputil/views/libraryviewsupplier.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "libraryviewfakes.h"
#include "stubpublication.h"
#include "ure/ureexceptions.h"
#include "ureapputil/views/ilocationsupplier.h"
#include "ureapputil/views/viewgroupnames.h"

namespace ureapputil_libraryviewsupplier_test {

using ureapputil::CLibraryViewSupplier;
using ureapputil_viewfakes::CFakeItemInfo;
using ureapputil_viewfakes::CFakeLibraryView;
using ureapputil_viewfakes::CFakeProvider;
using ureapputil_viewfakes::CFakeTOCPublication;
using ureapputil_viewfakes::CFakeViewLibrary;
using ureapputil_viewfakes::SFakeCard;

// Takes the publication first, while the reference's constructor takes the document first, so
// Doc(0, 4) means document 4 of publication 0. The last two arguments stay at -1.
ure::CDocumentTextReference Doc(int32_t publication, int32_t document) {
  return ure::CDocumentTextReference(document, publication, -1, -1);
}

// All cards share one title, so rows in these tests are told apart by year, category and
// reference, never by the card's title.
SFakeCard YearCard(uint32_t year, std::vector<std::u16string> categories = {}) {
  SFakeCard card;
  card.title = u"card";
  card.year = year;
  card.categories = std::move(categories);
  return card;
}

// The tests fill the view and the provider first and only then ask for the supplier, which is why
// it is built on demand and not in the constructor.
class LibraryViewSupplierTest : public ::testing::Test {
 protected:
  // A card's index is its publication number: publication 0 has year 1999 and category k2,
  // publication 1 has category k1 but year 0, and publications 2 and 3 have no category. The
  // expected years and group names below rest on this order.
  LibraryViewSupplierTest()
      : m_library(new CFakeViewLibrary(
            {YearCard(1999, {u"k2"}), YearCard(0, {u"k1"}), YearCard(0), YearCard(2001)},
            {{u"K1", u"k1"}, {u"K2", u"k2"}})),
        m_view(new CFakeLibraryView(m_library.Get())),
        m_provider(new CFakeProvider) {}

  // The first call ends the filling of the view with Done and builds the supplier, so every item
  // must be added before it. Later calls return the same object, which keeps its current level and
  // marks.
  CLibraryViewSupplier& Supplier() {
    if (!m_supplier) {
      m_view->Done();
      m_supplier = std::make_unique<CLibraryViewSupplier>(
          m_library.DynamicCast<ure::ILibrary>(), m_view.DynamicCast<ure::ILibraryView>(),
          m_provider.DynamicCast<ure::IPublicationCollectionObjectsProvider>(),
          std::make_unique<ureapputil::CDummyLocationSupplier>());
    }
    return *m_supplier;
  }

  // The view is built from the raw pointer of this member, so the library has to be declared, and
  // thereby initialised, before the view.
  sgutil::TMngPointer<CFakeViewLibrary> m_library;
  sgutil::TMngPointer<CFakeLibraryView> m_view;
  sgutil::TMngPointer<CFakeProvider> m_provider;
  std::unique_ptr<CLibraryViewSupplier> m_supplier;
};

// Goes down from the top level through a section into a publication, then jumps straight to
// publications and documents from the top. Add numbers the items in the order of the calls, and -1
// as the parent means the top level.
TEST_F(LibraryViewSupplierTest, WalksLevelsAndDescribesRows) {
  // 0 section { 1 publication 0, 2 publication 1 }, 3 publication 3,
  // 4 section { 5 document }.
  const int32_t section = m_view->Add(-1, new CFakeItemInfo(0));
  m_view->Add(section, new CFakeItemInfo(0, 0));
  m_view->Add(section, new CFakeItemInfo(0, 1));
  m_view->Add(-1, new CFakeItemInfo(0, 3));
  const int32_t documents = m_view->Add(-1, new CFakeItemInfo(0));
  // Names a document of the publication that item 1 already shows, so the lookup of document 4
  // near the end has two places to choose from.
  m_view->Add(documents, new CFakeItemInfo(0, -1, true, Doc(0, 4)));
  // Only publication 0 is put into the provider. It has 3 documents and no table-of-contents
  // positions, which gives its level 3 rows.
  m_provider->publications[0] =
      sgutil::TMngPointer<ure::IPublication>(new CFakeTOCPublication(3, {}));
  CLibraryViewSupplier& supplier = Supplier();

  EXPECT_TRUE(supplier.IsAtTopLevel());
  // Going up from the top level is harmless: the path still holds just the root, -1.
  supplier.GoUpOneLevel();
  EXPECT_EQ(supplier.GetCurrentPath(), std::vector<int32_t>{-1});
  ASSERT_EQ(supplier.GetRowCount(), 3);
  // Kind 0 is a section, 1 a publication and 2 a document.
  EXPECT_EQ(supplier.GetRowKind(0), 0);
  EXPECT_EQ(supplier.GetRowKind(1), 1);
  // Only rows of the current level count. Item 5 is a document, but it lies inside the second
  // section, so kind 2 is not found here.
  EXPECT_TRUE(supplier.HasRowsOfKind(1));
  EXPECT_FALSE(supplier.HasRowsOfKind(2));
  // Starts at -1 to show that a call returning false still writes the width, as 0.
  int32_t width = -1;
  // Sections and publications mixed: no year column.
  EXPECT_FALSE(supplier.GetYearWidth(width));
  EXPECT_EQ(width, 0);
  // Group 0 carries the default text and group 2 stands for mixed categories. Group 3 has no name
  // and gives an empty text instead of an exception.
  EXPECT_EQ(supplier.GetGroupName(3), u"");
  EXPECT_EQ(supplier.GetGroupName(0), ureapputil::DefaultCategoryText());
  // The section holds publications of two categories.
  EXPECT_EQ(supplier.GetRowGroupName(0), supplier.GetGroupName(2));
  EXPECT_EQ(supplier.GetRowGroupName(1), supplier.GetGroupName(0));
  // The level has rows 0 to 2, so 3 is the first index past the end.
  EXPECT_THROW(supplier.GetRowKind(3), std::out_of_range);
  EXPECT_TRUE(supplier.CanOpenRow(0));
  // Publication 3 cannot be provided.
  EXPECT_FALSE(supplier.CanOpenRow(1));

  // The path grows by the item id of the opened row, not by the row number. Here both happen to be
  // 0.
  ASSERT_TRUE(supplier.OpenRow(0));
  EXPECT_EQ(supplier.GetCurrentPath(), (std::vector<int32_t>{-1, 0}));
  ASSERT_EQ(supplier.GetRowCount(), 2);
  // This level holds publications only, so there is a year column, 4 wide for 1999, although
  // publication 1 has year 0.
  ASSERT_TRUE(supplier.GetYearWidth(width));
  EXPECT_EQ(width, 4);
  EXPECT_EQ(supplier.GetRowGroupName(0), u"k2");
  ure::CPublicationReference publication;
  int32_t year = 0;
  fenk::CFENKString title;
  ASSERT_TRUE(supplier.GetPublicationRowInfo(0, publication, year, title));
  // References that come out of the supplier end in 3 here, while the lookups further down pass 0
  // in that place and still find their item.
  EXPECT_EQ(publication, ure::CPublicationReference(0, 3));
  EXPECT_EQ(year, 1999);
  // Turns an item id into its row on the current level: item 2 is the second child of the section,
  // hence row 1.
  EXPECT_EQ(supplier.GetItemRow(2), 1);

  // From here on the rows are the publication's documents and no longer items of the view.
  ASSERT_TRUE(supplier.OpenRow(0));
  EXPECT_TRUE(supplier.IsPublicationLevel());
  ASSERT_EQ(supplier.GetRowCount(), 3);
  EXPECT_EQ(supplier.GetRowKind(2), 2);
  // Without a position the row is the document number.
  int32_t row = -1;
  ASSERT_TRUE(supplier.FindDocumentRow(ure::CDocumentReference(2, 0, 3), row));
  EXPECT_EQ(row, 2);
  ure::CDocumentTextReference reference;
  ure::CResearchDocumentProperties properties;
  fenk::CFENKString location;
  ASSERT_TRUE(supplier.GetDocumentRowInfo(1, reference, properties, location, title));
  EXPECT_EQ(reference, ure::CDocumentTextReference(1, 0, 3, -1, -1));
  EXPECT_EQ(title, u"entry 1");
  // The fixture passes a CDummyLocationSupplier, so document rows have no location text.
  EXPECT_TRUE(location.empty());

  supplier.GoToTopLevel();
  ASSERT_TRUE(supplier.SetCurrentPublication(ure::CPublicationReference(1, 0)));
  // The move reaches item 2 inside the section from the top level, and works although the provider
  // does not hold publication 1.
  EXPECT_EQ(supplier.GetCurrentItemId(), 2);
  // An unknown item is refused and the current level stays as it was.
  EXPECT_FALSE(supplier.SetCurrentItem(99));
  EXPECT_EQ(supplier.GetCurrentItemId(), 2);
  int32_t item = -1;
  // The publication's own item comes first: without a position its row
  // is the document number.
  ASSERT_TRUE(supplier.LocateDocument(ure::CDocumentReference(4, 0, 0), item, row));
  EXPECT_EQ(item, 1);
  EXPECT_EQ(row, 4);
  // Publication 3 cannot be opened, yet its document is located, because without a position the
  // row follows from the document number alone.
  ASSERT_TRUE(supplier.LocateDocument(ure::CDocumentReference(2, 3, 0), item, row));
  EXPECT_EQ(item, 3);
  EXPECT_EQ(row, 2);
}

// Both items show publication 0, one at position 1 and one at position 2. A mark has to belong to
// the item and the row: with publication and row alone, row 0 of both levels would share it.
TEST_F(LibraryViewSupplierTest, MarksOfTwoPositionsOfOnePublicationStayApart) {
  m_view->Add(-1, new CFakeItemInfo(0, 0, false, {}, 1));
  m_view->Add(-1, new CFakeItemInfo(0, 0, false, {}, 2));
  // Position 1 has two entries, the second covering documents 1 and 2, and position 2 has three
  // entries of one document each. These are the row counts 2 and 3 expected below.
  m_provider->publications[0] = sgutil::TMngPointer<ure::IPublication>(
      new CFakeTOCPublication(6, {{1, {{0}, {1, 2}}}, {2, {{3}, {4}, {5}}}}));
  CLibraryViewSupplier& supplier = Supplier();
  ASSERT_TRUE(supplier.OpenRow(0));
  ASSERT_EQ(supplier.GetRowCount(), 2);
  supplier.SetRowMarked(0, true);
  EXPECT_TRUE(supplier.IsRowMarked(0));
  int32_t row = -1;
  // With a position the row is that of the entry holding the document: document 1 is in the entry
  // {1, 2}, which is row 1.
  ASSERT_TRUE(supplier.FindDocumentRow(ure::CDocumentReference(1, 0, 3), row));
  EXPECT_EQ(row, 1);
  supplier.GoToTopLevel();
  ASSERT_TRUE(supplier.OpenRow(1));
  ASSERT_EQ(supplier.GetRowCount(), 3);
  EXPECT_FALSE(supplier.IsRowMarked(0));
  int32_t item = -1;
  // The last mark is reported with its item, even though the current level is item 1 and has no
  // marks.
  ASSERT_TRUE(supplier.GetLastMarkedRow(item, row));
  EXPECT_EQ(item, 0);
  EXPECT_EQ(row, 0);
  supplier.GoToTopLevel();
  // Returns to the level that holds the mark, so the check after Reset looks at the row that was
  // marked.
  supplier.OpenRow(0);
  supplier.Reset();
  EXPECT_FALSE(supplier.IsRowMarked(0));
  EXPECT_FALSE(supplier.GetLastMarkedRow(item, row));
}

// The items are 0 section, 1 document A, 2 publication 0, 3 publication 1, 4 document B and 5
// publication 2. Moves have to step over items 2 and 3, which offer no document rows.
TEST_F(LibraryViewSupplierTest, DocumentMovesPassLevelsWithoutRows) {
  // section { document A, publication 0 whose position holds no entries,
  // publication 1 that cannot be provided, document B }, publication 2
  // with two documents.
  const int32_t section = m_view->Add(-1, new CFakeItemInfo(0));
  m_view->Add(section, new CFakeItemInfo(0, -1, true, Doc(3, 7)));
  m_view->Add(section, new CFakeItemInfo(0, 0, false, {}, 1));
  m_view->Add(section, new CFakeItemInfo(0, 1));
  m_view->Add(section, new CFakeItemInfo(0, -1, true, Doc(3, 8)));
  m_view->Add(-1, new CFakeItemInfo(0, 2));
  m_provider->publications[0] =
      sgutil::TMngPointer<ure::IPublication>(new CFakeTOCPublication(4, {{1, {}}}));
  m_provider->publications[2] =
      sgutil::TMngPointer<ure::IPublication>(new CFakeTOCPublication(2, {}));
  CLibraryViewSupplier& supplier = Supplier();

  // Forward from the top: A, B, then the two documents of publication 2.
  int32_t row = 0;
  struct SStop {
    int32_t item;
    int32_t row;
  };
  // Each stop is the item whose level is current and the row on it. B is at row 3 since the two
  // skipped publications still take up rows 1 and 2 of the section.
  const SStop forward[] = {{0, 0}, {0, 3}, {5, 0}, {5, 1}};
  ASSERT_TRUE(supplier.SetCurrentItem(-1));
  ASSERT_TRUE(supplier.GoToNextDocumentRow(row));
  EXPECT_EQ(supplier.GetCurrentItemId(), forward[0].item);
  EXPECT_EQ(row, forward[0].row);
  for (size_t i = 1; i < std::size(forward); ++i) {
    SCOPED_TRACE(i);
    // The row is input and output: the search goes on from the row the previous step left.
    ASSERT_TRUE(supplier.GoToNextDocumentRow(row));
    EXPECT_EQ(supplier.GetCurrentItemId(), forward[i].item);
    EXPECT_EQ(row, forward[i].row);
  }
  EXPECT_FALSE(supplier.GoToNextDocumentRow(row));

  // And back again.
  ASSERT_TRUE(supplier.SetCurrentItem(5));
  // Starts on the last stop, {5, 1}, so the first step back must give forward[2], {5, 0}.
  row = 1;
  // The counter is signed because the loop ends when it falls below 0; an unsigned one would wrap
  // around.
  for (int i = static_cast<int>(std::size(forward)) - 2; i >= 0; --i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(supplier.GoToPreviousDocumentRow(row));
    EXPECT_EQ(supplier.GetCurrentItemId(), forward[i].item);
    EXPECT_EQ(row, forward[i].row);
  }
  EXPECT_FALSE(supplier.GoToPreviousDocumentRow(row));
}

}  // namespace ureapputil_libraryviewsupplier_test

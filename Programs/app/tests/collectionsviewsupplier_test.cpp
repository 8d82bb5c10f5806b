// The collections view over a library view tree and extra publication
// lists: the ids of the folders and entries, the rows of each area, the
// references that name a list, and missing publications.

#include "app/navigation/collectionsviewsupplier.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "libraryviewfakes.h"
#include "navigationfakes.h"
#include "ureapputil/views/ilocationsupplier.h"
#include "ureapputil/views/libraryviewsupplier.h"

namespace collectionsviewsupplier_test {
namespace {

using navigationfakes::CFakeList;
using navigationfakes::CFakeTreeSupplier;
using navigationfakes::SEntry;

// List ids, which the supplier puts into a reference as its collection. Publication 0 exists in
// both lists, so a bare publication number would not say which list is meant.
constexpr uint32_t kList0 = 21;
constexpr uint32_t kList1 = 22;

// A tree whose last item in tree order is 40: 39 empty sections at the
// root, then a section holding the section 40.
sgutil::TMngPointer<CFakeTreeSupplier> TreeUpTo40() {
  // Ids count from 0 here: the loop makes 0 to 38, the section titled "last" is 39 and the one
  // inside it is 40. The root therefore has 40 rows while the highest id is also 40, and the tests
  // below use that number in both senses.
  sgutil::TMngPointer<CFakeTreeSupplier> tree(new CFakeTreeSupplier);
  for (int i = 0; i < 39; ++i) tree->AddSection(-1, u"s");
  const int32_t last = tree->AddSection(-1, u"last");
  tree->AddSection(last, u"inner");
  return tree;
}

// Two lists over the 40-row tree. Each entry gives a title, a year and a document count, where -1
// stands for an entry whose file is missing and 0 for one that is there but empty. N1 and N2 cover
// those two cases, and the lists differ in length (3 and 2) so that a wrong offset between folders
// shows up in the ids.
struct Fixture {
  explicit Fixture(bool twoLists = true)
      : tree(TreeUpTo40()),
        list0(new CFakeList(kList0, u"newpubs A",
                            {{u"N0", 2020, 3}, {u"N1", 0, -1}, {u"N2", 1999, 0}})),
        list1(new CFakeList(kList1, u"newpubs B", {{u"M0", 0, 2}, {u"M1", 0, 4}})) {
    std::vector<sgutil::TMngPointer<ure::IPublicationCollection>> lists{
        list0.DynamicCast<ure::IPublicationCollection>()};
    if (twoLists) lists.push_back(list1.DynamicCast<ure::IPublicationCollection>());
    // A list's title is stored text only after the conversion.
    supplier = std::make_unique<CCollectionsViewSupplier>(
        tree.DynamicCast<ureapputil::ILibraryViewSupplier>(), lists, nullptr,
        [](const std::u16string& title) { return fenk::CFENKString(u"[" + title + u"]"); });
  }
  // The fakes stay reachable here so that a test can ask the tree directly whether the supplier
  // moved its cursor or passed a mark on to it.
  sgutil::TMngPointer<CFakeTreeSupplier> tree;
  sgutil::TMngPointer<CFakeList> list0;
  sgutil::TMngPointer<CFakeList> list1;
  // Declared last, so it is destroyed before the fixture gives up its own pointers to the tree and
  // the lists.
  std::unique_ptr<CCollectionsViewSupplier> supplier;
};

// Ids run on from the tree in one sequence, each folder directly followed by its entries. After 40
// comes folder 41 with entries 42 to 44, then folder 45 with entries 46 and 47. The second
// folder's id is 41 + 1 + 3 = 45, so changing the length of a list shifts the ids of the lists
// after it.
TEST(CollectionsViewSupplier, NumbersFoldersAndEntriesAfterTheLastInnerItem) {
  Fixture f;
  CCollectionsViewSupplier& s = *f.supplier;
  EXPECT_EQ(s.GetLastInnerId(), 40);
  EXPECT_EQ(s.GetFolderIds(), (std::vector<int32_t>{41, 45}));
  // The inner cursor went back where it was.
  EXPECT_TRUE(f.tree->IsAtTopLevel());

  // Folder ids, entry ids and what is past them.
  struct SCase {
    int32_t id;
    bool accepted;
    // The row within the area that holds the item: a folder counts after the 40 root rows of the
    // tree, an entry counts from 0 in its own folder, and an unknown id gives -1.
    int32_t row;  // GetItemRow
  };
  const SCase cases[] = {{41, true, 40 + 0}, {42, true, 0}, {44, true, 2},   {45, true, 40 + 1},
                         {46, true, 0},      {47, true, 1}, {48, false, -1}, {52, false, -1}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.id);
    // Starting from the top makes a refused id observable: the current id must then still be -1,
    // not the item accepted in the round before.
    s.GoToTopLevel();
    EXPECT_EQ(s.SetCurrentItem(c.id), c.accepted);
    EXPECT_EQ(s.GetCurrentItemId(), c.accepted ? c.id : -1);
    EXPECT_EQ(s.GetItemRow(c.id), c.row);
  }
  // An id the scheme does not give leaves the cursor where it is.
  ASSERT_TRUE(s.SetCurrentItem(43));
  EXPECT_FALSE(s.SetCurrentItem(52));
  EXPECT_EQ(s.GetCurrentItemId(), 43);
  // The path runs from the root, written as -1, through the folder to the entry. Folder 41 is
  // found from entry 43 although the cursor was set to the entry directly.
  EXPECT_EQ(s.GetCurrentPath(), (std::vector<int32_t>{-1, 41, 43}));
}

TEST(CollectionsViewSupplier, TheRootShowsTheInnerRowsThenOneFolderPerList) {
  Fixture f;
  CCollectionsViewSupplier& s = *f.supplier;
  // The number of root rows in the tree, not the last id. Rows 0 to 39 belong to the tree, row 40
  // is the first list's folder and row 41 the second's.
  const int32_t n = 40;
  ASSERT_EQ(s.GetRowCount(), n + 2);
  // The row kinds seen in these tests are 0 for a section or folder, 1 for a publication and 2 for
  // a document.
  EXPECT_EQ(s.GetRowKind(n), 0);
  EXPECT_EQ(s.GetRowKind(n + 1), 0);
  // One past the last row is handled in two ways: asking for the kind throws, while asking for the
  // title returns false. Callers of the first need a row they know to be in range.
  EXPECT_THROW(s.GetRowKind(n + 2), std::out_of_range);
  fenk::CFENKString title;
  ASSERT_TRUE(s.GetSectionRowTitle(n + 1, title));
  EXPECT_EQ(title, u"[newpubs B]");
  EXPECT_FALSE(s.GetSectionRowTitle(n + 2, title));
  int32_t width = -1;
  EXPECT_FALSE(s.GetLocation(width, 3, 3));
  EXPECT_FALSE(s.IsRowMarked(n));

  ASSERT_TRUE(s.CanOpenRow(n + 1));
  ASSERT_TRUE(s.OpenRow(n + 1));
  EXPECT_EQ(s.GetCurrentItemId(), 45);
  EXPECT_FALSE(s.IsAtTopLevel());
  EXPECT_EQ(s.GetCurrentItemTitle(), u"[newpubs B]");
  // While inside a folder, the supplier still knows which root row it came from, here 41 for the
  // second list.
  EXPECT_EQ(s.GetCurrentItemRow(), n + 1);
  s.GoUpOneLevel();
  EXPECT_TRUE(s.IsAtTopLevel());
  EXPECT_EQ(s.GetRowCount(), n + 2);
}

// Walks down both levels of a list: folder 41 has one row per entry, and entry 42 has one row per
// document.
TEST(CollectionsViewSupplier, AFolderListsItsEntriesAndAnEntryItsDocuments) {
  Fixture f;
  CCollectionsViewSupplier& s = *f.supplier;
  ASSERT_TRUE(s.SetCurrentItem(41));
  ASSERT_EQ(s.GetRowCount(), 3);
  EXPECT_EQ(s.GetRowKind(2), 1);
  EXPECT_TRUE(s.HasRowsOfKind(1));
  int32_t width = 0;
  ASSERT_TRUE(s.GetYearWidth(width));
  // The years 2020 and 1999 take four digits; N1's year of 0 does not change that.
  EXPECT_EQ(width, 4);
  ure::CPublicationReference publication;
  int32_t year = 0;
  fenk::CFENKString title;
  ASSERT_TRUE(s.GetPublicationRowInfo(0, publication, year, title));
  EXPECT_EQ(publication.GetPublication(), 0);
  EXPECT_EQ(publication.GetCollection(), kList0);
  EXPECT_EQ(year, 2020);
  // Entry titles come through as they are. The bracketing conversion of the fixture applies to the
  // titles of lists.
  EXPECT_EQ(title, u"N0");

  // The entry whose file is missing cannot be entered; an empty one
  // neither.
  EXPECT_TRUE(s.CanOpenRow(0));
  EXPECT_FALSE(s.CanOpenRow(1));
  EXPECT_FALSE(s.CanOpenRow(2));
  // OpenRow does not refuse what CanOpenRow advises against. The cursor lands on entry 43, which
  // is a publication level with no rows, so a caller that wants to keep users out has to ask
  // CanOpenRow first.
  ASSERT_TRUE(s.OpenRow(1));
  EXPECT_EQ(s.GetCurrentItemId(), 43);
  EXPECT_TRUE(s.IsPublicationLevel());
  EXPECT_EQ(s.GetRowCount(), 0);
  // The arguments are document, publication and collection in that order: document 0 of entry 1 in
  // the first list. With the file missing there is no row to find.
  ure::CDocumentReference found(0, 1, kList0);
  int32_t row = -1;
  EXPECT_FALSE(s.FindDocumentRow(found, row));

  s.GoUpOneLevel();
  EXPECT_EQ(s.GetCurrentItemId(), 41);
  ASSERT_TRUE(s.OpenRow(0));
  ASSERT_EQ(s.GetRowCount(), 3);
  EXPECT_EQ(s.GetRowKind(1), 2);
  ure::CDocumentTextReference reference;
  ure::CResearchDocumentProperties properties;
  fenk::CFENKString location;
  ASSERT_TRUE(s.GetDocumentRowInfo(1, reference, properties, location, title));
  EXPECT_EQ(reference.GetDocument(), 1);
  EXPECT_EQ(reference.GetPublication(), 0);
  EXPECT_EQ(reference.GetCollection(), kList0);
  EXPECT_EQ(properties.GetClassification(), 91);
  EXPECT_EQ(title, u"d1");
  ASSERT_TRUE(s.FindDocumentRow(ure::CDocumentReference(2, 0, kList0), row));
  EXPECT_EQ(row, 2);
  // The same place of the other list is not this entry's.
  EXPECT_FALSE(s.FindDocumentRow(ure::CDocumentReference(2, 0, kList1), row));
  int32_t item = -1;
  // The lookup is not tied to the current entry: the cursor is on 42, yet the document is found in
  // the other list. Publication 1 of the second list is item 45 + 1 + 1 = 47, and document 1 is
  // its row 1.
  ASSERT_TRUE(s.LocateDocument(ure::CDocumentReference(1, 1, kList1), item, row));
  EXPECT_EQ(item, 47);
  EXPECT_EQ(row, 1);
}

// A mark on a list's document is kept by the supplier and not handed to the tree, which knows
// nothing of these ids. The tree is asked separately to show that it has none.
TEST(CollectionsViewSupplier, MarksStayInTheSupplierUntilReset) {
  Fixture f;
  CCollectionsViewSupplier& s = *f.supplier;
  ASSERT_TRUE(s.SetCurrentItem(42));
  s.SetRowMarked(2, true);
  EXPECT_TRUE(s.IsRowMarked(2));
  EXPECT_FALSE(s.IsRowMarked(1));
  int32_t item = -1;
  int32_t row = -1;
  ASSERT_TRUE(s.GetLastMarkedRow(item, row));
  EXPECT_EQ(item, 42);
  EXPECT_EQ(row, 2);
  // The same entry and row of the other list is another document.
  ASSERT_TRUE(s.SetCurrentItem(46));
  EXPECT_FALSE(s.IsRowMarked(2));
  EXPECT_FALSE(f.tree->GetLastMarkedRow(item, row));

  // Reset does two things: it drops the marks and returns the cursor to the top. Entry 42 has to
  // be entered again before its row can be checked.
  s.Reset();
  EXPECT_TRUE(s.IsAtTopLevel());
  ASSERT_TRUE(s.SetCurrentItem(42));
  EXPECT_FALSE(s.IsRowMarked(2));
  EXPECT_FALSE(s.GetLastMarkedRow(item, row));
}

TEST(CollectionsViewSupplier, AReferenceIntoAListMovesToThatListsEntry) {
  Fixture f;
  CCollectionsViewSupplier& s = *f.supplier;
  ASSERT_TRUE(s.SetCurrentItem(42));
  // Publication 1 of the second list resolves to item 45 + 1 + 1 = 47, although the cursor stood
  // in the first list.
  ASSERT_TRUE(s.SetCurrentPublication(ure::CPublicationReference(1, kList1)));
  EXPECT_EQ(s.GetCurrentItemId(), 47);
  EXPECT_EQ(s.GetCurrentItemTitle(), u"M1");
  // Past the list's entries: refused, the cursor stays.
  EXPECT_FALSE(s.SetCurrentPublication(ure::CPublicationReference(2, kList1)));
  EXPECT_EQ(s.GetCurrentItemId(), 47);
  // From the library view's tree too.
  s.GoToTopLevel();
  ASSERT_TRUE(s.SetCurrentPublication(ure::CPublicationReference(0, kList0)));
  EXPECT_EQ(s.GetCurrentItemId(), 42);
}

TEST(CollectionsViewSupplier, WithoutListsItIsTheLibraryView) {
  sgutil::TMngPointer<CFakeTreeSupplier> tree = TreeUpTo40();
  CCollectionsViewSupplier s(tree.DynamicCast<ureapputil::ILibraryViewSupplier>(), {}, nullptr);
  // With no folders to number, the last inner id is reported as 0 and not as the tree's 40. It
  // cannot be used here to learn how many items the tree has.
  EXPECT_EQ(s.GetLastInnerId(), 0);
  EXPECT_EQ(s.GetRowCount(), tree->GetRowCount());
  ASSERT_TRUE(s.SetCurrentItem(40));
  // Id 40 goes through to the tree, whose own cursor moves, and 41, the first folder id in the
  // fixture above, is refused.
  EXPECT_EQ(tree->GetCurrentItemId(), 40);
  EXPECT_EQ(s.GetCurrentPath(), tree->GetCurrentPath());
  EXPECT_FALSE(s.SetCurrentItem(41));
}

}  // namespace
}  // namespace collectionsviewsupplier_test

namespace collectionsviewsupplier_test {
namespace {

using ureapputil_viewfakes::CFakeItemInfo;
using ureapputil_viewfakes::CFakeLibraryView;
using ureapputil_viewfakes::CFakeProvider;
using ureapputil_viewfakes::CFakeTOCPublication;
using ureapputil_viewfakes::CFakeViewLibrary;
using ureapputil_viewfakes::SFakeCard;

// Two categories of the library's own view, the last publication's file
// missing, and a list of two new publications.
TEST(CollectionsViewSupplierOverALibraryView, FoldersFollowEveryItemOfTheView) {
  SFakeCard alpha;
  alpha.title = u"Alpha";
  alpha.year = 10;
  SFakeCard beta = alpha;
  beta.title = u"Beta";
  beta.year = 9;
  // Gamma is the card whose file is missing; it stays in the view as the last item.
  SFakeCard gamma = alpha;
  gamma.title = u"Gamma";
  gamma.present = false;
  sgutil::TMngPointer<CFakeViewLibrary> library(new CFakeViewLibrary({alpha, beta, gamma}, {}));
  // This test puts the real library view supplier between the fakes and the collections view, so
  // the numbering is checked against its ids and its rules on what can be entered.
  sgutil::TMngPointer<CFakeLibraryView> view(new CFakeLibraryView(library.Get()));
  sgutil::TMngPointer<CFakeProvider> provider(new CFakeProvider);
  const int32_t bibles = view->Add(-1, new CFakeItemInfo(0));
  view->Add(bibles, new CFakeItemInfo(0, 0));
  view->Add(bibles, new CFakeItemInfo(0, 1));
  const int32_t commentaries = view->Add(-1, new CFakeItemInfo(0));
  const int32_t missing = view->Add(commentaries, new CFakeItemInfo(0, 2));
  view->Done();
  // Keyed by the card's position: Alpha has 3 documents and Beta 2. Gamma, card 2, gets no
  // publication, in line with its missing file.
  provider->publications[0] =
      sgutil::TMngPointer<ure::IPublication>(new CFakeTOCPublication(3, {}));
  provider->publications[1] =
      sgutil::TMngPointer<ure::IPublication>(new CFakeTOCPublication(2, {}));
  sgutil::TMngPointer<ureapputil::ILibraryViewSupplier> inner(new ureapputil::CLibraryViewSupplier(
      library.DynamicCast<ure::ILibrary>(), view.DynamicCast<ure::ILibraryView>(),
      provider.DynamicCast<ure::IPublicationCollectionObjectsProvider>(),
      std::make_unique<ureapputil::CDummyLocationSupplier>()));
  sgutil::TMngPointer<CFakeList> list(new CFakeList(kList0, u"newpubs", {{u"N0", 0, 2}, {u"N1"}}));
  CCollectionsViewSupplier s(inner, {list.DynamicCast<ure::IPublicationCollection>()}, nullptr);

  // The missing publication cannot be entered, yet its id is the view's.
  EXPECT_EQ(s.GetLastInnerId(), missing);
  EXPECT_EQ(s.GetFolderIds(), std::vector<int32_t>{missing + 1});
  ASSERT_TRUE(s.SetCurrentItem(missing));
  EXPECT_EQ(inner->GetCurrentItemId(), missing);

  s.GoToTopLevel();
  // Two categories of the view and one folder, which is row 2.
  ASSERT_EQ(s.GetRowCount(), 3);
  EXPECT_EQ(s.GetRowKind(2), 0);
  ASSERT_TRUE(s.OpenRow(0));
  ASSERT_EQ(s.GetRowCount(), 2);
  ure::CPublicationReference publication;
  int32_t year = 0;
  fenk::CFENKString title;
  ASSERT_TRUE(s.GetPublicationRowInfo(1, publication, year, title));
  EXPECT_EQ(year, 9);
  ASSERT_TRUE(s.OpenRow(1));
  EXPECT_TRUE(s.IsPublicationLevel());
  // Beta's two documents, served by the inner supplier through the collections view.
  EXPECT_EQ(s.GetRowCount(), 2);
  s.GoToTopLevel();
  ASSERT_TRUE(s.OpenRow(1));
  EXPECT_FALSE(s.CanOpenRow(0));

  s.GoToTopLevel();
  ASSERT_TRUE(s.OpenRow(2));
  EXPECT_EQ(s.GetCurrentItemId(), missing + 1);
  ASSERT_TRUE(s.OpenRow(0));
  // The folder is missing + 1, so its first entry is missing + 2.
  EXPECT_EQ(s.GetCurrentItemId(), missing + 2);
  EXPECT_EQ(s.GetRowCount(), 2);
  s.GoUpOneLevel();
  s.GoUpOneLevel();
  EXPECT_TRUE(s.IsAtTopLevel());
  // Both cursors have to agree at the top; otherwise the next root row would be read from wherever
  // the inner supplier was left.
  EXPECT_TRUE(inner->IsAtTopLevel());
}

}  // namespace
}  // namespace collectionsviewsupplier_test

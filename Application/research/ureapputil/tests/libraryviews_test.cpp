// The category view and the publications view over a library fake: which
// publications they list, in which order and under which section, and
// how their items navigate.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "libraryviewfakes.h"
#include "ureapputil/views/librarycategoryview.h"
#include "ureapputil/views/librarypublicationsview.h"
#include "ureapputil/views/viewgroupnames.h"

namespace ureapputil_libraryviews_test {

using ureapputil::CLibraryCategoryView;
using ureapputil::CLibraryPublicationsView;
using ureapputil_viewfakes::CFakeViewLibrary;
using ureapputil_viewfakes::SFakeCard;
using Item = ure::ILibraryView::CItem;

// The view as lines "parent:title:second text:kind:publication", in id
// order, so that a whole view is compared at once.
std::vector<std::string> Lines(ure::ILibraryView& view) {
  // Walks the ids from 0 to the item count, so it also checks that ids have no gaps and that each
  // item reports the id it was read by.
  std::vector<std::string> lines;
  for (int32_t id = 0; id < view.GetItemCount(); ++id) {
    Item item;
    view.GetItem(id, item);
    EXPECT_EQ(item.GetId(), id);
    // Starts at -2 because -1 is a real answer, the top level; a parent that was not written would
    // show up in the line.
    int32_t parent = -2;
    EXPECT_TRUE(view.GetParent(id, parent));
    const std::u16string title = item.GetTitle();
    const std::u16string second = item.GetIcon();
    // The strings are narrowed character by character, which is enough for the plain ASCII titles
    // used here.
    lines.push_back(std::to_string(parent) + ":" + std::string(title.begin(), title.end()) + ":" +
                    std::string(second.begin(), second.end()) + ":" +
                    std::to_string(item.GetKind()) + ":" +
                    std::to_string(item.GetPublicationIndex()));
  }
  return lines;
}

// Gives a present, listed publication; the helpers below take such a card by value and return the
// changed copy, so they can be nested.
SFakeCard Card(std::u16string title, uint32_t year, std::vector<std::u16string> categories) {
  SFakeCard card;
  card.title = std::move(title);
  card.year = year;
  card.categories = std::move(categories);
  return card;
}

SFakeCard Missing(SFakeCard card) {
  card.present = false;
  return card;
}

// Sets the flag and a kind bit together, since the card fake answers IsVolumeSet and HasKind from
// separate fields.
SFakeCard VolumeSet(SFakeCard card) {
  card.volumeSet = true;
  card.kindBits = 8;
  return card;
}

// The catalogue order of k1 is Old, New, Set. Set is the newest but is left out as a volume set,
// and K2 goes because its one publication is missing.
TEST(LibraryCategoryViewTest, ListsPresentPublicationsNewestFirstAndDropsEmptySections) {
  CFakeViewLibrary library(
      {Card(u"Old", 2005, {u"k1"}), Card(u"New", 2010, {u"k1"}),
       VolumeSet(Card(u"Set", 2012, {u"k1"})), Missing(Card(u"Gone", 2011, {u"k2"}))},
      {{u"K1", u"k1"}, {u"K2", u"k2"}});
  CLibraryCategoryView view(&library, false, false);
  // For example, "0:New:k1:4:1" is an item under item 0 with kind 4 and publication index 1; a
  // section has publication index -1.
  EXPECT_EQ(Lines(view),
            (std::vector<std::string>{"-1:K1:k1:3:-1", "0:New:k1:4:1", "0:Old:k1:4:0"}));
  int32_t child = -1;
  ASSERT_TRUE(view.GetFirstChild(0, child));
  EXPECT_EQ(child, 1);
  // The index counts from 0 among the children of the same parent, not over the whole view.
  EXPECT_EQ(view.GetChildIndex(1), 0);
  EXPECT_EQ(view.GetChildIndex(2), 1);
  Item item;
  view.GetItem(1, item);
  EXPECT_TRUE(item.IsAvailable());
  EXPECT_TRUE(item.IsPublication());
  EXPECT_FALSE(item.IsDocument());
  EXPECT_EQ(item.GetTOCOrder(), 0);
}

TEST(LibraryCategoryViewTest, FlagsKeepEmptySectionsAndVolumeSets) {
  CFakeViewLibrary library({VolumeSet(Card(u"Set", 2012, {u"k1"})),
                            Missing(Card(u"Gone", 2011, {u"k2"})), Card(u"Here", 2001, {u"k3"})},
                           {{u"K1", u"k1"}, {u"K2", u"k2"}, {u"K3", u"k3"}, {u"K4", u"k4"}});
  // The flags are the last two constructor arguments of the view, in the same order.
  struct SCase {
    bool includeAll;
    bool keepEmpty;
    std::vector<std::string> lines;
  };
  // The four categories cover a volume set only, a missing file only, a normal publication and no
  // publication at all.
  const SCase cases[] = {
      {false, false, {"-1:K3:k3:3:-1", "0:Here:k3:4:2"}},
      // A qualifying section whose publications are all missing stays with
      // kind 3; categories that do not qualify get kind 6.
      {false,
       true,
       {"-1:K1:k1:6:-1", "-1:K2:k2:3:-1", "-1:K3:k3:3:-1", "2:Here:k3:4:2", "-1:K4:k4:6:-1"}},
      {true, false, {"-1:K1:k1:3:-1", "0:Set:k1:4:0", "-1:K3:k3:3:-1", "2:Here:k3:4:2"}},
  };
  for (const SCase& c : cases) {
    // Names the failing pair of flags in the output, as "01" for includeAll off and keepEmpty on.
    SCOPED_TRACE(testing::Message() << c.includeAll << c.keepEmpty);
    CLibraryCategoryView view(&library, c.includeAll, c.keepEmpty);
    EXPECT_EQ(Lines(view), c.lines);
  }
  CLibraryCategoryView all(&library, true, false);
  Item set;
  all.GetItem(1, set);
  // Item 1 is the volume set. It reports TOC order 1, where the ordinary publication in the test
  // above reports 0.
  EXPECT_EQ(set.GetTOCOrder(), 1);
  EXPECT_EQ(set.GetTOCGroup(), 1);
  EXPECT_EQ(set.GetTOCSection(), 0);
}

TEST(LibraryCategoryViewTest, EqualYearsByTitleThenByPublicationIndex) {
  // All eight cards start out equal in title and year, so only the publication index can tell them
  // apart; cards 0 and 1 then get titles of their own.
  std::vector<SFakeCard> cards(8, Card(u"Same", 2000, {u"k"}));
  cards[0] = Card(u"Beta", 2000, {u"k"});
  cards[1] = Card(u"Alpha", 2000, {u"k"});
  CFakeViewLibrary library(cards, {{u"K", u"k"}});
  // The order is scrambled so that the result cannot come from the catalogue. Cards 3, 4 and 6 are
  // no longer in the group and must not be listed.
  library.Catalog().SetGroupEntries(u"k", {7, 0, 2, 1, 5});
  // Building the view anew each time must give the same order; ties may not be left to chance.
  for (int run = 0; run < 3; ++run) {
    CLibraryCategoryView view(&library, false, false);
    EXPECT_EQ(Lines(view),
              (std::vector<std::string>{"-1:K:k:3:-1", "0:Alpha:k:4:1", "0:Beta:k:4:0",
                                        "0:Same:k:4:2", "0:Same:k:4:5", "0:Same:k:4:7"}));
  }
}

TEST(LibraryCategoryViewTest, NavigatesSectionsAndPublications) {
  CFakeViewLibrary library(
      {Card(u"A", 1, {u"k1", u"k3"}), Card(u"B", 1, {u"k2"}), Card(u"C", 2, {u"k3"})},
      {{u"K1", u"k1"}, {u"K2", u"k2"}, {u"K3", u"k3"}, {u"K4", u"k4"}});
  CLibraryCategoryView view(&library, false, false);
  // A publication in two categories is listed under both, with each
  // category's name.
  EXPECT_EQ(Lines(view),
            (std::vector<std::string>{"-1:K1:k1:3:-1", "0:A:k1:4:0", "-1:K2:k2:3:-1", "2:B:k2:4:1",
                                      "-1:K3:k3:3:-1", "4:C:k3:4:2", "4:A:k3:4:0"}));
  // Item 4 is K3, the third section. K4 has no publications and is not in the view.
  EXPECT_EQ(view.GetChildIndex(4), 2);
  EXPECT_EQ(view.GetChildIndex(6), 1);
  // An id without an item gives index 0 instead of an exception.
  EXPECT_EQ(view.GetChildIndex(-1), 0);
  EXPECT_EQ(view.GetChildIndex(99), 0);
  int32_t id = -1;
  ASSERT_TRUE(view.GetFirstChild(-1, id));
  EXPECT_EQ(id, 0);
  ASSERT_TRUE(view.GetNextSibling(0, id));
  EXPECT_EQ(id, 2);
  ASSERT_TRUE(view.GetNextSibling(2, id));
  EXPECT_EQ(id, 4);
  // K3 is the last section, so its search for a sibling ends here instead of going on to its
  // children.
  EXPECT_FALSE(view.GetNextSibling(4, id));
  ASSERT_TRUE(view.GetPreviousSibling(6, id));
  EXPECT_EQ(id, 5);
  // Item 5 is the first publication under K3; siblings do not cross into the section before.
  EXPECT_FALSE(view.GetPreviousSibling(5, id));
  EXPECT_FALSE(view.GetPreviousSibling(0, id));
  EXPECT_FALSE(view.GetFirstChild(1, id));
  EXPECT_FALSE(view.GetFirstChild(99, id));
  EXPECT_FALSE(view.GetParent(-1, id));
  EXPECT_FALSE(view.GetPreviousSibling(-1, id));
  // The view has items 0 to 6. Id -1 is refused with false, whereas an id past the end throws.
  EXPECT_THROW(view.GetParent(7, id), std::out_of_range);
  Item item;
  EXPECT_THROW(view.GetItem(7, item), std::out_of_range);
  // Id -1 is readable and gives the null item, the same as the root.
  view.GetItem(-1, item);
  EXPECT_TRUE(item.IsNull());
  EXPECT_TRUE(view.GetRootItem().IsNull());
  // Publication 2 is C, which comes before A under K3 because its year is later.
  ASSERT_TRUE(view.FindPublicationItem(2, id, true));
  EXPECT_EQ(id, 5);
  EXPECT_FALSE(view.FindPublicationItem(3, id, true));
  // This view has sections and publications but no document items to find.
  EXPECT_FALSE(view.FindDocumentItem(ure::CDocumentReference(), id));
}

// The publication exists, but without a category there is no section to list it under.
TEST(LibraryCategoryViewTest, LibraryWithoutCategoriesHasNoItems) {
  CFakeViewLibrary library({Card(u"A", 1, {})}, {});
  CLibraryCategoryView view(&library, false, false);
  EXPECT_EQ(view.GetItemCount(), 0);
  int32_t id = -1;
  EXPECT_FALSE(view.GetFirstChild(-1, id));
}

TEST(LibraryPublicationsViewTest, ListsListedPresentPublicationsInCatalogueOrder) {
  SFakeCard unlisted = Card(u"Hidden", 1, {u"k"});
  unlisted.listed = false;
  CFakeViewLibrary library({Card(u"A", 1, {u"k1", u"k2"}), Missing(Card(u"Gone", 1, {u"k"})),
                            unlisted, VolumeSet(Card(u"Set", 1, {u"k"})), Card(u"None", 1, {})},
                           {});
  // Of the entries 0 to 4, Gone is missing, Hidden is unlisted and Set is a volume set, which
  // leaves 0 and 4. A shows k1, the first of its two categories.
  CLibraryPublicationsView view(&library, false);
  // Without category the second text is empty (the suppliers' group 0).
  EXPECT_EQ(Lines(view), (std::vector<std::string>{"-1:A:k1:4:0", "-1:None::4:4"}));
  EXPECT_EQ(view.GetChildIndex(1), 1);
  int32_t id = -1;
  ASSERT_TRUE(view.GetPreviousSibling(1, id));
  EXPECT_EQ(id, 0);
  // The flag brings back the volume set only; the missing and the unlisted publication stay out.
  CLibraryPublicationsView all(&library, true);
  EXPECT_EQ(Lines(all), (std::vector<std::string>{"-1:A:k1:4:0", "-1:Set:k:4:3", "-1:None::4:4"}));
}

TEST(LibraryPublicationsViewTest, AllFilesMissingGivesNoItems) {
  CFakeViewLibrary library({Missing(Card(u"A", 1, {u"k"})), Missing(Card(u"B", 1, {}))}, {});
  // Even with volume sets included, a missing file keeps its publication out.
  CLibraryPublicationsView view(&library, true);
  EXPECT_EQ(view.GetItemCount(), 0);
  int32_t id = -1;
  EXPECT_FALSE(view.GetFirstChild(-1, id));
  EXPECT_FALSE(view.FindPublicationItem(0, id, false));
}

TEST(ViewGroupNamesTest, FixedEntriesThenTheCategoriesInLibraryOrder) {
  // K2 is given before K1, so sorting the names would be noticed.
  CFakeViewLibrary library({}, {{u"K2", u"k2"}, {u"K1", u"k1"}});
  const std::vector<fenk::CFENKString> names = ureapputil::MakeViewGroupNames(library);
  // Three fixed entries come first, then the two categories, which therefore start at index 3.
  ASSERT_EQ(names.size(), 5u);
  EXPECT_EQ(names[ureapputil::kDefaultCategoryGroup], ureapputil::DefaultCategoryText());
  // Only the lengths of the fixed names are compared here, not their wording.
  EXPECT_EQ(names[0].size(), 5u);
  EXPECT_EQ(names[ureapputil::kDocumentGroup].size(), 8u);
  EXPECT_EQ(names[ureapputil::kMixedCategoriesGroup].size(), 14u);
  EXPECT_EQ(names[3], u"k2");
  EXPECT_EQ(names[4], u"k1");
}

}  // namespace ureapputil_libraryviews_test

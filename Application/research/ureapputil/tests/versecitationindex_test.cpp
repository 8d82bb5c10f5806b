// The verse citation index over a library of fake Bibles: which Bibles it
// lists, which verses it finds and where, and how it takes verses and
// entries that the verse table does not have.

#include "ureapputil/verses/versecitationindex.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "fenkapputil/bibleversetable.h"
#include "fenksystem/standardsystem.h"
#include "ureapputil/caches/versecitationindexcache.h"
#include "versefakes.h"

namespace ureapputil_versecitationindex_test {

using ureapputil::CVerseCitationIndex;
using ureapputil::SVersePlace;
using versefakes::CFakeLibrary;

std::u16string Codes(const std::string& ascii) { return fenkunit::LatinCodes(ascii); }

class VerseCitationIndexTest : public ::testing::Test {
 protected:
  sgutil::TMngPointer<ure::ILibrary> Library() { return m_library.DynamicCast<ure::ILibrary>(); }
  CVerseCitationIndex MakeIndex() { return CVerseCitationIndex(Library(), m_table); }
  uint32_t Number(uint32_t book, uint32_t chapter, uint32_t verse) const {
    return m_table.GetVerseNumber(book, chapter, verse);
  }

  fenksystem::CStandardFENKSystem m_system;  // lower-cases symbols
  bibleindexwriter::CSmallBible m_bible{versefakes::SmallBibleBooks(), 0, {}};
  fenkapputil::CBibleVerseTable m_table{m_bible};
  sgutil::TMngPointer<CFakeLibrary> m_library{new CFakeLibrary};
};

TEST_F(VerseCitationIndexTest, FindsTheVersesItsBiblesCiteAndSkipsBiblesItCannotOpen) {
  m_library->Add("B0").books[43] = {{3, 16}};
  m_library->entries[0].fileMissing = true;
  m_library->Add("B1").books[43] = {{3, 255}, {3, 16}, {2, 2}};
  m_library->Add("B2").books[43] = {{3, 16}};
  m_library->entries[2].withheld = true;
  m_library->Add("B3").books[1] = {{1, 1}};
  // A card of an entry the library does not have is left out.
  m_library->catalog.cards.push_back(std::make_unique<versefakes::CFakeCard>(9, u"", 0, false));
  m_library->catalog.category.push_back(4);
  CVerseCitationIndex index = MakeIndex();
  EXPECT_EQ(index.GetBiblePublications(), (std::vector<uint32_t>{0, 1, 2, 3}));

  struct SCase {
    int32_t book, chapter, verse;
    bool expected;
  };
  // An entry without a verse stands for its chapter's verse 1, not for the
  // last verse of the chapter before; verses the table lacks answer false.
  const SCase cases[] = {{43, 3, 16, true},  {43, 3, 17, false}, {43, 3, 1, true},
                         {43, 3, -1, true},  {43, 2, 5, false},  {43, 2, 2, true},
                         {43, 99, 1, false}, {43, 3, 21, false}, {43, 3, 0, false},
                         {0, 1, 1, false},   {44, 1, 1, false},  {-3, 1, 1, false},
                         {1, 1, 1, true},    {1, 1, 2, false},   {1, 0, 1, false}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.book) + " " + std::to_string(c.chapter) + ":" +
                 std::to_string(c.verse));
    EXPECT_EQ(index.HasVerse(c.book, c.chapter, c.verse), c.expected);
  }

  std::vector<SVersePlace> places;
  index.CollectVerseDocuments(43, 3, 16, places);
  EXPECT_EQ(places, (std::vector<SVersePlace>{{1, 42, 20, Number(43, 3, 16)}}));
  places.clear();
  index.CollectVerseDocuments(43, 3, 1, places);
  EXPECT_EQ(places, (std::vector<SVersePlace>{{1, 42, 10, Number(43, 3, 1)}}));
  places.clear();
  index.CollectVerseDocuments(43, 99, 1, places);
  index.CollectVerseDocuments(43, 3, 17, places);
  EXPECT_TRUE(places.empty());
}

TEST_F(VerseCitationIndexTest, PlacesComeBibleByBibleInVerseOrder) {
  // Entries out of order in the document are still found by their verse.
  m_library->Add("A").books[43] = {{3, 17}, {3, 16}, {3, 16}, {1, 1}};
  m_library->Add("B").books[43] = {{3, 16}};
  CVerseCitationIndex index = MakeIndex();
  std::vector<SVersePlace> places;
  index.CollectVerseDocuments(43, 3, 16, places);
  const uint32_t verse = Number(43, 3, 16);
  EXPECT_EQ(places,
            (std::vector<SVersePlace>{{0, 42, 20, verse}, {0, 42, 30, verse}, {1, 42, 10, verse}}));
}

TEST_F(VerseCitationIndexTest, ALibraryWithoutABibleCategoryHasNoBibles) {
  m_library->Add("B1").books[43] = {{3, 16}};
  m_library->hasBibleCategory = false;
  CVerseCitationIndex index = MakeIndex();
  EXPECT_TRUE(index.GetBiblePublications().empty());
  EXPECT_FALSE(index.HasVerse(43, 3, 16));
  std::vector<SVersePlace> places;
  index.CollectVerseDocuments(43, 3, 16, places);
  EXPECT_TRUE(places.empty());
}

TEST_F(VerseCitationIndexTest, EachVolumeSetListsItsOwnVolumesOnce) {
  CFakeLibrary& library = *m_library;
  library.Add("SET1", 0, true).volumes = {{Codes("V1A"), 1990}, {Codes("V1B"), 1990}};  // 0
  library.Add("SET2", 0, true).volumes = {{Codes("V2A"), 0}, {Codes("V2B"), 2001}};     // 1
  library.Add("V1A", 1990, false, false);                                               // entry 2
  library.Add("V1B", 1990, false, false);                                               // entry 3
  library.Add("V2A", 1995, false, false);                                               // entry 4
  library.Add("V2B", 2001, false, false);                                               // entry 5
  library.Add("v1a", 1990);  // 6: a standalone copy of a volume, same year
  library.Add("V2A", 1980);  // 7: the member's year 0 matches any year
  library.Add("V1B", 1991);  // 8: another year: a Bible of its own
  library.Add("OTHER");      // 9
  CVerseCitationIndex index = MakeIndex();
  EXPECT_EQ(index.GetBiblePublications(), (std::vector<uint32_t>{2, 3, 4, 5, 8, 9}));
}

TEST_F(VerseCitationIndexTest, AVolumeSetThatCannotBeOpenedContributesNothing) {
  m_library->Add("SET", 0, true).volumes = {{Codes("V1"), 0}};
  m_library->entries[0].fileMissing = true;
  m_library->Add("V1", 1990, false, false);
  m_library->Add("V1", 1990);  // no longer a copy: the set gave no members
  EXPECT_EQ(MakeIndex().GetBiblePublications(), (std::vector<uint32_t>{2}));
}

// A Bible entry of a reference-work collection gives the places of a verse
// range, as a chapter is asked for: only in the Bible category and the
// library's language, and nothing for a range that ends before it starts.
TEST_F(VerseCitationIndexTest, AReferenceWorkBibleGivesThePlacesOfARange) {
  CVerseCitationIndex index = MakeIndex();
  versefakes::CFakeReferenceWorks works;
  works.bible->books[43] = {{3, 20}, {2, 1}, {3, 1}, {3, 16}, {3, 255}, {4, 1}};
  const uint32_t first = Number(43, 3, 1);
  const uint32_t last = Number(43, 3, 20);
  std::vector<SVersePlace> places;
  index.CollectEntryVerseDocuments(works, 0, 43, first, last, places);
  EXPECT_EQ(places, (std::vector<SVersePlace>{{0, 42, 30, first},
                                              {0, 42, 50, first},
                                              {0, 42, 40, Number(43, 3, 16)},
                                              {0, 42, 10, last}}));

  struct SCase {
    const char* what;
    int32_t book;
    uint32_t first, last;
    std::function<void(versefakes::CFakeReferenceWorks&)> change;
  };
  const SCase cases[] = {
      {"range ends before it starts", 43, last, first, [](auto&) {}},
      {"another category", 43, first, last, [](auto& w) { w.category = Codes("REF"); }},
      {"another language", 43, first, last, [](auto& w) { w.language = 1; }},
      {"file missing", 43, first, last, [](auto& w) { w.available = false; }},
      {"book outside the table", 44, first, last, [](auto&) {}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    versefakes::CFakeReferenceWorks changed;
    changed.bible->books[43] = {{3, 16}};
    c.change(changed);
    places.clear();
    index.CollectEntryVerseDocuments(changed, 0, c.book, c.first, c.last, places);
    EXPECT_TRUE(places.empty());
  }
}

TEST_F(VerseCitationIndexTest, TheCacheKeepsOneIndexPerLibrary) {
  m_system.Unit().WriteStandardBibleFiles();
  m_system.Reload();
  const sgutil::TMngPointer<ure::ILibrary> first = Library();
  const sgutil::TMngPointer<ure::ILibrary> second = first;
  const auto index = ureapputil::GetCachedVerseCitationIndex(first);
  EXPECT_EQ(ureapputil::GetCachedVerseCitationIndex(second).Get(), index.Get());
  sgutil::TMngPointer<ure::ILibrary> other(new CFakeLibrary);
  EXPECT_NE(ureapputil::GetCachedVerseCitationIndex(other).Get(), index.Get());
}

}  // namespace ureapputil_versecitationindex_test

// Find-as-you-type over a publication's keywords and kind entries, plain and
// through an entry cleaner's levels.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fenksystem/collationsystem.h"
#include "fenkunit/systemfiles.h"
#include "librarywriter/publicationwriter.h"
#include "librarywriter/streams.h"
#include "librarywriter/testentrycleaner.h"
#include "librarywriter/titlesindexwriter.h"
#include "ureformats/libraryindex/cleanedentrysetsupplier.h"
#include "ureformats/publication/markedranges.h"
#include "ureformats/publication/publicationfile.h"

namespace ure::tests {
namespace {

using librarywriter::CTestEntryCleaner;
using ::testing::ElementsAre;

// Typed text and stored texts both go through this, so that a search compares like with like.
fenk::CFENKString L(const std::string& ascii) {
  return fenk::CFENKString(fenkunit::LatinCodes(ascii));
}

// These two codes delimit a marked range. RemoveMarkerCodes takes out just the codes,
// RemoveMarkedRanges also the text between a matching pair.
constexpr char16_t kOpen = 0xFB50;
constexpr char16_t kClose = 0xFB51;
const std::u16string kHyphen = fenkunit::LatinCodes("-");

// A publication of three documents titled Alpha, Beta and Gamma, one kind
// 1 entry each (mode-0 values 10, 20, 30), and keywords in collation order.
std::unique_ptr<CPublicationFile> Publication(const std::vector<fenk::CFENKString>& keywords) {
  librarywriter::CTitlesIndexWriter index;
  // The explicit length keeps the leading zero byte; built from the literal alone, the string
  // would end before it.
  const uint32_t program = index.AddProgram(std::string("\x00\x01", 2));
  for (const char* title : {"Alpha", "Beta", "Gamma"}) {
    index.AddDocument(program, {index.AddText(L(title))});
  }
  std::vector<uint32_t> itemTexts;
  // Each keyword gets its own item text and its own list, in step, so a keyword given twice makes
  // two entries with neighbouring numbers.
  for (const auto& keyword : keywords) {
    itemTexts.push_back(index.AddText(keyword));
    index.AddListB({0});
  }
  index.SetItemTexts(itemTexts);
  // The values are stored one higher than a mode-0 lookup gives them: Beta's 21 comes back as 20.
  index.AddKindRecord(1, 0, {{{}, {11, 21, 31}, {0, 1, 2}, {}, {1, 2, 3}, {}}});
  librarywriter::CPublicationWriter writer;
  for (const char* name : {"a", "b", "c"}) writer.AddDocument(name, "");
  // This chunk is what the title and keyword lookups read. The test without a titles index skips
  // this step, and its lookups find nothing.
  writer.SetChunk(1, index.Build());
  return std::make_unique<CPublicationFile>(librarywriter::BufferOver(writer.Build()));
}

// Level 1 drops digits, level 2 hyphens, level 3 the letter x.
CTestEntryCleaner Cleaner() {
  // The levels add up: at level 2 the digits stay dropped as well as the hyphens, so the order of
  // this list decides the level at which a text first matches.
  return CTestEntryCleaner({CTestEntryCleaner::RemoveCodes(fenkunit::LatinCodes("0123456789")),
                            CTestEntryCleaner::RemoveCodes(kHyphen),
                            CTestEntryCleaner::RemoveCodes(fenkunit::LatinCodes("x"))});
}

class FindAsYouType : public testing::Test {
 protected:
  // The keywords must be given in collation order. The repeated one takes entries 2 and 3, which
  // leaves omega at 4.
  FindAsYouType()
      : file(Publication({L("alpha"), L("beta"), L("gamma-ray"), L("gamma-ray"), L("omega")})) {}

  // Declared before the file, so it is constructed first and destroyed last.
  fenksystem::CCollationFENKSystem system;
  std::unique_ptr<CPublicationFile> file;
};

TEST_F(FindAsYouType, KeywordsAsTypedOrTheLongestCommonStart) {
  // No entry has number 9, as the five keywords run from 0 to 4, so a lookup that left it unset
  // would show.
  uint32_t entry = 9;
  EXPECT_TRUE(file->FindKeywords(L("beta"), entry));
  EXPECT_EQ(entry, 1u);
  EXPECT_TRUE(file->FindKeywords(L("gamma-ray"), entry));
  // Of equal keywords the lowest entry is given, 2 and not 3.
  EXPECT_EQ(entry, 2u);
  // A failed lookup still sets the entry: omicron shares "om" with omega, more than with the other
  // keywords.
  EXPECT_FALSE(file->FindKeywords(L("omicron"), entry));
  EXPECT_EQ(entry, 4u);
}

TEST_F(FindAsYouType, AKeywordThatMatchesOnlyAtCleaningLevelTwo) {
  CTestEntryCleaner cleaner = Cleaner();
  uint32_t entry = 9;
  // Level 1 turns the typed text into "gammaray", which still differs from "gamma-ray"; only level
  // 2, which takes the hyphen out of the keyword, makes them equal.
  EXPECT_TRUE(file->FindCleanedKeywords(L("gamma1ray"), cleaner, entry));
  EXPECT_EQ(entry, 2u);
  EXPECT_FALSE(file->FindKeywords(L("gamma1ray"), entry));
}

TEST_F(FindAsYouType, AnExactMatchTriesNoCleaning) {
  CTestEntryCleaner cleaner = Cleaner();
  uint32_t entry = 9;
  // The spaces around the text do not count as a difference, so it matches before a level is
  // applied.
  EXPECT_TRUE(file->FindCleanedKeywords(L(" beta "), cleaner, entry));
  EXPECT_EQ(entry, 1u);
  EXPECT_EQ(cleaner.GetLevelsApplied(), 0u);
}

TEST_F(FindAsYouType, NoMatchAtAnyLevelSelectsTheLongestCommonStart) {
  CTestEntryCleaner cleaner = Cleaner();
  uint32_t entry = 9;
  EXPECT_FALSE(file->FindCleanedKeywords(L("gamm4q"), cleaner, entry));
  // Compared by text, since entries 2 and 3 hold the same keyword and either is a right answer.
  EXPECT_EQ(file->GetKeyword(entry), L("gamma-ray"));
}

// A cleaned set over a list of entries in collation order.
class CCleanedList : public CAbstractCleanedEntrySetSupplier {
 public:
  CCleanedList(const IEntryCleaner& cleaner, std::vector<fenk::CFENKString> entries)
      : CAbstractCleanedEntrySetSupplier(fenksystem::CCollationFENKSystem::kEnglish, cleaner),
        m_entries(std::move(entries)) {}
  uint32_t GetCount() override { return static_cast<uint32_t>(m_entries.size()); }
  // An index past the end throws from at(), so a search that runs over the list fails the test.
  void GetEntry(uint32_t index, fenk::CFENKString& out) override {
    out = CleanedEntry(m_entries.at(index));
  }
  // Takes the entry as it stands, not the result of GetEntry, and answers 0 for equal, which
  // MatchesEntry relies on.
  uint16_t CompareWithEntry(const fenk::CFENKString& text, uint32_t index) override {
    return CompareCleaned(text, m_entries.at(index));
  }
  bool MatchesEntry(const fenk::CFENKString& text, uint32_t index) override {
    return CompareWithEntry(text, index) == 0;
  }

 private:
  std::vector<fenk::CFENKString> m_entries;
};

TEST_F(FindAsYouType, TheLevelThatMatchesAndTheMatchLength) {
  CTestEntryCleaner cleaner = Cleaner();
  CCleanedList set(cleaner, {L("alpha"), L("gamma-ray"), L("omega")});
  struct SCase {
    const char* text;
    bool found;
    uint32_t level;
    uint32_t length;
    uint32_t lowest;
  };
  // Lengths count cleaned characters: "gamma1ray" has nine typed but matches with eight. A failed
  // search ends at the last level, 3, and "zzz", which shares no start with an entry, lands on the
  // last one.
  const SCase cases[] = {
      {"alpha", true, 0, 5, 0},  {"alpha7", true, 1, 5, 0},  {"gamma1ray", true, 2, 8, 1},
      {"omexga", true, 3, 5, 2}, {"gamm4q", false, 3, 4, 1}, {"zzz", false, 3, 0, 2},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.text);
    // One set serves all the cases, so anything left from the search before would show here.
    FindInCleanedEntrySet(L(c.text), set);
    EXPECT_EQ(set.IsMatchFound(), c.found);
    EXPECT_EQ(set.GetCleaningLevel(), c.level);
    EXPECT_EQ(set.GetMatchLength(), c.length);
    EXPECT_EQ(set.GetLowestSelected(), c.lowest);
    std::vector<uint32_t> selection;
    // One entry is selected even when nothing matches, unlike the list search below, which may
    // select none.
    EXPECT_EQ(set.GetSelection(selection), 1u);
  }
}

// A table of contents lists its entries in the publication's order: the
// entries found are those the text begins, in that order, never the entry
// a halving search of an unsorted list happens to end on.
TEST_F(FindAsYouType, AListInItsOwnOrderFindsTheEntriesTheTextBegins) {
  CTestEntryCleaner cleaner = Cleaner();
  // Deliberately out of collation order: the four entries that start with J sit at 4, 7, 8 and 9,
  // with others between them.
  CCleanedList books(cleaner,
                     {L("Genesis"), L("Exodus"), L("Leviticus"), L("Esther"), L("Job"), L("Psalms"),
                      L("Proverbs"), L("Jonah"), L("John"), L("Jude"), L("Revelation")});
  struct SCase {
    const char* text;
    std::vector<uint32_t> selection;
    bool found;
    uint32_t level;
    uint32_t length;
  };
  // "Ge-n1" becomes "Ge-n" at level 1 and "Gen" at level 2, which begins Genesis. "Jox" matches
  // once level 3 drops the x, while "Psz" keeps its z, fails, and selects Psalms for the two
  // characters they share. An empty text selects nothing.
  const SCase cases[] = {
      {"Ps", {5}, true, 0, 2},       {"Job", {4}, true, 0, 3},        {"Exo", {1}, true, 0, 3},
      {"Es", {3}, true, 0, 2},       {"Psalms", {5}, true, 0, 6},     {" Pr ", {6}, true, 0, 2},
      {"Jo", {4, 7, 8}, true, 0, 2}, {"J", {4, 7, 8, 9}, true, 0, 1}, {"Ge-n1", {0}, true, 2, 3},
      {"Psz", {5}, false, 3, 2},     {"Jox", {4, 7, 8}, true, 3, 2},  {"zzz", {}, false, 3, 0},
      {"", {}, false, 3, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.text);
    FindInCleanedEntryList(L(c.text), books);
    std::vector<uint32_t> selection;
    books.GetSelection(selection);
    EXPECT_EQ(selection, c.selection);
    EXPECT_EQ(books.IsMatchFound(), c.found);
    EXPECT_EQ(books.GetCleaningLevel(), c.level);
    EXPECT_EQ(books.GetMatchLength(), c.length);
  }
}

TEST_F(FindAsYouType, AMarkedRangeInTheTypedTextIsDroppedWhenNothingElseMatches) {
  CTestEntryCleaner cleaner = Cleaner();
  fenk::CFENKString text = L("omega");
  text += kOpen;
  // No cleaning level removes a z, so the match can come only from dropping the whole range.
  text += L("zz");
  text += kClose;
  uint32_t entry = 9;
  EXPECT_TRUE(file->FindCleanedKeywords(text, cleaner, entry));
  EXPECT_EQ(entry, 4u);
}

TEST_F(FindAsYouType, TitlesGiveEntriesOrTheirDocumentsValues) {
  std::vector<uint32_t> found;
  // The last number chooses what is returned: 2 gives entry numbers, 0 the values of the entries'
  // documents.
  EXPECT_TRUE(file->FindTitles(L("Beta"), 1, 0, 2, found));
  EXPECT_THAT(found, ElementsAre(1));
  EXPECT_TRUE(file->FindTitles(L("Beta"), 1, 0, 0, found));
  EXPECT_THAT(found, ElementsAre(20));
  CTestEntryCleaner cleaner = Cleaner();
  EXPECT_TRUE(file->FindCleanedTitles(L("Gam-ma"), 1, 0, 2, cleaner, found));
  EXPECT_THAT(found, ElementsAre(2));
  // A kind without a record has no entries.
  EXPECT_FALSE(file->FindTitles(L("Beta"), 2, 0, 2, found));
  // The vector still held the 2 from the lookup before, so a failed lookup has to clear it.
  EXPECT_TRUE(found.empty());
}

TEST_F(FindAsYouType, WithoutATitlesIndexNothingIsFound) {
  librarywriter::CPublicationWriter writer;
  writer.AddDocument("a", "");
  CPublicationFile bare(librarywriter::BufferOver(writer.Build()));
  CTestEntryCleaner cleaner = Cleaner();
  uint32_t entry = 9;
  // Starts filled, to show that a lookup without an index empties it, just as the entry goes from
  // 9 to 0.
  std::vector<uint32_t> found = {7};
  EXPECT_FALSE(bare.FindKeywords(L("a"), entry));
  EXPECT_EQ(entry, 0u);
  EXPECT_FALSE(bare.FindCleanedKeywords(L("a"), cleaner, entry));
  EXPECT_FALSE(bare.FindTitles(L("a"), 1, 0, 2, found));
  EXPECT_TRUE(found.empty());
  EXPECT_FALSE(bare.FindCleanedTitles(L("a"), 1, 0, 2, cleaner, found));
}

TEST(MarkedRanges, MarkersAndRangesFromTheEnd) {
  const std::u16string o(1, kOpen);
  const std::u16string c(1, kClose);
  struct SCase {
    std::u16string text;
    std::u16string markers;
    std::u16string ranges;
  };
  // In the nested case the outer pair takes the inner one with it, leaving "ae". In the third the
  // close comes before the open, so they form no range and the text stays whole, though the marker
  // codes alone can still be removed.
  const SCase cases[] = {
      {u"a" + o + u"b" + c + u"d", u"abd", u"ad"},
      {u"a" + o + u"b" + o + u"c" + c + u"d" + c + u"e", u"abcde", u"ae"},
      {u"a" + c + u"b" + o + u"c", u"abc", u"a" + c + u"b" + o + u"c"},
      {o + c, u"", u""},
  };
  for (const SCase& k : cases) {
    EXPECT_EQ(fenk::RemoveMarkerCodes(fenk::CFENKString(k.text)), k.markers);
    EXPECT_EQ(fenk::RemoveMarkedRanges(fenk::CFENKString(k.text)), k.ranges);
  }
}

}  // namespace
}  // namespace ure::tests

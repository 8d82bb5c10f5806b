/*
 * Checks the sets that present an index's words and cited verses as ordered lists. The fixture
 * builds one small index that the tests share in form: CWordSet lists its words by number,
 * CVisibleWordSet narrows them through a visible-word index, and CBibleVerseSet lists its cited
 * verses. Look-ups are tried for exact hits, for gaps and past the end, since a set answers these
 * with a nearest position, its end or an exception depending on the method.
 */
#include "ure/search/wordsets.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "fenkboimp/bible/ibibleinfo.h"
#include "fenksystem/collationsystem.h"
#include "fenkunit/systemfiles.h"
#include "miniindex/miniindex.h"
#include "sgutil/core/exception.h"
#include "ure/search/entrycleaners.h"
#include "ureformats/libraryindex/visiblewordindex.h"

namespace {

using fenkunit::LatinCodes;

fenk::CFENKString L(const char* ascii) { return fenk::CFENKString(LatinCodes(ascii)); }

// Visible positions mapped to the listed word numbers.
class CListedVisibleWords : public ure::IVisibleWordIndex {
 public:
  // The word numbers have to be in ascending order, because GetVisibleWord stops at the first
  // larger one.
  explicit CListedVisibleWords(std::vector<uint64_t> words) : m_words(std::move(words)) {}
  uint32_t GetCount() const override { return static_cast<uint32_t>(m_words.size()); }
  uint64_t GetPosition(uint32_t word) override { return m_words.at(word); }
  // Gives the last position whose word number is not above x, and returns true just for an exact
  // hit. With {1, 3, 4}, x = 3 gives position 1 and true, x = 2 gives position 0 and false. An x
  // below the first number also leaves 0, and the check for an empty list comes before the element
  // is read.
  bool GetVisibleWord(uint64_t x, uint32_t& word) override {
    word = 0;
    for (uint32_t k = 0; k < m_words.size() && m_words[k] <= x; ++k) word = k;
    return !m_words.empty() && m_words[word] == x;
  }

 private:
  std::vector<uint64_t> m_words;
};

// Two books: book 1 with chapters of 3 and 2 verses, book 2 with one of 1.
class CSmallBible : public fenk::IBibleInfo {
 public:
  uint32_t GetBookCount() const override { return 2; }
  // Book numbers other than 1 are answered as book 2 is, so the bound on books is GetBookCount
  // alone.
  uint32_t GetChapterCount(uint32_t book) const override { return book == 1 ? 2 : 1; }
  uint32_t GetVerseCount(uint32_t book, uint32_t chapter) const override {
    if (book == 1) return chapter == 1 ? 3 : chapter == 2 ? 2 : 0;
    return chapter == 1 ? 1 : 0;
  }
  uint32_t GetSuperscriptionBook() const override { return 1; }
  bool HasSuperscription(uint32_t) const override { return false; }
};

class WordSetsTest : public ::testing::Test {
 protected:
  WordSetsTest() {
    miniindex::CMiniIndexBuilder builder(fenksystem::CCollationFENKSystem::kEnglish);
    builder.BeginSentence();
    // Word numbers in code order: alpha 0, beta 1, delta 2, gamma 3, omega 4.
    for (const char* word : {"gamma", "alpha", "omega", "beta", "delta", "beta"}) {
      builder.AddWord(LatinCodes(word));
    }
    // The verses are cited out of order and 1:1:3 twice, so the verse set has to sort them and
    // merge the repeat: four citations, three verses.
    builder.CiteVerse(1, 2, 0);
    builder.AddWord(LatinCodes("alpha"));
    builder.CiteVerse(1, 1, 3);
    builder.AddWord(LatinCodes("alpha"));
    builder.CiteVerse(1, 1, 3);
    builder.CiteVerse(2, 1, 1);
    m_index = builder.Build();
  }

  // Declared before the index, so it is constructed before the index is built and destroyed after
  // it.
  fenksystem::CCollationFENKSystem m_system;
  std::unique_ptr<miniindex::CMiniIndex> m_index;
};

TEST_F(WordSetsTest, WholeWordSetIsTheWordListByNumber) {
  ure::CWordSet words(*m_index);
  EXPECT_EQ(words.GetCount(), 5u);
  EXPECT_EQ((*words.Begin()).text, L("alpha"));
  // The value of a word is its number of occurrences: alpha comes once in the first group and
  // twice among the citations.
  EXPECT_EQ(words.GetWordValue(words.Begin()), 3u);
  EXPECT_EQ((*words.FindWordNumber(3)).text, L("gamma"));
  EXPECT_TRUE(words.FindWordNumber(5) == words.End());
  EXPECT_TRUE(words.FindWordNumber(99) == words.End());
  EXPECT_THROW(*words.End(), sgutil::CIteratorDereferenceException);

  bool exact = true;
  // Zeta sorts after omega, and the look-up stays on the last word, position 4, instead of
  // returning the end. The flag starts as true to show that it is cleared.
  EXPECT_EQ(words.Find(L("zeta"), exact).GetPosition(), 4u);
  EXPECT_FALSE(exact);
  uint32_t position = 0;
  EXPECT_TRUE(words.FindPosition(L("delta"), position));
  EXPECT_EQ(position, 2u);
}

TEST_F(WordSetsTest, VisibleWordsMapPositionsToWordNumbers) {
  // Positions 0, 1 and 2 now stand for beta, gamma and omega, so a position and a word number are
  // no longer the same.
  CListedVisibleWords visible({1, 3, 4});
  ure::CVisibleWordSet words(*m_index, &visible);
  EXPECT_EQ(words.GetCount(), 3u);
  EXPECT_EQ((*words.Begin()).text, L("beta"));
  EXPECT_EQ((*words.Begin()).wordNumber, 1u);
  EXPECT_EQ(words.GetWordValue(words.Begin()), 2u);

  // Found by word number: the first, the last; not visible or below the
  // first visible number: the end.
  EXPECT_EQ(words.FindWordNumber(1).GetPosition(), 0u);
  EXPECT_EQ(words.FindWordNumber(4).GetPosition(), 2u);
  // 0 lies below the first visible number, 2 (delta) in a gap between visible ones, and 5 and 100
  // beyond the list.
  for (const uint32_t hidden : {0u, 2u, 5u, 100u}) {
    EXPECT_TRUE(words.FindWordNumber(hidden) == words.End()) << hidden;
  }

  bool exact = false;
  EXPECT_EQ(words.Find(L("gamma"), exact).GetPosition(), 1u);
  EXPECT_TRUE(exact);
  uint32_t position = 9;
  EXPECT_FALSE(words.FindPosition(L("alpha"), position));

  EXPECT_TRUE(words.GetVisiblePosition(3, position));
  EXPECT_EQ(position, 1u);
  EXPECT_FALSE(words.GetVisiblePosition(2, position));

  // The cleaned look-up lands on the word the cleaner's spelling found.
  ure::CWordSetWordCleaner cleaner(u".legacy", fenksystem::CCollationFENKSystem::kEnglish, 0);
  EXPECT_TRUE(words.FindCleaned(L("OMEGA"), cleaner, position));
  EXPECT_EQ(position, 2u);
  // A failed look-up must leave the caller's position as it was, which the value 7 shows.
  position = 7;
  EXPECT_FALSE(words.FindCleaned(L("zeta"), cleaner, position));
  EXPECT_EQ(position, 7u);
}

TEST_F(WordSetsTest, EmptyAndDamagedVisibleIndexes) {
  CListedVisibleWords none({});
  ure::CVisibleWordSet empty(*m_index, &none);
  EXPECT_TRUE(empty.Begin() == empty.End());
  EXPECT_TRUE(empty.FindWordNumber(0) == empty.End());
  bool exact = true;
  // For an empty set just the flag is checked; the returned position is left open.
  empty.Find(L("alpha"), exact);
  EXPECT_FALSE(exact);

  // Without an index every word is visible.
  ure::CVisibleWordSet all(*m_index, nullptr);
  EXPECT_EQ(all.GetCount(), 5u);
  EXPECT_EQ(all.FindWordNumber(4).GetPosition(), 4u);

  // An index that names a word past the list is bad data, not another word.
  CListedVisibleWords damaged({1, 0x100000001ull});
  // Cut to 32 bits, 0x100000001 would be 1 and pass for beta, so the number has to be checked at
  // its full width. The error comes when the word is read, not when the set is made.
  ure::CVisibleWordSet words(*m_index, &damaged);
  fenk::CFENKString text;
  EXPECT_THROW(words.GetWordText(text, 1), ure::CVisibleWordIndexDataFormatException);
}

TEST_F(WordSetsTest, BibleVersesInOrderWithTheirCounts) {
  CSmallBible bible;
  ure::CBibleVerseSet verses(*m_index, bible, 0);
  ASSERT_EQ(verses.GetCount(), 3u);
  EXPECT_TRUE(verses.GetAt(0) == fenk::CBibleCitation(1, 1, 3));
  // A chapter's verse 0 is a verse of the set.
  EXPECT_TRUE(verses.GetAt(1) == fenk::CBibleCitation(1, 2, 0));
  EXPECT_TRUE(*verses.Last() == fenk::CBibleCitation(2, 1, 1));
  EXPECT_EQ(verses.GetOccurrenceCount(verses.Begin()), 2u);
  EXPECT_THROW(verses.GetAt(3), std::out_of_range);
  EXPECT_TRUE(verses.IsVerseIndexed(1, 2, 0));
  // The Bible has this verse, as chapter 2 of book 1 has two, but the index never cites it.
  EXPECT_FALSE(verses.IsVerseIndexed(1, 2, 1));

  const struct {
    fenk::CBibleCitation citation;
    uint32_t position;
    bool found;
  } cases[] = {
      {{1, 1, 1}, 0, false}, {{1, 1, 3}, 0, true},  {{1, 2, 0}, 1, true},
      {{1, 2, 2}, 2, false}, {{3, 1, 1}, 2, false},  // past the last verse: the last position
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected answer, so a flag that is not written fails the test.
    // A verse that is not cited gives the next cited one: 1:2:2 leads to 2:1:1 at position 2.
    bool found = !c.found;
    EXPECT_EQ(verses.Find(c.citation, found).GetPosition(), c.position);
    EXPECT_EQ(found, c.found);
  }

  // An index with a word but no citations gives an empty verse set, where Last and Find both
  // answer position 0 instead of failing.
  miniindex::CMiniIndexBuilder bare;
  bare.AddWord(u"a");
  const std::unique_ptr<miniindex::CMiniIndex> noCitations = bare.Build();
  ure::CBibleVerseSet empty(*noCitations, bible, 0);
  EXPECT_EQ(empty.GetCount(), 0u);
  EXPECT_EQ(empty.Last().GetPosition(), 0u);
  bool found = true;
  EXPECT_EQ(empty.Find(fenk::CBibleCitation(1, 1, 1), found).GetPosition(), 0u);
  EXPECT_FALSE(found);
}

}  // namespace

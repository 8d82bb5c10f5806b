#include "uresearch/wordbreak/wordbreakcache.h"

#include <gtest/gtest.h>

#include <string>

#include "miniindex/miniindex.h"
#include "uresearch/wordbreak/wordbreakpathtree.h"

namespace {

using ure::CWordbreakCache;

// A word list that counts its look-ups, so that a cache hit shows as none.
class CCountingWords final : public ure::IIndexedWordInfoSet {
 public:
  explicit CCountingWords(miniindex::CMiniIndex& index) : m_index(index) {}
  uint16_t GetLanguage() const override { return m_index.GetLanguage(); }
  uint32_t GetWordCount() const override { return m_index.GetWordCount(); }
  sgutil::TMngPointer<ure::IOccurrenceInfo> GetOccurrences(uint32_t word) override {
    return m_index.GetOccurrences(word);
  }
  fenk::CFENKString GetWord(uint32_t word) override { return m_index.GetWord(word); }
  uint32_t FindWord(const fenk::CFENKString& text, bool& exact) override {
    ++finds;
    return m_index.FindWord(text, exact);
  }
  bool FindCleanedWord(const fenk::CFENKString& word, const ure::IEntryCleaner& cleaner,
                       uint32_t& index) override {
    return m_index.FindCleanedWord(word, cleaner, index);
  }
  bool FindExactWord(const fenk::CFENKString& text, uint32_t& index) override {
    return m_index.FindExactWord(text, index);
  }
  uint32_t GetCount(uint32_t word) override { return m_index.GetCount(word); }

  int finds = 0;

 private:
  miniindex::CMiniIndex& m_index;
};

class WordbreakCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    miniindex::CMiniIndexBuilder builder;
    builder.AddSentence(u"b d f");
    m_index = builder.Build();
    m_words = std::make_unique<CCountingWords>(*m_index);
  }

  // A text of about 1000 code units; sixteen entries of these fill one
  // generation.
  static fenk::CFENKString Text(int number) {
    return fenk::CFENKString(std::u16string(1000, u'a') + std::u16string(1, u'A' + number));
  }

  // Looks the text up; true when the cache answered.
  bool Cached(CWordbreakCache& cache, const fenk::CFENKString& text) {
    const int before = m_words->finds;
    uint32_t position = 0;
    cache.LookupWord(text, position);
    return m_words->finds == before;
  }

  std::unique_ptr<miniindex::CMiniIndex> m_index;
  std::unique_ptr<CCountingWords> m_words;
};

TEST_F(WordbreakCacheTest, WordLookupsAnswerFromTheCacheWithTheListsAnswer) {
  CWordbreakCache cache(*m_words, true);
  for (const char16_t* text : {u"d", u"c", u"z"}) {
    SCOPED_TRACE(std::string(1, static_cast<char>(text[0])));
    uint32_t first = 99;
    uint32_t second = 99;
    bool exact = false;
    const uint32_t expected = m_index->FindWord(fenk::CFENKString(text), exact);
    EXPECT_EQ(cache.LookupWord(fenk::CFENKString(text), first), exact);
    EXPECT_TRUE(Cached(cache, fenk::CFENKString(text)));
    EXPECT_EQ(cache.LookupWord(fenk::CFENKString(text), second), exact);
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
  }
}

TEST_F(WordbreakCacheTest, ASwapKeepsOnlyWhatWasStoredOrPromotedSinceThePreviousOne) {
  CWordbreakCache cache(*m_words, true);
  for (int i = 0; i < 16; ++i) EXPECT_FALSE(Cached(cache, Text(i)));
  // The seventeenth entry does not fit: the second generation takes over.
  EXPECT_FALSE(Cached(cache, Text(16)));
  EXPECT_TRUE(Cached(cache, Text(0)));  // promoted into the new generation
  for (int i = 17; i < 31; ++i) EXPECT_FALSE(Cached(cache, Text(i)));
  // The next swap empties the first generation: of it only the promoted
  // entry survives.
  EXPECT_FALSE(Cached(cache, Text(31)));
  EXPECT_TRUE(Cached(cache, Text(0)));
  EXPECT_TRUE(Cached(cache, Text(16)));
  EXPECT_FALSE(Cached(cache, Text(1)));
}

TEST_F(WordbreakCacheTest, PromotionOutOfTheGenerationItEmptiesKeepsTheEntry) {
  CWordbreakCache cache(*m_words, true);
  // A small entry, then a large one behind it in the first generation.
  const fenk::CFENKString big(std::u16string(9000, u'q'));
  EXPECT_FALSE(Cached(cache, fenk::CFENKString(u"d")));
  uint32_t expected = 0;
  const bool exact = cache.LookupWord(big, expected);
  // Fill the second generation so that promoting the large entry must
  // empty the first one, where it lives.
  for (int i = 0; i < 16; ++i) Cached(cache, Text(i));
  for (int i = 16; i < 20; ++i) Cached(cache, Text(i));
  uint32_t position = 0;
  EXPECT_EQ(cache.LookupWord(big, position), exact);
  EXPECT_EQ(position, expected);
  EXPECT_TRUE(Cached(cache, big));
}

TEST_F(WordbreakCacheTest, EntriesLargerThanAGenerationAreNeverCached) {
  CWordbreakCache cache(*m_words, true);
  const fenk::CFENKString huge(std::u16string(20000, u'b'));
  EXPECT_FALSE(Cached(cache, huge));
  EXPECT_FALSE(Cached(cache, huge));
  // A key just over the 16-bit length field, too.
  const fenk::CFENKString wide(std::u16string(32769, u'b'));
  EXPECT_FALSE(Cached(cache, wide));
  EXPECT_FALSE(Cached(cache, wide));
  EXPECT_FALSE(Cached(cache, fenk::CFENKString(u"d")));
  EXPECT_TRUE(Cached(cache, fenk::CFENKString(u"d")));
}

TEST_F(WordbreakCacheTest, RunsAreKeptApartByTheirSecondKey) {
  ure::CWordbreakPathTree tree(*m_words);
  CWordbreakCache words(*m_words, false);
  CWordbreakCache runs(*m_words, false, &tree);
  std::vector<ure::SWordbreakChoice> path(2);
  path[0].word = 0;
  path[1].word = 2;
  tree.AddPath(path.data(), 2, false);
  const fenk::CFENKString key(u"bf");
  ASSERT_TRUE(runs.StoreRun(key, 2049));
  ure::TExpressionPointer expression;
  EXPECT_TRUE(runs.LookupRun(words, 2049, key, expression, false));
  ASSERT_NE(expression, nullptr);
  EXPECT_FALSE(runs.LookupRun(words, 2054, key, expression, false));
  EXPECT_EQ(expression, nullptr);
  // In a language without separators a key that is one word needs no walk.
  EXPECT_TRUE(runs.LookupRun(words, 2054, fenk::CFENKString(u"d"), expression, false));
  EXPECT_NE(expression, nullptr);
}

TEST_F(WordbreakCacheTest, AdjacencyAnswersAreKeptByTheirWholeKey) {
  CWordbreakCache cache(*m_words, false);
  const uint8_t low[] = {1, 0, 0, 0, 2, 0, 0, 0};
  const uint8_t high[] = {1, 0, 0, 1, 2, 0, 0, 0};
  bool answer = false;
  EXPECT_FALSE(cache.LookupAdjacent(low, sizeof low, answer));
  cache.StoreAdjacent(low, sizeof low, true);
  cache.StoreAdjacent(high, sizeof high, false);
  ASSERT_TRUE(cache.LookupAdjacent(low, sizeof low, answer));
  EXPECT_TRUE(answer);
  ASSERT_TRUE(cache.LookupAdjacent(high, sizeof high, answer));
  EXPECT_FALSE(answer);
}

}  // namespace

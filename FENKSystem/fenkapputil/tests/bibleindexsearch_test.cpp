#include "fenkapputil/bibleindexsearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "bibleindexwriter/bibleindexwriter.h"
#include "bibleindexwriter/smallbible.h"
#include "fenkapputil/bibleversetable.h"
#include "testenvironment/temporaryfolder.h"

namespace fenkapputil {
namespace {

using bibleindexwriter::CSmallBible;

// Three books of ten chapters of four verses; every third verse holds the
// phrase "in the beginning", the others "the beginning" or "in the end".
class BibleIndexSearchTest : public ::testing::Test {
 protected:
  BibleIndexSearchTest() {
    std::vector<std::string> verses(m_table.GetTotalVerseCount());
    for (uint32_t i = 0; i < verses.size(); ++i) {
      verses[i] = i % 3 == 0 ? "and in the beginning god" : i % 3 == 1 ? "the beginning" : "in the end";
    }
    m_rank.resize(verses.size());
    for (uint32_t i = 0; i < m_rank.size(); ++i) m_rank[i] = i;
    std::shuffle(m_rank.begin(), m_rank.end(), std::mt19937(62));
    std::filesystem::create_directory(m_folder.Native("BIBLEINDEX_E"));
    bibleindexwriter::WriteFile(m_folder.Native("BIBLEINDEX_E/postings"),
                                bibleindexwriter::WritePostings(bibleindexwriter::PostingsOfVerses(verses)));
    WriteRank(m_rank);
  }

  void WriteRank(const std::vector<uint32_t>& rank) {
    bibleindexwriter::WriteFile(m_folder.Native("BIBLEINDEX_E/rank"), bibleindexwriter::WriteRank(rank));
  }
  std::u16string Folder() const { return m_folder.Native("BIBLEINDEX_E").u16string(); }
  // The ranked verses that hold the phrase.
  std::vector<uint32_t> Expected(size_t count) const {
    std::vector<uint32_t> expected;
    for (uint32_t verse : m_rank) {
      if (verse % 3 == 0 && expected.size() < count) expected.push_back(verse);
    }
    return expected;
  }

  CSmallBible m_bible{std::vector<std::vector<uint32_t>>(3, std::vector<uint32_t>(10, 4)), 0, {}};
  CBibleVerseTable m_table{m_bible};
  testenvironment::CTemporaryFolder m_folder;
  std::vector<uint32_t> m_rank;
};

TEST_F(BibleIndexSearchTest, FindsVersesInRankOrder) {
  const CBibleIndexSearch search(Folder(), m_table);
  std::vector<uint32_t> verses;
  sgapputil::CInvertedFileSearch::NodePointer expression;
  ASSERT_TRUE(search.Search(u"In the \"beginning\"", false, 25, verses, expression));
  EXPECT_NE(expression.Get(), nullptr);
  EXPECT_EQ(verses, Expected(25));
  for (uint32_t verse : verses) {
    uint32_t first = 0, last = 0;
    m_table.GetVerseRange(m_table.GetCitation(verse, verse), first, last);
    EXPECT_EQ(first, verse);
    EXPECT_EQ(last, verse);
  }

  verses.clear();
  ASSERT_TRUE(search.Search(u"\"in the beginning\"", false, -1, verses, expression));
  EXPECT_EQ(verses, Expected(40));
}

TEST_F(BibleIndexSearchTest, NothingFoundLeavesTheResultAlone) {
  const CBibleIndexSearch search(Folder(), m_table);
  std::vector<uint32_t> verses{7};
  sgapputil::CInvertedFileSearch::NodePointer expression;
  EXPECT_FALSE(search.Search(u"", false, 25, verses, expression));
  EXPECT_FALSE(search.Search(u"moon", false, 25, verses, expression));
  EXPECT_EQ(verses, std::vector<uint32_t>{7});
  // A maximum of 0 adds nothing; the answer tells whether the result holds any.
  EXPECT_TRUE(search.Search(u"god", false, 0, verses, expression));
  verses.clear();
  EXPECT_FALSE(search.Search(u"god", false, 0, verses, expression));
}

TEST_F(BibleIndexSearchTest, ShortOrBadRankFilesRankOnlyRealVerses) {
  WriteRank({3, 999, 6, 0xFFFFFFFF, 6, 1, 9, 120, 12, 15});
  const CBibleIndexSearch search(Folder(), m_table);
  std::vector<uint32_t> verses;
  sgapputil::CInvertedFileSearch::NodePointer expression;
  ASSERT_TRUE(search.Search(u"god", false, 25, verses, expression));
  EXPECT_EQ(verses, (std::vector<uint32_t>{3, 6, 9, 12, 15}));
}

TEST_F(BibleIndexSearchTest, MissingFilesThrow) {
  EXPECT_THROW(CBibleIndexSearch(m_folder.Native("nothing").u16string(), m_table), std::exception);
}

}  // namespace
}  // namespace fenkapputil

#include "fenkapputil/bibleindexsearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bibleindexwriter/bibleindexwriter.h"
#include "bibleindexwriter/smallbible.h"
#include "fenkapputil/bibleindexword.h"
#include "fenkapputil/bibleversetable.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenksystem/sessionunit.h"
#include "fenkunit/fenkunit.h"
#include "sampleunit/sampleunit.h"
#include "sgutil/sessions/sessionmanager.h"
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
      verses[i] = i % 3 == 0   ? "and in the beginning god"
                  : i % 3 == 1 ? "the beginning"
                               : "in the end";
    }
    m_rank.resize(verses.size());
    for (uint32_t i = 0; i < m_rank.size(); ++i) m_rank[i] = i;
    std::shuffle(m_rank.begin(), m_rank.end(), std::mt19937(62));
    std::filesystem::create_directory(m_folder.Native("BIBLEINDEX_E"));
    bibleindexwriter::WriteFile(
        m_folder.Native("BIBLEINDEX_E/postings"),
        bibleindexwriter::WritePostings(bibleindexwriter::PostingsOfVerses(verses)));
    WriteRank(m_rank);
  }

  void WriteRank(const std::vector<uint32_t>& rank) {
    bibleindexwriter::WriteFile(m_folder.Native("BIBLEINDEX_E/rank"),
                                bibleindexwriter::WriteRank(rank));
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
  const CBibleIndexSearch search(Folder(), 0, m_table);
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
  const CBibleIndexSearch search(Folder(), 0, m_table);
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
  const CBibleIndexSearch search(Folder(), 0, m_table);
  std::vector<uint32_t> verses;
  sgapputil::CInvertedFileSearch::NodePointer expression;
  ASSERT_TRUE(search.Search(u"god", false, 25, verses, expression));
  EXPECT_EQ(verses, (std::vector<uint32_t>{3, 6, 9, 12, 15}));
}

TEST_F(BibleIndexSearchTest, MissingFilesThrow) {
  EXPECT_THROW(CBibleIndexSearch(m_folder.Native("nothing").u16string(), 0, m_table),
               std::exception);
}

// On the sample unit, whose indexed-word normaliser spells ligatures out:
// an index whose words were folded as the builder folds them.
class FoldedBibleIndexSearchTest : public ::testing::Test {
 protected:
  FoldedBibleIndexSearchTest() {
    fenkunit::InstallSampleUnit(m_unit, fenksystem::kTestSessionName);
    fenk::InitializeFENKSystem();
    m_holder.Open(fenksystem::kTestSessionName);
  }
  ~FoldedBibleIndexSearchTest() override {
    sgutil::CSession* session =
        sgutil::CSessionManager::GetInstance().GetSession(fenksystem::kTestSessionName);
    if (fenk::IsSessionInitialized(session)) fenk::ShutDownSession(session, false);
  }

  // Verse i holds the words of verses[i] (parted by blanks), each folded.
  std::u16string WriteIndex(const std::vector<std::u16string>& verses) {
    bibleindexwriter::Postings postings;
    for (uint32_t verse = 0; verse < verses.size(); ++verse) {
      uint32_t place = 0;
      for (size_t start = 0; start < verses[verse].size();) {
        const size_t end = std::min(verses[verse].find(u' ', start), verses[verse].size());
        postings[BibleIndexWord(verses[verse].substr(start, end - start), kEnglish)][verse]
            .push_back(place++);
        start = end + 1;
      }
    }
    std::vector<uint32_t> rank(m_table.GetTotalVerseCount());
    for (uint32_t i = 0; i < rank.size(); ++i) rank[i] = i;
    const std::filesystem::path folder = m_folder.Native("BIBLEINDEX_ENG");
    std::filesystem::create_directory(folder);
    bibleindexwriter::WriteFile((folder / "postings").string(),
                                bibleindexwriter::WritePostings(postings));
    bibleindexwriter::WriteFile((folder / "rank").string(), bibleindexwriter::WriteRank(rank));
    return folder.u16string();
  }

  static constexpr uint16_t kEnglish = 0;
  fenkunit::CFENKUnit m_unit;
  fenk::CFENKSystemSession m_holder;
  CSmallBible m_bible{std::vector<std::vector<uint32_t>>{std::vector<uint32_t>{8}}, 0, {}};
  CBibleVerseTable m_table{m_bible};
  testenvironment::CTemporaryFolder m_folder;
};

// A query and the verses it finds, in the index's order (none: it finds
// nothing).
struct SQueryCase {
  std::u16string query;
  std::vector<uint32_t> verses;
};

template <size_t N>
void ExpectVerses(const CBibleIndexSearch& search, const SQueryCase (&cases)[N]) {
  for (const SQueryCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.verses));
    std::vector<uint32_t> verses;
    sgapputil::CInvertedFileSearch::NodePointer expression;
    EXPECT_EQ(search.Search(c.query, false, -1, verses, expression), !c.verses.empty());
    EXPECT_EQ(verses, c.verses);
  }
}

TEST_F(FoldedBibleIndexSearchTest, AWordIsFoldedAsTheLibrarysIndexFoldsIt) {
  const struct {
    std::u16string word;
    std::string folded;
  } cases[] = {
      {u"Caesar", "caesar"},
      {u"C\u00e6sar", "caesar"},
      {u"C\u00c6SAR", "caesar"},
      {u"man\u0153uvre", "manoeuvre"},
      {u"\u0152UVRE", "oeuvre"},
      {u"LIGHT", "light"},
      {u"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folded);
    EXPECT_EQ(BibleIndexWord(c.word, kEnglish), c.folded);
  }
}

// Each spelling of a word, typed in capitals or not, finds the verses of
// every spelling the text prints, alone and in a phrase.
TEST_F(FoldedBibleIndexSearchTest, ALigatureAndItsLettersTypedEitherWayFindTheSameVerses) {
  const CBibleIndexSearch search(
      WriteIndex({u"tribute unto C\u00e6sar", u"a decree from Caesar Augustus",
                  u"C\u00c6SAR AUGUSTUS", u"down to C\u00e6sarea", u"the man\u0153uvre of the ship",
                  u"in the beginning"}),
      kEnglish, m_table);
  const SQueryCase cases[] = {
      {u"Caesar", {0, 1, 2}},
      {u"C\u00e6sar", {0, 1, 2}},
      {u"C\u00c6SAR", {0, 1, 2}},
      {u"caesar", {0, 1, 2}},
      {u"C\u00e6sarea", {3}},
      {u"CAESAREA", {3}},
      {u"manoeuvre", {4}},
      {u"MAN\u0152UVRE", {4}},
      {u"\"c\u00e6sar augustus\"", {1, 2}},
      {u"\"Caesar Augustus\"", {1, 2}},
      {u"C\u00e6sar beginning", {}},
  };
  ExpectVerses(search, cases);
}

// A text prints its apostrophes as "'" or as U+2019 and the index keeps
// them as printed; either typed finds the word. The index keeps a
// possessive as one word: the word typed alone finds it too, while the
// possessive typed finds only itself, and a phrase holds its words as typed.
TEST_F(FoldedBibleIndexSearchTest, AnApostropheTypedEitherWayFindsTheWordAsPrinted) {
  const CBibleIndexSearch search(
      WriteIndex({u"unto C\u00e6sar's", u"the Lord\u2019s house", u"C\u00e6sar said"}), kEnglish,
      m_table);
  const SQueryCase cases[] = {
      {u"C\u00e6sar's", {0}},
      {u"CAESAR\u2019S", {0}},
      {u"lord\u2019s", {1}},
      {u"Lord's", {1}},
      {u"\"lord's house\"", {1}},
      {u"caesar", {0, 2}},
      {u"Lord", {1}},
      {u"\"the lord house\"", {}},
      {u"unto caesar", {0}},
      {u"caesar\u2019s said", {}},
  };
  ExpectVerses(search, cases);
}

}  // namespace
}  // namespace fenkapputil

/*
 * Checks how CBibleVerseTable maps book, chapter and verse to one running number from 0 and back.
 * The first three tests share the fixture's small Bible of 15 verses, numbers 0 to 14, so their
 * expected values follow from its chapter sizes. The last test builds its own Bible, with chapters
 * that hold no verses.
 */
#include "fenkapputil/bibleversetable.h"

#include <gtest/gtest.h>

#include "bibleindexwriter/smallbible.h"

namespace fenkapputil {
namespace {

using bibleindexwriter::CSmallBible;
using fenk::CBibleCitation;

// Book 1: 3 and 2 verses; book 2 (superscriptions): 0+2 and 3; book 3: 4.
class BibleVerseTableTest : public ::testing::Test {
 protected:
  // Declared before the table, which is constructed from it.
  CSmallBible m_bible{{{3, 2}, {2, 3}, {4}}, 2, {1}};
  CBibleVerseTable m_table{m_bible};
};

TEST_F(BibleVerseTableTest, NumbersRunThroughEveryVerseBothWays) {
  EXPECT_EQ(m_table.GetTotalVerseCount(), 15u);
  struct Row {
    uint32_t book, chapter, verse, number;
  };
  const Row rows[] = {{1, 1, 1, 0}, {1, 1, 3, 2}, {1, 2, 1, 3}, {2, 1, 0, 5},
                      {2, 1, 1, 6}, {2, 1, 2, 7}, {2, 2, 1, 8}, {3, 1, 4, 14}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.number);
    EXPECT_EQ(m_table.GetVerseNumber(row.book, row.chapter, row.verse), row.number);
    // The verse starts at 99 so that the row expecting heading verse 0 proves that the call wrote
    // it.
    uint32_t book = 0, chapter = 0, verse = 99;
    m_table.GetBookChapterVerse(row.number, book, chapter, verse);
    EXPECT_EQ(book, row.book);
    EXPECT_EQ(chapter, row.chapter);
    EXPECT_EQ(verse, row.verse);
  }
  EXPECT_EQ(m_table.GetChapterStart(2, 1), 5u);
  EXPECT_TRUE(m_table.ChapterHasHeadingVerse(2, 1));
  EXPECT_FALSE(m_table.ChapterHasHeadingVerse(2, 2));
  EXPECT_FALSE(m_table.ChapterHasHeadingVerse(1, 1));
}

TEST_F(BibleVerseTableTest, CitationsAndRanges) {
  EXPECT_EQ(m_table.GetCitation(6, 6), CBibleCitation(2, 1, 1));
  EXPECT_EQ(m_table.GetCitation(1, 4), CBibleCitation(1, 1, 2, 2, 2));
  // A range into a later book ends at the first book's last verse.
  EXPECT_EQ(m_table.GetCitation(3, 6), CBibleCitation(1, 2, 1, 2, 2));
  // Verse 4 is the last of book 1, so the cut at the book's end leaves a single verse.
  EXPECT_EQ(m_table.GetCitation(4, 12), CBibleCitation(1, 2, 2));

  uint32_t first = 0, last = 0;
  // With 255 as the verse at both ends the range covers the whole chapter: 2:2 holds numbers 8 to
  // 10.
  m_table.GetVerseRange(CBibleCitation(2, 2, 255, 2, 255), first, last);
  EXPECT_EQ(first, 8u);
  EXPECT_EQ(last, 10u);
  // Verse 0 takes in the heading verse, number 5; the end 2:2 verse 2 is 8 + 1 = 9.
  m_table.GetVerseRange(CBibleCitation(2, 1, 0, 2, 2), first, last);
  EXPECT_EQ(first, 5u);
  EXPECT_EQ(last, 9u);
}

TEST_F(BibleVerseTableTest, VersesOutsideTheBibleThrow) {
  uint32_t book = 0, chapter = 0, verse = 0;
  EXPECT_THROW(m_table.GetVerseNumber(1, 0, 1), CBibleVerseTableArgumentException);
  EXPECT_THROW(m_table.GetVerseNumber(4, 1, 1), CBibleVerseTableArgumentException);
  EXPECT_THROW(m_table.GetVerseNumber(1, 3, 1), CBibleVerseTableArgumentException);
  EXPECT_THROW(m_table.GetVerseNumber(1, 1, 4), CBibleVerseTableArgumentException);
  // Verse 0 exists only in chapters with a heading verse, and 1:1 has none.
  EXPECT_THROW(m_table.GetVerseNumber(1, 1, 0), CBibleVerseTableArgumentException);
  EXPECT_THROW(m_table.GetBookChapterVerse(15, book, chapter, verse),
               CBibleVerseTableArgumentException);
  // An end beyond the table throws; it is not cut back to the end of book 1.
  EXPECT_THROW(m_table.GetCitation(0, 999), CBibleVerseTableArgumentException);
}

TEST(BibleVerseTableEmptyChapters, ChaptersWithoutVersesArePassedOver) {
  CSmallBible bible{{{2, 0}, {0}, {1}}, 0, {}};
  CBibleVerseTable table(bible);
  uint32_t book = 0, chapter = 0, verse = 0;
  // Verses 0 and 1 fill 1:1; the empty 1:2 and 2:1 take no number, so 2 falls on 3:1.
  table.GetBookChapterVerse(2, book, chapter, verse);
  EXPECT_EQ(book, 3u);
  EXPECT_EQ(chapter, 1u);
  EXPECT_EQ(verse, 1u);
}

}  // namespace
}  // namespace fenkapputil

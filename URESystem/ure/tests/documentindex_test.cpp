/*
 * Checks the index of one document: its properties, chapters, verses and page range, found by
 * position, by index or by number. A writer builds a segment, a helper copies it into shared
 * memory, and the index decodes that. Queries differ in how they fail: a search returns false,
 * while access by index throws, with one exception type for data that was not indexed and another
 * for an index out of range. The last test covers segments whose bytes do not fit their tables;
 * there the decoding must end in a format exception.
 */
#include "ure/search/documentindex.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "librarywriter/documentindexwriter.h"
#include "ure/ureexceptions.h"

namespace ure::tests {
namespace {

using librarywriter::CDocumentIndexWriter;
using librarywriter::SIndexedChapter;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// The bytes are copied into a shared buffer because the index is used after the segment string,
// often a temporary, is gone. The 3 is the language that GetLanguage reports, and the reference
// names document 2 of publication 1.
std::unique_ptr<CDocumentIndex> Index(const std::string& segment) {
  const sgutil::TMngPointer<uint8_t> bytes =
      ure::MakeSharedBytes(static_cast<uint32_t>(segment.size()));
  std::memcpy(bytes.Get(), segment.data(), segment.size());
  return std::make_unique<CDocumentIndex>(bytes, static_cast<uint32_t>(segment.size()), 3,
                                          CDocumentReference(2, 1));
}

// Chapter 1 at [10, 40) with a lead text [10, 14) and verses 1, 2, 2 (a
// second piece of 8 bytes that runs into verse 3) and 3; chapter 2 at
// [40, 40) without verses; chapter 3 at [50, 60) with verse 1.
std::string Segment() {
  CDocumentIndexWriter writer;
  writer.SetProperty(1, 77);
  // A chapter lists its number, start and length, then the start and length of its lead text, then
  // verses as number, start and length. So 10, 30 covers [10, 40), and verse piece {2, 26, 8}
  // covers [26, 34), two bytes into verse 3.
  writer.AddChapter({1, 10, 30, 10, 4, {{1, 14, 6}, {2, 20, 6}, {2, 26, 8}, {3, 32, 8}}});
  writer.AddChapter({2, 40, 0, 40, 0, {}});
  writer.AddChapter({3, 50, 10, 50, 0, {{1, 50, 10}}});
  return writer.Build();
}

// Bits fill each byte from the lowest up. After 0x0C come the twelve zero bits, which take the
// second byte and the low half of the third; the high half of 0x40 is the width 4, and the last
// byte holds the ending tag and padding.
TEST(DocumentIndex, WriterLaysOutAnEmptySegmentBitByBit) {
  // A bit count of 12, twelve absent properties (one 0 bit each), the tag
  // width 4 and the ending tag 0.
  EXPECT_EQ(CDocumentIndexWriter().Build(), std::string("\x0C\x00\x40\x00", 4));
  const auto index = Index(CDocumentIndexWriter().Build());
  // An absent document id reads as -1.
  EXPECT_EQ(index->GetProperties().GetDocumentId(), -1);
  EXPECT_FALSE(index->HasChapters());
  EXPECT_FALSE(index->HasPages());
}

TEST(DocumentIndex, FindsChaptersAndVersesByPosition) {
  const auto index = Index(Segment());
  EXPECT_EQ(index->GetProperties().GetDocumentId(), 77);
  EXPECT_EQ(index->GetLanguage(), 3);
  ASSERT_EQ(index->GetChapterCount(), 3u);
  // A position outside the chapters finds the next one, with exact set to false: 0 leads to
  // chapter 1, and 45, in the gap between 40 and 50, to chapter 3. Chapter 2 has no length but
  // still matches its own start exactly. Nothing follows 60, so that search fails.
  struct SCase {
    int32_t position;
    bool found;
    bool exact;
    int32_t chapter;
  };
  for (const SCase& c :
       {SCase{0, true, false, 1}, SCase{12, true, true, 1}, SCase{40, true, true, 2},
        SCase{45, true, false, 3}, SCase{58, true, true, 3}, SCase{60, false, false, 0}}) {
    SCOPED_TRACE(c.position);
    // Starting from the opposite of the expected value proves that the call writes exact itself.
    bool exact = !c.exact;
    IDocumentIndex::CChapterInfo chapter;
    EXPECT_EQ(index->FindChapter(c.position, false, exact, chapter), c.found);
    if (c.found) {
      EXPECT_EQ(exact, c.exact);
      EXPECT_EQ(chapter.GetNumber(), c.chapter);
    }
  }
  bool exact = false;
  IDocumentIndex::CVerseInfo verse;
  // Position 22 lies in [20, 26), the first piece of verse 2 and the second entry of its chapter.
  // Verse indexes count from 0 within the chapter, so position 52 in chapter 3 gives 0 again.
  ASSERT_TRUE(index->FindVerse(22, false, exact, verse));
  EXPECT_TRUE(exact);
  EXPECT_EQ(verse.GetNumber(), 2);
  EXPECT_EQ(verse.GetIndex(), 1);
  ASSERT_TRUE(index->FindVerse(52, false, exact, verse));
  EXPECT_EQ(verse.GetIndex(), 0);
  // Chapter 2 holds no verse.
  EXPECT_FALSE(index->FindVerse(40, false, exact, verse));

  IDocumentIndex::CChapterInfo chapter;
  index->GetChapter(chapter, 0);
  EXPECT_EQ(chapter.GetVerseCount(), 4);
  EXPECT_EQ(chapter.GetLeadTextStart(), 10);
  EXPECT_EQ(chapter.GetLeadTextLength(), 4);
  // Index 3 is verse number 3 only because verse 2 takes two entries; in general an index is not a
  // number less one.
  index->GetVerse(verse, chapter, 3);
  EXPECT_EQ(verse.GetNumber(), 3);
  EXPECT_THAT([&] { index->GetVerse(verse, chapter, 4); },
              ThrowsMessage<CDocumentIndexElementIndexOutOfBounds>(
                  HasSubstr("a document verse out of bounds.")));
  EXPECT_THAT([&] { index->GetChapter(chapter, 3); },
              ThrowsMessage<CDocumentIndexElementIndexOutOfBounds>(
                  HasSubstr("a document chapter out of bounds.")));
}

TEST(DocumentIndex, FindsVersesByNumberLeavingOutShortFragmentsThatRunOn) {
  const auto index = Index(Segment());
  std::vector<IDocumentIndex::CVerseInfo> verses;
  ASSERT_TRUE(index->FindVersesByNumber(1, 2, verses));
  // The second piece (8 bytes from 26) runs into verse 3 at 32.
  ASSERT_EQ(verses.size(), 1u);
  EXPECT_EQ(verses[0].GetTextStart(), 20);
  // A search that finds nothing also empties the vector, so results of the earlier call cannot be
  // mistaken for new ones.
  EXPECT_FALSE(index->FindVersesByNumber(2, 1, verses));
  EXPECT_TRUE(verses.empty());
  IDocumentIndex::CChapterInfo chapter;
  EXPECT_TRUE(index->FindChapterByNumber(3, chapter));
  EXPECT_EQ(chapter.GetIndex(), 2);
  EXPECT_FALSE(index->FindChapterByNumber(4, chapter));
}

TEST(DocumentIndex, RefusesQueriesForDataItDoesNotHold) {
  CDocumentIndexWriter writer;
  writer.SetPages(3, 9);
  const auto index = Index(writer.Build());
  int32_t first = 0;
  int32_t last = 0;
  EXPECT_TRUE(index->GetDocumentPageRange(first, last));
  EXPECT_EQ(first, 3);
  EXPECT_EQ(last, 9);
  // Without a chapter area the count is 0 and a search by number returns false, but asking for a
  // chapter or a verse position throws, so a caller can tell "not indexed" from "not found".
  EXPECT_EQ(index->GetChapterCount(), 0u);
  IDocumentIndex::CChapterInfo chapter;
  EXPECT_FALSE(index->FindChapterByNumber(1, chapter));
  EXPECT_THAT([&] { index->GetChapter(chapter, 0); },
              ThrowsMessage<CDocumentIndexDataNotIndexed>(
                  HasSubstr("non-indexed document chapter information.")));
  bool exact = false;
  IDocumentIndex::CVerseInfo verse;
  EXPECT_THAT([&] { index->FindVerse(0, false, exact, verse); },
              ThrowsMessage<CDocumentIndexDataNotIndexed>(
                  HasSubstr("non-indexed  document verse information.")));
}

TEST(DocumentIndex, RefusesSegmentsCutShortAndTablesThatDoNotFit) {
  const std::string whole = Segment();
  for (size_t n = 0; n < whole.size(); ++n) {
    SCOPED_TRACE(n);
    // Building and querying stand together because either step may be the one that notices the
    // cut.
    EXPECT_THROW(
        {
          const auto index = Index(whole.substr(0, n));
          index->GetChapterCount();
        },
        CDocumentIndexAreaFormatException);
  }
  // A chapter area that announces more records than it holds.
  codecwriters::CBitWriter area;
  area.WriteCode("10");  // BTEC1 of 16
  area.Write(15, 4);
  // These fields come to 34 bits, and the area ends with them although the count announced sixteen
  // records.
  for (const unsigned bits : {4u, 5u, 5u, 4u, 4u, 4u, 4u, 4u}) area.Write(1, bits);
  CDocumentIndexWriter writer;
  writer.AddRawArea(8, area);
  // Building the index stands outside the expectation and must succeed. The damage shows when the
  // chapters are first counted; until then HasChapters reports them, because their area is
  // present.
  const auto index = Index(writer.Build());
  EXPECT_TRUE(index->HasChapters());
  EXPECT_THROW(index->GetChapterCount(), CDocumentIndexAreaFormatException);
}

}  // namespace
}  // namespace ure::tests

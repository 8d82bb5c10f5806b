/*
 * Checks the table that assigns runs of documents to chapter or section numbers. An entry has a
 * number, a first document and a count, stored in bit fields whose widths the table itself
 * declares. Lookup goes from a document to the number of the first matching entry in table order,
 * or from a number to the runs that carry it. The tests compare the writer with known bytes, the
 * lookup with a plain scan, and damaged tables with the exception that belongs to their kind.
 */
#include "ure/publication/documentruntable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "librarywriter/documentruntablewriter.h"
#include "ure/publication/publicationexceptions.h"

namespace ure::tests {
namespace {

using librarywriter::DocumentRunTableChunk;
using librarywriter::SDocumentRun;
using librarywriter::SDocumentRunWidths;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// The string is often a temporary, so the table must have decoded or copied what it needs by the
// time it is returned. The kind decides which exception type and wording a damaged table produces.
CDocumentRunTable Chapters(const std::string& bytes) {
  return CDocumentRunTable(reinterpret_cast<const uint8_t*>(bytes.data()),
                           static_cast<uint32_t>(bytes.size()), CDocumentRunTable::EKind::kChapter);
}

// In the last byte, 0x16, bits 1 and 2 hold the number 3 and bits 3 and 4 the first document 2.
// The count has width 0 and takes no bits, which the reader understands as a run of one document.
TEST(DocumentRunTable, WriterLaysOutTheFieldsBitByBit) {
  // Version 1; BTEC2 of 1 (00, payload 0); widths 2, 2, 0; number 3 and
  // first 2, least significant bit first.
  EXPECT_EQ(DocumentRunTableChunk({{3, 2, 1}}, SDocumentRunWidths{2, 2, 0}),
            std::string("\x01\x10\x01\x16", 4));
}

TEST(DocumentRunTable, WithoutCountFieldEachEntryHoldsOneDocument) {
  // Chapter 1 at documents 0 and 5 (two entries), chapter 2 at document 3.
  const CDocumentRunTable table =
      Chapters(DocumentRunTableChunk({{1, 0, 1}, {2, 3, 1}, {1, 5, 1}}));
  ASSERT_EQ(table.GetRuns().size(), 3u);
  struct SCase {
    uint32_t document;
    bool found;
    uint32_t chapter;
  };
  for (const SCase& c : {SCase{0, true, 1}, SCase{1, false, 0}, SCase{3, true, 2},
                         SCase{4, false, 0}, SCase{5, true, 1}, SCase{6, false, 0}}) {
    SCOPED_TRACE(c.document);
    // The lookup must leave this 0 alone when it finds nothing, as the cases with chapter 0
    // expect.
    uint32_t chapter = 0;
    EXPECT_EQ(table.FindDocument(c.document, chapter), c.found);
    EXPECT_EQ(chapter, c.chapter);
  }
  // The vectors start with a value each to show that GetDocuments appends and does not clear.
  // Entries with the same number come out in table order.
  std::vector<uint32_t> firsts = {99};
  std::vector<uint32_t> counts = {98};
  EXPECT_TRUE(table.GetDocuments(1, firsts, counts));
  EXPECT_THAT(firsts, ElementsAre(99, 0, 5));
  EXPECT_THAT(counts, ElementsAre(98, 1, 1));
  EXPECT_FALSE(table.GetDocuments(7, firsts, counts));
}

// Chapter 4 covers documents 2 to 6 and chapter 3 covers 0 to 9, so document 3 lies in both and
// goes to 4, the earlier entry, while 9 is left to chapter 3. The last run ends at 0x7FFFFFF0 +
// 0x20 - 1 = 0x8000000F, beyond the range of a signed 32-bit number.
TEST(DocumentRunTable, FirstEntryInTableOrderWinsAndEmptyRunsHoldNothing) {
  const CDocumentRunTable table =
      Chapters(DocumentRunTableChunk({{9, 0, 0}, {4, 2, 5}, {3, 0, 10}, {8, 0x7FFFFFF0u, 0x20}}));
  uint32_t chapter = 0;
  EXPECT_TRUE(table.FindDocument(0, chapter));
  EXPECT_EQ(chapter, 3u);  // not 9, whose run is empty
  EXPECT_TRUE(table.FindDocument(3, chapter));
  EXPECT_EQ(chapter, 4u);
  EXPECT_TRUE(table.FindDocument(9, chapter));
  EXPECT_EQ(chapter, 3u);
  // Fields as wide as the format allows.
  EXPECT_TRUE(table.FindDocument(0x8000000Fu, chapter));
  EXPECT_EQ(chapter, 8u);
  EXPECT_FALSE(table.FindDocument(10, chapter));
}

TEST(DocumentRunTable, FindsDocumentsAsAScanInTableOrderWould) {
  // The fixed seed gives the same tables on every run, so a failure can be repeated from the
  // traced table and document.
  std::mt19937 random(5);
  for (int table = 0; table < 200; ++table) {
    std::vector<SDocumentRun> runs(random() % 12);
    for (SDocumentRun& run : runs) {
      run = {static_cast<uint32_t>(random() % 5), static_cast<uint32_t>(random() % 40),
             static_cast<uint32_t>(random() % 9)};
    }
    const CDocumentRunTable decoded = Chapters(DocumentRunTableChunk(runs));
    // A run starts at 39 at the latest and holds at most 8 documents, so 46 is the last one
    // possible and the loop also asks well past the end. The small ranges make overlaps, empty
    // runs and repeated numbers frequent.
    for (uint32_t document = 0; document < 55; ++document) {
      SCOPED_TRACE(testing::Message() << "table " << table << ", document " << document);
      bool expected = false;
      uint32_t expectedNumber = 0;
      // The expected answer is the rule in its simplest form: the first run in table order that
      // contains the document wins.
      for (const SDocumentRun& run : runs) {
        if (document >= run.first && document < run.first + run.count) {
          expected = true;
          expectedNumber = run.number;
          break;
        }
      }
      uint32_t number = 0;
      ASSERT_EQ(decoded.FindDocument(document, number), expected);
      ASSERT_EQ(number, expectedNumber);
    }
  }
}

TEST(DocumentRunTable, RefusesOtherVersionsAndTablesCutShort) {
  EXPECT_THAT(
      [] {
        Chapters(DocumentRunTableChunk({{1, 0, 1}}, std::nullopt, 2));
      },
      ThrowsMessage<CChapterTableFormatException>(HasSubstr("Incorrect chapter table version")));
  // The same bytes with version 2 are read as a section table, so the difference in the exception
  // comes from the kind alone.
  const std::string bytes = DocumentRunTableChunk({{1, 0, 1}}, std::nullopt, 2);
  EXPECT_THAT(
      [&] {
        CDocumentRunTable(reinterpret_cast<const uint8_t*>(bytes.data()),
                          static_cast<uint32_t>(bytes.size()), CDocumentRunTable::EKind::kSection);
      },
      ThrowsMessage<CSectionTableFormatException>(HasSubstr("Incorrect section table version")));
  // A count that the bytes cannot hold, and every proper prefix.
  EXPECT_THROW(Chapters(DocumentRunTableChunk({{1, 0, 1}}, SDocumentRunWidths{8, 8, 8}, 1, 60000)),
               CChapterTableFormatException);
  // Large and small values together force wide fields: 70000 needs 17 bits. The complete table has
  // to decode in the end, which shows that the failures in the loop come from the cut and not from
  // the data.
  const std::string whole = DocumentRunTableChunk({{300, 70000, 3}, {2, 1, 1}});
  for (size_t n = 0; n < whole.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_THROW(Chapters(whole.substr(0, n)), CChapterTableFormatException);
  }
  EXPECT_EQ(Chapters(whole).GetRuns().size(), 2u);
}

}  // namespace
}  // namespace ure::tests

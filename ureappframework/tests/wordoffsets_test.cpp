/*
 * Checks two functions that undo each other: CountWordStarts turns a byte range into a number of
 * word starts and a pad, and PositionFromWordOffsets walks from paragraphs, words and pad back to
 * a byte offset. Offsets are in bytes at two per code, so code n lies at 2n. The later tests feed
 * in values that no count would give, and expect an answer inside the text all the same.
 */
#include "ureappframework/browser/wordoffsets.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <tuple>
#include <vector>

#include "compositefixtures/compositefixtures.h"
#include "ureappframework/tests/wordoffsetsfuzzing.h"

namespace ureappframework {
namespace {

using compositefixtures::CMemoryDocument;

constexpr char16_t kBlank = 0xFB61;
constexpr char16_t kEnd = 0xFB68;

TEST(WordOffsets, CountWordStartsCountsRunsOfBlanksAndThePadAfterTheLastRun) {
  struct SRow {
    std::u16string codes;
    int32_t words;
    int32_t pad;
  };
  // The literals are split after each escape because a hex escape takes in every hex digit that
  // follows, and letters such as b, c and d would become part of the code. The pad counts from
  // after the first blank of the last run: a, blank, blank, b gives one word and a pad of 2, the
  // second blank and b.
  const std::vector<SRow> rows = {
      {u"ab\xFB61"
       u"cd",
       1, 2},
      {u"a\xFB61\xFB61"
       u"b",
       1, 2},
      {u"\xFB61", 0, 1},
      {u"", 0, 0},
      {u"abc", 0, 3},
      {u"a\xFB93"
       u"b\xFBF0\xFB57"
       u"cd",
       2, 3},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::vector<int>(row.codes.begin(), row.codes.end())));
    CMemoryDocument document(row.codes + u"\xFB6A");
    // Starting from -1 shows that both results are written, even for the empty range, which must
    // give 0 and 0.
    int32_t words = -1;
    int32_t pad = -1;
    CountWordStarts(document, 0, static_cast<int32_t>(row.codes.size() * 2), words, pad);
    EXPECT_EQ(words, row.words);
    EXPECT_EQ(pad, row.pad);
  }
}

// The text is 10 bytes long. From 4 to 1000 the range holds the blank, c and d, giving 1 and 2;
// from 8 back to 2 it is empty; from -20 to 7 it holds a, b and the blank, and the odd last byte
// does not bring in c.
TEST(WordOffsets, CountWordStartsStaysInsideTheText) {
  CMemoryDocument document(
      u"ab\xFB61"
      u"cd");
  int32_t words = -1;
  int32_t pad = -1;
  // Past the end, backwards and an odd length.
  CountWordStarts(document, 4, 1000, words, pad);
  EXPECT_EQ(words, 1);
  EXPECT_EQ(pad, 2);
  CountWordStarts(document, 8, 2, words, pad);
  EXPECT_EQ(words, 0);
  EXPECT_EQ(pad, 0);
  CountWordStarts(document, -20, 7, words, pad);
  EXPECT_EQ(words, 1);
  EXPECT_EQ(pad, 0);
}

// Every place of a text made with CountWordStarts leads back to itself.
TEST(WordOffsets, PositionFromWordOffsetsInvertsCountWordStarts) {
  const std::u16string text = std::u16string(u"In the") + kBlank + u"beginning" + kEnd + kEnd +
                              u"God" + kBlank + kBlank + u"made it" + kEnd + u"x" + kBlank + u"y" +
                              u"\xFB6A";
  CMemoryDocument document(text);
  for (uint32_t position = 0; position < text.size() * 2 - 2; position += 2) {
    if (text[position / 2] == kEnd) continue;
    SCOPED_TRACE(position);
    const uint32_t start = document.GetParagraphStart(position);
    int32_t paragraphs = 0;
    // Hops from one paragraph end to the next, since a paragraph's end is the offset after its end
    // code and so the start of the following one. For the G of God at 36 the hops are 0, 34, 36,
    // which makes two paragraphs; the second is a lone end code.
    for (uint32_t p = 0; p < start; p = document.GetParagraphEnd(p)) ++paragraphs;
    int32_t words = 0;
    int32_t pad = 0;
    CountWordStarts(document, static_cast<int32_t>(start), static_cast<int32_t>(position), words,
                    pad);
    EXPECT_EQ(PositionFromWordOffsets(document, paragraphs, words, pad, false),
              static_cast<int32_t>(position));
  }
  // (-1, -1) names the paragraph's end.
  EXPECT_EQ(PositionFromWordOffsets(document, 0, -1, -1, false),
            static_cast<int32_t>(2 * text.find(kEnd) + 2));
}

// Places from the clipboard or a favorites file: every answer lies in the
// text, and damaged text or huge counts end the walk.
TEST(WordOffsets, PlacesFromOutsideAreBoundedByTheText) {
  const std::u16string text = std::u16string(u"ab") + kBlank + u"cd" + kEnd + u"ef" + u"\xFB6A";
  CMemoryDocument document(text);
  const int32_t last = static_cast<int32_t>(text.size() * 2 - 2);
  struct SRow {
    int32_t paragraphs, words, pad;
    int32_t expected;
  };
  // Negative counts act as 0: -5 paragraphs with one word gives 6, the c. Too many words run on to
  // 12, the start of the next paragraph, and too many paragraphs or too large a pad stop at 16,
  // the last code.
  const std::vector<SRow> rows = {
      {0, 0, -50, 0}, {0, -3, 1, 2},       {INT_MAX, 1, 1, last}, {1, 0, 1000, last},
      {-5, 1, 0, 6},  {0, INT_MAX, 0, 12}, {1, 0, 1, 14},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::make_tuple(row.paragraphs, row.words, row.pad)));
    EXPECT_EQ(PositionFromWordOffsets(document, row.paragraphs, row.words, row.pad, false),
              row.expected);
  }
  CMemoryDocument empty(u"");
  EXPECT_EQ(PositionFromWordOffsets(empty, 3, 2, 1, false), 0);
  CMemoryDocument stuck(text);
  stuck.SetStuckParagraphs();
  EXPECT_EQ(PositionFromWordOffsets(stuck, INT_MAX, 0, 0, false), last);
}

// The first paragraph has a single run of blanks, so three words lead past it. With the flag the
// answer stays on the end code at 10; without it the place moves on to 12.
TEST(WordOffsets, StopAtParagraphEndHoldsAPlacePastTheLastWordAtTheEndCode) {
  const std::u16string text = std::u16string(u"ab") + kBlank + u"cd" + kEnd + u"ef" + u"\xFB6A";
  CMemoryDocument document(text);
  EXPECT_EQ(PositionFromWordOffsets(document, 0, 3, 0, true), 10);
  EXPECT_EQ(PositionFromWordOffsets(document, 0, 3, 0, false), 12);
}

TEST(WordOffsets, FuzzBodyRunsOverItsSeeds) {
  const std::vector<std::vector<uint8_t>> seeds = {
      {0xFF, 0xFF, 0xFF, 0x7F, 1, 0,    0,    0,    0xCE, 0xFF, 0xFF,
       0xFF, 1,    3,    'a',  0, 0x61, 0xFB, 0x68, 0xFB, 'b',  0},
      {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0},
      {2, 0, 0,    0,    2,    0,    0,    0,    2,   0, 0,    0,
       0, 9, 0x68, 0xFB, 0x68, 0xFB, 0x61, 0xFB, 'x', 0, 0x6A, 0xFB},
  };
  // The body aborts the process when a rule is broken instead of recording a test failure, and it
  // returns at once for a seed shorter than 14 bytes.
  for (const std::vector<uint8_t>& seed : seeds) fuzzing::FuzzWordOffsets(seed.data(), seed.size());
}

}  // namespace
}  // namespace ureappframework

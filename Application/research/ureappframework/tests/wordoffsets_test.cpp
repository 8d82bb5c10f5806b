// A research link's signed word offsets onto the unsigned walks
// (Application/research/ureapputil/tests/wordoffsets_test.cpp tests the walks themselves).

#include "ureappframework/browser/wordoffsets.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <tuple>
#include <vector>

#include "compositefixtures/compositefixtures.h"

namespace ureappframework {
namespace {

using compositefixtures::CMemoryDocument;

constexpr char16_t kBlank = 0xFB61;
constexpr char16_t kEnd = 0xFB68;

// (-1, -1) is the paragraph's end; other negative values count as 0 and
// never wrap into huge unsigned counts; every answer lies in the text.
TEST(LinkWordOffsets, NegativeValuesOfALinkAreZeroOrTheParagraphEnd) {
  const std::u16string text = std::u16string(u"ab") + kBlank + u"cd" + kEnd + u"ef" + u"\xFB6A";
  CMemoryDocument document(text);
  const uint32_t last = static_cast<uint32_t>(text.size() * 2 - 2);
  struct SRow {
    int32_t paragraphs, words, pad;
    uint32_t expected;
  };
  const std::vector<SRow> rows = {
      {0, -1, -1, 12},       {1, -1, -1, last},   {0, 0, -50, 0}, {0, -3, 1, 2},
      {INT_MAX, 1, 1, last}, {1, 0, 1000, last},  {-5, 1, 0, 6},  {0, INT_MAX, 0, 12},
      {1, 0, 1, 14},         {INT_MIN, -1, 0, 0}, {0, 1, -1, 6},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::make_tuple(row.paragraphs, row.words, row.pad)));
    EXPECT_EQ(PositionFromLinkWordOffsets(document, row.paragraphs, row.words, row.pad, false),
              row.expected);
  }
  EXPECT_EQ(PositionFromLinkWordOffsets(document, 0, 3, 0, true), 10u);
  CMemoryDocument stuck(text);
  stuck.SetStuckParagraphs();
  EXPECT_EQ(PositionFromLinkWordOffsets(stuck, INT_MAX, 0, 0, false), last);
}

}  // namespace
}  // namespace ureappframework

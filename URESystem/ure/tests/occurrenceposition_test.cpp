/*
 * Checks the three-way comparisons of occurrence positions, whose results are -1, 0 or 1. Tables
 * with fixed answers cover adjacency and the reach of each scope. A randomised test then sorts one
 * list twice, by comparison and by key tuple, and expects the same order from both.
 */
#include "ure/search/occurrenceposition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <tuple>
#include <vector>

namespace {

using ure::COccurrencePosition;

// Fixes publication, document, section and paragraph at 1, so the rows differ only in what
// adjacency looks at.
COccurrencePosition At(uint32_t sentence, uint32_t word, uint32_t count = 2, uint32_t extra = 0) {
  return COccurrencePosition(1, 1, 1, 1, sentence, word, count, extra);
}

TEST(OccurrencePosition, AdjacencyComparesTheLeftEndWithTheRightStart) {
  struct SRow {
    COccurrencePosition left;
    COccurrencePosition right;
    int expected;
  };
  // The left end is word + count + extra: 10 + 2 = 12 meets word 12, falls short of 13 and passes
  // 11, while 10 + 2 + 3 meets 15. In the last row the sum is 2^32; wrapped to 32 bits it would be
  // 0 and wrongly count as adjacent.
  const SRow rows[] = {
      {At(1, 10), At(1, 12), 0},
      {At(1, 10), At(1, 13), -1},
      {At(1, 10), At(1, 11), 1},
      {At(1, 10, 2, 3), At(1, 15), 0},
      // The sentence decides before any word.
      {At(1, 10), At(2, 0), -1},
      {At(2, 0), At(1, 100), 1},
      // An end beyond the word range stays beyond it.
      {At(1, 0xFFFFFFFF, 1), At(1, 0), 1},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(testing::Message() << row.left.sentence << ":" << row.left.word << " "
                                    << row.right.sentence << ":" << row.right.word);
    EXPECT_EQ(ure::CompareAdjacent(row.left, row.right), row.expected);
  }
  EXPECT_EQ(COccurrencePosition(1, 2, 3, 4, 5, 6, 7).extra, 0u);
}

TEST(OccurrencePosition, ScopesCompareTheirFieldsOnly) {
  const COccurrencePosition a(1, 2, 3, 4, 5, 6, 7, 8);
  EXPECT_EQ(ure::CompareSection(a, COccurrencePosition(1, 2, 3, 9, 9, 9, 9, 9)), 0);
  EXPECT_EQ(ure::CompareParagraph(a, COccurrencePosition(1, 2, 3, 9, 0, 0, 0, 0)), -1);
  EXPECT_EQ(ure::CompareSentence(a, COccurrencePosition(1, 2, 3, 4, 5, 0, 0, 0)), 0);
  EXPECT_EQ(ure::CompareWord(a, COccurrencePosition(1, 2, 3, 4, 5, 6, 0, 0)), 0);
  EXPECT_EQ(ure::CompareAll(a, COccurrencePosition(1, 2, 3, 4, 5, 6, 7, 0)), 1);
  // Fields compare as unsigned. Read as signed, 0xFFFFFFFF would be -1 and sort before 5.
  EXPECT_EQ(ure::CompareAll(COccurrencePosition(0xFFFFFFFF, 0, 0, 0, 0, 0, 0),
                            COccurrencePosition(5, 0, 0, 0, 0, 0, 0)),
            1);
}

// Each ordering sorts a list as sorting by its key tuple does; ties keep
// their order in both, so the two sorted lists are the same.
TEST(OccurrencePosition, OrderingsSortAsTheirKeyTuples) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 random(36);
  // Few distinct values, so that ties are common, and the top value.
  std::uniform_int_distribution<uint32_t> value(0, 4);
  // One draw in five gives the top value; otherwise a second draw gives 0 to 4.
  const auto field = [&] { return value(random) == 4 ? 0xFFFFFFFFu : value(random); };
  std::vector<COccurrencePosition> positions;
  for (int i = 0; i < 10000; ++i) {
    positions.emplace_back(field(), field(), field(), field(), field(), field(), field(), field());
  }
  using Compare = int (*)(const COccurrencePosition&, const COccurrencePosition&);
  using Key = std::array<uint32_t, 8>;
  const auto keyOf = [](const COccurrencePosition& p, int fields) {
    Key key{p.publication, p.document, p.section,   p.paragraph,
            p.sentence,    p.word,     p.wordCount, p.extra};
    // Zeroing the tail leaves only the leading fields to decide: with 3, publication, document and
    // section.
    std::fill(key.begin() + fields, key.end(), 0);
    return key;
  };
  const std::tuple<const char*, Compare, int> orderings[] = {
      {"section", &ure::CompareSection, 3},   {"paragraph", &ure::CompareParagraph, 4},
      {"sentence", &ure::CompareSentence, 5}, {"word", &ure::CompareWord, 6},
      {"all", &ure::CompareAll, 8},
  };
  for (const auto& [name, compare, fields] : orderings) {
    SCOPED_TRACE(name);
    std::vector<COccurrencePosition> byComparison = positions;
    std::stable_sort(byComparison.begin(), byComparison.end(),
                     [&](const auto& l, const auto& r) { return compare(l, r) < 0; });
    std::vector<COccurrencePosition> byKey = positions;
    std::stable_sort(byKey.begin(), byKey.end(), [&](const auto& l, const auto& r) {
      return keyOf(l, fields) < keyOf(r, fields);
    });
    for (size_t i = 0; i < positions.size(); ++i) {
      // All eight fields are compared, even for narrow orderings, so that a tie placed differently
      // shows up.
      ASSERT_EQ(keyOf(byComparison[i], 8), keyOf(byKey[i], 8)) << i;
    }
  }
}

}  // namespace

// The categorized hit list's row order, built with the library's checked
// containers and algorithms (_GLIBCXX_DEBUG), which assert on comparators
// that are not strict weak orderings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/internal/searchroworder.h"

namespace searchroworder_debug_test {
namespace {

using searchrows::RowBefore;
using searchrows::SortRows;
using searchrows::SRowKey;

::testing::AssertionResult IsStrictWeak(const std::vector<SRowKey>& keys, int32_t column,
                                        bool ascending) {
  // Tries the three laws on the keys by brute force: no row before itself, no pair before each
  // other, and a before b before c implies a before c. That takes on the order of n cubed
  // comparisons, so keep the key lists passed here short.
  const auto n = static_cast<uint32_t>(keys.size());
  const auto before = [&](uint32_t a, uint32_t b) {
    return RowBefore(keys, a, b, column, ascending);
  };
  for (uint32_t a = 0; a < n; ++a) {
    if (before(a, a)) return ::testing::AssertionFailure() << a << " before itself";
    for (uint32_t b = 0; b < n; ++b) {
      if (before(a, b) && before(b, a)) return ::testing::AssertionFailure() << "both ways";
      for (uint32_t c = 0; c < n; ++c) {
        if (before(a, b) && before(b, c) && !before(a, c)) {
          return ::testing::AssertionFailure()
                 << a << " < " << b << " < " << c << " but not " << a << " < " << c;
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(SearchRowOrder, NumbersCountsAndTextsCloseNoCycle) {
  // A (number 1, 9 hits), B (no number, 5 hits), C (number 2, 1 hit): by
  // numbers where both have one and by counts otherwise, A < C < B < A.
  const std::vector<SRowKey> keys{{"a", "1", 1, 9}, {"b", "x", 0, 5}, {"c", "2", 2, 1}};
  for (const int32_t column : {0, 1, 2, 3}) {
    for (const bool ascending : {true, false}) {
      // Packs column and direction into one number for the failure message: 21 is column 2
      // ascending, 20 is column 2 descending.
      SCOPED_TRACE(column * 10 + (ascending ? 1 : 0));
      EXPECT_TRUE(IsStrictWeak(keys, column, ascending));
    }
  }
  struct Row {
    int32_t column;
    std::vector<uint32_t> ascending;
  };
  // Column 1 puts the numbered rows first, 1 then 2, and the row whose number is 0 after them,
  // hence 0, 2, 1. Column 2 sorts by count, 1, 5, 9, hence 2, 1, 0.
  for (const Row& row :
       {Row{0, {0, 1, 2}}, Row{1, {0, 2, 1}}, Row{2, {2, 1, 0}}, Row{3, {0, 1, 2}}}) {
    SCOPED_TRACE(row.column);
    // Differs from the four ascending results, so a sort that left the vector untouched would
    // fail.
    std::vector<uint32_t> order{1, 2, 0};
    SortRows(order, keys, row.column, true);
    EXPECT_EQ(order, row.ascending);
    SortRows(order, keys, row.column, false);
    EXPECT_EQ(order, std::vector<uint32_t>(row.ascending.rbegin(), row.ascending.rend()));
  }
}

TEST(SearchRowOrder, RandomRowsSortToOneOrderAndDescendingIsItsReverse) {
  std::mt19937 random(20261214);
  // Few letters, numbers and counts: many ties, which the supplier row ends.
  const auto text = [&] {
    // One to three letters out of three give at most 3 + 9 + 27 = 39 different texts, so 10000
    // rows must repeat them.
    std::string result(1 + random() % 3, 'a');
    for (char& c : result) c = static_cast<char>('a' + random() % 3);
    return result;
  };
  std::vector<SRowKey> keys(10000);
  for (SRowKey& key : keys) {
    key.title = text();
    key.second = text();
    // The cast comes before the subtraction because the generator's result is unsigned and would
    // wrap below zero. The range is -2 to 4.
    key.number = static_cast<int64_t>(random() % 7) - 2;
    key.count = static_cast<uint32_t>(random() % 4);
  }
  for (const int32_t column : {0, 1, 2, 5}) {
    SCOPED_TRACE(column);
    std::vector<uint32_t> ascending;
    for (const bool up : {true, false}) {
      std::vector<uint32_t> first(keys.size());
      for (uint32_t row = 0; row < first.size(); ++row) first[row] = row;
      // The same rows start once shuffled and once in reverse. Equal results show that ties are
      // settled by the row and not by where a row stood before the sort.
      std::vector<uint32_t> second(first.rbegin(), first.rend());
      std::shuffle(first.begin(), first.end(), random);
      SortRows(first, keys, column, up);
      SortRows(second, keys, column, up);
      ASSERT_EQ(first, second);
      for (size_t i = 1; i < first.size(); ++i)
        ASSERT_FALSE(RowBefore(keys, first[i], first[i - 1], column, up)) << i;
      if (up) {
        ascending = first;
      } else {
        // Ties must turn round as well: a descending order that still listed equal rows by rising
        // row number would fail here.
        EXPECT_EQ(first, std::vector<uint32_t>(ascending.rbegin(), ascending.rend()));
      }
    }
  }
}

TEST(SearchRowOrder, ARowPastTheKeysThrowsBeforeTheSort) {
  const std::vector<SRowKey> keys(2);
  // Two keys allow rows 0 and 1, so row 2 is the first one past the end.
  std::vector<uint32_t> order{0, 1, 2};
  EXPECT_THROW(SortRows(order, keys, 0, true), std::out_of_range);
}

}  // namespace
}  // namespace searchroworder_debug_test

// The navigation list's row order, built with the library's checked
// containers and algorithms (_GLIBCXX_DEBUG), which assert on comparators
// that are not strict weak orderings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/internal/navigationroworder.h"

namespace navigationroworder_debug_test {
namespace {

using navigationrows::RowBefore;
using navigationrows::SortRows;
using navigationrows::SRowKey;

// Whether the relation is a strict weak ordering over all the rows.
::testing::AssertionResult IsStrictWeak(const std::vector<SRowKey>& keys, int32_t column,
                                        bool ascending) {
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

TEST(NavigationRowOrder, ATextBetweenTwoNumbersClosesNoCycle) {
  // The second texts "10", "(5)" and "9": the collation puts "(5)" between
  // the others, but only two of them hold a number.
  const std::vector<SRowKey> keys{{"a", "10", 10}, {"a", "5", 0}, {"a", "9", 9}};
  for (const int32_t column : {0, 1}) {
    for (const bool ascending : {true, false}) {
      SCOPED_TRACE(column * 10 + (ascending ? 1 : 0));
      EXPECT_TRUE(IsStrictWeak(keys, column, ascending));
    }
  }
  std::vector<uint32_t> order{0, 1, 2};
  SortRows(order, keys, 1, true);
  // Numbers first and in their order (9 before 10), then the rest.
  EXPECT_EQ(order, (std::vector<uint32_t>{2, 0, 1}));
  SortRows(order, keys, 1, false);
  EXPECT_EQ(order, (std::vector<uint32_t>{1, 0, 2}));
}

TEST(NavigationRowOrder, RandomRowsSortToOneOrder) {
  std::mt19937 random(20261214);
  // Few letters and numbers: many ties, which the supplier row ends.
  const auto text = [&] {
    std::string result(1 + random() % 3, 'a');
    for (char& c : result) c = static_cast<char>('a' + random() % 3);
    return result;
  };
  std::vector<SRowKey> keys(10000);
  for (SRowKey& key : keys) {
    key.first = text();
    key.second = text();
    key.number = static_cast<int64_t>(random() % 7) - 2;
  }
  for (const int32_t column : {0, 1, 2}) {
    for (const bool ascending : {true, false}) {
      SCOPED_TRACE(column * 10 + (ascending ? 1 : 0));
      std::vector<uint32_t> first(keys.size());
      for (uint32_t row = 0; row < first.size(); ++row) first[row] = row;
      std::vector<uint32_t> second(first.rbegin(), first.rend());
      std::shuffle(first.begin(), first.end(), random);
      SortRows(first, keys, column, ascending);
      SortRows(second, keys, column, ascending);
      EXPECT_EQ(first, second);
      for (size_t i = 1; i < first.size(); ++i) {
        ASSERT_FALSE(RowBefore(keys, first[i], first[i - 1], column, ascending)) << i;
      }
    }
  }
}

TEST(NavigationRowOrder, RightToLeftComparesMagnitudes) {
  EXPECT_EQ(navigationrows::RowNumber(-12, true), 12);
  EXPECT_EQ(navigationrows::RowNumber(-12, false), -12);
  EXPECT_EQ(navigationrows::RowNumber(INT32_MIN, true), 0);
}

TEST(NavigationRowOrder, KeysWithoutCollationOrderAsTheCodes) {
  EXPECT_LT(navigationrows::CollationKey(u"\u0100", nullptr),
            navigationrows::CollationKey(u"\u0101", nullptr));
  EXPECT_LT(navigationrows::CollationKey(u"\u00FF", nullptr),
            navigationrows::CollationKey(u"\u0100", nullptr));
  EXPECT_LT(navigationrows::CollationKey(u"a", nullptr),
            navigationrows::CollationKey(u"ab", nullptr));
}

}  // namespace
}  // namespace navigationroworder_debug_test

#include "uresearch/occurrencelist.h"

#include <gtest/gtest.h>

#include <vector>

namespace occurrencelist_test {

using ure::COccurrence;

TEST(OccurrenceList, HandsOutInPositionOrderNewestOfEqualsFirst) {
  ure::COccurrenceList list;
  COccurrence out;
  EXPECT_FALSE(list.TakeFirst(out));
  // Equal positions told apart by their extents: the one added later comes
  // out first.
  const COccurrence older{1, 2, 0, 0, 0, 5, 1, 0};
  const COccurrence newer{1, 2, 0, 0, 0, 5, 2, 0};
  list.Add(COccurrence{1, 2, 0, 0, 0, 9, 1, 0});
  list.Add(older);
  list.Add(COccurrence{0, 7, 0, 0, 0, 1, 1, 0});
  list.Add(newer);
  const std::vector<COccurrence> expected = {
      {0, 7, 0, 0, 0, 1, 1, 0}, newer, older, {1, 2, 0, 0, 0, 9, 1, 0}};
  for (const COccurrence& occurrence : expected) {
    ASSERT_TRUE(list.TakeFirst(out));
    EXPECT_EQ(out, occurrence);
  }
  EXPECT_FALSE(list.TakeFirst(out));
}

TEST(OccurrenceList, TakesAHugeAscendingListAndClearsIt) {
  // A common word of a long document: added in ascending order, as terms
  // deliver them; neither adding nor releasing may degrade with the count.
  ure::COccurrenceList list;
  constexpr uint32_t kCount = 200000;
  for (uint32_t word = 0; word < kCount; ++word)
    list.Add(COccurrence{0, 0, 0, 0, word / 20, word, 1, 0});
  COccurrence out;
  ASSERT_TRUE(list.TakeFirst(out));
  EXPECT_EQ(out.word, 0u);
  // Taking interleaved with adding keeps the order.
  list.Add(COccurrence{0, 0, 0, 0, 0, 0, 1, 0});
  uint32_t taken = 0;
  uint32_t previous = 0;
  bool ascending = true;
  while (list.TakeFirst(out)) {
    ascending = ascending && out.word >= previous;
    previous = out.word;
    ++taken;
  }
  EXPECT_TRUE(ascending);
  EXPECT_EQ(taken, kCount);
  list.Add(out);
  list.Clear();
  EXPECT_FALSE(list.TakeFirst(out));
}

}  // namespace occurrencelist_test

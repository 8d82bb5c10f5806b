// The collation's pool: block limits, reuse of released blocks and
// zero-filling.

#include "fenkboimp/internal/memarea.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using fenk::memarea;

constexpr uint32_t kBlockUnits = 0x8000;
constexpr uint32_t kUsableUnits = 32764;

class MemAreaTest : public testing::Test {
 protected:
  memarea pool{kBlockUnits, kUsableUnits};
};

TEST_F(MemAreaTest, AFullNormalBlockFitsAndALargerRequestNeedsALargeBlock) {
  memarea::memlist* list = pool.CreateList();
  EXPECT_NE(pool.Allocate(list, kUsableUnits), nullptr);
  EXPECT_EQ(list->normal_bytes, kBlockUnits * 2);
  EXPECT_EQ(pool.Allocate(list, kUsableUnits + 1), nullptr);
  EXPECT_FALSE(pool.NewBlock(list, kUsableUnits + 1));
  uint16_t* large = pool.AllocateAny(list, kUsableUnits + 1);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(large[kUsableUnits], 0);
  EXPECT_EQ(list->large_bytes, (kUsableUnits + 1) * 2 + 8);
  EXPECT_EQ(pool.GetTotal(), kBlockUnits * 2 + (kUsableUnits + 1) * 2 + 8);
  pool.ReleaseList(list);
  // The large block goes back to the system, the normal one to the pool.
  EXPECT_EQ(pool.GetTotal(), kBlockUnits * 2);
}

TEST_F(MemAreaTest, AllocationsComeOneAfterAnotherAndMoveToANewBlockWhenFull) {
  memarea::memlist* list = pool.CreateList();
  uint16_t* a = pool.Allocate(list, 10);
  uint16_t* b = pool.AllocateUncleared(list, 20);
  EXPECT_EQ(b, a + 10);
  EXPECT_NE(pool.Allocate(list, kUsableUnits - 30), nullptr);
  // The first block is full now.
  uint16_t* c = pool.AllocateAny(list, 1);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(list->normal_bytes, 2 * kBlockUnits * 2);
  EXPECT_EQ(list->first->next, list->current);
  // Up to 4096 units, a request that does not fit the current block takes a
  // new normal block rather than a large one.
  EXPECT_NE(pool.Allocate(list, kUsableUnits - 1 - 100), nullptr);
  EXPECT_NE(pool.AllocateAny(list, 200), nullptr);
  EXPECT_EQ(list->large, nullptr);
  EXPECT_EQ(list->normal_bytes, 3 * kBlockUnits * 2);
  pool.ReleaseList(list);
}

TEST_F(MemAreaTest, ANewListReusesReleasedBlocksZeroFilled) {
  memarea::memlist* list = pool.CreateList();
  uint16_t* data = pool.AllocateUncleared(list, 100);
  std::memset(data, 0xAB, 200);
  pool.ReleaseList(list);
  const uint32_t total = pool.GetTotal();

  memarea::memlist* again = pool.CreateList();
  uint16_t* reused = pool.Allocate(again, 100);
  EXPECT_EQ(reused, data);
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(reused[i], 0) << i;
  }
  EXPECT_EQ(pool.GetTotal(), total);
  pool.ReleaseList(again);
  pool.ReleaseList(nullptr);
}

}  // namespace

#include "sgutil/threads/fixedblockpool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "sgutil/core/platforminfo.h"

namespace sgutil {
namespace {

TEST(FixedBlockPool, BlocksHoldAPointerAndFillAPageAfterItsLink) {
  const std::size_t page = GetPageSize();
  EXPECT_EQ(CFixedBlockPool(2).GetBlockSize(), sizeof(void*));
  // 78 blocks of 52 bytes fill a 4096-byte page after its link.
  EXPECT_EQ(CFixedBlockPool(52).GetBlocksPerChunk(), (page - CFixedBlockPool::kChunkHeader) / 52);
  // A block larger than a page gets a chunk of its own.
  CFixedBlockPool large(static_cast<uint32_t>(page) * 2);
  EXPECT_EQ(large.GetBlocksPerChunk(), 1u);
  std::memset(large.Allocate(), 0xAB, page * 2);
  std::memset(large.Allocate(), 0xCD, page * 2);
}

TEST(FixedBlockPool, TheBlockFreedLastIsHandedOutNext) {
  CFixedBlockPool pool(52);
  void* first = pool.Allocate();
  void* second = pool.Allocate();
  EXPECT_NE(first, second);
  pool.Free(first);
  EXPECT_EQ(pool.Allocate(), first);
}

TEST(FixedBlockPool, LiveBlocksNeverOverlapAndKeepTheirBytes) {
  // Random allocations and releases over several chunks, checked against a
  // map of what each live block must hold.
  CFixedBlockPool pool(44);
  std::map<unsigned char*, unsigned char> live;
  std::mt19937 random(7);
  for (int step = 0; step < 5000; ++step) {
    if (live.empty() || random() % 3 != 0) {
      auto* block = static_cast<unsigned char*>(pool.Allocate());
      ASSERT_FALSE(live.contains(block));
      const auto fill = static_cast<unsigned char>(step);
      std::memset(block, fill, 44);
      live[block] = fill;
    } else {
      auto victim = std::next(live.begin(), static_cast<long>(random() % live.size()));
      for (int i = 0; i < 44; ++i) ASSERT_EQ(victim->first[i], victim->second);
      pool.Free(victim->first);
      live.erase(victim);
    }
  }
  for (const auto& [block, fill] : live) {
    for (int i = 0; i < 44; ++i) ASSERT_EQ(block[i], fill);
  }
}

}  // namespace
}  // namespace sgutil

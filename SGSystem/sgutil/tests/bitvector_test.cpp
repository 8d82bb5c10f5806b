/*
 * Checks a fixed-size bit array through its bit accessors and through its raw bytes, which expose
 * the storage size and bit order. Random sets are compared with a std::vector<bool>. Refused
 * accesses are followed by a look at the bytes, to show that nothing was written.
 */
#include "sgutil/core/bitvector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace sgutil {
namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

TEST(BitVector, KeepsOneByteMoreThanTheBitsNeed) {
  // The byte count is bits / 8 + 1 with the division rounded down, so multiples of 8 get a whole
  // extra byte: 8 gives 2, and 100 gives 12 + 1 = 13.
  const struct {
    uint32_t bits;
    uint32_t bytes;
  } cases[] = {{0, 1}, {1, 1}, {7, 1}, {8, 2}, {9, 2}, {16, 3}, {100, 13}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    const CBitVector bits(c.bits);
    EXPECT_EQ(bits.GetBitCount(), c.bits);
    EXPECT_EQ(bits.GetByteCount(), c.bytes);
    for (uint32_t i = 0; i < c.bytes; ++i) EXPECT_EQ(bits.GetBytes()[i], 0) << i;
  }
}

TEST(BitVector, FirstBitIsTheMostSignificant) {
  CBitVector bits(8);
  bits.Set(0);
  EXPECT_EQ(bits.GetBytes()[0], 0x80);
  bits.Set(7);
  EXPECT_EQ(bits.GetBytes()[0], 0x81);
  EXPECT_EQ(bits.GetBytes()[1], 0x00);
  EXPECT_TRUE(bits.Get(0));
  EXPECT_FALSE(bits.Get(1));
  EXPECT_TRUE(bits.Get(7));
}

TEST(BitVector, MatchesAModel) {
  std::mt19937 random(7);
  CBitVector bits(1000);
  std::vector<bool> model(1000);
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 300; ++i) {
      // Indexes may repeat, so setting a bit twice has to leave it set. Bits accumulate over the
      // three rounds.
      const uint32_t index = random() % 1000;
      bits.Set(index);
      model[index] = true;
    }
    for (uint32_t i = 0; i < 1000; ++i) ASSERT_EQ(bits.Get(i), model[i]) << i;
  }
  bits.Clear();
  for (uint32_t i = 0; i < 1000; ++i) ASSERT_FALSE(bits.Get(i)) << i;
  for (uint32_t i = 0; i < bits.GetByteCount(); ++i) ASSERT_EQ(bits.GetBytes()[i], 0) << i;
}

TEST(BitVector, IndexOutOfRangeThrowsAndChangesNothing) {
  const std::string text =
      "A logic exception occurred.\r\nAttempt to access a CBitVector index that is out of "
      "range.\r\nbitvector: ";
  // The first index past the end is the interesting one: in all three sizes it still falls inside
  // the stored bytes, as bit 8 lies in byte 1 of 2. The limit must therefore come from the bit
  // count.
  for (uint32_t size : {0u, 8u, 13u}) {
    SCOPED_TRACE(size);
    CBitVector bits(size);
    EXPECT_THAT([&] { bits.Get(size); },
                ThrowsMessage<CBitVectorIndexOutOfRangeException>(HasSubstr(text)));
    EXPECT_THAT([&] { bits.Set(size); },
                ThrowsMessage<CBitVectorIndexOutOfRangeException>(HasSubstr(text)));
    EXPECT_THROW(bits.Set(0xFFFFFFFF), CBitVectorIndexOutOfRangeException);
    for (uint32_t i = 0; i < bits.GetByteCount(); ++i) EXPECT_EQ(bits.GetBytes()[i], 0) << i;
  }
}

}  // namespace
}  // namespace sgutil

/*
 * Pins HashBytes to fixed results, since stored tables depend on them. The hash is a sum of 32-bit
 * words read lowest byte first: the first word counts as it is, and each later one is multiplied
 * by a prime from a cycle of 64. The tests compare known hashes and then recover the multipliers
 * one by one.
 */
#include "sgutil/text/hashbytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using sgutil::HashBytes;

uint32_t Hash(const std::string& bytes) { return HashBytes(bytes.data(), bytes.size()); }

bool IsPrime(uint32_t n) {
  if (n < 2) return false;
  // The 64-bit divisor keeps d * d from overflowing for n near the top of the 32-bit range.
  for (uint64_t d = 2; d * d <= n; ++d) {
    if (n % d == 0) return false;
  }
  return true;
}

// The multiplier of word k: 4 zero bytes, then word k = 1 and every other
// word 0.
uint32_t Multiplier(std::size_t k) {
  std::string bytes(4 + 4 * (k + 1), '\0');
  // The lowest byte set makes the word 1, so the hash is the multiplier itself.
  bytes[4 + 4 * k] = 1;
  return Hash(bytes);
}

std::string Sequence(std::size_t length) {
  std::string bytes;
  for (std::size_t i = 0; i < length; ++i) bytes.push_back(static_cast<char>(i & 0xFF));
  return bytes;
}

// Stored hash tables hold these values.
TEST(HashBytes, GivesTheStoredValues) {
  const struct {
    std::string bytes;
    uint32_t hash;
  } cases[] = {
      {"", 0},
      {"a", 0x61},
      {"abc", 0x636261},
      {"abcd", 0x64636261},
      {"abcde", static_cast<uint32_t>(0x64636261u + 0x65u * 3999999979u)},
      {"abcdefg", 0x361EC418},
      {std::string("\xFF\xFF\xFF\xFF", 4), 0xFFFFFFFF},
      {Sequence(263), 0x4E2119B4},
      {Sequence(300), 0x4F93EF8C},  // the primes cycle after 64 words
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    EXPECT_EQ(Hash(c.bytes), c.hash);
    // Alignment of the bytes does not matter.
    const std::string shifted = "." + c.bytes;
    EXPECT_EQ(HashBytes(shifted.data() + 1, c.bytes.size()), c.hash);
  }
}

TEST(HashBytes, MultipliesWordsByTheFixedPrimes) {
  std::vector<uint32_t> primes;
  for (std::size_t k = 0; k < 64; ++k) primes.push_back(Multiplier(k));
  EXPECT_EQ(primes[0], 3999999979u);
  EXPECT_EQ(primes[1], 4000000007u);
  EXPECT_EQ(primes[26], 4000000591u);
  EXPECT_EQ(primes[27], 4000000607u);
  EXPECT_EQ(primes[63], 4000001363u);
  // Word 64 starts the cycle again.
  EXPECT_EQ(Multiplier(64), primes[0]);
  EXPECT_EQ(Multiplier(127), primes[63]);

  // Every prime of the range, ascending, but 4000000597.
  std::vector<uint32_t> range;
  // Both ends belong to the range; exactly 64 primes must remain.
  for (uint32_t n = 3999999979u; n <= 4000001363u; ++n) {
    if (IsPrime(n) && n != 4000000597u) range.push_back(n);
  }
  EXPECT_TRUE(IsPrime(4000000597u));
  EXPECT_EQ(primes, range);
}

}  // namespace

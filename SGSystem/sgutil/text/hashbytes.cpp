/*
 * Computes a position-dependent sum: the first four bytes seed it, and each later word is
 * multiplied by a prime chosen by its index. Words are assembled by shifts, so the result does not
 * depend on the machine's byte order.
 */
#include "sgutil/text/hashbytes.h"

#include <array>

namespace sgutil {

namespace {

// Every prime from 3999999979 to 4000001363 except 4000000597, ascending.
// Stored tables depend on these exact values.
constexpr std::array<uint32_t, 64> kPrimes = {
    3999999979u, 4000000007u, 4000000009u, 4000000019u, 4000000063u, 4000000133u, 4000000157u,
    4000000163u, 4000000187u, 4000000229u, 4000000231u, 4000000241u, 4000000273u, 4000000351u,
    4000000373u, 4000000387u, 4000000427u, 4000000451u, 4000000453u, 4000000483u, 4000000531u,
    4000000553u, 4000000559u, 4000000561u, 4000000573u, 4000000579u, 4000000591u, 4000000607u,
    4000000619u, 4000000661u, 4000000663u, 4000000687u, 4000000723u, 4000000727u, 4000000733u,
    4000000787u, 4000000801u, 4000000813u, 4000000831u, 4000000861u, 4000000913u, 4000000951u,
    4000000981u, 4000001003u, 4000001039u, 4000001051u, 4000001099u, 4000001101u, 4000001113u,
    4000001119u, 4000001191u, 4000001197u, 4000001209u, 4000001221u, 4000001227u, 4000001249u,
    4000001261u, 4000001263u, 4000001297u, 4000001311u, 4000001333u, 4000001339u, 4000001351u,
    4000001363u,
};

// The little-endian value of count (at most 4) bytes.
inline uint32_t LoadLittleEndian(const unsigned char* bytes, std::size_t count) {
  uint32_t value = 0;
  // Runs from the last byte down so that bytes[0] ends up lowest: 01 02 gives 0x0201. Absent high
  // bytes stay zero.
  for (std::size_t i = count; i > 0; --i) value = (value << 8) | bytes[i - 1];
  return value;
}

}  // namespace

uint32_t HashBytes(const void* bytes, std::size_t length) {
  const auto* b = static_cast<const unsigned char*>(bytes);
  // With length 0 the pointer is never read, so null is fine. Trailing zeros do not count here: 41
  // and 41 00 both give 0x41.
  if (length <= 4) return LoadLittleEndian(b, length);

  uint32_t hash = LoadLittleEndian(b, 4);
  std::size_t offset = 4;
  std::size_t k = 0;
  for (; length - offset >= 4; offset += 4, ++k) {
    hash += LoadLittleEndian(b + offset, 4) * kPrimes[k % kPrimes.size()];
  }
  // k already points at the next prime. For 11 bytes, bytes 4 to 7 use kPrimes[0] and bytes 8 to
  // 10 use kPrimes[1].
  if (offset < length) {
    hash += LoadLittleEndian(b + offset, length - offset) * kPrimes[k % kPrimes.size()];
  }
  return hash;
}

}  // namespace sgutil

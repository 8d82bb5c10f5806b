#pragma once
// The value code of ATEC frames (docs/formats/atec.md): a 2-bit prefix, then
// a zero run of 1-16 or a signed value of up to 31 magnitude bits. Bits come
// from the source most significant first, in large blocks; past the end of
// the data every bit is 0, so missing values decode as zeros.

#include <cstdint>

#include "sgmmutil/ibitsource.h"

namespace sgmmutil::internal {

class CATECValueReader {
 public:
  explicit CATECValueReader(IBitSource& source) : m_source(source) {}
  CATECValueReader(const CATECValueReader&) = delete;
  CATECValueReader& operator=(const CATECValueReader&) = delete;

  // Fills values with the next count values. A run of zeros longer than the
  // values left fills them and ends the call; the excess is dropped.
  void ReadFrame(int32_t* values, uint32_t count);

 private:
  // The next count bits (1 to 31) as an unsigned number.
  uint32_t Bits(unsigned count) {
    if (m_held < count) Refill();
    const uint32_t value = static_cast<uint32_t>(m_bits >> (64 - count));
    m_bits <<= count;
    m_held -= count;
    return value;
  }

  void Refill();

  static constexpr uint16_t kBlockBits = 8192;

  IBitSource& m_source;
  uint8_t m_block[kBlockBits / 8];
  uint32_t m_next = 0;
  uint32_t m_end = 0;
  bool m_exhausted = false;
  // The next bits, left-aligned; m_held of them are valid, the rest 0.
  uint64_t m_bits = 0;
  unsigned m_held = 0;
};

}  // namespace sgmmutil::internal

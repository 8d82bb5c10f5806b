#pragma once
// The value code of ATEC frames (docs/formats/atec.md): a 2-bit prefix, then
// a zero run of 1-16 or a signed value of up to 31 magnitude bits. Bits come
// from the source most significant first, in large blocks; past the end of
// the data every bit is 0, so missing values decode as zeros. Codes are
// told apart by a table of their first bits, which gives their length and
// where their sign and magnitude lie.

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
  // The decoding itself, compiled once for any processor and once for
  // processors with single-instruction variable shifts (BMI2), which
  // ReadFrame picks where it can.
  void Read(int32_t* values, uint32_t count);
  void ReadPortable(int32_t* values, uint32_t count);
  void ReadWithBitShifts(int32_t* values, uint32_t count);
  void Refill();

  static constexpr uint16_t kBlockBits = 8192;

  IBitSource& m_source;
  uint8_t m_block[kBlockBits / 8];
  uint32_t m_next = 0;
  uint32_t m_end = 0;
  bool m_exhausted = false;
  // The next bits, left-aligned; m_held of them are valid. Below them lie
  // zeros or, after a refill of eight bytes at once, the bits that follow.
  uint64_t m_bits = 0;
  unsigned m_held = 0;
};

}  // namespace sgmmutil::internal

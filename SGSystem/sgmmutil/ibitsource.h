#pragma once
// IBitSource: bits taken in order from the start of some data, most
// significant bit of each byte first. The audio decoder reads its input
// through it.

#include <cstdint>

namespace sgmmutil {

class IBitSource {
 public:
  virtual ~IBitSource() = default;

  // Delivers the next bitCount bits into buffer: bitCount / 8 whole bytes,
  // then, when bitCount is not a multiple of 8, one more byte holding the
  // remaining bits in its high end (its low bits zero). Returns the number
  // of bits delivered, less than bitCount at the end of the data; bits past
  // the end read as 0. buffer must hold (bitCount + 7) / 8 bytes.
  virtual uint16_t ReadBits(uint8_t* buffer, uint16_t bitCount) = 0;
};

}  // namespace sgmmutil

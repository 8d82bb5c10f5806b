#pragma once
// The BTEC integer codes of the library files (layout in
// docs/formats/publication.md): BTEC1 maps a 32-bit value to a prefix code of
// 1 to 37 bits and BTEC2 a 16-bit value to one of 3 to 23 bits, short codes
// going to small values. Both are read least significant bit first.
//
// The two decompressors decode one value at a bit position of their input;
// they are stateless, so any number of them may be used at once. The
// readers of bit streams use ReadBTEC1Value and ReadBTEC2Value.

#include <cstdint>

#include "sgcodec/icodecdecompressor.h"

namespace sgutil {
class IRBitPackedStream;
}  // namespace sgutil

namespace ure {

class CBTEC1CODECDecompressor : public sgcodec::ICODECDecompressor {
 public:
  // Decodes the value whose code starts at bitPosition, stores it as 4
  // little-endian bytes at output and returns 4; newBitPosition is the bit
  // after the code. Capacity is not consulted: output must hold 4 bytes. The
  // bits from bitPosition + bitsAvailable + 32 on are not read and count as
  // zero, so a code that runs past the available bits decodes from zeros:
  // the caller compares newBitPosition with what it had.
  uint32_t Decompress(uint8_t* output, uint32_t capacity, const uint8_t* input,
                      uint32_t bitPosition, uint32_t bitsAvailable,
                      uint32_t& newBitPosition) override;
  // Takes no context.
  void SetContext(const sgutil::TMngPointer<sgcodec::ICODECContext>& context) override;
  // Input granule 1 bit with 32 extra, output granule 4 bytes with none.
  void GetBufferRequirements(uint32_t& inputGranuleBits, uint32_t& inputExtraBits,
                             uint32_t& outputGranuleBytes,
                             uint32_t& outputExtraBytes) const override;
};

class CBTEC2CODECDecompressor : public sgcodec::ICODECDecompressor {
 public:
  // As the BTEC1 decompressor for one 16-bit value: stores 2 bytes and
  // returns 2.
  uint32_t Decompress(uint8_t* output, uint32_t capacity, const uint8_t* input,
                      uint32_t bitPosition, uint32_t bitsAvailable,
                      uint32_t& newBitPosition) override;
  void SetContext(const sgutil::TMngPointer<sgcodec::ICODECContext>& context) override;
  // Input granule 1 bit with 32 extra, output granule 2 bytes with none.
  void GetBufferRequirements(uint32_t& inputGranuleBits, uint32_t& inputExtraBits,
                             uint32_t& outputGranuleBytes,
                             uint32_t& outputExtraBytes) const override;
};

// Read one value at the stream's position and leave the stream right after
// its code. A code that runs past the end of the stream throws
// sgutil::CFormatException and leaves the position where it was. Errors of
// the stream propagate.
uint32_t ReadBTEC1Value(sgutil::IRBitPackedStream& stream);
uint16_t ReadBTEC2Value(sgutil::IRBitPackedStream& stream);

}  // namespace ure

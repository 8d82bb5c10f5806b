#pragma once
// The decompressor of the nibble codec: an LZ-style code over a
// move-to-front list of the 27 most recent byte values, followed by a
// regrouping of half-bytes (docs/formats/nibble.md). It decodes a whole item
// in one call: its input granule is the whole item and its output granule
// the whole decompressed length.

#include <cstdint>

#include "sgcodec/icodecdecompressor.h"
#include "sgutil/core/mngpointer.h"

namespace mteccodec {

class CNIBBLECODECDecompressor : public sgcodec::ICODECDecompressor {
 public:
  // Decodes the item from bitPosition on, bitsAvailable bits of it, into B
  // bytes of output; returns B and sets newBitPosition to A. A capacity below
  // B, and data that does not decode to exactly B bytes (an operation that
  // reaches before the start of the output or past B, or input that ends
  // early), throw CCODECInvalidDataException "The codec data is invalid.".
  // Reads nothing beyond the bytes that hold the available bits.
  uint32_t Decompress(uint8_t* output, uint32_t capacity, const uint8_t* input,
                      uint32_t bitPosition, uint32_t bitsAvailable,
                      uint32_t& newBitPosition) override;

  // The context must be a CNIBBLECODECContext of codec 1999; anything else
  // throws CCODECInvalidDataException.
  void SetContext(const sgutil::TMngPointer<sgcodec::ICODECContext>& context) override;

  // Input granule H + A bits with 32 extra, output granule B bytes with 4
  // extra.
  void GetBufferRequirements(uint32_t& inputGranuleBits, uint32_t& inputExtraBits,
                             uint32_t& outputGranuleBytes,
                             uint32_t& outputExtraBytes) const override;

 private:
  uint32_t m_headerBits = 0;
  uint32_t m_compressedBits = 0;
  uint32_t m_decompressedBytes = 0;
};

class CNIBBLECODECDecompressorCreator : public sgcodec::ICODECDecompressorCreator {
 public:
  sgutil::TMngPointer<sgcodec::ICODECDecompressor> CreateDecompressor(
      const sgutil::TMngPointer<sgcodec::ICODECContext>& context) override;
};

}  // namespace mteccodec

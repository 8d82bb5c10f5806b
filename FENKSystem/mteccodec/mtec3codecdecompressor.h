#pragma once
// The decompressor of the MTEC3 codec: reads prefix codes (first bit in the
// lowest bit) and appends the dictionary strings they select. Any number of
// decompressors may share one context.

#include <cstdint>

#include "sgcodec/icodecdecompressor.h"
#include "sgutil/core/mngpointer.h"

namespace mteccodec {

namespace internal {
struct SMtec3DecodeTables;
}  // namespace internal

class CMTEC3CODECDecompressor : public sgcodec::ICODECDecompressor {
 public:
  // Decodes codes from bitPosition on until capacity bytes are written (the
  // last string may reach up to 63 bytes beyond) or the bitsAvailable bits
  // are used up (the last code may reach up to 24 bits beyond them; the
  // input must hold 31 bits beyond them). With 0 bits available it returns
  // 0 and leaves the position. A code that selects no symbol throws
  // CCODECInvalidDataException "The codec data is invalid.".
  uint32_t Decompress(uint8_t* output, uint32_t capacity, const uint8_t* input,
                      uint32_t bitPosition, uint32_t bitsAvailable,
                      uint32_t& newBitPosition) override;

  // The context must be a CMTEC3CODECContext, else
  // CCODECInvalidContextException. The decompressor keeps it alive.
  void SetContext(const sgutil::TMngPointer<sgcodec::ICODECContext>& context) override;

  // Input granule 1 bit with 31 extra, output granule 2 bytes with 64 extra.
  void GetBufferRequirements(uint32_t& inputGranuleBits, uint32_t& inputExtraBits,
                             uint32_t& outputGranuleBytes,
                             uint32_t& outputExtraBytes) const override;

 private:
  sgutil::TMngPointer<sgcodec::ICODECContext> m_context;
  const internal::SMtec3DecodeTables* m_tables = nullptr;
};

class CMTEC3CODECDecompressorCreator : public sgcodec::ICODECDecompressorCreator {
 public:
  sgutil::TMngPointer<sgcodec::ICODECDecompressor> CreateDecompressor(
      const sgutil::TMngPointer<sgcodec::ICODECContext>& context) override;
};

}  // namespace mteccodec

#pragma once
// The compressor of the MTEC3 codec. Compressing is not supported: making
// one throws sgutil::CNotSupportedException, and so would its operations.

#include "sgcodec/icodeccompressor.h"

namespace mteccodec {

class CMTEC3CODECCompressor : public sgcodec::ICODECCompressor {
 public:
  // Always throws CNotSupportedException "CMTEC3CODECCompressor".
  CMTEC3CODECCompressor();

  uint32_t Compress(const uint8_t* input, uint32_t inputLength, uint8_t* output,
                    uint32_t outputCapacityBits, uint32_t bitPosition,
                    uint32_t& newBitPosition) override;
  void SetContext(const sgutil::TMngPointer<sgcodec::ICODECContext>& context) override;
};

class CMTEC3CODECCompressorCreator : public sgcodec::ICODECCompressorCreator {
 public:
  // Always throws CNotSupportedException.
  sgutil::TMngPointer<sgcodec::ICODECCompressor> CreateCompressor(
      const sgutil::TMngPointer<sgcodec::ICODECContext>& context) override;
};

}  // namespace mteccodec

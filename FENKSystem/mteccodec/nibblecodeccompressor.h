#pragma once
// The compressor of the nibble codec. The system never compresses: Compress
// writes nothing and returns 0, and SetContext ignores its context.

#include "sgcodec/icodeccompressor.h"

namespace mteccodec {

class CNIBBLECODECCompressor : public sgcodec::ICODECCompressor {
 public:
  uint32_t Compress(const uint8_t* input, uint32_t inputLength, uint8_t* output,
                    uint32_t outputCapacityBits, uint32_t bitPosition,
                    uint32_t& newBitPosition) override;
  void SetContext(const sgutil::TMngPointer<sgcodec::ICODECContext>& context) override;
};

class CNIBBLECODECCompressorCreator : public sgcodec::ICODECCompressorCreator {
 public:
  sgutil::TMngPointer<sgcodec::ICODECCompressor> CreateCompressor(
      const sgutil::TMngPointer<sgcodec::ICODECContext>& context) override;
};

}  // namespace mteccodec

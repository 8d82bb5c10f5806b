#pragma once
// Compressors: the counterpart of the decompressors in the codec protocol.
// The system reads compressed data only; its codecs' compressors either do
// nothing or refuse to be made.

#include <cstdint>

#include "sgcodec/icodeccontext.h"
#include "sgutil/core/mngpointer.h"

namespace sgcodec {

class ICODECCompressor {
 public:
  virtual ~ICODECCompressor() = default;
  // Compresses inputLength bytes into output as a bit string from
  // bitPosition on, within outputCapacityBits; returns the bits written and
  // sets newBitPosition.
  virtual uint32_t Compress(const uint8_t* input, uint32_t inputLength, uint8_t* output,
                            uint32_t outputCapacityBits, uint32_t bitPosition,
                            uint32_t& newBitPosition) = 0;
  virtual void SetContext(const sgutil::TMngPointer<ICODECContext>& context) = 0;
};

class ICODECCompressorCreator {
 public:
  virtual ~ICODECCompressorCreator() = default;
  virtual sgutil::TMngPointer<ICODECCompressor> CreateCompressor(
      const sgutil::TMngPointer<ICODECContext>& context) = 0;
};

// Filled by a codec module's "EnumerateCompressorCreators".
class IEnumerateCompressorCreatorCallback {
 public:
  virtual ~IEnumerateCompressorCreatorCallback() = default;
  virtual void AddCreator(CodecNumber number,
                          sgutil::TMngPointer<ICODECCompressorCreator> creator) = 0;
};

}  // namespace sgcodec

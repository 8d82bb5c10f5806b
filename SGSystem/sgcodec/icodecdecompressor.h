#pragma once
// Decompressors. A decompressor decodes the data of one codec with the
// context it was given; the stream adapter (sgcodec/decompressorstreamadapter.h)
// drives it window by window.
//
// Input is a little-endian bit string: bit k is bit (k mod 8) of byte
// k div 8. Decompress decodes from bitPosition on, with bitsAvailable bits
// of real data, and may read up to the input extra bits beyond them (the
// caller's buffer holds them); it writes at most capacity bytes plus the
// output extra bytes. It returns the bytes written and sets newBitPosition
// (relative to the same input bytes) to where decoding stopped.

#include <cstdint>

#include "sgcodec/icodeccontext.h"
#include "sgutil/core/mngpointer.h"

namespace sgcodec {

class ICODECDecompressor {
 public:
  virtual ~ICODECDecompressor() = default;

  // Bad data throws CCODECInvalidDataException.
  virtual uint32_t Decompress(uint8_t* output, uint32_t capacity, const uint8_t* input,
                              uint32_t bitPosition, uint32_t bitsAvailable,
                              uint32_t& newBitPosition) = 0;

  // A context of another codec throws CCODECInvalidContextException or
  // CCODECInvalidDataException. The context must outlive the decompressor.
  virtual void SetContext(const sgutil::TMngPointer<ICODECContext>& context) = 0;

  // The granules in which the decompressor takes input (bits) and gives
  // output (bytes), and how far beyond the given bits it may read and beyond
  // the capacity it may write.
  virtual void GetBufferRequirements(uint32_t& inputGranuleBits, uint32_t& inputExtraBits,
                                     uint32_t& outputGranuleBytes,
                                     uint32_t& outputExtraBytes) const = 0;
};

class ICODECDecompressorCreator {
 public:
  virtual ~ICODECDecompressorCreator() = default;
  // A new decompressor whose SetContext was called with the context.
  virtual sgutil::TMngPointer<ICODECDecompressor> CreateDecompressor(
      const sgutil::TMngPointer<ICODECContext>& context) = 0;
};

// Filled by a codec module's "EnumerateDecompressorCreators".
class IEnumerateDecompressorCreatorCallback {
 public:
  virtual ~IEnumerateDecompressorCreatorCallback() = default;
  virtual void AddCreator(CodecNumber number,
                          sgutil::TMngPointer<ICODECDecompressorCreator> creator) = 0;
};

}  // namespace sgcodec

#pragma once
// The context of the nibble codec (codec number 1999): the codec number, then
// a code header and the compressed data (docs/formats/nibble.md). The
// context keeps the header's lengths; the data is decoded as one item.

#include <cstdint>

#include "sgcodec/icodeccontext.h"

namespace mteccodec {

class CNIBBLECODECContext : public sgcodec::ICODECContext {
 public:
  // Reads the codec number at position and the code header after it. A
  // number other than 1999 throws CCODECInvalidDataException, a header cut
  // short CCODECInvalidHeaderException; stream errors propagate.
  CNIBBLECODECContext(sgutil::TIRStream<char>& stream, uint32_t position);

  sgcodec::CodecNumber GetID() const override { return m_codecNumber; }

  // The header's length in bits, the compressed length A in bits and the
  // decompressed length B in bytes.
  void GetHeader(uint32_t& headerBits, uint32_t& compressedBits, uint32_t& decompressedBytes) const;

 private:
  sgcodec::CodecNumber m_codecNumber = 0;
  uint32_t m_headerBits = 0;
  uint32_t m_compressedBits = 0;
  uint32_t m_decompressedBytes = 0;
};

class CNIBBLECODECContextCreator : public sgcodec::ICODECContextCreator {
 public:
  sgutil::TMngPointer<sgcodec::ICODECContext> CreateContext(sgutil::TIRStream<char>& stream,
                                                            uint32_t position) override;
};

}  // namespace mteccodec

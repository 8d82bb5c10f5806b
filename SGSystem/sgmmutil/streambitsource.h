#pragma once
// CStreamBitSource: the bits of a stream, from its first byte on. The length
// of the stream is taken once, when the source is made; the stream is not
// owned and must outlive the source. Stream errors propagate.

#include <cstdint>

#include "sgmmutil/ibitsource.h"
#include "sgutil/streams/istream.h"

namespace sgmmutil {

class CStreamBitSource : public IBitSource {
 public:
  explicit CStreamBitSource(sgutil::TIRStream<char>& stream);
  CStreamBitSource(const CStreamBitSource&) = delete;
  CStreamBitSource& operator=(const CStreamBitSource&) = delete;

  uint16_t ReadBits(uint8_t* buffer, uint16_t bitCount) override;

 private:
  sgutil::TIRStream<char>& m_stream;
  uint64_t m_bitPosition = 0;
  uint64_t m_bitLength;
};

}  // namespace sgmmutil

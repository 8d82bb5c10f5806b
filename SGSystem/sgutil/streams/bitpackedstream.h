#pragma once
// CBitPackedStream: a bit-packed stream (sgutil/streams/ibitpackedstream.h) over a
// stream buffer, reading the bytes it needs from the buffer on each call. It
// moves the buffer's position, so nobody else may use the buffer while the
// bit stream reads; the buffer is not owned and must outlive the stream.
// Failures of the buffer pass through unchanged.

#include <cstdint>

#include "sgutil/core/exception.h"
#include "sgutil/streams/ibitpackedstream.h"
#include "sgutil/streams/istreambuffer.h"

namespace sgutil {

// The buffer is too short for the bit range a CBitPackedStream was asked to
// cover.
SG_DECLARE_EXCEPTION(CBitPackedStreamInvalidBitLengthException, CLogicException);

class CBitPackedStream : public IBitPackedStream {
 public:
  // Covers bitLength bits from bitOffset bits into the buffer; position 0.
  // Throws CBitPackedStreamInvalidBitLengthException when the buffer holds
  // fewer than bitOffset + bitLength bits.
  CBitPackedStream(IStreamBuffer* source, uint32_t bitLength, uint32_t bitOffset);
  CBitPackedStream(const CBitPackedStream&) = delete;
  CBitPackedStream& operator=(const CBitPackedStream&) = delete;
  ~CBitPackedStream() override;

  // Also moves the buffer to the byte that holds the new position.
  uint32_t Seek(int32_t offset, int32_t origin) override;
  uint32_t GetPosition() const override { return m_position; }
  uint32_t GetLength() const override { return m_bitLength; }

  uint32_t Read(uint8_t& destination, uint32_t bitCount) override;
  uint32_t Read(uint16_t& destination, uint32_t bitCount) override;
  uint32_t Read(uint32_t& destination, uint32_t bitCount) override;
  uint32_t Read(unsigned long& destination, uint32_t bitCount) override;
  uint32_t ReadBits(void* destination, uint32_t bitCount) override;

  void Write(uint8_t, uint32_t) override {}
  void Write(uint16_t, uint32_t) override {}
  void Write(uint32_t, uint32_t) override {}
  void Write(unsigned long, uint32_t) override {}
  void WriteBits(const void*, uint32_t) override {}
  // Writes a pending byte at the end of the buffer. The write operations do
  // nothing, so no byte is ever pending.
  void Flush() override;

 private:
  // Moves the buffer to the byte that holds the position, unless it is there.
  void SeekSource();

  IStreamBuffer* m_source;
  uint32_t m_bitOffset;
  uint8_t m_pendingByte = 0;
  bool m_pending = false;
  uint32_t m_bitLength;
  uint32_t m_position = 0;
};

}  // namespace sgutil

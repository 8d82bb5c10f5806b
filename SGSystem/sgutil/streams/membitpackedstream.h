#pragma once
// CMemBitPackedStream: a bit-packed stream (sgutil/streams/ibitpackedstream.h) over
// bytes in memory. The bytes must hold the whole bit range, that is the first
// ceil((bit offset + bit length) / 8) bytes; nothing is checked at
// construction, and reads never touch a byte outside that range. A read
// touches only the bytes that hold the value and allocates nothing.

#include <cstdint>

#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/ibitpackedstream.h"

namespace sgutil {

class CMemBitPackedStream : public IBitPackedStream {
 public:
  // Over bytes that the caller owns and keeps alive for the stream's life.
  CMemBitPackedStream(const void* data, uint32_t bitLength, uint32_t bitOffset);
  // Over shared bytes: the stream keeps its own reference to them.
  CMemBitPackedStream(const TMngPointer<uint8_t>& data, uint32_t bitLength, uint32_t bitOffset);
  CMemBitPackedStream(const CMemBitPackedStream&) = delete;
  CMemBitPackedStream& operator=(const CMemBitPackedStream&) = delete;
  ~CMemBitPackedStream() override;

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
  void Flush() override {}

 private:
  // Cuts the count to the bits left, reads the low `width` bits of the value
  // there and moves past the whole count.
  uint32_t ReadValue(uint32_t bitCount, uint32_t width, uint32_t& value);

  uint32_t m_bitOffset;
  uint32_t m_position = 0;
  uint32_t m_bitLength;
  const uint8_t* m_data;
  TMngPointer<uint8_t> m_shared;
  // One past the last byte of the bit range.
  const uint8_t* m_end;
};

}  // namespace sgutil

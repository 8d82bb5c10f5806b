#pragma once
// The bit-packed stream interfaces. A bit-packed stream reads unsigned values
// of 1 to 32 bits from a range of bits of a byte sequence, least significant
// bit first: stream bit i is bit (bit offset + i) % 8, counted from the least
// significant bit, of byte (bit offset + i) / 8, and a value of n bits read at
// position p has stream bit p as its lowest bit. Positions, lengths and
// offsets are bit counts. No read sign-extends.
//
// Every read cuts its count to the bits remaining, advances past them and
// returns how many it read: a read beyond the end gives fewer bits (0 at the
// end) and is no error. A read into a destination narrower than its count
// stores the low bits of the value.
//
// The write side belongs to the interface only: its operations do nothing.
// A bit-packed stream is used by one thread at a time.

#include <cstdint>

#include "sgutil/streams/streamexceptions.h"

namespace sgutil {

class IBitPackedStreamBase {
 public:
  virtual ~IBitPackedStreamBase() = default;

  // Checks the target with ValidateSeek, then moves there (origins as for
  // stream buffers: 0 from the beginning, 1 from the end, 2 from the
  // position); returns the new position.
  virtual uint32_t Seek(int32_t offset, int32_t origin) = 0;
  virtual uint32_t GetPosition() const = 0;
  // The bit length of the stream.
  virtual uint32_t GetLength() const = 0;

  // Throws CStreamSeekOutOfBoundsException when the target lies outside
  // [0, GetLength()]; any other origin than 0, 1 and 2 passes.
  void ValidateSeek(int32_t offset, int32_t origin) const;
};

class IRBitPackedStream : public virtual IBitPackedStreamBase {
 public:
  virtual uint32_t Read(uint8_t& destination, uint32_t bitCount) = 0;
  virtual uint32_t Read(uint16_t& destination, uint32_t bitCount) = 0;
  virtual uint32_t Read(uint32_t& destination, uint32_t bitCount) = 0;
  // The same 32 bits as the uint32_t read, for callers that hold unsigned
  // long values.
  virtual uint32_t Read(unsigned long& destination, uint32_t bitCount) = 0;
  // Reads any number of bits into ceil(read / 8) destination bytes: byte k
  // holds the stream bits from 8k on, the last byte only the bits left (the
  // rest of it zero).
  virtual uint32_t ReadBits(void* destination, uint32_t bitCount) = 0;
};

class IWBitPackedStream : public virtual IBitPackedStreamBase {
 public:
  virtual void Write(uint8_t value, uint32_t bitCount) = 0;
  virtual void Write(uint16_t value, uint32_t bitCount) = 0;
  virtual void Write(uint32_t value, uint32_t bitCount) = 0;
  virtual void Write(unsigned long value, uint32_t bitCount) = 0;
  virtual void WriteBits(const void* source, uint32_t bitCount) = 0;
  virtual void Flush() = 0;
};

class IBitPackedStream : public virtual IRBitPackedStream, public virtual IWBitPackedStream {};

namespace internal {

// The mask of the low n bits, n from 0 to 32 (32 gives all ones).
constexpr uint32_t LowBitMask(uint32_t bits) {
  return bits >= 32 ? 0xFFFFFFFFu : (uint32_t{1} << bits) - 1u;
}

}  // namespace internal

}  // namespace sgutil

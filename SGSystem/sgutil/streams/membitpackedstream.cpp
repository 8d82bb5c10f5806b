/*
 * Reads bit fields, lowest bit first, from a byte block that the stream does not copy. The Read
 * overloads share ReadValue, which takes up to 32 bits through a 64-bit window, while ReadBits
 * copies longer runs into a byte array. Both cut the count to the bits left and advance
 * m_position, which Seek also sets; m_bitOffset comes in only when a byte address is formed.
 */
#include "sgutil/streams/membitpackedstream.h"

#include <algorithm>
#include <cstring>

#include "sgutil/streams/littleendian.h"
#include "sgutil/streams/streamposition.h"

namespace sgutil {

namespace {

// Rounds up to whole bytes: offset 3 and length 10 give (3 + 10 + 7) / 8 = 2. The sum is 64-bit
// because offset plus length may pass 32 bits.
const uint8_t* EndOfRange(const uint8_t* data, uint32_t bitLength, uint32_t bitOffset) {
  return data + (uint64_t{bitOffset} + bitLength + 7) / 8;
}

}  // namespace

// m_end is computed from m_data, so m_data must stay declared before it.
CMemBitPackedStream::CMemBitPackedStream(const void* data, uint32_t bitLength, uint32_t bitOffset)
    : m_bitOffset(bitOffset),
      m_bitLength(bitLength),
      m_data(static_cast<const uint8_t*>(data)),
      m_end(EndOfRange(m_data, bitLength, bitOffset)) {}

CMemBitPackedStream::CMemBitPackedStream(const TMngPointer<uint8_t>& data, uint32_t bitLength,
                                         uint32_t bitOffset)
    : m_bitOffset(bitOffset),
      m_bitLength(bitLength),
      m_data(data.Get()),
      m_shared(data),
      m_end(EndOfRange(m_data, bitLength, bitOffset)) {}

CMemBitPackedStream::~CMemBitPackedStream() = default;

uint32_t CMemBitPackedStream::Seek(int32_t offset, int32_t origin) {
  // The check must come before the move: the reads subtract m_position from m_bitLength unsigned,
  // and a position past the end would wrap.
  ValidateSeek(offset, origin);
  m_position = SeekTarget(m_position, m_bitLength, offset, origin);
  return m_position;
}

uint32_t CMemBitPackedStream::ReadValue(uint32_t bitCount, uint32_t width, uint32_t& value) {
  const uint32_t count = std::min(bitCount, m_bitLength - m_position);
  // A count above width still moves the position in full: 12 bits read into a uint8_t return the
  // low 8 and skip the other 4.
  const uint32_t bits = std::min(count, width);
  const uint64_t bit = uint64_t{m_bitOffset} + m_position;
  const uint8_t* p = m_data + bit / 8;
  const uint32_t shift = static_cast<uint32_t>(bit % 8);
  uint64_t window = 0;
  if (bits > 0) {
    // Eight bytes are enough for any value, as a shift of at most 7 plus 32 bits needs 39.
    if (m_end - p >= 8) {
      window = LoadU64(p);
    } else {
      // Near the end of the range only the bytes that hold the value are
      // read: the data may end right after them.
      const uint32_t needed = (shift + bits + 7) / 8;
      // With shift 5 and 6 bits, needed is 18 / 8 = 2 bytes.
      for (uint32_t i = 0; i < needed; ++i) window |= uint64_t{p[i]} << (8 * i);
    }
  }
  value = static_cast<uint32_t>(window >> shift) & internal::LowBitMask(bits);
  m_position += count;
  return count;
}

uint32_t CMemBitPackedStream::Read(uint8_t& destination, uint32_t bitCount) {
  uint32_t value;
  const uint32_t count = ReadValue(bitCount, 8, value);
  destination = static_cast<uint8_t>(value);
  return count;
}

uint32_t CMemBitPackedStream::Read(uint16_t& destination, uint32_t bitCount) {
  uint32_t value;
  const uint32_t count = ReadValue(bitCount, 16, value);
  destination = static_cast<uint16_t>(value);
  return count;
}

uint32_t CMemBitPackedStream::Read(uint32_t& destination, uint32_t bitCount) {
  return ReadValue(bitCount, 32, destination);
}

uint32_t CMemBitPackedStream::Read(unsigned long& destination, uint32_t bitCount) {
  uint32_t value;
  const uint32_t count = ReadValue(bitCount, 32, value);
  // At most 32 bits are read even where unsigned long is wider; the upper half is then zero.
  destination = value;
  return count;
}

uint32_t CMemBitPackedStream::ReadBits(void* destination, uint32_t bitCount) {
  const uint32_t count = std::min(bitCount, m_bitLength - m_position);
  auto* out = static_cast<uint8_t*>(destination);
  const uint64_t bit = uint64_t{m_bitOffset} + m_position;
  const uint8_t* p = m_data + bit / 8;
  const uint32_t shift = static_cast<uint32_t>(bit % 8);
  const uint32_t fullBytes = count / 8;
  const uint32_t lastBits = count % 8;
  if (shift == 0) {
    if (fullBytes > 0) std::memcpy(out, p, fullBytes);
    if (lastBits > 0) out[fullBytes] = p[fullBytes] & internal::LowBitMask(lastBits);
  } else {
    // A whole destination byte takes bits from two source bytes, both inside
    // the range; the last, partial byte reads the second source byte only
    // when its bits reach into it.
    for (uint32_t k = 0; k < fullBytes; ++k) {
      // With shift 3, the low 5 bits come from p[k] and the high 3 from p[k + 1].
      out[k] = static_cast<uint8_t>((p[k] >> shift) | (p[k + 1] << (8 - shift)));
    }
    if (lastBits > 0) {
      uint32_t value = p[fullBytes] >> shift;
      // With shift 6 and 3 last bits, the first byte supplies 2 and the next supplies 1.
      if (shift + lastBits > 8) value |= uint32_t{p[fullBytes + 1]} << (8 - shift);
      out[fullBytes] = static_cast<uint8_t>(value & internal::LowBitMask(lastBits));
    }
  }
  m_position += count;
  return count;
}

}  // namespace sgutil

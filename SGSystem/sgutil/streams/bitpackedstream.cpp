#include "sgutil/streams/bitpackedstream.h"

#include <algorithm>
#include <cstring>

#include "sgutil/streams/littleendian.h"
#include "sgutil/streams/streamposition.h"

namespace sgutil {

CBitPackedStream::CBitPackedStream(IStreamBuffer* source, uint32_t bitLength, uint32_t bitOffset)
    : m_source(source), m_bitOffset(bitOffset), m_bitLength(bitLength) {
  // In 64 bits: a long buffer's bit count does not fit 32.
  if (uint64_t{source->GetLength()} * 8 < uint64_t{bitOffset} + bitLength) {
    throw CBitPackedStreamInvalidBitLengthException(
        u"An attempt was made to contruct a CBitPackedStream with an invalid length. Possibly "
        u"the data source does not contain enough data.",
        u"bitpackedstream", 151);
  }
}

CBitPackedStream::~CBitPackedStream() {
  try {
    Flush();
  } catch (...) {
    // Nothing is ever pending, so nothing can fail here; a destructor must
    // not throw in any case.
  }
}

void CBitPackedStream::SeekSource() {
  const uint64_t byte = (uint64_t{m_bitOffset} + m_position) / 8;
  if (m_source->GetPosition() != byte) SeekToPosition(*m_source, int64_t(byte));
}

uint32_t CBitPackedStream::Seek(int32_t offset, int32_t origin) {
  ValidateSeek(offset, origin);
  m_position = SeekTarget(m_position, m_bitLength, offset, origin);
  SeekSource();
  return m_position;
}

uint32_t CBitPackedStream::Read(uint32_t& destination, uint32_t bitCount) {
  const uint32_t count = std::min(bitCount, m_bitLength - m_position);
  const uint32_t bits = std::min(count, 32u);
  const uint32_t shift = (m_bitOffset + m_position) % 8;
  // Six bytes hold any 32 bits at any shift; fewer arrive at the end of the
  // buffer and the rest of the window stays zero.
  uint8_t window[8] = {};
  SeekSource();
  m_source->ReadBytes(window, 6);
  destination = static_cast<uint32_t>(LoadU64(window) >> shift) & internal::LowBitMask(bits);
  m_position += count;
  return count;
}

uint32_t CBitPackedStream::Read(uint8_t& destination, uint32_t bitCount) {
  uint32_t value;
  const uint32_t count = Read(value, bitCount);
  destination = static_cast<uint8_t>(value);
  return count;
}

uint32_t CBitPackedStream::Read(uint16_t& destination, uint32_t bitCount) {
  uint32_t value;
  const uint32_t count = Read(value, bitCount);
  destination = static_cast<uint16_t>(value);
  return count;
}

uint32_t CBitPackedStream::Read(unsigned long& destination, uint32_t bitCount) {
  uint32_t value;
  const uint32_t count = Read(value, bitCount);
  destination = value;
  return count;
}

uint32_t CBitPackedStream::ReadBits(void* destination, uint32_t bitCount) {
  const uint32_t count = std::min(bitCount, m_bitLength - m_position);
  auto* out = static_cast<uint8_t*>(destination);
  const uint32_t shift = (m_bitOffset + m_position) % 8;
  const uint32_t outBytes = (count + 7) / 8;
  const uint64_t sourceBytes = (uint64_t{shift} + count + 7) / 8;
  SeekSource();
  // The bytes come through a fixed window, so that a long read needs no
  // buffer of its own size. Each window keeps its last byte for the next,
  // whose first destination byte takes bits from it.
  constexpr uint32_t kChunk = 4096;
  uint8_t window[kChunk + 1];
  uint64_t fetched = 0;  // source bytes in or before the window
  uint32_t windowStart = 0;
  uint32_t windowLength = 0;
  uint32_t k = 0;
  while (k < outBytes) {
    // Destination byte k takes source bytes k and k + 1.
    if (k + 1 >= uint64_t{windowStart} + windowLength && fetched < sourceBytes) {
      const uint32_t keep = windowLength > 0 ? 1 : 0;
      if (keep) window[0] = window[windowLength - 1];
      windowStart = windowStart + windowLength - keep;
      const uint32_t want =
          static_cast<uint32_t>(std::min<uint64_t>(kChunk, sourceBytes - fetched));
      const uint32_t got = m_source->ReadBytes(window + keep, want);
      // Bytes the buffer no longer has read as zero.
      std::memset(window + keep + got, 0, want - got);
      fetched += want;
      windowLength = keep + want;
    }
    const uint32_t at = k - windowStart;
    uint32_t value = window[at] >> shift;
    if (at + 1 < windowLength) value |= uint32_t{window[at + 1]} << (8 - shift);
    const uint32_t bits = std::min(8u, count - 8 * k);
    out[k] = static_cast<uint8_t>(value & internal::LowBitMask(bits));
    ++k;
  }
  m_position += count;
  return count;
}

void CBitPackedStream::Flush() {
  if (!m_pending) return;
  m_source->Seek(0, kSeekFromEnd);
  m_source->WriteBytes(&m_pendingByte, 1);
  m_pending = false;
  m_pendingByte = 0;
}

}  // namespace sgutil

#include "sgmmutil/streambitsource.h"

#include <algorithm>
#include <array>

#include "sgutil/streams/streamposition.h"

namespace sgmmutil {

CStreamBitSource::CStreamBitSource(sgutil::TIRStream<char>& stream)
    : m_stream(stream), m_bitLength(uint64_t{stream.GetLength()} * 8) {}

uint16_t CStreamBitSource::ReadBits(uint8_t* buffer, uint16_t bitCount) {
  const uint32_t byteCount = (uint32_t{bitCount} + 7) / 8;
  std::fill_n(buffer, byteCount, uint8_t{0});
  const uint64_t available = m_bitLength - std::min(m_bitPosition, m_bitLength);
  const uint32_t delivered = static_cast<uint32_t>(std::min<uint64_t>(bitCount, available));
  if (delivered == 0) return 0;

  // The bytes that hold the delivered bits, read at once; each output byte
  // is the 8 bits from the position on, spanning two stored bytes unless
  // the position is on a byte boundary.
  const uint32_t shift = static_cast<uint32_t>(m_bitPosition % 8);
  const uint32_t spanned = static_cast<uint32_t>((shift + delivered + 7) / 8);
  std::array<uint8_t, 8193> stored{};
  sgutil::SeekToPosition(m_stream, static_cast<int64_t>(m_bitPosition / 8));
  const uint32_t read = m_stream.Read(stored.data(), spanned);
  for (uint32_t i = 0; i < (delivered + 7) / 8; ++i) {
    const uint32_t high = i < read ? stored[i] : 0;
    const uint32_t low = i + 1 < read ? stored[i + 1] : 0;
    buffer[i] = static_cast<uint8_t>(shift == 0 ? high : (high << shift) | (low >> (8 - shift)));
  }
  // Bits past those delivered stay 0, also within the last byte.
  if (delivered % 8 != 0) {
    buffer[delivered / 8] &= static_cast<uint8_t>(0xFF00u >> (delivered % 8));
  }
  m_bitPosition += delivered;
  return static_cast<uint16_t>(delivered);
}

}  // namespace sgmmutil

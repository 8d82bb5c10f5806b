#include "sgmmutil/internal/atecvaluereader.h"

#include <algorithm>

namespace sgmmutil::internal {

void CATECValueReader::ReadFrame(int32_t* values, uint32_t count) {
  uint32_t filled = 0;
  while (filled < count) {
    const uint32_t prefix = Bits(2);
    if (prefix == 0) {
      const uint32_t run = std::min(Bits(4) + 1, count - filled);
      std::fill_n(values + filled, run, 0);
      filled += run;
      continue;
    }
    uint32_t negative;
    uint32_t magnitude;
    if (prefix == 1) {
      // 0 s: 1; 1 s m: 2 or 3.
      const uint32_t large = Bits(1);
      negative = Bits(1);
      magnitude = large == 0 ? 1 : 2 + Bits(1);
    } else if (prefix == 2) {
      // Sizes 0-3: 4-7, 8-15, 16-31, 32-63, with 2-5 magnitude bits.
      const uint32_t size = Bits(2);
      negative = Bits(1);
      magnitude = (4u << size) + Bits(2 + size);
    } else {
      const uint32_t size = Bits(2);
      negative = Bits(1);
      switch (size) {
        case 0:
          magnitude = 64 + Bits(7);
          break;
        case 1:
          magnitude = 192 + Bits(9);
          break;
        case 2:
          magnitude = 704 + Bits(11);
          break;
        default:
          magnitude = Bits(31);
          break;
      }
    }
    // At most 2^31 - 1, so the negation fits.
    const int32_t value = static_cast<int32_t>(magnitude);
    values[filled++] = negative != 0 ? -value : value;
  }
}

// Tops the window up to more than 56 bits from the block, refilling the
// block from the source; past the end of the data the window's zero low end
// is all that is left.
void CATECValueReader::Refill() {
  while (m_held <= 56) {
    if (m_next == m_end) {
      if (!m_exhausted) {
        const uint16_t delivered = m_source.ReadBits(m_block, kBlockBits);
        m_exhausted = delivered < kBlockBits;
        m_next = 0;
        m_end = (delivered + 7u) / 8u;
      }
      if (m_next == m_end) {
        m_held = 64;
        return;
      }
    }
    m_bits |= uint64_t{m_block[m_next++]} << (56 - m_held);
    m_held += 8;
  }
}

}  // namespace sgmmutil::internal

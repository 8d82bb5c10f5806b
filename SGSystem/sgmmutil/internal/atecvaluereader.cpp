#include "sgmmutil/internal/atecvaluereader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace sgmmutil::internal {

namespace {

// Every code starts with a head that the first kPeekBits bits tell: its
// length, which of its bits is the sign, and then how many magnitude bits
// follow and what they add to. A zero run has no sign or magnitude bits;
// its base is its length, marked kRun.
struct SHead {
  uint8_t bits;
  uint8_t magnitudeBits;
  uint8_t signAt;  // counted from the first bit
  uint8_t length;  // the whole code's
  uint32_t base;   // bit 31: a zero run
};

constexpr uint32_t kRun = 1u << 31;

constexpr SHead Head(uint8_t bits, uint8_t magnitudeBits, uint8_t signAt, uint32_t base) {
  return {bits, magnitudeBits, signAt, static_cast<uint8_t>(bits + magnitudeBits), base};
}

constexpr unsigned kPeekBits = 10;

constexpr std::array<SHead, 1u << kPeekBits> MakeHeads() {
  std::array<SHead, 1u << kPeekBits> heads{};
  for (uint32_t peek = 0; peek < heads.size(); ++peek) {
    // The bits from position `at` (0 = the first) on, `count` of them.
    const auto field = [peek](unsigned at, unsigned count) {
      return (peek >> (kPeekBits - at - count)) & ((1u << count) - 1);
    };
    const uint32_t size = field(2, 2);
    switch (field(0, 2)) {
      case 0:  // 00 nnnn
        heads[peek] = Head(6, 0, 0, kRun | (field(2, 4) + 1));
        break;
      case 1:  // 01 0 s, 01 1 s m
        heads[peek] = field(2, 1) == 0 ? Head(4, 0, 3, 1) : Head(4, 1, 3, 2);
        break;
      case 2:  // 10 ss s and 2 to 5 magnitude bits
        heads[peek] = Head(5, static_cast<uint8_t>(2 + size), 4, 4u << size);
        break;
      default: {  // 11 ss s and 7, 9, 11 or 31 magnitude bits
        constexpr uint8_t kBits[] = {7, 9, 11, 31};
        constexpr uint32_t kBase[] = {64, 192, 704, 0};
        heads[peek] = Head(5, kBits[size], 4, kBase[size]);
        break;
      }
    }
  }
  return heads;
}

constexpr std::array<SHead, 1u << kPeekBits> kHeads = MakeHeads();

uint64_t BigEndianWord(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, 8);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

}  // namespace

void CATECValueReader::ReadFrame(int32_t* values, uint32_t count) {
  // The window in locals, so that it stays in registers between refills.
  uint64_t bits = m_bits;
  unsigned held = m_held;
  uint32_t next = m_next;
  uint32_t filled = 0;
  while (filled < count) {
    // A refill leaves at least 56 bits, or all the (zero) bits past the
    // end: enough for the longest code, of 36.
    if (held < 36) {
      if (m_end - next >= 8) {
        bits |= BigEndianWord(m_block + next) >> held;
        const unsigned taken = (63 - held) / 8;
        next += taken;
        held += 8 * taken;
      } else {
        m_bits = bits;
        m_held = held;
        m_next = next;
        Refill();
        bits = m_bits;
        held = m_held;
        next = m_next;
      }
    }
    const SHead head = kHeads[bits >> (64 - kPeekBits)];
    // The magnitude bits, none giving 0: shifted in two steps so that no
    // shift reaches 64.
    const uint32_t extra =
        static_cast<uint32_t>(((bits << head.bits) >> 1) >> (63 - head.magnitudeBits));
    const uint32_t negative = static_cast<uint32_t>(bits >> (63 - head.signAt)) & 1;
    bits <<= head.length;
    held -= head.length;
    if ((head.base & kRun) == 0) {
      // At most 2^31 - 1, so the negation fits.
      const uint32_t magnitude = head.base + extra;
      values[filled++] = static_cast<int32_t>((magnitude ^ (0u - negative)) + negative);
    } else {
      const uint32_t run = std::min(head.base & ~kRun, count - filled);
      std::fill_n(values + filled, run, 0);
      filled += run;
    }
  }
  m_bits = bits;
  m_held = held;
  m_next = next;
}

// Tops the window up to more than 56 bits from the block, refilling the
// block from the source; past the end of the data the window's zero low end
// is all that is left.
void CATECValueReader::Refill() {
  // Eight bytes at once while the block has them. The bits below the whole
  // bytes taken come from the next byte, which the next refill ORs in at
  // the same place again.
  if (m_end - m_next >= 8) {
    m_bits |= BigEndianWord(m_block + m_next) >> m_held;
    const unsigned taken = (63 - m_held) / 8;
    m_next += taken;
    m_held += 8 * taken;
    return;
  }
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

#include "sgmmutil/internal/atecvaluereader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "sgmmutil/internal/processorfeatures.h"

namespace sgmmutil::internal {

namespace {

// Every code starts with a head that the first kPeekBits bits tell, and the
// head says all there is to know of the code but its magnitude bits: its
// length, the value it starts from with its sign applied, how many low bits
// of the code are magnitude bits (32 - maskShift) and whether they count
// down (sign is -1) or up (0). A zero run has a value of 0, so that it
// decodes as the first of its zeros; advance is how many values a code
// fills. Eight bytes, so that an entry's address is one scaled index.
struct SHead {
  uint8_t length;
  uint8_t shift;  // 64 - length: brings the whole code to the low bits
  uint8_t advance;
  int8_t sign;
  int16_t base;
  uint8_t maskShift;
};

constexpr SHead Head(uint8_t bits, uint8_t magnitudeBits, bool negative, int16_t base) {
  const auto length = static_cast<uint8_t>(bits + magnitudeBits);
  return {length,
          static_cast<uint8_t>(64 - length),
          1,
          static_cast<int8_t>(negative ? -1 : 0),
          static_cast<int16_t>(negative ? -base : base),
          static_cast<uint8_t>(32 - magnitudeBits)};
}

constexpr SHead Run(uint8_t zeros) { return {6, 64 - 6, zeros, 0, 0, 32}; }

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
        heads[peek] = Run(static_cast<uint8_t>(field(2, 4) + 1));
        break;
      case 1:  // 01 0 s, 01 1 s m
        heads[peek] =
            field(2, 1) == 0 ? Head(4, 0, field(3, 1) != 0, 1) : Head(4, 1, field(3, 1) != 0, 2);
        break;
      case 2:  // 10 ss s and 2 to 5 magnitude bits
        heads[peek] = Head(5, static_cast<uint8_t>(2 + size), field(4, 1) != 0,
                           static_cast<int16_t>(4u << size));
        break;
      default: {  // 11 ss s and 7, 9, 11 or 31 magnitude bits
        constexpr uint8_t kBits[] = {7, 9, 11, 31};
        constexpr int16_t kBase[] = {64, 192, 704, 0};
        heads[peek] = Head(5, kBits[size], field(4, 1) != 0, kBase[size]);
        break;
      }
    }
  }
  return heads;
}

constexpr std::array<SHead, 1u << kPeekBits> kHeads = MakeHeads();

// The longest code of the quick way, which takes all codes but the rare
// 31-bit magnitudes.
constexpr unsigned kShortCode = 16;

// The length of a code follows from its first four bits alone. The lengths
// of codes of up to kShortCode bits, less 4, as sixteen nibbles indexed by those
// bits; 15 marks the longer codes. A shift and a mask find a length in a
// register, sooner than the table entry arrives from memory, and the next
// code's place depends on nothing else.
constexpr unsigned kLengthBits = 4;
constexpr uint64_t kLongCode = 15;

constexpr uint64_t MakeShortLengths() {
  uint64_t nibbles = 0;
  for (uint32_t first = 0; first < (1u << kLengthBits); ++first) {
    const uint32_t low = first << (kPeekBits - kLengthBits);
    const unsigned length = kHeads[low].length;
    for (uint32_t rest = 0; rest < (1u << (kPeekBits - kLengthBits)); ++rest) {
      if (kHeads[low | rest].length != length) throw "code lengths that four bits do not tell";
    }
    nibbles |= (length <= kShortCode ? length - 4 : kLongCode) << (4 * first);
  }
  return nibbles;
}

constexpr uint64_t kShortLengths = MakeShortLengths();

uint64_t BigEndianWord(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, 8);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

// The value of the code at the top of the window, whose head is given. The
// magnitude's sign is applied by (m ^ sign) - sign; the sum is at most
// 2^31 - 1 either way, so it fits.
inline int32_t Value(uint64_t bits, const SHead& head) {
  const auto mask = static_cast<uint32_t>(uint64_t{0xFFFFFFFF} >> head.maskShift);
  const auto magnitude = static_cast<uint32_t>(bits >> (head.shift & 63)) & mask;
  const auto sign = static_cast<uint32_t>(int32_t{head.sign});
  return static_cast<int32_t>(static_cast<uint32_t>(int32_t{head.base}) +
                              ((magnitude ^ sign) - sign));
}

}  // namespace

[[gnu::always_inline]] inline void CATECValueReader::Read(int32_t* values, uint32_t count) {
  // The window in locals, so that it stays in registers between refills.
  uint64_t bits = m_bits;
  unsigned held = m_held;
  uint32_t next = m_next;
  uint32_t end = m_end;
  // A run stores its first zero over the zeros already there and moves past
  // the rest, so that no branch asks which kind of code it was; one that
  // goes past the end moves filled past count, and what lies beyond is
  // never written.
  uint32_t filled = 0;
  std::fill_n(values, count, 0);

  // Codes of up to kShortCode bits, all but the rare 31-bit magnitudes,
  // three to a refill: a refill leaves at least 56 bits, enough for three
  // of them. Where the refill happens then depends on no code's length,
  // which a branch could only guess.
  constexpr uint32_t kWordBytes = 8;
  while (filled < count) {
    if (end - next >= kWordBytes) {
      // Fewer than 64 bits are held here (a code was just taken), so the
      // shift stays below 64.
      bits |= BigEndianWord(m_block + next) >> held;
      next += (63 - held) / 8;
      held |= 56;
      int step = 0;
      for (; step < 3 && filled < count; ++step) {
        const uint64_t nibble = (kShortLengths >> ((bits >> (64 - kLengthBits)) * 4)) & 15;
        if (nibble == kLongCode) break;
        const unsigned length = static_cast<unsigned>(nibble) + 4;
        const SHead& head = kHeads[bits >> (64 - kPeekBits)];
        values[filled] = Value(bits, head);
        filled += head.advance;
        bits <<= length;
        held -= length;
      }
      if (step == 3 || filled >= count) continue;
    }
    // One code at a time: a long code, or the block's last bytes. A refill
    // leaves at least 56 bits, or all the (zero) bits past the end: enough
    // for the longest code, of 36.
    if (held < 36) {
      m_bits = bits;
      m_held = held;
      m_next = next;
      Refill();
      bits = m_bits;
      held = m_held;
      next = m_next;
      end = m_end;
    }
    const SHead& head = kHeads[bits >> (64 - kPeekBits)];
    values[filled] = Value(bits, head);
    filled += head.advance;
    bits <<= head.length & 63;
    held -= head.length;
  }
  m_bits = bits;
  m_held = held;
  m_next = next;
}

void CATECValueReader::ReadFrame(int32_t* values, uint32_t count) {
#if defined(__x86_64__) || defined(__i386__)
  if (UseBitShifts()) {
    ReadWithBitShifts(values, count);
    return;
  }
#endif
  ReadPortable(values, count);
}

void CATECValueReader::ReadPortable(int32_t* values, uint32_t count) { Read(values, count); }

#if defined(__x86_64__) || defined(__i386__)
// Every code's value and length take variable shifts, one instruction each
// on these processors; the decoding is the same code.
[[gnu::target("bmi2")]] void CATECValueReader::ReadWithBitShifts(int32_t* values, uint32_t count) {
  Read(values, count);
}
#endif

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

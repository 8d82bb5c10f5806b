#include "mteccodec/nibblecodecdecompressor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "mteccodec/nibblecodeccontext.h"
#include "sgcodec/codecexceptions.h"

namespace mteccodec {

namespace {

constexpr char16_t kNibbleDecompressorSource[] = u"nibblecodec";

enum class EKind : uint8_t { kEmit, kCopy, kRepeatByte, kRepeatBytes, kLiteral };

// How a copy's gap is stored: four bits for gap - 1, or a two-bit selector
// and a value whose width and base the selector gives.
enum class EGap : uint8_t { kNone, kFour, kShort, kLong };

struct SOperation {
  std::string_view code;  // in reading order, first bit on the left
  EKind kind;
  uint16_t base;  // list index, copy length, repeat count or literal count
  uint8_t bits;   // of the field added to base
  EGap gap = EGap::kNone;
  uint8_t periodBase = 0;  // repeats of the last few bytes: how many bytes
  uint8_t periodBits = 0;
};

constexpr std::array<SOperation, 39> kOperations = {{
    {"0100", EKind::kEmit, 0, 0},
    {"011010", EKind::kEmit, 1, 0},
    {"111010", EKind::kEmit, 2, 0},
    {"010110", EKind::kEmit, 3, 0},
    {"110110", EKind::kEmit, 4, 0},
    {"101110", EKind::kEmit, 5, 0},
    {"1110110", EKind::kEmit, 6, 0},
    {"0101110", EKind::kEmit, 7, 0},
    {"1101110", EKind::kEmit, 8, 0},
    {"1011110", EKind::kEmit, 9, 0},
    {"0111110", EKind::kEmit, 10, 0},
    {"11010", EKind::kEmit, 11, 4},
    {"01100", EKind::kCopy, 2, 0, EGap::kFour},
    {"00", EKind::kCopy, 3, 0, EGap::kShort},
    {"100", EKind::kCopy, 4, 0, EGap::kLong},
    {"1100", EKind::kCopy, 5, 0, EGap::kLong},
    {"11100", EKind::kCopy, 6, 0, EGap::kLong},
    {"01010", EKind::kCopy, 7, 2, EGap::kLong},
    {"1111110", EKind::kCopy, 11, 2, EGap::kLong},
    {"1110111", EKind::kCopy, 15, 2, EGap::kLong},
    {"11110", EKind::kCopy, 19, 6, EGap::kLong},
    {"011111110", EKind::kCopy, 83, 6, EGap::kLong},
    {"0111111110", EKind::kCopy, 147, 6, EGap::kLong},
    {"011110", EKind::kRepeatByte, 1, 1},
    {"111110", EKind::kRepeatByte, 3, 2},
    {"011011", EKind::kRepeatByte, 7, 5},
    {"10111110", EKind::kRepeatByte, 39, 9},
    {"10110", EKind::kRepeatBytes, 1, 1, EGap::kNone, 2, 2},
    {"01111110", EKind::kRepeatBytes, 3, 2, EGap::kNone, 2, 2},
    {"11111110", EKind::kRepeatBytes, 7, 5, EGap::kNone, 2, 2},
    {"111111110", EKind::kRepeatBytes, 39, 9, EGap::kNone, 2, 2},
    {"0101111", EKind::kRepeatBytes, 1, 1, EGap::kNone, 6, 8},
    {"1111111110", EKind::kRepeatBytes, 3, 2, EGap::kNone, 6, 8},
    {"0111111111", EKind::kRepeatBytes, 7, 5, EGap::kNone, 6, 8},
    {"1111111111", EKind::kRepeatBytes, 39, 9, EGap::kNone, 6, 8},
    {"1010", EKind::kLiteral, 1, 0},
    {"01110", EKind::kLiteral, 3, 4},
    {"1101111", EKind::kLiteral, 19, 6},
    {"10111111", EKind::kLiteral, 83, 11},
}};

struct SDecodeEntry {
  uint8_t operation;
  uint8_t codeBits;
};

// The operation of every 10-bit look-ahead (first bit read in bit 0), and
// how many of its bits the code takes. The codes form a complete prefix
// code, so every look-ahead has exactly one operation; the build fails
// otherwise.
constexpr std::array<SDecodeEntry, 1024> BuildDecodeTable() {
  std::array<SDecodeEntry, 1024> table{};
  std::array<int, 1024> hits{};
  for (size_t op = 0; op < kOperations.size(); ++op) {
    const std::string_view code = kOperations[op].code;
    uint32_t prefix = 0;
    for (size_t i = 0; i < code.size(); ++i) prefix |= uint32_t(code[i] == '1') << i;
    for (uint32_t rest = 0; rest < (1u << (10 - code.size())); ++rest) {
      const uint32_t index = prefix | rest << code.size();
      table[index] = {static_cast<uint8_t>(op), static_cast<uint8_t>(code.size())};
      ++hits[index];
    }
  }
  for (const int count : hits) {
    if (count != 1) throw "the operation codes are not a complete prefix code";
  }
  return table;
}

constexpr std::array<SDecodeEntry, 1024> kDecodeTable = BuildDecodeTable();

constexpr std::array<uint8_t, 4> kShortGapBits = {4, 8, 10, 13};
constexpr std::array<uint16_t, 4> kShortGapBase = {1, 17, 273, 1297};
constexpr std::array<uint8_t, 4> kLongGapBits = {4, 8, 12, 14};
constexpr std::array<uint16_t, 4> kLongGapBase = {1, 17, 273, 4369};

constexpr uint32_t kListSize = 27;

[[noreturn]] void ThrowInvalidData(int32_t line) {
  throw sgcodec::CCODECInvalidDataException(kNibbleDecompressorSource, line);
}

// Reads the input's bits from a bit position on; bits past the bytes that
// hold the available bits read as 0, so nothing beyond them is touched.
class CBitCursor {
 public:
  CBitCursor(const uint8_t* input, uint64_t bit, uint64_t endByte)
      : m_input(input), m_bit(bit), m_endByte(endByte) {}

  uint64_t Byte() const { return m_bit >> 3; }

  // At least 57 bits from the position on.
  uint64_t Peek() const {
    const uint64_t byte = m_bit >> 3;
    uint64_t word = 0;
    if (byte + 8 <= m_endByte) {
      uint8_t bytes[8];
      std::memcpy(bytes, m_input + byte, 8);
      for (int i = 7; i >= 0; --i) word = word << 8 | bytes[i];
    } else {
      for (uint64_t i = 0; i < 8 && byte + i < m_endByte; ++i) {
        word |= uint64_t{m_input[byte + i]} << (8 * i);
      }
    }
    return word >> (m_bit & 7);
  }

  void Skip(uint64_t bits) { m_bit += bits; }

  uint8_t TakeByte() {
    const uint8_t value = static_cast<uint8_t>(Peek());
    m_bit += 8;
    return value;
  }

 private:
  const uint8_t* m_input;
  uint64_t m_bit;
  uint64_t m_endByte;
};

// Takes fields off a look-ahead, least significant bit first.
class CFieldReader {
 public:
  explicit CFieldReader(uint64_t bits) : m_bits(bits) {}
  uint32_t Take(unsigned count) {
    const uint32_t value = static_cast<uint32_t>(m_bits & ((uint64_t{1} << count) - 1));
    m_bits >>= count;
    m_used += count;
    return value;
  }
  unsigned Used() const { return m_used; }

 private:
  uint64_t m_bits;
  unsigned m_used = 0;
};

// The move-to-front list of the 27 most recent byte values, with a flag per
// byte value that tells whether it is in the list. Every byte that passes
// through the list moves to its front, a new one pushing out the last entry,
// so the list always holds the 27 most recently passed distinct values, the
// latest first.
class CRecentList {
 public:
  CRecentList() {
    for (uint32_t i = 0; i < kListSize; ++i) {
      m_entries[i] = static_cast<uint8_t>(i);
      m_present[i] = true;
    }
  }

  uint8_t Emit(uint32_t index) {
    const uint8_t value = m_entries[index];
    std::memmove(&m_entries[1], &m_entries[0], index);
    m_entries[0] = value;
    return value;
  }

  uint8_t First() const { return m_entries[0]; }

  void Update(uint8_t value) {
    if (m_present[value]) {
      uint32_t index = 0;
      while (m_entries[index] != value) ++index;
      Emit(index);
      return;
    }
    m_present[value] = true;
    m_present[m_entries[kListSize - 1]] = false;
    std::memmove(&m_entries[1], &m_entries[0], kListSize - 1);
    m_entries[0] = value;
  }

  // Passes the bytes through the list one after the other. A long run is
  // taken from its end: its last distinct values, latest first, then the
  // list's entries that are not among them.
  void Update(const uint8_t* bytes, uint32_t count) {
    if (count < 8) {
      for (uint32_t i = 0; i < count; ++i) Update(bytes[i]);
      return;
    }
    if (++m_generation == 0) {
      m_seen.fill(0);
      m_generation = 1;
    }
    std::array<uint8_t, kListSize> entries;
    uint32_t taken = 0;
    const auto take = [&](uint8_t value) {
      if (m_seen[value] == m_generation) return;
      m_seen[value] = m_generation;
      entries[taken++] = value;
    };
    for (uint32_t i = count; i-- > 0 && taken < kListSize;) take(bytes[i]);
    for (uint32_t i = 0; taken < kListSize; ++i) take(m_entries[i]);
    for (uint32_t i = 0; i < kListSize; ++i) m_present[m_entries[i]] = false;
    for (uint32_t i = 0; i < kListSize; ++i) {
      m_present[entries[i]] = true;
      m_entries[i] = entries[i];
    }
  }

 private:
  std::array<uint8_t, kListSize> m_entries{};
  std::array<bool, 256> m_present{};
  std::array<uint32_t, 256> m_seen{};
  uint32_t m_generation = 0;
};

// Decodes the operations into work, which holds exactly size bytes when they
// are done.
void DecodeOperations(CBitCursor& cursor, uint64_t endByte, uint8_t* work, uint32_t size) {
  CRecentList list;
  uint32_t length = 0;
  while (length < size && cursor.Byte() < endByte) {
    const uint64_t lookAhead = cursor.Peek();
    const SDecodeEntry entry = kDecodeTable[lookAhead & 1023];
    const SOperation& operation = kOperations[entry.operation];
    CFieldReader fields(lookAhead >> entry.codeBits);
    const uint32_t room = size - length;
    uint8_t* out = work + length;

    switch (operation.kind) {
      case EKind::kEmit: {
        const uint32_t index = operation.base + fields.Take(operation.bits);
        *out = list.Emit(index);
        length += 1;
        break;
      }
      case EKind::kCopy: {
        const uint32_t count = operation.base + fields.Take(operation.bits);
        uint32_t gap = 0;
        if (operation.gap == EGap::kFour) {
          gap = fields.Take(4) + 1;
        } else {
          const uint32_t selector = fields.Take(2);
          const bool isShort = operation.gap == EGap::kShort;
          gap = fields.Take(isShort ? kShortGapBits[selector] : kLongGapBits[selector]) +
                (isShort ? kShortGapBase[selector] : kLongGapBase[selector]);
        }
        if (count > room || uint64_t{count} + gap > length) ThrowInvalidData(3076);
        // The source ends at least one byte before the bytes it gives.
        std::memcpy(out, out - count - gap, count);
        list.Update(out, count);
        length += count;
        break;
      }
      case EKind::kRepeatByte: {
        uint32_t count = operation.base + fields.Take(operation.bits);
        if (count > room) ThrowInvalidData(3076);
        if (length == 0) {
          // Nothing to repeat yet: the list's first value starts the run.
          *out++ = list.First();
          length += 1;
          count -= 1;
        }
        std::memset(out, out[-1], count);
        length += count;
        break;
      }
      case EKind::kRepeatBytes: {
        const uint32_t period = operation.periodBase + fields.Take(operation.periodBits);
        const uint32_t times = operation.base + fields.Take(operation.bits);
        const uint32_t count = period * times;
        if (count > room || period > length) ThrowInvalidData(3076);
        // Byte by byte: the source overlaps the bytes being written.
        const uint8_t* from = out - period;
        for (uint32_t i = 0; i < count; ++i) out[i] = from[i];
        length += count;
        break;
      }
      case EKind::kLiteral: {
        const uint32_t count = operation.base + fields.Take(operation.bits);
        cursor.Skip(entry.codeBits + fields.Used());
        // Literals that the input does not hold end the data.
        if (count > room || cursor.Byte() + count > endByte) ThrowInvalidData(3076);
        for (uint32_t i = 0; i < count; ++i) out[i] = cursor.TakeByte();
        list.Update(out, count);
        length += count;
        continue;
      }
    }
    cursor.Skip(entry.codeBits + fields.Used());
  }
  if (length != size) ThrowInvalidData(3076);
}

// Builds the output from the decoded bytes, which hold four quarters a, b, c
// and d of n = size div 4 bytes each: output bytes 4i to 4i + 3 take the
// high halves of d[i] and c[i], of a[i] and b[i], then their low halves in
// the same pairs. The last size mod 4 bytes stay as they are.
void Regroup(const uint8_t* work, uint8_t* output, uint32_t size) {
  const uint32_t n = size / 4;
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t a = work[i];
    const uint8_t b = work[n + i];
    const uint8_t c = work[2 * n + i];
    const uint8_t d = work[3 * n + i];
    output[4 * i] = static_cast<uint8_t>((d & 0xF0) | c >> 4);
    output[4 * i + 1] = static_cast<uint8_t>((a & 0xF0) | b >> 4);
    output[4 * i + 2] = static_cast<uint8_t>(d << 4 | (c & 0x0F));
    output[4 * i + 3] = static_cast<uint8_t>(a << 4 | (b & 0x0F));
  }
  std::memcpy(output + 4 * n, work + 4 * n, size - 4 * n);
}

}  // namespace

uint32_t CNIBBLECODECDecompressor::Decompress(uint8_t* output, uint32_t capacity,
                                              const uint8_t* input, uint32_t bitPosition,
                                              uint32_t bitsAvailable, uint32_t& newBitPosition) {
  const uint32_t size = m_decompressedBytes;
  if (capacity < size) ThrowInvalidData(1712);
  if (size > 0) {
    const auto work = std::make_unique_for_overwrite<uint8_t[]>(size);
    const uint64_t endByte = (uint64_t{bitPosition} + bitsAvailable + 7) / 8;
    CBitCursor cursor(input, bitPosition, endByte);
    DecodeOperations(cursor, endByte, work.get(), size);
    Regroup(work.get(), output, size);
  }
  newBitPosition = m_compressedBits;
  return size;
}

void CNIBBLECODECDecompressor::SetContext(
    const sgutil::TMngPointer<sgcodec::ICODECContext>& context) {
  const auto* nibble = dynamic_cast<const CNIBBLECODECContext*>(context.Get());
  if (nibble == nullptr || nibble->GetID() != sgcodec::kNibbleCodec) ThrowInvalidData(1759);
  nibble->GetHeader(m_headerBits, m_compressedBits, m_decompressedBytes);
}

void CNIBBLECODECDecompressor::GetBufferRequirements(uint32_t& inputGranuleBits,
                                                     uint32_t& inputExtraBits,
                                                     uint32_t& outputGranuleBytes,
                                                     uint32_t& outputExtraBytes) const {
  inputGranuleBits = m_headerBits + m_compressedBits;
  inputExtraBits = 32;
  outputGranuleBytes = m_decompressedBytes;
  outputExtraBytes = 4;
}

sgutil::TMngPointer<sgcodec::ICODECDecompressor>
CNIBBLECODECDecompressorCreator::CreateDecompressor(
    const sgutil::TMngPointer<sgcodec::ICODECContext>& context) {
  sgutil::TMngPointer<sgcodec::ICODECDecompressor> decompressor(new CNIBBLECODECDecompressor);
  decompressor->SetContext(context);
  return decompressor;
}

}  // namespace mteccodec

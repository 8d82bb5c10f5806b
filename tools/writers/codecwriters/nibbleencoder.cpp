/*
 * Codes data in two stages: the half-bytes of each four-byte group are first regrouped into
 * separate planes, then one pass over the result picks an operation greedily at each position. A
 * repeat or copy is taken by the number of bytes it covers; a byte that none covers becomes a
 * recent-list entry or a pending literal. Pending literals are written before any other operation,
 * so the bits keep the order of the data. Single bytes and copies change the recent list, while
 * repeats leave it alone, and the choice of later codes depends on that.
 */
#include "codecwriters/nibbleencoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "codecwriters/codeditem.h"

namespace codecwriters {

namespace {

// The operations' codes in reading order, first bit on the left.
constexpr std::array<std::string_view, 11> kEmitCodes = {"0100",    "011010",  "111010",  "010110",
                                                         "110110",  "101110",  "1110110", "0101110",
                                                         "1101110", "1011110", "0111110"};
constexpr std::string_view kEmitHighCode = "11010";  // entries 11 to 26, 4-bit index
constexpr std::string_view kCopy2Code = "01100";
constexpr std::string_view kCopy3Code = "00";
constexpr std::string_view kCopy4Code = "100";
constexpr std::string_view kCopy5Code = "1100";
constexpr std::string_view kCopy6Code = "11100";

// A range of values that share one prefix code. The distance from first follows in a field of the
// given bits, so a range holds exactly 2^bits values. A copy of 20 bytes falls in 19 to 82 and is
// written as 11110, then 1 in six bits.
struct SLengthClass {
  uint32_t first;
  uint32_t last;
  std::string_view code;
  unsigned bits;
};

// Copies of 7 bytes and more: length classes with a long gap.
constexpr std::array<SLengthClass, 6> kLongCopies = {{
    {7, 10, "01010", 2},
    {11, 14, "1111110", 2},
    {15, 18, "1110111", 2},
    {19, 82, "11110", 6},
    {83, 146, "011111110", 6},
    {147, 210, "0111111110", 6},
}};

// Repeats of the last byte.
constexpr std::array<SLengthClass, 4> kByteRepeats = {{
    {1, 2, "011110", 1},
    {3, 6, "111110", 2},
    {7, 38, "011011", 5},
    {39, 550, "10111110", 9},
}};

// Repeats of the last 2 to 5 bytes, and of the last 6 to 261 bytes: counts.
constexpr std::array<SLengthClass, 4> kShortPeriodRepeats = {{
    {1, 2, "10110", 1},
    {3, 6, "01111110", 2},
    {7, 38, "11111110", 5},
    {39, 550, "111111110", 9},
}};
constexpr std::array<SLengthClass, 4> kLongPeriodRepeats = {{
    {1, 2, "0101111", 1},
    {3, 6, "1111111110", 2},
    {7, 38, "0111111111", 5},
    {39, 550, "1111111111", 9},
}};

// Literal runs of 3 bytes and more.
constexpr std::array<SLengthClass, 3> kLiteralRuns = {{
    {3, 18, "01110", 4},
    {19, 82, "1101111", 6},
    {83, 2130, "10111111", 11},
}};
constexpr std::string_view kLiteralCode = "1010";

// The largest storable gaps: the first gap of the last tier plus the largest value of its 13-bit
// or 14-bit field. Fits keeps copies within them.
constexpr uint32_t kMaxShortGap = 1297 + 8191;
constexpr uint32_t kMaxLongGap = 4369 + 16383;
constexpr uint32_t kMaxCopy = 210;
constexpr uint32_t kMaxRepeat = 550;
constexpr uint32_t kMaxPeriod = 261;

// The value must lie in one of the classes. Callers keep to this by capping lengths and counts at
// the end of the last class.
const SLengthClass& ClassOf(const auto& classes, uint32_t value) {
  for (const SLengthClass& entry : classes) {
    if (value >= entry.first && value <= entry.last) return entry;
  }
  throw std::logic_error("no length class holds the value");
}

void WriteClass(CBitWriter& out, const SLengthClass& entry, uint32_t value) {
  out.WriteCode(entry.code);
  out.Write(value - entry.first, entry.bits);
}

// Two selector bits pick a field of 4, 8, 10 or 13 bits, each tier starting where the one before
// it ends. A gap of 300 is written as selector 2, then 300 - 273 = 27 in ten bits. The gap must be
// at least 1, or gap - 1 wraps around.
void WriteShortGap(CBitWriter& out, uint32_t gap) {
  if (gap <= 16) {
    out.Write(0, 2), out.Write(gap - 1, 4);
  } else if (gap <= 272) {
    out.Write(1, 2), out.Write(gap - 17, 8);
  } else if (gap <= 1296) {
    out.Write(2, 2), out.Write(gap - 273, 10);
  } else {
    out.Write(3, 2), out.Write(gap - 1297, 13);
  }
}

// Same scheme as WriteShortGap with a wider third and fourth tier: a gap of 5000 is selector 3,
// then 5000 - 4369 = 631 in 14 bits.
void WriteLongGap(CBitWriter& out, uint32_t gap) {
  if (gap <= 16) {
    out.Write(0, 2), out.Write(gap - 1, 4);
  } else if (gap <= 272) {
    out.Write(1, 2), out.Write(gap - 17, 8);
  } else if (gap <= 4368) {
    out.Write(2, 2), out.Write(gap - 273, 12);
  } else {
    out.Write(3, 2), out.Write(gap - 4369, 14);
  }
}

// The move-to-front list of the 27 most recent byte values, kept exactly as
// the decoder keeps it.
class CRecentList {
 public:
  // The list starts as the values 0 to 26 in order, so small bytes can be coded as list entries
  // from the first position on.
  CRecentList() {
    for (int i = 0; i < 27; ++i) {
      m_entries[i] = static_cast<uint8_t>(i);
      m_present[i] = true;
    }
  }

  // Returns -1 for a value not in the list. The presence flags answer that without a search and
  // guarantee that the find below succeeds.
  int IndexOf(uint8_t value) const {
    if (!m_present[value]) return -1;
    return static_cast<int>(std::find(m_entries.begin(), m_entries.end(), value) -
                            m_entries.begin());
  }

  uint8_t First() const { return m_entries[0]; }

  // The entries before index each move back by one and keep their order.
  void MoveToFront(int index) {
    std::rotate(m_entries.begin(), m_entries.begin() + index, m_entries.begin() + index + 1);
  }

  void Update(uint8_t value) {
    const int index = IndexOf(value);
    if (index >= 0) {
      MoveToFront(index);
      return;
    }
    m_present[value] = true;
    // The oldest entry has to be unmarked before the rotation, which brings it to the front, where
    // the new value overwrites it.
    m_present[m_entries[26]] = false;
    std::rotate(m_entries.begin(), m_entries.end() - 1, m_entries.end());
    m_entries[0] = value;
  }

 private:
  std::array<uint8_t, 27> m_entries{};
  std::array<bool, 256> m_present{};
};

class CNibbleEncoder {
 public:
  // Keeps a pointer into work, not a copy, so the underlying string must outlive the encoder. In
  // both position tables -1 means no position.
  explicit CNibbleEncoder(std::string_view work)
      : m_data(reinterpret_cast<const uint8_t*>(work.data())),
        m_size(static_cast<uint32_t>(work.size())),
        m_head(1 << 16, -1),
        m_previous(work.size(), -1) {}

  // Moves the finished bits out, so an encoder object serves for one call.
  CBitWriter Encode() {
    uint32_t position = 0;
    while (position < m_size) {
      const uint32_t covered = Step(position);
      // Positions enter the chains only after their step, so a candidate found by Step lies before
      // the current position and its distance is at least 1.
      for (uint32_t i = 0; i < covered; ++i) Insert(position + i);
      position += covered;
    }
    FlushLiterals();
    return std::move(m_out);
  }

 private:
  // Needs three readable bytes at position. The shift leaves 16 bits, which matches the 65536
  // entries of m_head.
  uint32_t Hash(uint32_t position) const {
    const uint32_t key = m_data[position] | m_data[position + 1] << 8 | m_data[position + 2] << 16;
    return (key * 2654435761u) >> 16;
  }

  // Makes position the newest of its hash chain and links it to the next older one through
  // m_previous. The last two positions have no three-byte key and are left out.
  void Insert(uint32_t position) {
    if (position + 3 > m_size) return;
    const uint32_t hash = Hash(position);
    m_previous[position] = m_head[hash];
    m_head[hash] = static_cast<int32_t>(position);
  }

  // The source may run on into the bytes at position itself, which is how one comparison measures
  // many repeats of a period. Where the source must stay apart, the caller's limit ensures it.
  uint32_t MatchLength(uint32_t from, uint32_t position, uint32_t limit) const {
    uint32_t length = 0;
    while (length < limit && position + length < m_size &&
           m_data[from + length] == m_data[position + length]) {
      ++length;
    }
    return length;
  }

  // Codes the operation that starts at position; returns the bytes it covers.
  uint32_t Step(uint32_t position) {
    uint32_t bestLength = 0;
    uint32_t bestDistance = 0;
    uint32_t bestPeriod = 0;
    uint32_t bestRepeats = 0;
    // Only whole repeats count: 11 matching bytes at period 4 give 2 repeats covering 8 bytes. On
    // equal coverage the period tried first stays.
    const auto considerPeriod = [&](uint32_t period) {
      const uint32_t length = MatchLength(position - period, position, period * kMaxRepeat);
      const uint32_t repeats = std::min(length / period, kMaxRepeat);
      if (repeats > 0 && repeats * period > bestRepeats * bestPeriod) {
        bestPeriod = period;
        bestRepeats = repeats;
      }
    };
    // Periods up to 16 are tried directly; longer ones, up to 261, come from the hash chain below.
    for (uint32_t period = 2; period <= 16 && period <= position; ++period) {
      if (m_data[position] == m_data[position - period]) considerPeriod(period);
    }
    if (position + 3 <= m_size) {
      // The chain runs from the newest position to older ones, so the distance only grows and the
      // first one out of range ends the search. Different keys can share a hash, so MatchLength
      // still compares the bytes.
      int32_t candidate = m_head[Hash(position)];
      for (int tries = 0; candidate >= 0 && tries < 48; ++tries) {
        const uint32_t distance = position - static_cast<uint32_t>(candidate);
        if (distance > kMaxLongGap + kMaxCopy) break;
        if (distance > 16 && distance <= kMaxPeriod) considerPeriod(distance);
        // A copy never reaches into the bytes it appends: its source ends at
        // least one byte before them.
        const uint32_t limit = std::min(kMaxCopy, distance - 1);
        const uint32_t length = MatchLength(static_cast<uint32_t>(candidate), position, limit);
        if (length >= 3 && length > bestLength && Fits(length, distance)) {
          bestLength = length;
          bestDistance = distance;
        }
        candidate = m_previous[static_cast<uint32_t>(candidate)];
      }
    }
    if (bestLength < 3) {
      // Two-byte copies store gap - 1 in four bits. Distances 3 to 18 less the length 2 give
      // exactly the gaps 1 to 16.
      for (uint32_t distance = 3; distance <= 18 && distance <= position; ++distance) {
        if (MatchLength(position - distance, position, 2) == 2) {
          bestLength = 2;
          bestDistance = distance;
          break;
        }
      }
    }

    uint32_t run = 0;
    const bool empty = position == 0;
    // Before the first byte there is no last byte, so the front of the list, initially 0, stands
    // in for it. Data starting with three zeros thus begins with a repeat of 3.
    const uint8_t last = empty ? m_list.First() : m_data[position - 1];
    while (run < kMaxRepeat && position + run < m_size && m_data[position + run] == last) ++run;

    const uint32_t periodic = bestPeriod * bestRepeats;
    // On equal coverage a byte repeat wins over a period repeat, and that over a copy.
    if (run >= 2 && run >= bestLength && run >= periodic) {
      FlushLiterals();
      WriteClass(m_out, ClassOf(kByteRepeats, run), run);
      return run;
    }
    if (periodic >= 3 && periodic >= bestLength) {
      FlushLiterals();
      const auto& classes = bestPeriod <= 5 ? kShortPeriodRepeats : kLongPeriodRepeats;
      const SLengthClass& entry = ClassOf(classes, bestRepeats);
      m_out.WriteCode(entry.code);
      // The period is stored less its smallest value: 4 becomes 2 in two bits, 20 becomes 14 in
      // eight bits.
      m_out.Write(bestPeriod - (bestPeriod <= 5 ? 2 : 6), bestPeriod <= 5 ? 2 : 8);
      m_out.Write(bestRepeats - entry.first, entry.bits);
      return periodic;
    }
    if (bestLength >= 2) {
      FlushLiterals();
      WriteCopy(bestLength, bestDistance - bestLength);
      // Each copied byte goes through the list in order; skipping this would shift the indexes of
      // later list entries.
      for (uint32_t i = 0; i < bestLength; ++i) m_list.Update(m_data[position + i]);
      return bestLength;
    }

    const uint8_t value = m_data[position];
    const int index = m_list.IndexOf(value);
    if (index >= 0) {
      FlushLiterals();
      if (index < 11) {
        m_out.WriteCode(kEmitCodes[index]);
      } else {
        m_out.WriteCode(kEmitHighCode);
        // Indexes 11 to 26 become 0 to 15, which fills the four bits.
        m_out.Write(index - 11, 4);
      }
      m_list.MoveToFront(index);
      return 1;
    }
    m_literals.push_back(static_cast<char>(value));
    // The list takes the value now although its bits come later. The order still holds, because a
    // list entry or copy flushes the pending literals first.
    m_list.Update(value);
    if (m_literals.size() == kLiteralRuns.back().last) FlushLiterals();
    return 1;
  }

  // Three-byte copies use the short gap form and so reach less far than longer ones.
  static bool Fits(uint32_t length, uint32_t distance) {
    const uint32_t gap = distance - length;
    return gap >= 1 && gap <= (length == 3 ? kMaxShortGap : kMaxLongGap);
  }

  void WriteCopy(uint32_t length, uint32_t gap) {
    switch (length) {
      case 2:
        m_out.WriteCode(kCopy2Code);
        m_out.Write(gap - 1, 4);
        return;
      case 3:
        m_out.WriteCode(kCopy3Code);
        WriteShortGap(m_out, gap);
        return;
      case 4:
        m_out.WriteCode(kCopy4Code);
        break;
      case 5:
        m_out.WriteCode(kCopy5Code);
        break;
      case 6:
        m_out.WriteCode(kCopy6Code);
        break;
      default:
        WriteClass(m_out, ClassOf(kLongCopies, length), length);
        break;
    }
    WriteLongGap(m_out, gap);
  }

  // One or two pending bytes are written as single literals, since the shortest run is 3. Five
  // pending bytes make one run with 5 - 3 = 2 in its four-bit count.
  void FlushLiterals() {
    std::string_view pending = m_literals;
    while (!pending.empty()) {
      if (pending.size() < 3) {
        m_out.WriteCode(kLiteralCode);
        m_out.WriteBytes(pending.substr(0, 1));
        pending.remove_prefix(1);
        continue;
      }
      const uint32_t count = static_cast<uint32_t>(std::min<size_t>(pending.size(), 2130));
      WriteClass(m_out, ClassOf(kLiteralRuns, count), count);
      m_out.WriteBytes(pending.substr(0, count));
      pending.remove_prefix(count);
    }
    m_literals.clear();
  }

  const uint8_t* m_data;
  uint32_t m_size;
  std::vector<int32_t> m_head;
  std::vector<int32_t> m_previous;
  CRecentList m_list;
  std::string m_literals;
  CBitWriter m_out;
};

}  // namespace

// The copy keeps the up to three bytes after the last full group in place. The group 12 34 56 78
// (hex) gives a = 37, b = 48, c = 26 and d = 15, each stored in its own plane of n bytes.
std::string NibbleSplit(std::string_view data) {
  std::string work(data);
  const size_t n = data.size() / 4;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t o0 = static_cast<uint8_t>(data[4 * i]);
    const uint8_t o1 = static_cast<uint8_t>(data[4 * i + 1]);
    const uint8_t o2 = static_cast<uint8_t>(data[4 * i + 2]);
    const uint8_t o3 = static_cast<uint8_t>(data[4 * i + 3]);
    // o0 = high halves of d and c, o1 of a and b; o2 and o3 the low halves.
    work[i] = static_cast<char>((o1 & 0xF0) | (o3 >> 4));                 // a
    work[n + i] = static_cast<char>((o1 & 0x0F) << 4 | (o3 & 0x0F));      // b
    work[2 * n + i] = static_cast<char>((o0 & 0x0F) << 4 | (o2 & 0x0F));  // c
    work[3 * n + i] = static_cast<char>((o0 & 0xF0) | (o2 >> 4));         // d
  }
  return work;
}

CBitWriter NibbleEncodeBits(std::string_view data) {
  const std::string work = NibbleSplit(data);
  return CNibbleEncoder(work).Encode();
}

std::string NibbleEncode(std::string_view data) {
  return MakeCodedItem(NibbleEncodeBits(data), data.size());
}

std::string NibbleContext(std::string_view data) {
  return CodecNumberBytes(1999) + NibbleEncode(data);
}

}  // namespace codecwriters

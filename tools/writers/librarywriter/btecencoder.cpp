/*
 * Turns integers into prefix codes, and number sequences into a stream of operations with an
 * optional index. CValueSequenceWriter appends each operation to m_data and updates m_count and
 * m_current with it, so that relative operations and checkpoints start from the state a decoder
 * would have reached. Encode chooses the operations for plain values; Build puts the count and the
 * index in front of those collected. Operations must therefore be called in item order.
 */
#include "librarywriter/btecencoder.h"

#include <algorithm>
#include <stdexcept>

namespace librarywriter {

namespace {

using codecwriters::CBitWriter;

// The sign goes into the lowest bit and the magnitude above it: 3 gives 6 and -3 gives 7. This
// differs from the common zigzag mapping, where -1 gives 1; here it gives 3.
uint32_t ZigZag(int64_t delta) {
  return delta < 0 ? static_cast<uint32_t>(-delta) * 2 + 1 : static_cast<uint32_t>(delta) * 2;
}

// The width itself is stored in five bits, hence the limit of 31. A 5 takes width 3 and three
// value bits, eight bits in all; a 0 is just a zero width.
void WriteWidthAndValue(CBitWriter& bits, uint32_t value) {
  const unsigned width = BitWidth(value);
  if (width > 31) throw std::invalid_argument("a sequence field holds at most 31 bits");
  bits.Write(width, 5);
  bits.Write(value, width);
}

}  // namespace

unsigned BitWidth(uint64_t value) {
  unsigned width = 0;
  while (value != 0) {
    ++width;
    value >>= 1;
  }
  return width;
}

void WriteBTEC1(CBitWriter& bits, uint32_t value) {
  struct SClass {
    const char* prefix;
    unsigned payload;
    uint32_t first;
  };
  // In order of their first values; the last class holds any value.
  static constexpr SClass kClasses[] = {{"10", 4, 1},         {"1100", 8, 17},
                                        {"1110", 12, 273},    {"11010", 16, 4369},
                                        {"11110", 20, 69905}, {"11011", 24, 1118481}};
  if (value == 0) {
    bits.WriteCode("0");
    return;
  }
  // The ranges adjoin (1 + 16 = 17, 17 + 256 = 273), so a value too large for one class is at
  // least the first of the next, and the unsigned subtraction can't wrap. For 20, 19 doesn't fit
  // in 4 bits, so the code is 1100 and then 3 in 8 bits.
  for (const SClass& c : kClasses) {
    if (value - c.first < (uint64_t{1} << c.payload)) {
      bits.WriteCode(c.prefix);
      bits.Write(value - c.first, c.payload);
      return;
    }
  }
  bits.WriteCode("11111");
  bits.Write(value, 32);
}

void WriteBTEC2(CBitWriter& bits, uint16_t value) {
  struct SClass {
    const char* prefix;
    unsigned payload;
    uint32_t first;
  };
  static constexpr SClass kClasses[] = {
      {"00", 1, 1},    {"01", 2, 3},    {"100", 2, 7},    {"101", 3, 11},    {"1100", 3, 19},
      {"1101", 3, 27}, {"1110", 4, 35}, {"11110", 5, 51}, {"111110", 6, 83}, {"1111110", 8, 147}};
  for (const SClass& c : kClasses) {
    if (value >= c.first && value - c.first < (1u << c.payload)) {
      bits.WriteCode(c.prefix);
      bits.Write(value - c.first, c.payload);
      return;
    }
  }
  // Reached by 0, which lies below every class, and by values from 403 up.
  bits.WriteCode("1111111");
  bits.Write(value, 16);
}

void CValueSequenceWriter::Step(int64_t delta) {
  m_data.Write(0, 2);
  WriteWidthAndValue(m_data, ZigZag(delta));
  m_current = static_cast<uint32_t>(m_current + delta);
  ++m_count;
}

void CValueSequenceWriter::Repeat(uint32_t count) {
  m_data.Write(1, 2);
  WriteWidthAndValue(m_data, count);
  m_count += count;
}

void CValueSequenceWriter::Run(uint32_t count) {
  m_data.Write(2, 2);
  WriteWidthAndValue(m_data, count);
  m_current += count;
  m_count += count;
}

// Items are relative to the value before the block, not to each other, so only the last x moves
// m_current: from 10, the xs 1, 4, 2 stand for 11, 14, 12 and leave 12.
void CValueSequenceWriter::Block(const std::vector<uint32_t>& xs, unsigned width) {
  m_data.Write(3, 2);
  m_data.Write(0, 1);
  m_data.Write(width, 5);
  WriteWidthAndValue(m_data, static_cast<uint32_t>(xs.size()));
  for (const uint32_t x : xs) m_data.Write(x, width);
  if (!xs.empty()) m_current += xs.back();
  m_count += static_cast<uint32_t>(xs.size());
}

void CValueSequenceWriter::ZigZagBlock(const std::vector<uint32_t>& xs, unsigned width) {
  m_data.Write(3, 2);
  m_data.WriteCode("10");
  m_data.Write(width, 5);
  WriteWidthAndValue(m_data, static_cast<uint32_t>(xs.size()));
  for (const uint32_t x : xs) m_data.Write(x, width);
  if (!xs.empty()) {
    const uint32_t x = xs.back();
    // An odd x counts down, so 5 takes 2 off; adding the wrapped negative does the subtraction in
    // unsigned arithmetic.
    m_current += (x & 1) != 0 ? 0u - (x >> 1) : x >> 1;
  }
  m_count += static_cast<uint32_t>(xs.size());
}

void CValueSequenceWriter::PairBlock(uint32_t first, uint32_t difference,
                                     const std::vector<uint32_t>& xs, unsigned width) {
  m_data.Write(3, 2);
  m_data.WriteCode("11");
  const unsigned fieldWidth = std::max(BitWidth(first), BitWidth(difference));
  m_data.Write(fieldWidth, 5);
  m_data.Write(first, fieldWidth);
  m_data.Write(difference, fieldWidth);
  m_data.Write(width, 5);
  WriteWidthAndValue(m_data, static_cast<uint32_t>(xs.size()));
  for (const uint32_t x : xs) m_data.Write(x, width);
  if (!xs.empty()) {
    const uint32_t x = xs.back();
    // Replaces m_current instead of adding to it, as these items don't depend on the value before
    // the block. With first 100 and difference 50, x = 6 gives 103 and x = 7 gives 153.
    m_current = (x & 1) == 0 ? first + (x >> 1) : first + difference + (x >> 1);
  }
  m_count += static_cast<uint32_t>(xs.size());
}

void CValueSequenceWriter::Checkpoint() {
  // The offset counts bits from the first operation, so the header that Build puts in front
  // doesn't shift it.
  m_checkpoints.push_back({m_count, m_current, m_data.GetBitCount()});
}

CBitWriter CValueSequenceWriter::Build(bool forceIndex) const {
  CBitWriter bits;
  WriteBTEC1(bits, m_statedCount >= 0 ? static_cast<uint32_t>(m_statedCount) : m_count);
  const bool index = forceIndex || !m_checkpoints.empty();
  bits.Write(index ? 1 : 0, 1);
  if (index) {
    // Each field takes the width of its largest value, so all entries have the same size. A forced
    // index without checkpoints gets a count of 0 and three zero widths.
    unsigned itemWidth = 0;
    unsigned valueWidth = 0;
    unsigned offsetWidth = 0;
    for (const SCheckpoint& c : m_checkpoints) {
      itemWidth = std::max(itemWidth, BitWidth(c.items));
      valueWidth = std::max(valueWidth, BitWidth(c.value));
      offsetWidth = std::max(offsetWidth, BitWidth(c.offset));
    }
    WriteBTEC2(bits, static_cast<uint16_t>(m_checkpoints.size()));
    bits.Write(itemWidth, 5);
    bits.Write(valueWidth, 5);
    bits.Write(offsetWidth, 5);
    for (const SCheckpoint& c : m_checkpoints) {
      bits.Write(c.items, itemWidth);
      bits.Write(c.value, valueWidth);
      bits.Write(c.offset, offsetWidth);
    }
  }
  bits.Append(m_data);
  return bits;
}

CValueSequenceWriter CValueSequenceWriter::Encode(const std::vector<uint32_t>& values,
                                                  uint32_t checkpointEvery) {
  CValueSequenceWriter writer;
  uint32_t operations = 0;
  size_t i = 0;
  while (i < values.size()) {
    // Counts operations, not items: with 2, checkpoints come before the third and the fifth
    // operation.
    if (checkpointEvery != 0 && operations % checkpointEvery == 0 && operations != 0) {
      writer.Checkpoint();
    }
    ++operations;
    // A run of equal values, or of values counting up by one.
    size_t same = i;
    while (same < values.size() && values[same] == writer.m_current) ++same;
    // A single match is left to Step. From the initial 0, the values 5, 5, 5, 6, 7, 9 become
    // Step(5), Repeat(2), Run(2), Step(2).
    if (same - i >= 2) {
      writer.Repeat(static_cast<uint32_t>(same - i));
      i = same;
      continue;
    }
    size_t up = i;
    while (up < values.size() && values[up] == writer.m_current + (up - i) + 1) ++up;
    if (up - i >= 2) {
      writer.Run(static_cast<uint32_t>(up - i));
      i = up;
      continue;
    }
    writer.Step(int64_t{values[i]} - int64_t{writer.m_current});
    ++i;
  }
  return writer;
}

}  // namespace librarywriter

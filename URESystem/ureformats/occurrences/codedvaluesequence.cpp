/*
 * Decodes single values or ranges from a bit-packed list of coded operations. The constructor
 * reads the header and notes where the checkpoints and the data begin. Get and GetRange both go
 * through Decode, which has FindStart pick the closest checkpoint and then replays operations from
 * there. Throughout the replay it carries the number of items passed and the current value, since
 * later operations count on from that value even when the items before them were not asked for.
 */
#include "ureformats/occurrences/codedvaluesequence.h"

#include <algorithm>

#include "ureformats/reading/bitfieldreader.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr const char16_t* kCodedValueSequenceSource = u"codedvaluesequence";
// Five bits give widths of 0 to 31, so no field sized by such a width fills 32 bits.
constexpr uint32_t kWidthBits = 5;

// Odd x stands for minus half, even x for plus half: 4 gives 2, 5 gives 0xFFFFFFFE, which added to
// a value wraps round to a step of -2.
uint32_t ZigZag(uint32_t x) { return (x & 1) != 0 ? 0u - (x >> 1) : x >> 1; }

}  // namespace

CCodedValueSequence::CCodedValueSequence(sgutil::IRBitPackedStream& stream, uint32_t end)
    : m_stream(&stream), m_end(end) {
  CBitFieldReader reader(stream, kCodedValueSequenceSource);
  reader.SetLimit(end);
  m_count = reader.ReadBTEC1();
  m_hasIndex = reader.Read(1) != 0;
  if (m_hasIndex) {
    m_checkpointCount = reader.ReadBTEC2();
    m_itemWidth = reader.Read(kWidthBits);
    m_valueWidth = reader.Read(kWidthBits);
    m_offsetWidth = reader.Read(kWidthBits);
  }
  m_checkpoints = reader.GetPosition();
  // Without an index the count and the widths are still 0, so nothing is skipped and the data
  // begins right after the flag bit.
  reader.Skip(uint64_t{m_checkpointCount} * (m_itemWidth + m_valueWidth + m_offsetWidth));
  m_data = reader.GetPosition();
}

CCodedValueSequence::SStart CCodedValueSequence::FindStart(uint32_t index) const {
  SStart start{0, 0, m_data};
  if (!m_hasIndex || m_checkpointCount == 0) return start;
  CBitFieldReader reader(*m_stream, kCodedValueSequenceSource);
  reader.SetLimit(m_end);
  const uint32_t checkpointBits = m_itemWidth + m_valueWidth + m_offsetWidth;
  // The last checkpoint at or before the item: the checkpoints are in
  // ascending item order, so [0, low) lie at or before it and [high, count)
  // after it.
  uint32_t low = 0;
  uint32_t high = m_checkpointCount;
  // With checkpoints at items 0, 10 and 20 and index 15, the middle one (10) is taken as the start
  // and low becomes 2; then 20 is too far, high becomes 2 and the start stays at 10.
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    reader.Seek(m_checkpoints + uint64_t{middle} * checkpointBits);
    const uint32_t items = reader.Read(m_itemWidth);
    if (items > index) {
      high = middle;
      continue;
    }
    start.items = items;
    start.value = reader.Read(m_valueWidth);
    // Added in 64 bits, so that a damaged offset cannot wrap round to a position that passes the
    // check.
    const uint64_t position = uint64_t{m_data} + reader.Read(m_offsetWidth);
    if (position > m_end) {
      reader.Fail(u"A checkpoint points at bit " + Decimal(position) +
                  u", past the end of its sequence at bit " + Decimal(m_end) + u".");
    }
    start.position = static_cast<uint32_t>(position);
    if (items == index) break;
    low = middle + 1;
  }
  return start;
}

uint32_t CCodedValueSequence::Get(uint32_t index) const {
  uint32_t value = 0;
  Decode(index, 1, [&value](uint32_t v) { value = v; });
  return value;
}

void CCodedValueSequence::GetRange(uint32_t first, uint32_t count,
                                   std::vector<uint32_t>& values) const {
  values.clear();
  if (count == 0) return;
  // The count is checked only in Decode; the minimum keeps an oversized one from reserving memory
  // before it is refused.
  values.reserve(std::min(count, m_count));
  Decode(first, count, [&values](uint32_t v) { values.push_back(v); });
}

template <class Emit>
void CCodedValueSequence::Decode(uint32_t first, uint32_t count, const Emit& emit) const {
  CBitFieldReader reader(*m_stream, kCodedValueSequenceSource);
  const uint64_t end = uint64_t{first} + count;
  if (end > m_count) {
    reader.Fail(u"Item " + Decimal(end - 1) + u" lies beyond the sequence's " + Decimal(m_count) +
                u" items.");
  }
  reader.SetLimit(m_end);
  const SStart start = FindStart(first);
  // FindStart moves the shared stream through its own reader, so this seek must come after it.
  reader.Seek(start.position);
  uint64_t items = start.items;
  uint32_t current = start.value;
  // Hands out the items [from, to) of an operation that produces items
  // [items, items + produced), each computed from its index within it.
  const auto emitWithin = [&](uint64_t produced, const auto& itemAt) {
    // With items 10, produced 8, first 12 and end 15, the indexes 2, 3 and 4 are handed out and
    // items becomes 18, which ends the loop. An operation wholly before first hands out nothing
    // but still counts.
    const uint64_t from = std::max<uint64_t>(items, first);
    const uint64_t to = std::min<uint64_t>(items + produced, end);
    for (uint64_t i = from; i < to; ++i) emit(itemAt(static_cast<uint32_t>(i - items)));
    items += produced;
  };
  // Every operation reads at least 7 bits, so decoding ends at the limit.
  while (items < end) {
    const uint32_t opcode = reader.Read(2);
    if (opcode == 0) {
      const uint32_t width = reader.Read(kWidthBits);
      current += ZigZag(reader.Read(width));
      emitWithin(1, [&](uint32_t) { return current; });
      continue;
    }
    if (opcode == 1) {
      const uint32_t width = reader.Read(kWidthBits);
      emitWithin(reader.Read(width), [&](uint32_t) { return current; });
      continue;
    }
    if (opcode == 2) {
      const uint32_t width = reader.Read(kWidthBits);
      const uint32_t run = reader.Read(width);
      emitWithin(run, [&](uint32_t j) { return current + j + 1; });
      // Only after the items are out, as the lambda reads current by reference.
      current += run;
      continue;
    }
    // A block of k values of one width, each giving an item from the base,
    // its own value or a zigzag step from the base.
    const uint32_t base = current;
    uint32_t valueWidth = 0;
    uint32_t firstValue = 0;
    uint32_t difference = 0;
    // A first bit of 0 means plain, 1 then 0 zigzag, 1 then 1 pair; only a pair has two more
    // numbers, of one shared width, ahead of the value width.
    enum { kPlain, kZigZag, kPair } kind = kPlain;
    if (reader.Read(1) != 0) {
      kind = reader.Read(1) != 0 ? kPair : kZigZag;
    }
    if (kind == kPair) {
      const uint32_t width = reader.Read(kWidthBits);
      firstValue = reader.Read(width);
      difference = reader.Read(width);
    }
    valueWidth = reader.Read(kWidthBits);
    const uint32_t countWidth = reader.Read(kWidthBits);
    const uint32_t blockCount = reader.Read(countWidth);
    const uint32_t values = reader.GetPosition();
    const auto item = [&](uint32_t j) {
      reader.Seek(values + uint64_t{j} * valueWidth);
      const uint32_t x = reader.Read(valueWidth);
      switch (kind) {
        case kPlain:
          return base + x;
        case kZigZag:
          return base + ZigZag(x);
        case kPair:
          break;
      }
      // The low bit picks one of two starting values: with firstValue 100 and difference 50, x = 6
      // gives 103 and x = 7 gives 153.
      return (x & 1) == 0 ? firstValue + (x >> 1) : firstValue + difference + (x >> 1);
    };
    emitWithin(blockCount, item);
    // The last value is decoded even when it was not asked for, because the next operation builds
    // on it.
    if (blockCount != 0) current = item(blockCount - 1);
    // Items are read by seeking, perhaps only some of them, so the reader is put behind the whole
    // block here.
    reader.Seek(values + uint64_t{blockCount} * valueWidth);
  }
}

}  // namespace ure

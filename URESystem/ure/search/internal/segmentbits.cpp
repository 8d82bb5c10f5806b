/*
 * Wraps a bit-packed stream so that running into its end is no error. The length is taken once, at
 * construction, and bounds every seek.
 */
#include "ure/search/internal/segmentbits.h"

#include <algorithm>
#include <cstdint>

#include "sgutil/core/exception.h"
#include "sgutil/streams/ibitpackedstream.h"
#include "ureformats/occurrences/bteccodecs.h"

namespace ure::internal {

CSegmentBits::CSegmentBits(sgutil::IRBitPackedStream& stream)
    : m_stream(stream), m_length(stream.GetLength()) {}

uint64_t CSegmentBits::GetPosition() const { return m_stream.GetPosition(); }

void CSegmentBits::Seek(uint64_t position) {
  // The stream seeks by signed 32-bit offsets: long jumps go in steps.
  uint64_t target = std::min(position, m_length);
  constexpr uint64_t kStep = 0x7FFFFFFF;
  // Origin 0 counts from the start and 2 from the current position: a target of 5,000,000,000
  // takes two steps of 2,147,483,647 and one of 705,032,706.
  m_stream.Seek(static_cast<int32_t>(std::min(target, kStep)), 0);
  for (target -= std::min(target, kStep); target != 0; target -= std::min(target, kStep)) {
    m_stream.Seek(static_cast<int32_t>(std::min(target, kStep)), 2);
  }
}

uint32_t CSegmentBits::Read(uint32_t width) {
  uint32_t value = 0;
  if (width != 0) m_stream.Read(value, width);
  // Shifting a 32-bit value by 32 is undefined, so full width skips the mask; width 5 masks with
  // 31.
  return width >= 32 ? value : value & ((uint32_t{1} << width) - 1);
}

uint32_t CSegmentBits::ReadBTEC1() {
  try {
    return ReadBTEC1Value(m_stream);
  } catch (const sgutil::CFormatException&) {
    // Parking at the end makes later reads yield 0 too, instead of resuming inside a broken code.
    Seek(m_length);
    return 0;
  }
}

uint16_t CSegmentBits::ReadBTEC2() {
  try {
    return ReadBTEC2Value(m_stream);
  } catch (const sgutil::CFormatException&) {
    Seek(m_length);
    return 0;
  }
}

}  // namespace ure::internal

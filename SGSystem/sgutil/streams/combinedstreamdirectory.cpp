/*
 * Maps positions of a combined stream to its parts by scanning the lengths, which AddPart appends
 * in step with the offsets.
 */
#include "sgutil/streams/combinedstreamdirectory.h"

#include "sgutil/core/vectorat.h"
#include "sgutil/streams/streamposition.h"

namespace sgutil {

void CCombinedStreamDirectory::Locate(uint32_t position, uint32_t& part,
                                      uint32_t& offsetInPart) const {
  uint32_t start = 0;
  // start never exceeds position here, so the subtraction cannot wrap. Empty parts are passed
  // over: with lengths 10, 0 and 5, position 12 gives part 2, offset 2.
  for (uint32_t i = 0; i < m_lengths.size(); ++i) {
    // position - start < length, without adding to the untrusted position.
    if (position - start < m_lengths[i]) {
      part = i;
      offsetInPart = position - start;
      return;
    }
    start += m_lengths[i];
  }
  part = static_cast<uint32_t>(m_lengths.size());
}

uint32_t CCombinedStreamDirectory::GetPartIndex(uint32_t position) const {
  uint32_t part = 0;
  uint32_t offset = 0;
  Locate(position, part, offset);
  return part;
}

uint32_t CCombinedStreamDirectory::GetPartLength(uint32_t part) const {
  return VectorAt(m_lengths, part);
}

uint32_t CCombinedStreamDirectory::GetPartOffset(uint32_t part) const {
  return VectorAt(m_offsets, part);
}

void CCombinedStreamDirectory::AddPart(uint32_t startOffset, uint32_t length) {
  // Computed first, so a total that overflows throws before either vector changes.
  const uint32_t total = CheckedEnd(m_totalLength, length);
  m_offsets.push_back(startOffset);
  m_lengths.push_back(length);
  m_totalLength = total;
}

}  // namespace sgutil

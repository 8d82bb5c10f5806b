/*
 * Keeps a publication's location values in slots of fixed width, where a value with all bits set
 * means absent. GetPairWidth is the single source of the widths: reading from the stream, masking
 * on store and the test for absence all depend on it and must agree. Reading resets the record and
 * then stores what the tagged records give, while merging widens one record by the present values
 * of another.
 */
#include "ureformats/publication/publicationlocationinfo.h"

#include <algorithm>
#include <cassert>

#include "ureformats/occurrences/taggedrecordreader.h"

namespace ure {

namespace {

// All bits of a value of the given byte width.
uint32_t AbsentOfWidth(uint32_t width) {
  // Width 4 is handled apart because shifting a 32-bit value by 32 is undefined. Width 1 gives 255
  // and width 2 gives 65535.
  return width == 4 ? 0xFFFFFFFFu : (uint32_t{1} << (8 * width)) - 1u;
}

}  // namespace

uint32_t CPublicationLocationInfo::GetPairWidth(uint32_t pair) {
  assert(pair <= kLastPair && pair != kSingleValue && "a pair number");
  switch (pair) {
    case 0:
      return 4;
    case 2:
    case 3:
      return 1;
    default:
      return 2;
  }
}

void CPublicationLocationInfo::Reset() {
  for (uint32_t pair = 0; pair <= kLastPair; ++pair) {
    // The slot of number 10 is only a filler that keeps pair numbers usable as indexes; its value
    // lives in m_singleValue.
    const uint32_t absent = pair == kSingleValue ? 0 : AbsentOfWidth(GetPairWidth(pair));
    m_pairs[pair] = {absent, absent};
  }
  m_singleValue = 0xFFFF;
}

bool CPublicationLocationInfo::GetPair(uint32_t pair, uint32_t& first, uint32_t& second) const {
  // Only the first value decides. 255 is absent in pair 2 but an ordinary value in pair 1, which
  // is 16 bits wide.
  if (m_pairs.at(pair)[0] == AbsentOfWidth(GetPairWidth(pair))) return false;
  first = m_pairs[pair][0];
  second = m_pairs[pair][1];
  return true;
}

bool CPublicationLocationInfo::GetSingleValue(uint16_t& value) const {
  if (m_singleValue == 0xFFFF) return false;
  value = m_singleValue;
  return true;
}

void CPublicationLocationInfo::SetPair(uint32_t pair, uint32_t first, uint32_t second) {
  // The absent pattern doubles as the mask, so 0x1FF stored in pair 2 becomes 0xFF and then reads
  // as absent.
  const uint32_t mask = AbsentOfWidth(GetPairWidth(pair));
  m_pairs.at(pair) = {first & mask, second & mask};
}

void CPublicationLocationInfo::Merge(const CPublicationLocationInfo& other) {
  for (uint32_t pair = 0; pair <= kLastPair; ++pair) {
    if (pair == kSingleValue) continue;
    uint32_t otherFirst = 0;
    uint32_t otherLast = 0;
    if (!other.GetPair(pair, otherFirst, otherLast)) continue;
    uint32_t first = 0;
    uint32_t last = 0;
    if (GetPair(pair, first, last)) {
      // Merging 15 to 30 into 10 to 20 gives 10 to 30.
      SetPair(pair, std::min(first, otherFirst), std::max(last, otherLast));
    } else {
      SetPair(pair, otherFirst, otherLast);
    }
  }
  uint16_t otherValue = 0;
  if (other.GetSingleValue(otherValue)) {
    uint16_t value = 0;
    m_singleValue = GetSingleValue(value) ? std::max(value, otherValue) : otherValue;
  }
}

void ReadPublicationLocationInfo(sgutil::TIRStream<char>& stream, CPublicationLocationInfo& info) {
  info.Reset();
  ReadTaggedRecords(stream, 1, [&](uint8_t tag, CTaggedPayloadReader& payload) {
    if (tag > CPublicationLocationInfo::kLastPair) return false;
    if (tag == CPublicationLocationInfo::kSingleValue) {
      info.SetSingleValue(payload.ReadU16());
      return true;
    }
    const auto read = [&]() -> uint32_t {
      switch (CPublicationLocationInfo::GetPairWidth(tag)) {
        case 4:
          return payload.ReadU32();
        case 1:
          return payload.ReadU8();
        default:
          return payload.ReadU16();
      }
    };
    // Two statements fix the reading order; as arguments of one call, the reads could run in
    // either order and swap the values.
    const uint32_t first = read();
    const uint32_t second = read();
    info.SetPair(tag, first, second);
    return true;
  });
}

}  // namespace ure

#pragma once
// The 110-byte style record that the editor styles area (11) and the
// composition styles area (16) share: 16-bit little-endian fields at fixed
// offsets, which the members of CDocumentStyleData are named after.
// Callers hand in a whole record.

#include <cstdint>
#include <span>

#include "sgutil/streams/littleendian.h"

namespace fenk::internal {

inline constexpr uint32_t kStyleRecordSize = 110;

inline uint16_t StyleRecordU16(std::span<const unsigned char> record, uint32_t offset) {
  return sgutil::LoadU16(record.data() + offset);
}

inline int16_t StyleRecordI16(std::span<const unsigned char> record, uint32_t offset) {
  return static_cast<int16_t>(StyleRecordU16(record, offset));
}

}  // namespace fenk::internal

#include "appframework/widgets/position.h"

namespace appframework {

bool CPosition::Equals(const CPosition& other) const {
  if (&other == this) return true;
  return m_offset == other.m_offset && m_length == other.m_length && m_deleted == other.m_deleted;
}

// Computed in 64 bits: offset + length may pass the 32-bit range.
bool CPosition::Includes(int32_t index) const {
  return m_offset <= index && int64_t{index} < int64_t{m_offset} + m_length;
}

bool CPosition::Overlaps(int32_t offset, int32_t length) const {
  return int64_t{offset} < int64_t{m_offset} + m_length &&
         int64_t{m_offset} < int64_t{offset} + length;
}

}  // namespace appframework

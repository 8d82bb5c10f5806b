/*
 * Packs flags into a zero-filled byte array; Get and Set both pass through CheckIndex before they
 * touch a byte.
 */
#include "sgutil/core/bitvector.h"

#include <cstring>

namespace sgutil {

// m_byteCount sizes m_bytes, so it must stay declared ahead of it.
CBitVector::CBitVector(uint32_t bitCount)
    : m_bitCount(bitCount), m_byteCount(bitCount / 8 + 1), m_bytes(new uint8_t[m_byteCount]()) {}

CBitVector::~CBitVector() = default;

void CBitVector::CheckIndex(uint32_t index) const {
  if (index >= m_bitCount) {
    throw CBitVectorIndexOutOfRangeException(
        u"Attempt to access a CBitVector index that is out of range.", u"bitvector", __LINE__);
  }
}

bool CBitVector::Get(uint32_t index) const {
  CheckIndex(index);
  // Index 10 reads byte 1 under mask 0x20.
  return (m_bytes[index / 8] & (0x80u >> (index % 8))) != 0;
}

void CBitVector::Set(uint32_t index) {
  CheckIndex(index);
  m_bytes[index / 8] = static_cast<uint8_t>(m_bytes[index / 8] | (0x80u >> (index % 8)));
}

void CBitVector::Clear() { std::memset(m_bytes.get(), 0, m_byteCount); }

}  // namespace sgutil

#pragma once
// A fixed number of bits with checked access. Bit i lives in byte i / 8
// under the mask 0x80 >> (i % 8), the first bit of a byte being its most
// significant; the vector keeps bitCount / 8 + 1 bytes.

#include <cstdint>
#include <memory>
#include <string>

#include "sgutil/core/exception.h"

namespace sgutil {

SG_DECLARE_EXCEPTION(CBitVectorIndexOutOfRangeException, CLogicException);

class CBitVector {
 public:
  // bitCount bits, all clear.
  explicit CBitVector(uint32_t bitCount);
  virtual ~CBitVector();
  CBitVector(const CBitVector&) = delete;
  CBitVector& operator=(const CBitVector&) = delete;

  // Get and Set throw CBitVectorIndexOutOfRangeException for an index not
  // below the bit count and leave the vector unchanged.
  bool Get(uint32_t index) const;
  // Sets the bit to 1; only Clear sets bits back to 0.
  void Set(uint32_t index);
  void Clear();

  uint32_t GetBitCount() const { return m_bitCount; }
  uint32_t GetByteCount() const { return m_byteCount; }
  const uint8_t* GetBytes() const { return m_bytes.get(); }

 private:
  void CheckIndex(uint32_t index) const;

  uint32_t m_bitCount;
  uint32_t m_byteCount;
  std::unique_ptr<uint8_t[]> m_bytes;
};

}  // namespace sgutil

#pragma once
// CMemoryDoubleArray: the reader of a stored plain-form double-array trie.
// Besides the cells, the plain block holds a value-to-cell table, so a key
// can be walked back from its value (GetKey).

#include <cstdint>

#include "sgutil/doublearray/memorydoublearrayhelper.h"

namespace sgutil {

class CMemoryDoubleArray
    : public TMemoryDoubleArrayHelper<TDoubleArrayHelper<CAbstractDoubleArray>> {
 public:
  // The block at `block`, of which `available` bytes may be read; it must
  // outlive the reader. Throws CFormatException when the header's counts do
  // not fit them.
  CMemoryDoubleArray(const void* block, uint32_t available);

 protected:
  // Throws CLogicException for a value not below the value count and
  // CFormatException for a table entry outside the cells.
  uint32_t GetCellOfValue(uint32_t value) const override;

 private:
  const uint8_t* m_valueCells;
};

}  // namespace sgutil

/*
 * Adds the value-to-cell table to the plain-form reader. The constructor checks that the table
 * fits behind the cells; its entries are checked one at a time, when GetCellOfValue reads them.
 */
#include "sgutil/doublearray/memorydoublearray.h"

#include <string>

#include "sgutil/core/exception.h"
#include "sgutil/streams/littleendian.h"

namespace sgutil {

namespace {

std::u16string MemoryArrayNumber(uint64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

// The base constructor runs first and sets the cell pointer and count that CellsEnd() needs.
CMemoryDoubleArray::CMemoryDoubleArray(const void* block, uint32_t available)
    : TMemoryDoubleArrayHelper(block, available), m_valueCells(CellsEnd()) {
  // The product is taken in 64 bits: 0x40000000 values would give 0 in 32 bits and pass. Bytes
  // left over behind the table are accepted.
  if (uint64_t{4} * GetValueCount() > BytesAfterCells()) {
    SG_THROW(CFormatException, u"Bad double-array trie: the table of " +
                                   MemoryArrayNumber(GetValueCount()) + u" values needs " +
                                   MemoryArrayNumber(uint64_t{4} * GetValueCount()) +
                                   u" bytes after the cells, " +
                                   MemoryArrayNumber(BytesAfterCells()) + u" are there.");
  }
}

uint32_t CMemoryDoubleArray::GetCellOfValue(uint32_t value) const {
  if (value >= GetValueCount()) {
    SG_THROW(CLogicException, u"The value " + MemoryArrayNumber(value) +
                                  u" is not below the trie's value count " +
                                  MemoryArrayNumber(GetValueCount()) + u".");
  }
  // The constructor's size check keeps this read inside the block once value is below the count.
  const uint32_t cell = LoadU32(m_valueCells + std::size_t{4} * value);
  if (cell >= GetCellCount()) {
    SG_THROW(CFormatException, u"Bad double-array trie: value " + MemoryArrayNumber(value) +
                                   u" names cell " + MemoryArrayNumber(cell) + u" of " +
                                   MemoryArrayNumber(GetCellCount()) + u".");
  }
  return cell;
}

}  // namespace sgutil

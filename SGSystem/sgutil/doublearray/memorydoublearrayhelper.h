#pragma once
// TMemoryDoubleArrayHelper: a double-array trie read in place from a stored
// block (docs/formats/doublearray.md), in the form of its check rule Base
// (TDoubleArrayHelper or TCompressedDoubleArrayHelper over
// CAbstractDoubleArray). Construction copies the 512-byte code map and
// takes the counts from the 532-byte header; cells are read from the block,
// which must stay alive and unchanged for the reader's life.
//
// The block comes from a file: the constructor checks that its cells fit
// the bytes available and that its code map is well formed, and the walks
// bound every cell they read (CFormatException for what does not fit).

#include <cstdint>
#include <string>
#include <vector>

#include "sgutil/doublearray/abstractdoublearray.h"
#include "sgutil/doublearray/compresseddoublearrayhelper.h"
#include "sgutil/doublearray/doublearrayhelper.h"
#include "sgutil/internal/doublearraywalk.h"

namespace sgutil {

template <class Base>
class TMemoryDoubleArrayHelper : public Base {
 public:
  // The block at `block`, of which `available` bytes may be read. Throws
  // CFormatException when the header's counts do not fit them.
  TMemoryDoubleArrayHelper(const void* block, uint32_t available);

  uint32_t GetValueCount() const override { return m_valueCount; }

  // The queries, with the cells decoded inline.
  uint32_t LongestMatch(const char* bytes, uint32_t length, uint32_t& value) const override;
  uint32_t AllMatches(const char* bytes, uint32_t length,
                      std::vector<IDoubleArray::Match>& matches) const override;
  uint32_t LongestMatch(const IDoubleArray::IData& key, uint32_t& value) const override;
  uint32_t AllMatches(const IDoubleArray::IData& key,
                      std::vector<IDoubleArray::Match>& matches) const override;
  bool Find(const char* bytes, uint32_t length, uint32_t& value) const override;
  bool Find(const IDoubleArray::IData& key, uint32_t& value) const override;
  bool PrefixValues(const char* bytes, uint32_t length,
                    std::vector<uint32_t>& values) const override;
  bool PrefixValues(const IDoubleArray::IData& key, std::vector<uint32_t>& values) const override;

  // LongestMatch over bytes in memory with the skip rule given here instead
  // of the trie's skip function: skip(const CTextData& key, position) gives
  // the bytes to skip. The rule is inlined into the walk, which saves a call
  // through the function object and the key's interface for every byte.
  template <class Skip>
  uint32_t LongestMatchSkipping(const char* bytes, uint32_t length, const Skip& skip,
                                uint32_t& value) const {
    return internal::LongestMatch(Cells(), this->m_codeMap, CTextData(bytes, length), skip, value);
  }

  // Whether a longer key begins with the bytes and goes on with a two-byte
  // unit that accept(unit) takes (internal::HasLongerKey).
  template <class Accept>
  bool HasLongerKey(const char* bytes, uint32_t length, const Accept& accept) const {
    return internal::HasLongerKey(Cells(), this->m_codeMap, bytes, length, accept);
  }

 protected:
  uint32_t GetCellCount() const override { return m_cellCount; }
  int32_t GetBase(uint32_t cell) const override {
    return Base::StoredBase(m_cells + std::size_t{cell} * Base::kStoredCellSize);
  }
  int32_t GetCheck(uint32_t cell) const override {
    return Base::StoredCheck(m_cells + std::size_t{cell} * Base::kStoredCellSize);
  }

  // What follows the cells: its first byte and how many bytes of it are
  // available.
  const uint8_t* CellsEnd() const {
    return m_cells + std::size_t{m_cellCount} * Base::kStoredCellSize;
  }
  uint32_t BytesAfterCells() const { return m_bytesAfterCells; }

 private:
  using Rule = Base;

  struct CStoredCells {
    const uint8_t* cells;
    uint32_t count;
    uint32_t CellCount() const { return count; }
    int32_t BaseOf(uint32_t cell) const {
      return Rule::StoredBase(cells + std::size_t{cell} * Rule::kStoredCellSize);
    }
    int32_t CheckOf(uint32_t cell) const {
      return Rule::StoredCheck(cells + std::size_t{cell} * Rule::kStoredCellSize);
    }
    bool Accepts(int32_t check, uint32_t parent, int32_t code) const {
      return Rule::AcceptsCheck(check, parent, code);
    }
  };
  CStoredCells Cells() const { return {m_cells, m_cellCount}; }

  const uint8_t* m_block;
  uint32_t m_formatWord;
  uint32_t m_valueCount;
  uint32_t m_cellCount;
  const uint8_t* m_cells;
  uint32_t m_bytesAfterCells;
};

// The plain form's reader without its value-to-cell table; see
// sgutil/doublearray/memorydoublearray.h for the complete one.
extern template class TMemoryDoubleArrayHelper<TDoubleArrayHelper<CAbstractDoubleArray>>;

// The reader of the compressed form.
extern template class TMemoryDoubleArrayHelper<TCompressedDoubleArrayHelper<CAbstractDoubleArray>>;
using CCompressedMemoryDoubleArray =
    TMemoryDoubleArrayHelper<TCompressedDoubleArrayHelper<CAbstractDoubleArray>>;

}  // namespace sgutil

#pragma once
// CCompressedDoubleArray: builds a double-array trie in the compressed form
// and writes its stored block (docs/formats/doublearray.md), which
// CCompressedMemoryDoubleArray reads. Checks hold edge codes, so no two
// nodes may share a base; keys cannot be walked back (GetKey throws
// CException).
//
// Placing a node tries the free cells in ascending order, then the cells
// past the end. A free cell that has failed to take a node's first child a
// number of times is no longer tried as such (it can still take any other
// child), so that holes which fit no node do not make every later search
// pass over them: building stays close to linear in the number of keys.
//
// The compressed form stores bases in 24 bits: a trie needing a base
// beyond 8388607, or a key value beyond 8388606, cannot be stored, and
// building or writing it throws CLogicException saying so.

#include <cstdint>
#include <vector>

#include "sgutil/doublearray/abstractdoublearraybuilder.h"
#include "sgutil/doublearray/compresseddoublearrayhelper.h"

namespace sgutil {

class CCompressedDoubleArray : public TCompressedDoubleArrayHelper<CAbstractDoubleArrayBuilder> {
 public:
  CCompressedDoubleArray() = default;

  // The 532-byte header, then 5 bytes for each cell. Throws CLogicException,
  // before writing anything, when a base or value does not fit the form.
  void WriteBlock(TIWStream<char>& output) const override;

 protected:
  int32_t FindBase(const std::vector<CChild>& children) override;
  void ReserveCell(uint32_t cell) override;
  void SetCheck(uint32_t cell, uint32_t parent, int32_t code) override;

 private:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  bool Fits(int64_t base, const std::vector<CChild>& children) const;
  int32_t Take(int64_t base);
  void Unlink(uint32_t cell);

  // The free cells still tried for first children, ascending, as a doubly
  // linked list through m_next and m_previous.
  uint32_t m_head = kNone;
  uint32_t m_tail = kNone;
  // One entry for each cell, the root's from the start.
  std::vector<uint32_t> m_next = std::vector<uint32_t>(1, kNone);
  std::vector<uint32_t> m_previous = std::vector<uint32_t>(1, kNone);
  std::vector<uint8_t> m_listed = std::vector<uint8_t>(1, 0);
  std::vector<uint8_t> m_failures = std::vector<uint8_t>(1, 0);
  // Every base given to a node.
  std::vector<uint8_t> m_usedBase;
};

}  // namespace sgutil

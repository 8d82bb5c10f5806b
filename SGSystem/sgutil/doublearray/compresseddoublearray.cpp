/*
 * Places the nodes of a compressed trie and writes the finished cells. FindBase looks for a base
 * through a list of free cells and then past the end, Take marks the base as used, and ReserveCell
 * takes each child's cell out of the list or appends the gap that a far cell opens. The list, the
 * failure counts and the cell vectors of the base class must keep the same length, which is why
 * ReserveCell grows its arrays to the size the build then gives the cells.
 */
#include "sgutil/doublearray/compresseddoublearray.h"

#include <algorithm>
#include <string>

#include "sgutil/core/exception.h"
#include "sgutil/streams/littleendian.h"

namespace sgutil {

namespace {

// How often a free cell may fail to take a first child before it is no
// longer tried. Higher packs the cells a little tighter and builds slower.
constexpr uint8_t kMaxFailures = 16;

std::u16string CompressedArrayNumber(int64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

[[noreturn]] void ThrowTooLarge(const std::u16string& what) {
  SG_THROW(CLogicException, u"The trie is too large for the compressed form: " + what + u".");
}

}  // namespace

bool CCompressedDoubleArray::Fits(int64_t base, const std::vector<CChild>& children) const {
  // A check holds only the edge code, so nodes sharing base 5 would share children: one with code
  // 1 at cell 6 would also accept code 2 at cell 7, which belongs to the other.
  if (static_cast<uint64_t>(base) < m_usedBase.size() && m_usedBase[base] != 0) return false;
  for (const CChild& child : children) {
    const int64_t cell = base + child.code;
    if (cell < static_cast<int64_t>(m_base.size()) && m_base[cell] != -1) return false;
  }
  return true;
}

int32_t CCompressedDoubleArray::Take(int64_t base) {
  // Tested before m_usedBase grows, so a base too large to store costs no memory.
  if (base > kMaxStoredBase) {
    ThrowTooLarge(u"it needs base " + CompressedArrayNumber(base) +
                  u", beyond the limit of 8388607");
  }
  if (static_cast<uint64_t>(base) >= m_usedBase.size()) {
    m_usedBase.resize(std::max<std::size_t>(base + 1, 2 * m_usedBase.size()), 0);
  }
  m_usedBase[base] = 1;
  return static_cast<int32_t>(base);
}

int32_t CCompressedDoubleArray::FindBase(const std::vector<CChild>& children) {
  const int64_t firstCode = children.front().code;
  for (uint32_t cell = m_head; cell != kNone;) {
    const uint32_t next = m_next[cell];
    // The first child should land on this cell: cell 9 with code 4 gives base 5. A cell at or
    // below the code gives base 1 instead, and the child then lands elsewhere, which Fits tests.
    const int64_t base = std::max<int64_t>(int64_t{cell} - firstCode, 1);
    if (Fits(base, children)) return Take(base);
    // Unlinking leaves the cell's base at -1, so Fits still counts it as free for other children.
    if (++m_failures[cell] >= kMaxFailures) Unlink(cell);
    cell = next;
  }
  // Past the end every cell is free and no base is used, so this ends
  // within a few hundred steps.
  for (int64_t cell = static_cast<int64_t>(m_base.size());; ++cell) {
    const int64_t base = std::max<int64_t>(cell - firstCode, 1);
    if (Fits(base, children)) return Take(base);
  }
}

// The cell's own links keep their old values; m_listed is what tells whether it is in the list.
void CCompressedDoubleArray::Unlink(uint32_t cell) {
  const uint32_t previous = m_previous[cell];
  const uint32_t next = m_next[cell];
  (previous == kNone ? m_head : m_next[previous]) = next;
  (next == kNone ? m_tail : m_previous[next]) = previous;
  m_listed[cell] = 0;
}

void CCompressedDoubleArray::ReserveCell(uint32_t cell) {
  const auto count = static_cast<uint32_t>(m_base.size());
  if (cell < count) {
    // A free cell may have been dropped already after too many failures; unlinking it twice would
    // damage its former neighbours' links.
    if (m_listed[cell] != 0) Unlink(cell);
    return;
  }
  // The cells between the end and the new one stay free; the cell itself
  // is taken, so it never enters the list.
  const std::size_t size = std::size_t{cell} + 1;
  m_next.resize(size, kNone);
  m_previous.resize(size, kNone);
  m_listed.resize(size, 0);
  m_failures.resize(size, 0);
  if (count == cell) return;
  // With 3 cells and new cell 6, cells 3, 4 and 5 are chained; the two ends are then corrected and
  // joined to the old tail. New cells lie above all older ones, so the list stays ascending.
  for (uint32_t free = count; free < cell; ++free) {
    m_previous[free] = free - 1;
    m_next[free] = free + 1;
    m_listed[free] = 1;
  }
  m_previous[count] = m_tail;
  m_next[cell - 1] = kNone;
  (m_tail == kNone ? m_head : m_next[m_tail]) = count;
  m_tail = cell - 1;
}

void CCompressedDoubleArray::SetCheck(uint32_t cell, uint32_t, int32_t code) {
  m_check[cell] = code;
}

void CCompressedDoubleArray::WriteBlock(TIWStream<char>& output) const {
  const uint64_t cellCount = m_base.size();
  // 532 is five 4-byte numbers plus 256 codes of 2 bytes; the total must itself fit a 4-byte
  // field.
  const uint64_t total = 532 + 5 * cellCount;
  if (total > 0xFFFFFFFFu)
    ThrowTooLarge(CompressedArrayNumber(int64_t(cellCount)) + u" cells pass 4 GiB");
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    if (m_base[cell] > kMaxStoredBase) {
      ThrowTooLarge(u"cell " + CompressedArrayNumber(int64_t(cell)) + u" has base " +
                    CompressedArrayNumber(m_base[cell]) + u", beyond the limit of 8388607");
    }
    // Value 8388606 gives base -8388608, the lowest 24-bit number.
    if (m_base[cell] < kMinStoredBase) {
      ThrowTooLarge(u"cell " + CompressedArrayNumber(int64_t(cell)) + u" holds the value " +
                    CompressedArrayNumber(-int64_t{m_base[cell]} - 2) +
                    u", beyond the limit of 8388606");
    }
  }
  std::string block;
  block.reserve(total);
  for (uint64_t value :
       {total, uint64_t{1}, uint64_t{m_valueCount}, cellCount, uint64_t(m_codeCount)}) {
    AppendLittleEndian(block, value, 4);
  }
  for (int16_t code : m_codeMap) AppendLittleEndian(block, uint16_t(code), 2);
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    // Negative bases keep their low 24 bits: a free cell's -1 becomes FF FF FF, which StoredBase
    // extends back to -1.
    AppendLittleEndian(block, static_cast<uint32_t>(m_base[cell]), 3);
    AppendLittleEndian(block, static_cast<uint16_t>(m_check[cell]), 2);
  }
  output.Write(block.data(), static_cast<uint32_t>(block.size()));
}

}  // namespace sgutil

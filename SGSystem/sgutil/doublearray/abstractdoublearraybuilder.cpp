/*
 * Builds the trie node by node from a stack of key ranges. The keys of a range share their first
 * depth bytes; they are grouped by the code of the next byte, the subclass's FindBase picks a base
 * for the groups, and each group gets a cell and, unless its key has ended, a range of its own.
 * Lookups by value go through a map made from the filled cells.
 */
#include "sgutil/doublearray/abstractdoublearraybuilder.h"

#include <algorithm>
#include <limits>
#include <string>

#include "sgutil/core/exception.h"

namespace sgutil {

namespace {

std::u16string Number(uint64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// The largest key index a terminal's base -(index) - 2 can hold.
constexpr uint64_t kMaxKeys = uint64_t{std::numeric_limits<int32_t>::max()} - 1;
// Bases above this would let base + code pass the signed 32-bit range.
constexpr int32_t kMaxBase = std::numeric_limits<int32_t>::max() - 256;

}  // namespace

// Braces give each vector one element of -1, the free root cell that Build's first test expects.
CAbstractDoubleArrayBuilder::CAbstractDoubleArrayBuilder() : m_base{-1}, m_check{-1} {}

void CAbstractDoubleArrayBuilder::Build(const std::vector<std::string>& keys) {
  if (m_valueCount != 0 || m_base.size() != 1 || m_base[0] != -1) {
    SG_THROW(CLogicException, u"A double-array trie is built only once.");
  }
  if (keys.size() > kMaxKeys) {
    SG_THROW(CLogicException, u"A double-array trie holds at most 2147483646 keys, not " +
                                  Number(keys.size()) + u".");
  }
  m_valueCount = static_cast<uint32_t>(keys.size());
  m_base.reserve(4 * keys.size());
  m_check.reserve(4 * keys.size());

  // Key ranges still to be placed, depth first: the last pushed is the next.
  struct CRange {
    uint32_t firstKey;
    uint32_t endKey;
    uint32_t depth;
    uint32_t parent;
  };
  std::vector<CRange> pending{{0, m_valueCount, 0, 0}};
  std::vector<CChild> children;
  // Which codes the current range has grouped already, by build round.
  std::vector<uint32_t> seenInRound(257, 0);
  // Raising the round clears seenInRound without rewriting it; its 257 slots serve code 0 and up
  // to 256 byte codes.
  uint32_t round = 0;
  while (!pending.empty()) {
    const CRange range = pending.back();
    pending.pop_back();
    ++round;
    children.clear();
    for (uint32_t i = range.firstKey; i < range.endKey; ++i) {
      const std::string& key = keys[i];
      // A key that ends at this depth keeps code 0, so equal keys merge into one terminal child.
      int32_t code = 0;
      if (range.depth < key.size()) {
        const auto byte = static_cast<unsigned char>(key[range.depth]);
        if (m_codeMap[byte] == -1) m_codeMap[byte] = static_cast<int16_t>(++m_codeCount);
        code = m_codeMap[byte];
      }
      if (!children.empty() && children.back().code == code) {
        children.back().endKey = i + 1;
        continue;
      }
      // A code met again after another one means the keys are not grouped:
      // two children would claim one cell.
      if (seenInRound[code] == round) {
        SG_THROW(CLogicException, u"The keys of a double-array trie must be sorted: key " +
                                      Number(i) + u" is out of order.");
      }
      seenInRound[code] = round;
      children.push_back({code, i, i + 1});
    }
    if (children.empty()) continue;

    const int32_t base = FindBase(children);
    // A base of 0 would put a child with code 0 on the root's cell.
    if (base < 1 || base > kMaxBase) {
      SG_THROW(CLogicException, u"A double-array trie cannot place a node at base " +
                                    Number(static_cast<uint32_t>(base)) + u".");
    }
    m_base[range.parent] = base;
    for (const CChild& child : children) {
      const auto cell = static_cast<uint32_t>(base + child.code);
      // Must run before the vectors grow: the compressed form compares the cell with the old size
      // to find the gap it has to list.
      ReserveCell(cell);
      if (cell >= m_base.size()) {
        m_base.resize(std::size_t{cell} + 1, -1);
        m_check.resize(std::size_t{cell} + 1, -1);
      }
      // An inner child holds 0 until its own range is placed, which already marks the cell as
      // taken. A terminal for key 3 gets -3 - 2 = -5.
      m_base[cell] = child.code > 0 ? 0 : -static_cast<int32_t>(child.firstKey) - 2;
      SetCheck(cell, range.parent, child.code);
    }
    // Pushed in reverse, so the first child is popped next and the keys are walked in list order.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      if (child->code > 0) {
        pending.push_back({child->firstKey, child->endKey, range.depth + 1,
                           static_cast<uint32_t>(base + child->code)});
      }
    }
  }
}

uint32_t CAbstractDoubleArrayBuilder::GetCellOfValue(uint32_t value) const {
  // Before any terminal exists the map stays empty, so a later call fills it again.
  if (m_cellOfValue.empty()) {
    for (uint32_t cell = 0; cell < m_base.size(); ++cell) {
      if (m_base[cell] <= -2)
        m_cellOfValue.emplace(static_cast<uint32_t>(-int64_t{m_base[cell]} - 2), cell);
    }
  }
  const auto found = m_cellOfValue.find(value);
  if (found == m_cellOfValue.end()) {
    SG_THROW(CLogicException, u"The trie has no key with the value " + Number(value) + u".");
  }
  return found->second;
}

}  // namespace sgutil

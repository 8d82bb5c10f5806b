#pragma once
// The order in which OR and XOR visit their operands: a binary heap keyed
// by a position and the sequence of insertion, so that of equal keys the
// entry inserted later comes later. Each step costs O(log k) for k
// operands, which a wildcard with thousands of words needs.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "uresearch/occurrenceutil.h"

namespace ure::internal {

template <class Entry>
class TOrderHeap {
 public:
  void Clear() { m_items.clear(); }
  bool IsEmpty() const { return m_items.empty(); }
  void Insert(Entry* entry, const COccurrence& key) {
    m_items.push_back({key, m_sequence++, entry});
    std::push_heap(m_items.begin(), m_items.end(), Later);
  }
  // The least entry, or null.
  Entry* Peek() const { return m_items.empty() ? nullptr : m_items.front().entry; }
  const COccurrence& PeekKey() const { return m_items.front().key; }
  Entry* Take() {
    if (m_items.empty()) return nullptr;
    std::pop_heap(m_items.begin(), m_items.end(), Later);
    Entry* entry = m_items.back().entry;
    m_items.pop_back();
    return entry;
  }

 private:
  struct SItem {
    COccurrence key;
    uint64_t sequence;
    Entry* entry;
  };
  static bool Later(const SItem& a, const SItem& b) {
    const int order = CompareOccurrence(a.key, b.key);
    return order != 0 ? order > 0 : a.sequence > b.sequence;
  }

  std::vector<SItem> m_items;
  uint64_t m_sequence = 0;
};

}  // namespace ure::internal

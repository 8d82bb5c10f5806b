#pragma once
// CWordNumberSet: the word numbers that a wildcard span of a query matches,
// in ascending order, each once. Numbers are mostly inserted in ascending
// order (the matcher finds words in word-list order), so the set is a
// sorted vector that appends in the common case.

#include <cstdint>
#include <vector>

namespace ure {

class CWordNumberSet {
 public:
  // A number already present leaves the set unchanged.
  void Insert(uint32_t word);
  uint32_t GetCount() const { return static_cast<uint32_t>(m_words.size()); }
  // The index-th smallest number; index must be below the count.
  uint32_t GetAt(uint32_t index) const { return m_words[index]; }
  // 0xFFFFFFFF when empty.
  uint32_t GetSmallest() const { return m_words.empty() ? 0xFFFFFFFF : m_words.front(); }
  uint32_t GetLargest() const { return m_words.empty() ? 0 : m_words.back(); }
  void Clear() { m_words.clear(); }

 private:
  std::vector<uint32_t> m_words;
};

}  // namespace ure

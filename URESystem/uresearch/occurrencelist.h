#pragma once
// COccurrenceList: the matched word occurrences of a find call, handed out
// in position order (publication down to word). An occurrence equal in
// position to ones already held comes out before them. Kept as a sorted
// vector: occurrences mostly arrive in ascending order, which appends.

#include <cstddef>
#include <vector>

#include "ureformats/occurrences/occurrence.h"

namespace ure {

class COccurrenceList {
 public:
  void Clear();
  void Add(const COccurrence& occurrence);
  // The first occurrence, removed; false when the list is empty.
  bool TakeFirst(COccurrence& out);
  // The first occurrence, kept; false when the list is empty.
  bool PeekFirst(COccurrence& out) const;
  size_t Size() const { return m_items.size() - m_first; }

 private:
  bool IsEmpty() const { return m_first == m_items.size(); }

  std::vector<COccurrence> m_items;
  // Taken occurrences stay in front of this index until the list empties.
  size_t m_first = 0;
};

}  // namespace ure

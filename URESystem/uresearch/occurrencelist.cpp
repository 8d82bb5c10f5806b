/*
 * Keeps the untaken occurrences sorted from m_first to the end of the vector, so taking the first
 * one only moves an index instead of shifting the rest.
 */
#include "uresearch/occurrencelist.h"

#include <algorithm>

#include "uresearch/occurrenceutil.h"

namespace ure {

void COccurrenceList::Clear() {
  m_items.clear();
  m_first = 0;
}

void COccurrenceList::Add(const COccurrence& occurrence) {
  const auto before = [](const COccurrence& a, const COccurrence& b) {
    return ComparePosition(a, b) < 0;
  };
  if (IsEmpty()) Clear();
  if (m_items.empty() || before(m_items.back(), occurrence)) {
    m_items.push_back(occurrence);
    return;
  }
  // In front of every occurrence not before it, so of equal positions the
  // newest comes out first.
  const auto at = std::lower_bound(m_items.begin() + static_cast<std::ptrdiff_t>(m_first),
                                   m_items.end(), occurrence, before);
  // A new first occurrence reuses the slot of one already taken: with m_first at 2 it goes into
  // slot 1, m_first becomes 1 and nothing is shifted.
  if (at == m_items.begin() + static_cast<std::ptrdiff_t>(m_first) && m_first > 0) {
    m_items[--m_first] = occurrence;
    return;
  }
  m_items.insert(at, occurrence);
}

bool COccurrenceList::TakeFirst(COccurrence& out) {
  if (IsEmpty()) return false;
  out = m_items[m_first++];
  if (IsEmpty()) Clear();
  return true;
}

bool COccurrenceList::PeekFirst(COccurrence& out) const {
  if (IsEmpty()) return false;
  out = m_items[m_first];
  return true;
}

}  // namespace ure

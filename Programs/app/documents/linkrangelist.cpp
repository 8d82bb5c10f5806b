/*
 * Maintains a sorted vector of flagged ranges with binary searches on the start. Assign first has
 * Subtract cut the new range out of the existing entries and then Insert place it, and that order
 * keeps the entries disjoint. Subtract in turn finds the affected entries with the Find methods,
 * which depend on the sorting.
 */
#include "app/documents/linkrangelist.h"

#include <algorithm>
#include <iterator>

#include "fenkbrowser/model/textlink.h"

CLinkRangeList::const_iterator CLinkRangeList::FindFirstStartingAfter(uint32_t position) const {
  return std::upper_bound(m_entries.begin(), m_entries.end(), position,
                          [](uint32_t value, const SEntry& entry) { return value < entry.start; });
}

CLinkRangeList::const_iterator CLinkRangeList::FindLastStartingAtOrBefore(uint32_t position) const {
  const auto after = FindFirstStartingAfter(position);
  return after == m_entries.begin() ? m_entries.end() : std::prev(after);
}

CLinkRangeList::const_iterator CLinkRangeList::FindLastEndingAtOrBefore(uint32_t position) const {
  // Among disjoint entries only the last one starting at or before the position can reach past it,
  // so the walk looks at two entries at most.
  for (auto at = FindFirstStartingAfter(position); at != m_entries.begin();) {
    --at;
    if (at->end <= position) return at;
  }
  return m_entries.end();
}

void CLinkRangeList::Subtract(uint32_t start, uint32_t end) {
  if (end <= start) return;
  const auto before = FindLastEndingAtOrBefore(start);
  // The first entry that can overlap is the one after the last that ends by start, or the very
  // first when none does.
  auto candidate =
      m_entries.begin() + (before == m_entries.end() ? 0 : (before - m_entries.begin()) + 1);
  if (candidate == m_entries.end() || candidate->start >= end || candidate->end <= start) return;
  if (candidate->start < start) {
    if (candidate->end > end) {
      // Taking [20,30) from [10,50) leaves [10,20) and [30,50). The tail is copied before the
      // entry is shortened, as its old end would be lost.
      const SEntry rest{end, candidate->end, candidate->flag};
      candidate->end = start;
      m_entries.insert(candidate + 1, rest);
      return;
    }
    candidate->end = start;
    ++candidate;
    // Only an entry that starts inside the range has anything left to
    // lose; going on with one past it would erase backwards.
    if (candidate == m_entries.end() || candidate->start >= end) return;
  }
  // The candidate starts before end, so this search always finds an entry. If that entry reaches
  // past end it keeps its tail: removing [12,30) from [10,20) and [25,40) leaves [10,12) and
  // [30,40).
  const auto lastConst = FindLastStartingAtOrBefore(end);
  auto last = m_entries.begin() + (lastConst - m_entries.cbegin());
  if (last->end > end) {
    last->start = end;
    m_entries.erase(candidate, last);
  } else if (last->start < end) {
    m_entries.erase(candidate, last + 1);
  } else {
    m_entries.erase(candidate, last);
  }
}

void CLinkRangeList::Insert(uint32_t start, uint32_t end, uint8_t flag) {
  const SEntry entry{start, end, flag};
  const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), entry,
                                   [](const SEntry& a, const SEntry& b) {
                                     return a.start != b.start ? a.start < b.start : a.end < b.end;
                                   });
  m_entries.insert(at, entry);
}

void CLinkRangeList::Assign(const fenk::CTextLink& link) {
  // A link without text has nothing to remember; kept, a reversed range
  // would sit among the disjoint entries.
  if (link.GetEnd() <= link.GetStart()) return;
  Subtract(link.GetStart(), link.GetEnd());
  Insert(link.GetStart(), link.GetEnd(), link.GetFlag());
}

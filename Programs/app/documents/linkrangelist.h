#pragma once
// CLinkRangeList: the text ranges of the links a user has followed in a
// document, each with the flag byte its link carried, so that a link
// provider can report them as visited. Entries are kept sorted by start,
// then by end; the entries Assign writes never overlap (Insert alone may
// add overlapping ones). Positions are byte offsets into the document's
// text; a range is [start, end). A value type; one thread at a time.

#include <cstdint>
#include <vector>

namespace fenk {
class CTextLink;
}

class CLinkRangeList {
 public:
  struct SEntry {
    uint32_t start;
    uint32_t end;
    uint8_t flag;
    friend bool operator==(const SEntry& a, const SEntry& b) {
      return a.start == b.start && a.end == b.end && a.flag == b.flag;
    }
  };
  using const_iterator = std::vector<SEntry>::const_iterator;

  const_iterator begin() const { return m_entries.begin(); }
  const_iterator end() const { return m_entries.end(); }
  std::size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }
  const std::vector<SEntry>& GetEntries() const { return m_entries; }

  // The first entry whose start is greater than the position; end() when
  // there is none.
  const_iterator FindFirstStartingAfter(uint32_t position) const;
  // The last entry whose start is not greater than the position; end()
  // when there is none.
  const_iterator FindLastStartingAtOrBefore(uint32_t position) const;
  // Going back from FindFirstStartingAfter(position), the first entry
  // whose end is not greater than the position; end() when there is none.
  const_iterator FindLastEndingAtOrBefore(uint32_t position) const;

  // Removes [start, end) from the entries: an entry partly inside keeps
  // its outside part and its flag, one that contains the range is split
  // in two, entries wholly inside go. An empty or reversed range removes
  // nothing.
  void Subtract(uint32_t start, uint32_t end);
  // Adds the entry after every entry that sorts before or equal to it.
  void Insert(uint32_t start, uint32_t end, uint8_t flag);
  // The link's range replaces whatever the list held there; a link with
  // an empty or reversed range changes nothing.
  void Assign(const fenk::CTextLink& link);

 private:
  std::vector<SEntry> m_entries;
};

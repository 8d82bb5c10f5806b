#pragma once
// The result of a regular-expression search: the spans that the marks of the
// successful match recorded, and the text searched. Mark 0 is the whole match;
// a group that took no part in the match has no span, and a group inside a
// repetition has the span of the last step kept that recorded it. The caller owns the result and
// may reuse it; every search empties it first, and a search that finds nothing leaves it empty. A
// search that gave up (its step budget spent) finds nothing and says so in GetError.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sgutil {

// Spans by mark number, ordered. A flat sorted array: patterns have a handful
// of groups, and clearing keeps the storage for the next attempt.
class TRegExCaptureMap {
 public:
  using Span = std::pair<uint32_t, uint32_t>;  // start, end (exclusive)
  using Entry = std::pair<int32_t, Span>;
  using const_iterator = std::vector<Entry>::const_iterator;

  // Records (or records again) the span of a mark.
  void Set(int32_t mark, Span span) {
    auto it = m_entries.begin();
    while (it != m_entries.end() && it->first < mark) ++it;
    if (it != m_entries.end() && it->first == mark) {
      it->second = span;
    } else {
      m_entries.insert(it, Entry(mark, span));
    }
  }
  // The span of a mark, or null when none was recorded.
  const Span* Find(int32_t mark) const {
    for (const Entry& entry : m_entries) {
      if (entry.first == mark) return &entry.second;
    }
    return nullptr;
  }
  // Forgets the span of a mark.
  void Erase(int32_t mark) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
      if (it->first == mark) {
        m_entries.erase(it);
        return;
      }
    }
  }
  void Clear() { m_entries.clear(); }
  bool Empty() const { return m_entries.empty(); }
  size_t Size() const { return m_entries.size(); }
  const_iterator begin() const { return m_entries.begin(); }
  const_iterator end() const { return m_entries.end(); }

 private:
  std::vector<Entry> m_entries;
};

template <class C>
class TRegExNode;
template <class C>
class TRegEx;

template <class C>
class TRegexMatch {
 public:
  using Span = TRegExCaptureMap::Span;

  // The text of a mark's span; empty when the mark recorded none. The text
  // searched must still be alive.
  std::basic_string<C> GetMatch(int32_t mark) const;

  // The span of a mark, or null when it recorded none.
  const Span* GetSpan(int32_t mark) const { return m_captures.Find(mark); }
  const TRegExCaptureMap& GetCaptures() const { return m_captures; }
  // The text of the last search; null before the first.
  const C* GetText() const { return m_text; }
  // kRegExStepBudgetExceeded when the last search gave up before it could
  // tell whether the text holds a match, else 0 (kRegExSuccess).
  int32_t GetError() const { return m_error; }

 private:
  friend class TRegExNode<C>;
  friend class TRegEx<C>;

  TRegExCaptureMap m_captures;
  const C* m_text = nullptr;
  int32_t m_error = 0;
};

extern template class TRegexMatch<char>;
extern template class TRegexMatch<char16_t>;

}  // namespace sgutil

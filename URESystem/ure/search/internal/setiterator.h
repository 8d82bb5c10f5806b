#pragma once
// The position part shared by the iterators of the word and verse sets: the
// set it walks and a position in it. Iterator is the derived iterator,
// which adds the dereference.

#include <cstdint>

namespace ure::internal {

template <class Iterator, class Set>
class TSetIterator {
 public:
  TSetIterator(Set& set, uint32_t position) : m_set(&set), m_position(position) {}

  uint32_t GetPosition() const { return m_position; }
  Iterator& operator++() {
    ++m_position;
    return static_cast<Iterator&>(*this);
  }
  bool operator==(const TSetIterator& other) const {
    return m_set == other.m_set && m_position == other.m_position;
  }

 protected:
  Set* m_set;
  uint32_t m_position;
};

}  // namespace ure::internal

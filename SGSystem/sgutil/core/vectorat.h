#pragma once
// VectorAt: element access by index that throws std::out_of_range with the
// text "invalid vector<T> subscript" for an index at or past the size. The
// system's callers and stored data rely on that exact text where a bad
// index reaches them, so every such check goes through here.

#include <cstddef>
#include <stdexcept>

namespace sgutil {

// Throws std::out_of_range("invalid vector<T> subscript").
[[noreturn]] void ThrowInvalidVectorSubscript();

// The element at the index of a vector-like container (size() and
// operator[]).
template <class Container>
decltype(auto) VectorAt(Container& container, std::size_t index) {
  if (index >= container.size()) ThrowInvalidVectorSubscript();
  return container[index];
}

}  // namespace sgutil

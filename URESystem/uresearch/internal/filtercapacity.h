#pragma once
// How the sorted data filter sizes its tables, in 64-bit arithmetic so that
// no index can wrap a capacity to 0.

#include <cstdint>

namespace ure::internal {

// The entry table's capacity after growing from `capacity` (doubled) until
// it holds slot `index`.
constexpr uint64_t GrowEntryTable(uint64_t capacity, uint64_t index) {
  while (capacity <= index) capacity *= 2;
  return capacity;
}

// The bits of a publication's bit set that holds bit `bit`: 512, times 4
// until above it. A few large steps keep regrowth rare while a search
// adds documents in ascending order.
constexpr uint64_t BitSetCapacity(uint64_t bit) {
  uint64_t capacity = 512;
  while (capacity <= bit) capacity *= 4;
  return capacity;
}

}  // namespace ure::internal

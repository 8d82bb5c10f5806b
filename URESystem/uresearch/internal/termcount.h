#pragma once
// The number of terms made on the calling thread. A parse compares it
// before and after the words it expands, so that a query whose wildcards
// match too many words is refused before its terms' cursors take the
// memory; terms are made on the thread that parses.

#include <cstdint>

namespace ure::internal {

uint64_t TermsMade();
void CountTermMade();

}  // namespace ure::internal

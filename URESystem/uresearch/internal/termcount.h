#pragma once
// The number of terms made on the calling thread. A parse compares it
// before and after the words it expands, so that a query whose wildcards
// match too many words is refused before its terms' cursors take the
// memory; terms are made on the thread that parses. The occurrences their
// lists hold bound the work of evaluating the query the same way.

#include <cstdint>

namespace ure::internal {

uint64_t TermsMade();
// The occurrences listed by the terms made on the calling thread: what
// walking every one of them once would read.
uint64_t OccurrencesListed();
void CountTermMade(uint64_t occurrences = 0);

}  // namespace ure::internal

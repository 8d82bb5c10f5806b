#pragma once
// The terms made on the calling thread, and the work of walking them. A
// parse compares the work before and after the words it expands, so that a
// query whose terms would take too long to walk, or whose wildcards match
// too many words, is refused before any list is walked; terms are made on
// the thread that parses.

#include <cstdint>

namespace ure::internal {

// What a term costs besides its occurrences, counted as occurrences walked:
// its list is opened and positioned, and an OR of thousands of words (a
// wildcard's) keeps and steps one cursor per word. Over the sample library
// a word of a wide wildcard takes some 14 µs to make and walk by
// documents, as long as 300 to 500 occurrences of common words take.
inline constexpr uint64_t kTermWork = 500;

uint64_t TermsMade();
// The work of the terms made on the calling thread: what walking every one
// of them once would read (the occurrences its list holds), and kTermWork
// for each.
uint64_t WorkListed();
void CountTermMade(uint64_t occurrences = 0);

}  // namespace ure::internal

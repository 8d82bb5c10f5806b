/*
 * Keeps two running totals per thread that are never reset here, so callers compare two readings.
 */
#include "uresearch/internal/termcount.h"

namespace ure::internal {

namespace {
thread_local uint64_t g_termsMade = 0;
thread_local uint64_t g_workListed = 0;
}  // namespace

uint64_t TermsMade() { return g_termsMade; }

uint64_t WorkListed() { return g_workListed; }

void CountTermMade(uint64_t occurrences) {
  ++g_termsMade;
  g_workListed += occurrences + kTermWork;
}

}  // namespace ure::internal

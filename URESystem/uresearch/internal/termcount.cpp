#include "uresearch/internal/termcount.h"

namespace ure::internal {

namespace {
thread_local uint64_t g_termsMade = 0;
}  // namespace

uint64_t TermsMade() { return g_termsMade; }

void CountTermMade() { ++g_termsMade; }

}  // namespace ure::internal

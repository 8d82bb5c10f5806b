// The sanitizer defaults every fuzz target starts with; options given in
// ASAN_OPTIONS still win.
//
// A run frees almost everything an input allocated before the next input
// starts. AddressSanitizer's default quarantine (256 MB) holds freed memory
// back from reuse until that much has been freed, so every allocation of
// every input landed on fresh pages: the page faults and the cache misses
// cost most inputs more than the code under test. 16 MB still keeps many
// inputs' worth of freed blocks poisoned, which is what catches a use
// after free within one input.
//
// Not instrumented: the sanitizer runtime asks for these options before
// anything else of the program has run.

#include "sanitizeroptions.h"

#include <cstddef>

extern "C" SG_NOT_INSTRUMENTED __attribute__((used, visibility("default"))) const char*
__asan_default_options() {
  static const char kCommon[] = "quarantine_size_mb=16";
  const char* own = SgFuzzTargetAsanOptions != nullptr ? SgFuzzTargetAsanOptions() : nullptr;
  if (own == nullptr || *own == '\0') return kCommon;
  // No library call this early: the runtime is not set up yet. What does
  // not fit of a target's options is cut.
  static char options[512];
  size_t at = 0;
  for (const char* c = kCommon; *c != '\0' && at + 1 < sizeof options; ++c) options[at++] = *c;
  if (at + 1 < sizeof options) options[at++] = ':';
  for (const char* c = own; *c != '\0' && at + 1 < sizeof options; ++c) options[at++] = *c;
  options[at] = '\0';
  return options;
}

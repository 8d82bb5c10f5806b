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

#if defined(__clang__)
#define SG_NOT_INSTRUMENTED __attribute__((no_sanitize("address", "undefined", "coverage")))
#else
#define SG_NOT_INSTRUMENTED
#endif

extern "C" SG_NOT_INSTRUMENTED __attribute__((used, visibility("default"))) const char*
__asan_default_options() {
  return "quarantine_size_mb=16";
}

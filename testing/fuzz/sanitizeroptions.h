#pragma once
// A fuzz target may add sanitizer options of its own to the defaults of
// testing/fuzz/sanitizeroptions.cpp by defining this function, marked
// SG_NOT_INSTRUMENTED: it runs while the sanitizer runtime starts, before
// anything else of the program. Its options come after the defaults, so
// they win over them; ASAN_OPTIONS still wins over both.

#if defined(__clang__)
#define SG_NOT_INSTRUMENTED __attribute__((no_sanitize("address", "undefined", "coverage")))
#else
#define SG_NOT_INSTRUMENTED
#endif

// AddressSanitizer options separated by ':', in storage that lives as long
// as the process.
extern "C" __attribute__((weak)) const char* SgFuzzTargetAsanOptions();

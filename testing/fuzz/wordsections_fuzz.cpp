// libFuzzer target: see ureformats/tests/wordfuzzing.h.

#include <cstddef>
#include <cstdint>

#include "ureformats/tests/wordfuzzing.h"

// Forwards the input to FuzzWordSections as it comes and then returns 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ure::fuzzing::FuzzWordSections(data, size);
  return 0;
}

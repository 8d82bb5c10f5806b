// libFuzzer target: see ureformats/tests/publicationfuzzing.h.

#include <cstddef>
#include <cstdint>

#include "ureformats/tests/publicationfuzzing.h"

// Runs FuzzVolumeSet on the raw input and returns 0 whatever the bytes held.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ure::fuzzing::FuzzVolumeSet(data, size);
  return 0;
}

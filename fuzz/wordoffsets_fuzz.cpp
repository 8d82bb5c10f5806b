// libFuzzer target: see ureappframework/tests/wordoffsetsfuzzing.h.

#include <cstddef>
#include <cstdint>

#include "ureappframework/tests/wordoffsetsfuzzing.h"

// Hands each input unchanged to the shared body; returning 0 lets libFuzzer keep it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ureappframework::fuzzing::FuzzWordOffsets(data, size);
  return 0;
}

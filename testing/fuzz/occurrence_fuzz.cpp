// libFuzzer target: see ureformats/tests/formatfuzzing.h.

#include <cstddef>
#include <cstdint>

#include "ureformats/tests/formatfuzzing.h"

// Passes the raw input straight to FuzzOccurrenceDecoder; returning 0 lets libFuzzer keep it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ure::fuzzing::FuzzOccurrenceDecoder(data, size);
  return 0;
}

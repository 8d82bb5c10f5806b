// libFuzzer target: see mteccodec/tests/codecfuzzing.h.

#include <cstddef>
#include <cstdint>

#include "mteccodec/tests/codecfuzzing.h"

// Passes the raw input to FuzzMtec3; returning 0 lets libFuzzer keep it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mteccodec::fuzzing::FuzzMtec3(data, size);
  return 0;
}

// libFuzzer target: see ure/tests/wavedecoderfuzzing.h.

#include <cstddef>
#include <cstdint>

#include "ure/tests/wavedecoderfuzzing.h"

// Feeds the bytes unchanged to FuzzWAVDecoder; returning 0 lets libFuzzer keep the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ure::fuzzing::FuzzWAVDecoder(data, size);
  return 0;
}

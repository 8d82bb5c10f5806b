// libFuzzer target: see Application/research/urectls/tests/imagemapfuzzing.h.

#include <cstddef>
#include <cstdint>

#include "urectls/tests/imagemapfuzzing.h"

// Hands each input unchanged to FuzzImageMap; returning 0 lets libFuzzer keep it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  urectls::fuzzing::FuzzImageMap(data, size);
  return 0;
}

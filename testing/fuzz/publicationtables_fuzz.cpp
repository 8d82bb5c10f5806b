// libFuzzer target: see ure/tests/publicationtablesfuzzing.h.

#include <cstddef>
#include <cstdint>

#include "ure/tests/publicationtablesfuzzing.h"

// Passes each input unchanged to the shared fuzzing body and always returns 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ure::fuzzing::FuzzPublicationTables(data, size);
  return 0;
}

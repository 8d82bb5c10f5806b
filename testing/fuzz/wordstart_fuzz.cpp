// libFuzzer target: see Application/research/ureappframework/tests/wordstartfuzzing.h.

#include <cstddef>
#include <cstdint>

#include "ureappframework/tests/wordstartfuzzing.h"

// Calls FuzzWordStartAt on the unaltered bytes; nothing is kept here between inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ureappframework::fuzzing::FuzzWordStartAt(data, size);
  return 0;
}

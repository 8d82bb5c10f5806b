// libFuzzer target: see Application/research/ureapputil/tests/wordoffsetsfuzzing.h.

#include <cstddef>
#include <cstdint>

#include "ureapputil/tests/wordoffsetsfuzzing.h"

// Gives the whole input, an empty one included, to FuzzWordOffsets without checking its size here.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ureapputil::fuzzing::FuzzWordOffsets(data, size);
  return 0;
}

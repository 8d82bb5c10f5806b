// libFuzzer target: see SGSystem/sgapputil/tests/postingsfuzzing.h.

#include <cstddef>
#include <cstdint>

#include "sgapputil/tests/postingsfuzzing.h"

// Hands each input unchanged to the shared postings fuzz body and always returns 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sgapputil::fuzzing::FuzzPostings(data, size);
  return 0;
}

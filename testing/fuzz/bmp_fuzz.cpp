// libFuzzer target: see platform/tests/picturefuzzing.h.

#include <cstddef>
#include <cstdint>

#include "platform/tests/picturefuzzing.h"

// Gives FuzzBmp the bytes unfiltered, so it must cope with a size of zero.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::fuzzing::FuzzBmp(data, size);
  return 0;
}

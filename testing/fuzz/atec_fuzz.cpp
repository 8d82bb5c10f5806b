// libFuzzer target: see SGSystem/sgmmutil/tests/atecfuzzing.h.

#include <cstddef>
#include <cstdint>

#include "sgmmutil/tests/atecfuzzing.h"

// Forwards each input to FuzzATEC; a failure shows only by stopping the process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sgmmutil::fuzzing::FuzzATEC(data, size);
  return 0;
}

// libFuzzer target: see ureformats/tests/sectionfuzzing.h.

#include <cstddef>
#include <cstdint>

#include "ureformats/tests/sectionfuzzing.h"

// Forwards each input whole and returns 0, so a failure must stop the process to show.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ure::fuzzing::FuzzLibraryInformation(data, size);
  return 0;
}

// libFuzzer target: see Application/research/ureappframework/tests/captionedcopyfuzzing.h.

#include <cstddef>
#include <cstdint>

#include "ureappframework/tests/captionedcopyfuzzing.h"

// Runs FuzzCaptionedCopy on the raw bytes, then returns 0, which lets libFuzzer keep the input in
// its corpus.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ureappframework::fuzzing::FuzzCaptionedCopy(data, size);
  return 0;
}

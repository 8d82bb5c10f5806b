// libFuzzer target: see ureformats/tests/multimediafuzzing.h.

#include <cstddef>
#include <cstdint>

#include "ureformats/tests/multimediafuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The collation and conversions, made once for the whole run.
  static const auto* system = new ure::fuzzing::CMultimediaFuzzSystem;
  static_cast<void>(system);
  ure::fuzzing::FuzzMultimediaFiles(data, size);
  return 0;
}

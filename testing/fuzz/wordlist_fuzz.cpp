// libFuzzer target: see ureformats/tests/wordfuzzing.h.

#include <cstddef>
#include <cstdint>

#include "ureformats/tests/wordfuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The collation and codec services, made once for the whole run.
  static const auto* system = new librarywriter::CCollationSystem;
  static_cast<void>(system);
  ure::fuzzing::FuzzWordList(data, size);
  return 0;
}

// libFuzzer target: see Application/plugins/researchaccplugin/tests/locationmementofuzzing.h.

#include <cstddef>
#include <cstdint>

#include "researchaccplugin/tests/locationmementofuzzing.h"

// Passes each input to FuzzLocationMemento and traps when it returns false, so that libFuzzer
// records the input as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!researchaccplugin::mementofuzzing::FuzzLocationMemento(data, size)) __builtin_trap();
  return 0;
}

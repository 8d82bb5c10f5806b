// Research links from random selections over random index segments; the
// body and what it checks:
// Application/plugins/researchbrowserplugin/tests/researchlinkplacefuzzing.h.
//   build/fuzz/testing/fuzz/researchlinkplace_fuzz -max_len=400

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "researchbrowserplugin/tests/researchlinkplacefuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (researchbrowserplugin::linkfuzzing::RunResearchLinkPlace(data, size) != 0) std::abort();
  return 0;
}

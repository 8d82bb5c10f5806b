// libFuzzer target: see Application/research/ureappframework/tests/appendedcompositefuzzing.h.
// Text-unit queries read the scripts of the FENK system: the print
// fixture's session provides it for the whole run.

#include <cstddef>
#include <cstdint>

#include "fenksystem/sessionunit.h"
#include "printfixture/printfixture.h"
#include "ureappframework/tests/appendedcompositefuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static printfixture::CPrintSession session(fenksystem::kTestSessionName);
  ureappframework::fuzzing::FuzzAppendedComposite(data, size);
  return 0;
}

// Look-up texts through the look-up menu over reference works, multimedia
// managers and choices made from the input, over the sample unit's English
// data (made once per process); the body and what it checks:
// Application/research/ureappframework/lookup/tests/lookupmenufuzzing.h.
//   build/fuzz/testing/fuzz/lookupmenu_fuzz -max_len=200 corpus/

#include <cstddef>
#include <cstdint>

#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenksystem/sessionunit.h"
#include "fenkunit/fenkunit.h"
#include "lookupmenufuzzing.h"
#include "sampleunit/sampleunit.h"

namespace {

struct SLookupMenuFuzzSystem {
  SLookupMenuFuzzSystem() {
    fenkunit::InstallSampleUnit(unit, fenksystem::kTestSessionName);
    fenk::InitializeFENKSystem();
    holder.Open(fenksystem::kTestSessionName);
  }
  fenkunit::CFENKUnit unit;
  fenk::CFENKSystemSession holder;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static SLookupMenuFuzzSystem* system = new SLookupMenuFuzzSystem();
  (void)system;
  return lookup_menu_fuzzing::Run(data, size);
}

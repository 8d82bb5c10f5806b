// Queries through the reference lookup over a reference work and a
// multimedia dictionary made from the input, and through a scripted
// parser, over the sample unit's English data (made once per process); the
// body and what it checks: Application/research/ureapputil/tests/lookupfuzzing.h.
//   build/fuzz/testing/fuzz/lookupitems_fuzz -max_len=400 corpus/

#include <cstddef>
#include <cstdint>

#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenksystem/sessionunit.h"
#include "fenkunit/fenkunit.h"
#include "sampleunit/sampleunit.h"
#include "ureapputil/tests/lookupfuzzing.h"

namespace {

struct SLookupFuzzSystem {
  SLookupFuzzSystem() {
    fenkunit::InstallSampleUnit(unit, fenksystem::kTestSessionName);
    fenk::InitializeFENKSystem();
    holder.Open(fenksystem::kTestSessionName);
  }
  fenkunit::CFENKUnit unit;
  fenk::CFENKSystemSession holder;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static SLookupFuzzSystem* system = new SLookupFuzzSystem();
  (void)system;
  return lookupfuzzing::RunLookupItems(data, size);
}

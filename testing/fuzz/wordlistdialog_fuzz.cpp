// Texts typed into the word list over 1,000 words, with the sample unit's
// English data (made once per process); the body and what it checks:
// Programs/app/tests/wordlistfakes.h.
//   build/fuzz/testing/fuzz/wordlistdialog_fuzz -max_len=400 corpus/

#include <cstddef>
#include <cstdint>

#include "app/tests/wordlistfakes.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenksystem/sessionunit.h"
#include "fenkunit/fenkunit.h"
#include "sampleunit/sampleunit.h"

namespace {

struct SFuzzSystem {
  SFuzzSystem() {
    fenkunit::InstallSampleUnit(unit, fenksystem::kTestSessionName);
    fenk::InitializeFENKSystem();
    holder.Open(fenksystem::kTestSessionName);
  }
  fenkunit::CFENKUnit unit;
  fenk::CFENKSystemSession holder;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static SFuzzSystem* system = new SFuzzSystem();
  (void)system;
  return wordlistfakes::RunWordListTyping(data, size);
}

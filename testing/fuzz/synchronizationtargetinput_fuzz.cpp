// Synchronization events of any values through the target inputs over a
// fixture library; the body and what it checks:
// Application/research/ureappframework/tests/synchronizationtargetinputfuzzing.h.
//   build/fuzz/testing/fuzz/synchronizationtargetinput_fuzz -max_len=120 corpus/

#include <cstddef>
#include <cstdint>

#include "fenksystem/sessionunit.h"
#include "printfixture/printfixture.h"
#include "synchronizationtargetinputfuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static printfixture::CPrintSession* session =
      new printfixture::CPrintSession(fenksystem::kTestSessionName);
  (void)session;
  return sync_target_fuzzing::Run(data, size);
}

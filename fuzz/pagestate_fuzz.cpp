// libFuzzer target: see appframework/tests/pagestatefuzzing.h. Both
// registry compartments live in a scratch folder, and one workbench runs,
// for the life of the process. The workbench is never ended: at exit that
// would run after objects of the libraries it uses are gone.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "appframework/tests/pagestatefuzzing.h"
#include "platform/system/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool sandboxed = [] {
    char folder[] = "/tmp/pagestate_fuzz.XXXXXX";
    if (mkdtemp(folder) == nullptr) __builtin_trap();
    setenv(platform::kRegistryUserDirVariable, (std::string(folder) + "/user").c_str(), 1);
    setenv(platform::kRegistryMachineDirVariable, (std::string(folder) + "/machine").c_str(), 1);
    return true;
  }();
  (void)sandboxed;
  static auto* const fuzzer = new appframework::fuzzing::CPageStateFuzzer();
  fuzzer->Restore(data, size);
  return 0;
}

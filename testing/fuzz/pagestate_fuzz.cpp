// libFuzzer target: see Application/appframework/tests/pagestatefuzzing.h. Both
// registry compartments live in a scratch folder for the life of the
// process, and one workbench runs for many inputs. It is started afresh
// after a number of them: a page removes its saved nodes before it writes
// them again, and removed nodes stay allocated for as long as the
// preferences do (callers may still hold them), so a workbench kept for the
// whole run would grow without end. The last workbench is never ended: at
// exit that would run after objects of the libraries it uses are gone.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "appframework/tests/pagestatefuzzing.h"
#include "platform/system/registry.h"

namespace {

constexpr int kInputsPerWorkbench = 1000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool sandboxed = [] {
    char folder[] = "/tmp/pagestate_fuzz.XXXXXX";
    if (mkdtemp(folder) == nullptr) __builtin_trap();
    setenv(platform::kRegistryUserDirVariable, (std::string(folder) + "/user").c_str(), 1);
    setenv(platform::kRegistryMachineDirVariable, (std::string(folder) + "/machine").c_str(), 1);
    return true;
  }();
  (void)sandboxed;
  static appframework::fuzzing::CPageStateFuzzer* fuzzer = nullptr;
  static int inputs = 0;
  if (fuzzer != nullptr && ++inputs >= kInputsPerWorkbench) {
    delete fuzzer;
    fuzzer = nullptr;
    inputs = 0;
  }
  if (fuzzer == nullptr) fuzzer = new appframework::fuzzing::CPageStateFuzzer();
  fuzzer->Restore(data, size);
  return 0;
}

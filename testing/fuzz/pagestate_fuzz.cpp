// libFuzzer target: see Application/appframework/tests/pagestatefuzzing.h. Both
// registry compartments live in a scratch folder for the life of the
// process, and one workbench runs for many inputs. It is started afresh
// after a number of them: each input's tree is removed before the next one
// is written, and removed nodes stay allocated for as long as the
// preferences do (callers may still hold them), so a workbench kept for the
// whole run would grow without end. The last workbench is never ended: at
// exit that would run after objects of the libraries it uses are gone.
//
// For the same reason every input ends with more blocks allocated than it
// began with (the removed nodes), and libFuzzer answers that by running the
// input a second time and then a leak check over the whole heap, for each
// of the first thousand inputs, before it gives up on it by itself: most of
// a minute's run. So the target starts with that per-input check off unless
// the command line asks for it (-detect_leaks=1); LeakSanitizer still looks
// for leaks when the process ends, and the replay tests run every seed
// under it.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "appframework/tests/pagestatefuzzing.h"
#include "platform/system/registry.h"
#include "sanitizeroptions.h"
#include "scratchfolder.h"

// An input allocates thousands of small blocks (the tree's nodes and texts,
// the page's parts), and AddressSanitizer records the stack of each: with
// its default depth of 30 frames that was about a quarter of the run. Two
// frames (the allocator and the function that called it) still say in a
// report of a use after free where the block came from and went; the
// faulting access's own stack is always whole. For whole allocation
// stacks, run with ASAN_OPTIONS=malloc_context_size=30.
extern "C" SG_NOT_INSTRUMENTED const char* SgFuzzTargetAsanOptions() {
  return "malloc_context_size=2";
}

namespace {

constexpr int kInputsPerWorkbench = 1000;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    if (std::strncmp((*argv)[i], "-detect_leaks=", 14) == 0) return 0;
  }
  // libFuzzer reads its flags after this returns; the array lives as long
  // as the process.
  static std::vector<char*> arguments;
  static char noLeakCheck[] = "-detect_leaks=0";
  arguments.assign(*argv, *argv + *argc);
  arguments.insert(arguments.begin() + 1, noLeakCheck);
  arguments.push_back(nullptr);
  *argc = static_cast<int>(arguments.size()) - 1;
  *argv = arguments.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool sandboxed = [] {
    static const std::string folder = fuzzscratch::NewFolder("pagestate_fuzz");
    setenv(platform::kRegistryUserDirVariable, (folder + "/user").c_str(), 1);
    setenv(platform::kRegistryMachineDirVariable, (folder + "/machine").c_str(), 1);
    // The folder goes with the process, whatever the last workbench left
    // in it.
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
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

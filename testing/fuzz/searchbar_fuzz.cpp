// Texts typed into the research area's search bar (UTF-16 units, a zero
// unit presses Enter) and searched over the small fixture library of the
// app tests; the body and what it checks: Programs/app/tests/searchrunfakes.h.
//   build/fuzz/testing/fuzz/searchbar_fuzz -max_len=2048 corpus/

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/tests/searchrunfakes.h"
#include "fenksystem/conversionsystem.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/conversiontables.h"
#include "platform/system/registry.h"
#include "researcharea/researcharea.h"
#include "scratchfolder.h"

namespace {

// The bar reads and writes its history in a store of the run's own, never
// in the user's.
struct SRegistryFolder {
  SRegistryFolder() {
    const std::string folder = fuzzscratch::NewFolder("searchbar_fuzz");
    setenv(platform::kRegistryUserDirVariable, (folder + "/user").c_str(), 1);
    setenv(platform::kRegistryMachineDirVariable, (folder + "/machine").c_str(), 1);
  }
};

struct SFuzzSystem {
  SFuzzSystem() {
    // The resources and the product the program registers before it makes
    // the research area's windows.
    researcharea::PrepareResearchArea();
    standard.Unit().WriteStandardBibleFiles();
    fenksystem::StartConversionTables(standard, fenkunit::LatinConversionTables());
  }
  SRegistryFolder registry;
  fenksystem::CStandardFENKSystem standard;
  searchrunfakes::CTypingFixture* fixture = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static SFuzzSystem* system = new SFuzzSystem();
  if (system->fixture == nullptr) system->fixture = new searchrunfakes::CTypingFixture();
  return system->fixture->Run(data, size);
}

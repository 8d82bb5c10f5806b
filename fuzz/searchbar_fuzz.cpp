// Texts typed into the research area's search bar (UTF-16 units, a zero
// unit presses Enter) and searched over the small fixture library of the
// app tests; the body and what it checks: app/tests/searchrunfakes.h.
//   build/fuzz/fuzz/searchbar_fuzz -max_len=2048 corpus/

#include <cstddef>
#include <cstdint>

#include "app/tests/searchrunfakes.h"
#include "fenksystem/conversionsystem.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/conversiontables.h"
#include "testenvironment/registrysandbox.h"

namespace {

struct SFuzzSystem {
  SFuzzSystem() {
    standard.Unit().WriteStandardBibleFiles();
    fenksystem::StartConversionTables(standard, fenkunit::LatinConversionTables());
  }
  // The bar reads and writes its history here, never in the user's store.
  testenvironment::CRegistrySandbox sandbox;
  fenksystem::CStandardFENKSystem standard;
  searchrunfakes::CTypingFixture* fixture = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static SFuzzSystem* system = new SFuzzSystem();
  if (system->fixture == nullptr) system->fixture = new searchrunfakes::CTypingFixture();
  return system->fixture->Run(data, size);
}

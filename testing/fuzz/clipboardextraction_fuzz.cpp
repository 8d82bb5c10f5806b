// Text copied from another program through the clipboard extraction's walk
// over the sample unit's English data (made once per process); the body
// and what it checks:
// Application/research/ureappframework/extraction/tests/clipboardextractionfuzzing.h.
//   build/fuzz/testing/fuzz/clipboardextraction_fuzz -max_len=4000 corpus/

#include <cstddef>
#include <cstdint>

#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkboimp/bible/elqbiblecitationparser.h"
#include "fenksystem/sessionunit.h"
#include "fenkunit/fenkunit.h"
#include "sampleunit/sampleunit.h"
#include "ureappframework/extraction/tests/clipboardextractionfuzzing.h"

namespace {

struct SFuzzSystem {
  SFuzzSystem() {
    fenkunit::InstallSampleUnit(unit, fenksystem::kTestSessionName);
    fenk::InitializeFENKSystem();
    holder.Open(fenksystem::kTestSessionName);
    parser = fenk::CELQBibleCitationParser::Create(clipboardextractionfuzzing::kEnglish);
  }
  fenkunit::CFENKUnit unit;
  fenk::CFENKSystemSession holder;
  sgutil::TMngPointer<fenk::IBibleCitationParser> parser;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static SFuzzSystem* system = new SFuzzSystem();
  return clipboardextractionfuzzing::RunClipboardExtraction(*system->parser, data, size);
}

// Typed queries through the query utility's three extractions over the
// sample unit's English data (made once per process); the body and what it
// checks: Application/research/ureapputil/tests/queryextractionfuzzing.h.
//   build/fuzz/testing/fuzz/queryextraction_fuzz -max_len=800 corpus/

#include <cstddef>
#include <cstdint>

#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkboimp/bible/elqbiblecitationparser.h"
#include "fenksystem/sessionunit.h"
#include "fenkunit/fenkunit.h"
#include "sampleunit/sampleunit.h"
#include "ureapputil/tests/queryextractionfuzzing.h"

namespace {

struct SFuzzSystem {
  SFuzzSystem() {
    fenkunit::InstallSampleUnit(unit, fenksystem::kTestSessionName);
    fenk::InitializeFENKSystem();
    holder.Open(fenksystem::kTestSessionName);
    parser = fenk::CELQBibleCitationParser::Create(queryextractionfuzzing::kEnglish);
  }
  fenkunit::CFENKUnit unit;
  fenk::CFENKSystemSession holder;
  sgutil::TMngPointer<fenk::IBibleCitationParser> parser;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static SFuzzSystem* system = new SFuzzSystem();
  return queryextractionfuzzing::RunQueryExtraction(*system->parser, data, size);
}

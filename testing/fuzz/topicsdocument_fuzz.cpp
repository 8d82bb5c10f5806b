// libFuzzer target: see Programs/app/tests/topicsdocumentfuzzing.h. Headings and
// sentences convert through the test FENK system's tables.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/tests/topicsdocumentfuzzing.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/conversiontables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fenksystem::CConversionFENKSystem system(fenkunit::LatinConversionTables());
  if (!topicsfuzzing::FuzzTopicsDocument(data, size)) std::abort();
  return 0;
}

// Theme files and view files (ure/tests/themeviewfilefuzzing.h), over a
// FENK system with the standard parse tables and Latin conversion tables.
// Seeds in testing/fuzz/corpus/themeviewfile/.

#include <cstddef>
#include <cstdint>

#include "fenksystem/conversionsystem.h"
#include "fenkunit/conversiontables.h"
#include "ure/tests/themeviewfilefuzzing.h"

namespace {

struct SEnvironment {
  fenksystem::CConversionFENKSystem system{fenkunit::LatinConversionTables()};
  sgutil::CSession* Session() { return system.Standard().System().GetSession(); }
};

SEnvironment& Environment() {
  static auto* environment = new SEnvironment();
  return *environment;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  ure::fuzzing::FuzzThemeViewFile(Environment().Session(), data, size);
  return 0;
}

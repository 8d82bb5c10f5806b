#include "fenkres/internal/languagelookups.h"

#include "sgutil/exception.h"

namespace fenkres::internal {

// The languages and scripts information of the session are not built yet:
// a mapping file that names a language or a script cannot be compiled, and
// says so rather than compiling it without its conditions.

fenk::CConversionTableGenerater::LanguageLookup SessionLanguages(const sgutil::CSession&) {
  return [](const std::string&) -> uint16_t {
    SG_THROW(sgutil::CNotSupportedException, u"language conditions of conversion tables");
  };
}

fenk::CConversionTableGenerater::ScriptNamesLookup SessionScripts(const sgutil::CSession&) {
  return []() -> std::vector<std::string> {
    SG_THROW(sgutil::CNotSupportedException, u"script conditions of conversion tables");
  };
}

}  // namespace fenkres::internal

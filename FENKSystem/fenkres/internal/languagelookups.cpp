#include "fenkres/internal/languagelookups.h"

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkboimp/scripts/iscriptcoderange.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "sgutil/text/stringutil.h"

namespace fenkres::internal {

// Both ask at call time, so that a table built before the session's
// language services are up fails then rather than when the lookup is made.
// Symbols and names are 8-bit text in the thread's code page, as the
// mapping files are read.

fenk::CConversionTableGenerater::LanguageLookup SessionLanguages(const sgutil::CSession& session) {
  return [session = sgutil::CSession(session)](const std::string& symbol) mutable -> uint16_t {
    fenk::ILanguagesInfo* languages = fenk::CFENKSystemObjectsProvider::GetLanguagesInfo(&session);
    return languages->GetLanguageIndex(sgutil::NarrowToWide(symbol, 0));
  };
}

fenk::CConversionTableGenerater::ScriptNamesLookup SessionScripts(const sgutil::CSession& session) {
  return [session = sgutil::CSession(session)]() mutable -> std::vector<std::string> {
    fenk::IScriptsInfo* scripts = fenk::CFENKSystemObjectsProvider::GetScriptsInfo(&session);
    // The names of the code ranges, which name extension scripts too (the
    // script object of 43 is that of 9).
    std::vector<std::string> names;
    for (int number = 0; number < scripts->GetScriptCount(); ++number) {
      names.push_back(sgutil::WideToNarrow(scripts->GetScriptCodeRange(number)->GetName(), 0));
    }
    return names;
  };
}

}  // namespace fenkres::internal

#pragma once
// The languages and scripts that conversion-table text files name in their
// conditions, as the session's language services know them.

#include "fenkres/conversiontablegenerater.h"
#include "sgutil/sessions/session.h"

namespace fenkres::internal {

// Both reach the session's information through the FENK system objects
// provider, and throw CFENKSystemNotInitializedException when asked before
// the FENK system starts.

// The language index of a symbol, from the session's languages
// information; throws CLanguageSymbolNotFoundException for a symbol no
// language has.
fenk::CConversionTableGenerater::LanguageLookup SessionLanguages(const sgutil::CSession& session);
// The script names, script i at position i, from the session's scripts
// information.
fenk::CConversionTableGenerater::ScriptNamesLookup SessionScripts(const sgutil::CSession& session);

}  // namespace fenkres::internal

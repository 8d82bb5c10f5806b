#pragma once
// The languages and scripts that conversion-table text files name in their
// conditions, as the session's language services know them.

#include "fenkres/conversiontablegenerater.h"
#include "sgutil/session.h"

namespace fenkres::internal {

// The language index of a symbol, from the session's languages
// information.
fenk::CConversionTableGenerater::LanguageLookup SessionLanguages(const sgutil::CSession& session);
// The script names, from the session's scripts information.
fenk::CConversionTableGenerater::ScriptNamesLookup SessionScripts(const sgutil::CSession& session);

}  // namespace fenkres::internal

#pragma once
// The FENK symbol of a language index, as the default session's languages
// information gives it (through the FENK system's objects provider). An
// index that the languages information defines no language for has no
// symbol: the result is empty, which callers treat as "none known" and ask
// for again next time. Failures of the languages information (an index past
// its languages, a FENK system not yet started) pass through.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"

namespace ure {

fenk::CFENKString GetLanguageSymbol(uint16_t language);

}  // namespace ure

#pragma once
// The FENK symbol of a language index, as the default session's languages
// information gives it. The languages information is not part of this
// build yet: until it is, every language answers an empty symbol, which
// callers treat as "none known" and ask for again next time.

#include <cstdint>

#include "fenkbase/fenkstring.h"

namespace ure::internal {

fenk::CFENKString GetLanguageSymbol(uint16_t language);

}  // namespace ure::internal

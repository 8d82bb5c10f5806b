/*
 * Answers each language index alike, with a default-constructed symbol.
 */
#include "ureformats/internal/languagesymbol.h"

namespace ure::internal {

fenk::CFENKString GetLanguageSymbol(uint16_t /*language*/) { return {}; }

}  // namespace ure::internal

#pragma once
// Decimal numbers in the fixed Latin digit codes, for the text form of a
// document's string data. That form must be written and read before any
// session exists (the FENK system's own files are FENK documents), so it
// cannot ask the scripts information for digits the way the number
// functions of fenkbase/strings/fenkstringcharacters.h do; the Latin digits are the
// same in every FENK system.

#include <cstdint>
#include <string_view>

#include "fenkbase/strings/fenkstring.h"

namespace fenk::internal {

// The value in Latin digits, without sign.
CFENKString FormatLatinDecimal(uint32_t value);

// The signed decimal number at the start of the text: an optional minus
// (0x0182) or plus (0x0181), then Latin digits; 0 without digits, and 0
// when the value leaves -2147483647 to 2147483647.
int32_t ParseLatinDecimal(std::u16string_view text);

}  // namespace fenk::internal

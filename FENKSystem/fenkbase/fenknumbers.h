#pragma once
// Integers as FENK digit text and back.
//
// With the language index 0xFFFF ("no language") numbers are written with
// the digits of the Latin script, lower-case letters standing for digits
// above 9, and the minus sign 0x0182. The digits of a particular language
// come from its character information, which these functions do not reach
// yet: any other language index throws sgutil::CNotSupportedException.
// Reading takes Latin digits, after an optional sign.
//
// Any thread may call them.

#include <cstdint>
#include <string_view>

#include "fenkbase/fenkstring.h"

namespace fenk {

inline constexpr uint16_t kNoLanguageIndex = 0xFFFF;

// The value in the radix (2 to 36; another radix is taken as 10).
CFENKString LongToFENKString(int32_t value, uint16_t languageIndex, int radix);
CFENKString ULongToFENKString(uint32_t value, uint16_t languageIndex, int radix);

// The signed decimal number at the start of the text: an optional minus
// (0x0182) or plus (0x0181), then digits; 0 without digits, and 0 when the
// value leaves -2147483647 to 2147483647.
int32_t FENKStringToLong(std::u16string_view text);

}  // namespace fenk

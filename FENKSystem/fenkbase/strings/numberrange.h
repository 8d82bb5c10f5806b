#pragma once
// Number-range texts such as a list of issue numbers or years: numbers
// separated by a range mark ("from-to") or a list mark ("n,m"), either the
// Latin marks 0x084E and 0x0844 or those of the script of the text's first
// code. A single number n is the pair (n, 0); an empty number reads as 0.
// Numbers are read in the digits of any script (FENKStringToLong).
//
// Reads the default session's scripts information and conversion (through
// CFENKSystemObjectsProvider, whose exceptions pass); any thread may call.

#include <cstdint>
#include <utility>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/exception.h"

namespace fenk {

// A text that is no number range: "Empty number range specified.",
// "Number range value cannot have spaces." or "Invalid format of number
// range specified.".
SG_DECLARE_EXCEPTION(CNumberRangeException, sgutil::CLogicException);

// Replaces ranges by the text's (from, to) pairs, in text order; throws
// CNumberRangeException for a text that is no number range, leaving ranges
// as it was.
void ParseNumberRange(const CFENKString& text, std::vector<std::pair<int32_t, int32_t>>& ranges);

}  // namespace fenk

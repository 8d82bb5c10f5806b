#pragma once
// The rules of the conversion-override files: a rule value (a keyword-file
// paragraph, docs/formats/conversion-override-file.md) says which code
// sequence is written as which others. Its two sides are separated by
// 0x0185; each side is one or more alternatives separated by 0x0217; an
// alternative is a sequence of codes, each written as itself or by number
// (0x0874, digits, an optional 0x0807 for hexadecimal, 0x0875), optionally
// after a condition list (0x087E, conditions separated by 0x0844, each a
// run of capitals or two runs joined by 0x0841, 0x087F). Spaces (0xFB61)
// and comments (0xFB50 to 0xFB51) between tokens are skipped; 0xFB6A and
// code 0 end the value.
//
// Any thread may call.

#include <string>
#include <utility>
#include <vector>

#include "fenkbase/strings/fenkstring.h"

namespace fenk {

// A condition: a name and a value; the name is empty for a condition of
// one part.
using OverrideCondition = std::pair<CFENKString, CFENKString>;
using OverrideConditions = std::vector<OverrideCondition>;

// Reads a rule into the sequences of both sides and the conditions of each
// sequence (one list per sequence, in the same order). False for an
// invalid rule, the outputs then being empty; what follows the second side
// is not examined.
bool ParseOverrideRule(const CFENKString& value, std::vector<CFENKString>& firstSequences,
                       std::vector<OverrideConditions>& firstConditions,
                       std::vector<CFENKString>& secondSequences,
                       std::vector<OverrideConditions>& secondConditions);

}  // namespace fenk

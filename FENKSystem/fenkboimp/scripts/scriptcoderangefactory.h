#pragma once
// The code names of the scripts, and the factory of code ranges.
//
// Every script with code names keeps the same kind of character at the
// same offset from its range's first code: names 0 to 8 are the digits 1
// to 9 (offsets 52 to 60), name 9 the digit 0 (61), names 10 to 28
// punctuation at 62 to 80, and names 29 to 32 at 128, 135, 251 and 252. In
// the Latin script (9, first code 2048) the digits are 2100 to 2109, name
// 12 is the ampersand, 14 the semicolon, 18 the apostrophe, 19 the question
// mark, 20 the exclamation mark, 25 the slash and 26 the hyphen.
//
// Everything here may be called from any thread.

#include <cstdint>
#include <optional>
#include <string>

#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/scripts/iscriptcoderange.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

inline constexpr int kCodeNameCount = 33;

// The offset of a name 0 to 32; nothing for any other.
std::optional<uint16_t> GetCodeNameOffset(int name);
// The name at the offset; false when no name lies there.
bool FindCodeNameOfOffset(uint16_t offset, int& name);

// The range for a script record. Scripts 5, 6, 11, 32 and 38 keep some
// names elsewhere or lack them; scripts 28 and 37, and every extension
// range (a record whose base script is another script), have no code
// names; every other script has them all.
sgutil::TMngPointer<IScriptCodeRange> CreateScriptCodeRange(const CFENKString& name,
                                                            const CFENKString& displayName,
                                                            int scriptNumber, int baseScriptNumber,
                                                            int codeCount, char16_t firstCode);

// A script name in Unicode: the Latin letter codes 2048-2099 become A-Z and
// a-z, 524 the underscore and 2126 the hyphen; every other code is dropped.
std::u16string ScriptNameToUnicode(const CFENKString& name);

}  // namespace fenk

#pragma once
// The tables the program carries as constant data (shapes in
// fenkbase/conversion/resourcetables.h): the substitute characters of code pages and
// of Unicode text, the code-page conversion tables, and the default fonts
// of the scripts.

#include "fenkbase/conversion/resourcetables.h"

namespace fenkres::internal {

extern const fenk::CodePageSubstituteCharTable kCodePageSubstituteCharTable;
extern const fenk::UnicodeSubstituteCharHeaderTable kUnicodeSubstituteCharHeaderTable;
extern const fenk::SUnicodeSubstituteCharRecord kUnicodeSubstituteCharTable[];

// Blocks of zero units that stand for "no extra conversion table".
extern const uint16_t kNoExtraConversionTable[8];

// The default fonts of scripts 0 to 46 as the program ships them.
extern const fenk::ScriptDefaultFonts kShippedScriptDefaultFonts[fenk::kScriptDefaultFontCount];

// The code-page conversion tables.
extern const fenk::CodePageConversionHeaderTable kCodePageConversionHeaderTable;
extern const fenk::FENKToCodePageSingleCharTable kFENKToCodePageSingleCharTable;
extern const fenk::FENKToCodePageSingleCharUsageTable kFENKToCodePageSingleCharUsageTable;
extern const fenk::FENKToCodePageMultiCharTable kFENKToCodePageMultiCharTable;
extern const fenk::CodePageToFENKTable kCodePageToFENKTable;
extern const fenk::CodePageToFENKUsageTable kCodePageToFENKUsageTable;

}  // namespace fenkres::internal

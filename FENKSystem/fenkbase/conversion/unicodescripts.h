#pragma once
// The FENK scripts of Unicode text: which script a Unicode unit's block
// belongs to, and the default language of a script, as the data sources of
// Unicode text and the language character information ask them.

#include <cstdint>

namespace sgutil {
class CSession;
}

namespace fenk {

// The FENK script of a Unicode code's block (script 9 for Latin, 8 Greek,
// 10 Cyrillic, 7 Hebrew, 38 Georgian, 1 mathematical operators, 42
// dingbats, 25 ideographs, 23 kana and CJK forms, 24 Hangul); false,
// leaving the script, for a code of any other block. The session is not
// used.
bool GetScriptOfUnicodeCharacter(sgutil::CSession* session, char16_t code, int& script);
// Whether the code is of the script; a CJK ideograph also counts for
// scripts 23 and 29, and ideographs and CJK forms for script 24.
bool IsUnicodeCharacterOfScript(sgutil::CSession* session, int script, char16_t code);
// The default session's default available language of the script; the
// last answer is kept for the next call with the same script.
uint16_t GetDefaultLanguageOfScript(sgutil::CSession* session, int script);

namespace internal {
// Forgets the kept answer, for test systems that replace the languages
// information between tests.
void ForgetDefaultLanguageOfScript();
}  // namespace internal

}  // namespace fenk

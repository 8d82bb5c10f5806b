#pragma once
// Small per-language and per-code answers of the language layer.

#include <cstdint>

namespace fenk {

// The Windows language identifier of a FENK language: mostly a primary
// language identifier, for a few languages a full one (Traditional and
// Simplified Chinese among them); 0 for a language without one.
int GetLanguageWindowsLangID(uint16_t language);

// Whether the code is one of the number signs that may end a number in a
// text (besides the common digits 0xFA34 to 0xFA3D).
bool IsNumberSignCode(char16_t code);

}  // namespace fenk

#pragma once
// The reductions of FENK text that every comparison of words and titles
// starts from: plain text without markup, and text without the characters
// a language leaves out of comparisons. Each takes a text and gives a new
// one; none changes its input, and any thread may call.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"

namespace fenk {

// The text without the markup and control codes plain text does not keep,
// every blank code as the plain blank 0xFB61, trimmed of blanks at both
// ends.
CFENKString ToPlainFENKText(const CFENKString& text);

// The text without the codes whose class flags have bit 0x40. The class
// flags come from the default session's FENK system; its exceptions pass.
CFENKString RemoveCharactersOfClass(uint16_t language, const CFENKString& text);
// The text without the codes whose class flags have any bit of the mask.
CFENKString RemoveCharactersWithClassFlags(uint16_t language, const CFENKString& text,
                                           uint32_t mask);
// The text with every character that the language's character data splits
// into several codes (a ligature, at most 10 codes) replaced by those
// codes; a split longer than that keeps the character.
CFENKString ExpandCharacters(uint16_t language, const CFENKString& text);

}  // namespace fenk

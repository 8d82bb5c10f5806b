#pragma once
// Character-wise and language-wise operations on FENK text: the members of
// CFENKString declared in fenkbase/strings/fenkstring.h (case conversion, reversal
// by character, text attributes) and the free functions below (padding in
// a language's writing direction, integers as a language's digit codes).
//
// Where a character ends is the scripts information's answer, never
// decided here; a language's digits, case and script come from the
// languages information and the language's character information. All
// three are those of the default session, reached through
// CFENKSystemObjectsProvider: until the FENK system is started every
// operation throws CFENKSystemNotInitializedException, even on empty
// text, except MakeUpperWith / MakeLowerWith (they use the character
// information they are given) and a PadToWidth that has nothing to pad.
// Codes after the text's last character end belong to no character: the
// walks stop there (reversal keeps them together, as one last character).
//
// A start index past the end throws std::out_of_range; a length reaching
// past the end is cut there. The session's objects are read-only, so any
// thread may call; a string itself is used by one thread at a time.

#include <cstdint>
#include <string_view>

#include "fenkbase/strings/fenkstring.h"

namespace fenk {

// The attributes of a range: states in this order: the 0xFB53 attribute,
// bold, italic, underline, double underline (FBD3), strike-through (FBD2),
// subscript (FB55), superscript (FB56). Given to SetTextAttributes a state
// is 1 set, 0 clear, anything else (kLeaveAttribute) leave as it is;
// filled by GetTextAttributes it is 0 none, 1 all, 2 some.
inline constexpr uint32_t kLeaveAttribute = 2;
struct TextAttributeStates {
  uint32_t start = 0;
  uint32_t length = 0;
  uint32_t attributeFB53 = kLeaveAttribute;
  uint32_t bold = kLeaveAttribute;
  uint32_t italic = kLeaveAttribute;
  uint32_t underline = kLeaveAttribute;
  uint32_t doubleUnderline = kLeaveAttribute;
  uint32_t strikeThrough = kLeaveAttribute;
  uint32_t subscript = kLeaveAttribute;
  uint32_t superscript = kLeaveAttribute;
};

// A copy of the text with (width - its length) fill codes added: after the
// text for a language of a right-to-left script, else before it; the text
// unchanged when it is at least that wide.
CFENKString PadToWidth(const CFENKString& text, uint16_t language, uint32_t width, char16_t fill);

// The value in the radix (2 to 36; any other radix is taken as 10) as
// digit codes: of script 9 for kNoLanguageIndex (no language), else the language's
// digits, reversed as a whole (minus code 0x0182 included) for a language
// of a right-to-left script. Digits above 9 are the ASCII letter plus 1977
// ('a' is 0x081A).
CFENKString FormatLong(int32_t value, uint16_t language, int radix);
CFENKString FormatUnsignedLong(uint32_t value, uint16_t language, int radix);
CFENKString LongToFENKString(int32_t value, uint16_t language, int radix);
CFENKString ULongToFENKString(uint32_t value, uint16_t language, int radix);

// The signed decimal number at the start index: an optional minus (0x0182
// or a code named the hyphen by its script) or plus (0x0181), then the
// digits of one script, most significant first, or least significant
// first in a right-to-left script. The count of codes read goes to
// consumed. A value beyond 2147483647 either way reads as 0 with nothing
// consumed; without digits the result is 0 with the sign's codes consumed.
int32_t ParseLong(std::u16string_view text, std::size_t start, std::size_t& consumed);
int32_t FENKStringToLongAt(std::u16string_view text, std::size_t start, std::size_t& consumed);
int32_t FENKStringToLong(std::u16string_view text);

// Brings a text written with the digits and punctuation of several scripts
// into one script before it is looked up: every blank code becomes the
// regular space, and every code that its script names (a digit or a
// punctuation mark) becomes the code of the same name in the target script,
// when that script has the name. The target is the script of the first
// letter (a code that its script, having code names, leaves unnamed), with
// script 24 taken as 9; Latin (9) when the text holds no letter. Only codes
// that end a character and belong to a script are touched.
void UnifyScriptsForLookup(CFENKString& text);

}  // namespace fenk

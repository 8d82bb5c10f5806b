#pragma once
// The predicates over FENK codes with which document text is reduced or
// filtered. AllFenkAttributes, the attribute codes, lives with the other
// code classes in fenkbase/strings/fenkstring.h.

#include "fenkbase/strings/fenkstring.h"

namespace fenk {

// The codes removed when a text is reduced to plain FENK text: every code
// from 0xFA00 up except the blanks.
constexpr bool ToFenkPlainText(char16_t code) { return code >= 0xFA00 && !IsWhiteSpaceCode(code); }

}  // namespace fenk

#pragma once
// Text functions for context texts: ordinal numbers written out, and the
// marked text of a range.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/languages/ordinalsinfo.h"

namespace fenk {
class IDocument;
}
namespace sgutil {
class CSession;
}

namespace fenkapputil {

// Blank codes and the line, paragraph and column separators 0xFB64, 0xFB68
// and 0xFB93.
bool IsOrdinalSeparator(char16_t code);
// The text with each run of digit codes replaced by the ordinal text of its
// value in the form, set off by one space on each side that has no
// separator already (the ends of the text count as separators). A run
// without an ordinal text, or too long for a number, stays. Digits are
// told by the session's scripts information (the default session's when
// none is given); without one the text stays as it is.
fenk::CFENKString ApplyOrdinals(const fenk::CFENKString& text, const fenk::IOrdinalsInfo& ordinals,
                                int32_t form, sgutil::CSession* session = nullptr);
// The ordinal text of the value in form 0, else the value in decimal FENK
// digits.
fenk::CFENKString GetOrdinalText(int32_t value, const fenk::IOrdinalsInfo& ordinals);
// The codes of the range from the third up to the first 0xFBE5; false (text
// unchanged) when there is no 0xFBE5, or it comes before the third code.
bool ExtractMarkedText(uint32_t start, uint32_t end, fenk::IDocument& document,
                       fenk::CFENKString& text);

}  // namespace fenkapputil

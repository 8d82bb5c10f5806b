#pragma once
// Whole FENK texts upper-cased, lower-cased or normalised by a session's
// case conversion or named normaliser (through the system objects
// provider; the forms without a session use the default session). The
// case conversions follow the scripts of the text from the language given;
// normalisation keeps that language.
//
// A character whose language the session does not have available cannot
// be converted: the step reports it by returning false without moving,
// and the character is copied unchanged, so that the rest of a
// mixed-language text is still converted. The provider's and the
// services' exceptions pass; any thread may call.

#include <cstdint>
#include <string>

#include "fenkbase/strings/fenkstring.h"

namespace sgutil {
class CSession;
}

namespace fenk {

CFENKString ConvertToUpperFENK(sgutil::CSession* session, const CFENKString& text,
                               uint16_t language);
CFENKString ToUpperFENK(const CFENKString& text, uint16_t language);
CFENKString ToLowerFENK(const CFENKString& text, uint16_t language);
CFENKString NormalizeFENK(const CFENKString& text, const std::u16string& normalizerName,
                          uint16_t language, uint32_t options);

}  // namespace fenk

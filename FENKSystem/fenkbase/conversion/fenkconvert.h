#pragma once
// The names and symbols of languages in FENK codes, as the language
// objects hand them out.
//
// The codes of the ASCII letters and digits (Latin script), the hyphen, the
// braces, the underscore and the space are the same in every FENK system,
// and a language's symbol and internal name are made of them; this needs no
// conversion tables, so the languages can be read before the session's
// tables exist. Any other character throws sgutil::CNotSupportedException,
// rather than being dropped: names in other scripts need the session's
// conversion (fenkbase/conversion/unicodeconversion.h). The session, language and mode
// are not consulted.
//
// Any thread may call it.

#include <cstdint>
#include <string>

#include "fenkbase/strings/fenkstring.h"

namespace sgutil {
class CSession;
}

namespace fenk {

// The text in FENK codes, converted for the language (0xFFFF: none) with
// the conversion mode (-1: none).
CFENKString ConvertAsciiToFENK(sgutil::CSession* session, const std::u16string& text,
                               uint16_t language, int mode);

}  // namespace fenk

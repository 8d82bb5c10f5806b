#pragma once
// Unicode text to FENK codes in a session, and back.
//
// So far this knows only the characters whose FENK codes are fixed in
// every FENK system: the ASCII letters and digits (Latin script), the
// hyphen, the braces, the underscore and the space. Any other character
// throws sgutil::CNotSupportedException, rather than being dropped, until
// the session's conversion services can convert it; the session, language
// and mode are not consulted yet.
//
// Any thread may call it.

#include <cstdint>
#include <string>

#include "fenkbase/fenkstring.h"

namespace sgutil {
class CSession;
}

namespace fenk {

// The text in FENK codes, converted for the language (0xFFFF: none) with
// the conversion mode (-1: none).
CFENKString ConvertWStringToFENK(sgutil::CSession* session, const std::u16string& text,
                                 uint16_t language, int mode);

// FENK codes back to Unicode text, for the same fixed characters; any other
// code throws sgutil::CNotSupportedException. The language (0xFFFF: none)
// and mode (-1: none) are not consulted yet.
std::u16string FENKToWString(const std::u16string& codes, uint16_t language, int mode);

}  // namespace fenk

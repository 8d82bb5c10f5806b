#pragma once
// Unicode text to FENK codes in a session.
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

}  // namespace fenk

#pragma once
// Whole texts between FENK codes and Unicode: each function builds a data
// source over the text in the language given (fixed), takes the session's
// encoding conversion (through the system objects provider) and runs its
// steps to the end of the text with the transforms given (any may be null;
// fenkbase/conversion/datatransform.h). The forms whose names begin with Convert take
// a session; the others use the default session.
//
// Right-to-left text: FENK text of a right-to-left script is kept in
// display order. Unicode text is reordered (bidirectional algorithm, marks
// with their base) and its combining marks put in canonical order before
// it converts to FENK; the Unicode converted from FENK text has its
// opposite-direction clusters and runs put back into logical order, and in
// mode 1 gets a RIGHT-TO-LEFT MARK before a leading and after a trailing
// punctuation character. The direction is that of the language's script
// (0xFFFF: language 0).
//
// A Unicode character that nothing converts to FENK becomes the FENK
// replacement character, where the tables hold one (controls and format
// characters are left out); FENK codes that nothing converts to Unicode
// are dropped. The provider's and the
// services' exceptions pass (CFENKSystemNotInitializedException before the
// system starts). No state of their own; any thread may call.

#include <cstdint>
#include <string>

#include "fenkbase/conversion/datatransform.h"
#include "fenkbase/strings/fenkstring.h"

namespace sgutil {
class CSession;
}

namespace fenk {

CFENKString ConvertUnicodeToFENK(sgutil::CSession* session, const std::u16string& text,
                                 uint16_t language, int32_t mode,
                                 IUnicodeToFENKDataTransform* preTransform = nullptr,
                                 IUnicodeToFENKDataTransform* fallbackTransform = nullptr,
                                 IFENKDataTransform* outputTransform = nullptr);
CFENKString UnicodeToFENK(const std::u16string& text, uint16_t language, int32_t mode,
                          IUnicodeToFENKDataTransform* preTransform = nullptr,
                          IUnicodeToFENKDataTransform* fallbackTransform = nullptr,
                          IFENKDataTransform* outputTransform = nullptr);
// Without transforms.
CFENKString ConvertWStringToFENK(sgutil::CSession* session, const std::u16string& text,
                                 uint16_t language, int32_t mode);
CFENKString WStringToFENK(const std::u16string& text, uint16_t language, int32_t mode);

std::u16string ConvertFENKToUnicode(sgutil::CSession* session, const CFENKString& text,
                                    uint16_t language, int32_t mode,
                                    IFENKToUnicodeDataTransform* preTransform = nullptr,
                                    IFENKToUnicodeDataTransform* fallbackTransform = nullptr,
                                    IUnicodeDataTransform* outputTransform = nullptr);
std::u16string FENKToUnicode(const CFENKString& text, uint16_t language, int32_t mode,
                             IFENKToUnicodeDataTransform* preTransform = nullptr,
                             IFENKToUnicodeDataTransform* fallbackTransform = nullptr,
                             IUnicodeDataTransform* outputTransform = nullptr);
// Without transforms.
std::u16string ConvertFENKToWString(sgutil::CSession* session, const CFENKString& text,
                                    uint16_t language, int32_t mode);
std::u16string FENKToWString(const CFENKString& text, uint16_t language, int32_t mode);

}  // namespace fenk

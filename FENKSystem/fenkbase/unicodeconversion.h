#pragma once
// Whole-text conversions between FENK codes and Unicode, as the fenk-xml
// reader and the SAX parser use them: language kNoLanguageIndex (none
// given), a conversion mode, and optionally a data transform that is
// offered every position before the unit is converted
// (fenkbase/datatransform.h).
//
// This is the least conversion, until the conversion tables of a session
// are read: it knows the codes whose Unicode character is the same in
// every FENK system (the Latin letters and digits, the markup and
// punctuation codes of fenk-xml, the regular space 0xFB61 and the line end
// 0xFB68, each one to one with its ASCII character) and takes every other
// unit over unchanged in either direction. Language and mode are accepted
// and not yet used. Any thread may call.

#include <cstdint>
#include <string>

#include "fenkbase/datatransform.h"
#include "fenkbase/fenknumbers.h"
#include "fenkbase/fenkstring.h"

namespace fenk {

std::u16string FENKToUnicode(const CFENKString& text, uint16_t language, int32_t mode,
                             IFENKToUnicodeDataTransform* transform = nullptr);
CFENKString UnicodeToFENK(const std::u16string& text, uint16_t language, int32_t mode,
                          IUnicodeToFENKDataTransform* transform = nullptr);
// The same without a transform.
CFENKString WStringToFENK(const std::u16string& text, uint16_t language, int32_t mode);

}  // namespace fenk

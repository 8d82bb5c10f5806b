#pragma once
// The FENK codes whose Unicode character is the same in every FENK system:
// the Latin letters and digits, the markup and punctuation codes of
// fenk-xml, the regular space 0xFB61 and the line end 0xFB68, each one to
// one with its ASCII character; every other unit passes unchanged in either
// direction. An optional data transform (fenkbase/conversion/datatransform.h) is
// offered every position before the unit is converted.
//
// The readers of the system's own files (fenk-xml, the SAX parser, the
// alphabet files) convert their markup and names with these: the files
// are read before the session's conversion tables exist, and while those
// tables load. Whole texts go through the session's conversions
// (fenkbase/conversion/unicodeconversion.h). Any thread may call.

#include <string>

#include "fenkbase/conversion/datatransform.h"
#include "fenkbase/strings/fenkstring.h"

namespace fenk {

std::u16string FixedCodesToUnicode(const CFENKString& text,
                                   IFENKToUnicodeDataTransform* transform = nullptr);
CFENKString UnicodeToFixedCodes(const std::u16string& text,
                                IUnicodeToFENKDataTransform* transform = nullptr);

}  // namespace fenk

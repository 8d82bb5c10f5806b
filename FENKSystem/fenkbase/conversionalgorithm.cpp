/*
 * Gives both directions of the single-character conversion the same call form. Each method takes
 * the length and the language at the position from the source, so the language may change within a
 * text, and the converting function writes straight into the caller's output and count.
 */
#include "fenkbase/conversionalgorithm.h"

#include "fenkbase/fenkstringdatasource.h"
#include "fenkbase/unicodecharacterconversion.h"
#include "fenkbase/unicodestringdatasource.h"

namespace fenk {

void CFENKToUnicodeConversionAlgorithm::ConvertCharacter(int32_t mode, Source& source,
                                                         uint32_t position, uint32_t& consumed,
                                                         std::u16string& output) {
  // The function called takes the output before the count, the reverse of this method's
  // parameters.
  ConvertFENKCharacterToUnicode(source, position, source.GetLength(), source.GetLanguage(position),
                                mode, output, consumed);
}

void CUnicodeToFENKConversionAlgorithm::ConvertCharacter(int32_t mode, Source& source,
                                                         uint32_t position, uint32_t& consumed,
                                                         CFENKString& output) {
  ConvertUnicodeCharacterToFENK(source, position, source.GetLength(), source.GetLanguage(position),
                                mode, output, consumed);
}

}  // namespace fenk

/*
 * Supplies the parts of TConversionAlgorithm::ConvertNext that depend on the direction. Each
 * override asks the source for the language at the position and passes it on to a function that
 * converts one character and appends the result. ConvertNext then moves on by the consumed count,
 * and turns to the fallback transform and Unconverted only while that count is 0.
 */
#include "fenkbase/conversion/conversionalgorithm.h"

#include "fenkbase/conversion/codepagecharacterconversion.h"
#include "fenkbase/conversion/languagecodepages.h"
#include "fenkbase/conversion/unicodecharacterconversion.h"
#include "fenkbase/strings/fenkstringdatasource.h"
#include "fenkbase/strings/unicodestringdatasource.h"

namespace fenk {

void CFENKToUnicodeConversionAlgorithm::ConvertCharacter(int32_t mode, Source& source,
                                                         uint32_t position, uint32_t& consumed,
                                                         std::u16string& output) {
  // The length passed is that of the whole source, counted from its start like the position, not
  // what remains after it.
  ConvertFENKCharacterToUnicode(source, position, source.GetLength(), source.GetLanguage(position),
                                mode, output, consumed);
}

void CUnicodeToFENKConversionAlgorithm::ConvertCharacter(int32_t mode, Source& source,
                                                         uint32_t position, uint32_t& consumed,
                                                         CFENKString& output) {
  ConvertUnicodeCharacterToFENK(source, position, source.GetLength(), source.GetLanguage(position),
                                mode, output, consumed);
}

// Called after the conversion and the fallback transform have both left consumed at 0. It reports
// no length: ConvertNext steps over the character itself, so a two-unit character at position 4
// makes 6 the next position.
void CUnicodeToFENKConversionAlgorithm::Unconverted(int32_t mode, Source& source, uint32_t position,
                                                    CFENKString& output) {
  AppendUnconvertibleUnicodeToFENK(source, position, source.GetLanguage(position), mode, output);
}

void CFENKToCodePageConversionAlgorithm::ConvertCharacter(int32_t mode, Source& source,
                                                          uint32_t position, uint32_t& consumed,
                                                          std::string& output) {
  // The language is read anew for each character because the code page follows from it and may
  // differ between positions.
  const uint16_t language = source.GetLanguage(position);
  ConvertFENKCharacterToCodePage(source, position, source.GetLength(),
                                 GetLanguageCodePage(language), language, mode, output, consumed);
}

void CCodePageToFENKConversionAlgorithm::ConvertCharacter(int32_t mode, Source& source,
                                                          uint32_t position, uint32_t& consumed,
                                                          CFENKString& output) {
  const uint16_t language = source.GetLanguage(position);
  // A double-byte character at position 3 gives consumed 2, so the next step starts at 5 and not
  // on its second byte.
  ConvertCodePageCharacterToFENK(source, position, source.GetLength(),
                                 GetLanguageCodePage(language), language, mode, output, consumed);
}

}  // namespace fenk

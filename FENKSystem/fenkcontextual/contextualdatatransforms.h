#pragma once
// The contextual module's three table transforms, one process-wide
// instance each (made on first use):
// - Greek, FENK to Unicode: an accent code 0x0789 before a capital vowel
//   gives the precomposed capital with tonos (0x0789 0x0700 -> U+0386);
// - Greek, Unicode to FENK: the reverse;
// - Chinese (language 279), FENK to Unicode: two- and three-character
//   words that convert to particular characters.
// The Greek tables apply throughout a text of fixed language, else where
// the language is 72; the Chinese table where the language is 279.

#include "fenkbase/conversion/datatransform.h"

namespace fenkcontextual {

inline constexpr uint16_t kGreekLanguage = 72;
inline constexpr uint16_t kChineseLanguage = 279;

fenk::IFENKToUnicodeDataTransform& GetGreekFENKToUnicodeDataTransform();
fenk::IUnicodeToFENKDataTransform& GetGreekUnicodeToFENKDataTransform();
fenk::IFENKToUnicodeDataTransform& GetChsFENKToUnicodeDataTransform();

// Whether one of the FENK-to-Unicode (Greek, Chinese) or the Unicode-to-FENK
// transforms may take the text at the position: where they cannot, a step
// need not offer it to them.
bool MayTransformAt(fenk::TICharacterDataSource<fenk::CFENKString>& source, uint32_t position);
bool MayTransformAt(fenk::TICharacterDataSource<std::u16string>& source, uint32_t position);
// The first position from the given one where MayTransformAt is true; the
// source's length when there is none.
uint32_t FindPossibleTransform(fenk::TICharacterDataSource<fenk::CFENKString>& source,
                               uint32_t position);
uint32_t FindPossibleTransform(fenk::TICharacterDataSource<std::u16string>& source,
                               uint32_t position);

}  // namespace fenkcontextual

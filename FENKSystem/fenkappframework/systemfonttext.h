#pragma once
// FENK text for controls that draw with the system's interface fonts (menus,
// captions, message boxes, status bars), font-to-script maps of one face,
// the mark drawn for characters no font shows, and the face the system
// really uses for a requested one under the interface language. Languages
// are FENK language indexes; one outside 0 to 0xFFFE counts as none. The
// conversion mode is the FENK converters' (1 adds direction marks around
// right-to-left text).

#include <cstdint>
#include <string>

#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"

namespace fenkappframework {

// The text converted for the font of that kind, its characters that the
// font cannot show replaced by its substitutes. On this desktop the four
// kinds are its one interface font.
std::u16string ToMenuFontText(const fenk::CFENKString& text, int32_t language, int32_t mode);
std::u16string ToCaptionFontText(const fenk::CFENKString& text, int32_t language, int32_t mode);
std::u16string ToMessageFontText(const fenk::CFENKString& text, int32_t language, int32_t mode);
std::u16string ToMenuFontWString(const fenk::CFENKString& text, int32_t language, int32_t mode);
std::u16string ToStatusFontText(const fenk::CFENKString& text, int32_t language, int32_t mode);

// The default map with the face's four style variants for the language's
// script (and for script 29 too when that script is 23). The default map
// alone for a language the session does not know.
sgutil::TMngPointer<fenk::IFontScriptMap> CreateFontScriptMap(int32_t language,
                                                              const std::u16string& faceName);

// The mark prepared text draws for characters no font shows: character 76
// of "Wingdings" when that font is there, otherwise "?" in the face.
void SetMissingGlyphFont(const std::u16string& faceName);

// The face the system uses for the requested one under the process locale's
// language (the system's code page without a locale), asked with the
// default character set when that language's code page is the system's and
// again with the code page's own set when the answer is another face.
std::u16string ResolveLocaleFontFace(const std::u16string& requestedFace);

}  // namespace fenkappframework

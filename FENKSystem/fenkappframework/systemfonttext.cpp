/*
 * Joins the interface language to the system's fonts. The text conversions all measure against the
 * icon title font and differ only in which of two converters they end in. The font map and the
 * face lookup turn a language into a script or a character set first, and fall back to the default
 * map or the system's code page when that gives nothing. Language numbers are narrowed through one
 * range check, so an unknown one reaches the libraries as 0xFFFF.
 */
#include "fenkappframework/systemfonttext.h"

#include "fenkappframework/fenklocale.h"
#include "fenkbase/conversion/languagecodepages.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/fonts/defaultfontscriptmap.h"
#include "fenkbase/fonts/fontinfo.h"
#include "fenkbase/fonts/substitutechardatatransform.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkbrowser/nativewindow/truetypefont.h"
#include "fenkbrowser/text/fenkpreparedtext.h"
#include "platform/graphics/fonts.h"
#include "platform/system/systeminfo.h"
#include "sgutil/core/exception.h"
#include "sgutil/text/stringutil.h"

namespace fenkappframework {
namespace {

constexpr uint16_t kNoLanguage = 0xFFFF;
constexpr uint8_t kDefaultCharSet = 1;
constexpr int32_t kVariantCount = 4;

// The range is checked before the cast, because 70000 cut to 16 bits would pass as language 4464;
// here it gives 0xFFFF.
uint16_t LanguageIndex(int32_t language) {
  return language >= 0 && language < kNoLanguage ? static_cast<uint16_t>(language) : kNoLanguage;
}

// The system's interface font as a FENK font description.
fenk::CFontInfo InterfaceFont() {
  fenk::CFontInfo font;
  font.SetFontByName(platform::GetIconTitleFontFace(), 0);
  return font;
}

std::u16string ToInterfaceUnicode(const fenk::CFENKString& text, int32_t language, int32_t mode) {
  const fenk::CFontInfo font = InterfaceFont();
  return fenk::FENKToUnicodeWithSubstitute(text, font, LanguageIndex(language), mode);
}

std::u16string ToInterfaceWString(const fenk::CFENKString& text, int32_t language, int32_t mode) {
  const fenk::CFontInfo font = InterfaceFont();
  return fenk::FENKToWStringWithSubstitute(text, font, LanguageIndex(language), mode);
}

// The script of the language; false for one the session does not know.
bool LanguageScript(int32_t language, int& script) {
  // Both a missing entry and a library exception end as false, and the script is written only on
  // success, so callers must test the result before using it.
  try {
    fenk::ILanguagesInfo* languages = fenk::GetLanguagesInfo();
    if (languages == nullptr || LanguageIndex(language) == kNoLanguage) return false;
    const auto info = languages->GetLanguage(LanguageIndex(language));
    if (info.Get() == nullptr) return false;
    script = info->GetScript();
    return true;
  } catch (const sgutil::CException&) {
    return false;
  }
}

}  // namespace

std::u16string ToMenuFontText(const fenk::CFENKString& text, int32_t language, int32_t mode) {
  return ToInterfaceUnicode(text, language, mode);
}
std::u16string ToCaptionFontText(const fenk::CFENKString& text, int32_t language, int32_t mode) {
  return ToInterfaceUnicode(text, language, mode);
}
std::u16string ToMessageFontText(const fenk::CFENKString& text, int32_t language, int32_t mode) {
  return ToInterfaceWString(text, language, mode);
}
// Goes through the other converter than ToMenuFontText, although the font is the same.
std::u16string ToMenuFontWString(const fenk::CFENKString& text, int32_t language, int32_t mode) {
  return ToInterfaceWString(text, language, mode);
}
std::u16string ToStatusFontText(const fenk::CFENKString& text, int32_t language, int32_t mode) {
  return ToInterfaceWString(text, language, mode);
}

sgutil::TMngPointer<fenk::IFontScriptMap> CreateFontScriptMap(int32_t language,
                                                              const std::u16string& faceName) {
  sgutil::TMngPointer<fenk::IFontScriptMap> map(new fenk::CDefaultFontScriptMap());
  int script = 0;
  // A negative script must stop here, as the cast to unsigned below would make a huge index of it.
  if (!LanguageScript(language, script) || script < 0) return map;
  for (int32_t variant = 0; variant < kVariantCount; ++variant) {
    fenk::CFontInfo font;
    font.SetFontByName(faceName, variant);
    // The variant number serves twice: as the style the font is made with and as the slot it is
    // stored in, so slot 3 holds the face in style 3.
    map->SetFontInfo(static_cast<uint32_t>(script), static_cast<uint32_t>(variant), font);
    // Script 29 is written with script 23's letters.
    if (script == 23) map->SetFontInfo(29, static_cast<uint32_t>(variant), font);
  }
  return map;
}

void SetMissingGlyphFont(const std::u16string& faceName) {
  fenk::CFontInfo wingdings;
  wingdings.SetFontByName(u"Wingdings", 0);
  // With Wingdings present the function ends here and the requested face plays no part.
  if (fenk::IsFontAvailable(wingdings)) {
    fenk::CFENKPreparedText::SetMissingGlyphFont(wingdings, 76);
    return;
  }
  fenk::CFontInfo face;
  face.SetFontByName(faceName, 0);
  fenk::CFENKPreparedText::SetMissingGlyphFont(face, u'?');
}

std::u16string ResolveLocaleFontFace(const std::u16string& requestedFace) {
  const uint32_t systemCodePage = platform::ThreadAnsiCodePage();
  const sgutil::TMngPointer<CFENKLocale> locale = CFENKLocale::GetInstance();
  // Without a locale this is 0, the same value as for a language without a code page, so one test
  // below covers both.
  uint32_t codePage =
      locale.Get() != nullptr ? fenk::GetLanguageCodePage(LanguageIndex(locale->GetLanguage())) : 0;
  // A language without a code page is shown as the system's.
  if (codePage == 0) codePage = systemCodePage;
  const auto ownSet = static_cast<uint8_t>(sgutil::CodePageToCharSet(codePage));
  // For example, Greek on a system with another code page is asked with set 161 at once, while a
  // language that shares the system's code page starts with the default set 1.
  const uint8_t charSet = codePage == systemCodePage ? kDefaultCharSet : ownSet;
  const std::u16string face = platform::GetActualFontFace(requestedFace, charSet);
  // A different name means the system replaced the face. Only the default set is asked again; an
  // answer for the language's own set is final.
  if (face != requestedFace && charSet == kDefaultCharSet)
    return platform::GetActualFontFace(requestedFace, ownSet);
  return face;
}

}  // namespace fenkappframework

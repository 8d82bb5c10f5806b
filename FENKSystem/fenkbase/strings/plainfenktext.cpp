/*
 * Builds reduced copies of a text in one pass over its codes, appending what is kept to a new
 * string reserved at the input's length. The language-dependent functions fetch the character
 * information once per call and query it for the codes of the text.
 */
#include "fenkbase/strings/plainfenktext.h"

#include "fenkbase/document/documentcodepredicates.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguagecharacterinfo.h"

namespace fenk {

namespace {

constexpr uint32_t kIgnoredClass = 0x40;
constexpr uint32_t kMaxExpansionCodes = 10;

}  // namespace

CFENKString ToPlainFENKText(const CFENKString& text) {
  CFENKString out;
  out.reserve(text.size());
  for (const char16_t code : text) {
    // A true answer drops the code; blanks are judged after this test, so a dropped code leaves no
    // blank behind.
    if (ToFenkPlainText(code)) continue;
    out += IsWhiteSpaceCode(code) ? fenk::kRegularSpaceCode : code;
  }
  out.TrimWhiteSpace();
  return out;
}

CFENKString RemoveCharactersOfClass(uint16_t language, const CFENKString& text) {
  return RemoveCharactersWithClassFlags(language, text, kIgnoredClass);
}

CFENKString RemoveCharactersWithClassFlags(uint16_t language, const CFENKString& text,
                                           uint32_t mask) {
  ILanguageCharacterInfo& info = *CFENKSystemObjectsProvider::GetLanguageCharacterInfo(language);
  CFENKString out;
  out.reserve(text.size());
  for (const char16_t code : text) {
    if ((info.GetCharacterProperties(code) & mask) == 0) out += code;
  }
  return out;
}

CFENKString ExpandCharacters(uint16_t language, const CFENKString& text) {
  ILanguageCharacterInfo& info = *CFENKSystemObjectsProvider::GetLanguageCharacterInfo(language);
  CFENKString out;
  out.reserve(text.size());
  char16_t codes[kMaxExpansionCodes];
  for (const char16_t code : text) {
    // A split must yield at least two codes to be used. A refused split or a single produced code
    // keeps the original character.
    uint32_t produced = 0;
    if (info.HasLigatureSplit(code) &&
        info.GetLigatureSplit(code, codes, kMaxExpansionCodes, produced) && produced > 1) {
      out.append(codes, produced);
    } else {
      out += code;
    }
  }
  return out;
}

}  // namespace fenk

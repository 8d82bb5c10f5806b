#include "fenkbase/regex/findchartraits.h"

#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguagecharacterinfo.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptsinfo.h"

namespace fenk {

namespace {

// Codes from here on are special codes, never word characters.
constexpr char16_t kFirstSpecialCode = 0xFA00;
// The property bits of letters and of the two word-forming classes.
constexpr uint32_t kWordProperties = 0xC0040;
// The script whose codes others are folded to.
constexpr int kLatinScript = 9;

bool IsFoldedBlank(char16_t code) { return code == 0xFB62 || (code >= 0xFB5D && code <= 0xFB60); }

}  // namespace

CFindCharTraits::CFindCharTraits(uint16_t language, bool caseInsensitive, bool attributeInsensitive,
                                 bool spaceInsensitive)
    : m_language(language),
      m_caseInsensitive(caseInsensitive),
      m_attributeInsensitive(attributeInsensitive),
      m_spaceInsensitive(spaceInsensitive),
      m_scripts(CFENKSystemObjectsProvider::GetScriptsInfo()),
      // Without a language, letters are judged by language 0.
      m_characters(CFENKSystemObjectsProvider::GetLanguageCharacterInfo(
          language == kNoLanguageIndex ? uint16_t{0} : language)) {}

bool CFindCharTraits::IsIgnorable(char16_t code) const {
  return code == 0xFB67 || code == 0xFB57 || code == 0xFB58 || code == 0xFBBE;
}

bool CFindCharTraits::AreEqual(const char16_t* codes, uint32_t count, const char16_t* other,
                               uint32_t otherCount) const {
  if (count == 0 || otherCount == 0) return false;
  if (!m_attributeInsensitive) {
    if (count != otherCount) return false;
    for (uint32_t i = 0; i + 1 < count; ++i) {
      if (codes[i] != other[i]) return false;
    }
  } else {
    // Pair the codes that are no attribute codes, up to the last of each;
    // both walks must run out together.
    uint32_t i = 0;
    uint32_t j = 0;
    for (;;) {
      while (i + 1 < count && AllFenkAttributes(codes[i])) ++i;
      while (j + 1 < otherCount && AllFenkAttributes(other[j])) ++j;
      const bool lastHere = i + 1 == count;
      const bool lastThere = j + 1 == otherCount;
      if (lastHere || lastThere) {
        if (lastHere != lastThere) return false;
        break;
      }
      if (codes[i] != other[j]) return false;
      ++i;
      ++j;
    }
  }
  return Fold(codes[count - 1]) == Fold(other[otherCount - 1]);
}

bool CFindCharTraits::IsWordCharacter(char16_t code) const {
  if (code >= kFirstSpecialCode || m_characters == nullptr) return false;
  return (m_characters->GetCharacterProperties(code) & kWordProperties) != 0;
}

char16_t CFindCharTraits::Fold(char16_t code) const {
  if (m_spaceInsensitive) {
    code = IsFoldedBlank(code) ? fenk::kRegularSpaceCode : LatinEquivalent(code);
  }
  if (m_caseInsensitive && m_characters != nullptr) code = m_characters->ToUpper(code);
  return code;
}

// The Latin code with the same code name as the code, where the code's
// script names its codes and Latin has that name; else the code.
char16_t CFindCharTraits::LatinEquivalent(char16_t code) const {
  if (!m_scripts->HasScript(code) || m_scripts->GetBaseScriptOfCode(code) == kLatinScript) {
    return code;
  }
  const sgutil::TMngPointer<IScript> script =
      m_scripts->GetScript(m_scripts->GetScriptOfCode(code));
  int name = 0;
  if (script == nullptr || !script->HasCodeNames(false) ||
      !script->GetNameOfCode(code, name, true)) {
    return code;
  }
  const sgutil::TMngPointer<IScript> latin = m_scripts->GetScript(kLatinScript);
  if (latin == nullptr || !latin->HasCodeName(name, false)) return code;
  return latin->GetCodeOfName(name, false);
}

}  // namespace fenk

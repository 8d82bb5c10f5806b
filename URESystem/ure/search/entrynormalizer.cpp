/*
 * Builds the look-up form of an entry along one of two paths, chosen at each call from the name
 * and the system's state. One hands the text to the FENK system's normaliser; the other walks the
 * codes once, holding combining codes back until their base character arrives, and lowers case
 * last. Removing flagged characters is a separate step that Normalize does not run.
 */
#include "ure/search/entrynormalizer.h"

#include <algorithm>

#include "fenkbase/document/documentcodepredicates.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/strings/fenktextcase.h"
#include "fenkbase/strings/namedconstants.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguagecharacterinfo.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "ure/search/textcleaning.h"

namespace ure {

namespace {

constexpr uint32_t kIgnoredClass = 0x40;
constexpr uint32_t kFlaggedClasses = 0x13800;

// Library information files name the legacy rules either way.
bool IsLegacyName(const std::u16string& name) {
  return name == u".legacy" ||
         name == std::u16string(fenk::kIndexedWordNormalizerName) + u".legacy";
}

}  // namespace

CEntryNormalizer::CEntryNormalizer(uint16_t language) : m_language(language) {}

CEntryNormalizer::CEntryNormalizer(const std::u16string& name, uint16_t language)
    : m_name(name), m_language(language) {}

fenk::CFENKString CEntryNormalizer::Normalize(const fenk::CFENKString& text, bool lowerCase) const {
  if (fenk::IsFENKSystemInitialized() && !IsLegacyName(m_name)) {
    const std::u16string name = m_name.empty() ? fenk::kIndexedWordNormalizerName : m_name;
    // The last argument runs opposite to lowerCase: 0 when lower case is wanted.
    return fenk::NormalizeFENK(text, name, m_language, lowerCase ? 0 : 1);
  }
  fenk::CFENKString out = NormalizeLegacy(text);
  // Lowering after decomposition also reaches the letters a ligature was split into.
  if (lowerCase) out.MakeLower(m_language);
  return out;
}

fenk::CFENKString CEntryNormalizer::NormalizeLegacy(const fenk::CFENKString& text) const {
  fenk::ILanguageCharacterInfo& info =
      *fenk::CFENKSystemObjectsProvider::GetLanguageCharacterInfo(m_language);
  fenk::IScriptsInfo& scripts = *fenk::CFENKSystemObjectsProvider::GetScriptsInfo();
  fenk::CFENKString out;
  out.reserve(text.size());
  // Combining codes waiting for their base character. Codes skipped below leave it untouched, so
  // marks on either side of dropped markup still sort as one run.
  fenk::CFENKString pending;
  for (const char16_t original : text) {
    if (fenk::ToFenkPlainText(original)) continue;
    const char16_t code = fenk::IsWhiteSpaceCode(original) ? fenk::kRegularSpaceCode : original;
    if ((info.GetCharacterProperties(code) & kIgnoredClass) != 0) continue;
    if (scripts.IsDiacritic(code)) {
      pending += code;
      continue;
    }
    // Marks given in a different order must yield the same entry: 5, 3, base and 3, 5, base both
    // become 3, 5, base.
    std::sort(pending.begin(), pending.end());
    out += pending;
    pending.clear();
    // Codes the language marks to stay whole (entry 25) keep their ligature.
    if (info.IsEntry25Code(code) || !fenk::AppendDecomposition(info, code, out)) out += code;
  }
  return out;
}

fenk::CFENKString CEntryNormalizer::RemoveFlaggedCharacters(const fenk::CFENKString& text) const {
  return fenk::RemoveCharactersWithClassFlags(m_language, text, kFlaggedClasses);
}

}  // namespace ure

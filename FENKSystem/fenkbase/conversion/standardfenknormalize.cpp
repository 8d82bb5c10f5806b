/*
 * Normalizes text for finding and for indexed words, one cluster per step. Both step functions
 * gather codes until one ends a character and lacks property 0x80000, lower-case them unless told
 * not to, and append them to output through the language's sequence substitution. The indexed-word
 * step also filters codes, unifies blanks and splits ligatures on the way, and composes Urdu at
 * the end. A false result with next beyond position means a cluster that left nothing; next is
 * untouched when no character information was found.
 */
#include "fenkbase/conversion/standardfenknormalize.h"

#include <algorithm>

#include "fenkbase/conversion/ifenkcharcaseconversion.h"
#include "fenkbase/internal/fenkclusters.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/strings/fenkstringdatasource.h"
#include "fenkbase/strings/namedconstants.h"
#include "fenkbase/system/fenkconfiguration.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/languages/ilanguagecharacterinfo.h"
#include "fenkboimp/text/urdudata.h"

namespace fenk {

namespace {

constexpr char16_t kStandardVariant[] = u".standard";
constexpr char16_t kIgnoreStart = 0xFBA0;
constexpr char16_t kIgnoreEnd = 0xFBA1;
constexpr uint16_t kUrduLanguage = 255;

// Option bits, each switching one part of the work off, so 0 asks for the full normalization. The
// find step reads just kKeepCase; in the indexed-word step, options 5 keep case and attribute
// codes.
constexpr uint32_t kKeepCase = 1;
constexpr uint32_t kKeepLigatures = 2;
constexpr uint32_t kKeepAttributes = 4;
constexpr uint32_t kKeepBlanks = 8;
constexpr uint32_t kKeepSpecialCodes = 0x10;

bool IsStandardName(const std::u16string& name, const std::u16string& kind) {
  return name == kind || name == kind + kStandardVariant;
}

bool NormalizeIsSpecialCode(char16_t code) { return code >= 0xFA00 && code <= 0xFBFF; }
// These codes lie inside the special range and the style codes below outside it, so the filter
// needs a separate test for each kind.
bool IsAttributeCode(char16_t code) {
  return code == 0xFB53 || code == 0xFB55 || code == 0xFB56 || (code >= 0xFBD2 && code <= 0xFBDA);
}
bool IsStyleCode(char16_t code) { return code >= 0xFC40 && code <= 0xFC4F; }

// Lower-cases the codes with the session's own case conversion.
std::u16string LowerCase(sgutil::CSession* session, const std::u16string& codes, uint16_t language,
                         bool tracking) {
  CFENKStringDataSource source(session, codes.data(), static_cast<uint32_t>(codes.size()), language,
                               !tracking);
  IFENKCharCaseConversion* conversion = GetCharCaseConversion(session);
  // Empty codes may come without a conversion, as the loop below tests position first and then
  // never calls it.
  if (conversion == nullptr && !codes.empty()) SG_THROW(CFENKConfigurationInvalidException);
  CFENKString lowered;
  lowered.reserve(codes.size());
  uint32_t position = 0;
  uint32_t next = 0;
  while (position < codes.size() &&
         conversion->ToLowerStep(source, position, next, lowered, nullptr)) {
    // A step that reports success without moving on would repeat for ever, so it ends the loop.
    if (next <= position) break;
    position = next;
  }
  return std::u16string(lowered.data(), lowered.size());
}

void AppendSubstituted(ILanguageCharacterInfo& info, const std::u16string& codes,
                       CFENKString& output) {
  // The call gets the codes of one cluster, so a sequence that runs over into the next step's
  // codes is not seen whole here.
  const std::u16string substituted =
      internal::CallWithBuffer([&](char16_t* buffer, uint32_t capacity, uint32_t& produced) {
        return info.SubstituteSequences(codes.data(), static_cast<uint32_t>(codes.size()), buffer,
                                        capacity, produced);
      });
  output.append(substituted.data(), substituted.size());
}

}  // namespace

bool IsStandardIndexedWordNormalizeName(const std::u16string& name) {
  return IsStandardName(name, kIndexedWordNormalizerName);
}

bool IsStandardFindNormalizeName(const std::u16string& name) {
  return IsStandardName(name, kFindNormalizerName);
}

// --- find -----------------------------------------------------------------------

std::u16string CStandardFENKNormalizeForFind::GetName() const {
  return std::u16string(kFindNormalizerName) + kStandardVariant;
}

std::u16string CStandardFENKNormalizeForFind::GetKind() const { return kFindNormalizerName; }

bool CStandardFENKNormalizeForFind::NormalizeStep(TICharacterDataSource<CFENKString>& source,
                                                  uint32_t position, uint32_t& next,
                                                  CFENKString& output, uint32_t options) {
  uint16_t language = 0;
  ILanguageCharacterInfo* info = internal::LanguageAtStep(m_session, source, position, language);
  if (info == nullptr) return false;
  const uint32_t length = source.GetLength();
  IScriptsInfo* scripts = GetScriptsInfo(m_session);

  std::u16string codes;
  codes.reserve(internal::kClusterBufferSize);
  uint32_t end = position;
  // The end of the text also ends the cluster, so the codes of an unfinished last character are
  // still taken.
  while (end < length) {
    const char16_t code = source.GetAt(end);
    codes.push_back(code);
    ++end;
    if (internal::EndsCharacter(*scripts, code) && !info->HasCharacterProperty(code, 0x80000)) {
      break;
    }
  }
  // The cluster's codes follow their script, so that text of another
  // script inside a language is lower-cased as that script's language.
  if ((options & kKeepCase) == 0) codes = LowerCase(m_session, codes, language, true);
  next = end;
  if (codes.empty()) return false;
  AppendSubstituted(*info, codes, output);
  return true;
}

// --- indexed word -----------------------------------------------------------------

CStandardFENKNormalizeForIndexedWord::CStandardFENKNormalizeForIndexedWord(
    sgutil::CSession* session)
    : m_session(session) {}

CStandardFENKNormalizeForIndexedWord::~CStandardFENKNormalizeForIndexedWord() = default;

std::u16string CStandardFENKNormalizeForIndexedWord::GetName() const {
  return std::u16string(kIndexedWordNormalizerName) + kStandardVariant;
}

std::u16string CStandardFENKNormalizeForIndexedWord::GetKind() const {
  return kIndexedWordNormalizerName;
}

CUrduData& CStandardFENKNormalizeForIndexedWord::UrduData() {
  // Built on the first use and then kept. With call_once, threads that arrive together build it
  // once and the others wait for it.
  std::call_once(m_urduOnce, [&] { m_urdu = std::make_unique<CUrduData>(kUrduLanguage); });
  return *m_urdu;
}

bool CStandardFENKNormalizeForIndexedWord::NormalizeStep(TICharacterDataSource<CFENKString>& source,
                                                         uint32_t position, uint32_t& next,
                                                         CFENKString& output, uint32_t options) {
  uint16_t language = 0;
  ILanguageCharacterInfo* info = internal::LanguageAtStep(m_session, source, position, language);
  if (info == nullptr) return false;
  const uint32_t length = source.GetLength();
  IScriptsInfo* scripts = GetScriptsInfo(m_session);

  std::u16string kept;
  kept.reserve(internal::kClusterBufferSize);
  bool ignoring = false;
  uint32_t index = position;
  while (index < length) {
    const char16_t code = source.GetAt(index++);
    // Ignored codes skip the cluster-end test, so an ignored stretch is passed within one step.
    // Without an end code it runs to the end of the text; a second start code inside it has no
    // effect.
    if (ignoring) {
      if (code == kIgnoreEnd) ignoring = false;
      continue;
    }
    if (code == kIgnoreStart) {
      ignoring = true;
      continue;
    }
    const bool keptAttribute = (options & kKeepAttributes) != 0 && IsAttributeCode(code);
    // White space is exempt so that it reaches the blank handling below. Example with 0xFB53:
    // options 0 drop it here, options 4 keep it, and options 0x10 let it through here but the next
    // test drops it.
    if ((options & kKeepSpecialCodes) == 0 && NormalizeIsSpecialCode(code) &&
        !IsWhiteSpaceCode(code) && !keptAttribute) {
      continue;
    }
    if ((options & kKeepAttributes) == 0 && (IsAttributeCode(code) || IsStyleCode(code))) continue;
    if ((info->GetCharacterProperties(code) & 0x40) != 0) continue;

    char16_t written = code;
    if ((options & kKeepBlanks) == 0 && IsWhiteSpaceCode(code)) written = fenk::kRegularSpaceCode;
    char16_t split[10];
    uint32_t splitCount = 0;
    if ((options & kKeepLigatures) == 0 && !info->IsEntry25Code(written) &&
        info->GetLigatureSplit(written, split, 10, splitCount) && splitCount > 1) {
      // A split counts just when it gives two codes or more; a count of 1 keeps the written code.
      // The minimum holds the copy within the array if a larger count is reported.
      kept.append(split, std::min<uint32_t>(splitCount, 10));
    } else {
      kept.push_back(written);
    }
    // Tests the source's code, not the blank or split codes written for it. Codes dropped above do
    // not get here, so they cannot end the cluster.
    if (internal::EndsCharacter(*scripts, code) && !info->HasCharacterProperty(code, 0x80000)) {
      break;
    }
  }
  next = index;
  if (kept.empty()) return false;
  if ((options & kKeepCase) == 0) {
    // The find step always lets the language follow the script; here the source's own tracking
    // setting decides.
    kept = LowerCase(m_session, kept, language, source.IsLanguageTracking());
  }
  AppendSubstituted(*info, kept, output);
  // Works on the whole of output, so a sequence begun by an earlier step into the same string can
  // still be composed. One code alone is too short for a sequence.
  if (language == kUrduLanguage && output.size() > 1) ComposeUrdu(output);
  return true;
}

void CStandardFENKNormalizeForIndexedWord::ComposeUrdu(CFENKString& output) {
  CUrduData& urdu = UrduData();
  const std::u16string text(output.data(), output.size());
  std::u16string composed;
  composed.reserve(text.size());
  for (std::size_t start = 0; start < text.size();) {
    bool matched = false;
    // Tries the longest sequence first. For three codes, that is all three, then the first two; if
    // neither matches, the first code is copied and the search goes on with the last two.
    for (std::size_t count = text.size() - start; count >= 2 && !matched; --count) {
      std::u16string sequence = text.substr(start, count);
      // The lookup has a space after the sequence, and a match must take in that space too: three
      // codes are looked up as four, and replaced must be 4. A space ending the replacement is
      // removed again, so none is added to the text.
      sequence.push_back(fenk::kRegularSpaceCode);
      uint32_t replaced = 0;
      CFENKString replacement;
      if (!urdu.FindReplacement(sequence.data(), static_cast<uint32_t>(sequence.size()), nullptr, 0,
                                replaced, replacement) ||
          replaced != sequence.size() || replacement.empty()) {
        continue;
      }
      std::u16string code(replacement.data(), replacement.size());
      if (code.back() == fenk::kRegularSpaceCode) code.pop_back();
      composed += code;
      start += count;
      matched = true;
    }
    if (!matched) composed.push_back(text[start++]);
  }
  if (composed != text) output.assign(composed.data(), composed.size());
}

}  // namespace fenk

/*
 * Converts text to upper, lower or word-initial case one cluster at a time. The three step
 * functions find the character information of the language at the position, choose the flags and
 * hand over to ConvertCluster, which gathers the codes, offers them to the transform if there is
 * one, changes their case and appends the result to output. next is written just when a step
 * succeeds, so a caller goes on from there with the following step.
 */
#include "fenkbase/conversion/standardfenkcharcaseconversion.h"

#include <algorithm>
#include <string>

#include "fenkbase/internal/fenkclusters.h"
#include "fenkbase/strings/fenkstringdatasource.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/languages/ilanguagecharacterinfo.h"
#include "fenkboimp/scripts/iscriptsinfo.h"

namespace fenk {

namespace {

bool IsGreekAccent(char16_t code) { return code >= 0x0789 && code <= 0x079D; }
bool IsSpecialCode(char16_t code) { return code >= 0xFA00 && code <= 0xFBFF; }

}  // namespace

// The transform argument is ignored: ConvertCluster gets null in its place, so upper-casing works
// on the source's own codes. The last flag drops the Greek accents, which the other two steps
// keep.
bool CStandardFENKCharCaseConversion::ToUpperStep(TICharacterDataSource<CFENKString>& source,
                                                  uint32_t position, uint32_t& next,
                                                  CFENKString& output, IFENKDataTransform*) {
  uint16_t language = 0;
  ILanguageCharacterInfo* info = internal::LanguageAtStep(m_session, source, position, language);
  if (info == nullptr) return false;
  return ConvertCluster(source, position, next, output, nullptr, info, language, true, false, true);
}

bool CStandardFENKCharCaseConversion::ToLowerStep(TICharacterDataSource<CFENKString>& source,
                                                  uint32_t position, uint32_t& next,
                                                  CFENKString& output,
                                                  IFENKDataTransform* transform) {
  uint16_t language = 0;
  ILanguageCharacterInfo* info = internal::LanguageAtStep(m_session, source, position, language);
  if (info == nullptr) return false;
  return ConvertCluster(source, position, next, output, transform, info, language, false, false,
                        false);
}

bool CStandardFENKCharCaseConversion::ToWordInitialStep(TICharacterDataSource<CFENKString>& source,
                                                        uint32_t position, uint32_t& next,
                                                        CFENKString& output,
                                                        IFENKDataTransform* transform) {
  uint16_t language = 0;
  ILanguageCharacterInfo* info = internal::LanguageAtStep(m_session, source, position, language);
  if (info == nullptr) return false;
  IScriptsInfo* scripts = GetScriptsInfo(m_session);
  // The previous letter: blanks, 0xFB6E, word-breaking codes and Greek
  // accents end the search with none; other codes that end no character
  // (and special codes) are passed over.
  bool hasPrevious = false;
  uint32_t previous = 0;
  // Counts down from the code before position: position 3 looks at 2, 1 and 0, and position 0 at
  // nothing, which leaves the character word-initial.
  for (uint32_t index = position; index-- > 0;) {
    const char16_t code = source.GetAt(index);
    // 0xFB6E also lies in the special range, so this test has to come before the one that passes
    // special codes over.
    if (IsWhiteSpaceCode(code) || code == 0xFB6E || IsGreekAccent(code) ||
        info->HasCharacterProperty(code, 0x1000)) {
      break;
    }
    if (internal::EndsCharacter(*scripts, code) && !IsSpecialCode(code)) {
      hasPrevious = true;
      previous = index;
      break;
    }
  }
  bool upper = !hasPrevious;
  if (hasPrevious) {
    const uint16_t previousLanguage = source.GetLanguage(previous);
    // A letter before the position normally means lower case. If it is in another available
    // language, the character is still upper-cased when that letter lacks property 0x80000 in the
    // current language's information.
    if (previousLanguage != language && IsLanguageAvailable(previousLanguage, m_session)) {
      upper = !info->HasCharacterProperty(source.GetAt(previous), 0x80000);
    }
  }
  // upper also serves as stopAtFirst: a word-initial step takes a single character and leaves the
  // rest to the next step, which usually finds that character behind it and lower-cases.
  return ConvertCluster(source, position, next, output, transform, info, language, upper, upper,
                        false);
}

bool CStandardFENKCharCaseConversion::ConvertCluster(
    TICharacterDataSource<CFENKString>& source, uint32_t position, uint32_t& next,
    CFENKString& output, IFENKDataTransform* transform, ILanguageCharacterInfo* info,
    uint16_t language, bool upper, bool stopAtFirst, bool dropAccents) {
  const uint32_t length = source.GetLength();
  if (position >= length) return false;
  IScriptsInfo* scripts = GetScriptsInfo(m_session);
  std::u16string codes;
  codes.reserve(internal::kClusterBufferSize);
  uint32_t end = position;
  while (end < length) {
    const char16_t code = source.GetAt(end);
    codes.push_back(code);
    ++end;
    // The last code of the text ends the cluster like a character end: its
    // language may still take the cluster over.
    const bool last = end == length;
    if (!last && !internal::EndsCharacter(*scripts, code)) continue;
    const uint16_t here = source.GetLanguage(end - 1);
    // A character in another available language closes the cluster, and the whole cluster, earlier
    // characters included, is then converted with that language's information.
    if (here != language && IsLanguageAvailable(here, m_session)) {
      language = here;
      info = GetLanguageCharacterInfo(here, m_session);
      break;
    }
    if (last || stopAtFirst || !info->HasCharacterProperty(code, 0x80000)) break;
  }

  if (transform != nullptr) {
    uint32_t transformEnd = position;
    uint32_t count = 0;
    const char16_t* units = transform->Transform(source, position, end, transformEnd, count);
    // The transform covered the whole cluster: its units go out without a change of case, and the
    // step succeeds even when there are none.
    if (transformEnd >= end) {
      if (units != nullptr && count > 0) output.append(units, count);
      next = end;
      return true;
    }
    const uint32_t offset = transformEnd > position ? transformEnd - position : 0;
    if (units != nullptr && count > offset) {
      codes.assign(units + offset, count - offset);
    } else {
      codes.erase(0, offset);
    }
  }

  std::u16string converted =
      internal::CallWithBuffer([&](char16_t* buffer, uint32_t capacity, uint32_t& produced) {
        return upper ? info->MakeUpper(codes.data(), static_cast<uint32_t>(codes.size()), buffer,
                                       capacity, produced, false)
                     : info->MakeLower(codes.data(), static_cast<uint32_t>(codes.size()), buffer,
                                       capacity, produced, false);
      });
  if (converted.empty()) return false;
  if (!dropAccents) {
    output.append(converted);
  } else {
    // The conversion can change the number of codes, so character lengths are measured afresh on
    // the converted text.
    CFENKStringDataSource characters(m_session, converted.data(),
                                     static_cast<uint32_t>(converted.size()), language, false);
    for (uint32_t start = 0; start < converted.size();) {
      uint32_t characterLength = characters.GetCharacterLength(start);
      // A length of 0 counts as 1 so that the loop moves on, and the minimum keeps the character
      // inside the text: at start 2 of 4 codes, a length of 3 becomes 2.
      if (characterLength == 0) characterLength = 1;
      characterLength =
          std::min<uint32_t>(characterLength, static_cast<uint32_t>(converted.size()) - start);
      // The last code decides for the whole character: two codes ending in 0x0789 are both left
      // out, while a 0x0789 followed by another code of the same character stays.
      if (!IsGreekAccent(converted[start + characterLength - 1])) {
        output.append(converted, start, characterLength);
      }
      start += characterLength;
    }
  }
  next = end;
  return true;
}

}  // namespace fenk

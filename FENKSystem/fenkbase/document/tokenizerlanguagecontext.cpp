#include "fenkbase/document/tokenizerlanguagecontext.h"

#include <algorithm>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/languageutilities.h"
#include "fenkboimp/scripts/iscriptsinfo.h"

namespace fenk {

namespace {

bool IsDigitCode(char16_t code) { return code >= 0xFA34 && code <= 0xFA3D; }

// A number starts with a digit or a number sign; the signs 0xFBF9 to
// 0xFBFD only close a number and start none.
bool StartsNumber(char16_t code) {
  return IsDigitCode(code) || (IsNumberSignCode(code) && !(code >= 0xFBF9 && code <= 0xFBFD));
}

// Blanks and the quote-like codes: they join the word before them.
bool IsWordJoinerCode(char16_t code) {
  return code == 0xFB4C || (code >= 0xFB57 && code <= 0xFB62) || code == 0xFB65 || code == 0xFB66 ||
         code == 0xFB6B || code == 0xFB6C || code == 0xFB6E;
}

}  // namespace

CTokenizerLanguageContext::CTokenizerLanguageContext(uint16_t language)
    : scriptsInfo(CFENKSystemObjectsProvider::GetScriptsInfo()),
      characterInfo(CFENKSystemObjectsProvider::GetLanguageCharacterInfo(language)) {}

void CTokenizerLanguageContext::SplitLeadingNumber(const char16_t* textEnd, const char16_t* start,
                                                   const char16_t*& end) {
  // The number never reaches past the word as found, nor past the text.
  const char16_t* limit = std::min(end, textEnd);
  if (start >= limit || !StartsNumber(*start)) return;
  const char16_t* cursor = start + 1;
  while (cursor < limit && IsDigitCode(*cursor)) ++cursor;
  end = cursor;
}

bool CTokenizerLanguageContext::EndsCharacter(char16_t code) const {
  return scriptsInfo == nullptr || scriptsInfo->IsCharacterEnd(code);
}

CTokenizerLanguageContext::EKind CTokenizerLanguageContext::KindOf(const ICodes& codes,
                                                                   char16_t code) const {
  if (IsWordJoinerCode(code)) return EKind::kJoiner;
  // Special codes (markers, layout codes) end words; 0xFBF6 to 0xFBF8 stand
  // inside numbers and words.
  if (code >= 0xFA00 && !(code >= 0xFBF6 && code <= 0xFBF8)) return EKind::kNone;
  return codes.IsWordBreak(code) ? EKind::kNone : EKind::kWord;
}

uint32_t CTokenizerLanguageContext::CharacterEnd(const ICodes& codes, uint32_t index) const {
  const uint32_t count = codes.Count();
  while (index < count && !EndsCharacter(codes.At(index))) ++index;
  return index < count ? index + 1 : count;
}

uint32_t CTokenizerLanguageContext::CharacterStart(const ICodes& codes, uint32_t index) const {
  while (index > 0 && !EndsCharacter(codes.At(index - 1))) --index;
  return index;
}

CTokenizerLanguageContext::EKind CTokenizerLanguageContext::KindAt(const ICodes& codes,
                                                                   uint32_t index) const {
  const uint32_t end = CharacterEnd(codes, CharacterStart(codes, index));
  return KindOf(codes, codes.At(end - 1));
}

uint32_t CTokenizerLanguageContext::WordEnd(const ICodes& codes, uint32_t index) const {
  const uint32_t count = codes.Count();
  if (index >= count) return count;
  const EKind kind = KindAt(codes, index);
  if (kind == EKind::kNone) return index;
  uint32_t at = CharacterStart(codes, index);
  if (kind == EKind::kWord) {
    while (at < count && KindAt(codes, at) == EKind::kWord) at = CharacterEnd(codes, at);
  }
  while (at < count && KindAt(codes, at) == EKind::kJoiner) at = CharacterEnd(codes, at);
  return at;
}

uint32_t CTokenizerLanguageContext::WordStart(const ICodes& codes, uint32_t index) const {
  const uint32_t count = codes.Count();
  if (index >= count) return count;
  const EKind kind = KindAt(codes, index);
  if (kind == EKind::kNone) return index;
  uint32_t at = CharacterStart(codes, index);
  // Every step lands on a character start, so the code before it ends the
  // character before.
  const auto kindBefore = [&](uint32_t position) { return KindOf(codes, codes.At(position - 1)); };
  if (kind == EKind::kJoiner) {
    while (at > 0 && kindBefore(at) == EKind::kJoiner) at = CharacterStart(codes, at - 1);
  }
  while (at > 0 && kindBefore(at) == EKind::kWord) at = CharacterStart(codes, at - 1);
  return at;
}

uint32_t CTokenizerLanguageContext::PreviousCharacter(const ICodes& codes, uint32_t index) const {
  if (index == 0) return 0;
  return CharacterStart(codes, std::min(index, codes.Count()) - 1);
}

}  // namespace fenk

#include "ureappframework/browser/compoundwordfunctor.h"

#include "fenkbase/document/wordfunctor.h"
#include "fenkboimp/languages/ilanguagecharacterinfo.h"

namespace ureappframework {

namespace {

constexpr char16_t kStepOverCode = 64362;

}  // namespace

bool CCompoundWordFunctor::IsJoiner(char16_t code) {
  return code == 64332 || (code >= 64343 && code <= 64354) || code == 64357 || code == 64358 ||
         code == 64363 || code == 64364 || code == 64366;
}

bool CCompoundWordFunctor::EndsWord(char16_t code) {
  return code > 63999 && !IsJoiner(code) && (code < 64502 || code > 64504);
}

bool CCompoundWordFunctor::IsWordCharacter(char16_t code) const {
  // The three codes above 63999 that end no word carry a word on.
  if (code >= 64502 && code <= 64504) return true;
  if (code > 63999) return false;
  if (m_info == nullptr) return true;
  return (m_info->GetCharacterProperties(code) & fenk::kWordBreakFlags) == 0 &&
         (!m_compound || !IsOpeningMark(code));
}

bool CCompoundWordFunctor::IsOpeningMark(char16_t code) const {
  // The language's opening marks of its thirteenth character entry keep
  // that entry's class only when no later entry, script or fixed code
  // classified them otherwise: no entry 11 or 12, no character type, and
  // none of the kind bits of the property mask.
  constexpr uint32_t kKindBits = 0x3FF0000;
  if (m_info == nullptr || !m_info->IsInEntry13(code)) return false;
  if (m_info->IsInEntry12(code) || m_info->IsInEntry11(code)) return false;
  for (const int type : {1, 2, 3, 4, 8, 9}) {
    if (m_info->IsCharacterOfType(code, type)) return false;
  }
  return (m_info->GetCharacterProperties(code) & kKindBits) == 0;
}

size_t CCompoundWordFunctor::ScanToWordEnd(std::u16string_view text, size_t from) const {
  size_t at = from < text.size() ? from : text.size();
  if (at < text.size() && text[at] == kStepOverCode)
    at = at + 2 <= text.size() ? at + 2 : text.size();
  while (at < text.size() && !EndsWord(text[at]) && !IsWordCharacter(text[at])) ++at;
  bool joined = false;
  while (at < text.size()) {
    const char16_t code = text[at];
    if (IsJoiner(code)) {
      joined = true;
    } else if (IsWordCharacter(code)) {
      if (joined) break;
    } else {
      break;
    }
    ++at;
  }
  return at;
}

size_t CCompoundWordFunctor::ScanToWordStart(std::u16string_view text, size_t from) const {
  size_t at = from < text.size() ? from : text.size();
  bool metWord = false;
  while (at > 0) {
    const char16_t code = text[at - 1];
    if (IsJoiner(code)) {
      // A joiner before word characters ends the word before it.
      if (metWord) break;
    } else if (IsWordCharacter(code)) {
      metWord = true;
    } else {
      break;
    }
    --at;
  }
  return at;
}

bool CCompoundWordFunctor::GetWordAt(std::u16string_view text, size_t index, size_t& start,
                                     size_t& end) const {
  if (index >= text.size()) return false;
  const char16_t code = text[index];
  if (!IsWordCharacter(code) && !IsJoiner(code)) return false;
  // The word holding the code begins where the backward scan from just
  // after it stops; a joiner belongs to the word characters before it.
  start = ScanToWordStart(text, index + 1);
  if (IsWordCharacter(code)) {
    // Back over the word characters and trailing joiners only: a joiner
    // before this run belongs to the word before.
    size_t at = index;
    while (at > 0 && IsWordCharacter(text[at - 1])) --at;
    start = at;
  }
  size_t wordEnd = start;
  while (wordEnd < text.size() && IsWordCharacter(text[wordEnd])) ++wordEnd;
  if (wordEnd == start) return false;  // joiners with no word before them
  while (wordEnd < text.size() && IsJoiner(text[wordEnd])) ++wordEnd;
  if (index >= wordEnd) return false;
  end = wordEnd;
  return true;
}

int32_t CompoundWordStartAt(std::u16string_view text, int32_t base, int32_t position,
                            int32_t rangeEnd, const CCompoundWordFunctor& functor) {
  const int64_t offset = int64_t{position} - base;
  if (position >= rangeEnd || offset < 0 || offset % 2 != 0) return position;
  const int64_t index = offset / 2;
  if (static_cast<uint64_t>(index) >= text.size()) return position;
  size_t start = 0;
  size_t end = 0;
  if (!functor.GetWordAt(text, static_cast<size_t>(index), start, end)) return position;
  return static_cast<int32_t>(int64_t{base} + 2 * static_cast<int64_t>(start));
}

}  // namespace ureappframework

/*
 * Answers yes-or-no questions about one character for a sentence finder. A test takes the
 * character's last code through LastCode and compares it with fixed codes, asks the data of the
 * language chosen at construction, or does both; a few have a constant answer. The tests change no
 * member, so they may be called in any order. They are not exclusive: one code can pass several of
 * them.
 */
#include "fenkbrowser/sentences/fenkcharacterinfoprovider.h"

#include <stdexcept>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguagecharacterinfo.h"

namespace fenk {
namespace {

// The flag of the punctuation that may end a sentence.
constexpr uint32_t kSentencePunctuationFlag = 0x2000;

// Each test passes through here, directly or through another test, which is what makes the
// exception for an empty string hold throughout.
char16_t LastCode(const CFENKString& character) {
  if (character.empty()) throw std::out_of_range("invalid string position");
  return character.back();
}

// Ten consecutive codes, both ends included. The next two, 0xFA3E and 0xFA3F, are not digits here
// but do count in IsNumberCharacter.
bool IsFENKDigitCode(char16_t code) { return code >= 0xFA34 && code <= 0xFA3D; }

}  // namespace

CFENKCharacterInfoProvider::CFENKCharacterInfoProvider(uint16_t language)
    : m_language(language),
      m_characters(CFENKSystemObjectsProvider::GetLanguageCharacterInfo(language)) {}

// Each code is one above its partner in IsOpeningBracket, so a new pair has to be added to both
// tests.
bool CFENKCharacterInfoProvider::IsClosingBracket(const CFENKString& character) {
  const char16_t x = LastCode(character);
  return x == 0xFB51 || x == 0xFBA1 || x == 0xFBE5;
}

// 0xFB5A also passes IsNonBreakingSpace, so a caller that asks both questions gets true twice.
bool CFENKCharacterInfoProvider::IsDigitOrNumberSign(const CFENKString& character) {
  const char16_t x = LastCode(character);
  return IsFENKDigitCode(x) || x == 0xFB5A || x == 0xFB65 || x == 0xFB66 || x == 0xFB9E ||
         x == 0xFB9F;
}

bool CFENKCharacterInfoProvider::IsLanguageClass2(const CFENKString& character) {
  return m_characters->IsCharacterOfType(LastCode(character), 2);
}

bool CFENKCharacterInfoProvider::IsInLanguageList12(const CFENKString& character) {
  return m_characters->IsInEntry12(LastCode(character));
}

// The scripts data hold no conversion mappings and no per-code classes, so
// the tests that ask for them find none.
bool CFENKCharacterInfoProvider::HasScriptMapping1(const CFENKString& character) {
  // Called only for its exception; the result is dropped.
  LastCode(character);
  return false;
}

bool CFENKCharacterInfoProvider::IsCase1(const CFENKString& character) {
  return m_characters->GetCase(LastCode(character)) == 1;
}

bool CFENKCharacterInfoProvider::IsOpeningBracket(const CFENKString& character) {
  const char16_t x = LastCode(character);
  return x == 0xFB50 || x == 0xFBA0 || x == 0xFBE4;
}

bool CFENKCharacterInfoProvider::IsLanguageClass1(const CFENKString& character) {
  return m_characters->IsCharacterOfType(LastCode(character), 1);
}

// The language can exempt a code: one that carries the flag still fails when it is in entry 13.
bool CFENKCharacterInfoProvider::IsFlaggedPunctuation(const CFENKString& character) {
  const char16_t x = LastCode(character);
  return m_characters->HasCharacterProperty(x, kSentencePunctuationFlag) &&
         !m_characters->IsInEntry13(x);
}

// The fixed marks come first and count in every language; the language data are consulted only
// when none matches.
bool CFENKCharacterInfoProvider::IsSentenceEndMark(const CFENKString& character) {
  return IsSpecialSentenceEndMark(character) || IsFlaggedPunctuation(character);
}

bool CFENKCharacterInfoProvider::IsSpecialSentenceEndMark(const CFENKString& character) {
  const char16_t x = LastCode(character);
  return x == 0x2747 || x == 0x2748 || x == 0x2752 || x == 0xCAD2;
}

// 0xFB68 is a hard break as well, so a true result here does not rule out IsHardBreak.
bool CFENKCharacterInfoProvider::IsWhiteSpace(const CFENKString& character) {
  const char16_t x = LastCode(character);
  return IsWhiteSpaceCode(x) || x == 0xFB64 || x == 0xFB68 || x == 0xFB93;
}

bool CFENKCharacterInfoProvider::IsNonBreakingSpace(const CFENKString& character) {
  const char16_t x = LastCode(character);
  return x == 0xFB58 || x == 0xFB5A || x == 0xFB5C || x == 0xFB5E || x == 0xFB62 || x == 0xFB6C;
}

bool CFENKCharacterInfoProvider::IsHardBreak(const CFENKString& character) {
  const char16_t x = LastCode(character);
  return x == 0xFB68 || x == 0xFB6A || x == 0xFB72;
}

bool CFENKCharacterInfoProvider::IsLanguageClass9(const CFENKString& character) {
  return m_characters->IsCharacterOfType(LastCode(character), 9);
}

bool CFENKCharacterInfoProvider::IsReservedMark(const CFENKString& character) {
  // Keeps the empty-string exception although the answer is fixed.
  LastCode(character);
  return false;
}

bool CFENKCharacterInfoProvider::IsScriptClass27Or28(const CFENKString& character) {
  LastCode(character);
  return false;
}

bool CFENKCharacterInfoProvider::IsScriptClass28(const CFENKString& character) {
  LastCode(character);
  return false;
}

// Wider than the digits alone: the ranges include both their ends, so 0xFBBB to 0xFBBD adds three
// codes.
bool CFENKCharacterInfoProvider::IsNumberCharacter(const CFENKString& character) {
  const char16_t x = LastCode(character);
  return IsFENKDigitCode(x) || x == 0xFA3E || x == 0xFA3F || x == 0xFB9E || x == 0xFB9F ||
         x == 0xFBA2 || (x >= 0xFBBB && x <= 0xFBBD) || x == 0xFBCC || x == 0xFBD1 || x == 0xFBE2 ||
         (x >= 0xFBE6 && x <= 0xFBED) || x == 0xFBF3 || x == 0xFBF4 || (x >= 0xFBF9 && x <= 0xFBFD);
}

// Requires the flag to be absent where IsFlaggedPunctuation requires it, so no character passes
// both.
bool CFENKCharacterInfoProvider::IsInList14WithoutFlag(const CFENKString& character) {
  const char16_t x = LastCode(character);
  return m_characters->IsInEntry14(x) &&
         !m_characters->HasCharacterProperty(x, kSentencePunctuationFlag);
}

bool CFENKCharacterInfoProvider::ContainsAttributeMarker(const CFENKString& character) {
  // Needed for the exception alone: searching an empty string would simply find nothing and return
  // false.
  LastCode(character);
  // Looks at the whole string, so a marker followed by other codes is found too.
  return character.find(char16_t{0xFB56}) != CFENKString::npos;
}

}  // namespace fenk

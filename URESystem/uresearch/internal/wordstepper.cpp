/*
 * Finds one word per call by looking only at codes that end a character and testing their property
 * bits. Next first skips to a word character, then extends a letter or mark over its followers,
 * and last lets the tokenizer's number split adjust the end. The caller keeps the cursor between
 * calls.
 */
#include "uresearch/internal/wordstepper.h"

#include "fenkbase/document/tokenizerlanguagecontext.h"
#include "fenkboimp/languages/ilanguagecharacterinfo.h"
#include "fenkboimp/scripts/iscriptsinfo.h"

namespace ure::internal {

namespace {

// Class bits of the character properties.
constexpr uint32_t kSingleWordClass = 0x40000;
constexpr uint32_t kLetterClass = 0x80000;
constexpr uint32_t kMarkFlag = 0x40;
constexpr uint32_t kControlClass = 0x2000000;

constexpr uint32_t kWordCode = kSingleWordClass | kLetterClass | kMarkFlag;

// Style and marker codes that do not break a word.
bool IsInWordControl(char16_t code) {
  return (code >= 0xFA80 && code <= 0xFABD) || code == 0xFB67 || code == 0xFBBE;
}

}  // namespace

CWordStepper::CWordStepper(const char16_t* codes, uint32_t count, fenk::IScriptsInfo* scripts,
                           fenk::ILanguageCharacterInfo* characters)
    : m_codes(codes), m_count(count), m_scripts(scripts), m_characters(characters) {}

uint32_t CWordStepper::Properties(uint32_t at) const {
  return m_characters->GetCharacterProperties(m_codes[at]);
}

bool CWordStepper::EndsCharacter(uint32_t at) const {
  return m_scripts->HasScript(m_codes[at]) && m_scripts->IsCharacterEnd(m_codes[at]);
}

bool CWordStepper::Next(uint32_t& cursor, uint32_t& start, uint32_t& end) {
  if (m_scripts == nullptr || m_characters == nullptr) return false;
  // The first word code; the word starts with its character.
  uint32_t at = cursor;
  // Trails the scan so that a character of several codes is taken whole: with a blank at 0 and a
  // word character in codes 1 and 2, the word starts at 1 and ends at 3.
  uint32_t characterStart = cursor;
  for (; at < m_count; ++at) {
    if (!EndsCharacter(at)) continue;
    if ((Properties(at) & kWordCode) != 0) break;
    characterStart = at + 1;
  }
  if (at >= m_count) {
    cursor = m_count;
    return false;
  }
  start = characterStart;
  end = at + 1;
  const uint32_t first = Properties(at);
  // A character of the single-word class is a word by itself and does not run on.
  if ((first & kSingleWordClass) == 0 && (first & (kLetterClass | kMarkFlag)) != 0) {
    for (uint32_t next = end; next < m_count; ++next) {
      if (!EndsCharacter(next)) continue;
      const uint32_t properties = Properties(next);
      if ((properties & (kLetterClass | kMarkFlag)) != 0) {
        // The end moves only on a letter or mark, so control codes passed over after the last one
        // stay outside the word.
        end = next + 1;
      } else if ((properties & kControlClass) == 0 || !IsInWordControl(m_codes[next])) {
        break;
      }
    }
  }
  const char16_t* wordEnd = m_codes + end;
  fenk::CTokenizerLanguageContext::SplitLeadingNumber(m_codes + m_count, m_codes + start, wordEnd);
  end = static_cast<uint32_t>(wordEnd - m_codes);
  // Taken after the split, so codes cut off behind a leading number are read by the next call.
  cursor = end;
  return true;
}

}  // namespace ure::internal

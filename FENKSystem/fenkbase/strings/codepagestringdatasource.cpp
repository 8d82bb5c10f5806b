/*
 * Views code page text as characters of one or two bytes. The constructors look up the code page
 * once, and the boundary search relies on GetCharacterLength, which tests a single byte against
 * that page.
 */
#include "fenkbase/strings/codepagestringdatasource.h"

#include "fenkbase/conversion/languagecodepages.h"
#include "fenkbase/strings/fenkstring.h"

namespace fenk {

CCodePageStringDataSource::CCodePageStringDataSource(sgutil::CSession* session,
                                                     const std::string& text, uint16_t language,
                                                     bool fixedLanguage)
    : TTextDataSource(text),
      m_session(session),
      m_language(language == kNoLanguageIndex ? 0 : language),
      m_fixedLanguage(fixedLanguage),
      m_codePage(GetLanguageCodePage(language)) {}

CCodePageStringDataSource::CCodePageStringDataSource(sgutil::CSession* session, const char* bytes,
                                                     uint32_t count, uint16_t language,
                                                     bool fixedLanguage)
    : TTextDataSource(bytes, count),
      m_session(session),
      m_language(language == kNoLanguageIndex ? 0 : language),
      m_fixedLanguage(fixedLanguage),
      m_codePage(GetLanguageCodePage(language)) {}

uint32_t CCodePageStringDataSource::GetCharacterLength(uint32_t index) {
  // Covers the end of the text, where there is no byte to test; a backward FindCharacterBoundary
  // relies on this 0 to stay in place there.
  if (index >= GetLength()) return 0;
  return IsLeadByte(m_codePage, static_cast<uint8_t>(Units()[index])) ? 2 : 1;
}

uint32_t CCodePageStringDataSource::FindCharacterBoundary(uint32_t index, bool forward) {
  // A lead byte at index 3 gives 5, a single byte 4.
  if (forward) return index < GetLength() ? index + GetCharacterLength(index) : index;
  const uint32_t length = GetCharacterLength(index);
  return length <= index ? index - length : index;
}

}  // namespace fenk

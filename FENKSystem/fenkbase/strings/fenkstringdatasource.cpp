/*
 * Finds where characters begin and end in a run of FENK codes and which language applies at a
 * position. Each constructor ends in Start, which sets up the tracker that the later methods take
 * their scripts information from. GetLanguage moves the tracked language on, so its answer can
 * depend on the calls before it.
 */
#include "fenkbase/strings/fenkstringdatasource.h"

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/scripts/iscriptsinfo.h"

namespace fenk {

CFENKStringDataSource::CFENKStringDataSource(const CFENKString& text, uint16_t language,
                                             bool fixedLanguage)
    : CFENKStringDataSource(CFENKSystemObjectsProvider::GetDefaultSession(), text, language,
                            fixedLanguage) {}

CFENKStringDataSource::CFENKStringDataSource(sgutil::CSession* session, const CFENKString& text,
                                             uint16_t language, bool fixedLanguage)
    : TTextDataSource(text), m_session(session), m_fixedLanguage(fixedLanguage) {
  Start(language);
}

CFENKStringDataSource::CFENKStringDataSource(const char16_t* codes, uint32_t count,
                                             uint16_t language, bool fixedLanguage)
    : CFENKStringDataSource(CFENKSystemObjectsProvider::GetDefaultSession(), codes, count, language,
                            fixedLanguage) {}

CFENKStringDataSource::CFENKStringDataSource(sgutil::CSession* session, const char16_t* codes,
                                             uint32_t count, uint16_t language, bool fixedLanguage)
    : TTextDataSource(codes, count), m_session(session), m_fixedLanguage(fixedLanguage) {
  Start(language);
}

void CFENKStringDataSource::Start(uint16_t language) {
  // EndsCharacter reads the scripts through the tracker, so the tracker has to be started before
  // the loop below.
  m_tracker.Start(m_session, language);
  if (m_fixedLanguage) return;
  const uint32_t length = GetLength();
  for (uint32_t i = 0; i < length; ++i) {
    const char16_t code = Units()[i];
    // Only the first code that ends a character decides; a text without one keeps the language as
    // started.
    if (EndsCharacter(code)) {
      m_tracker.SwitchTo(m_tracker.Scripts()->GetBaseScriptOfCode(code), false);
      return;
    }
  }
}

uint32_t CFENKStringDataSource::SearchCharacterBoundary(uint32_t index, bool forward) {
  const uint32_t length = GetLength();
  if (index == 0 || length == 0) return 0;
  if (index > length) index = length;
  if (!forward) {
    uint32_t j = index;
    while (j > 0 && !EndsCharacter(Units()[j - 1])) --j;
    return j;
  }
  if (EndsCharacter(Units()[index - 1])) return index;
  for (uint32_t i = index; i < length; ++i) {
    if (EndsCharacter(Units()[i])) return i + 1;
  }
  // Codes at the end that end no character: the last one stands alone.
  return length - 1 > index ? length - 1 : index;
}

uint32_t CFENKStringDataSource::GetCharacterLength(uint32_t index) {
  // Searching from index + 1 keeps a boundary at index itself from giving length 0. If codes 2 and
  // 3 end nothing and code 4 does, index 2 gives 5 - 2 = 3.
  if (index + 1 < GetLength()) return FindCharacterBoundary(index + 1, true) - index;
  return 1;
}

uint16_t CFENKStringDataSource::GetLanguage(uint32_t index) {
  if (!m_fixedLanguage && index < GetLength()) {
    const char16_t code = Units()[index];
    // A code that ends no character leaves the language of the previous switch in place.
    if (EndsCharacter(code)) {
      m_tracker.SwitchTo(m_tracker.Scripts()->GetBaseScriptOfCode(code), true);
    }
  }
  return m_tracker.GetLanguage();
}

}  // namespace fenk

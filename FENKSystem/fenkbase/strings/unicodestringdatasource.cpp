/*
 * Reports the language at a position by moving a tracker from script to script as the text is
 * read. Start sets the tracker from the text, and GetLanguage then keeps or switches it, so an
 * answer depends on the calls made before it.
 */
#include "fenkbase/strings/unicodestringdatasource.h"

#include "fenkbase/conversion/unicodescripts.h"
#include "fenkbase/internal/unicodeboundaries.h"

namespace fenk {

CUnicodeStringDataSource::CUnicodeStringDataSource(sgutil::CSession* session,
                                                   const std::u16string& text, uint16_t language,
                                                   bool fixedLanguage)
    : TTextDataSource(text), m_session(session), m_fixedLanguage(fixedLanguage) {
  Start(language);
}

CUnicodeStringDataSource::CUnicodeStringDataSource(sgutil::CSession* session, const char16_t* units,
                                                   uint32_t count, uint16_t language,
                                                   bool fixedLanguage)
    : TTextDataSource(units, count), m_session(session), m_fixedLanguage(fixedLanguage) {
  Start(language);
}

void CUnicodeStringDataSource::Start(uint16_t language) {
  m_tracker.Start(m_session, language);
  if (m_fixedLanguage) return;
  // The first unit with a known script decides, so leading units without one already report the
  // language of the text after them.
  for (uint32_t i = 0; i < GetLength(); ++i) {
    int script = 0;
    if (GetScriptOfUnicodeCharacter(m_session, Units()[i], script)) {
      m_tracker.SwitchTo(script, false);
      return;
    }
  }
}

uint16_t CUnicodeStringDataSource::GetLanguage(uint32_t index) {
  if (m_fixedLanguage || index >= GetLength()) return m_tracker.GetLanguage();
  const char16_t unit = Units()[index];
  if (IsUnicodeCharacterOfScript(m_session, m_tracker.GetScript(), unit)) {
    return m_tracker.GetLanguage();
  }
  // The base script is tried before the general lookup, so a unit belonging to it returns there
  // whatever script the lookup would name.
  if (m_tracker.GetBaseScript() != m_tracker.GetScript() &&
      IsUnicodeCharacterOfScript(m_session, m_tracker.GetBaseScript(), unit)) {
    m_tracker.SwitchTo(m_tracker.GetBaseScript(), false);
    return m_tracker.GetLanguage();
  }
  int script = 0;
  // A unit without a script keeps the current language.
  if (GetScriptOfUnicodeCharacter(m_session, unit, script)) m_tracker.SwitchTo(script, false);
  return m_tracker.GetLanguage();
}

}  // namespace fenk

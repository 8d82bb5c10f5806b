/*
 * Follows the script of a text and keeps a matching language beside it. Start fixes the base pair
 * and makes it current; SwitchTo then moves the current pair as scripts are met, so Start has to
 * come first.
 */
#include "fenkbase/internal/languagetracker.h"

#include "fenkbase/conversion/unicodescripts.h"
#include "fenkbase/internal/services.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptsinfo.h"

namespace fenk::internal {

namespace {
// The script of the Latin letters, taken when no language is given.
constexpr int kNoLanguageScript = 9;
}  // namespace

void CLanguageTracker::Start(sgutil::CSession* session, uint16_t language) {
  m_session = session;
  m_scripts = &ScriptsOf(session);
  m_languages = &LanguagesOf(session);
  if (language == kNoLanguageIndex) {
    m_baseLanguage = 0;
    m_baseScript = kNoLanguageScript;
  } else {
    m_baseLanguage = language;
    m_baseScript = ScriptOfLanguage(*m_languages, language);
  }
  m_currentLanguage = m_baseLanguage;
  m_currentScript = m_baseScript;
}

void CLanguageTracker::SwitchTo(int script, bool lookInBase) {
  if (script == m_currentScript) return;
  // Tested before the default lookup, so text returning to the base script regains the language
  // given to Start, not the script's default.
  if (script == m_baseScript) {
    m_currentLanguage = m_baseLanguage;
    m_currentScript = m_baseScript;
    return;
  }
  const sgutil::TMngPointer<IScript> object = m_scripts->GetScript(script);
  // Each refusal leaves the current pair untouched; language and script change only together.
  if (object == nullptr || !object->HasCodeNames(lookInBase)) return;
  const uint16_t language = GetDefaultLanguageOfScript(m_session, script);
  if (language == kNoLanguageIndex) return;
  m_currentLanguage = language;
  m_currentScript = script;
}

}  // namespace fenk::internal

#pragma once
// CLanguageTracker: the language state of the FENK and Unicode data
// sources: a base language and script (those given at construction) and a
// current language and script, which follow the scripts of the text.

#include <cstdint>

namespace sgutil {
class CSession;
}

namespace fenk {
class IScriptsInfo;
class ILanguagesInfo;
}  // namespace fenk

namespace fenk::internal {

class CLanguageTracker {
 public:
  // Takes the session's scripts and languages information; language 0xFFFF
  // gives the base language 0 in script 9.
  void Start(sgutil::CSession* session, uint16_t language);

  // Moves to a script met in the text: back to the base language when it is
  // the base script; otherwise to the script's default language when the
  // script passes the language-switch test (looking in its base script when
  // lookInBase is set) and has a default language. Nothing for the current
  // script.
  void SwitchTo(int script, bool lookInBase);

  uint16_t GetLanguage() const { return m_currentLanguage; }
  int GetScript() const { return m_currentScript; }
  int GetBaseScript() const { return m_baseScript; }
  IScriptsInfo* Scripts() const { return m_scripts; }
  sgutil::CSession* Session() const { return m_session; }

 private:
  sgutil::CSession* m_session = nullptr;
  IScriptsInfo* m_scripts = nullptr;
  ILanguagesInfo* m_languages = nullptr;
  uint16_t m_baseLanguage = 0;
  int m_baseScript = 9;
  uint16_t m_currentLanguage = 0;
  int m_currentScript = 9;
};

}  // namespace fenk::internal

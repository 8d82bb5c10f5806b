#pragma once
// CTestFENKSystem: a FENK system callback for programs that do not start
// the FENK system. It answers the default session of the session manager,
// a languages information that knows the languages set here, each with its
// FENK symbol and nothing else, and the character information set for a
// language; every other service is null, so code
// that needs one fails at once. The provider cannot forget a callback, so
// the one instance is process-wide: Install() registers it (again) and
// returns it.
//
// Not thread-safe: tests set the languages before the code under test runs.

#include <cstdint>
#include <map>

#include "fenkbase/strings/fenkstring.h"

namespace fenk {
class ILanguageCharacterInfo;
class IScriptsInfo;
}  // namespace fenk

namespace fenksystem {

class CTestFENKSystem {
 public:
  // Registers the process-wide instance with the FENK system's objects
  // provider.
  static CTestFENKSystem& Install();

  // Defines the language of the index, with that symbol; the languages
  // information then counts the languages up to the highest index set.
  void SetLanguage(uint16_t index, const fenk::CFENKString& symbol);
  // Undefines every language.
  void ClearLanguages();
  // The character information the system hands out for the language (none
  // unless set; null removes it). Not owned.
  void SetCharacterInfo(uint16_t language, fenk::ILanguageCharacterInfo* info);
  fenk::ILanguageCharacterInfo* GetCharacterInfo(uint16_t language) const;

  // The scripts information the system hands out (none unless set; null
  // removes it). Not owned.
  void SetScriptsInfo(fenk::IScriptsInfo* scripts) { m_scripts = scripts; }
  fenk::IScriptsInfo* GetScriptsInfo() const { return m_scripts; }

  // Whether the system calls the languages that have character information
  // available (no language is, unless set).
  void SetCharacterLanguagesAvailable(bool available) { m_characterLanguagesAvailable = available; }
  bool IsLanguageAvailable(uint16_t language) const {
    return m_characterLanguagesAvailable && GetCharacterInfo(language) != nullptr;
  }

  const std::map<uint16_t, fenk::CFENKString>& GetLanguages() const { return m_languages; }
  // How many times the languages information was asked for a language.
  int GetLanguageRequests() const { return m_languageRequests; }
  void CountLanguageRequest() { ++m_languageRequests; }

 private:
  CTestFENKSystem() = default;

  std::map<uint16_t, fenk::CFENKString> m_languages;
  std::map<uint16_t, fenk::ILanguageCharacterInfo*> m_characterInfo;
  fenk::IScriptsInfo* m_scripts = nullptr;
  int m_languageRequests = 0;
  bool m_characterLanguagesAvailable = false;
};

}  // namespace fenksystem

#pragma once
// CTestSystemCallback: the FENK system as the code below the system core
// reaches it (fenkbase/fenksystemobjectsprovider.h), for tests that build
// the language objects themselves. It hands out the session it was made
// with as the default session and the scripts, languages and character
// information that the test gives it, for every session; whatever it was
// not given, and every other service, throws sgutil::CNotSupportedException.
//
// The callback registers itself while it lives and unregisters in its
// destructor. It does not own the objects it hands out. One at a time.

#include <cstdint>
#include <map>
#include <string>

#include "fenkbase/ifenksystemcallback.h"

namespace fenkunit {

class CTestSystemCallback : public fenk::IFENKSystemCallback {
 public:
  explicit CTestSystemCallback(sgutil::CSession* session);
  ~CTestSystemCallback() override;
  CTestSystemCallback(const CTestSystemCallback&) = delete;
  CTestSystemCallback& operator=(const CTestSystemCallback&) = delete;

  void SetScriptsInfo(fenk::IScriptsInfo* scriptsInfo) { m_scriptsInfo = scriptsInfo; }
  void SetLanguagesInfo(fenk::ILanguagesInfo* languagesInfo) { m_languagesInfo = languagesInfo; }
  void SetLanguageCharacterInfo(uint16_t language, fenk::ILanguageCharacterInfo* info) {
    m_characterInfo[language] = info;
  }

  bool IsFENKSystemInitialized() override { return true; }
  sgutil::CSession* GetDefaultSession() override { return m_session; }
  fenk::IFENKCharCaseConversion* GetCharCaseConversion(sgutil::CSession* session) override;
  fenk::IFENKCharCaseConversion* GetCharCaseConversion() override;
  fenk::IFENKEncodingConversion* GetEncodingConversion(sgutil::CSession* session) override;
  fenk::IFENKEncodingConversion* GetEncodingConversion() override;
  fenk::IScriptsInfo* GetScriptsInfo(sgutil::CSession* session) override;
  fenk::IScriptsInfo* GetScriptsInfo() override;
  fenk::ILanguagesInfo* GetLanguagesInfo(sgutil::CSession* session) override;
  fenk::ILanguagesInfo* GetLanguagesInfo() override;
  fenk::ILanguageCharacterInfo* GetLanguageCharacterInfo(uint16_t language,
                                                         sgutil::CSession* session) override;
  fenk::ILanguageCharacterInfo* GetLanguageCharacterInfo(uint16_t language) override;
  fenk::IEnvironmentLanguageConverter* GetEnvironmentLanguageConverter(
      sgutil::CSession* session) override;
  fenk::IEnvironmentLanguageConverter* GetEnvironmentLanguageConverter() override;
  fenk::IStringCompare* GetStringCompare(uint16_t language, sgutil::CSession* session) override;
  fenk::IStringCompare* GetStringCompare(uint16_t language) override;
  bool IsLanguageAvailable(uint16_t language, sgutil::CSession* session) override;
  bool IsLanguageAvailable(uint16_t language) override;
  fenk::IFENKNormalize* GetNormalize(const std::u16string& name,
                                     sgutil::CSession* session) override;
  fenk::IFENKNormalize* GetNormalize(const std::u16string& name) override;
  fenk::IBibleInfo* GetBibleInfo(const std::u16string& version, sgutil::CSession* session) override;
  fenk::IBibleInfo* GetBibleInfo(const std::u16string& version) override;
  fenk::IBibleCluesInfo* GetBibleCluesInfo(const std::u16string& version, uint16_t language,
                                           sgutil::CSession* session) override;
  fenk::IBibleCluesInfo* GetBibleCluesInfo(const std::u16string& version,
                                           uint16_t language) override;
  fenk::IBibleBookPrefaceInfo* GetBibleBookPrefaceInfo(const std::u16string& version,
                                                       uint16_t language,
                                                       sgutil::CSession* session) override;
  fenk::IBibleBookPrefaceInfo* GetBibleBookPrefaceInfo(const std::u16string& version,
                                                       uint16_t language) override;
  fenk::IBibleBookNameInfo* GetBibleBookNameInfo(const std::u16string& version, uint16_t language,
                                                 sgutil::CSession* session) override;
  fenk::IBibleBookNameInfo* GetBibleBookNameInfo(const std::u16string& version,
                                                 uint16_t language) override;
  fenk::CFENKSystemStateNotifier* GetSystemStateNotifier() override;

 private:
  sgutil::CSession* m_session;
  fenk::IScriptsInfo* m_scriptsInfo = nullptr;
  fenk::ILanguagesInfo* m_languagesInfo = nullptr;
  std::map<uint16_t, fenk::ILanguageCharacterInfo*> m_characterInfo;
};

}  // namespace fenkunit

#pragma once
// CUnitFENKSystem: a started FENK system for tests, over a FENK unit: the
// session of that name reads the unit's folders through its data access
// (fenkunit/unitdataaccess.h), and the objects provider hands out its
// scripts information, languages information, language character
// information, the collations of languages (from the unit's ALPHASOR and
// the language's ALPHABET), the environment language converter and the
// Bible data of the version "ELQ" (structure, and per language clues,
// prefaces and book names), each built from the unit's files on first
// request and kept, as the session's configuration would, and the standard
// encoding conversion, whose tables the session's resource services serve
// once a test starts them (StartResourceServices; the program must link
// the built-in resource module fenkres). Other services, and other Bible
// versions, are not offered: asking for one throws
// sgutil::CNotSupportedException. There is a state
// notifier only when a test sets one.
//
// The constructor registers the object with CFENKSystemObjectsProvider and
// makes its session the default one; the destructor puts the earlier
// default session back and a stopped system in its place, whose every
// service throws CFENKSystemNotInitializedException, as before a start (the
// provider cannot be emptied). One object at a time; services are built by one
// thread at a time.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "fenkbase/system/ifenksystemcallback.h"

namespace sgutil {
class CSession;
}

namespace fenkunit {
class CFENKUnit;
class CUnitDataAccess;
}  // namespace fenkunit

namespace fenk {
class CStandardFENKEncodingConversion;
class CScriptsInfo;
class CLanguagesInfo;
class CLanguageCharacterInfo;
class CEnvironmentLanguageConverter;
class CStringCompare;
class CELQBibleInfo;
class CBibleCluesInfo;
class CELQBibleBookPrefaceInfo;
class CELQBibleBookNameInfo;
}  // namespace fenk

namespace fenksystem {

class CUnitFENKSystem : public fenk::IFENKSystemCallback {
 public:
  CUnitFENKSystem(const fenkunit::CFENKUnit& unit, const std::u16string& sessionName);
  ~CUnitFENKSystem() override;
  CUnitFENKSystem(const CUnitFENKSystem&) = delete;
  CUnitFENKSystem& operator=(const CUnitFENKSystem&) = delete;

  sgutil::CSession* GetSession() const { return m_session; }
  // Forgets the services built so far, so that the next request reads the
  // unit's files again.
  void Reset();
  // Starts the session's resource services from the built-in modules, with
  // the suppliers and associations the session's registry keys name (throws
  // std::runtime_error when no module is built in); the destructor releases
  // them.
  void StartResourceServices();

  bool IsFENKSystemInitialized() override { return true; }
  sgutil::CSession* GetDefaultSession() override { return m_session; }
  fenk::IScriptsInfo* GetScriptsInfo(sgutil::CSession* session) override;
  fenk::IScriptsInfo* GetScriptsInfo() override;
  fenk::ILanguagesInfo* GetLanguagesInfo(sgutil::CSession* session) override;
  fenk::ILanguagesInfo* GetLanguagesInfo() override;
  fenk::ILanguageCharacterInfo* GetLanguageCharacterInfo(uint16_t language,
                                                         sgutil::CSession* session) override;
  fenk::ILanguageCharacterInfo* GetLanguageCharacterInfo(uint16_t language) override;

  fenk::IFENKCharCaseConversion* GetCharCaseConversion(sgutil::CSession* session) override;
  fenk::IFENKCharCaseConversion* GetCharCaseConversion() override;
  fenk::IFENKEncodingConversion* GetEncodingConversion(sgutil::CSession* session) override;
  fenk::IFENKEncodingConversion* GetEncodingConversion() override;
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
  // None unless a test sets one (not owned; it must outlive its use here).
  fenk::CFENKSystemStateNotifier* GetSystemStateNotifier() override { return m_notifier; }
  void SetSystemStateNotifier(fenk::CFENKSystemStateNotifier* notifier) { m_notifier = notifier; }

 private:
  sgutil::CSession* m_session;
  // The default session before this system's, put back by the destructor.
  sgutil::CSession* m_previousDefault = nullptr;
  std::unique_ptr<fenkunit::CUnitDataAccess> m_dataAccess;
  std::unique_ptr<fenk::CScriptsInfo> m_scripts;
  std::unique_ptr<fenk::CLanguagesInfo> m_languages;
  std::map<uint16_t, std::unique_ptr<fenk::CLanguageCharacterInfo>> m_characters;
  std::unique_ptr<fenk::CEnvironmentLanguageConverter> m_environmentLanguages;
  // Destroyed before the objects they read.
  std::map<uint16_t, std::unique_ptr<fenk::CStringCompare>> m_collations;
  std::unique_ptr<fenk::CELQBibleInfo> m_bible;
  std::map<uint16_t, std::unique_ptr<fenk::CBibleCluesInfo>> m_bibleClues;
  std::map<uint16_t, std::unique_ptr<fenk::CELQBibleBookPrefaceInfo>> m_biblePrefaces;
  std::map<uint16_t, std::unique_ptr<fenk::CELQBibleBookNameInfo>> m_bibleBookNames;
  fenk::CFENKSystemStateNotifier* m_notifier = nullptr;
  std::unique_ptr<fenk::CStandardFENKEncodingConversion> m_encoding;
  bool m_resourcesStarted = false;
};

}  // namespace fenksystem

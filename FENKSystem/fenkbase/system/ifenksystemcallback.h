#pragma once
// IFENKSystemCallback: what the FENK system core offers the code built below
// it (text, language, resource and presentation code): the default session,
// a session's language services and the state notifier. The system start
// registers its implementation with CFENKSystemObjectsProvider; everything
// else reaches the services through the provider.
//
// Every operation has a form for a given session (the session last) and one
// for the default session. Results are owned by the session's FENK
// configuration: callers never free them and may keep them while the session
// runs; for one session each operation hands out the same object every time.
// What an operation throws is the implementation's business.

#include <cstdint>
#include <string>

namespace sgutil {
class CSession;
}

namespace fenk {

class IFENKCharCaseConversion;
class IFENKEncodingConversion;
class IFENKNormalize;
class IScriptsInfo;
class ILanguagesInfo;
class ILanguageCharacterInfo;
class IEnvironmentLanguageConverter;
class IStringCompare;
class IBibleInfo;
class IBibleCluesInfo;
class IBibleBookPrefaceInfo;
class IBibleBookNameInfo;
class CFENKSystemStateNotifier;

class IFENKSystemCallback {
 public:
  virtual ~IFENKSystemCallback() = default;

  // Whether the FENK system has been started.
  virtual bool IsFENKSystemInitialized() = 0;
  virtual sgutil::CSession* GetDefaultSession() = 0;

  virtual IFENKCharCaseConversion* GetCharCaseConversion(sgutil::CSession* session) = 0;
  virtual IFENKCharCaseConversion* GetCharCaseConversion() = 0;
  virtual IFENKEncodingConversion* GetEncodingConversion(sgutil::CSession* session) = 0;
  virtual IFENKEncodingConversion* GetEncodingConversion() = 0;
  virtual IScriptsInfo* GetScriptsInfo(sgutil::CSession* session) = 0;
  virtual IScriptsInfo* GetScriptsInfo() = 0;
  virtual ILanguagesInfo* GetLanguagesInfo(sgutil::CSession* session) = 0;
  virtual ILanguagesInfo* GetLanguagesInfo() = 0;
  virtual ILanguageCharacterInfo* GetLanguageCharacterInfo(uint16_t language,
                                                           sgutil::CSession* session) = 0;
  virtual ILanguageCharacterInfo* GetLanguageCharacterInfo(uint16_t language) = 0;
  virtual IEnvironmentLanguageConverter* GetEnvironmentLanguageConverter(
      sgutil::CSession* session) = 0;
  virtual IEnvironmentLanguageConverter* GetEnvironmentLanguageConverter() = 0;
  virtual IStringCompare* GetStringCompare(uint16_t language, sgutil::CSession* session) = 0;
  virtual IStringCompare* GetStringCompare(uint16_t language) = 0;
  virtual bool IsLanguageAvailable(uint16_t language, sgutil::CSession* session) = 0;
  virtual bool IsLanguageAvailable(uint16_t language) = 0;
  // The normaliser of that name ("indexedword", "find" …).
  virtual IFENKNormalize* GetNormalize(const std::u16string& name, sgutil::CSession* session) = 0;
  virtual IFENKNormalize* GetNormalize(const std::u16string& name) = 0;
  // Bible data of a version ("ELQ" …).
  virtual IBibleInfo* GetBibleInfo(const std::u16string& version, sgutil::CSession* session) = 0;
  virtual IBibleInfo* GetBibleInfo(const std::u16string& version) = 0;
  virtual IBibleCluesInfo* GetBibleCluesInfo(const std::u16string& version, uint16_t language,
                                             sgutil::CSession* session) = 0;
  virtual IBibleCluesInfo* GetBibleCluesInfo(const std::u16string& version, uint16_t language) = 0;
  virtual IBibleBookPrefaceInfo* GetBibleBookPrefaceInfo(const std::u16string& version,
                                                         uint16_t language,
                                                         sgutil::CSession* session) = 0;
  virtual IBibleBookPrefaceInfo* GetBibleBookPrefaceInfo(const std::u16string& version,
                                                         uint16_t language) = 0;
  virtual IBibleBookNameInfo* GetBibleBookNameInfo(const std::u16string& version, uint16_t language,
                                                   sgutil::CSession* session) = 0;
  virtual IBibleBookNameInfo* GetBibleBookNameInfo(const std::u16string& version,
                                                   uint16_t language) = 0;
  // The process-wide state notifier; readers of system files hand it to the
  // redirector as the registrar of their critical files.
  virtual CFENKSystemStateNotifier* GetSystemStateNotifier() = 0;
};

}  // namespace fenk

#pragma once
// CFENKConfiguration: where a running FENK session finds its language
// services. Each service is built on its first request: the session's
// configuration modules (fenkbase/system/fenkconfigurationmodule.h) are asked to
// supply it first, and only when none does is the system's standard
// implementation built. Services of one kind for the whole session: case
// conversion, encoding conversion, scripts, languages, the environment
// language converter, normalisers by name and Bible information by
// version; per FENK language: character information, collation, and per
// Bible version clues, book prefaces, book names and verse formats.
//
// Every result is owned by the configuration and stays valid as long as
// it; callers never free it. A service built once is kept; a failed build
// (the constructor's exception passes to the caller) leaves nothing, and
// the next request tries again.
//
// Threads: any thread may ask. Each kind is built under its own lock, so
// building one kind never waits for another; module exports run with the
// kind's lock held.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/files/dynamicmoduleloader.h"

namespace sgutil {
class CSession;
}

namespace fenk {

class IFENKCharCaseConversion;
class IFENKEncodingConversion;
class IFENKNormalize;
class IScriptsInfo;
class ILanguagesInfo;
class IEnvironmentLanguageConverter;
class IBibleInfo;
class ILanguageCharacterInfo;
class IStringCompare;
class IBibleCluesInfo;
class IBibleBookPrefaceInfo;
class IBibleBookNameInfo;
class IBibleVerseFormatInfo;

// "The configuration for the FENK system is missing functionality."; also
// "Language index '<n>' is not supported by the system." and "Language
// index '<n>' is not available currently in the system."
SG_DECLARE_EXCEPTION(CFENKConfigurationInvalidException, sgutil::CResourceException);

// "The FENK configuration does not support a bible version named '<name>'."
class CFENKConfigurationUnsupportedBibleVersionException : public sgutil::CResourceException {
 public:
  CFENKConfigurationUnsupportedBibleVersionException(const std::u16string& version,
                                                     const std::u16string& sourceFile,
                                                     int32_t line);
};

// The accepted configuration modules, in the order found.
using ConfigurationModuleList = std::vector<sgutil::TMngPointer<sgutil::CDynamicModuleLoader>>;

class CFENKConfiguration {
 public:
  // The services of one FENK language (defined with the configuration).
  class CLanguageEntry;

  // Keeps a copy of the module list; the session is not owned.
  CFENKConfiguration(const ConfigurationModuleList& modules, sgutil::CSession* session);
  // Lets every module release the session ("Release"), then destroys the
  // services, the per-language ones first.
  virtual ~CFENKConfiguration();
  CFENKConfiguration(const CFENKConfiguration&) = delete;
  CFENKConfiguration& operator=(const CFENKConfiguration&) = delete;

  sgutil::CSession* GetSession() const { return m_session; }

  IFENKCharCaseConversion* GetCharCaseConversion();
  IFENKEncodingConversion* GetEncodingConversion();
  ILanguagesInfo* GetLanguagesInfo();
  IScriptsInfo* GetScriptsInfo();
  IEnvironmentLanguageConverter* GetEnvironmentLanguageConverter();
  // The standard normalisers are "find" and "indexedword", each alone or
  // followed by ".standard"; another name that no module supplies throws
  // CFENKConfigurationInvalidException (missing functionality).
  IFENKNormalize* GetNormalize(const std::u16string& name);
  // A module's answer first; else whether the language's "ALPHABET" exists
  // in its folder under "LANGUAGE" (the session's data access). An index
  // beyond the languages throws the languages information's exception.
  bool IsLanguageAvailable(uint16_t language);
  // The standard version is "ELQ" (exactly); another that no module
  // supplies throws CFENKConfigurationUnsupportedBibleVersionException.
  IBibleInfo* GetBibleInfo(const std::u16string& version);

  // The entry of the language; an index beyond the languages throws
  // CFENKConfigurationInvalidException ("... is not supported ...").
  CLanguageEntry& GetLanguageEntry(uint16_t language);
  // Per-language services. Unless a module supplies it, the language must
  // be available (CFENKConfigurationInvalidException "... is not available
  // currently ..." otherwise); the Bible services then take only "ELQ".
  ILanguageCharacterInfo* GetLanguageCharacterInfo(uint16_t language);
  IStringCompare* GetStringCompare(uint16_t language);
  IBibleCluesInfo* GetBibleCluesInfo(const std::u16string& version, uint16_t language);
  IBibleBookPrefaceInfo* GetBibleBookPrefaceInfo(const std::u16string& version, uint16_t language);
  IBibleBookNameInfo* GetBibleBookNameInfo(const std::u16string& version, uint16_t language);
  IBibleVerseFormatInfo* GetBibleVerseFormatInfo(const std::u16string& version, uint16_t language);

 private:
  struct SServices;

  void CheckAvailable(CLanguageEntry& entry);

  sgutil::CSession* m_session;
  ConfigurationModuleList m_modules;
  std::unique_ptr<SServices> m_services;
  // The last language found available; -1 for none yet.
  std::atomic<int32_t> m_lastAvailable{-1};
};

}  // namespace fenk

/*
 * Runs a small FENK system over the files of a test unit by being the callback that the objects
 * provider asks. Construction takes the named session, makes it the default and registers the
 * object; destruction undoes this and leaves a callback that reports a stopped system. Most
 * services are built on their first request and kept, those that depend on a language in one map
 * each, so a unit's files may still be changed before a service is first used. Reset drops the
 * kept services so that later requests build them again. The overloads with a session ignore it,
 * since one object serves one session.
 */
#include "fenksystem/unitsystem.h"

#include <stdexcept>

#include "fenkbase/conversion/standardfenkencodingconversion.h"
#include "fenkbase/conversion/unicodescripts.h"
#include "fenkbase/fonts/fenkfontdatabase.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/bible/biblecluesinfo.h"
#include "fenkboimp/bible/elqbiblebooknameinfo.h"
#include "fenkboimp/bible/elqbiblebookprefaceinfo.h"
#include "fenkboimp/bible/elqbibleinfo.h"
#include "fenkboimp/languages/environmentlanguageconverter.h"
#include "fenkboimp/languages/languagecharacterinfo.h"
#include "fenkboimp/languages/languagesinfo.h"
#include "fenkboimp/scripts/scriptsinfo.h"
#include "fenkboimp/text/stringcompare.h"
#include "fenkunit/unitdataaccess.h"
#include "sgres/sgres.h"
#include "sgutil/core/exception.h"
#include "sgutil/sessions/sessionmanager.h"

namespace fenksystem {

namespace {

using fenk::CFENKSystemNotInitializedException;

// Declared as not returning so that callers such as RequireELQ need no path after it.
[[noreturn]] void NotOffered() {
  SG_THROW(sgutil::CNotSupportedException, u"The test FENK system offers no such service.");
}

// The Bible services call this before they touch their kept objects. Those are stored without the
// version, so another version let through here would be given the object of this one.
void RequireELQ(const std::u16string& version) {
  if (version != fenk::kELQVersionName) NotOffered();
}

// The language's object of the table, built on first request; a failed
// build leaves no entry, so that the next request tries again.
template <class Object, class Make>
Object* PerLanguage(std::map<uint16_t, std::unique_ptr<Object>>& table, uint16_t language,
                    Make make) {
  // The index operator adds an empty entry for a new language. References into a std::map stay
  // valid when other entries are added, so the builder may itself fill entries for other
  // languages.
  auto& object = table[language];
  if (!object) {
    try {
      object = make();
    } catch (...) {
      // Removes the empty entry added above. The reference to it is dead from here on, so nothing
      // but the rethrow may follow.
      table.erase(language);
      throw;
    }
  }
  // The table keeps ownership; the pointer is valid until the entry is cleared by Reset or the
  // system is destroyed.
  return object.get();
}

// What the provider answers once a test system is gone: nothing is started.
class CStoppedFENKSystem : public fenk::IFENKSystemCallback {
 public:
  // The one question that can be asked without an exception, so code can test for a running system
  // before it uses a service.
  bool IsFENKSystemInitialized() override { return false; }
// Each use defines one override that throws, whatever its return type. The parameters have no
// names because none is read, and a method without parameters leaves the last argument out.
#define STOPPED(Type, Method, ...) \
  Type Method(__VA_ARGS__) override { SG_THROW(CFENKSystemNotInitializedException); }
  STOPPED(sgutil::CSession*, GetDefaultSession)
  STOPPED(fenk::IFENKCharCaseConversion*, GetCharCaseConversion, sgutil::CSession*)
  STOPPED(fenk::IFENKCharCaseConversion*, GetCharCaseConversion)
  STOPPED(fenk::IFENKEncodingConversion*, GetEncodingConversion, sgutil::CSession*)
  STOPPED(fenk::IFENKEncodingConversion*, GetEncodingConversion)
  STOPPED(fenk::IScriptsInfo*, GetScriptsInfo, sgutil::CSession*)
  STOPPED(fenk::IScriptsInfo*, GetScriptsInfo)
  STOPPED(fenk::ILanguagesInfo*, GetLanguagesInfo, sgutil::CSession*)
  STOPPED(fenk::ILanguagesInfo*, GetLanguagesInfo)
  STOPPED(fenk::ILanguageCharacterInfo*, GetLanguageCharacterInfo, uint16_t, sgutil::CSession*)
  STOPPED(fenk::ILanguageCharacterInfo*, GetLanguageCharacterInfo, uint16_t)
  STOPPED(fenk::IEnvironmentLanguageConverter*, GetEnvironmentLanguageConverter, sgutil::CSession*)
  STOPPED(fenk::IEnvironmentLanguageConverter*, GetEnvironmentLanguageConverter)
  STOPPED(fenk::IStringCompare*, GetStringCompare, uint16_t, sgutil::CSession*)
  STOPPED(fenk::IStringCompare*, GetStringCompare, uint16_t)
  STOPPED(bool, IsLanguageAvailable, uint16_t, sgutil::CSession*)
  STOPPED(bool, IsLanguageAvailable, uint16_t)
  STOPPED(fenk::IFENKNormalize*, GetNormalize, const std::u16string&, sgutil::CSession*)
  STOPPED(fenk::IFENKNormalize*, GetNormalize, const std::u16string&)
  STOPPED(fenk::IBibleInfo*, GetBibleInfo, const std::u16string&, sgutil::CSession*)
  STOPPED(fenk::IBibleInfo*, GetBibleInfo, const std::u16string&)
  STOPPED(fenk::IBibleCluesInfo*, GetBibleCluesInfo, const std::u16string&, uint16_t,
          sgutil::CSession*)
  STOPPED(fenk::IBibleCluesInfo*, GetBibleCluesInfo, const std::u16string&, uint16_t)
  STOPPED(fenk::IBibleBookPrefaceInfo*, GetBibleBookPrefaceInfo, const std::u16string&, uint16_t,
          sgutil::CSession*)
  STOPPED(fenk::IBibleBookPrefaceInfo*, GetBibleBookPrefaceInfo, const std::u16string&, uint16_t)
  STOPPED(fenk::IBibleBookNameInfo*, GetBibleBookNameInfo, const std::u16string&, uint16_t,
          sgutil::CSession*)
  STOPPED(fenk::IBibleBookNameInfo*, GetBibleBookNameInfo, const std::u16string&, uint16_t)
  STOPPED(fenk::CFENKSystemStateNotifier*, GetSystemStateNotifier)
#undef STOPPED
};

}  // namespace

// The data access and the encoding conversion are built from m_session. Members are initialised in
// the order of their declaration, so m_session must stay declared ahead of them.
CUnitFENKSystem::CUnitFENKSystem(const fenkunit::CFENKUnit& unit, const std::u16string& sessionName)
    : m_session(sgutil::CSessionManager::GetInstance().GetSession(sessionName)),
      m_dataAccess(std::make_unique<fenkunit::CUnitDataAccess>(unit, m_session)),
      m_encoding(std::make_unique<fenk::CStandardFENKEncodingConversion>(m_session)) {
  sgutil::CSessionManager& sessions = sgutil::CSessionManager::GetInstance();
  // Read before the default is replaced below, as the destructor needs the earlier session to put
  // it back. The manager is asked first whether there is one.
  if (sessions.HasDefaultSession()) m_previousDefault = sessions.GetDefaultSession();
  sessions.SetDefaultSession(m_session);
  // The provider now points to this object, so the system created last is the one that answers,
  // and the destructor must replace the pointer.
  fenk::CFENKSystemObjectsProvider::SetSystemCallback(this);
  // As a session start does: the next font question reads this unit's
  // font database.
  fenk::CFENKFontDatabase::Reset();
  // The default language of a script kept from an earlier system's
  // languages information.
  fenk::internal::ForgetDefaultLanguageOfScript();
}

CUnitFENKSystem::~CUnitFENKSystem() {
  // Only a system that started the services releases them, and it does so first, while its session
  // is still the default.
  if (m_resourcesStarted) sgres::ReleaseResourceServices(m_session);
  // Without an earlier default session there is nothing to put back, and this system's session
  // stays the default.
  if (m_previousDefault != nullptr) {
    sgutil::CSessionManager::GetInstance().SetDefaultSession(m_previousDefault);
  }
  // Static because the provider keeps the pointer after this object is gone. An earlier callback
  // is not restored, so a program that wants one must register it again.
  static CStoppedFENKSystem stopped;
  fenk::CFENKSystemObjectsProvider::SetSystemCallback(&stopped);
}

void CUnitFENKSystem::StartResourceServices() {
  if (!sgres::InitializeResourceServices(u"", m_session)) {
    throw std::runtime_error("no resource module is built into the test program");
  }
  // Set only after the start succeeded; if the call above fails, the exception leaves the flag
  // alone and the destructor releases nothing.
  m_resourcesStarted = true;
}

fenk::IFENKEncodingConversion* CUnitFENKSystem::GetEncodingConversion(sgutil::CSession*) {
  return m_encoding.get();
}

fenk::IFENKEncodingConversion* CUnitFENKSystem::GetEncodingConversion() { return m_encoding.get(); }

// Pointers handed out earlier for these services are invalid after this call, so callers must ask
// again. The data access and the encoding conversion are not rebuilt. The objects go before those
// they may use: the character information was built with the scripts information, so m_characters
// is cleared ahead of m_scripts.
void CUnitFENKSystem::Reset() {
  m_collations.clear();
  m_bibleBookNames.clear();
  m_biblePrefaces.clear();
  m_bibleClues.clear();
  m_bible.reset();
  m_environmentLanguages.reset();
  m_characters.clear();
  m_languages.reset();
  m_scripts.reset();
  // This value is kept outside the object, so clearing the members does not reach it, and it would
  // otherwise still reflect the old languages information.
  fenk::internal::ForgetDefaultLanguageOfScript();
}

fenk::IScriptsInfo* CUnitFENKSystem::GetScriptsInfo(sgutil::CSession*) { return GetScriptsInfo(); }

fenk::IScriptsInfo* CUnitFENKSystem::GetScriptsInfo() {
  // If the constructor throws, m_scripts stays null and the next request tries again; the same
  // holds for the other single services below.
  if (!m_scripts) m_scripts = std::make_unique<fenk::CScriptsInfo>(m_session);
  return m_scripts.get();
}

fenk::ILanguagesInfo* CUnitFENKSystem::GetLanguagesInfo(sgutil::CSession*) {
  return GetLanguagesInfo();
}

fenk::ILanguagesInfo* CUnitFENKSystem::GetLanguagesInfo() {
  if (!m_languages) m_languages = std::make_unique<fenk::CLanguagesInfo>(m_session);
  return m_languages.get();
}

fenk::ILanguageCharacterInfo* CUnitFENKSystem::GetLanguageCharacterInfo(uint16_t language,
                                                                        sgutil::CSession*) {
  return GetLanguageCharacterInfo(language);
}

fenk::ILanguageCharacterInfo* CUnitFENKSystem::GetLanguageCharacterInfo(uint16_t language) {
  return PerLanguage(m_characters, language, [&] {
    // The first request for a language also builds the scripts information if there is none yet. A
    // failure in either leaves no entry for the language.
    return std::make_unique<fenk::CLanguageCharacterInfo>(language, *GetScriptsInfo());
  });
}

fenk::IEnvironmentLanguageConverter* CUnitFENKSystem::GetEnvironmentLanguageConverter(
    sgutil::CSession*) {
  return GetEnvironmentLanguageConverter();
}

fenk::IEnvironmentLanguageConverter* CUnitFENKSystem::GetEnvironmentLanguageConverter() {
  if (!m_environmentLanguages) {
    m_environmentLanguages = std::make_unique<fenk::CEnvironmentLanguageConverter>(m_session);
  }
  return m_environmentLanguages.get();
}

fenk::IBibleInfo* CUnitFENKSystem::GetBibleInfo(const std::u16string& version, sgutil::CSession*) {
  return GetBibleInfo(version);
}

fenk::IBibleInfo* CUnitFENKSystem::GetBibleInfo(const std::u16string& version) {
  // Checked on every call, also when m_bible exists already, so that another version throws and
  // does not get the kept object.
  RequireELQ(version);
  if (!m_bible) m_bible = std::make_unique<fenk::CELQBibleInfo>(m_session);
  return m_bible.get();
}

fenk::IBibleCluesInfo* CUnitFENKSystem::GetBibleCluesInfo(const std::u16string& version,
                                                          uint16_t language, sgutil::CSession*) {
  return GetBibleCluesInfo(version, language);
}

fenk::IBibleCluesInfo* CUnitFENKSystem::GetBibleCluesInfo(const std::u16string& version,
                                                          uint16_t language) {
  RequireELQ(version);
  // The builder runs only when the language has no entry, so a second request for the same
  // language gives the same pointer.
  return PerLanguage(m_bibleClues, language,
                     [&] { return std::make_unique<fenk::CBibleCluesInfo>(m_session, language); });
}

fenk::IBibleBookPrefaceInfo* CUnitFENKSystem::GetBibleBookPrefaceInfo(const std::u16string& version,
                                                                      uint16_t language,
                                                                      sgutil::CSession*) {
  return GetBibleBookPrefaceInfo(version, language);
}

fenk::IBibleBookPrefaceInfo* CUnitFENKSystem::GetBibleBookPrefaceInfo(const std::u16string& version,
                                                                      uint16_t language) {
  RequireELQ(version);
  return PerLanguage(m_biblePrefaces, language, [&] {
    return std::make_unique<fenk::CELQBibleBookPrefaceInfo>(m_session, language);
  });
}

fenk::IBibleBookNameInfo* CUnitFENKSystem::GetBibleBookNameInfo(const std::u16string& version,
                                                                uint16_t language,
                                                                sgutil::CSession*) {
  return GetBibleBookNameInfo(version, language);
}

fenk::IBibleBookNameInfo* CUnitFENKSystem::GetBibleBookNameInfo(const std::u16string& version,
                                                                uint16_t language) {
  RequireELQ(version);
  // Book names, prefaces and clues have separate tables, so a language whose book names cannot be
  // built may still have the other two.
  return PerLanguage(m_bibleBookNames, language, [&] {
    return std::make_unique<fenk::CELQBibleBookNameInfo>(m_session, language);
  });
}

fenk::IStringCompare* CUnitFENKSystem::GetStringCompare(uint16_t language, sgutil::CSession*) {
  return GetStringCompare(language);
}

fenk::IStringCompare* CUnitFENKSystem::GetStringCompare(uint16_t language) {
  // Built from the language alone, without the session that the other services are given.
  return PerLanguage(m_collations, language,
                     [&] { return std::make_unique<fenk::CStringCompare>(language); });
}

// No case services: callers lower with the language's character
// information, as they do on a system that lacks them.
fenk::IFENKCharCaseConversion* CUnitFENKSystem::GetCharCaseConversion(sgutil::CSession*) {
  return nullptr;
}
fenk::IFENKCharCaseConversion* CUnitFENKSystem::GetCharCaseConversion() { return nullptr; }
// No normalisers: words are indexed and queries searched as they are
// lowered, as on a system that lacks them.
fenk::IFENKNormalize* CUnitFENKSystem::GetNormalize(const std::u16string&, sgutil::CSession*) {
  return nullptr;
}
fenk::IFENKNormalize* CUnitFENKSystem::GetNormalize(const std::u16string&) { return nullptr; }

// A language is available when the unit gives its character information
// (the entry cleaners ask before they use the language's rules).
bool CUnitFENKSystem::IsLanguageAvailable(uint16_t language, sgutil::CSession*) {
  return IsLanguageAvailable(language);
}
bool CUnitFENKSystem::IsLanguageAvailable(uint16_t language) {
  try {
    // Asking builds the character information and keeps it, so a later request for it costs
    // nothing more. PerLanguage gives no null pointer, so a language that is not available shows
    // itself by an exception from the build.
    return GetLanguageCharacterInfo(language) != nullptr;
  } catch (const std::exception&) {
    // The failed build left no entry, so the question is tried afresh next time and can turn true
    // once the unit's files have been written.
    return false;
  }
}

}  // namespace fenksystem

/*
 * Stands in for the FENK system with answers taken from the maps of one process-wide
 * CTestFENKSystem. The objects provider holds a CCallback, which passes questions about
 * characters, scripts and availability to that instance and questions about languages to its
 * CLanguagesInfo. Both read the instance through a reference at the time of the call, so a
 * language set after Install is seen at once. What a test sets stays until it is changed or
 * cleared, also across further calls of Install, so tests in one program share it.
 */
#include "fenksystem/testfenksystem.h"

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languageexceptions.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/sessions/sessionmanager.h"

namespace fenksystem {

namespace {

// A language that has an index and a symbol; its names are the symbol.
class CSymbolLanguage : public fenk::ILanguage {
 public:
  // The symbol is kept as a member of its own, so the object does not depend on the entry in the
  // map, which ClearLanguages may remove while a caller still uses the language.
  CSymbolLanguage(uint16_t index, const fenk::CFENKString& symbol)
      : m_index(index), m_symbol(symbol) {}

  int GetIndex() const override { return m_index; }
  int GetScript() const override { return -1; }
  fenk::CFENKString GetFENKSymbol() const override { return m_symbol; }
  std::u16string GetSymbol() const override { return m_symbol; }
  fenk::CFENKString GetFENKInternalName() const override { return m_symbol; }
  fenk::CFENKString GetFENKDisplayName() const override { return m_symbol; }
  fenk::CFENKString GetFENKVernacularName() const override { return m_symbol; }
  std::u16string GetInternalName() const override { return m_symbol; }
  std::u16string GetDisplayName() const override { return m_symbol; }
  std::u16string GetVernacularName() const override { return m_symbol; }
  std::u16string GetISOLanguageName() const override { return {}; }
  std::u16string GetISO639_1Code() const override { return {}; }
  std::u16string GetISO639_3Code() const override { return {}; }
  bool IsSignLanguage() const override { return false; }
  bool IsDeprecated() const override { return false; }
  bool HasFullFenkSupport() const override { return true; }
  sgutil::CUuid GetGuid() const override { return {}; }
  // Fixed, whatever a test sets: the availability chosen with SetCharacterLanguagesAvailable is
  // answered by the callback's IsLanguageAvailable and not here.
  bool IsAvailable() const override { return false; }

 private:
  uint16_t m_index;
  fenk::CFENKString m_symbol;
};

class CLanguagesInfo : public fenk::ILanguagesInfo {
 public:
  explicit CLanguagesInfo(CTestFENKSystem& system) : m_system(system) {}

  int GetScriptLanguageCount(int) override { return 0; }
  uint16_t GetScriptLanguage(int, int) override { return 0xFFFF; }
  uint16_t GetDefaultLanguage(int, bool) override { return 0xFFFF; }
  uint16_t GetLanguageIndex(const fenk::CFENKString& symbol) override {
    // The map runs in ascending order of index, so a symbol that was set for two indexes gives the
    // lower one.
    for (const auto& [index, known] : m_system.GetLanguages()) {
      if (known == symbol) return index;
    }
    SG_THROW(fenk::CLanguageSymbolNotFoundException, u"No language has that symbol.");
  }
  uint16_t GetLanguageIndex(const std::u16string& symbol) override {
    return GetLanguageIndex(fenk::CFENKString(symbol));
  }
  int GetLanguageCount() override {
    const auto& languages = m_system.GetLanguages();
    // The highest index plus one, not the number of entries: with only 0 and 5 set the count is 6.
    // The test for an empty map is needed because rbegin must not be read there.
    return languages.empty() ? 0 : languages.rbegin()->first + 1;
  }
  sgutil::TMngPointer<fenk::ILanguage> GetLanguage(uint16_t index) override {
    // Counted before the index is checked, so requests that throw or find nothing are included in
    // GetLanguageRequests.
    m_system.CountLanguageRequest();
    if (index >= GetLanguageCount()) {
      SG_THROW(fenk::CInvalidLanguageIndexException, fenk::kInvalidLanguageIndexText);
    }
    const auto found = m_system.GetLanguages().find(index);
    // A gap below the highest index is not an error but gives a null pointer. With 0 and 5 set,
    // index 3 comes back null while index 6 has thrown above; callers that walk all the indexes
    // must expect this.
    if (found == m_system.GetLanguages().end()) return {};
    // Each request builds a new object, so two requests for one index do not give the same
    // pointer.
    return sgutil::TMngPointer<fenk::ILanguage>(new CSymbolLanguage(index, found->second));
  }

 private:
  CTestFENKSystem& m_system;
};

// Answers the session manager's default session, the languages and the
// character and scripts information set; every other service is null.
class CCallback : public fenk::IFENKSystemCallback {
 public:
  // The languages information gets the same instance, so symbols and character information come
  // from one source.
  explicit CCallback(CTestFENKSystem& system) : m_system(system), m_languages(system) {}

  bool IsFENKSystemInitialized() override { return true; }
  // Asked of the session manager on each call and not kept, so a default session that a test
  // changes later is the one returned.
  sgutil::CSession* GetDefaultSession() override {
    return sgutil::CSessionManager::GetInstance().GetDefaultSession();
  }
  fenk::ILanguagesInfo* GetLanguagesInfo(sgutil::CSession*) override { return &m_languages; }
  fenk::ILanguagesInfo* GetLanguagesInfo() override { return &m_languages; }

// Defines both overloads of a service, with and without a session, so that they cannot differ. It
// is undefined again after its last use.
#define SG_NO_SERVICE(Type, Method)                                  \
  fenk::Type* Method(sgutil::CSession*) override { return nullptr; } \
  fenk::Type* Method() override { return nullptr; }
  SG_NO_SERVICE(IFENKCharCaseConversion, GetCharCaseConversion)
  SG_NO_SERVICE(IFENKEncodingConversion, GetEncodingConversion)
  SG_NO_SERVICE(IEnvironmentLanguageConverter, GetEnvironmentLanguageConverter)
#undef SG_NO_SERVICE
  fenk::IScriptsInfo* GetScriptsInfo(sgutil::CSession*) override {
    return m_system.GetScriptsInfo();
  }
  fenk::IScriptsInfo* GetScriptsInfo() override { return m_system.GetScriptsInfo(); }
  // The session is ignored here and in the other overloads that take one: all sessions share the
  // one set of test data.
  fenk::ILanguageCharacterInfo* GetLanguageCharacterInfo(uint16_t language,
                                                         sgutil::CSession*) override {
    return m_system.GetCharacterInfo(language);
  }
  fenk::ILanguageCharacterInfo* GetLanguageCharacterInfo(uint16_t language) override {
    return m_system.GetCharacterInfo(language);
  }
  fenk::IStringCompare* GetStringCompare(uint16_t, sgutil::CSession*) override { return nullptr; }
  fenk::IStringCompare* GetStringCompare(uint16_t) override { return nullptr; }
  bool IsLanguageAvailable(uint16_t language, sgutil::CSession*) override {
    return m_system.IsLanguageAvailable(language);
  }
  bool IsLanguageAvailable(uint16_t language) override {
    return m_system.IsLanguageAvailable(language);
  }
  fenk::IFENKNormalize* GetNormalize(const std::u16string&, sgutil::CSession*) override {
    return nullptr;
  }
  fenk::IFENKNormalize* GetNormalize(const std::u16string&) override { return nullptr; }
  fenk::IBibleInfo* GetBibleInfo(const std::u16string&, sgutil::CSession*) override {
    return nullptr;
  }
  fenk::IBibleInfo* GetBibleInfo(const std::u16string&) override { return nullptr; }
  fenk::IBibleCluesInfo* GetBibleCluesInfo(const std::u16string&, uint16_t,
                                           sgutil::CSession*) override {
    return nullptr;
  }
  fenk::IBibleCluesInfo* GetBibleCluesInfo(const std::u16string&, uint16_t) override {
    return nullptr;
  }
  fenk::IBibleBookPrefaceInfo* GetBibleBookPrefaceInfo(const std::u16string&, uint16_t,
                                                       sgutil::CSession*) override {
    return nullptr;
  }
  fenk::IBibleBookPrefaceInfo* GetBibleBookPrefaceInfo(const std::u16string&, uint16_t) override {
    return nullptr;
  }
  fenk::IBibleBookNameInfo* GetBibleBookNameInfo(const std::u16string&, uint16_t,
                                                 sgutil::CSession*) override {
    return nullptr;
  }
  fenk::IBibleBookNameInfo* GetBibleBookNameInfo(const std::u16string&, uint16_t) override {
    return nullptr;
  }
  fenk::CFENKSystemStateNotifier* GetSystemStateNotifier() override { return nullptr; }

 private:
  CTestFENKSystem& m_system;
  CLanguagesInfo m_languages;
};

}  // namespace

CTestFENKSystem& CTestFENKSystem::Install() {
  // The order of these two statics matters: the callback refers to the system, and statics are
  // destroyed in reverse order, so the system outlives it.
  static CTestFENKSystem system;
  static CCallback callback(system);
  // Done on every call and not just the first, because another system may have registered its own
  // callback since.
  fenk::CFENKSystemObjectsProvider::SetSystemCallback(&callback);
  return system;
}

void CTestFENKSystem::SetLanguage(uint16_t index, const fenk::CFENKString& symbol) {
  // A second call for the same index replaces the symbol.
  m_languages[index] = symbol;
}

// Only the languages go; the character information and the count of requests stay, so a test that
// counts should compare with the value it started from.
void CTestFENKSystem::ClearLanguages() { m_languages.clear(); }

void CTestFENKSystem::SetCharacterInfo(uint16_t language, fenk::ILanguageCharacterInfo* info) {
  if (info == nullptr) {
    // The entry is removed, not set to null, so the map holds no null pointers.
    m_characterInfo.erase(language);
  } else {
    m_characterInfo[language] = info;
  }
}

fenk::ILanguageCharacterInfo* CTestFENKSystem::GetCharacterInfo(uint16_t language) const {
  // A lookup with find adds no entry for an unknown language, which the index operator would do.
  const auto found = m_characterInfo.find(language);
  return found == m_characterInfo.end() ? nullptr : found->second;
}

}  // namespace fenksystem

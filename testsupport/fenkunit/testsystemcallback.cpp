/*
 * Answers service requests from a few pointers that a test has set, and refuses the rest by
 * throwing. The overloads that take a session drop it and forward to the ones without, so one set
 * of objects serves all sessions. Those look up the stored pointer and pass it through a null
 * check, which either returns it or throws with the getter's name. The services without a setter
 * go straight to the throw. Since only raw pointers are kept, the objects given must outlive their
 * use through the callback.
 */
#include "fenkunit/testsystemcallback.h"

#include "fenkbase/fenksystemobjectsprovider.h"
#include "sgutil/exception.h"

namespace fenkunit {

namespace {

// Being noreturn, it lets the getters below, including those that return bool, end without a
// return statement.
[[noreturn]] void NotGiven(const char16_t* service) {
  SG_THROW(sgutil::CNotSupportedException, service);
}

// Null counts as not given, so a caller gets either a usable pointer or an exception that carries
// the service's name. Setting a pointer back to null withdraws the service again.
template <class T>
T* Given(T* object, const char16_t* service) {
  if (object == nullptr) NotGiven(service);
  return object;
}

}  // namespace

// Only the address is registered, so the object has to stay in place until its destructor runs.
CTestSystemCallback::CTestSystemCallback(sgutil::CSession* session) : m_session(session) {
  fenk::CFENKSystemObjectsProvider::SetSystemCallback(this);
}

// Sets null and not whatever was registered before, so with two overlapping instances the end of
// either leaves no callback at all.
CTestSystemCallback::~CTestSystemCallback() {
  fenk::CFENKSystemObjectsProvider::SetSystemCallback(nullptr);
}

// The session is not looked at, not even compared with the default one.
fenk::IScriptsInfo* CTestSystemCallback::GetScriptsInfo(sgutil::CSession*) {
  return GetScriptsInfo();
}

fenk::IScriptsInfo* CTestSystemCallback::GetScriptsInfo() {
  return Given(m_scriptsInfo, u"GetScriptsInfo");
}

fenk::ILanguagesInfo* CTestSystemCallback::GetLanguagesInfo(sgutil::CSession*) {
  return GetLanguagesInfo();
}

fenk::ILanguagesInfo* CTestSystemCallback::GetLanguagesInfo() {
  return Given(m_languagesInfo, u"GetLanguagesInfo");
}

fenk::ILanguageCharacterInfo* CTestSystemCallback::GetLanguageCharacterInfo(uint16_t language,
                                                                            sgutil::CSession*) {
  return GetLanguageCharacterInfo(language);
}

fenk::ILanguageCharacterInfo* CTestSystemCallback::GetLanguageCharacterInfo(uint16_t language) {
  // Uses find and not the index operator, which would add an empty entry for each language asked
  // about. A language never set and one set to null end the same way: after setting only language
  // 7, asking for 7 returns its object and asking for 9 throws.
  const auto found = m_characterInfo.find(language);
  return Given(found == m_characterInfo.end() ? nullptr : found->second,
               u"GetLanguageCharacterInfo");
}

// What no test has given.
fenk::IFENKCharCaseConversion* CTestSystemCallback::GetCharCaseConversion(sgutil::CSession*) {
  NotGiven(u"GetCharCaseConversion");
}
fenk::IFENKCharCaseConversion* CTestSystemCallback::GetCharCaseConversion() {
  NotGiven(u"GetCharCaseConversion");
}
fenk::IFENKEncodingConversion* CTestSystemCallback::GetEncodingConversion(sgutil::CSession*) {
  NotGiven(u"GetEncodingConversion");
}
fenk::IFENKEncodingConversion* CTestSystemCallback::GetEncodingConversion() {
  NotGiven(u"GetEncodingConversion");
}
fenk::IEnvironmentLanguageConverter* CTestSystemCallback::GetEnvironmentLanguageConverter(
    sgutil::CSession*) {
  NotGiven(u"GetEnvironmentLanguageConverter");
}
fenk::IEnvironmentLanguageConverter* CTestSystemCallback::GetEnvironmentLanguageConverter() {
  NotGiven(u"GetEnvironmentLanguageConverter");
}
fenk::IStringCompare* CTestSystemCallback::GetStringCompare(uint16_t, sgutil::CSession*) {
  NotGiven(u"GetStringCompare");
}
fenk::IStringCompare* CTestSystemCallback::GetStringCompare(uint16_t) {
  NotGiven(u"GetStringCompare");
}
// Throws instead of answering false, so code that asks first fails visibly, even for a language
// whose character information was given.
bool CTestSystemCallback::IsLanguageAvailable(uint16_t, sgutil::CSession*) {
  NotGiven(u"IsLanguageAvailable");
}
bool CTestSystemCallback::IsLanguageAvailable(uint16_t) { NotGiven(u"IsLanguageAvailable"); }
// The name plays no part in the refusal, nor do the version and language in the getters that
// follow.
fenk::IFENKNormalize* CTestSystemCallback::GetNormalize(const std::u16string&, sgutil::CSession*) {
  NotGiven(u"GetNormalize");
}
fenk::IFENKNormalize* CTestSystemCallback::GetNormalize(const std::u16string&) {
  NotGiven(u"GetNormalize");
}
fenk::IBibleInfo* CTestSystemCallback::GetBibleInfo(const std::u16string&, sgutil::CSession*) {
  NotGiven(u"GetBibleInfo");
}
fenk::IBibleInfo* CTestSystemCallback::GetBibleInfo(const std::u16string&) {
  NotGiven(u"GetBibleInfo");
}
fenk::IBibleCluesInfo* CTestSystemCallback::GetBibleCluesInfo(const std::u16string&, uint16_t,
                                                              sgutil::CSession*) {
  NotGiven(u"GetBibleCluesInfo");
}
fenk::IBibleCluesInfo* CTestSystemCallback::GetBibleCluesInfo(const std::u16string&, uint16_t) {
  NotGiven(u"GetBibleCluesInfo");
}
fenk::IBibleBookPrefaceInfo* CTestSystemCallback::GetBibleBookPrefaceInfo(const std::u16string&,
                                                                          uint16_t,
                                                                          sgutil::CSession*) {
  NotGiven(u"GetBibleBookPrefaceInfo");
}
fenk::IBibleBookPrefaceInfo* CTestSystemCallback::GetBibleBookPrefaceInfo(const std::u16string&,
                                                                          uint16_t) {
  NotGiven(u"GetBibleBookPrefaceInfo");
}
fenk::IBibleBookNameInfo* CTestSystemCallback::GetBibleBookNameInfo(const std::u16string&, uint16_t,
                                                                    sgutil::CSession*) {
  NotGiven(u"GetBibleBookNameInfo");
}
fenk::IBibleBookNameInfo* CTestSystemCallback::GetBibleBookNameInfo(const std::u16string&,
                                                                    uint16_t) {
  NotGiven(u"GetBibleBookNameInfo");
}
fenk::CFENKSystemStateNotifier* CTestSystemCallback::GetSystemStateNotifier() {
  NotGiven(u"GetSystemStateNotifier");
}

}  // namespace fenkunit

/*
 * Keeps one process-wide pointer to the system callback and turns static calls into calls on that
 * object. SetSystemCallback stores the pointer, GetSystemCallback reads and checks it, and the
 * other functions go through GetSystemCallback, so the test for a missing callback stands in one
 * place. The callback has to be registered before the first request, and the pointer is read
 * afresh for each call.
 */
#include "fenkbase/system/fenksystemobjectsprovider.h"

#include <atomic>

namespace fenk {

SG_DEFINE_EXCEPTION(CFENKSystemNotInitializedException, sgutil::CResourceException,
                    u"FENK system is not yet initialized.");

namespace {

// Written by the system start, read by every provider call on any thread.
std::atomic<IFENKSystemCallback*> s_callback{nullptr};

}  // namespace

void CFENKSystemObjectsProvider::SetSystemCallback(IFENKSystemCallback* callback) {
  s_callback.store(callback, std::memory_order_release);
}

IFENKSystemCallback* CFENKSystemObjectsProvider::GetSystemCallback() {
  // Loaded once into a local, so the pointer tested is also the pointer returned, even when
  // another thread registers a new callback in between.
  IFENKSystemCallback* callback = s_callback.load(std::memory_order_acquire);
  if (callback == nullptr) SG_THROW(CFENKSystemNotInitializedException);
  return callback;
}

sgutil::CSession* CFENKSystemObjectsProvider::GetDefaultSession() {
  // GetSystemCallback throws before the arrow is reached when nothing is registered, so the
  // forwarding functions need no null test of their own.
  return GetSystemCallback()->GetDefaultSession();
}

IFENKCharCaseConversion* CFENKSystemObjectsProvider::GetCharCaseConversion(
    sgutil::CSession* session) {
  return GetSystemCallback()->GetCharCaseConversion(session);
}

IFENKCharCaseConversion* CFENKSystemObjectsProvider::GetCharCaseConversion() {
  // Choosing the session is left to the callback's overload without arguments. Calling the other
  // overload with a null session is a different request: the null is handed on as it is.
  return GetSystemCallback()->GetCharCaseConversion();
}

IFENKEncodingConversion* CFENKSystemObjectsProvider::GetEncodingConversion(
    sgutil::CSession* session) {
  return GetSystemCallback()->GetEncodingConversion(session);
}

IScriptsInfo* CFENKSystemObjectsProvider::GetScriptsInfo(sgutil::CSession* session) {
  return GetSystemCallback()->GetScriptsInfo(session);
}

IScriptsInfo* CFENKSystemObjectsProvider::GetScriptsInfo() {
  return GetSystemCallback()->GetScriptsInfo();
}

ILanguagesInfo* CFENKSystemObjectsProvider::GetLanguagesInfo(sgutil::CSession* session) {
  return GetSystemCallback()->GetLanguagesInfo(session);
}

ILanguagesInfo* CFENKSystemObjectsProvider::GetLanguagesInfo() {
  return GetSystemCallback()->GetLanguagesInfo();
}

ILanguageCharacterInfo* CFENKSystemObjectsProvider::GetLanguageCharacterInfo(
    uint16_t language, sgutil::CSession* session) {
  // The language number and the session are passed on unchecked; what an unknown language gives is
  // up to the callback.
  return GetSystemCallback()->GetLanguageCharacterInfo(language, session);
}

ILanguageCharacterInfo* CFENKSystemObjectsProvider::GetLanguageCharacterInfo(uint16_t language) {
  return GetSystemCallback()->GetLanguageCharacterInfo(language);
}

IStringCompare* CFENKSystemObjectsProvider::GetStringCompare(uint16_t language) {
  return GetSystemCallback()->GetStringCompare(language);
}

IFENKNormalize* CFENKSystemObjectsProvider::GetNormalize(const std::u16string& name) {
  return GetSystemCallback()->GetNormalize(name);
}

IBibleInfo* CFENKSystemObjectsProvider::GetBibleInfo(const std::u16string& version,
                                                     sgutil::CSession* session) {
  // An empty version is not caught here; like the session, it reaches the callback unchanged.
  return GetSystemCallback()->GetBibleInfo(version, session);
}

IBibleCluesInfo* CFENKSystemObjectsProvider::GetBibleCluesInfo(const std::u16string& version,
                                                               uint16_t language,
                                                               sgutil::CSession* session) {
  return GetSystemCallback()->GetBibleCluesInfo(version, language, session);
}

IBibleBookNameInfo* CFENKSystemObjectsProvider::GetBibleBookNameInfo(const std::u16string& version,
                                                                     uint16_t language,
                                                                     sgutil::CSession* session) {
  return GetSystemCallback()->GetBibleBookNameInfo(version, language, session);
}

CFENKSystemStateNotifier* CFENKSystemObjectsProvider::GetSystemStateNotifier() {
  return GetSystemCallback()->GetSystemStateNotifier();
}

}  // namespace fenk

#pragma once
// CFENKSystemObjectsProvider: the one road by which code below the FENK
// system core reaches the services of the default session (and of a given
// session): each function hands its request to the registered
// IFENKSystemCallback and returns its answer, passing its exceptions on
// unchanged; nothing is cached.
//
// Until the system start registers its callback, every function but
// SetSystemCallback throws CFENKSystemNotInitializedException. The provider
// does not own the callback, which must live as long as provider functions
// are called; there is no way to clear it.
//
// Threads: the callback is published with release and read with acquire
// ordering, so a thread that sees the new callback also sees everything its
// registrar did before registering it. Any thread may call.

#include <cstdint>
#include <string>

#include "fenkbase/system/ifenksystemcallback.h"
#include "sgutil/core/exception.h"

namespace fenk {

// "FENK system is not yet initialized."
SG_DECLARE_EXCEPTION(CFENKSystemNotInitializedException, sgutil::CResourceException);

class CFENKSystemObjectsProvider {
 public:
  CFENKSystemObjectsProvider() = delete;

  // Stores the callback, replacing any earlier one.
  static void SetSystemCallback(IFENKSystemCallback* callback);
  // The stored callback; throws CFENKSystemNotInitializedException when none.
  static IFENKSystemCallback* GetSystemCallback();

  static sgutil::CSession* GetDefaultSession();
  static IFENKCharCaseConversion* GetCharCaseConversion(sgutil::CSession* session);
  static IFENKCharCaseConversion* GetCharCaseConversion();
  static IFENKEncodingConversion* GetEncodingConversion(sgutil::CSession* session);
  static IScriptsInfo* GetScriptsInfo(sgutil::CSession* session);
  static IScriptsInfo* GetScriptsInfo();
  static ILanguagesInfo* GetLanguagesInfo(sgutil::CSession* session);
  static ILanguagesInfo* GetLanguagesInfo();
  static ILanguageCharacterInfo* GetLanguageCharacterInfo(uint16_t language,
                                                          sgutil::CSession* session);
  static ILanguageCharacterInfo* GetLanguageCharacterInfo(uint16_t language);
  // The default session's collation and normalisers.
  static IStringCompare* GetStringCompare(uint16_t language);
  static IFENKNormalize* GetNormalize(const std::u16string& name);
  static IBibleInfo* GetBibleInfo(const std::u16string& version, sgutil::CSession* session);
  static IBibleCluesInfo* GetBibleCluesInfo(const std::u16string& version, uint16_t language,
                                            sgutil::CSession* session);
  static IBibleBookNameInfo* GetBibleBookNameInfo(const std::u16string& version, uint16_t language,
                                                  sgutil::CSession* session);
  static CFENKSystemStateNotifier* GetSystemStateNotifier();
};

}  // namespace fenk

#pragma once
// The session services the conversions use, taken through the system
// objects provider. A callback may answer null for a service it does not
// offer: that fails as a system not started would
// (CFENKSystemNotInitializedException), rather than crash. A language index
// the languages information does not hold throws
// CInvalidLanguageIndexException.

#include <cstdint>

#include "fenkbase/conversion/ifenkencodingconversion.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languageexceptions.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkboimp/scripts/iscriptsinfo.h"

namespace fenk::internal {

template <class Service>
Service& Offered(Service* service) {
  if (service == nullptr) SG_THROW(CFENKSystemNotInitializedException);
  return *service;
}

// The default session's.
inline IScriptsInfo& Scripts() { return Offered(CFENKSystemObjectsProvider::GetScriptsInfo()); }
inline ILanguagesInfo& Languages() {
  return Offered(CFENKSystemObjectsProvider::GetLanguagesInfo());
}

// The script of a language the languages information holds.
inline int ScriptOfLanguage(ILanguagesInfo& languages, uint16_t language) {
  const sgutil::TMngPointer<ILanguage> object = languages.GetLanguage(language);
  if (object == nullptr) SG_THROW(CInvalidLanguageIndexException, kInvalidLanguageIndexText);
  return object->GetScript();
}

inline IScriptsInfo& ScriptsOf(sgutil::CSession* session) {
  return Offered(CFENKSystemObjectsProvider::GetScriptsInfo(session));
}

inline ILanguagesInfo& LanguagesOf(sgutil::CSession* session) {
  return Offered(CFENKSystemObjectsProvider::GetLanguagesInfo(session));
}

inline IFENKEncodingConversion& EncodingConversionOf(sgutil::CSession* session) {
  return Offered(CFENKSystemObjectsProvider::GetEncodingConversion(session));
}

}  // namespace fenk::internal

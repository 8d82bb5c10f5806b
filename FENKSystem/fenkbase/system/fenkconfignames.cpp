/*
 * Composes the registry key paths and names from one root path, literals and shared constants. A
 * macro writes the functions that return references, each around a local static, and a deeper path
 * starts from the text of the function above it, so its first call also builds that one. The
 * session paths are the exception: they depend on the session's identifier and are joined afresh
 * on each call. Nothing here reads or writes the registry.
 */
#include "fenkbase/system/fenkconfignames.h"

#include "fenkbase/strings/namedconstants.h"
#include "sgutil/sessions/session.h"

namespace fenk {

namespace {

// A setting key below the FENK system key.
std::u16string SettingsKeyPath(const char16_t* name) {
  // For u"Copy" this gives the system key path followed by "\Settings\Copy". The system path's
  // static is complete once its function returns, so a settings static can be initialised from it.
  return GetFENKSystemKeyPath() + u"\\Settings\\" + name;
}

// The identifier is used as a key name just as the session gives it: "S1" with "DAS Keys" gives
// the "Configurations" path followed by "\S1\DAS Keys".
std::u16string SessionKeyPath(const sgutil::CSession& session, const std::u16string& keyName) {
  return GetConfigurationsKeyPath() + u'\\' + session.GetID() + u'\\' + keyName;
}

}  // namespace

// Each text is built by the function's first call and kept until exit.
#define FENK_NAME_FUNCTION(Function, Text)   \
  const std::u16string& Function() {         \
    static const std::u16string name = Text; \
    return name;                             \
  }

// The text expression runs once, when the static is initialised, and other threads calling
// meanwhile wait for it. These calls must lead upwards to the system key path without a cycle,
// since re-entering an initialisation in progress is undefined.
FENK_NAME_FUNCTION(GetFENKSystemKeyPath, u"Software\\Sorrelgate\\FENK\\System\\2.4")
FENK_NAME_FUNCTION(GetConfigurationsKeyPath, GetFENKSystemKeyPath() + u"\\Configurations")
FENK_NAME_FUNCTION(GetTextDisplaySettingsKeyPath, SettingsKeyPath(u"Text Display"))
FENK_NAME_FUNCTION(GetRTFConversionSettingsKeyPath, SettingsKeyPath(u"RTF Conversion"))
FENK_NAME_FUNCTION(GetTrackLibraryUsersSettingsKeyPath, SettingsKeyPath(u"Track Library Users"))
FENK_NAME_FUNCTION(GetBlockLibraryUsersSettingsKeyPath, SettingsKeyPath(u"Block Library Users"))
FENK_NAME_FUNCTION(GetCopySettingsKeyPath, SettingsKeyPath(u"Copy"))
FENK_NAME_FUNCTION(GetLoginUserSettingsKeyPath, SettingsKeyPath(u"Login to FENK User"))
FENK_NAME_FUNCTION(GetAutoLoadValueName, u"AutoLoad")
FENK_NAME_FUNCTION(GetDASLocationValueName, u"DAS Location")
FENK_NAME_FUNCTION(GetCODECLocationValueName, u"CODEC Location")
FENK_NAME_FUNCTION(GetResourceLocationValueName, u"Resource Location")
FENK_NAME_FUNCTION(GetMMSLocationValueName, u"MMS Location")
FENK_NAME_FUNCTION(GetDASKeysKeyName, u"DAS Keys")
FENK_NAME_FUNCTION(GetDASKeyCreatorValueName, u"Creator")
FENK_NAME_FUNCTION(GetDASKeyValueValueName, u"Value")
FENK_NAME_FUNCTION(GetResourceKeysKeyName, u"Resource Keys")
FENK_NAME_FUNCTION(GetFontKeysKeyName, u"Font Keys")
FENK_NAME_FUNCTION(GetFontKeySupplierValueName, u"Supplier")
FENK_NAME_FUNCTION(GetFontKeyValueValueName, u"Value")
FENK_NAME_FUNCTION(GetTableKeysKeyName, u"Table Keys")
FENK_NAME_FUNCTION(GetTableKeySupplierValueName, u"Supplier")
FENK_NAME_FUNCTION(GetTableKeyValueValueName, u"Value")

#undef FENK_NAME_FUNCTION

std::u16string GetDefaultFileCreatorName() { return kDefaultFileCreatorName; }
std::u16string GetDefaultFontSupplierName() { return kDefaultFontSupplierName; }
std::u16string GetDefaultCodePageConversionTableSupplierName() {
  return kDefaultCodePageConversionTableSupplierName;
}
std::u16string GetDefaultCodePageSubstituteCharTableSupplierName() {
  return kDefaultCodePageSubstituteCharTableSupplierName;
}
std::u16string GetDefaultScriptDefaultFontTableSupplierName() {
  return kDefaultScriptDefaultFontTableSupplierName;
}
std::u16string GetDefaultUnicodeConversionTableSupplierName() {
  return kDefaultUnicodeConversionTableSupplierName;
}
std::u16string GetDefaultUnicodeSubstituteCharTableSupplierName() {
  return kDefaultUnicodeSubstituteCharTableSupplierName;
}

// The path is built completely before it is assigned, so the caller's earlier text is replaced,
// not extended, and stays as it was if building throws.
void GetSessionDASKeysKeyPath(std::u16string& path, const sgutil::CSession& session) {
  path = SessionKeyPath(session, GetDASKeysKeyName());
}

void GetSessionResourceKeysKeyPath(std::u16string& path, const sgutil::CSession& session) {
  path = SessionKeyPath(session, GetResourceKeysKeyName());
}

}  // namespace fenk

#pragma once
// The names under which the FENK system keeps its configuration in the
// registry: key paths below the FENK system key, value and sub-key names of a
// session key, and the default supplier and creator names. The layout is
// described in docs/formats/fenk-configuration.md.
//
// Each function builds its text on its first call (a function-local static
// that lives until exit), so static objects of other units may call them
// while the program is being initialised, in whatever order; any thread may
// call them. The functions returning references hand out the static itself;
// those returning by value hand out a copy.

#include <string>

namespace sgutil {
class CSession;
}

namespace fenk {

// "Software\Sorrelgate\FENK\System\2.4" and the keys below it.
const std::u16string& GetFENKSystemKeyPath();
const std::u16string& GetConfigurationsKeyPath();
const std::u16string& GetTextDisplaySettingsKeyPath();
const std::u16string& GetRTFConversionSettingsKeyPath();
const std::u16string& GetTrackLibraryUsersSettingsKeyPath();
const std::u16string& GetBlockLibraryUsersSettingsKeyPath();
const std::u16string& GetCopySettingsKeyPath();
const std::u16string& GetLoginUserSettingsKeyPath();

// Value names of the "Configurations" key and of a session key.
const std::u16string& GetAutoLoadValueName();
const std::u16string& GetDASLocationValueName();
const std::u16string& GetCODECLocationValueName();
const std::u16string& GetResourceLocationValueName();
const std::u16string& GetMMSLocationValueName();

// Sub-key and value names of a session's DAS keys and resource keys.
const std::u16string& GetDASKeysKeyName();
const std::u16string& GetDASKeyCreatorValueName();
const std::u16string& GetDASKeyValueValueName();
const std::u16string& GetResourceKeysKeyName();
const std::u16string& GetFontKeysKeyName();
const std::u16string& GetFontKeySupplierValueName();
const std::u16string& GetFontKeyValueValueName();
const std::u16string& GetTableKeysKeyName();
const std::u16string& GetTableKeySupplierValueName();
const std::u16string& GetTableKeyValueValueName();

// The default stream-buffer creator and the default suppliers.
std::u16string GetDefaultFileCreatorName();
std::u16string GetDefaultFontSupplierName();
std::u16string GetDefaultCodePageConversionTableSupplierName();
std::u16string GetDefaultCodePageSubstituteCharTableSupplierName();
std::u16string GetDefaultScriptDefaultFontTableSupplierName();
std::u16string GetDefaultUnicodeConversionTableSupplierName();
std::u16string GetDefaultUnicodeSubstituteCharTableSupplierName();

// The full key paths (from the compartment's root) of a session's
// "DAS Keys" and "Resource Keys": the "Configurations" key path, the
// session's identifier and the key name, joined by backslashes.
void GetSessionDASKeysKeyPath(std::u16string& path, const sgutil::CSession& session);
void GetSessionResourceKeysKeyPath(std::u16string& path, const sgutil::CSession& session);

}  // namespace fenk

#include "fenkbase/system/fenkconfignames.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/system/utf.h"
#include "sgutil/sessions/sessionmanager.h"

namespace {

TEST(FENKConfigNames, NameTheKeysAndValuesOfTheConfiguration) {
  const struct {
    const char* function;
    std::u16string name;
    std::u16string expected;
  } cases[] = {
      {"FENKSystemKeyPath", fenk::GetFENKSystemKeyPath(),
       u"Software\\Sorrelgate\\FENK\\System\\2.4"},
      {"ConfigurationsKeyPath", fenk::GetConfigurationsKeyPath(),
       u"Software\\Sorrelgate\\FENK\\System\\2.4\\Configurations"},
      {"TextDisplaySettingsKeyPath", fenk::GetTextDisplaySettingsKeyPath(),
       u"Software\\Sorrelgate\\FENK\\System\\2.4\\Settings\\Text Display"},
      {"RTFConversionSettingsKeyPath", fenk::GetRTFConversionSettingsKeyPath(),
       u"Software\\Sorrelgate\\FENK\\System\\2.4\\Settings\\RTF Conversion"},
      {"TrackLibraryUsersSettingsKeyPath", fenk::GetTrackLibraryUsersSettingsKeyPath(),
       u"Software\\Sorrelgate\\FENK\\System\\2.4\\Settings\\Track Library Users"},
      {"BlockLibraryUsersSettingsKeyPath", fenk::GetBlockLibraryUsersSettingsKeyPath(),
       u"Software\\Sorrelgate\\FENK\\System\\2.4\\Settings\\Block Library Users"},
      {"CopySettingsKeyPath", fenk::GetCopySettingsKeyPath(),
       u"Software\\Sorrelgate\\FENK\\System\\2.4\\Settings\\Copy"},
      {"LoginUserSettingsKeyPath", fenk::GetLoginUserSettingsKeyPath(),
       u"Software\\Sorrelgate\\FENK\\System\\2.4\\Settings\\Login to FENK User"},
      {"AutoLoadValueName", fenk::GetAutoLoadValueName(), u"AutoLoad"},
      {"DASLocationValueName", fenk::GetDASLocationValueName(), u"DAS Location"},
      {"CODECLocationValueName", fenk::GetCODECLocationValueName(), u"CODEC Location"},
      {"ResourceLocationValueName", fenk::GetResourceLocationValueName(), u"Resource Location"},
      {"MMSLocationValueName", fenk::GetMMSLocationValueName(), u"MMS Location"},
      {"DASKeysKeyName", fenk::GetDASKeysKeyName(), u"DAS Keys"},
      {"DASKeyCreatorValueName", fenk::GetDASKeyCreatorValueName(), u"Creator"},
      {"DASKeyValueValueName", fenk::GetDASKeyValueValueName(), u"Value"},
      {"ResourceKeysKeyName", fenk::GetResourceKeysKeyName(), u"Resource Keys"},
      {"FontKeysKeyName", fenk::GetFontKeysKeyName(), u"Font Keys"},
      {"FontKeySupplierValueName", fenk::GetFontKeySupplierValueName(), u"Supplier"},
      {"FontKeyValueValueName", fenk::GetFontKeyValueValueName(), u"Value"},
      {"TableKeysKeyName", fenk::GetTableKeysKeyName(), u"Table Keys"},
      {"TableKeySupplierValueName", fenk::GetTableKeySupplierValueName(), u"Supplier"},
      {"TableKeyValueValueName", fenk::GetTableKeyValueValueName(), u"Value"},
      {"DefaultFileCreatorName", fenk::GetDefaultFileCreatorName(), u"FENKFileCreator (Single)"},
      {"DefaultFontSupplierName", fenk::GetDefaultFontSupplierName(), u"FENKFontSupplier"},
      {"DefaultCodePageConversionTableSupplierName",
       fenk::GetDefaultCodePageConversionTableSupplierName(),
       u"FENKCodePageConversionTableSupplier"},
      {"DefaultCodePageSubstituteCharTableSupplierName",
       fenk::GetDefaultCodePageSubstituteCharTableSupplierName(),
       u"FENKCodePageSubstituteCharTableSupplier"},
      {"DefaultScriptDefaultFontTableSupplierName",
       fenk::GetDefaultScriptDefaultFontTableSupplierName(), u"FENKScriptDefaultFontTableSupplier"},
      {"DefaultUnicodeConversionTableSupplierName",
       fenk::GetDefaultUnicodeConversionTableSupplierName(), u"FENKUnicodeConversionTableSupplier"},
      {"DefaultUnicodeSubstituteCharTableSupplierName",
       fenk::GetDefaultUnicodeSubstituteCharTableSupplierName(),
       u"FENKUnicodeSubstituteCharTableSupplier"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ToUtf8(c.name), platform::ToUtf8(c.expected)) << c.function;
  }
}

TEST(FENKConfigNames, BuildTheKeyPathsOfASessionsKeyLists) {
  const sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetSession(u"Study");
  std::u16string path = u"overwritten";
  fenk::GetSessionDASKeysKeyPath(path, *session);
  EXPECT_EQ(path, u"Software\\Sorrelgate\\FENK\\System\\2.4\\Configurations\\Study\\DAS Keys");
  fenk::GetSessionResourceKeysKeyPath(path, *session);
  EXPECT_EQ(path, u"Software\\Sorrelgate\\FENK\\System\\2.4\\Configurations\\Study\\Resource Keys");
}

}  // namespace

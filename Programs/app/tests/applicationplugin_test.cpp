// The application's plug-in and the process-wide identifiers: the plug-in
// exists once the registry started the eager plug-ins, the handover message
// is the launcher's, the instance mutex opens in every instance, and the
// built-in modules are found by name without a library file.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "app/startup/applicationmutex.h"
#include "facadefixture.h"
#include "platform/windows/messagequeue.h"
#include "sgutil/files/dynamicmoduleloader.h"

namespace apptest {
namespace {

// A plain TEST, so no fixture starts the registry here. The null holds only as long as nothing
// earlier in the same process has made the plug-in.
TEST(ApplicationPluginTest, GetDefaultIsNullUntilTheRegistryMadeThePlugin) {
  EXPECT_EQ(CSorrelgateLibraryPlugin::GetDefault(), nullptr);
}

using ApplicationPluginStoreTest = FacadeTest;

// GoogleTest rejects TEST and TEST_F under one suite name, so the alias of FacadeTest gives the
// fixture-based test a suite of its own.
TEST_F(ApplicationPluginStoreTest, TheEagerPluginHoldsTheApplicationStore) {
  CSorrelgateLibraryPlugin* plugin = CSorrelgateLibraryPlugin::GetDefault();
  // Stops the test here on null, because the lines below dereference the pointer.
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(appframework::ext::CPluginRegistry::GetInstance()->GetPluginId(plugin),
            kApplicationPluginId);
  // Compares the identity of the two stores, not their contents: a second store with equal values
  // would fail.
  EXPECT_EQ(plugin->GetPreferenceStore().Get(), ApplicationStore().Get());
  // A true read from a fresh profile shows that the defaults are already filled in when the
  // plug-in hands out its store.
  EXPECT_TRUE(plugin->GetPreferenceStore()->GetBoolean(u"SynchAccept"));
}

TEST(ApplicationIdsTest, TheHandoverMessageIsTheLaunchersByName) {
  const uint32_t message = GetIpcDdeExecuteMessage();
  // Zero is what a failed registration of a window message returns.
  EXPECT_NE(message, 0u);
  EXPECT_EQ(message, GetIpcDdeExecuteMessage());
  // Windows gives the same number for the same string in each process of a session, so two
  // programs agree on the message by its text alone.
  EXPECT_EQ(platform::RegisterWindowMessage(u"WM_SG_IPC_DDE_EXECUTE"), message);
}

TEST(ApplicationIdsTest, ASecondInstanceOpensTheSameNamedMutex) {
  const std::u16string name = u"{F44D1105-app-tests}";
  // Both objects live until the end of the test, so the second one meets a name that is already
  // taken. That must count neither as a failed open nor as a creation error.
  const CApplicationInstanceMutex first(name);
  const CApplicationInstanceMutex second(name);
  EXPECT_TRUE(first.IsOpen());
  EXPECT_TRUE(second.IsOpen());
  EXPECT_EQ(second.GetCreationError(), 0u);
}

TEST(ApplicationIdsTest, BuiltInModulesAreFoundByNameWithTheirEntries) {
  const struct {
    const char16_t* module;
    std::initializer_list<const char16_t*> entries;
  } rows[] = {
      {u"mteccodec",
       {u"GetCODECVersion", u"IsSystemCompatible", u"EnumerateCompressorCreators",
        u"EnumerateDecompressorCreators", u"EnumerateContextCreators"}},
      {u"fenkres",
       {u"GetRESVersion", u"IsSystemCompatible", u"EnumerateResourceManagerAssociations",
        u"EnumerateResourceManagerFontSuppliers", u"EnumerateResourceManagerTableSuppliers"}},
      {u"fenkdas",
       {u"GetDASVersion", u"IsSystemCompatible", u"EnumerateRedirectorAssociations",
        u"EnumerateRedirectorCreators"}},
      {u"fenkcontextual",
       {u"GetFENKConfigVersion", u"IsSystemCompatible", u"RegisterFENKCharCaseConversion",
        u"RegisterFENKEncodingConversion"}},
      {u"sgmmswin",
       {u"GetMMSVersion", u"IsSystemCompatible", u"EnumerateVideoLinkPlayerCreators",
        u"EnumerateVideoStreamPlayerCreators", u"EnumerateAudioLinkPlayerCreators",
        u"EnumerateAudioStreamPlayerCreators", u"EnumerateImageLinkPlayerCreators",
        u"EnumerateImageStreamPlayerCreators"}},
  };
  for (const auto& row : rows) {
    // Narrows the name character by character, which is right only for ASCII names.
    SCOPED_TRACE(
        std::string(row.module, row.module + std::char_traits<char16_t>::length(row.module)));
    // A built-in module needs no library file: loading one that did not
    // register would throw.
    sgutil::CDynamicModuleLoader loader;
    // A module that fails to load ends the whole test, so the rows after it go unchecked; a
    // missing entry below only records a failure and the loop goes on.
    ASSERT_NO_THROW(loader.Load(row.module));
    for (const char16_t* entry : row.entries) {
      EXPECT_TRUE(loader.HasProcedure(entry))
          << std::string(entry, entry + std::char_traits<char16_t>::length(entry));
    }
  }
}

}  // namespace
}  // namespace apptest

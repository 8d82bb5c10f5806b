/*
 * Checks that the framework's plug-in can be registered, started and released, and that the
 * settings, ids and icons around it have their expected starting values. The plug-in registry is
 * one object shared by the process, so the tests that need the plug-in release the registry first,
 * then register, then start the eager plug-ins, in that order. Settings go from PutFixedDefaults
 * into a default-scope node and are read back through that node or through the plug-in's store.
 */
#include "ureappframework/ureappframeworkplugin.h"

#include <gtest/gtest.h>

#include "appframework/plugins/pluginregistry.h"
#include "appframework/tests/preferencefixture.h"
#include "appframework/preferences/ipreferences.h"
#include "appframework/preferences/scopecontexts.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "ure/config/collectionidprovider.h"
#include "ureappframework/lookup/frameworkimages.h"
#include "ureappframework/ureappframeworkpreferencekeys.h"

namespace ureappframework {
namespace {

namespace keys = preferencekeys;

class FrameworkPlugin : public appframework::preferencetest::PreferenceTest {
 protected:
  // Runs before the base fixture's destructor, so the plug-ins are released while the preference
  // fixture still exists, and no started plug-in is left for the next test.
  ~FrameworkPlugin() override { appframework::ext::CPluginRegistry::GetInstance()->ReleaseForNextTest(); }
};

TEST_F(FrameworkPlugin, StartsWithTheEagerPlugInsAndBecomesTheInstance) {
  auto* registry = appframework::ext::CPluginRegistry::GetInstance();
  // Drops whatever an earlier test in the same process registered, so the checks below see only
  // this registration.
  registry->ReleaseForNextTest();
  RegisterUREAppFrameworkPlugin();
  EXPECT_TRUE(registry->IsPluginAvailable(kUREAppFrameworkPluginId));
  registry->StartEagerPlugins();
  CUREAppFrameworkPlugin* instance = CUREAppFrameworkPlugin::GetInstance();
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(registry->GetPlugin(kUREAppFrameworkPluginId).Get(), instance);
  // Releasing must also clear the static instance; otherwise GetInstance would go on handing out a
  // plug-in the registry has given up.
  registry->ReleaseForNextTest();
  EXPECT_EQ(CUREAppFrameworkPlugin::GetInstance(), nullptr);
}

// The flag word of the framework's store once its node holds the shipped
// defaults, and of stores with the citation keys set.
TEST_F(FrameworkPlugin, CitationFlagWord) {
  auto* registry = appframework::ext::CPluginRegistry::GetInstance();
  registry->ReleaseForNextTest();
  RegisterUREAppFrameworkPlugin();
  registry->StartEagerPlugins();
  appframework::IEclipsePreferences* defaults = appframework::CDefaultScope().GetNode(kUREAppFrameworkPluginId);
  // The defaults go into the default scope under the plug-in's id, not into the store itself; the
  // store read below finds them there because it belongs to the same plug-in.
  keys::PutFixedDefaults(keys::ENode::kFramework, *defaults);
  const sgutil::TMngPointer<appframework::IPreferenceStore> store =
      CUREAppFrameworkPlugin::GetInstance()->GetPreferenceStore();
  EXPECT_EQ(GetCitationFormatFlags(*store), 0xC8Au);

  struct SRow {
    int32_t placement;
    int32_t form;
    bool booleans;
    uint32_t flags;
  };
  // Each row sets all nine keys, so none depends on the row before. Placement 3 with form 2 and
  // every boolean off gives 0, so neither of those two choices adds a bit.
  for (const SRow& row : {SRow{1, 1, false, 0x024}, SRow{3, 2, false, 0}, SRow{2, 0, true, 0x1FC9}}) {
    SCOPED_TRACE(testing::Message() << row.placement << " " << row.form << " " << row.booleans);
    store->SetValue(keys::kCitationPlacement, row.placement);
    store->SetValue(keys::kCitationBibleBookNameForm, row.form);
    for (const char16_t* key : {keys::kCitationAllCapitals, keys::kCitationShowPrefixWithBibleSymbol,
                                keys::kCitationShowParentheses, keys::kCitationShowQuotationMarks,
                                keys::kCitationShowLineBetweenCitations, keys::kCitationShowVerseNumbers,
                                keys::kCitationShowCitationsInBold}) {
      store->SetValue(key, row.booleans);
    }
    EXPECT_EQ(GetCitationFormatFlags(*store), row.flags);
  }
  // Takes back the nine explicit values set above, so the store ends the test on its defaults
  // again.
  for (const char16_t* key : {keys::kCitationPlacement, keys::kCitationBibleBookNameForm, keys::kCitationAllCapitals,
                              keys::kCitationShowPrefixWithBibleSymbol, keys::kCitationShowParentheses,
                              keys::kCitationShowQuotationMarks, keys::kCitationShowLineBetweenCitations,
                              keys::kCitationShowVerseNumbers, keys::kCitationShowCitationsInBold}) {
    store->SetToDefault(key);
  }
}

TEST_F(FrameworkPlugin, CollectionIdsCountFromOne) {
  ure::CCollectionIDProvider provider;
  EXPECT_EQ(provider.GetNextID(), 1u);
  EXPECT_EQ(provider.GetNextID(), 2u);
  EXPECT_EQ(provider.GetNextID(), 3u);
}

TEST_F(FrameworkPlugin, TheImageRegistryIsMadeOnceWithItsThreeKeys) {
  appframework::CImageRegistry& registry = GetImageRegistry();
  EXPECT_EQ(&registry, &GetImageRegistry());
  for (const char16_t* key : {kDocumentIconKey, kMultimediaAudioIconKey, kMultimediaImageIconKey}) {
    // The message narrows the first ten code units of the char16_t key, so a key listed here needs
    // at least ten.
    EXPECT_NE(registry.GetDescriptor(key).Get(), nullptr) << std::string(key, key + 10);
  }
}

// The accessibility node reads its own reading defaults; a key without a
// default reads false, 0 or the empty string in every node.
TEST_F(FrameworkPlugin, EachNodeHasItsOwnFixedDefaults) {
  struct SNode {
    keys::ENode node;
    const char16_t* qualifier;
    bool navigation;
  };
  for (const SNode& row : {SNode{keys::ENode::kResearchBrowser, u"test.i115.browser", false},
                           SNode{keys::ENode::kAccessibility, u"test.i115.accessibility", true}}) {
    appframework::IEclipsePreferences* node = appframework::CDefaultScope().GetNode(row.qualifier);
    keys::PutFixedDefaults(row.node, *node);
    // The fallback is the opposite of the expected value, so the check passes only if the node
    // really holds a default. For the browser node the fallback is true and false must come back.
    EXPECT_EQ(node->GetBoolean(keys::kAccessibilityDocumentNavigationEnabled, !row.navigation), row.navigation);
    EXPECT_EQ(node->GetInt(keys::kSyncTextBackgroundColorRGB, 0), 0xFFFF00);
    EXPECT_EQ(node->GetInt(keys::kBibleVerseTextInContextColorRGB, 0), 0x800000);
    EXPECT_FALSE(node->GetBoolean(keys::kMultipleColumns, false));
    // Getting the fallback back shows that PutFixedDefaults stored nothing under this key.
    EXPECT_EQ(node->Get(keys::kShowPDFToolbar, u"none"), u"none");
  }
  EXPECT_EQ(keys::ScriptFontKey(keys::kPrinterTextGroup, 43, keys::kUseFENKFontOnlyLeaf),
            u"PrinterText/43/UseFENKFontOnly");
}

}  // namespace
}  // namespace ureappframework

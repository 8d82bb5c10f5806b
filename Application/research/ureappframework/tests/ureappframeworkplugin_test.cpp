/*
 * Checks the research framework plug-in and the settings, images and counters that belong to it.
 * The tests that need the plug-in release the process-wide registry, register the plug-in, start
 * the eager ones and then reach the object through its static instance. The preference tests write
 * defaults or values into a node or store and read them back through the code that uses them.
 * Plug-in registry and instance pointer outlive a single test, so the fixture releases the
 * registry when a test ends.
 */
#include "ureappframework/ureappframeworkplugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "appframework/nativewindow/mfcimagelistimage.h"
#include "appframework/plugins/pluginregistry.h"
#include "appframework/preferences/ipreferences.h"
#include "appframework/preferences/scopecontexts.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/tests/preferencefixture.h"
#include "platform/graphics/devicecontext.h"
#include "ure/config/collectionidprovider.h"
#include "ureappframework/extraction/preferenceextractionoptions.h"
#include "ureappframework/lookup/frameworkimages.h"
#include "ureappframework/ureappframeworkpreferencekeys.h"

namespace ureappframework {
namespace {

namespace keys = preferencekeys;

class FrameworkPlugin : public appframework::preferencetest::PreferenceTest {
 protected:
  ~FrameworkPlugin() override {
    // Runs before the base fixture is torn down, and also when an ASSERT has ended the test early,
    // so no plug-in started here reaches the next test.
    appframework::ext::CPluginRegistry::GetInstance()->ReleaseForNextTest();
  }
};

TEST_F(FrameworkPlugin, StartsWithTheEagerPlugInsAndBecomesTheInstance) {
  auto* registry = appframework::ext::CPluginRegistry::GetInstance();
  // Registration has to begin from a released registry, or a plug-in started earlier could already
  // be the instance.
  registry->ReleaseForNextTest();
  RegisterUREAppFrameworkPlugin();
  // Checked before the start: registering is enough to make the id available, while the object
  // itself is expected after StartEagerPlugins.
  EXPECT_TRUE(registry->IsPluginAvailable(kUREAppFrameworkPluginId));
  registry->StartEagerPlugins();
  CUREAppFrameworkPlugin* instance = CUREAppFrameworkPlugin::GetInstance();
  ASSERT_NE(instance, nullptr);
  // The instance was read before this call, so a second object made by GetPlugin would show up as
  // a different address.
  EXPECT_EQ(registry->GetPlugin(kUREAppFrameworkPluginId).Get(), instance);
  registry->ReleaseForNextTest();
  // The static pointer is cleared in the plug-in's destructor, so null here proves that the
  // release destroyed the object. The local pointer dangles from this point and must not be used.
  EXPECT_EQ(CUREAppFrameworkPlugin::GetInstance(), nullptr);
}

// The flag word of the framework's store once its node holds the shipped
// defaults, and of stores with the citation keys set.
TEST_F(FrameworkPlugin, CitationFlagWord) {
  auto* registry = appframework::ext::CPluginRegistry::GetInstance();
  registry->ReleaseForNextTest();
  RegisterUREAppFrameworkPlugin();
  registry->StartEagerPlugins();
  appframework::IEclipsePreferences* defaults =
      appframework::CDefaultScope().GetNode(kUREAppFrameworkPluginId);
  // The defaults go into the default-scope node named by the plug-in's id, which is where the
  // plug-in's store finds a value for keys that were never set.
  keys::PutFixedDefaults(keys::ENode::kFramework, *defaults);
  const sgutil::TMngPointer<appframework::IPreferenceStore> store =
      CUREAppFrameworkPlugin::GetInstance()->GetPreferenceStore();
  // 0xC8A is 0x002 for placement 0, 0x008 for form 0, 0x080 for parentheses, 0x400 for verse
  // numbers and 0x800 for bold.
  EXPECT_EQ(GetCitationFormatFlags(*store), 0xC8Au);

  struct SRow {
    int32_t placement;
    int32_t form;
    bool booleans;
    uint32_t flags;
  };
  // Row one gives 0x004 for placement 1 plus 0x020 for form 1, which is 0x024. Row two uses a
  // placement and a form without a bit. Row three gives 0x001 and 0x008, and the seven switches
  // add 0x1FC0, which makes 0x1FC9.
  for (const SRow& row :
       {SRow{1, 1, false, 0x024}, SRow{3, 2, false, 0}, SRow{2, 0, true, 0x1FC9}}) {
    SCOPED_TRACE(testing::Message() << row.placement << " " << row.form << " " << row.booleans);
    store->SetValue(keys::kCitationPlacement, row.placement);
    store->SetValue(keys::kCitationBibleBookNameForm, row.form);
    for (const char16_t* key :
         {keys::kCitationAllCapitals, keys::kCitationShowPrefixWithBibleSymbol,
          keys::kCitationShowParentheses, keys::kCitationShowQuotationMarks,
          keys::kCitationShowLineBetweenCitations, keys::kCitationShowVerseNumbers,
          keys::kCitationShowCitationsInBold}) {
      store->SetValue(key, row.booleans);
    }
    EXPECT_EQ(GetCitationFormatFlags(*store), row.flags);
  }
  // The loop wrote into the plug-in's own store, not a scratch one, so the nine keys are put back
  // to their defaults. A key added to the loop belongs in this list too.
  for (const char16_t* key :
       {keys::kCitationPlacement, keys::kCitationBibleBookNameForm, keys::kCitationAllCapitals,
        keys::kCitationShowPrefixWithBibleSymbol, keys::kCitationShowParentheses,
        keys::kCitationShowQuotationMarks, keys::kCitationShowLineBetweenCitations,
        keys::kCitationShowVerseNumbers, keys::kCitationShowCitationsInBold}) {
    store->SetToDefault(key);
  }
}

TEST_F(FrameworkPlugin, CollectionIdsCountFromOne) {
  ure::CCollectionIDProvider provider;
  // The first id is 1, not 0, and every call moves the counter on by one.
  EXPECT_EQ(provider.GetNextID(), 1u);
  EXPECT_EQ(provider.GetNextID(), 2u);
  EXPECT_EQ(provider.GetNextID(), 3u);
}

// Each key draws its command's picture from the framework's tool bar: a
// white page, a blue loudspeaker, a green hill, and nothing of the others.
TEST_F(FrameworkPlugin, TheImageRegistryIsMadeOnceWithItsThreeKeysAndTheyDraw) {
  appframework::CImageRegistry& registry = GetImageRegistry();
  // Compares addresses: the second call must hand back the same registry, not an equal one.
  EXPECT_EQ(&registry, &GetImageRegistry());
  constexpr uint32_t kPage = 0xFFFFFF, kSpeaker = 0x4060C0, kHill = 0x20A020;
  struct SRow {
    const char16_t* key;
    int32_t page, speaker, hill;
  };
  // The numbers are pixel counts out of the 256 in a 16 by 16 picture. Two of the three are zero
  // in each row, so a key that draws another key's picture fails.
  for (const SRow& row : {SRow{kDocumentIconKey, 78, 0, 0}, SRow{kMultimediaAudioIconKey, 0, 51, 0},
                          SRow{kMultimediaImageIconKey, 0, 0, 60}}) {
    // Narrows the key one code unit at a time for the failure message, which is lossless for ASCII
    // keys.
    SCOPED_TRACE(std::string(row.key, row.key + std::char_traits<char16_t>::length(row.key)));
    const sgutil::TMngPointer<appframework::CImageDescriptor> descriptor =
        registry.GetDescriptor(row.key);
    ASSERT_NE(descriptor.Get(), nullptr);
    const sgutil::TMngPointer<appframework::CImage> image = descriptor->CreateImage();
    // This raw pointer borrows from the managed image above, which has to stay in scope until the
    // drawing is done.
    const auto* listImage =
        dynamic_cast<const appframework::ext::win32::CMFCImageListImage*>(image.Get());
    ASSERT_NE(listImage, nullptr);
    // A new surface for each row keeps the pixels of the previous picture out of the counts.
    platform::DeviceContext context(16, 16);
    // Black shows through the clear pixels; no picture uses it.
    std::fill(context.surface.pixels.begin(), context.surface.pixels.end(), 0xFF000000u);
    listImage->GetImageList()->Draw(context, listImage->GetIndex(), {0, 0}, 0);
    // The mask drops the top byte, so the comparison is on colour alone and the black fill of
    // 0xFF000000 counts as 0.
    const auto count = [&](uint32_t rgb) {
      int32_t found = 0;
      for (const uint32_t pixel : context.surface.pixels)
        found += (pixel & 0xFFFFFF) == rgb ? 1 : 0;
      return found;
    };
    EXPECT_EQ(count(kPage), row.page);
    EXPECT_EQ(count(kSpeaker), row.speaker);
    EXPECT_EQ(count(kHill), row.hill);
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
  // The two nodes have qualifiers of their own, so the defaults put into one cannot answer for the
  // other.
  for (const SNode& row : {SNode{keys::ENode::kResearchBrowser, u"test.i115.browser", false},
                           SNode{keys::ENode::kAccessibility, u"test.i115.accessibility", true}}) {
    appframework::IEclipsePreferences* node = appframework::CDefaultScope().GetNode(row.qualifier);
    keys::PutFixedDefaults(row.node, *node);
    // The fallback is the opposite of the expected value, so the check passes only when the node
    // really holds the key. For the browser row the fallback is true and the stored false must
    // win.
    EXPECT_EQ(node->GetBoolean(keys::kAccessibilityDocumentNavigationEnabled, !row.navigation),
              row.navigation);
    EXPECT_EQ(node->GetInt(keys::kSyncTextBackgroundColorRGB, 0), 0xFFFF00);
    EXPECT_EQ(node->GetInt(keys::kBibleVerseTextInContextColorRGB, 0), 0x800000);
    EXPECT_FALSE(node->GetBoolean(keys::kMultipleColumns, false));
    // Getting the fallback back shows that no default was stored for this key.
    EXPECT_EQ(node->Get(keys::kShowPDFToolbar, u"none"), u"none");
    // What the shipped string table gives, in both nodes.
    EXPECT_EQ(node->GetInt(keys::kBrowserFontPointSize, 0), 10);
    EXPECT_EQ(node->GetInt(keys::kPrinterFontPointSize, 0), 10);
    EXPECT_EQ(node->GetInt(keys::kToolTipFontPointSize, 0), 9);
    EXPECT_FALSE(node->GetBoolean(keys::kUseBrowserToolTipSettings, true));
    for (const char16_t* margin :
         {keys::kTopMargin, keys::kLeftMargin, keys::kBottomMargin, keys::kRightMargin}) {
      EXPECT_EQ(node->GetDouble(margin, 0.0), 723.0);
    }
    // The browser's faces are chosen among the installed ones at start-up;
    // the accessibility node takes the table's face as it stands.
    EXPECT_EQ(node->Get(keys::kToolTipTextFont, u"none"), row.navigation ? u"Arial" : u"none");
  }
  // The key is the group, the script number in decimal and the leaf, joined by slashes.
  EXPECT_EQ(keys::ScriptFontKey(keys::kPrinterTextGroup, 43, keys::kUseFENKFontOnlyLeaf),
            u"PrinterText/43/UseFENKFontOnly");
}

// The extraction switches live in a store under their own keys: a switch
// not stored reads its default; what the wizard chose is written back and
// read again as chosen. Without a store everything reads false.
TEST_F(FrameworkPlugin, ExtractionOptionsReadAndWriteTheirStore) {
  const sgutil::TMngPointer<appframework::IPreferenceStore> store(
      new appframework::CScopedPreferenceStore(
          sgutil::TMngPointer<appframework::IScopeContext>(new appframework::CInstanceScope()),
          u"test.i115.extraction", u"test.i115.extraction"));
  // Two of the five switches get a default of true. The other three have none, so the first read
  // must give true, false, false, false, true.
  store->SetDefault(kExtractBibleCitationKey, true);
  store->SetDefault(kExtractShowParagraphNumberKey, true);
  CPreferenceExtractionOptions options(store);
  const CExtractDialog::SOptions read = ReadExtractionOptions(options);
  EXPECT_TRUE(read.bibleCitations);
  EXPECT_FALSE(read.publicationReferences);
  EXPECT_FALSE(read.questions);
  EXPECT_FALSE(read.footnotes);
  EXPECT_TRUE(read.showParagraphNumbers);

  // The values follow the declaration order of SOptions: citations, publication references,
  // questions, footnotes, paragraph numbers. Reordering those fields would change what this line
  // means without a compile error.
  const CExtractDialog::SOptions chosen{false, true, true, false, false};
  WriteExtractionOptions(chosen, options);
  // The keys are spelled out instead of using the constants, which pins the stored names: a
  // renamed key would no longer find choices saved earlier. The false here must also override the
  // default of true.
  EXPECT_FALSE(store->GetBoolean(u"ExtractBibleCitation"));
  EXPECT_TRUE(store->GetBoolean(u"ExtractPubReference"));
  EXPECT_TRUE(store->GetBoolean(u"ExtractQuestion"));
  EXPECT_FALSE(store->GetBoolean(u"ExtractFootnote"));
  EXPECT_FALSE(store->GetBoolean(u"ExtractShowParagraphNumber"));
  const CExtractDialog::SOptions again = ReadExtractionOptions(options);
  EXPECT_EQ((std::vector<bool>{again.bibleCitations, again.publicationReferences, again.questions,
                               again.footnotes, again.showParagraphNumbers}),
            (std::vector<bool>{false, true, true, false, false}));

  CPreferenceExtractionOptions without{sgutil::TMngPointer<appframework::IPreferenceStore>()};
  // With a null store the write is dropped without failing, so the read that follows still gives
  // false.
  without.SetExtractQuestion(true);
  EXPECT_FALSE(without.IsExtractQuestion());
  EXPECT_FALSE(without.IsExtractBibleCitation());
}

}  // namespace
}  // namespace ureappframework

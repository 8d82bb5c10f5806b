/*
 * Checks the accessibility preferences from the stored value to what the utility, the link styles
 * and the text items give back, and then the restoring of a saved place in a text. Most tests run
 * on the plug-in fixture: Put writes to the instance scope of the test's own tree, and Util reads
 * through the plug-in's store, making the plug-in if there is none yet. A stored change therefore
 * shows at the next read without any reload. The last test needs no fixture; it feeds seeded bytes
 * to the location checker and then follows one place by hand.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "appframework/actions/propertychange.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "platform/windows/systemmetrics.h"
#include "researchaccplugin/fenktextitemproperties.h"
#include "researchaccplugin/linkstyleinfo.h"
#include "researchaccplugin/researchaccessibilityplugin.h"
#include "researchaccplugin/researchaccessibilitypluginpreferencesutil.h"
#include "researchaccplugin/tests/locationmementofuzzing.h"
#include "researchaccplugin/tests/pluginfixture.h"
#include "testenvironment/temporaryfolder.h"

namespace researchaccplugin {
namespace {

using AccessibilityPlugin = plugintest::PluginTest;
using AccessibilityPreferences = plugintest::PluginTest;

CResearchAccessibilityPluginPreferencesUtil& Util() {
  return CResearchAccessibilityPluginPreferencesUtil::GetInstance();
}

TEST_F(AccessibilityPlugin, IsMadeOnlyWhenFirstAskedForAndForgottenWhenItGoes) {
  auto* registry = appframework::ext::CPluginRegistry::GetInstance();
  EXPECT_EQ(CResearchAccessibilityPlugin::GetInstance(), nullptr);
  EXPECT_TRUE(registry->IsPluginAvailable(kPluginId));
  EXPECT_TRUE(registry->GetStartedPluginIds().empty());

  sgutil::TMngPointer<appframework::CPlugin> plugin = registry->GetPlugin(kPluginId);
  ASSERT_NE(plugin.Get(), nullptr);
  EXPECT_EQ(CResearchAccessibilityPlugin::GetInstance(), plugin.Get());
  EXPECT_EQ(registry->GetPluginId(plugin.Get()), u"sg.ui.researchAccPlugin");
  // The store is the plug-in's own node.
  Put(u"BrowserTextFont", std::u16string(u"Gentium"));
  EXPECT_EQ(Util().GetBrowserTextFont(), u"Gentium");

  // The test lets go of its own pointer before the registry releases the plug-ins, so that the
  // check below is not made on a plug-in this test still holds.
  plugin.Reset();
  registry->ReleaseForNextTest();
  EXPECT_EQ(CResearchAccessibilityPlugin::GetInstance(), nullptr)
      << "no pointer to a destroyed plug-in";
}

TEST_F(AccessibilityPreferences, TheUtilityMakesThePluginOnFirstReadAndSeesChangesAtOnce) {
  EXPECT_EQ(CResearchAccessibilityPlugin::GetInstance(), nullptr);
  // This write goes straight to the preference node and makes no plug-in; the read after it does.
  Put(u"SpeakingRate", 3);
  EXPECT_EQ(Util().GetSpeakingRate(), 3);
  EXPECT_NE(CResearchAccessibilityPlugin::GetInstance(), nullptr);
  Put(u"SpeakingRate", -2);
  EXPECT_EQ(Util().GetSpeakingRate(), -2);
}

// Level 2 gives the stored size itself, and so does a level outside 0 to 4. Level 0 enlarges by
// 1.55: 12 becomes 18.6 and is cut to 18, and -5, read as 10, becomes 15.5 and is cut to 15.
// Enlarged sizes stop at 48 and reduced ones at 6, but level 2 lets a huge size reach 1638.
TEST_F(AccessibilityPreferences, PointSizesScaleByLevelWithinTheirLimits) {
  struct SRow {
    int32_t size;
    int32_t level;
    int32_t expected;
  };
  const SRow rows[] = {
      {12, 0, 18},  // 18.6 truncated
      {40, 0, 48},
      {10, 1, 12},
      {40, 1, 48},
      {12, 2, 12},
      {12, 3, 9},
      {8, 3, 6},
      {8, 4, 6},  // 5 raised to the limit
      {20, 4, 12},
      {12, 7, 12},
      {12, -1, 12},
      // Stored sizes are outside data: below 1 reads as 10, huge is held.
      {0, 2, 10},
      {-5, 0, 15},
      {2000000000, 2, 1638},
      {2000000000, 0, 48},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(testing::Message() << row.size << " at level " << row.level);
    Put(u"BrowserFontPointSize", row.size);
    EXPECT_EQ(Util().GetScaledBrowserFontSize(row.level), row.expected);
  }
  // The table leaves 2000000000 stored, so an ordinary size is put back before the stored levels
  // are compared.
  Put(u"BrowserFontPointSize", 12);
  for (const int32_t stored : {0, 4, 5, -1, 99}) {
    SCOPED_TRACE(stored);
    Put(u"RelativeTextSize", stored);
    const int32_t level = stored >= 0 && stored <= 4 ? stored : 2;
    EXPECT_EQ(Util().GetRelativeTextSize(), level);
    EXPECT_EQ(Util().GetScaledBrowserFontSize(), Util().GetScaledBrowserFontSize(level));
  }
}

TEST_F(AccessibilityPreferences, SettingTheTextSizeStoresItHeldToTheLevelsAndTellsTheListeners) {
  struct CListener : appframework::IPropertyChangeListener {
    void PropertyChange(const appframework::CPropertyChangeEvent& event) override {
      names.push_back(event.GetProperty());
    }
    std::vector<std::u16string> names;
  } listener;
  const auto store = Util().GetPreferenceStore();
  ASSERT_NE(store.Get(), nullptr);
  store->AddPropertyChangeListener(&listener);
  Util().SetRelativeTextSize(4);
  // Reads the node itself, as the getter would turn a wrong stored level into a valid one.
  EXPECT_EQ(Instance()->GetInt(u"RelativeTextSize", -1), 4);
  EXPECT_EQ(listener.names, std::vector<std::u16string>{u"RelativeTextSize"});
  // The getter reads a level outside 0 to 4 as 2. Getting 4 back for 9, and 0 for -3 below,
  // therefore shows that the setter held the value before storing it.
  Util().SetRelativeTextSize(9);
  EXPECT_EQ(Util().GetRelativeTextSize(), 4);
  Util().SetRelativeTextSize(-3);
  EXPECT_EQ(Util().GetRelativeTextSize(), 0);
  // The listener lives on this test's stack, so the store must forget it before the test ends.
  store->RemovePropertyChangeListener(&listener);
}

TEST_F(AccessibilityPreferences, DisplayFlagsNeedTheAccessibleDisplay) {
  Put(u"AccessibilityHighContrastBrowserDisplay", true);
  Put(u"AccessibilityCaretFrameDisplay", true);
  Put(u"AccessibilityDisplay", false);
  // Both display flags are stored as true here; the general switch alone silences them, and they
  // return when it is turned on without being stored again.
  EXPECT_FALSE(Util().IsHighContrastBrowserDisplay());
  EXPECT_FALSE(Util().IsCaretFrameDisplay());
  Put(u"AccessibilityDisplay", true);
  EXPECT_TRUE(Util().IsHighContrastBrowserDisplay());
  EXPECT_TRUE(Util().IsCaretFrameDisplay());
  Put(u"AccessibilityCaretFrameDisplay", false);
  EXPECT_FALSE(Util().IsCaretFrameDisplay());
  EXPECT_TRUE(Util().IsReadingAvailable());
}

TEST_F(AccessibilityPreferences, ToolTipsFollowTheDesktopUnlessTheStoredSettingsAreUsed) {
  Put(u"ToolTipFontPointSize", 21);
  Put(u"UseBrowserToolTipSettings", false);
  // The stored 21 is ignored while the switch is off and counts as soon as it is on.
  EXPECT_EQ(Util().GetToolTipFontPointSize(), 9);
  EXPECT_EQ(Util().GetToolTipTextFont(), Util().GetToolTipTextFont(false));
  Put(u"UseBrowserToolTipSettings", true);
  EXPECT_EQ(Util().GetToolTipFontPointSize(), 21);
  Put(u"ToolTipFontPointSize", 0);
  EXPECT_EQ(Util().GetStoredToolTipFontPointSize(), 9) << "a stored 0 reads as the shipped size";
}

TEST_F(AccessibilityPreferences, LinkColoursSwitchToHighContrastOnlyWhenAllowed) {
  // Stored colours keep red in the highest of their three bytes: 0x0000FF comes back as (0, 0,
  // 255) and 0x008000 as (0, 128, 0).
  Put(u"HoverLinkTextColorRGB", 0x0000FF);
  Put(u"VisitedLinkTextColorRGB", 0x800080);
  Put(u"UnvisitedLinkTextColorRGB", 0x008000);
  Put(u"AccessibilityHighContrastHoverLinkTextColorRGB", 0xFFFF00);
  Put(u"AccessibilityHighContrastVisitedLinkTextColorRGB", 0x00FFFF);
  Put(u"AccessibilityHighContrastUnvisitedLinkTextColorRGB", 0xFF00FF);
  Put(u"AccessibilityDisplay", true);
  Put(u"AccessibilityHighContrastBrowserDisplay", true);
  // A platform colour has its bytes in the opposite order, red lowest, so it is converted before
  // it is compared.
  const sggui::CColor windowText =
      sggui::CColor::FromPlatformColor(platform::GetSysColor(platform::kColorWindowText));

  CLinkStyleInfo allowed(true);
  const sggui::CLinkColors& high = allowed.GetLinkColors(0);
  EXPECT_EQ(high.GetHovered().GetForeground(), sggui::CColor(255, 255, 0));
  EXPECT_EQ(high.GetNormal().GetForeground(), sggui::CColor(255, 0, 255));
  EXPECT_EQ(high.GetFlagged().GetForeground(), sggui::CColor(0, 255, 255));
  EXPECT_EQ(allowed.GetLinkColors(4).GetNormal().GetForeground(),
            sggui::CColor(sggui::kStockWhite));

  CLinkStyleInfo usual(false);
  EXPECT_EQ(usual.GetLinkColors(0).GetHovered().GetForeground(), sggui::CColor(0, 0, 255));
  EXPECT_EQ(usual.GetLinkColors(0).GetNormal().GetForeground(), sggui::CColor(0, 128, 0));
  EXPECT_EQ(usual.GetLinkColors(4).GetNormal().GetForeground(), sggui::CColor(sggui::kStockWhite))
      << "the base colour follows the high-contrast display whatever the flag";

  CImageLinkStyleInfo image(true);
  EXPECT_EQ(image.GetStyle(4).GetColor(2), windowText) << "image links have no high-contrast base";
  EXPECT_EQ(image.GetStyle(0).GetColor(2), sggui::CColor(255, 0, 255));

  // The same objects made before this change now give the usual colours, so a style object must
  // look at the preferences when asked and not only when made.
  Put(u"AccessibilityDisplay", false);
  EXPECT_EQ(allowed.GetLinkColors(0).GetHovered().GetForeground(), sggui::CColor(0, 0, 255));
  EXPECT_EQ(allowed.GetLinkColors(4).GetNormal().GetForeground(), windowText);
}

TEST_F(AccessibilityPreferences, SavedReadingsGoToTheStoredFolderElseTheMusicFolder) {
  testenvironment::CTemporaryFolder music;
  const char* old = getenv("XDG_MUSIC_DIR");
  // The value is copied because the pointer from getenv may no longer hold it after setenv changes
  // the same variable. Afterwards the pointer is only compared with null, to tell an unset
  // variable from an empty one.
  const std::string saved = old != nullptr ? old : "";
  setenv("XDG_MUSIC_DIR", music.Root().c_str(), 1);
  Put(u"AccessibilityAudioFilesOutputFolder", std::u16string());
  const std::u16string folder = Util().GetAudioFilesOutputFolder();
  if (old != nullptr)
    setenv("XDG_MUSIC_DIR", saved.c_str(), 1);
  else
    unsetenv("XDG_MUSIC_DIR");
  EXPECT_EQ(folder, music.Windows());
  // The literal is wrapped in a string because a bare one would convert to bool first and choose
  // the boolean overload of Put.
  Put(u"AccessibilityAudioFilesOutputFolder", std::u16string(u"/somewhere/else"));
  EXPECT_EQ(Util().GetAudioFilesOutputFolder(), u"/somewhere/else");
}

TEST_F(AccessibilityPreferences, TheBrowserTextItemReadsItsScriptsFromTheStore) {
  Put(u"BrowserTextType", 0);
  Put(u"BrowserFontPointSize", 14);
  // Script settings are keyed by the script's number, here 5 and 6, and the same number is the
  // second argument of the getters below.
  Put(u"BrowserText/5/UseFENKFontOnly", true);
  Put(u"BrowserText/5/FENKFont", std::u16string(u"Sorrel"));
  Put(u"BrowserText/6/OSFont", std::u16string(u"DejaVu Serif"));
  CFENKTextItemProperties properties;
  properties.LoadBrowserTextItem(*Util().GetPreferenceStore());
  ASSERT_EQ(properties.GetTextItemCount(), 1);
  std::vector<std::u16string> names;
  properties.GetTextItemNames(names);
  EXPECT_EQ(names, std::vector<std::u16string>{u"Browser Text"});
  EXPECT_EQ(properties.GetTextSize(0), 14);
  EXPECT_TRUE(properties.GetUseFENKFontOnly(0, 5));
  EXPECT_EQ(properties.GetFENKFontName(0, 5), u"Sorrel");
  EXPECT_FALSE(properties.GetUseFENKFontOnly(0, 6));
  EXPECT_EQ(properties.GetOSFontName(0, 6), u"DejaVu Serif");
  // Index 1 is past the only item: the size comes back as 0 and the font name as empty. For item 0
  // the default stays 10 although 14 is stored.
  EXPECT_EQ(properties.GetDefaultTextSize(1), 0);
  EXPECT_EQ(properties.GetDefaultTextSize(0), 10);
  EXPECT_TRUE(properties.GetDefaultOSFontName(1, 0).empty());
  properties.ClearItems();
  EXPECT_EQ(properties.GetTextItemCount(), 0);
}

// Saved states of every shape restore to a place inside the text or none.
TEST(LocationMemento, RestoredPlacesAreNoneOrInsideTheText) {
  // One entry is a key byte and four value bytes, lowest first, as the checker's reader takes
  // them. The value is made unsigned before shifting, so -5 gives FB FF FF FF.
  const auto entry = [](uint8_t key, int32_t value) {
    std::vector<uint8_t> bytes{key};
    for (int i = 0; i < 4; ++i)
      bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    return bytes;
  };
  const auto input = [&entry](uint32_t length,
                              std::initializer_list<std::pair<uint8_t, int32_t>> entries) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(length >> (8 * i)));
    for (const auto& [key, value] : entries) {
      const std::vector<uint8_t> more = entry(key, value);
      bytes.insert(bytes.end(), more.begin(), more.end());
    }
    return bytes;
  };
  // Keys 1 and 2 are the anchor and the selection; 3 and 0 give keys a location does not use. The
  // seeds cover ends past the text, negative ends, a missing selection and texts too short for any
  // place but 0. The last two have no entries: a lone 0xFF is read as the length 255, its missing
  // bytes being 0.
  const std::vector<std::vector<uint8_t>> seeds = {
      input(804, {{1, 120}, {2, 135}}),
      input(804, {{1, 100000000}, {2, 120}}),
      input(804, {{1, -5}, {2, 7}}),
      input(804, {{1, 10}}),
      input(0, {{1, 10}, {2, 20}}),
      input(2, {{1, INT32_MAX}, {2, INT32_MIN}}),
      input(0x7FFFFFFF, {{1, INT32_MAX}, {2, INT32_MAX}, {3, 4}, {0, 9}}),
      {},
      {0xFF},
  };
  for (const std::vector<uint8_t>& seed : seeds) {
    SCOPED_TRACE(seed.size());
    EXPECT_TRUE(mementofuzzing::FuzzLocationMemento(seed.data(), seed.size()));
  }
  // The acceptance case: a place of 120..135 in a text of 804 bytes.
  mementofuzzing::CIntegerMemento memento;
  memento.values[kAnchorKey] = 100000000;
  memento.values[kSelectionKey] = 120;
  CBrowserNavigationLocation location(nullptr, false);
  location.RestoreState(&memento);
  int32_t anchor = 0;
  int32_t caret = 0;
  // The anchor is held to 802, the text's 804 bytes less the 2 of its end code, while the caret
  // stays at 120. The ends are not put in order, so the anchor may lie after the caret.
  ASSERT_TRUE(location.GetPlaceIn(804, anchor, caret));
  EXPECT_EQ(std::make_pair(anchor, caret), std::make_pair(802, 120));
  location.Dispose();
}

}  // namespace
}  // namespace researchaccplugin

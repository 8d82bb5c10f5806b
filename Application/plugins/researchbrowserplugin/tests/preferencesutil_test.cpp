/*
 * Checks how the preferences utility turns stored values into point sizes, colours and multimedia
 * kinds, and how it behaves once the plug-in behind it is gone. The tests write through the
 * fixture's Put into the instance scope, which lies over the defaults set by the fixture, and then
 * ask the utility. A value put once stays for the rest of its test, so later steps depend on
 * earlier ones. Both suite names are aliases of one fixture and differ only in the test names they
 * give.
 */
#include <gtest/gtest.h>

#include <optional>

#include "appframework/preferences/scopedpreferencestore.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "researchbrowserplugin/researchbrowserpluginpreferencesutil.h"
#include "researchbrowserplugin/tests/pluginfixture.h"

namespace researchbrowserplugin {
namespace {

using PluginIdentity = plugintest::PluginTest;
using PreferencesUtil = plugintest::PluginTest;

// The utility can still be called after the plug-in has been released, which the first test relies
// on.
CResearchBrowserPluginPreferencesUtil& Util() {
  return CResearchBrowserPluginPreferencesUtil::GetInstance();
}

TEST_F(PluginIdentity, ThePluginIsMadeOnFirstUseOfItsIdAndForgottenWhenItGoes) {
  auto* registry = appframework::ext::CPluginRegistry::GetInstance();
  // The fixture has registered the plug-in but not made it; asking the registry for it below is
  // what does so.
  EXPECT_EQ(CResearchBrowserPlugin::GetDefault(), nullptr);
  EXPECT_TRUE(registry->GetStartedPluginIds().empty());

  sgutil::TMngPointer<appframework::CPlugin> plugin =
      registry->GetPlugin(u"sg.ui.researchBrowserPlugin");
  ASSERT_NE(plugin.Get(), nullptr);
  EXPECT_EQ(CResearchBrowserPlugin::GetDefault(), plugin.Get());
  EXPECT_EQ(registry->GetPluginId(plugin.Get()), u"sg.ui.researchBrowserPlugin");
  // The store is the plug-in's: what the instance scope holds reads back.
  PreferencesUtil::Put(u"BrowserTextFont", std::u16string(u"Gentium"));
  EXPECT_EQ(Util().GetBrowserTextFont(), u"Gentium");

  // The test's own pointer goes before the registry lets go, since a pointer still held would keep
  // the plug-in from being destroyed.
  plugin.Reset();
  registry->ReleaseForNextTest();
  EXPECT_EQ(CResearchBrowserPlugin::GetDefault(), nullptr) << "no pointer to a destroyed plug-in";
  EXPECT_EQ(Util().GetPreferenceStore().Get(), nullptr);
  EXPECT_EQ(Util().GetBrowserFontPointSize(), 10) << "no store: the default size";
}

// Relative size 2 keeps the size, 0 and 1 enlarge it, 3 and 4 shrink it. The fraction is cut off,
// not rounded, and the bounds apply to the result: 10 at 0 scales to 15.5, which gives 15 under a
// maximum of 48 but 14 under 14. In the last rows the scaled size exceeds INT32_MAX, so it has to
// be limited before it becomes an int32_t again.
TEST_F(PreferencesUtil, ScalingByTheRelativeSizeStaysWithinTheMinimumAndMaximum) {
  struct SRow {
    int32_t size;
    int32_t relative;
    int32_t minimum;
    int32_t maximum;
    int32_t expected;
  };
  const SRow rows[] = {
      {10, 0, 6, 14, 14},  // 15.5 cut to the maximum
      {10, 0, 6, 48, 15},  // truncated
      {10, 1, 6, 48, 12},
      {10, 2, 6, 48, 10},
      {10, 3, 9, 48, 9},  // 8.33 raised to the minimum
      {10, 3, 6, 48, 8},
      {20, 4, 6, 48, 12},
      {10, 4, 6, 48, 6},
      {10, 5, 6, 48, 10},
      {10, -1, 6, 48, 10},  // unknown relative sizes keep the size
      // A maximum as large as the file can hold: the scaled size still fits.
      {2000000000, 0, 6, INT32_MAX, INT32_MAX},
      {2000000000, 1, 6, INT32_MAX, INT32_MAX},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(testing::Message() << row.size << " at " << row.relative << " in [" << row.minimum
                                    << ", " << row.maximum << "]");
    // Both bounds are stored anew for each row, as those of the row before would otherwise still
    // hold.
    Put(u"MinimumFontPointSizeForRelativeTextSize", row.minimum);
    Put(u"MaximumFontPointSizeForRelativeTextSize", row.maximum);
    EXPECT_EQ(Util().ScalePointSize(row.size, row.relative), row.expected);
  }
}

TEST_F(PreferencesUtil, StoredPointSizesOfAnyValueAreHandedOutWithinTheBounds) {
  struct SRow {
    int32_t stored;
    std::optional<int32_t> expected;  // none: anything within [6, 48]
  };
  // Only the positive sizes have a fixed answer: 1000000 is cut to 48 and 10 stays. For zero and
  // negative values each getter may choose its own size as long as it lies within the bounds.
  const SRow rows[] = {
      {0, std::nullopt}, {-5, std::nullopt}, {1000000, 48}, {10, 10}, {INT32_MIN, std::nullopt}};
  for (const SRow& row : rows) {
    SCOPED_TRACE(testing::Message() << "stored " << row.stored);
    Put(u"BrowserFontPointSize", row.stored);
    Put(u"PrinterFontPointSize", row.stored);
    Put(u"ToolTipFontPointSize", row.stored);
    for (int32_t relative = 0; relative <= 4; ++relative) {
      Put(u"RelativeTextSize", relative);
      const int32_t effective = Util().GetEffectiveBrowserFontPointSize();
      EXPECT_GE(effective, 6);
      EXPECT_LE(effective, 48);
    }
    // The loop above leaves the relative size at 4, yet a stored 10 must come back as 10: these
    // getters keep to the bounds but do not scale.
    for (const int32_t size : {Util().GetBrowserFontPointSize(), Util().GetPrinterFontPointSize(),
                               Util().GetStoredToolTipFontPointSize(),
                               Util().GetToolTipFontPointSize(true, row.stored)}) {
      EXPECT_GE(size, 6);
      EXPECT_LE(size, 48);
      if (row.expected) {
        EXPECT_EQ(size, *row.expected);
      }
    }
  }
  // Bounds that are missing, below 1 or out of order are 6 and 48.
  Put(u"BrowserFontPointSize", 100);
  // Back to the size that does not scale, so that the stored 100 meets the bounds unchanged.
  Put(u"RelativeTextSize", 2);
  Put(u"MinimumFontPointSizeForRelativeTextSize", 30);
  Put(u"MaximumFontPointSizeForRelativeTextSize", 20);
  // With a minimum of 30 above a maximum of 20, both are set aside and 100 is cut to 48, not to
  // 20.
  EXPECT_EQ(Util().GetEffectiveBrowserFontPointSize(), 48);
  Put(u"MinimumFontPointSizeForRelativeTextSize", 0);
  Put(u"MaximumFontPointSizeForRelativeTextSize", 20);
  // One bad bound discards the pair: the minimum of 0 also costs the maximum of 20, which would be
  // valid alone.
  EXPECT_EQ(Util().GetMinimumFontPointSize(), 6);
  EXPECT_EQ(Util().GetMaximumFontPointSize(), 48);
}

// The stored 12, the passed 30 and the default 9 all differ, so each result shows where it came
// from. With script-based fonts on, the source decides and the passed size is ignored; with them
// off, the flag chooses between the passed size and 9.
TEST_F(PreferencesUtil, ScriptBasedToolTipSizesFollowTheirSource) {
  Put(u"EnableScriptBasedFontsForBrowser", true);
  Put(u"ToolTipFontPointSize", 12);
  struct SRow {
    int32_t source;
    int32_t expected;
  };
  // Source 2 names no size: the default, not 0.
  for (const SRow& row : {SRow{0, 12}, SRow{1, 9}, SRow{2, 9}}) {
    SCOPED_TRACE(row.source);
    Put(u"ToolTipFontSource", row.source);
    EXPECT_EQ(Util().GetToolTipFontPointSize(true, 30), row.expected);
  }
  Put(u"EnableScriptBasedFontsForBrowser", false);
  EXPECT_EQ(Util().GetToolTipFontPointSize(true, 30), 30);
  EXPECT_EQ(Util().GetToolTipFontPointSize(false, 30), 9) << "the desktop's interface size";
}

TEST_F(PreferencesUtil, PreferredMultimediaAnswersAKindOnlyForOneToFour) {
  struct SRow {
    int32_t stored;
    bool answer;
    int32_t kind;  // the kind after the call; it was 7 before
  };
  // Stored values count from 1 and kinds from 0, so 4 gives kind 3. A value of 0 or less leaves
  // the kind alone, but 5 sets it to 0 and still answers false, so a caller must go by the answer
  // and not by the kind.
  const SRow rows[] = {{0, false, 7}, {-3, false, 7}, {1, true, 0}, {4, true, 3}, {5, false, 0}};
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.stored);
    Put(u"PreferredMultimedia", row.stored);
    int32_t kind = 7;
    EXPECT_EQ(Util().GetPreferredMultimedia(kind), row.answer);
    EXPECT_EQ(kind, row.kind);
  }
}

TEST_F(PreferencesUtil, LinkColoursAreReadAsRedGreenBlueAndTheRelativeSizeIsStored) {
  Put(u"HoverLinkTextColorRGB", 0x123456);
  const sggui::CColor hover = Util().GetHoverLinkColor();
  EXPECT_EQ(hover.GetRed(), 0x12);
  EXPECT_EQ(hover.GetGreen(), 0x34);
  EXPECT_EQ(hover.GetBlue(), 0x56);
  // Red is 0 here and green and blue are 0x80; with red and blue exchanged the value would be
  // 0x808000.
  EXPECT_EQ(Util().GetUnvisitedLinkColor().GetValue(), 0x008080u) << "the default scope's";

  Util().SetRelativeTextSize(3);
  // Read straight from the instance scope with -1 as the fallback, so the setter must have written
  // there and not into the default scope.
  EXPECT_EQ(Instance()->GetInt(u"RelativeTextSize", -1), 3);
  EXPECT_EQ(Util().GetRelativeTextSize(), 3);
}

}  // namespace
}  // namespace researchbrowserplugin

// The preferences facade over the real stores of a fresh profile: the
// defaults it reads back, the scaling of point sizes, which setters write
// and announce what, the gating of the accessibility switches, and getters
// that stay within their ranges whatever a hand-edited store holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/internal/fontsizes.h"
#include "app/preferences/preferencedefaults.h"
#include "facadefixture.h"

namespace apptest {
namespace {

using Facade = CApplicationPreferencesFacade;

// Packs red into the high byte, so Rgb(128, 0, 0) is 0x800000. The parts are not masked: a value
// above 255 would spill into the neighbouring colour. The result is 64 bits wide to match
// Row::expected.
int64_t Rgb(int r, int g, int b) { return (r << 16) | (g << 8) | b; }

// Plug-ins and views torn down at exit may still ask the facade from their
// destructors, also when they were made before it. Checked in a fresh run of
// this program, in which nothing has made the facade yet.
TEST(FacadeDeathTest, TheFacadeOutlivesStaticObjectsMadeBeforeIt) {
  // The threadsafe style starts the program anew for the child and runs only this test up to the
  // death statement, where the fast style would fork the current process with whatever earlier
  // tests had already made.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        struct SAsksAtExit {
          // Static objects are destroyed in the reverse order of their construction. This one is
          // complete before the first GetInstance() call below, so its destructor runs after that
          // of a facade held as an ordinary static object; a crash there would spoil the exit code
          // 0 the test expects.
          ~SAsksAtExit() { CApplicationPreferencesFacade::GetInstance()->GetSearchType(); }
        };
        static SAsksAtExit asksAtExit;
        CApplicationPreferencesFacade::GetInstance()->GetSearchType();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(FacadeTest, FreshProfileReadsTheInstalledDefaults) {
  struct Row {
    const char* what;
    // Booleans, integers and colour values all convert to int64_t, so one table can hold them,
    // with true as 1. The getter runs only when the loop calls read, not while the table is built.
    std::function<int64_t()> read;
    int64_t expected;
  };
  Facade& f = facade;
  const auto text = [&f] { return f.GetTextSettings(); };
  const auto accessible = [&f] { return f.GetAccessibleTextSettings(); };
  // These are the stored switches, whatever the master switch says. In the table the raw marginals
  // switch reads 1 while AccessibilityEnabled is 0, whereas the gated footnotes getter reads 0
  // under the same conditions.
  const auto raw = [&f] { return f.GetAccessibilitySettings(); };
  const auto citation = [&f] { return f.GetCitationSettings(); };
  const Row rows[] = {
      {"ExtractBibleCitation", [&] { return f.GetExtractBibleCitation(); }, 1},
      {"ExtractPubReference", [&] { return f.GetExtractPubReference(); }, 0},
      {"ExtractQuestion", [&] { return f.GetExtractQuestion(); }, 0},
      {"ExtractFootnote", [&] { return f.GetExtractFootnote(); }, 0},
      {"ExtractShowParagraphNumber", [&] { return f.GetExtractShowParagraphNumber(); }, 1},
      {"SynchAccept", [&] { return f.GetSynchAccept(); }, 1},
      {"SynchAutomatic", [&] { return f.GetSynchAutomatic(); }, 0},
      {"SynchBringToFront", [&] { return f.GetSynchBringToFront(); }, 0},
      {"SynchProximity", [&] { return f.GetSynchProximity(); }, 1},
      {"SynchHighlight", [&] { return f.GetSynchHighlight(); }, 1},
      {"SearchType", [&] { return f.GetSearchType(); }, 1},
      {"SpaceCharacter", [&] { return f.GetSpaceCharacter(); }, 0},
      {"AccessibilityEnabled", [&] { return f.GetAccessibilityEnabled(); }, 0},
      {"StartUpHelpDocumentPrinting", [&] { return f.GetStartUpHelpDocumentPrinting(); }, 1},
      {"BrowserFontPointSize", [&] { return f.GetBrowserFontPointSize(2); }, 10},
      {"effective browser point size", [&] { return f.GetEffectiveBrowserFontPointSize(); }, 10},
      {"PrinterFontPointSize", [&] { return f.GetPrinterFontPointSize(); }, 10},
      {"ToolTipFontPointSize", [&] { return text().toolTipPointSize; }, 9},
      {"UseBrowserToolTipSettings", [&] { return f.GetUseBrowserToolTipSettings(); }, 0},
      {"RelativeTextSize", [&] { return f.GetRelativeTextSize(); }, 2},
      {"SearchTextBackgroundColorRGB", [&] { return f.GetSearchTextBackgroundColor().GetValue(); },
       Rgb(0, 255, 255)},
      {"BibleVerseTextInContextColorRGB",
       [&] { return f.GetBibleVerseTextInContextColor().GetValue(); }, Rgb(128, 0, 0)},
      {"HoverLinkTextColorRGB", [&] { return f.GetHoverLinkTextColor().GetValue(); },
       Rgb(0, 0, 255)},
      {"VisitedLinkTextColorRGB", [&] { return f.GetVisitedLinkTextColor().GetValue(); },
       Rgb(128, 128, 128)},
      {"UnvisitedLinkTextColorRGB", [&] { return f.GetUnvisitedLinkTextColor().GetValue(); },
       Rgb(0, 128, 128)},
      {"SyncTextBackgroundColorRGB", [&] { return f.GetSyncTextBackgroundColor().GetValue(); },
       Rgb(255, 255, 0)},
      {"second sync colour", [&] { return f.GetSyncTextSecondaryColor().GetValue(); },
       Rgb(255, 255, 0)},
      {"default second sync colour",
       [&] { return f.GetDefaultSyncTextSecondaryColor().GetValue(); }, Rgb(255, 255, 0)},
      {"high-contrast hover", [&] { return f.GetHighContrastHoverLinkTextColor().GetValue(); }, 0},
      {"high-contrast visited", [&] { return f.GetHighContrastVisitedLinkTextColor().GetValue(); },
       0},
      {"high-contrast unvisited",
       [&] { return f.GetHighContrastUnvisitedLinkTextColor().GetValue(); }, 0},
      {"accessible hover", [&] { return accessible().hoverLink.GetValue(); }, Rgb(0, 0, 255)},
      {"accessible browser point size", [&] { return accessible().browserPointSize; }, 10},
      {"MinimumFontPointSizeForRelativeTextSize",
       [&] { return f.GetMinimumFontPointSizeForRelativeTextSize(); }, 6},
      {"MaximumFontPointSizeForRelativeTextSize",
       [&] { return f.GetMaximumFontPointSizeForRelativeTextSize(); }, 48},
      {"raw ReadingAutomaticallyEnabled", [&] { return raw().readingAutomaticallyEnabled; }, 1},
      {"raw AccessibilityDocumentNavigationEnabled",
       [&] { return raw().documentNavigationEnabled; }, 1},
      {"raw DescriptiveAudio", [&] { return raw().descriptiveAudio; }, 1},
      {"raw AccessibilityDisplay", [&] { return raw().accessibilityDisplay; }, 0},
      {"raw ReadingVerseNumbersEnabled", [&] { return raw().readingVerseNumbersEnabled; }, 0},
      {"raw ReadingMarginalsEnabled", [&] { return raw().readingMarginalsEnabled; }, 1},
      {"gated ReadingFootnotesEnabled", [&] { return f.GetReadingFootnotesEnabled(); }, 0},
      {"DocumentReadingInBackgroundAllowed",
       [&] { return f.GetDocumentReadingInBackgroundAllowed(); }, 0},
      {"SpeakingRate", [&] { return f.GetSpeakingRate(); }, 0},
      {"AccessibilityCaretFrameColorRGB",
       [&] { return f.GetAccessibilityCaretFrameColor().GetValue(); }, Rgb(255, 0, 0)},
      {"AccessibilityCaretFrameTransparency",
       [&] { return f.GetAccessibilityCaretFrameTransparency(); }, 50},
      {"CitationPlacement", [&] { return citation().placement; }, 0},
      {"CitationShowParentheses", [&] { return citation().showParentheses; }, 1},
      {"CitationShowQuotationMarks", [&] { return citation().showQuotationMarks; }, 0},
      {"CitationShowVerseNumbers", [&] { return citation().showVerseNumbers; }, 1},
      {"CitationShowCitationsInBold", [&] { return citation().showCitationsInBold; }, 1},
      {"CitationAllCapitals", [&] { return citation().allCapitals; }, 0},
      {"default screen-reader support", [&] { return f.GetDefaultScreenReaderSupport(); }, 0},
  };
  for (const Row& row : rows) {
    // The failing line is the same for the whole table, so the trace is what names the row.
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.read(), row.expected);
  }
  // Texts do not fit the numeric table and are compared one by one.
  EXPECT_EQ(f.GetResearchDocumentBrowserEditorId(),
            u"sg.ui.researchBrowserPlugin.researchDocumentBrowserEditor");
  EXPECT_EQ(f.GetImageViewerEditorId(), u"sg.ui.researchBrowserPlugin.researchImageViewerEditor");
  EXPECT_EQ(f.GetHTMLViewerEditorId(), u"sg.ui.researchBrowserPlugin.researchHTMLBrowserEditor");
  // "Arial" whether or not it is installed: it is the first candidate and
  // the fallback.
  EXPECT_EQ(f.GetBrowserTextFont(), u"Arial");
  EXPECT_EQ(f.GetSpeechSettings(), u"");
  // Both output arguments start with values other than the expected ones, so a call that left them
  // untouched would fail.
  std::u16string face;
  int32_t size = 0;
  f.GetDefaultAccessibleBrowserTextFont(face, size);
  EXPECT_EQ(face, u"Arial");
  // This default is separate from the stored accessible size: a fresh profile answers 10 for
  // accessible().browserPointSize in the table above, but 18 here.
  EXPECT_EQ(size, 18);
}

// The application's initializer fills the accessibility and citation nodes
// too: they hold their defaults even when one of their stores is the first
// the facade reaches.
TEST_F(FacadeTest, AccessibilityAndCitationDefaultsAreThereWhicheverStoreComesFirst) {
  // No getter of the application store may be called before this line, or the accessibility store
  // would no longer be the first one reached and the case under test would be gone.
  EXPECT_EQ(facade.GetAccessibilityCaretFrameTransparency(), 50);
  EXPECT_TRUE(facade.GetCitationSettings().showParentheses);
}

// Index 2 leaves the size as it is, lower indices enlarge it and higher ones reduce it, down to
// index 4.
TEST_F(FacadeTest, ScaleFontPointSizeFollowsTheIndexAndTheStoredBounds) {
  struct Row {
    int32_t size;
    int32_t index;
    int32_t expected;
  };
  // The stored bounds, 6 and 48 in a fresh profile, do not apply in each case. At the neutral
  // index only the fixed range 1 to 1638 holds: -5 gives 1 and 100000 gives 1638. When enlarging,
  // the minimum is not applied either: 0 at index 0 gives 1, not 6. An index outside 0 to 4 counts
  // as neutral, so 10 stays 10 at 7 and at -1. The two extremes of int32_t check that scaling does
  // not overflow.
  const Row rows[] = {
      {10, 0, 15},
      {10, 1, 12},
      {10, 2, 10},
      {10, 3, 8},
      {10, 4, 6},
      {8, 4, 6},    // 5 raised to the minimum
      {40, 0, 48},  // 62 lowered to the maximum
      {10, 7, 10},
      {10, -1, 10},
      {-5, 2, 1},
      {0, 0, 1},
      {100000, 2, 1638},
      {std::numeric_limits<int32_t>::max(), 0, 48},
      {std::numeric_limits<int32_t>::min(), 4, 6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.size << " at index " << row.index);
    EXPECT_EQ(facade.ScaleFontPointSize(row.size, row.index), row.expected);
  }
  // The bounds are read at every call.
  BrowserStore()->SetValue(u"MaximumFontPointSizeForRelativeTextSize", 12);
  // The same call gave 15 in the table; the maximum just written lowers it to 12, although this
  // facade had already scaled with the old one.
  EXPECT_EQ(facade.ScaleFontPointSize(10, 0), 12);
}

TEST_F(FacadeTest, StoredPointSizesAndResolutionsOutsideTheirRangeAreHeldToIt) {
  BrowserStore()->SetValue(u"BrowserFontPointSize", -5);
  // Index 2 does not scale, so the 1 comes from the lower end of the allowed range alone.
  EXPECT_EQ(facade.GetBrowserFontPointSize(2), 1);
  EXPECT_EQ(facade.GetTextSettings().browserPointSize, 1);
  // The stored value stays as the user wrote it.
  EXPECT_EQ(BrowserStore()->GetInt(u"BrowserFontPointSize"), -5);
  // A point is 1/72 inch, so 12 pixels at 96 dots per inch are 12 * 72 / 96 = 9 points. A
  // resolution of zero or below is replaced by 96, which also avoids a division by zero.
  EXPECT_EQ(fontsizes::PointSizeOfPixelHeight(12, 0), 9);
  EXPECT_EQ(fontsizes::PointSizeOfPixelHeight(12, -3), 9);
  EXPECT_EQ(fontsizes::PointSizeOfPixelHeight(12, 96), 9);
  // Windows font heights may be negative, and only the magnitude counts: 16 * 72 / 96 = 12.
  EXPECT_EQ(fontsizes::PointSizeOfPixelHeight(-16, 96), 12);
  EXPECT_EQ(fontsizes::SystemStatusFontPixelHeight(96), 12);
  EXPECT_EQ(fontsizes::SystemStatusFontPixelHeight(0), 12);
  // Without a display the resolution is 96.
  EXPECT_EQ(facade.GetSystemToolTipFontPointSize(), 9);
}

// (setter, stored value) → (writes, events): every event any of the four
// stores fires, in order, prefixed with its store; category events come
// from the application store.
TEST_F(FacadeTest, SettersWriteAndAnnounceAsTheirGroupDemands) {
  using Strings = std::vector<std::string>;
  struct Row {
    const char* what;
    // Runs before the recorders are attached, so the events of its own writes do not show up in
    // the row.
    std::function<void()> prepare;
    std::function<void(Facade&)> set;
    Strings events;
  };
  const auto none = [] {};
  // Some setters compare first and stay silent when nothing changes, such as those for
  // AccessibilityEnabled, SearchType and the reading switches. Others write and announce
  // regardless: SynchAccept set to true over true still gives two events. The store prefix shows
  // where a value lands, so SynchAutomatic goes to two stores but SynchProximity only to the
  // browser's. The extract switches announce just the property, with no category event after it.
  const Row rows[] = {
      {"AccessibilityEnabled true over true",
       [] { ApplicationStore()->SetValue(u"AccessibilityEnabled", true); },
       [](Facade& f) { f.SetAccessibilityEnabled(true); },
       {}},
      {"AccessibilityEnabled true over false",
       none,
       [](Facade& f) { f.SetAccessibilityEnabled(true); },
       {"app:AccessibilityEnabled", "app:Accessibility"}},
      {"SynchAccept true over true",
       none,
       [](Facade& f) { f.SetSynchAccept(true); },
       {"app:SynchAccept", "app:Synchronize"}},
      {"SynchAutomatic",
       none,
       [](Facade& f) { f.SetSynchAutomatic(true); },
       {"app:SynchAutomatic", "browser:SynchAutomatic", "app:Synchronize"}},
      {"SynchProximity",
       none,
       [](Facade& f) { f.SetSynchProximity(false); },
       {"browser:SynchProximity", "app:Synchronize"}},
      {"ExtractFootnote",
       none,
       [](Facade& f) { f.SetExtractFootnote(true); },
       {"app:ExtractFootnote"}},
      {"ExtractBibleCitation over the same value",
       none,
       [](Facade& f) { f.SetExtractBibleCitation(true); },
       {"app:ExtractBibleCitation"}},
      {"StartUpHelpDocumentPrinting",
       none,
       [](Facade& f) { f.SetStartUpHelpDocumentPrinting(false); },
       {"app:StartUpHelpDocumentPrinting"}},
      {"SearchType 1 over the fresh 1", none, [](Facade& f) { f.SetSearchType(1); }, {}},
      {"SearchType 2",
       none,
       [](Facade& f) { f.SetSearchType(2); },
       {"app:SearchType", "app:Accessibility"}},
      {"SpaceCharacter 0 over the fresh 0", none, [](Facade& f) { f.SetSpaceCharacter(0); }, {}},
      // Compared with the stored value, not the gated one: with the master
      // switch off the gated getter reads false, and the user's true would
      // otherwise never be switched off.
      {"ReadingFootnotesEnabled false over a stored true, master off",
       none,
       [](Facade& f) { f.SetReadingFootnotesEnabled(false); },
       {"acc:ReadingFootnotesEnabled", "app:Accessibility"}},
      {"ReadingFootnotesEnabled true over true",
       none,
       [](Facade& f) { f.SetReadingFootnotesEnabled(true); },
       {}},
      {"SpeakingRate over the same rate",
       none,
       [](Facade& f) { f.SetSpeakingRate(0); },
       {"acc:SpeakingRate", "app:Accessibility"}},
      {"audio folder over the same text",
       [] { AccessibilityStore()->SetValue(u"AccessibilityAudioFilesOutputFolder", u"/m"); },
       [](Facade& f) { f.SetAccessibilityAudioFilesOutputFolder(u"/m"); },
       {}},
      {"audio folder differing in case",
       [] { AccessibilityStore()->SetValue(u"AccessibilityAudioFilesOutputFolder", u"/m"); },
       [](Facade& f) { f.SetAccessibilityAudioFilesOutputFolder(u"/M"); },
       {"acc:AccessibilityAudioFilesOutputFolder", "app:Accessibility"}},
      {"citation settings",
       none,
       [](Facade& f) { f.SetCitationSettings({}); },
       {"cit:CitationPlacement", "cit:CitationShowParentheses", "cit:CitationShowQuotationMarks",
        "cit:CitationShowLineBetweenCitations", "cit:CitationShowVerseNumbers",
        "cit:CitationShowCitationsInBold", "cit:CitationBibleBookNameForm",
        "cit:CitationAllCapitals", "app:Citations"}},
      // Written straight into the user's node: only the category event.
      {"text settings",
       none,
       [](Facade& f) { f.SetTextSettings(f.GetTextSettings()); },
       {"app:Text"}},
      {"accessible text settings",
       none,
       [](Facade& f) { f.SetAccessibleTextSettings(f.GetAccessibleTextSettings()); },
       {"app:Text"}},
      {"display options",
       none,
       [](Facade& f) { f.SetAccessibilityDisplayOptions({}); },
       {"app:AccessibilityHighVisibilityPubGroupsDisplay",
        "app:AccessibilityHighVisibilitySplitterDisplay",
        "acc:AccessibilityHighContrastBrowserDisplay", "acc:AccessibilityCaretFrameDisplay",
        "acc:AccessibilityCaretFrameColorRGB", "acc:AccessibilityCaretFrameTransparency",
        "app:Accessibility"}},
  };
  // The rows share one profile, so what a setter wrote in one row is still there in the next
  // unless it is reset here. A new row that relies on the fresh value of another key has to add
  // that key to the resets.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Every row starts from the fresh profile's values.
    for (const char16_t* key : {u"AccessibilityEnabled", u"SearchType"})
      ApplicationStore()->SetToDefault(key);
    // Without this, the row that sets the footnotes to false would leave false behind, and the
    // following "true over true" row would see a real change and two unexpected events.
    AccessibilityStore()->SetToDefault(u"ReadingFootnotesEnabled");
    row.prepare();
    // Declared inside the loop, so each row starts with an empty list.
    Strings events;
    // The four recorders append to the same list, which keeps the order of events across stores;
    // separate lists would lose whether the property or its category came first.
    CPropertyRecorder app(events, "app:"), browser(events, "browser:"), acc(events, "acc:"),
        cit(events, "cit:");
    ApplicationStore()->AddPropertyChangeListener(&app);
    BrowserStore()->AddPropertyChangeListener(&browser);
    AccessibilityStore()->AddPropertyChangeListener(&acc);
    CitationStore()->AddPropertyChangeListener(&cit);
    row.set(facade);
    // The recorders are locals of this iteration while the stores live on, so each must be taken
    // off its store before it goes out of scope.
    ApplicationStore()->RemovePropertyChangeListener(&app);
    BrowserStore()->RemovePropertyChangeListener(&browser);
    AccessibilityStore()->RemovePropertyChangeListener(&acc);
    CitationStore()->RemovePropertyChangeListener(&cit);
    // Compares the complete sequence: an extra event, a missing one or a changed order fails.
    EXPECT_EQ(events, row.events);
  }
}

TEST_F(FacadeTest, SetSynchAutomaticChangesBothStoresAndTheGetterReadsTheApplicationStore) {
  facade.SetSynchAutomatic(true);
  EXPECT_TRUE(ApplicationStore()->GetBoolean(u"SynchAutomatic"));
  EXPECT_TRUE(BrowserStore()->GetBoolean(u"SynchAutomatic"));
  // Makes the two stores disagree, so the next line shows which one the getter asks: the browser
  // store would answer false.
  BrowserStore()->SetValue(u"SynchAutomatic", false);
  EXPECT_TRUE(facade.GetSynchAutomatic());
}

TEST_F(FacadeTest, AListenerAddedTwiceHearsEachEventOnceUntilRemoved) {
  std::vector<std::string> events;
  CPropertyRecorder listener(events, "");
  facade.AddPropertyChangeListener(&listener);
  facade.AddPropertyChangeListener(&listener);
  facade.SetSynchAccept(false);
  // One change gives two events, the property and its category. A listener registered twice
  // without a check for duplicates would have heard four.
  EXPECT_EQ(events, (std::vector<std::string>{"SynchAccept", "Synchronize"}));
  // A single removal is enough although the listener was added twice.
  facade.RemovePropertyChangeListener(&listener);
  facade.SetSynchAccept(true);
  // Still the two events from before the removal.
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(FacadeTest, GatedGettersFollowTheMasterAndDisplaySwitches) {
  const TStore acc = AccessibilityStore();
  // With these switches stored as true, a false from a gated getter can only come from the gate.
  // The two high-visibility switches are not in this list, because they are written to the
  // application store; the second loop below relies on them being on by default.
  for (const char16_t* key :
       {u"ReadingAutomaticallyEnabled", u"AccessibilityDocumentNavigationEnabled",
        u"DescriptiveAudio", u"AccessibilityDisplay", u"ReadingParagraphNumbersEnabled",
        u"ReadingVerseNumbersEnabled", u"ReadingFootnotesEnabled", u"ReadingQuestionsEnabled",
        u"ReadingBibleCitationsEnabled", u"ReadingMarginalsEnabled",
        u"AccessibilityHighContrastBrowserDisplay", u"AccessibilityCaretFrameDisplay"}) {
    acc->SetValue(key, true);
  }
  Facade& f = facade;
  // The getters are kept as functions, not as results, so the same list can be read once with the
  // master switch off and again with it on.
  const std::vector<std::pair<const char*, std::function<bool()>>> gated = {
      {"ReadingAutomaticallyEnabled", [&] { return f.GetReadingAutomaticallyEnabled(); }},
      {"DescriptiveAudio", [&] { return f.GetDescriptiveAudio(); }},
      {"AccessibilityDisplay", [&] { return f.GetAccessibilityDisplay(); }},
      {"ReadingParagraphNumbersEnabled", [&] { return f.GetReadingParagraphNumbersEnabled(); }},
      {"ReadingVerseNumbersEnabled", [&] { return f.GetReadingVerseNumbersEnabled(); }},
      {"ReadingFootnotesEnabled", [&] { return f.GetReadingFootnotesEnabled(); }},
      {"ReadingQuestionsEnabled", [&] { return f.GetReadingQuestionsEnabled(); }},
      {"ReadingBibleCitationsEnabled", [&] { return f.GetReadingBibleCitationsEnabled(); }},
      {"ReadingMarginalsEnabled", [&] { return f.GetReadingMarginalsEnabled(); }},
      {"HighVisibilityPubGroupsDisplay",
       [&] { return f.GetAccessibilityHighVisibilityPubGroupsDisplay(); }},
      {"HighVisibilitySplitterDisplay",
       [&] { return f.GetAccessibilityHighVisibilitySplitterDisplay(); }},
      {"HighContrastBrowserDisplay",
       [&] { return f.GetAccessibilityHighContrastBrowserDisplay(); }},
      {"CaretFrameDisplay", [&] { return f.GetAccessibilityCaretFrameDisplay(); }},
  };
  for (const auto& [what, read] : gated) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(read());
  }
  // Taken while the master switch is off: the raw settings must still show what is stored, so that
  // an options page, for example, would not show the user's choices as lost.
  const Facade::SAccessibilitySettings raw = f.GetAccessibilitySettings();
  EXPECT_FALSE(raw.accessibilityEnabled);
  for (const bool value :
       {raw.readingAutomaticallyEnabled, raw.documentNavigationEnabled, raw.descriptiveAudio,
        raw.accessibilityDisplay, raw.readingParagraphNumbersEnabled,
        raw.readingVerseNumbersEnabled, raw.readingFootnotesEnabled, raw.readingQuestionsEnabled,
        raw.readingBibleCitationsEnabled, raw.readingMarginalsEnabled}) {
    EXPECT_TRUE(value);
  }
  // Not gated.
  EXPECT_TRUE(f.GetAccessibilityDocumentNavigationEnabled());
  EXPECT_EQ(f.GetAccessibilityCaretFrameTransparency(), 50);

  // The only change between the two loops, so it alone accounts for the answers turning from false
  // to true.
  f.SetAccessibilityEnabled(true);
  for (const auto& [what, read] : gated) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(read());
  }
  // The display switches need "AccessibilityDisplay" as well.
  acc->SetValue(u"AccessibilityDisplay", false);
  // The display getters depend on two switches: the master is still on here, and
  // AccessibilityDisplay alone turns them off. The reading getter below depends on the master only
  // and stays true.
  EXPECT_FALSE(f.GetAccessibilityHighContrastBrowserDisplay());
  EXPECT_FALSE(f.GetAccessibilityHighVisibilityPubGroupsDisplay());
  EXPECT_TRUE(f.GetReadingFootnotesEnabled());
}

TEST_F(FacadeTest, EffectiveLinkColoursComeFromTheStoreOfTheMode) {
  // Two different values in the accessibility store, both unlike the browser store's default blue,
  // so each answer below tells which key it came from.
  AccessibilityStore()->SetValue(u"HoverLinkTextColorRGB", 0x112233);
  AccessibilityStore()->SetValue(u"AccessibilityHighContrastHoverLinkTextColorRGB", 0x445566);
  // With the master switch off the browser store answers, here with its default 0x0000FF, even
  // though the argument is true.
  EXPECT_EQ(facade.GetEffectiveHoverLinkTextColor(true).GetValue(), 0x0000FFu);
  facade.SetAccessibilityEnabled(true);
  // The accessibility store answers now, but the argument alone does not select the high-contrast
  // colour while AccessibilityDisplay is off.
  EXPECT_EQ(facade.GetEffectiveHoverLinkTextColor(true).GetValue(), 0x112233u);
  facade.SetAccessibilityDisplay(true);
  // Master switch, display switch and argument are now all on, which selects the high-contrast
  // key; with false as the argument the next line falls back to the ordinary accessible colour.
  EXPECT_EQ(facade.GetEffectiveHoverLinkTextColor(true).GetValue(), 0x445566u);
  EXPECT_EQ(facade.GetEffectiveHoverLinkTextColor(false).GetValue(), 0x112233u);
}

// The search type is a number, but a store may hold it as a boolean or as text. Booleans map to 1
// and 0, the text form is recognised in capitals too, and a real number such as 2 passes through
// unchanged.
TEST_F(FacadeTest, SearchTypeStoredAsABooleanReadsOneOrZero) {
  ApplicationStore()->SetValue(u"SearchType", true);
  EXPECT_EQ(facade.GetSearchType(), 1);
  ApplicationStore()->SetValue(u"SearchType", false);
  EXPECT_EQ(facade.GetSearchType(), 0);
  ApplicationStore()->SetValue(u"SearchType", u"TRUE");
  EXPECT_EQ(facade.GetSearchType(), 1);
  ApplicationStore()->SetValue(u"SearchType", 2);
  EXPECT_EQ(facade.GetSearchType(), 2);
}

TEST_F(FacadeTest, AnEmptyAudioFolderReadsAsTheComputedFolderWhichIsNotStored) {
  // Nothing is stored in a fresh profile, so the getter falls back to the folder computed by the
  // helper.
  EXPECT_EQ(facade.GetAccessibilityAudioFilesOutputFolder(), GetDefaultAudioFilesOutputFolder());
  // Reading must not write: had the getter saved the computed folder, it would stay fixed in the
  // profile as if the user had chosen it.
  EXPECT_FALSE(AccessibilityStore()->Contains(u"AccessibilityAudioFilesOutputFolder"));
  facade.SetAccessibilityAudioFilesOutputFolder(u"/home/u/Audio");
  EXPECT_EQ(facade.GetAccessibilityAudioFilesOutputFolder(), u"/home/u/Audio");
}

TEST_F(FacadeTest, ResetReadingOptionsSwitchesEveryReadingOptionOffAndAnnouncesOnceMore) {
  std::vector<std::string> events;
  CPropertyRecorder listener(events, "");
  facade.AddPropertyChangeListener(&listener);
  facade.ResetReadingOptions();
  facade.RemovePropertyChangeListener(&listener);
  // Eight options were on in the fresh accessibility node; one more event.
  EXPECT_EQ(std::count(events.begin(), events.end(), "Accessibility"), 9);
  const Facade::SAccessibilitySettings raw = facade.GetAccessibilitySettings();
  // Looks at the stored switches, because the master switch is off in a fresh profile and the
  // gated getters would answer false even if the reset had done nothing.
  EXPECT_FALSE(raw.readingAutomaticallyEnabled || raw.documentNavigationEnabled ||
               raw.descriptiveAudio || raw.readingParagraphNumbersEnabled ||
               raw.readingFootnotesEnabled || raw.readingMarginalsEnabled);
}

// Stored values are user-editable: whatever a store holds under a key, the
// getters of sizes, rates, indices and colours answer within their ranges.
TEST_F(FacadeTest, RangedGettersStayInRangeWhateverTheStoreHolds) {
  // Picked to lie just outside the ranges checked below: -11 and 11 for the speaking rate, 101 for
  // the transparency, 5 for the relative size, 1639 for point sizes and 0x01000000 for colours,
  // plus both ends of int32_t for overflow.
  const int32_t numbers[] = {
      std::numeric_limits<int32_t>::min(), -100000, -11, -5, -1, 0, 5, 11, 101, 1639, 0x01000000,
      std::numeric_limits<int32_t>::max()};
  // Texts that a number parser may stumble over: words, an exponent, a signed hexadecimal number,
  // a leading space, and twenty digits that do not fit into 64 bits.
  const char16_t* texts[] = {u"",   u"abc", u"true", u"1e9", u"-0x10", u"99999999999999999999",
                             u" 12"};
  // The plug-in id is part of each entry because the same key exists in more than one store, as
  // BrowserFontPointSize and RelativeTextSize do.
  const struct {
    const char16_t* pluginId;
    const char16_t* key;
  } keys[] = {
      {kResearchBrowserPluginId, u"BrowserFontPointSize"},
      {kResearchBrowserPluginId, u"PrinterFontPointSize"},
      {kResearchBrowserPluginId, u"ToolTipFontPointSize"},
      {kResearchBrowserPluginId, u"RelativeTextSize"},
      {kResearchBrowserPluginId, u"MinimumFontPointSizeForRelativeTextSize"},
      {kResearchBrowserPluginId, u"MaximumFontPointSizeForRelativeTextSize"},
      {kResearchBrowserPluginId, u"HoverLinkTextColorRGB"},
      {kResearchBrowserPluginId, u"UseBrowserToolTipSettings"},
      {kResearchAccPluginId, u"BrowserFontPointSize"},
      {kResearchAccPluginId, u"RelativeTextSize"},
      {kResearchAccPluginId, u"SpeakingRate"},
      {kResearchAccPluginId, u"AccessibilityCaretFrameTransparency"},
      {kResearchAccPluginId, u"AccessibilityCaretFrameColorRGB"},
      {kResearchAccPluginId, u"AccessibilityHighContrastHoverLinkTextColorRGB"},
  };
  Facade& f = facade;
  // Asks the whole set of getters after each write, not just the one belonging to the key, because
  // one stored value can feed several answers: the hover colour, for instance, comes back from its
  // plain getter and, depending on the mode, from the effective one.
  const auto check = [&f] {
    // Both ends are included. The 64-bit parameters take the getters' values without narrowing
    // them, so a wild value cannot be cut down into the range.
    const auto inRange = [](int64_t value, int64_t low, int64_t high) {
      return value >= low && value <= high;
    };
    // Goes one step beyond the valid indices 0 to 4 on both sides, so a bad index is combined with
    // each bad stored value.
    for (int32_t index = -1; index <= 5; ++index) {
      EXPECT_TRUE(inRange(f.GetBrowserFontPointSize(index), 1, 1638)) << index;
    }
    EXPECT_TRUE(inRange(f.GetEffectiveBrowserFontPointSize(), 1, 1638));
    EXPECT_TRUE(inRange(f.GetPrinterFontPointSize(), 1, 1638));
    EXPECT_TRUE(inRange(f.GetEffectiveToolTipFontPointSize(), 1, 1638));
    EXPECT_TRUE(inRange(f.GetMinimumFontPointSizeForRelativeTextSize(), 1, 1638));
    EXPECT_TRUE(inRange(f.GetMaximumFontPointSizeForRelativeTextSize(), 1, 1638));
    EXPECT_TRUE(inRange(f.GetRelativeTextSize(), 0, 4));
    EXPECT_TRUE(inRange(f.GetSpeakingRate(), -10, 10));
    EXPECT_TRUE(inRange(f.GetAccessibilityCaretFrameTransparency(), 0, 100));
    // The settings structures are checked as well, since callers can take their sizes from there
    // instead of from the single getters.
    const Facade::STextSettings text = f.GetTextSettings();
    const Facade::SAccessibleTextSettings accessible = f.GetAccessibleTextSettings();
    for (const int32_t size :
         {text.browserPointSize, text.printerPointSize, text.toolTipPointSize,
          accessible.browserPointSize, accessible.printerPointSize, accessible.toolTipPointSize}) {
      EXPECT_TRUE(inRange(size, 1, 1638)) << size;
    }
    EXPECT_TRUE(inRange(text.relativeTextSize, 0, 4));
    EXPECT_TRUE(inRange(accessible.relativeTextSize, 0, 4));
    for (const sggui::CColor& color :
         {f.GetHoverLinkTextColor(), f.GetEffectiveHoverLinkTextColor(true),
          f.GetAccessibilityCaretFrameColor(), f.GetHighContrastHoverLinkTextColor(),
          accessible.highContrastHoverLink}) {
      // A colour has 24 bits, so 0xFFFFFF is the largest value allowed; a stored 0x01000000 is one
      // above it.
      EXPECT_LE(color.GetValue(), 0xFFFFFFu);
    }
  };
  // Both switches are on so that the effective getters take the accessibility path; with the mode
  // off they would answer from the browser store and the broken accessibility values would not
  // reach them.
  facade.SetAccessibilityEnabled(true);
  facade.SetAccessibilityDisplay(true);
  for (const auto& key : keys) {
    const TStore store = Store(key.pluginId);
    for (const int32_t number : numbers) {
      // The expectations sit inside the lambda, so a failure reports the same line for each key
      // and value; only the trace tells which combination caused it.
      SCOPED_TRACE(testing::Message()
                   << std::string(key.key, key.key + std::char_traits<char16_t>::length(key.key))
                   << " = " << number);
      // Written straight into the store, past the facade's setters, as a hand-edited profile would
      // be.
      store->SetValue(key.key, number);
      check();
    }
    for (const char16_t* text : texts) {
      SCOPED_TRACE(testing::Message()
                   << std::string(key.key, key.key + std::char_traits<char16_t>::length(key.key))
                   << " = text "
                   << std::string(text, text + std::char_traits<char16_t>::length(text)));
      store->SetValue(key.key, std::u16string(text));
      check();
    }
    // Restores the key before the next one is tried, so that only one key holds a bad value at a
    // time and a failure can be put down to it.
    store->SetToDefault(key.key);
  }
}

}  // namespace
}  // namespace apptest

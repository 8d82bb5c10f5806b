/*
 * Builds the three tables of default values, one for each node in ENode, and writes a chosen table
 * into a preference node. The browser and accessibility tables are put together from rows of their
 * own, the shared string-table rows and the matching column of the reading rows; the framework
 * table stands alone. PutFixedDefaults takes its table from GetFixedDefaults, which builds the
 * tables once and keeps them, and the type held in each value decides which Put method writes it.
 * ScriptFontKey stands apart and composes the keys of the per-script fonts.
 */
#include "ureappframework/ureappframeworkpreferencekeys.h"

#include "appframework/preferences/ipreferences.h"

namespace ureappframework::preferencekeys {

namespace {

// Gives each component eight bits of the result: Rgb(0, 128, 128) is 128 × 256 + 128 = 32896. Each
// component must lie in 0 to 255, for a larger one would carry into the component above it.
constexpr int32_t Rgb(int32_t red, int32_t green, int32_t blue) {
  return red * 65536 + green * 256 + blue;
}

// The reading defaults, the same in the browser's node and (marked R) the
// application's; the accessibility node differs where the second value
// does.
// The values the shipped string table gives: text size 10 points, tool
// tips 9 points and not the browser's settings (its switch reads "0"),
// margins 723. The accessibility node takes the same, and its faces are
// the table's "Arial" as they stand.
constexpr int32_t kTablePointSize = 10;
constexpr int32_t kTableToolTipPointSize = 9;
// Declared double so that the variant holds a double and the margins are written with PutDouble;
// an integer constant would send them to PutInt.
constexpr double kTableMargin = 723.0;
constexpr char16_t kTableFace[] = u"Arial";

// Appends to the rows already present. Both the browser and the accessibility table call this, so
// a size or margin changed here changes in both nodes.
void AddStringTableDefaults(std::vector<SDefault>& rows) {
  rows.insert(rows.end(), {
                              {kBrowserFontPointSize, kTablePointSize},
                              {kPrinterFontPointSize, kTablePointSize},
                              {kToolTipFontPointSize, kTableToolTipPointSize},
                              {kUseBrowserToolTipSettings, false},
                              {kTopMargin, kTableMargin},
                              {kLeftMargin, kTableMargin},
                              {kBottomMargin, kTableMargin},
                              {kRightMargin, kTableMargin},
                          });
}

// Pairs one key with its value for each of two nodes, so that the browser and accessibility tables
// list the same reading keys.
struct SReading {
  const char16_t* key;
  CDefaultValue browser;
  CDefaultValue accessibility;
};

// The two columns differ in two rows, document navigation and descriptive audio, which are false
// for the browser and true for accessibility. The rows are built at the first call and then
// shared; the callers copy the values out.
const std::vector<SReading>& ReadingDefaults() {
  static const std::vector<SReading> rows = {
      {kReadingAutomaticallyEnabled, true, true},
      {kAccessibilityDocumentNavigationEnabled, false, true},
      {kDescriptiveAudio, false, true},
      {kReadingParagraphNumbersEnabled, true, true},
      {kReadingVerseNumbersEnabled, false, false},
      {kReadingFootnotesEnabled, true, true},
      {kReadingQuestionsEnabled, true, true},
      {kReadingBibleCitationsEnabled, true, true},
      {kReadingMarginalsEnabled, true, true},
      {kSpeakingRate, int32_t{0}, int32_t{0}},
      {kSpeechSettings, std::u16string(), std::u16string()},
      {kDocumentSpeechSettings, std::u16string(), std::u16string()},
      {kAccessibilityDisplay, false, false},
      {kAccessibilityHighContrastBrowserDisplay, true, true},
      {kAccessibilityCaretFrameDisplay, true, true},
  };
  return rows;
}

// Text values are wrapped in std::u16string because a bare literal is a pointer, which the variant
// may turn into a bool, depending on the library's rules. No key occurs twice in the finished
// table; a second row for a key would be put after the first.
std::vector<SDefault> Browser() {
  std::vector<SDefault> rows = {
      {kHoverLinkTextColorRGB, Rgb(0, 0, 255)},
      {kVisitedLinkTextColorRGB, Rgb(128, 128, 128)},
      {kUnvisitedLinkTextColorRGB, Rgb(0, 128, 128)},
      {kRelativeTextSize, int32_t{2}},
      {kSyncTextBackgroundColorRGB, Rgb(255, 255, 0)},
      {kSearchTextBackgroundColorRGB, Rgb(0, 255, 255)},
      {kBibleVerseTextInContextColorRGB, Rgb(128, 0, 0)},
      {kSynchAutomatic, false},
      {kSynchProximity, true},
      {kSynchHighlight, true},
      {kPrintColumnCount, int32_t{1}},
      {kLineBetweenColumns, false},
      {kToolbarVisible, true},
      {kImageViewerEditorId,
       std::u16string(u"sg.ui.researchBrowserPlugin.researchImageViewerEditor")},
      {kVideoViewerEditorId,
       std::u16string(u"sg.ui.researchBrowserPlugin.researchVideoViewerEditor")},
      {kMultimediaViewerEditorId,
       std::u16string(u"sg.ui.researchBrowserPlugin.researchMultimediaViewerEditor")},
      {kHTMLViewerEditorId,
       std::u16string(u"sg.ui.researchBrowserPlugin.researchHTMLBrowserEditor")},
      {kResearchDocumentBrowserEditorId,
       std::u16string(u"sg.ui.researchBrowserPlugin.researchDocumentBrowserEditor")},
      {kLocationLeftAligned, false},
      {kEnableScriptBasedFontsForBrowser, false},
      {kMinimumFontPointSizeForRelativeTextSize, int32_t{6}},
      {kMaximumFontPointSizeForRelativeTextSize, int32_t{48}},
      {kBrowserFontSource, int32_t{0}},
      {kPrinterFontSource, int32_t{0}},
      {kShowImages, true},
      {kPreferActualSizeImages, false},
  };
  AddStringTableDefaults(rows);
  for (const SReading& row : ReadingDefaults()) rows.push_back({row.key, row.browser});
  return rows;
}

// Twelve rows, from the hover link colour to the line between columns, repeat the browser's values
// but are written out separately, so a change in one list does not reach the other. The caret
// frame's colour and transparency and the three text faces have rows here and none in the
// browser's table.
std::vector<SDefault> Accessibility() {
  std::vector<SDefault> rows = {
      {kAccessibilityCaretFrameColorRGB, Rgb(255, 0, 0)},
      {kAccessibilityCaretFrameTransparency, int32_t{50}},
      {kHoverLinkTextColorRGB, Rgb(0, 0, 255)},
      {kVisitedLinkTextColorRGB, Rgb(128, 128, 128)},
      {kUnvisitedLinkTextColorRGB, Rgb(0, 128, 128)},
      {kSyncTextBackgroundColorRGB, Rgb(255, 255, 0)},
      {kSearchTextBackgroundColorRGB, Rgb(0, 255, 255)},
      {kBibleVerseTextInContextColorRGB, Rgb(128, 0, 0)},
      {kRelativeTextSize, int32_t{2}},
      {kSynchAutomatic, false},
      {kSynchProximity, true},
      {kSynchHighlight, true},
      {kPrintColumnCount, int32_t{1}},
      {kLineBetweenColumns, false},
      {kBrowserTextFont, std::u16string(kTableFace)},
      {kPrinterTextFont, std::u16string(kTableFace)},
      {kToolTipTextFont, std::u16string(kTableFace)},
  };
  AddStringTableDefaults(rows);
  for (const SReading& row : ReadingDefaults()) rows.push_back({row.key, row.accessibility});
  return rows;
}

// "CitationShowPrefixWithBibleSymbol" and "ImeLookupFindField" have none.
std::vector<SDefault> Framework() {
  return {
      {kCitationPlacement, int32_t{0}},         {kCitationShowParentheses, true},
      {kCitationShowQuotationMarks, false},     {kCitationShowLineBetweenCitations, false},
      {kCitationShowVerseNumbers, true},        {kCitationShowCitationsInBold, true},
      {kCitationBibleBookNameForm, int32_t{0}}, {kCitationAllCapitals, false},
  };
}

}  // namespace

// Joins the parts with slashes: group "BrowserText", script 7 and leaf "OSFont" give
// "BrowserText/7/OSFont". The number is decimal without leading zeros, so readers and writers must
// both build the key here to match.
std::u16string ScriptFontKey(const char16_t* group, uint32_t script, const char16_t* leaf) {
  std::u16string key(group);
  key += u'/';
  // std::to_string gives plain ASCII digits, so widening each char keeps its code.
  for (const char c : std::to_string(script)) key += static_cast<char16_t>(c);
  key += u'/';
  key += leaf;
  return key;
}

// The first call builds all three tables, whichever node is asked for. The reference returned
// stays valid afterwards, so callers need not copy the rows.
const std::vector<SDefault>& GetFixedDefaults(ENode node) {
  static const std::vector<SDefault> browser = Browser();
  static const std::vector<SDefault> accessibility = Accessibility();
  static const std::vector<SDefault> framework = Framework();
  switch (node) {
    case ENode::kResearchBrowser:
      return browser;
    case ENode::kAccessibility:
      return accessibility;
    case ENode::kFramework:
      // Leaves the switch for the return below, which also answers for a value outside the
      // enumeration.
      break;
  }
  return framework;
}

// Tests which alternative each value holds, not what the key is called: kTopMargin holds 723.0 and
// goes to PutDouble, kRelativeTextSize holds int32_t 2 and goes to PutInt.
void PutFixedDefaults(ENode node, appframework::IEclipsePreferences& preferences) {
  for (const SDefault& row : GetFixedDefaults(node)) {
    if (const bool* flag = std::get_if<bool>(&row.value)) {
      preferences.PutBoolean(row.key, *flag);
    } else if (const int32_t* number = std::get_if<int32_t>(&row.value)) {
      preferences.PutInt(row.key, *number);
    } else if (const double* real = std::get_if<double>(&row.value)) {
      preferences.PutDouble(row.key, *real);
    } else {
      // Text is the one alternative left here. A further type added to CDefaultValue needs its own
      // branch above, or std::get would throw std::bad_variant_access.
      preferences.Put(row.key, std::get<std::u16string>(row.value));
    }
  }
}

}  // namespace ureappframework::preferencekeys

/*
 * Fills the default scope of the preferences, the values that hold until the user sets others.
 * InitializeDefaultPreferences writes the application's own node first and then calls the helpers
 * for the accessibility and citation nodes, each of which looks up its node by plugin id. Some
 * defaults are fixed here, others come from string resources or from the default printer. A key
 * belongs to its node, so the same key under two plugin ids is two separate settings.
 */
#include "app/preferences/applicationpreferenceinitializer.h"

#include "app/internal/preferencekeys.h"
#include "app/preferences/preferencedefaults.h"
#include "app/shell/applicationids.h"
#include "appframework/preferences/scopecontexts.h"
#include "sgappshare/defaultprintersettings.h"
#include "sggui/color.h"

namespace {

using appframework::IEclipsePreferences;
using preferencedefaults::AbsoluteNumberOfString;
using preferencedefaults::LeadingNumber;
using preferencedefaults::LoadText;

// Turns a stock index into the colour's value, which is what the preferences hold; the index
// itself is not stored. The cast is there because PutInt takes a signed number.
int32_t StockColor(int32_t index) { return static_cast<int32_t>(sggui::CColor(index).GetValue()); }

void InitializeAccessibilityPluginDefaults() {
  IEclipsePreferences* node = appframework::CDefaultScope().GetNode(kResearchAccPluginId);
  // One face serves browser, printer and tool tips, and one size serves browser and printer.
  // Without the string the face is stored as an empty text.
  const std::u16string face = LoadText(kStringAccessibleFace).value_or(u"");
  const int32_t size = AbsoluteNumberOfString(kStringBrowserPointSize);
  node->Put(kPrefBrowserTextFont, face);
  node->PutInt(kPrefBrowserFontPointSize, size);
  node->Put(kPrefPrinterTextFont, face);
  node->PutInt(kPrefPrinterFontPointSize, size);
  node->Put(kPrefToolTipTextFont, face);
  // A resource that is missing and one that is empty count alike as not given; the size is then
  // read from the fallback string.
  const bool toolTipSizeGiven = !LoadText(kStringToolTipPointSize).value_or(u"").empty();
  node->PutInt(kPrefToolTipFontPointSize,
               AbsoluteNumberOfString(toolTipSizeGiven ? kStringToolTipPointSize
                                                       : kStringToolTipPointSizeFallback));
  // Without this string no default is written and the key stays unset in this node. With it only
  // the exact text "0" means false; "1" and an empty text both give true.
  if (const auto useBrowser = LoadText(kStringUseBrowserToolTipSettings)) {
    node->PutBoolean(kPrefUseBrowserToolTipSettings, *useBrowser != u"0");
  }
  node->PutInt(kPrefRelativeTextSize, 2);
  node->PutInt(kPrefSearchTextBackgroundColor, StockColor(14));
  node->PutInt(kPrefBibleVerseTextInContextColor, StockColor(1));
  node->PutInt(kPrefHoverLinkTextColor, StockColor(12));
  node->PutInt(kPrefVisitedLinkTextColor, StockColor(8));
  node->PutInt(kPrefUnvisitedLinkTextColor, StockColor(6));
  node->PutInt(kPrefSyncTextBackgroundColor, StockColor(11));
  // The same key is also set in the application's node by InitializeDefaultPreferences; a new
  // default for both has to be changed in both places.
  node->PutBoolean(kPrefSynchAutomatic, false);
  node->PutBoolean(kPrefSynchProximity, true);
  node->PutBoolean(kPrefSynchHighlight, true);
  // One string supplies all four margins below. It is read as a whole number and stored as a
  // double, so 2 becomes 2.0.
  const int32_t margin = LeadingNumber(LoadText(kStringPageMargin).value_or(u""));
  // The printer's values as it reports them, 0 included.
  preferencedefaults::PutPrinterDefaults([](const sgappshare::CDefaultPrinterSettings& printer) {
    // The lambda captures nothing, so it looks the node up again; it is the same one as node
    // above. When the printer has no defaults, paper size and orientation both become 1.
    IEclipsePreferences* paper = appframework::CDefaultScope().GetNode(kResearchAccPluginId);
    paper->PutInt(u"PrintPaperSizeID", printer.HasDefaults() ? printer.GetSettings().paperSize : 1);
    paper->PutInt(u"PrintOrientation",
                  printer.HasDefaults() ? printer.GetSettings().orientation : 1);
  });
  for (const char16_t* key : {u"TopMargin", u"LeftMargin", u"BottomMargin", u"RightMargin"}) {
    node->PutDouble(key, static_cast<double>(margin));
  }
  node->PutInt(u"PrintColumnCount", 1);
  node->PutBoolean(u"LineBetweenColumns", false);
  node->PutBoolean(kPrefReadingAutomaticallyEnabled, true);
  node->PutBoolean(kPrefAccessibilityDocumentNavigationEnabled, true);
  node->PutBoolean(kPrefDescriptiveAudio, true);
  node->PutBoolean(kPrefAccessibilityDisplay, false);
  node->PutBoolean(kPrefReadingParagraphNumbersEnabled, true);
  node->PutBoolean(kPrefReadingVerseNumbersEnabled, false);
  node->PutBoolean(kPrefReadingFootnotesEnabled, true);
  node->PutBoolean(kPrefReadingQuestionsEnabled, true);
  node->PutBoolean(kPrefReadingBibleCitationsEnabled, true);
  node->PutBoolean(kPrefReadingMarginalsEnabled, true);
  node->PutInt(kPrefSpeakingRate, 0);
  // Both speech settings start as empty texts, so the keys exist in the default scope from the
  // beginning.
  node->Put(kPrefSpeechSettings, u"");
  node->Put(kPrefDocumentSpeechSettings, u"");
  node->PutBoolean(kPrefAccessibilityHighContrastBrowserDisplay, true);
  node->PutBoolean(kPrefAccessibilityCaretFrameDisplay, true);
  node->PutInt(kPrefAccessibilityCaretFrameColor, StockColor(9));
  node->PutInt(kPrefAccessibilityCaretFrameTransparency, 50);
}

// These go to the framework's node, not the application's, so code that reads them has to ask
// under that plugin id.
void InitializeCitationDefaults() {
  IEclipsePreferences* node = appframework::CDefaultScope().GetNode(kUREAppFrameworkPluginId);
  node->PutInt(kPrefCitationPlacement, 0);
  node->PutBoolean(kPrefCitationShowParentheses, true);
  node->PutBoolean(kPrefCitationShowQuotationMarks, false);
  node->PutBoolean(kPrefCitationShowLineBetweenCitations, false);
  node->PutBoolean(kPrefCitationShowVerseNumbers, true);
  node->PutBoolean(kPrefCitationShowCitationsInBold, true);
  node->PutInt(kPrefCitationBibleBookNameForm, 0);
  node->PutBoolean(kPrefCitationAllCapitals, false);
}

}  // namespace

// The nodes are filled independently. A key written twice to the same node would keep the later
// value, which matters when adding one here that InitializeReadingDefaults may also set.
void CApplicationPreferenceInitializer::InitializeDefaultPreferences() {
  IEclipsePreferences* node = appframework::CDefaultScope().GetNode(kApplicationPluginId);
  node->PutBoolean(kPrefAccessibilityHighVisibilityPubGroupsDisplay, true);
  node->PutBoolean(kPrefAccessibilityHighVisibilitySplitterDisplay, true);
  // The search type is an integer wherever it is read or written: 1, most
  // occurrences. A boolean here would read as whatever the store's
  // conversion makes of "true".
  node->PutInt(kPrefSearchType, 1);
  node->PutBoolean(kPrefSynchAccept, true);
  node->PutBoolean(kPrefSynchAutomatic, false);
  node->PutBoolean(kPrefSynchBringToFront, false);
  node->PutBoolean(kPrefExtractBibleCitation, true);
  node->PutBoolean(kPrefExtractPubReference, false);
  node->PutBoolean(kPrefExtractQuestion, false);
  node->PutBoolean(kPrefExtractFootnote, false);
  node->PutBoolean(kPrefExtractShowParagraphNumber, true);
  node->PutBoolean(kPrefStartUpHelpDocumentPrinting, true);
  node->PutBoolean(kPrefSearchIME, true);
  node->PutBoolean(kPrefPubNaviFindIME, true);
  node->PutBoolean(kPrefWordlistIME, true);
  node->PutBoolean(kPrefShowOtherFileTypesBesidesResearchFavorites, false);
  node->PutBoolean(kPrefReadAloudActivated, false);
  // The reading defaults go into the application's node, which is passed along; the two calls
  // after it take no node and find their own.
  InitializeReadingDefaults(node);
  InitializeAccessibilityPluginDefaults();
  InitializeCitationDefaults();
}

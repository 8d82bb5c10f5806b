/*
 * Fills the default node of the research browser with colours, fonts, sizes, print layout, viewer
 * ids and reading options. Faces, sizes and margins come from the program's string table, so their
 * values follow its texts, while the other values are mostly fixed here. The paper values go
 * through PutPrinterDefaults and may be written again after this method has returned. The
 * per-script fonts and the reading options are left to the shared helpers, which write to the same
 * node.
 */
#include "app/preferences/researchbrowserpreferenceinitializer.h"

#include "app/internal/preferencekeys.h"
#include "app/preferences/preferencedefaults.h"
#include "app/shell/applicationids.h"
#include "appframework/preferences/scopecontexts.h"
#include "sgappshare/defaultprintersettings.h"
#include "sggui/color.h"

namespace {

// Turns a stock colour index into the colour value in the integer form that PutInt stores.
int32_t BrowserStockColor(int32_t index) {
  return static_cast<int32_t>(sggui::CColor(index).GetValue());
}

}  // namespace

void CResearchBrowserPreferenceInitializer::InitializeDefaultPreferences() {
  using preferencedefaults::AbsoluteNumberOfString;
  using preferencedefaults::LeadingNumber;
  using preferencedefaults::LoadText;
  appframework::IEclipsePreferences* node =
      appframework::CDefaultScope().GetNode(kResearchBrowserPluginId);
  node->PutInt(kPrefHoverLinkTextColor, BrowserStockColor(12));
  node->PutInt(kPrefVisitedLinkTextColor, BrowserStockColor(8));
  node->PutInt(kPrefUnvisitedLinkTextColor, BrowserStockColor(6));

  // The first candidate that is installed wins. When none is, the text of kStringBrowserFace stays
  // although that face is missing, and an absent string leaves the face empty. Browser, printer
  // and tool tip text all start with the face found here.
  const std::u16string fallbackFace = LoadText(kStringBrowserFace).value_or(u"");
  std::u16string face = fallbackFace;
  for (const uint16_t candidate : {kStringBrowserFace, kStringAccessibleFace,
                                   kStringThirdFaceCandidate, kStringFourthFaceCandidate}) {
    const std::u16string text = LoadText(candidate).value_or(u"");
    if (IsFontInstalled(text)) {
      face = text;
      break;
    }
  }
  const int32_t size = AbsoluteNumberOfString(kStringBrowserPointSize);
  node->Put(kPrefBrowserTextFont, face);
  node->PutInt(kPrefBrowserFontPointSize, size);
  node->Put(kPrefPrinterTextFont, face);
  node->PutInt(kPrefPrinterFontPointSize, size);
  node->Put(kPrefToolTipTextFont, face);
  // Tests the text and not the number: a string "0" counts as given and yields size 0, while an
  // absent or empty one switches to the fallback string.
  const bool toolTipSizeGiven = !LoadText(kStringToolTipPointSize).value_or(u"").empty();
  node->PutInt(kPrefToolTipFontPointSize,
               AbsoluteNumberOfString(toolTipSizeGiven ? kStringToolTipPointSize
                                                       : kStringToolTipPointSizeFallback));
  // Without the string no default is put at all. With it, only the exact text "0" means false; any
  // other text, even an empty one, means true.
  if (const auto useBrowser = LoadText(kStringUseBrowserToolTipSettings)) {
    node->PutBoolean(kPrefUseBrowserToolTipSettings, *useBrowser != u"0");
  }

  node->PutInt(kPrefRelativeTextSize, 2);
  node->PutInt(kPrefSearchTextBackgroundColor, BrowserStockColor(14));
  node->PutInt(kPrefBibleVerseTextInContextColor, BrowserStockColor(1));
  node->PutInt(kPrefSyncTextBackgroundColor, BrowserStockColor(11));
  node->PutBoolean(kPrefSynchAutomatic, false);
  node->PutBoolean(kPrefSynchProximity, true);
  node->PutBoolean(kPrefSynchHighlight, true);

  // This node never takes a paper size or orientation of 0.
  preferencedefaults::PutPrinterDefaults([](const sgappshare::CDefaultPrinterSettings& printer) {
    // Looks the node up again and captures nothing, because the callback may run long after this
    // method has ended.
    appframework::IEclipsePreferences* paper =
        appframework::CDefaultScope().GetNode(kResearchBrowserPluginId);
    paper->PutInt(u"PrintPaperSizeID", printer.GetPaperSize());
    paper->PutInt(u"PrintOrientation", printer.GetOrientation());
  });
  // Unlike the sizes above, the margin keeps its sign. Only the leading whole number counts, so "2
  // cm" gives 2.0 on all four sides, and an absent string gives 0.
  const double margin = LeadingNumber(LoadText(kStringPageMargin).value_or(u""));
  for (const char16_t* key : {u"TopMargin", u"LeftMargin", u"BottomMargin", u"RightMargin"}) {
    node->PutDouble(key, margin);
  }
  node->PutInt(u"PrintColumnCount", 1);
  node->PutBoolean(u"LineBetweenColumns", false);
  node->PutBoolean(u"ToolbarVisible", true);

  node->Put(kPrefImageViewerEditorId, u"sg.ui.researchBrowserPlugin.researchImageViewerEditor");
  node->Put(kPrefVideoViewerEditorId, u"sg.ui.researchBrowserPlugin.researchVideoViewerEditor");
  node->Put(kPrefMultimediaViewerEditorId,
            u"sg.ui.researchBrowserPlugin.researchMultimediaViewerEditor");
  node->Put(kPrefHTMLViewerEditorId, u"sg.ui.researchBrowserPlugin.researchHTMLBrowserEditor");
  node->Put(kPrefResearchDocumentBrowserEditorId,
            u"sg.ui.researchBrowserPlugin.researchDocumentBrowserEditor");

  node->PutBoolean(u"LocationLeftAligned", false);
  node->PutBoolean(u"EnableScriptBasedFontsForBrowser", false);
  node->PutInt(kPrefMinimumFontPointSize, 6);
  node->PutInt(kPrefMaximumFontPointSize, 48);
  // The two calls use separate key families, such as "BrowserText/0/OSFont" and
  // "PrinterText/0/OSFont", so screen and print fonts can be set independently for each script.
  InitializeFontScriptDefaults(node, u"BrowserFontSource", u"BrowserText");
  InitializeFontScriptDefaults(node, u"PrinterFontSource", u"PrinterText");
  node->PutBoolean(u"ShowImages", true);
  node->PutBoolean(u"PreferActualSizeImages", false);
  InitializeReadingDefaults(node);
}

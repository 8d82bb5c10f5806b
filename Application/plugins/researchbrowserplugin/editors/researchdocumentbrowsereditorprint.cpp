// The document editor's printing: print with and without the dialog, the
// preview and the page setup through the FENK document-printing service,
// with the page settings kept in the plug-in's preferences.

#include <algorithm>
#include <utility>

#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/widgets/locale.h"
#include "appframework/widgets/resourcebundle.h"
#include "fenkappframework/fenklocale.h"
#include "fenkappframework/systemfonttext.h"
#include "fenkapputil/documentstyleinfoadapter.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/fonts/defaultfontscriptmap.h"
#include "fenkbase/styles/autojustifyingstyleinfo.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkbrowser/model/browsermodel.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"
#include "researchbrowserplugin/researchbrowserpluginpreferencesutil.h"
#include "ure/collections/ilibrary.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/actions/documentrangecaption.h"
#include "ureappframework/browser/scriptfontmaps.h"

namespace researchbrowserplugin {

namespace {

// Names the resource bundle MakePrintTexts asks for. A bundle that is not found is no error there,
// since each text has a fallback.
constexpr char16_t kPrintTextsBundleId[] = u"sg.ui.researchBrowserPlugin.resourceBundle";

// Holds the one maker shared by every editor. Returning a reference lets SetDocumentPrintingMaker
// assign to it in place, and the function-local static exists from its first use on, whatever the
// start-up order.
CResearchDocumentBrowserEditor::DocumentPrintingMaker& PrintingMaker() {
  static CResearchDocumentBrowserEditor::DocumentPrintingMaker maker;
  return maker;
}

// Each print command gets a new printing service here. An installed maker takes precedence over
// the standard service, and the commands use its result without a check, so it must not return
// null.
std::unique_ptr<fenkappshare::IFENKDocumentPrinting> MakePrinting(platform::WindowHandle parent) {
  if (PrintingMaker()) return PrintingMaker()(parent);
  return std::make_unique<fenkappshare::CFENKDocumentPrinting>(parent);
}

// A document without styles of its own prints in the default style.
class CNoPrintStyles : public fenk::CDocumentStyleInfoImpl {
 protected:
  // Adds nothing to either list. GetPrintContext uses this class so that its style adapter has
  // something to wrap even when the content gives no styles.
  void LoadStyles(std::vector<fenk::CDocumentStyle>&, std::vector<int32_t>&) override {}
};

// The page-setup and progress windows of the plug-in, laid out as the
// service's own.
const sgctls::controls::SDialogTemplate& PageSetupTemplate() {
  // Built once, on the first call, and kept until the program ends, because MakePrintTexts passes
  // on only its address.
  static const sgctls::controls::SDialogTemplate page = [] {
    sgctls::controls::SDialogTemplate result;
    result.title = u"Seite einrichten";
    return result;
  }();
  return page;
}

// The template's bar item and CPrintTexts::progressBarId both take this value; they must agree for
// the bar to be found in the window.
constexpr int32_t kProgressBarId = 1149;

const sgctls::controls::SDialogTemplate& ProgressTemplate() {
  static const sgctls::controls::SDialogTemplate progress = [] {
    using sgctls::controls::EDialogItemKind;
    sgctls::controls::SDialogTemplate result;
    result.title = u"Drucke...";
    result.width = 300;
    result.height = 90;
    // The rectangles are left, top, right and bottom edges within the 300 by 90 window. The button
    // from 110 to 190 is 80 wide and centred on 150, so a change of the width means moving both
    // items.
    result.items = {
        {EDialogItemKind::kProgressBar, kProgressBarId, {10, 10, 290, 30}, u""},
        {EDialogItemKind::kButton, sgctls::controls::kIdCancel, {110, 50, 190, 76}, u"Abbrechen"}};
    return result;
  }();
  return progress;
}

}  // namespace

// The maker applies to all editors from their next print command on. An empty one brings back the
// standard service.
void CResearchDocumentBrowserEditor::SetDocumentPrintingMaker(DocumentPrintingMaker maker) {
  PrintingMaker() = std::move(maker);
}

// Climbs from the browser's window to the outermost parent, so that print dialogs belong to the
// whole program window. A window without a parent is returned itself; without a browser the result
// is kNoWindow.
platform::WindowHandle CResearchDocumentBrowserEditor::GetPrintParent() {
  if (m_browser == nullptr) return platform::kNoWindow;
  platform::WindowHandle window = GetBrowser()->GetHookedWindow();
  for (platform::WindowHandle parent = platform::GetParent(window); parent != platform::kNoWindow;
       parent = platform::GetParent(parent)) {
    window = parent;
  }
  return window;
}

// --- the page settings ---

fenkappshare::CPrintPageSetup CResearchDocumentBrowserEditor::LoadPageSettings() {
  fenkappshare::CPrintPageSetup settings;
  const auto store = CResearchBrowserPluginPreferencesUtil::GetInstance().GetPreferenceStore();
  if (store == nullptr) return settings;
  settings.paperSize = store->GetInt(u"PrintPaperSizeID");
  settings.topMargin = store->GetDouble(u"TopMargin");
  settings.leftMargin = store->GetDouble(u"LeftMargin");
  settings.bottomMargin = store->GetDouble(u"BottomMargin");
  settings.rightMargin = store->GetDouble(u"RightMargin");
  settings.columns = store->GetInt(u"PrintColumnCount");
  settings.orientation = store->GetInt(u"PrintOrientation");
  settings.lineBetweenColumns = store->GetBoolean(u"LineBetweenColumns") ? 1 : 0;
  return settings;
}

// PrintPreview and PageSetup call this only after the service reports a change. Without a store
// nothing is kept, and the next command starts from the defaults again.
void CResearchDocumentBrowserEditor::SavePageSettings(
    const fenkappshare::CPrintPageSetup& settings) {
  const auto store = CResearchBrowserPluginPreferencesUtil::GetInstance().GetPreferenceStore();
  if (store == nullptr) return;
  store->SetValue(u"PrintPaperSizeID", settings.paperSize);
  store->SetValue(u"TopMargin", settings.topMargin);
  store->SetValue(u"LeftMargin", settings.leftMargin);
  store->SetValue(u"BottomMargin", settings.bottomMargin);
  store->SetValue(u"RightMargin", settings.rightMargin);
  store->SetValue(u"PrintColumnCount", settings.columns);
  store->SetValue(u"PrintOrientation", settings.orientation);
  // The setup holds a number, the store a boolean: any value but 0 is stored as true and loaded
  // again as 1.
  store->SetValue(u"LineBetweenColumns", settings.lineBetweenColumns != 0);
}

fenkappshare::CPrintTexts CResearchDocumentBrowserEditor::MakePrintTexts() {
  const auto bundle = appframework::ext::CResourceBundle::GetBundle(kPrintTextsBundleId);
  // The bundle's text, else the program's German one.
  const auto text = [&bundle](const char16_t* key, const char16_t* fallback) {
    // A missing bundle and an empty text end the same way, in the fallback.
    std::u16string value = bundle != nullptr ? bundle->GetString(key) : std::u16string();
    return value.empty() ? std::u16string(fallback) : value;
  };
  fenkappshare::CPrintTexts texts;
  texts.previewTitle = text(u"PRINTPREVIEW_TITLE", u"Seitenansicht");
  // The fallback takes the page first and the page count second. A text from the bundle is passed
  // on unchecked, so it has to keep both %d in that order.
  texts.pageIndicatorFormat = text(u"INDICATOR_PRINTPREVIEWFORMAT", u"Seite %d von %d");
  texts.printTooltip = text(u"PRINT_TOOLTIP", u"Drucken (Strg+P)");
  texts.pageSetupTooltip = text(u"PAGESETUP_TOOLTIP", u"Seite einrichten (Strg+Umschalt+P)");
  texts.pageWidthTooltip = text(u"FITPAGEWIDTH_TOOLTIP", u"An Fensterbreite anpassen");
  texts.onePageTooltip = text(u"ONEPAGE_TOOLTIP", u"Ganze Seite anzeigen");
  // There is no key and no fallback for this one; it stays empty whatever CPrintTexts starts with.
  texts.multiplePagesTooltip.clear();
  texts.columnsTooltip = text(u"COLUMNS_TOOLTIP", u"Spalten");
  texts.largerFontTooltip = text(u"LARGERFONT_TOOLTIP", u"Größere Schrift");
  texts.smallerFontTooltip = text(u"SMALLER_TOOLTIP", u"Kleinere Schrift");
  texts.pageSetupMarginError = text(u"ERROR_PAGESETUP_MARGINS",
                                    u"Die Ränder überlappen oder liegen außerhalb des "
                                    u"Papiermaßes.\nBitte eine andere Randbreite eingeben.");
  // Only pointers are handed over here, which works because both templates are statics that
  // outlive the texts.
  texts.pageSetupTemplate = &PageSetupTemplate();
  texts.progressTemplate = &ProgressTemplate();
  texts.progressBarId = kProgressBarId;
  texts.progressCaptionFormat = text(u"TITLE_PRINTING", u"Gedruckt wird... Seite %d von %d");
  return texts;
}

// Builds a citation of the selected range, or of the whole document when nothing is selected. The
// content's default caption stands in when the document or its library cannot be determined;
// without content the title is empty.
fenk::CFENKString CResearchDocumentBrowserEditor::MakePrintTitle() {
  if (m_contentProvider == nullptr) return {};
  ureappframework::IResearchBrowserContentProvider& content = *m_contentProvider;
  const fenk::CFENKString fallback = content.GetDefaultCaption();
  // Starting at -1 lets the test below also catch an index that reports success without setting an
  // id.
  int32_t documentId = -1;
  const sgutil::TMngPointer<ure::IDocumentIndex> index = content.GetDocumentIndex();
  // Content from a path has neither index nor library: its title is the
  // default one.
  if (index == nullptr || !index->GetDocumentID(documentId) || documentId == -1 ||
      !content.HasLibrary()) {
    return fallback;
  }
  const sgutil::TMngPointer<ure::ILibrary> library = content.GetLibrary();
  if (library == nullptr) return fallback;
  const int32_t length = GetTextLength();
  int32_t start = 0;
  int32_t end = length;
  if (fenk::IBrowserView* view = GetBrowserView(); view != nullptr) {
    int32_t anchor = 0;
    int32_t caret = 0;
    view->GetSelection(anchor, caret);
    // Both ends are limited to the text before they are compared. With a length of 500, an anchor
    // of 620 and a caret of 480 become 500 and 480, giving the range 480 to 500. Ends of 600 and
    // 700 both become 500 and count as no selection.
    anchor = std::clamp(anchor, 0, length);
    caret = std::clamp(caret, 0, length);
    // A mere caret keeps the range from 0 to the length. A selection made backwards has its caret
    // before its anchor, hence the min and max.
    if (anchor != caret) {
      start = std::min(anchor, caret);
      end = std::max(anchor, caret);
    }
  }
  return fenk::CFENKString(ureappframework::FormatDocumentRangeCitation(
      *library, static_cast<uint32_t>(documentId), static_cast<uint32_t>(start),
      static_cast<uint32_t>(end), fallback));
}

// Fills all the output parameters for one print. The style info is built in layers: the content's
// styles, an adapter with the printer's font and size, the print variant and, for several columns,
// justification. The model may come out null, the style info does not.
void CResearchDocumentBrowserEditor::GetPrintContext(
    const fenkappshare::CPrintPageSetup& settings, sgutil::TMngPointer<fenk::IBrowserModel>& model,
    sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styleInfo,
    sgutil::TMngPointer<fenk::IFontScriptMap>& map, fenk::CFENKString& title,
    double& footerBandHeight, double& footerFontSize) {
  auto& preferences = CResearchBrowserPluginPreferencesUtil::GetInstance();
  // The print shows the text without the screen's marks (search hits,
  // synchronized places).
  const sgutil::TMngPointer<fenk::IBrowserModel> shown = GetBrowserModel();
  model = shown != nullptr ? sgutil::TMngPointer<fenk::IBrowserModel>(
                                 new fenk::CAdornmentDisabledBrowserModelAdapter(shown))
                           : sgutil::TMngPointer<fenk::IBrowserModel>();
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> base =
      m_contentProvider != nullptr ? m_contentProvider->GetDocumentStyleInfo()
                                   : sgutil::TMngPointer<fenk::IDocumentStyleInfo>();
  // Covers both missing content and content that returns no style info.
  if (base == nullptr) base.Reset(new CNoPrintStyles());
  const sgutil::TMngPointer<fenkapputil::CDocumentStyleInfoAdapter> adapter(
      new fenkapputil::CDocumentStyleInfoAdapter(base));
  sgutil::TMngPointer<fenk::IFontScriptMap> fonts;
  const auto store = preferences.GetPreferenceStore();
  // The script-based map is read from the store, so without one the single printer font for the
  // document's language is used even if the switch is on.
  if (IsScriptBasedFontsEnabled() && store != nullptr) {
    fonts = ureappframework::CreatePrinterFontScriptMap(*store).DynamicCast<fenk::IFontScriptMap>();
  } else {
    fonts = fenkappframework::CreateFontScriptMap(GetDocumentLanguage(),
                                                  preferences.GetPrinterTextFont());
  }
  // The adapter is given only a CFontScriptMap. With another implementation it keeps its own map,
  // while the caller still receives this one through map.
  if (const auto concrete = fonts.DynamicCast<fenk::CFontScriptMap>(); concrete != nullptr) {
    adapter->SetFontScriptMap(concrete);
  }
  // The size is kept in the preferences' range, so it is never negative.
  const int32_t points = std::max(preferences.GetPrinterFontPointSize(), 0);
  adapter->SetTextSizeInPoints(static_cast<uint32_t>(points));
  styleInfo.Reset(
      new fenkapputil::CDocumentStyleInfoForPrint(adapter.DynamicCast<fenk::IDocumentStyleInfo>()));
  if (settings.columns > 1) styleInfo.Reset(new fenk::CAutojustifyingStyleInfo(styleInfo, true));
  map = fonts;
  title = MakePrintTitle();
  // Measured in floating point: a size below 72 points must not come out
  // as 0.
  const double size = points * 723.0 / 72.0;
  footerBandHeight = 1.6 * size;
  footerFontSize = size;
}

// --- the commands ---

void CResearchDocumentBrowserEditor::Print() {
  int32_t anchor = 0;
  int32_t caret = 0;
  if (fenk::IBrowserView* view = GetBrowserView(); view != nullptr)
    view->GetSelection(anchor, caret);
  const auto printing = MakePrinting(GetPrintParent());
  // Anchor and caret go over in the order of the selection, not sorted. Negative positions are
  // raised to 0 first, since the cast would turn -1 into 4294967295.
  printing->Print(*this, LoadPageSettings(), MakePrintTexts(),
                  static_cast<uint32_t>(std::max(anchor, 0)),
                  static_cast<uint32_t>(std::max(caret, 0)));
}

// Prepares the same settings, texts and positions as Print and differs only in the service call,
// so a change to one usually belongs in both.
void CResearchDocumentBrowserEditor::PrintDirect() {
  int32_t anchor = 0;
  int32_t caret = 0;
  if (fenk::IBrowserView* view = GetBrowserView(); view != nullptr)
    view->GetSelection(anchor, caret);
  const auto printing = MakePrinting(GetPrintParent());
  printing->PrintDirect(*this, LoadPageSettings(), MakePrintTexts(),
                        static_cast<uint32_t>(std::max(anchor, 0)),
                        static_cast<uint32_t>(std::max(caret, 0)));
}

void CResearchDocumentBrowserEditor::PrintPreview() {
  const fenkappshare::CPrintPageSetup settings = LoadPageSettings();
  const platform::WindowHandle parent = GetPrintParent();
  // Stays all zero without a parent window. The service is given a width and height instead of the
  // right and bottom edges: a window from 100 to 900 is passed as 800 wide.
  platform::Rect frame{};
  if (parent != platform::kNoWindow) platform::GetWindowRect(parent, frame);
  int32_t anchor = 0;
  int32_t caret = 0;
  if (fenk::IBrowserView* view = GetBrowserView(); view != nullptr)
    view->GetSelection(anchor, caret);
  // The preview starts from the earlier end of the selection: anchor 40 and caret 12 give 12. The
  // unsorted ends are passed as well, unlimited.
  const int32_t smaller = std::max(std::min(anchor, caret), 0);
  const auto printing = MakePrinting(parent);
  const auto locale = fenkappframework::CFENKLocale::GetInstance();
  const int32_t language = locale != nullptr ? locale->GetLanguage() : 0;
  // Starts as a copy, so values the preview leaves alone are saved as they were.
  fenkappshare::CPrintPageSetup changed = settings;
  const bool settingsChanged = printing->PrintPreview(
      language, *this, settings, MakePrintTexts(),
      sggui::CRect(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top),
      static_cast<uint32_t>(smaller), anchor, caret, 1, 1, 0, 0, changed);
  if (settingsChanged) SavePageSettings(changed);
}

void CResearchDocumentBrowserEditor::PageSetup() {
  fenkappshare::CPrintPageSetup settings = LoadPageSettings();
  const auto printing = MakePrinting(GetPrintParent());
  // The dialog edits the local copy; when the service returns false, that copy is dropped and the
  // preferences stay unchanged.
  if (printing->PageSetup(settings, MakePrintTexts())) SavePageSettings(settings);
}

}  // namespace researchbrowserplugin

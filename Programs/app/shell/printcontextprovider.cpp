/*
 * Supplies what the printing service needs for a document and offers to print the help document.
 * PrintStartUpHelpDocument is where the pieces meet: after a Yes it builds a browser model over
 * the whole text, takes styles and fonts from CreatePrintStyleInfo and footer sizes from
 * PrintFooterMeasures, and hands them to the service in a CPrintContextProvider, with the stored
 * page settings and the loaded texts. The settings and the script font switch live in one
 * preference store, fetched afresh on each call, so a print reads the settings twice: once to
 * choose column justification, once for the job itself.
 */
#include "app/shell/printcontextprovider.h"

#include <algorithm>
#include <cstdio>

#include "app/preferences/applicationpreferencesfacade.h"
#include "app/shell/activeworkbenchpage.h"
#include "appframework/dialogs/messagebox.h"
#include "appframework/plugins/plugin.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/widgets/locale.h"
#include "appframework/widgets/resourcebundle.h"
#include "fenkappframework/systemfonttext.h"
#include "fenkapputil/documentstyleinfoadapter.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/fonts/defaultfontscriptmap.h"
#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbase/styles/autojustifyingstyleinfo.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkbrowser/model/browserdocument.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/model/textlink.h"
#include "platform/system/utf.h"
#include "sgutil/core/exception.h"
#include "sgutil/resources/applicationresources.h"
#include "ure/collections/ilibrary.h"
#include "ure/publication/ipublication.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/actions/documentrangecaption.h"
#include "ureappframework/browser/scriptfontmaps.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/caches/themestyle.h"

namespace {

constexpr char16_t kPrintTextsBundleId[] = u"sg.ui.researchBrowserPlugin.resourceBundle";
constexpr int32_t kProgressBarId = 1149;
constexpr uint16_t kIdsHelpQuestion = 32163;
constexpr uint16_t kIdsApplicationTitle = 57344;

sgutil::TMngPointer<appframework::IPreferenceStore> BrowserStore() {
  appframework::CAbstractUIPlugin* plugin =
      CApplicationPreferencesFacade::GetResearchBrowserPlugin();
  return plugin != nullptr ? plugin->GetPreferenceStore()
                           : sgutil::TMngPointer<appframework::IPreferenceStore>();
}

// The page-setup and progress windows of the research browser plug-in.
const sgctls::controls::SDialogTemplate& PageSetupTemplate() {
  // Built on the first call and kept until the program ends, because LoadPrintTexts hands out its
  // address and not a copy.
  static const sgctls::controls::SDialogTemplate page = [] {
    sgctls::controls::SDialogTemplate result;
    result.title = u"Seite einrichten";
    return result;
  }();
  return page;
}

const sgctls::controls::SDialogTemplate& ProgressTemplate() {
  static const sgctls::controls::SDialogTemplate progress = [] {
    using sgctls::controls::EDialogItemKind;
    sgctls::controls::SDialogTemplate result;
    result.title = u"Drucke...";
    result.width = 300;
    result.height = 90;
    result.items = {
        {EDialogItemKind::kProgressBar, kProgressBarId, {10, 10, 290, 30}, u""},
        {EDialogItemKind::kButton, sgctls::controls::kIdCancel, {110, 50, 190, 76}, u"Abbrechen"}};
    return result;
  }();
  return progress;
}

// A document without a theme style prints in the default style.
class CNoPrintStyles : public fenk::CDocumentStyleInfoImpl {
 protected:
  void LoadStyles(std::vector<fenk::CDocumentStyle>&, std::vector<int32_t>&) override {}
};

}  // namespace

CPrintContextProvider::CPrintContextProvider(
    sgutil::TMngPointer<fenk::IBrowserModel> model,
    sgutil::TMngPointer<fenk::IDocumentStyleInfo> styleInfo,
    sgutil::TMngPointer<fenk::IFontScriptMap> fonts, fenk::CFENKString title,
    double footerBandHeight, double footerFontSize)
    : m_model(std::move(model)),
      m_styleInfo(std::move(styleInfo)),
      m_fonts(std::move(fonts)),
      m_title(std::move(title)),
      m_footerBandHeight(footerBandHeight),
      m_footerFontSize(footerFontSize) {}

// The page setup is ignored: whatever the service passes, the answer is the set of values given at
// construction, so they have to be complete before the print starts.
void CPrintContextProvider::GetPrintContext(
    const fenkappshare::CPrintPageSetup& /*setup*/, sgutil::TMngPointer<fenk::IBrowserModel>& model,
    sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styleInfo,
    sgutil::TMngPointer<fenk::IFontScriptMap>& fonts, fenk::CFENKString& title,
    double& footerBandHeight, double& footerFontSize) {
  model = m_model;
  styleInfo = m_styleInfo;
  fonts = m_fonts;
  title = m_title;
  footerBandHeight = m_footerBandHeight;
  footerFontSize = m_footerFontSize;
}

fenkappshare::CPrintTexts LoadPrintTexts() {
  const auto bundle = appframework::ext::CResourceBundle::GetBundle(kPrintTextsBundleId);
  // A missing bundle turns each text into an empty string instead of failing; the templates and
  // the progress bar id below are set either way.
  const auto text = [&bundle](const char16_t* key) {
    return bundle.Get() != nullptr ? bundle->GetString(key) : std::u16string();
  };
  fenkappshare::CPrintTexts texts;
  texts.previewTitle = text(u"PRINTPREVIEW_TITLE");
  texts.pageIndicatorFormat = text(u"INDICATOR_PRINTPREVIEWFORMAT");
  texts.printTooltip = text(u"PRINT_TOOLTIP");
  texts.pageSetupTooltip = text(u"PAGESETUP_TOOLTIP");
  texts.pageWidthTooltip = text(u"FITPAGEWIDTH_TOOLTIP");
  texts.onePageTooltip = text(u"ONEPAGE_TOOLTIP");
  texts.columnsTooltip = text(u"COLUMNS_TOOLTIP");
  texts.largerFontTooltip = text(u"LARGERFONT_TOOLTIP");
  texts.smallerFontTooltip = text(u"SMALLER_TOOLTIP");
  texts.pageSetupMarginError = text(u"ERROR_PAGESETUP_MARGINS");
  texts.pageSetupTemplate = &PageSetupTemplate();
  texts.progressTemplate = &ProgressTemplate();
  texts.progressBarId = kProgressBarId;
  std::u16string printing = text(u"TITLE_PRINTING");
  // A u16string counts its length and can carry zeros inside, so the text is cut at the first one:
  // ten codes with a zero at index 7 leave the first seven. Without a zero it stays whole.
  if (const size_t zero = printing.find(u'\0'); zero != std::u16string::npos) printing.resize(zero);
  texts.progressCaptionFormat = printing;
  return texts;
}

// With a store, the eight fields set here are all replaced by what it returns, with no range
// check. The keys have to stay the same as in WritePrintPageSettings, or a written value is not
// read back.
fenkappshare::CPrintPageSetup ReadPrintPageSettings() {
  fenkappshare::CPrintPageSetup settings;
  const auto store = BrowserStore();
  if (store.Get() == nullptr) return settings;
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

void WritePrintPageSettings(const fenkappshare::CPrintPageSetup& settings) {
  const auto store = BrowserStore();
  if (store.Get() == nullptr) return;
  store->SetValue(u"PrintPaperSizeID", settings.paperSize);
  store->SetValue(u"TopMargin", settings.topMargin);
  store->SetValue(u"LeftMargin", settings.leftMargin);
  store->SetValue(u"BottomMargin", settings.bottomMargin);
  store->SetValue(u"RightMargin", settings.rightMargin);
  store->SetValue(u"PrintColumnCount", settings.columns);
  store->SetValue(u"PrintOrientation", settings.orientation);
  // Any number but 0 is stored as true and read back as 1, so a 5 does not survive the round trip.
  store->SetValue(u"LineBetweenColumns", settings.lineBetweenColumns != 0);
}

// No store counts as switched off, which sends CreatePrintStyleInfo to the font chosen by
// language.
bool IsScriptBasedFontsEnabledForBrowser() {
  const auto store = BrowserStore();
  return store.Get() != nullptr && store->GetBoolean(u"EnableScriptBasedFontsForBrowser");
}

// Works out the font size first and the band from it: 12 points give 12 x 723 / 72 = 120.5 and a
// band of 192.8. A negative size counts as 0 and makes both measures 0.
void PrintFooterMeasures(int32_t points, double& footerBandHeight, double& footerFontSize) {
  // In floating point: a size below 72 points must not come out as 0.
  footerFontSize = std::max(points, 0) * 723.0 / 72.0;
  footerBandHeight = 1.6 * footerFontSize;
}

// Stacks the style information in layers: the base, the adapter with the printer's font and size,
// the print style, and for several columns the justifying one outermost.
SPrintStyle CreatePrintStyleInfo(const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& base,
                                 uint16_t language) {
  SPrintStyle result;
  const sgutil::TMngPointer<fenkapputil::CDocumentStyleInfoAdapter> adapter(
      new fenkapputil::CDocumentStyleInfoAdapter(base));
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  const auto store = BrowserStore();
  if (IsScriptBasedFontsEnabledForBrowser() && store.Get() != nullptr) {
    result.fonts =
        ureappframework::CreatePrinterFontScriptMap(*store).DynamicCast<fenk::IFontScriptMap>();
  } else {
    result.fonts = fenkappframework::CreateFontScriptMap(
        language, facade != nullptr ? facade->GetPrinterTextFont() : std::u16string());
  }
  // The adapter takes only the concrete class. A map of another type, or none, is not set on it,
  // though result.fonts still goes back to the caller as it is.
  if (const auto concrete = result.fonts.DynamicCast<fenk::CFontScriptMap>();
      concrete.Get() != nullptr) {
    adapter->SetFontScriptMap(concrete);
  }
  // Clamped while still signed: cast to uint32_t, a size of -1 would become 4294967295.
  const int32_t points = facade != nullptr ? std::max(facade->GetPrinterFontPointSize(), 0) : 0;
  adapter->SetTextSizeInPoints(static_cast<uint32_t>(points));
  result.styleInfo.Reset(
      new fenkapputil::CDocumentStyleInfoForPrint(adapter.DynamicCast<fenk::IDocumentStyleInfo>()));
  if (ReadPrintPageSettings().columns > 1) {
    // The wrapper is built from the print style before Reset replaces that pointer. A count of 1
    // or less leaves the style unwrapped and justifiesColumns false.
    result.styleInfo.Reset(new fenk::CAutojustifyingStyleInfo(result.styleInfo, false));
    result.justifiesColumns = true;
  }
  return result;
}

void PrintStartUpHelpDocument(
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
    const SStartUpHelpPrinting& hooks) {
  if (provider.Get() == nullptr) return;
  sgutil::TMngPointer<ure::IPublication> publication;
  uint32_t entry = 0;
  uint32_t collection = 0;
  // The question comes only after a help publication is found, and the document is fetched only
  // after a Yes, so a No costs no document access.
  if (!FindHelpPublication(provider, publication, entry, collection) ||
      publication.Get() == nullptr)
    return;
  // A missing string becomes empty and ends the offer here; a missing caption does not, it is
  // merely passed on empty.
  const std::u16string question = sgutil::LoadApplicationString(kIdsHelpQuestion).value_or(u"");
  if (question.empty()) return;
  const std::u16string caption = sgutil::LoadApplicationString(kIdsApplicationTitle).value_or(u"");
  const bool yes = hooks.ask ? hooks.ask(question)
                             : appframework::OpenQuestion(platform::kNoWindow, caption, question);
  if (!yes) return;
  const ure::CDocumentReference reference(0, static_cast<int32_t>(entry), collection);
  const sgutil::TMngPointer<fenk::IDocument> document = provider->GetDocument(reference);
  const sgutil::TMngPointer<ure::IDocumentIndex> index = provider->GetDocumentIndex(reference);
  // Without the document or its index there is nothing to print.
  if (document.Get() == nullptr || index.Get() == nullptr) return;
  int32_t documentId = -1;
  // Set again on failure, as the call may have changed the variable. A negative id only costs the
  // title; the document is printed all the same.
  if (!index->GetDocumentID(documentId)) documentId = -1;
  const uint32_t length = document->GetTextLength();
  // The model, the citation and the print range all run from 0 to the same length, so the title
  // names just what is printed.
  const sgutil::TMngPointer<fenk::IBrowserModel> model(new fenk::CBrowserModel(
      sgutil::TMngPointer<fenk::IBrowserDocument>(new fenk::CBrowserDocument(document, 0, length)),
      sgutil::TMngPointer<fenk::ITextLinkProvider>(new fenk::CTextLinkProviderAdapter())));
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> base =
      ureapputil::GetInstalledThemeStyle(*provider, reference);
  if (base.Get() == nullptr) base.Reset(new CNoPrintStyles());
  const fenk::IDocumentProperties* properties = document->GetProperties();
  const SPrintStyle style =
      CreatePrintStyleInfo(base, properties != nullptr ? properties->GetLanguage() : 0);
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  double footerBandHeight = 0;
  double footerFontSize = 0;
  PrintFooterMeasures(facade != nullptr ? facade->GetPrinterFontPointSize() : 0, footerBandHeight,
                      footerFontSize);
  std::u16string title;
  if (const auto library = provider->GetLibrary(); library.Get() != nullptr && documentId >= 0) {
    title = ureappframework::FormatDocumentRangeCitation(
        *library, static_cast<uint32_t>(documentId), 0, length, u"");
  }
  // Lives on this stack and is passed by reference, so the service must be done with it when Print
  // returns.
  CPrintContextProvider context(model, style.styleInfo, style.fonts, fenk::CFENKString(title),
                                footerBandHeight, footerFontSize);
  const std::unique_ptr<fenkappshare::IFENKDocumentPrinting> printing =
      hooks.makePrinting ? hooks.makePrinting()
                         : std::make_unique<fenkappshare::CFENKDocumentPrinting>();
  printing->Print(context, ReadPrintPageSettings(), LoadPrintTexts(), 0, length);
}

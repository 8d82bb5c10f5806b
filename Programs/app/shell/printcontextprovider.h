#pragma once
// The application's side of document printing: a fixed print context for
// the printing service, the texts and dialog templates printing and the
// preview show, the page settings kept in the research browser plug-in's
// preferences, the print style information, and the offer at start-up to
// print the short getting-started help document once.
//
// Start-up calls PrintStartUpHelpDocument once, catching what it throws
// and switching the offer off afterwards. User-interface thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "fenkappshare/fenkdocumentprinting.h"
#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {
class IBrowserModel;
class IDocumentStyleInfo;
class IFontScriptMap;
}  // namespace fenk
namespace ureapputil {
class IResearchObjectsProvider;
}

// The context one print job asks for; immutable.
class CPrintContextProvider : public fenkappshare::IFENKDocumentPrinting::IContextProvider {
 public:
  CPrintContextProvider(sgutil::TMngPointer<fenk::IBrowserModel> model,
                        sgutil::TMngPointer<fenk::IDocumentStyleInfo> styleInfo,
                        sgutil::TMngPointer<fenk::IFontScriptMap> fonts, fenk::CFENKString title,
                        double footerBandHeight, double footerFontSize);

  void GetPrintContext(const fenkappshare::CPrintPageSetup& setup,
                       sgutil::TMngPointer<fenk::IBrowserModel>& model,
                       sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styleInfo,
                       sgutil::TMngPointer<fenk::IFontScriptMap>& fonts, fenk::CFENKString& title,
                       double& footerBandHeight, double& footerFontSize) override;

 private:
  sgutil::TMngPointer<fenk::IBrowserModel> m_model;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> m_styleInfo;
  sgutil::TMngPointer<fenk::IFontScriptMap> m_fonts;
  fenk::CFENKString m_title;
  double m_footerBandHeight;
  double m_footerFontSize;
};

// The texts of the bundle "sg.ui.researchBrowserPlugin.resourceBundle";
// the multiple-pages tip stays empty; the page-setup and progress
// templates are the program's, the progress bar's id 1149.
fenkappshare::CPrintTexts LoadPrintTexts();
// The eight page settings of the research browser plug-in's store
// ("PrintPaperSizeID", the four margins, "PrintColumnCount",
// "PrintOrientation", "LineBetweenColumns"); the record's defaults
// without a store. Writing does not save the store.
fenkappshare::CPrintPageSetup ReadPrintPageSettings();
void WritePrintPageSettings(const fenkappshare::CPrintPageSetup& settings);
// "EnableScriptBasedFontsForBrowser" of the same store.
bool IsScriptBasedFontsEnabledForBrowser();

// The print style information over the base for the language, and the
// font map it prints with: the printer's script-based fonts when they are
// on, else the face of "PrinterTextFont" for the language; the printer
// font's size; wrapped to justify its columns when the page settings have
// more than one.
struct SPrintStyle {
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> styleInfo;
  sgutil::TMngPointer<fenk::IFontScriptMap> fonts;
  bool justifiesColumns = false;
};
SPrintStyle CreatePrintStyleInfo(const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& base,
                                 uint16_t language);

// The footer's measures for the printer font's point size: the font size
// is points x 723 / 72, the band 1.6 times that.
void PrintFooterMeasures(int32_t points, double& footerBandHeight, double& footerFontSize);

// Asks (string 32163) whether to print the help publication's first
// document and prints it through the printing service's print dialog. No
// help publication, an empty question, a No, or a document, index or
// publication that cannot be had: nothing is printed.
struct SStartUpHelpPrinting {
  // The question; true for Yes. Default: a question box without parent.
  std::function<bool(const std::u16string& question)> ask;
  // The printing service. Default: the service over this thread's main
  // window.
  std::function<std::unique_ptr<fenkappshare::IFENKDocumentPrinting>()> makePrinting;
};
void PrintStartUpHelpDocument(
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
    const SStartUpHelpPrinting& hooks = {});

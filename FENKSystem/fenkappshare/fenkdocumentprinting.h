#pragma once
// IFENKDocumentPrinting: how the application prints a FENK document: with
// the print dialog, directly on the application's printer, and the page
// setup. CFENKDocumentPrinting does it with the shared print and
// page-setup dialogs, the print loop and the print engine; a command
// builds one on the stack. Everything runs on the user-interface thread.

#include <cstdint>
#include <string>

#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkbrowser/model/browsermodel.h"
#include "platform/windows/message.h"
#include "sgctls/controls/dialog.h"
#include "sggui/rect.h"
#include "sgutil/core/mngpointer.h"

namespace fenkappshare {

// The page setup the caller keeps in its preferences ("PrintPaperSizeID",
// "TopMargin", "LeftMargin", "BottomMargin", "RightMargin",
// "PrintColumnCount", "PrintOrientation", "LineBetweenColumns"). Margins
// in tenths of a point (723 an inch).
struct CPrintPageSetup {
  int32_t paperSize = 1;  // platform paper code, letter
  double topMargin = 0;
  double leftMargin = 0;
  double bottomMargin = 0;
  double rightMargin = 0;
  int32_t columns = 1;      // text columns per page, 1 to 4
  int32_t orientation = 1;  // 1 portrait, 2 landscape
  uint8_t lineBetweenColumns = 0;
};

// The user-visible texts of the print dialogs, in the user-interface
// language.
struct CPrintTexts {
  std::u16string previewTitle;
  std::u16string pageIndicatorFormat;  // two integers: page, page count
  std::u16string printTooltip;
  std::u16string pageSetupTooltip;
  std::u16string pageWidthTooltip;
  std::u16string onePageTooltip;
  std::u16string multiplePagesTooltip;
  std::u16string columnsTooltip;
  std::u16string largerFontTooltip;
  std::u16string smallerFontTooltip;
  std::u16string pageSetupMarginError;
  // Set when the caller has its own page-setup resources: the page-setup
  // dialog then shows pageSetupMarginError; null for the built-in English
  // dialog. The page-setup window lays itself out, so the template's items
  // are not read.
  const sgctls::controls::SDialogTemplate* pageSetupTemplate = nullptr;
  // The progress dialog's own template with the id of its progress bar;
  // null for the built-in English progress dialog.
  const sgctls::controls::SDialogTemplate* progressTemplate = nullptr;
  int32_t progressBarId = 0;
  std::u16string progressCaptionFormat;  // two integers: page, page count
};

class IFENKDocumentPrinting {
 public:
  // What to print, asked once per command.
  class IContextProvider {
   public:
    virtual ~IContextProvider() = default;
    // The model of the view to print (never null), its styles and fonts,
    // the title for the footer and the job's name, and the footer band's
    // height and font size (tenths of a point).
    virtual void GetPrintContext(const CPrintPageSetup& setup,
                                 sgutil::TMngPointer<fenk::IBrowserModel>& model,
                                 sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styleInfo,
                                 sgutil::TMngPointer<fenk::IFontScriptMap>& map,
                                 fenk::CFENKString& title, double& footerBandHeight,
                                 double& footerFontSize) = 0;

   protected:
    IContextProvider() = default;
  };

  virtual ~IFENKDocumentPrinting() = default;

  // Selection start and end are byte positions; equal means no selection.
  // A job the printer cannot start or that it aborts throws
  // sgutil::CException; a cancelled one ends quietly. Exceptions of the
  // print engine pass through, with the job aborted and every window of
  // the print closed.

  // With the print dialog: printer, range (the selection when there is
  // one), copies and collation.
  virtual void Print(IContextProvider& provider, const CPrintPageSetup& setup,
                     const CPrintTexts& texts, uint32_t selectionStart, uint32_t selectionEnd) = 0;
  // On the application's printer with the page setup's paper: the
  // selection or the whole document, one copy.
  virtual void PrintDirect(IContextProvider& provider, const CPrintPageSetup& setup,
                           const CPrintTexts& texts, uint32_t selectionStart,
                           uint32_t selectionEnd) = 0;
  // The page-setup dialog over the record; true (the record changed) when
  // the user confirmed.
  virtual bool PageSetup(CPrintPageSetup& setup, const CPrintTexts& texts) = 0;
  // The print preview of the document (the selection, when there is one;
  // -1 stands for the document's end) in a window of that rectangle on the
  // screen. True when the user changed the page setup in it; the
  // changed record is then in changed. The four integers after the
  // selection are not used.
  virtual bool PrintPreview(int32_t language, IContextProvider& provider,
                            const CPrintPageSetup& setup, const CPrintTexts& texts,
                            const sggui::CRect& window, uint32_t currentPosition,
                            int32_t selectionStart, int32_t selectionEnd, int32_t, int32_t, int32_t,
                            int32_t, CPrintPageSetup& changed) = 0;

 protected:
  IFENKDocumentPrinting() = default;
};

class CFENKDocumentPrinting : public IFENKDocumentPrinting {
 public:
  // The dialogs' parent; without one, the main window of this thread.
  explicit CFENKDocumentPrinting(platform::WindowHandle parent = platform::kNoWindow);

  void Print(IContextProvider& provider, const CPrintPageSetup& setup, const CPrintTexts& texts,
             uint32_t selectionStart, uint32_t selectionEnd) override;
  void PrintDirect(IContextProvider& provider, const CPrintPageSetup& setup,
                   const CPrintTexts& texts, uint32_t selectionStart,
                   uint32_t selectionEnd) override;
  bool PageSetup(CPrintPageSetup& setup, const CPrintTexts& texts) override;
  bool PrintPreview(int32_t language, IContextProvider& provider, const CPrintPageSetup& setup,
                    const CPrintTexts& texts, const sggui::CRect& window, uint32_t currentPosition,
                    int32_t selectionStart, int32_t selectionEnd, int32_t, int32_t, int32_t,
                    int32_t, CPrintPageSetup& changed) override;

 private:
  platform::WindowHandle m_parent;
};

}  // namespace fenkappshare

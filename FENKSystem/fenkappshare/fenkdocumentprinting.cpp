/*
 * Turns a print command into a print job, a page-setup dialog or a preview window. The two print
 * commands ask the provider for an SContext, put the page setup's paper into the application
 * printer's settings, choose an SRange and an SJob, and hand everything to RunJob, which builds
 * the handler, printer and progress window and runs the loop. Print also counts the pages and
 * shows a dialog in between. PageSetup edits the caller's record, and PrintPreview passes the
 * provider on to the preview dialog. The application printer's settings are shared state that the
 * print commands and PageSetup read and may store again.
 */
#include "fenkappshare/fenkdocumentprinting.h"

#include <algorithm>
#include <memory>

#include "fenkappshare/printhandler.h"
#include "fenkappshare/printpreviewdlg.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbrowser/fonts/fontinfodecider.h"
#include "platform/graphics/printer.h"
#include "platform/processes/thread.h"
#include "platform/windows/screen.h"
#include "platform/windows/waitcursor.h"
#include "platform/windows/window.h"
#include "sgappshare/applicationprinter.h"
#include "sgappshare/devmode.h"
#include "sgappshare/pagesetupdialog.h"
#include "sgappshare/print.h"
#include "sgappshare/printdialog.h"
#include "sgappshare/printprogressdlg.h"
#include "sgappshare/sharedservices.h"
#include "sggui/nativewindow/win32graphics.h"
#include "sggui/nativewindow/windowutilities.h"
#include "sgutil/core/exception.h"

namespace fenkappshare {
namespace {

constexpr char16_t kSourceFile[] = u"fenkdocumentprinting";
// How long a print without dialog keeps its progress up, so that the user
// sees that something was printed.
constexpr uint32_t kDirectMinimumSeconds = 4;

// The thread's main window: of its visible top-level windows the one made
// first (the enumeration gives the latest first).
platform::WindowHandle MainWindowOfThread() {
  platform::WindowHandle found = platform::kNoWindow;
  platform::EnumThreadWindows(
      platform::CurrentThreadId(),
      [](platform::WindowHandle window, platform::LParam data) {
        // Each visible window overwrites the one before, and returning true keeps the enumeration
        // going, so the last one reported remains. Without a visible window the result stays
        // kNoWindow.
        if (platform::IsWindowVisible(window))
          *reinterpret_cast<platform::WindowHandle*>(data) = window;
        return true;
      },
      reinterpret_cast<platform::LParam>(&found));
  return found;
}

// The far edge of a window's extent; the rectangle comes from stored
// settings, so the sum may lie beyond the coordinates' range.
int32_t FarEdge(int32_t from, int32_t extent) {
  // The sum is made in 64 bits and then clamped: 2147483000 plus 1000 gives 2147483647 rather than
  // overflowing.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{from} + extent, INT32_MIN, INT32_MAX));
}

// What one print command asked of the provider.
struct SContext {
  sgutil::TMngPointer<fenk::IBrowserModel> model;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> styleInfo;
  sgutil::TMngPointer<fenk::IFontScriptMap> map;
  fenk::CFENKString title;
  double footerBandHeight = 0;
  double footerFontSize = 0;
  // Borrowed from the model, so it may be used only while the model above is held.
  fenk::IBrowserDocument* document = nullptr;
  uint16_t language = 0xFFFF;
  std::u16string jobName;
};

// Collects the provider's answers and derives the document, language and job name from them. A
// missing model or document throws CLogicException here, so the functions that take an SContext
// use its document without a null check.
SContext AskContext(IFENKDocumentPrinting::IContextProvider& provider,
                    const CPrintPageSetup& setup) {
  SContext context;
  provider.GetPrintContext(setup, context.model, context.styleInfo, context.map, context.title,
                           context.footerBandHeight, context.footerFontSize);
  if (context.model.Get() != nullptr) context.document = context.model->GetBrowserDocument();
  if (context.document == nullptr) throw sgutil::CLogicException(kSourceFile, __LINE__);
  if (context.document->GetProperties() != nullptr) {
    // A document without properties keeps the 0xFFFF set as the default.
    context.language = context.document->GetProperties()->GetLanguage();
  }
  context.jobName = sgappshare::GetApplicationName();
  // An empty title leaves the application's name alone as the job name, without the dash.
  if (!context.title.empty())
    context.jobName += u" - " + fenk::FENKToWString(context.title, context.language, 0);
  return context;
}

// What part of the document prints: byte start, length in codes and the
// current position.
struct SRange {
  uint32_t start = 0;
  uint32_t count = 0;
  uint32_t current = 0;
};

SRange WholeDocument(const SContext& context) {
  // GetTextLength counts bytes and a code takes two, hence the halving.
  return SRange{0, context.document->GetTextLength() / 2, 0};
}

// The ends may come in either order: 40 and 10 give start 10, a count of (40 - 10) / 2 = 15 codes
// and current position 10. Equal ends mean no selection and give the whole document.
SRange SelectionRange(const SContext& context, uint32_t selectionStart, uint32_t selectionEnd) {
  if (selectionStart == selectionEnd) return WholeDocument(context);
  const uint32_t low = std::min(selectionStart, selectionEnd);
  const uint32_t high = std::max(selectionStart, selectionEnd);
  return SRange{low, (high - low) / 2, low};
}

// The body text's font size serves as the gap between columns, so the gap grows with the text. A
// column count below 1 is raised to 1. The handler gets the document by reference and the model
// and styles as plain pointers, so the context must outlive it.
std::unique_ptr<CPrintHandler> MakeHandler(const SContext& context, const CPrintPageSetup& setup,
                                           const SRange& range) {
  sgutil::TMngPointer<fenk::IFontInfoDecider> decider(
      new fenk::CPrimaryLanguageFontInfoDecider(context.language, context.map, false));
  return std::make_unique<CPrintHandler>(
      context.model.Get(), *context.document, range.start, range.count, range.current,
      context.styleInfo.Get(), decider, context.map,
      sgutil::TMngPointer<fenk::IDocumentStyleInfo>(),
      static_cast<uint32_t>(std::max(setup.columns, 1)), BodyTextFontSize(context.styleInfo.Get()),
      true, context.title, setup.lineBetweenColumns, context.footerBandHeight,
      context.footerFontSize);
}

// The pages, from and to, and the copies the print loop makes itself.
struct SJob {
  int32_t fromPage = 1;
  // Stays -1 unless the user picks a page range in the dialog.
  int32_t toPage = -1;
  int32_t copies = 1;
  int32_t collate = 0;
  uint32_t minimumSeconds = 0;
};

// Runs the print loop on the printer. Whatever way it ends, the progress
// window is gone (its parent enabled again) and an open job aborted.
void RunJob(const SContext& context, const CPrintPageSetup& setup, const CPrintTexts& texts,
            const platform::PrinterSettings& settings, const SRange& range, const SJob& job,
            platform::WindowHandle parent) {
  const std::unique_ptr<CPrintHandler> handler = MakeHandler(context, setup, range);
  platform::Printer printer(settings);
  sggui::win32::CWin32Graphics graphics(&printer.GetContext());
  std::unique_ptr<sgappshare::CPrintProgressDlg> progress;
  if (texts.progressTemplate != nullptr) {
    // The caller's template brings its own progress bar id and caption format; the built-in dialog
    // needs neither.
    progress = std::make_unique<sgappshare::CPrintProgressDlg>(
        *texts.progressTemplate, texts.progressBarId, texts.progressCaptionFormat, parent);
  } else {
    progress = std::make_unique<sgappshare::CEnglishPrintProgressDlg>(parent);
  }
  if (progress->Create()) platform::ShowWindow(progress->GetHandle(), platform::kSwShow);
  // Both duplex modes set twoSided, and shortEdge tells them apart: long edge gives 1 and 0, short
  // edge 1 and 1, any other value 0 and 0.
  const int32_t twoSided =
      settings.duplex == platform::kDuplexLongEdge || settings.duplex == platform::kDuplexShortEdge
          ? 1
          : 0;
  const int32_t shortEdge = settings.duplex == platform::kDuplexShortEdge ? 1 : 0;
  const sgappshare::CPrint::EResult result = sgappshare::CPrint::Print(
      graphics, *handler, *progress, setup.topMargin, setup.leftMargin, setup.bottomMargin,
      setup.rightMargin, twoSided, shortEdge, job.fromPage, job.toPage, job.copies, job.collate,
      context.jobName.c_str(), job.minimumSeconds);
  // The progress window goes before the result is examined, so it is already closed when one of
  // the exceptions below is thrown.
  progress.reset();
  // A print that never reached the printer must not pass for one that did.
  // The caller shows the message to the user.
  if (result == sgappshare::CPrint::EResult::kNotStarted) {
    throw sgutil::CException(u"The printer did not take the print job.", kSourceFile, __LINE__);
  }
  if (result == sgappshare::CPrint::EResult::kAborted) {
    throw sgutil::CException(u"The printer stopped the print job.", kSourceFile, __LINE__);
  }
}

// The application's printer with the page setup's paper; false when there
// is none.
bool PrinterForSetup(const CPrintPageSetup& setup, platform::PrinterSettings& settings) {
  // Orientation and paper size are filled in even when no printer was found, so that the caller
  // can still lay out pages on the chosen paper.
  const bool found = sgappshare::CApplicationPrinter::GetSettings(settings);
  settings.orientation = static_cast<int16_t>(setup.orientation);
  settings.paperSize = static_cast<int16_t>(setup.paperSize);
  return found;
}

// Keeps the window's input method closed while it lives.
class CClosedInputMethod {
 public:
  // The open state is read in the initializer list, before the body closes the input method; the
  // destructor puts that state back, also when an exception leaves the scope.
  explicit CClosedInputMethod(platform::WindowHandle window)
      : m_window(window), m_wasOpen(sggui::win32::GetImeOpenStatus(window)) {
    sggui::win32::SetImeOpenStatus(m_window, false);
  }
  ~CClosedInputMethod() { sggui::win32::SetImeOpenStatus(m_window, m_wasOpen); }
  // A copy would restore the window's state a second time, at the end of its own life.
  CClosedInputMethod(const CClosedInputMethod&) = delete;
  CClosedInputMethod& operator=(const CClosedInputMethod&) = delete;

 private:
  platform::WindowHandle m_window;
  bool m_wasOpen;
};

}  // namespace

CFENKDocumentPrinting::CFENKDocumentPrinting(platform::WindowHandle parent)
    : m_parent(parent != platform::kNoWindow ? parent : MainWindowOfThread()) {}

// Runs in a fixed order: ask the context, count the pages, show the dialog with that count as its
// limit, then store the settings and run the job. Cancelling the dialog returns before the stored
// printer settings are touched.
void CFENKDocumentPrinting::Print(IContextProvider& provider, const CPrintPageSetup& setup,
                                  const CPrintTexts& texts, uint32_t selectionStart,
                                  uint32_t selectionEnd) {
  const SContext context = AskContext(provider, setup);
  platform::PrinterSettings settings;
  const bool hasPrinter = PrinterForSetup(setup, settings);
  // The loop makes the copies; the printer is asked for one.
  settings.copies = 1;

  // Counted on the paper that will print, so that the dialog's page range
  // is the printout's.
  int32_t pageCount = 0;
  {
    // The block ends the wait cursor and releases the counting printer before the dialog opens.
    // The count covers the whole document, even when there is a selection, because page numbers
    // entered in the dialog refer to the whole document.
    const platform::CWaitCursor wait;
    const std::unique_ptr<CPrintHandler> counter =
        MakeHandler(context, setup, WholeDocument(context));
    platform::Printer printer(settings);
    sggui::win32::CWin32Graphics graphics(&printer.GetContext());
    pageCount =
        sgappshare::CPrint::CountPages(graphics, *counter, setup.topMargin, setup.leftMargin,
                                       setup.bottomMargin, setup.rightMargin);
  }
  sgappshare::CCustomPrintDialog dialog(sgappshare::CDevMode::FromSettings(settings));
  dialog.OfferSelection(selectionStart != selectionEnd);
  dialog.SetPageLimits(1, pageCount);
  if (dialog.DoModal(m_parent) != sgctls::controls::kIdOk) return;

  dialog.GetDevMode().ApplyTo(settings);
  SJob job;
  // A page range keeps the whole document as its text and limits the pages; a selection narrows
  // the text and prints all the pages that result. Any other choice leaves both at their defaults.
  SRange range = WholeDocument(context);
  if (dialog.GetRange() == sgappshare::CCustomPrintDialog::ERange::kPages) {
    job.fromPage = dialog.GetFromPage();
    job.toPage = dialog.GetToPage();
  } else if (dialog.GetRange() == sgappshare::CCustomPrintDialog::ERange::kSelection) {
    range = SelectionRange(context, selectionStart, selectionEnd);
  }
  // The copies may be given in the dialog or in the printer's own settings, and the larger number
  // wins: 1 and 3 give 3.
  job.copies = std::max<int32_t>(dialog.GetCopies(), settings.copies);
  job.collate = settings.collate || dialog.IsCollate() ? 1 : 0;
  // Cleared once the job has taken them over and before the settings are stored or printed with.
  // Left at 3, the printer could repeat each of the loop's 3 copies and turn out 9.
  settings.copies = 1;
  settings.collate = false;
  // Without an application printer the settings are kept only if they now name a queue.
  if (hasPrinter || !settings.queue.empty()) sgappshare::CApplicationPrinter::SetSettings(settings);
  RunJob(context, setup, texts, settings, range, job, m_parent);
}

// Takes the same path as Print without the dialog and without counting pages first. The page
// setup's paper is stored in the application printer's settings as well, provided there is such a
// printer.
void CFENKDocumentPrinting::PrintDirect(IContextProvider& provider, const CPrintPageSetup& setup,
                                        const CPrintTexts& texts, uint32_t selectionStart,
                                        uint32_t selectionEnd) {
  const SContext context = AskContext(provider, setup);
  platform::PrinterSettings settings;
  const bool hasPrinter = PrinterForSetup(setup, settings);
  settings.copies = 1;
  if (hasPrinter) sgappshare::CApplicationPrinter::SetSettings(settings);
  SJob job;
  job.minimumSeconds = kDirectMinimumSeconds;
  RunJob(context, setup, texts, settings, SelectionRange(context, selectionStart, selectionEnd),
         job, m_parent);
}

// The record is only read until the user confirms, so cancelling leaves both it and the stored
// printer settings as they were.
bool CFENKDocumentPrinting::PageSetup(CPrintPageSetup& setup, const CPrintTexts& texts) {
  platform::PrinterSettings settings;
  const bool hasPrinter = sgappshare::CApplicationPrinter::GetSettings(settings);
  std::unique_ptr<sgappshare::CCustomPageSetupDialog> dialog;
  if (texts.pageSetupTemplate != nullptr) {
    dialog =
        std::make_unique<sgappshare::CCustomPageSetupDialog>(texts.pageSetupMarginError, settings);
  } else {
    dialog = std::make_unique<sgappshare::CEnglishPageSetupDialog>(settings);
  }
  dialog->SetValues(static_cast<int16_t>(setup.paperSize), setup.topMargin, setup.leftMargin,
                    setup.bottomMargin, setup.rightMargin, static_cast<int16_t>(setup.orientation),
                    static_cast<uint32_t>(std::max(setup.columns, 1)), setup.lineBetweenColumns);
  // Declared outside the block so that the answer outlives the guard, which reopens the input
  // method as soon as the dialog closes.
  intptr_t answer = 0;
  {
    const CClosedInputMethod closed(m_parent);
    answer = dialog->DoModal(m_parent);
  }
  if (answer != sgctls::controls::kIdOk) return false;

  // Settings are stored only if there was an application printer to begin with; the record below
  // changes either way.
  if (hasPrinter) sgappshare::CApplicationPrinter::SetSettings(dialog->GetSettings());
  setup.paperSize = dialog->GetPaperSize();
  dialog->GetMargins(setup.topMargin, setup.leftMargin, setup.bottomMargin, setup.rightMargin);
  setup.orientation = dialog->GetOrientation();
  setup.columns = static_cast<int32_t>(dialog->GetColumns());
  setup.lineBetweenColumns = dialog->HasColumnLine() ? 1 : 0;
  return true;
}

bool CFENKDocumentPrinting::PrintPreview(int32_t language, IContextProvider& provider,
                                         const CPrintPageSetup& setup, const CPrintTexts& texts,
                                         const sggui::CRect& window, uint32_t currentPosition,
                                         int32_t selectionStart, int32_t selectionEnd, int32_t,
                                         int32_t, int32_t, int32_t, CPrintPageSetup& changed) {
  // Converts position and size into edges: x 100 with width 800 gives left 100 and right 900.
  const platform::Rect bounds{window.x, window.y, FarEdge(window.x, window.width),
                              FarEdge(window.y, window.height)};
  // The preview receives the provider itself, not a context asked for here, and this object's
  // parent window.
  CFENKPrintPreviewDlg preview(language, provider, setup, texts, currentPosition, selectionStart,
                               selectionEnd, 1, 1, false, false, bounds, m_parent);
  return preview.Run(changed);
}

}  // namespace fenkappshare

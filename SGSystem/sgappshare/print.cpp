#include "sgappshare/print.h"

#include <algorithm>
#include <span>

#include "platform/graphics/devicecontext.h"
#include "platform/graphics/printer.h"
#include "platform/system/clock.h"
#include "platform/windows/messagequeue.h"
#include "sggui/nativewindow/win32graphics.h"

namespace sgappshare {
namespace {

// Longest wait between two cancel checks while the job is kept up.
constexpr uint32_t kWaitSliceMs = 100;

// The printer behind the graphics; null for graphics of any other context
// or of none.
platform::Printer* PrinterOf(sggui::IGraphics& graphics) {
  platform::DeviceContext* context = sggui::win32::GetGraphicsHDC(graphics);
  return context != nullptr ? context->printer : nullptr;
}

// Coordinates from the paper's corner, not the printable area's, over a
// transparent background.
void PreparePage(sggui::IGraphics& graphics, const platform::DeviceContext& context) {
  graphics.SetOrigin(-context.GetDeviceCaps(platform::kPhysicalOffsetX),
                     -context.GetDeviceCaps(platform::kPhysicalOffsetY));
  graphics.SetOpaque(0);
}

}  // namespace

int32_t CPrint::CountPages(sggui::IGraphics& graphics, IPrintHandler& handler, double top,
                           double left, double bottom, double right) {
  const platform::DeviceContext* context = sggui::win32::GetGraphicsHDC(graphics);
  if (context == nullptr) return 0;
  const double width = graphics.PixelsToPointsX(context->GetDeviceCaps(platform::kPhysicalWidth));
  const double height = graphics.PixelsToPointsY(context->GetDeviceCaps(platform::kPhysicalHeight));
  int32_t count = 0;
  handler.CountPages(graphics, count, width, height, top, left, bottom, right);
  return count;
}

CPrint::EResult CPrint::Print(sggui::IGraphics& graphics, IPrintHandler& handler,
                              IPrintProgressListener& listener, double top, double left,
                              double bottom, double right, int32_t duplex, int32_t shortEdge,
                              int32_t fromPage, int32_t toPage, int32_t copies, int32_t collate,
                              const char16_t* documentName, uint32_t minimumSeconds) {
  platform::Printer* printer = PrinterOf(graphics);
  if (printer == nullptr ||
      printer->StartDoc(documentName != nullptr ? documentName : u"FENK Document") <= 0) {
    return EResult::kNotStarted;
  }
  const platform::DeviceContext& context = *sggui::win32::GetGraphicsHDC(graphics);
  const double paperWidth =
      graphics.PixelsToPointsX(context.GetDeviceCaps(platform::kPhysicalWidth));
  const double paperHeight =
      graphics.PixelsToPointsY(context.GetDeviceCaps(platform::kPhysicalHeight));
  const uint32_t start = platform::TickCount();

  int32_t pageCount = 0;
  int32_t currentPage = 0;
  fromPage = std::max(fromPage, 1);
  copies = std::max(copies, 1);
  int32_t last = 0;
  const int32_t passes = collate != 0 ? copies : 1;
  const int32_t repeats = collate != 0 ? 1 : copies;
  bool aborted = false;
  auto printSide = [&](int32_t page, bool drawn) {
    if (printer->StartPage() <= 0) {
      aborted = true;
      return;
    }
    if (drawn) {
      listener.PageStarting(page - 1);
      PreparePage(graphics, context);
      handler.PrintPage(graphics, page);
    }
    if (printer->EndPage() < 0) aborted = true;
  };
  try {
    handler.BeginPrinting(graphics, pageCount, currentPage, paperWidth, paperHeight, top, left,
                          bottom, right, duplex, shortEdge);
    last = toPage == -1 || toPage > pageCount ? pageCount : toPage;
    listener.SetPageCount(last - fromPage + 1);
    for (int32_t pass = 0; pass < passes && !aborted && !listener.IsCancelled(); ++pass) {
      for (int32_t page = fromPage; page <= last && !aborted && !listener.IsCancelled();
           page += duplex != 0 ? 2 : 1) {
        for (int32_t repeat = 0; repeat < repeats && !aborted && !listener.IsCancelled();
             ++repeat) {
          printSide(page, true);
          // The back of a sheet; past the last page it stays empty, so that
          // the next front page starts a new sheet.
          if (duplex != 0 && !aborted) printSide(page + 1, page + 1 <= last);
        }
      }
    }
  } catch (...) {
    handler.EndPrinting();
    printer->AbortDoc();
    listener.PrintingEnded();
    throw;
  }
  handler.EndPrinting();
  if (aborted) {
    printer->AbortDoc();
    listener.PrintingEnded();
    return EResult::kAborted;
  }

  // A cancel while pages were still going out discards the job.
  if (listener.IsCancelled()) {
    printer->AbortDoc();
    listener.PrintingEnded();
    return EResult::kCancelled;
  }
  // The job is ended before the minimum time is waited out: a finished print
  // is never discarded, and a cancel while it is kept up only ends the wait.
  if (printer->EndDoc() < 0) {
    listener.PrintingEnded();
    return EResult::kAborted;
  }
  if (minimumSeconds != 0) {
    // Waiting for messages rather than spinning.
    const uint32_t total = minimumSeconds * 1000;
    for (uint32_t elapsed = platform::TickCount() - start;
         elapsed < total && !listener.IsCancelled(); elapsed = platform::TickCount() - start) {
      platform::MsgWaitForMultipleObjectsEx(std::span<const platform::WaitObject>(),
                                            std::min(kWaitSliceMs, total - elapsed),
                                            platform::kQsAllInput, platform::kMwmoInputAvailable);
    }
  }
  listener.PrintingEnded();
  return EResult::kPrinted;
}

}  // namespace sgappshare

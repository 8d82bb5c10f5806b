#pragma once
// CPrint: the page count for a printer and the print loop, which drives a
// print handler over a printer's context: page range, copies made by the
// loop itself (collated or not), back sides of two-sided prints, progress
// and cancel. Runs on the user-interface thread; the listener's
// IsCancelled keeps the window messages flowing.

#include <cstdint>
#include <string>

#include "sgappshare/printhandler.h"
#include "sggui/igraphics.h"

namespace sgappshare {

class CPrint {
 public:
  class IPrintProgressListener {
   public:
    virtual ~IPrintProgressListener() = default;
    // Pages that will print, one copy.
    virtual void SetPageCount(int32_t count) = 0;
    // 0-based index of the page about to be drawn.
    virtual void PageStarting(int32_t index) = 0;
    // Once, when the loop is over.
    virtual void PrintingEnded() = 0;
    virtual bool IsCancelled() = 0;

   protected:
    IPrintProgressListener() = default;
  };

  // How a print ended.
  enum class EResult { kPrinted, kCancelled, kNotStarted, kAborted };

  // The handler's page count on the printer's physical page; 0 for
  // graphics that are not a printer's.
  static int32_t CountPages(sggui::IGraphics& graphics, IPrintHandler& handler, double top,
                            double left, double bottom, double right);
  // Pages are 1-based (a start below 1 counts as 1, and so do copies);
  // toPage -1 prints to the last page; documentName may be null ("FENK
  // Document"); minimumSeconds keeps the progress dialog up at least that
  // long after the job has gone to the printer. A job the printer cannot
  // start calls neither handler nor listener (kNotStarted); a page or an
  // end of job the printer refuses aborts it (kAborted); a cancel before
  // the job ends aborts it after the handler's EndPrinting (kCancelled),
  // while a cancel in the minimum time only ends the wait (kPrinted).
  static EResult Print(sggui::IGraphics& graphics, IPrintHandler& handler,
                       IPrintProgressListener& listener, double top, double left, double bottom,
                       double right, int32_t duplex, int32_t shortEdge, int32_t fromPage,
                       int32_t toPage, int32_t copies, int32_t collate,
                       const char16_t* documentName, uint32_t minimumSeconds);
};

}  // namespace sgappshare

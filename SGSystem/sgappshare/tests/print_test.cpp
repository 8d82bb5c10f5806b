// The print loop over a file printer and a recording one: page order with
// copies, collation and back sides, the page range, refused pages, a
// printer that cannot start, cancel, and the minimum display time.

#include "sgappshare/print.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pdfcheck/pdfcheck.h"
#include "platform/graphics/font.h"
#include "platform/graphics/printer.h"
#include "platform/system/clock.h"
#include "sggui/nativewindow/win32graphics.h"

namespace sgappshare {
namespace {

// The sides the printer took, each the page drawn on it (0: left empty).
using Sides = std::vector<int32_t>;

// Notes what the print loop asks for and passes it on to the real file printer, so a job still
// produces a PDF. The vector of sides is shared with the handler: StartPage adds an entry and
// PrintPage fills in the page number. It must outlive the printer, which keeps a reference.
class RecordingPrinter : public platform::Printer {
 public:
  // refusedSide counts from 1; the default 0 matches no side, since StartPage has added one before
  // EndPage looks at the size.
  RecordingPrinter(Sides& sides, int refusedSide = 0, bool startFails = false)
      : Printer(Settings()), m_sides(sides), m_refusedSide(refusedSide), m_startFails(startFails) {}
  // Removing a file that does not exist is no error, so this also suits a job that did not start.
  ~RecordingPrinter() override { std::filesystem::remove(GetSettings().outputFile); }

  // The attempt is counted even when it fails, and a failing start does not reach the file
  // printer.
  int StartDoc(std::u16string_view name) override {
    ++starts;
    return m_startFails ? 0 : Printer::StartDoc(name);
  }
  int StartPage() override {
    // The 0 stays if nothing is drawn on the side, which is how an empty back shows up in the
    // results.
    m_sides.push_back(0);
    return Printer::StartPage();
  }
  int EndPage() override {
    // The real page is finished first and the refusal reported after it, so a refused side is
    // still listed with its page number.
    const int result = Printer::EndPage();
    return static_cast<int>(m_sides.size()) == m_refusedSide ? -1 : result;
  }
  int EndDoc() override {
    ++ends;
    return Printer::EndDoc();
  }
  int AbortDoc() override {
    ++aborts;
    return Printer::AbortDoc();
  }
  int starts = 0;
  int ends = 0;
  int aborts = 0;

 private:
  static platform::PrinterSettings Settings() {
    platform::PrinterSettings settings;
    // The process id in the name keeps processes apart, and this counter the printers within one
    // process.
    static int made = 0;  // one file per printer: shards and worktrees run side by side
    settings.outputFile = (std::filesystem::temp_directory_path() /
                           ("sg_print_recording-" + std::to_string(::getpid()) + "-" +
                            std::to_string(++made) + ".pdf"))
                              .string();
    settings.pixelsPerInch = 72;
    return settings;
  }
  Sides& m_sides;
  int m_refusedSide;
  bool m_startFails;
};

// A document of `pages` pages whose footer reads "Page n"; PrintPage
// writes the page onto the last side the printer took.
class FooterHandler : public IPrintHandler {
 public:
  // sides may be null when the printer does not record, as in the test that reads the PDF instead.
  FooterHandler(int32_t pages, Sides* sides) : m_pages(pages), m_sides(sides) {}
  void CountPages(sggui::IGraphics&, int32_t& count, double, double, double, double, double,
                  double) override {
    count = m_pages;
  }
  // Hands the page count and the current page back through the references, and keeps the paper
  // width for a check of its unit.
  void BeginPrinting(sggui::IGraphics&, int32_t& count, int32_t& current, double paperWidth, double,
                     double, double, double, double, int32_t, int32_t) override {
    ++begins;
    width = paperWidth;
    count = m_pages;
    current = 1;
  }
  void PrintPage(sggui::IGraphics& graphics, int32_t page) override {
    // The last entry is the side StartPage has just added, so the number lands on the right side
    // only if the page is started before it is drawn.
    if (m_sides != nullptr && !m_sides->empty()) m_sides->back() = page;
    platform::DeviceContext& context = *sggui::win32::GetGraphicsHDC(graphics);
    platform::LogFont request;
    // A negative height asks for the height of the characters, without the internal leading that a
    // positive one includes.
    request.height = -24;
    request.faceName = u"DejaVu Sans";
    context.SelectFont(platform::Font::Create(request, context.pixelsPerInchY));
    // The text is plain ASCII, so copying it char by char into UTF-16 below is enough.
    const std::string text = "Page " + std::to_string(page);
    context.ExtTextOut(40, context.physicalHeight - 60, 0, nullptr,
                       std::u16string(text.begin(), text.end()));
    context.SelectFont(nullptr);
  }
  void EndPrinting() override { ++endings; }
  double GetLineHeight() override { return 100; }

  int begins = 0;
  int endings = 0;
  double width = 0;

 private:
  int32_t m_pages;
  Sides* m_sides;
};

class Listener : public CPrint::IPrintProgressListener {
 public:
  void SetPageCount(int32_t count) override { pageCount = count; }
  void PageStarting(int32_t index) override { started.push_back(index); }
  void PrintingEnded() override { ++ended; }
  // cancelWhen is asked first and may count its calls, so the number and order of checks matter to
  // the tests. A negative cancelAfterPages turns the page limit off.
  bool IsCancelled() override {
    ++checks;
    if (cancelWhen && cancelWhen()) return true;
    return cancelAfterPages >= 0 && static_cast<int>(started.size()) >= cancelAfterPages;
  }
  // A value Print does not report in these tests: an empty range gives -1, so -99 shows that
  // SetPageCount was not called.
  int32_t pageCount = -99;
  std::vector<int32_t> started;
  int ended = 0;
  int checks = 0;
  int cancelAfterPages = -1;
  std::function<bool()> cancelWhen;  // cancels too while it answers true
};

TEST(Print, CopiesWithoutCollationToTheFilePrinter) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("sg_print_copies-" + std::to_string(::getpid()) + ".pdf"))
                               .string();
  platform::PrinterSettings settings;
  settings.outputFile = path;
  // A plain file printer, since here the finished PDF itself is read back.
  platform::Printer printer(settings);
  sggui::win32::CWin32Graphics graphics(&printer.GetContext());
  FooterHandler handler(3, nullptr);
  Listener listener;
  EXPECT_EQ(CPrint::CountPages(graphics, handler, 0, 0, 0, 0), 3);
  // The range 1 to -1 means up to the last page; the 2 after it is the number of copies and the 0
  // turns collation off.
  EXPECT_EQ(CPrint::Print(graphics, handler, listener, 720, 720, 720, 720, 0, 0, 1, -1, 2, 0,
                          u"Copies", 0),
            CPrint::EResult::kPrinted);
  // The handler gets the paper size in units of 723 to the inch, so 8.5 inches are 6145.5; the
  // tolerance allows for rounding to device pixels.
  EXPECT_NEAR(handler.width, 8.5 * 723, 1.0);  // the letter page's physical width
  EXPECT_EQ(pdfcheck::PageCount(path), 6);
  std::vector<std::string> footers;
  const std::string text = pdfcheck::Text(path);
  // One character after "Page " is enough because the page numbers stay below 10.
  for (size_t at = text.find("Page "); at != std::string::npos; at = text.find("Page ", at + 1)) {
    footers.push_back(text.substr(at + 5, 1));
  }
  EXPECT_EQ(footers, (std::vector<std::string>{"1", "1", "2", "2", "3", "3"})) << text;
  // The listener hears of the three pages in the range, not of the six sides that two copies make.
  EXPECT_EQ(listener.pageCount, 3);
  EXPECT_EQ(listener.ended, 1);
  std::filesystem::remove(path);
}

TEST(Print, PageOrderOfCopiesCollationBackSidesAndRanges) {
  struct Case {
    int32_t pages, copies, collate, duplex, from, to;
    Sides sides;
    int32_t pageCount;
  };
  // Uncollated copies repeat a sheet before going on. With back sides a sheet is two pages, so
  // three pages in two copies give 1 2, 1 2, then 3 with an empty back, twice. The reported count
  // is last minus first plus one, which for a start at 5 in three pages is 3 - 5 + 1 = -1.
  const Case cases[] = {
      {2, 3, 0, 0, 1, 2, {1, 1, 1, 2, 2, 2}, 2},
      {2, 3, 1, 0, 1, 2, {1, 2, 1, 2, 1, 2}, 2},
      {3, 2, 0, 1, 1, -1, {1, 2, 1, 2, 3, 0, 3, 0}, 3},
      {3, 1, 1, 0, 0, 9, {1, 2, 3}, 3},  // a start below 1 counts as 1
      {2, 0, 0, 0, 1, -1, {1, 2}, 2},    // and so do copies
      {2, -2, 1, 0, 1, -1, {1, 2}, 2},
      {3, 1, 1, 0, 2, -1, {2, 3}, 2},
      {3, 1, 1, 0, 5, -1, {}, -1},  // past the end: an empty job
  };
  for (const Case& c : cases) {
    Sides sides;
    RecordingPrinter printer(sides);
    sggui::win32::CWin32Graphics graphics(&printer.GetContext());
    FooterHandler handler(c.pages, &sides);
    Listener listener;
    EXPECT_EQ(CPrint::Print(graphics, handler, listener, 0, 0, 0, 0, c.duplex, 0, c.from, c.to,
                            c.copies, c.collate, nullptr, 0),
              CPrint::EResult::kPrinted);
    EXPECT_EQ(sides, c.sides) << "copies " << c.copies << " collate " << c.collate << " from "
                              << c.from;
    EXPECT_EQ(listener.pageCount, c.pageCount);
    // Holds for the empty range as well: the job is started and ended once with no side in it.
    EXPECT_EQ(printer.starts, 1);
    EXPECT_EQ(printer.ends, 1);
    EXPECT_EQ(handler.endings, 1);
  }
}

TEST(Print, RefusedPagesAndJobsThatCannotStartAreReported) {
  Sides sides;
  // Side 2 is refused after page 2 was drawn on it, so both pages are listed and page 3 is not
  // begun. The job is aborted instead of ended, yet handler and listener are still told that it is
  // over.
  RecordingPrinter refusing(sides, 2);
  sggui::win32::CWin32Graphics graphics(&refusing.GetContext());
  FooterHandler handler(3, &sides);
  Listener listener;
  EXPECT_EQ(CPrint::Print(graphics, handler, listener, 0, 0, 0, 0, 0, 0, 1, -1, 1, 1, nullptr, 0),
            CPrint::EResult::kAborted);
  EXPECT_EQ(sides, (Sides{1, 2}));
  EXPECT_EQ(refusing.aborts, 1);
  EXPECT_EQ(refusing.ends, 0);
  EXPECT_EQ(handler.endings, 1);
  EXPECT_EQ(listener.ended, 1);

  Sides none;
  RecordingPrinter closed(none, 0, true);
  sggui::win32::CWin32Graphics closedGraphics(&closed.GetContext());
  FooterHandler untouched(3, &none);
  Listener silent;
  EXPECT_EQ(
      CPrint::Print(closedGraphics, untouched, silent, 0, 0, 0, 0, 0, 0, 1, -1, 1, 1, nullptr, 0),
      CPrint::EResult::kNotStarted);
  // The document is started before the handler prepares, so a failed start leaves both handler and
  // listener without any call.
  EXPECT_EQ(untouched.begins, 0);
  EXPECT_EQ(silent.ended, 0);
  EXPECT_EQ(silent.pageCount, -99);

  // Graphics of a screen context are no printer.
  platform::DeviceContext memory(10, 10);
  sggui::win32::CWin32Graphics screen(&memory);
  EXPECT_EQ(CPrint::Print(screen, untouched, silent, 0, 0, 0, 0, 0, 0, 1, -1, 1, 1, nullptr, 0),
            CPrint::EResult::kNotStarted);
  // Nor are graphics without a context (a window's that could not be had).
  sggui::win32::CWin32Graphics nothing(static_cast<platform::DeviceContext*>(nullptr));
  EXPECT_EQ(CPrint::Print(nothing, untouched, silent, 0, 0, 0, 0, 0, 0, 1, -1, 1, 1, nullptr, 0),
            CPrint::EResult::kNotStarted);
  // The handler would answer 3; without a context it is not asked, and the count is 0.
  EXPECT_EQ(CPrint::CountPages(nothing, untouched, 0, 0, 0, 0), 0);
  EXPECT_EQ(untouched.begins, 0);
}

// A handler whose page 2 fails, or its preparation.
class FailingHandler : public FooterHandler {
 public:
  FailingHandler(int32_t pages, Sides* sides, bool beginFails)
      : FooterHandler(pages, sides), m_beginFails(beginFails) {}
  void BeginPrinting(sggui::IGraphics& graphics, int32_t& count, int32_t& current, double width,
                     double height, double top, double left, double bottom, double right,
                     int32_t duplex, int32_t shortEdge) override {
    // Thrown before the base class is reached, so begins stays 0 in this case.
    if (m_beginFails) throw std::runtime_error("no layout");
    FooterHandler::BeginPrinting(graphics, count, current, width, height, top, left, bottom, right,
                                 duplex, shortEdge);
  }
  void PrintPage(sggui::IGraphics& graphics, int32_t page) override {
    // By now the printer has taken the side, so the failure comes in the middle of an open page.
    if (page == 2) throw std::runtime_error("no page 2");
    FooterHandler::PrintPage(graphics, page);
  }

 private:
  bool m_beginFails;
};

TEST(Print, AHandlerThatThrowsLeavesTheJobAbortedAndEndedForTheListener) {
  // The handler fails on page 2 in the first round and before any page in the second. Both times
  // the exception must reach the caller after the job has been aborted.
  for (const bool beginFails : {false, true}) {
    SCOPED_TRACE(beginFails);
    Sides sides;
    RecordingPrinter printer(sides);
    sggui::win32::CWin32Graphics graphics(&printer.GetContext());
    FailingHandler handler(3, &sides, beginFails);
    Listener listener;
    EXPECT_THROW(
        CPrint::Print(graphics, handler, listener, 0, 0, 0, 0, 0, 0, 1, -1, 1, 1, nullptr, 0),
        std::runtime_error);
    EXPECT_EQ(printer.aborts, 1);
    EXPECT_EQ(printer.ends, 0);
    // EndPrinting is called even when BeginPrinting itself threw, so a handler has to cope with
    // ending what it did not finish preparing.
    EXPECT_EQ(handler.endings, 1);
    EXPECT_EQ(listener.ended, 1);
    // The printer takes the next job.
    EXPECT_GT(printer.StartDoc(u"Next"), 0);
  }
}

// Processor time of the whole process, user and system together, in seconds. Time spent sleeping
// does not count, which tells an idle wait from a busy one.
double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST(Print, TheMinimumTimeWaitsIdleAfterTheJobAndACancelInItOnlyEndsTheWait) {
  Sides sides;
  RecordingPrinter printer(sides);
  sggui::win32::CWin32Graphics graphics(&printer.GetContext());
  FooterHandler handler(1, &sides);
  Listener listener;
  const uint32_t start = platform::TickCount();
  const double cpu = CpuSeconds();
  EXPECT_EQ(CPrint::Print(graphics, handler, listener, 0, 0, 0, 0, 0, 0, 1, -1, 1, 1, nullptr, 1),
            CPrint::EResult::kPrinted);
  // The subtraction is unsigned, so it stays right if the tick count wraps round in between.
  EXPECT_GE(platform::TickCount() - start, 1000u);
  // A loop that kept polling through the second would use close to a full second of processor
  // time.
  EXPECT_LT(CpuSeconds() - cpu, 0.3);
  EXPECT_EQ(printer.ends, 1);

  // Cancel pressed once the job has gone to the printer: the print stays,
  // and the four seconds are not waited out.
  Sides kept;
  RecordingPrinter finished(kept);
  sggui::win32::CWin32Graphics finishedGraphics(&finished.GetContext());
  FooterHandler twoPages(2, &kept);
  Listener holding;
  int checksAfterPages = 0;  // the first is the one before the job ends
  // The count starts once both pages have started, because && skips its right side until then. The
  // first check makes it 1 and answers false, so the job ends normally; the next makes it 2 and
  // cancels during the wait.
  holding.cancelWhen = [&] { return holding.started.size() == 2 && ++checksAfterPages > 1; };
  const uint32_t held = platform::TickCount();
  EXPECT_EQ(
      CPrint::Print(finishedGraphics, twoPages, holding, 0, 0, 0, 0, 0, 0, 1, -1, 1, 1, nullptr, 4),
      CPrint::EResult::kPrinted);
  EXPECT_LT(platform::TickCount() - held, 4000u);
  EXPECT_EQ(kept, (Sides{1, 2}));
  EXPECT_EQ(finished.ends, 1);
  EXPECT_EQ(finished.aborts, 0);
  EXPECT_EQ(holding.ended, 1);
  // The file is read back to show that the late cancel took nothing from the finished job.
  EXPECT_EQ(pdfcheck::PageCount(finished.GetSettings().outputFile), 2);

  // Cancel pressed as the last page is drawn, before the job ends: it is
  // discarded.
  Sides more;
  RecordingPrinter cancelled(more);
  sggui::win32::CWin32Graphics cancelledGraphics(&cancelled.GetContext());
  FooterHandler again(2, &more);
  Listener cancelling;
  // Answers true from the first check after the second page has started, one check earlier than
  // above, so the job has not ended yet. Page 2 is still drawn, but the outcome is an abort.
  cancelling.cancelAfterPages = 2;
  EXPECT_EQ(CPrint::Print(cancelledGraphics, again, cancelling, 0, 0, 0, 0, 0, 0, 1, -1, 1, 1,
                          nullptr, 4),
            CPrint::EResult::kCancelled);
  EXPECT_EQ(more, (Sides{1, 2}));
  EXPECT_EQ(cancelled.aborts, 1);
  EXPECT_EQ(cancelled.ends, 0);
  EXPECT_EQ(cancelling.ended, 1);
}

}  // namespace
}  // namespace sgappshare

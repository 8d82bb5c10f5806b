// The print dialog's page count of a document of about 500 pages (a line a
// paragraph, 500 × 43 paragraphs; with the body text's line height about 42
// lines a page on letter paper with one-inch margins) on a 150-dpi
// printer. The goal is 2 s for the count.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "fenkappshare/printhandler.h"
#include "platform/graphics/printer.h"
#include "printfixture/printfixture.h"
#include "sampleunit/sampleunit.h"
#include "sgappshare/print.h"
#include "sggui/nativewindow/win32graphics.h"

namespace {

constexpr int kParagraphs = 500 * 43;
constexpr double kInch = 723;

void BM_CountPagesOf500Pages(benchmark::State& state) {
  static auto* session = new printfixture::CPrintSession(fenkunit::kSampleSessionName);
  printfixture::CTextDocument document(std::vector<std::u16string>(
      kParagraphs, u"A line of text that fills part of the column and ends."));
  fenkappshare::CPrintHandler handler(nullptr, document, 0, document.GetTextLength() / 2, 0,
                                      nullptr, session->Decider(0), session->Map(),
                                      sgutil::TMngPointer<fenk::IDocumentStyleInfo>(), 1, 120.0,
                                      true, {}, 0, 300.0, 100.0);
  platform::PrinterSettings settings;
  settings.outputFile = "/nonexistent/unused.pdf";
  platform::Printer printer(settings);
  sggui::win32::CWin32Graphics graphics(&printer.GetContext());
  int32_t pages = 0;
  for (auto _ : state) {
    pages = sgappshare::CPrint::CountPages(graphics, handler, kInch, kInch, kInch, kInch);
    benchmark::DoNotOptimize(pages);
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_CountPagesOf500Pages)->Unit(benchmark::kMillisecond);

}  // namespace

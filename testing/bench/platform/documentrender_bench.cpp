// Outside documents drawn as the viewers draw them, in a helper process
// within the default budget (1.5 s, 160 MB): a small page, PDF page and
// picture beside the costly inputs kept as fuzzing seeds (HTML tables around
// nested lists, chains of tables, a cell spanning millions of columns; a PDF
// page of forms each drawing the one below ten times, an image of ten
// billion pixels; an SVG whose groups each use the one below ten times).
// Goal: a small document in tens of milliseconds; a costly one shown or
// given up within 2 s, which the budget's time and the helper's start must
// stay under. The counter `drawn` says whether a picture came back.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/documentrender.h"
#include "platform/graphics/htmlrender.h"
#include "testing/bench/fixediterations.h"

namespace documentrender_bench {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;

std::vector<uint8_t> Seed(const char* path) {
  std::ifstream in(std::filesystem::path(SG_FUZZ_CORPUS) / path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Report(benchmark::State& state, bool drawn) { state.counters["drawn"] = drawn ? 1 : 0; }

void Html(benchmark::State& state, const char* path) {
  const std::vector<uint8_t> bytes = Seed(path);
  const std::string text(bytes.begin(), bytes.end());
  bool drawn = false;
  for (auto _ : state) drawn = platform::RenderHtmlWithin(text, kWidth, kHeight).has_value();
  Report(state, drawn);
}

void Pdf(benchmark::State& state, const char* path) {
  const std::vector<uint8_t> bytes = Seed(path);
  bool drawn = false;
  for (auto _ : state) {
    const std::unique_ptr<platform::PdfDocument> document = platform::PdfDocument::Load(bytes);
    drawn = document != nullptr && document->RenderPage(1, kWidth, kHeight).has_value();
  }
  Report(state, drawn);
}

void Svg(benchmark::State& state, const char* path) {
  const std::vector<uint8_t> bytes = Seed(path);
  bool drawn = false;
  for (auto _ : state) drawn = platform::RenderSvg(bytes, kWidth, kHeight).has_value();
  Report(state, drawn);
}

// A costly run takes up to the budget's time: a few runs say enough.
void Costly(benchmark::internal::Benchmark* bench) {
  bench->Unit(benchmark::kMillisecond)->Iterations(benchsupport::FixedIterations(3));
}

BENCHMARK_CAPTURE(Html, PlainPage, "htmlpage/plain-page")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pdf, SmallPage, "pdfpage/small-page.pdf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Svg, Circle, "svgpicture/circle.svg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Html, TablesAroundLists, "htmlpage/tables-around-lists")->Apply(Costly);
BENCHMARK_CAPTURE(Html, TableChains, "htmlpage/table-chains")->Apply(Costly);
BENCHMARK_CAPTURE(Html, ColspanMillions, "htmlpage/colspan-millions")->Apply(Costly);
BENCHMARK_CAPTURE(Pdf, FormsDrawnTenfold, "pdfpage/forms-drawn-tenfold.pdf")->Apply(Costly);
BENCHMARK_CAPTURE(Pdf, ImageOfBillions, "pdfpage/image-of-billions.pdf")->Apply(Costly);
BENCHMARK_CAPTURE(Svg, UsesTenfold, "svgpicture/uses-tenfold.svg")->Apply(Costly);

}  // namespace documentrender_bench

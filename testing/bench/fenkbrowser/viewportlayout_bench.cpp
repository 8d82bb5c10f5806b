// The viewport layout: filling an 800 × 600 pixel window down from 100
// random positions of a 1 MB document (5,000 paragraphs, 500,000 codes;
// goal: under 5 ms a window), beside the yardstick of shaping the same
// paragraphs with HarfBuzz (through the platform's fonts) and breaking them
// greedily at 800 pixels until 600 are filled. The paragraph cache: built
// over 20,000 paragraphs with n and 2n graphics, and over 40,000 with 2n
// (its cost should follow the graphics, not the paragraphs).

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fenkbrowser/layout/lineformatter.h"
#include "fenkbrowser/layout/paragraphlayout.h"
#include "fenkbrowser/layout/viewportlayout.h"
#include "fenkbrowser/model/browsermodel.h"
#include "platform/graphics/devicecontext.h"
#include "platform/graphics/font.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "sggui/nativewindow/win32graphics.h"

namespace {

constexpr int kWindowParagraphs = 5000;
constexpr int kPositions = 100;
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;

const std::u16string kLayoutWords[] = {u"quick",  u"brown",   u"fox",  u"jumps",  u"over",
                                       u"the",    u"lazy",    u"dog",  u"and",    u"five",
                                       u"boxing", u"wizards", u"jump", u"quickly"};

// Paragraphs of 99 codes of words and blanks (and the paragraph end).
std::vector<std::u16string> LayoutParagraphTexts(int count) {
  std::vector<std::u16string> paragraphs;
  std::mt19937 random(7);
  for (int p = 0; p < count; ++p) {
    std::u16string text;
    while (text.size() < 99) text += kLayoutWords[random() % std::size(kLayoutWords)] + u" ";
    text.resize(99);
    if (text.back() == u' ') text.back() = u'x';
    paragraphs.push_back(text);
  }
  return paragraphs;
}

struct SLayoutFixture {
  SLayoutFixture() : session(u"LAYOUTBENCH") {
    const sgutil::TMngPointer<fenk::CFontScriptMap> map(new fenk::CFontScriptMap());
    for (uint32_t variant = 0; variant < 4; ++variant) {
      fenk::CFontInfo sans;
      sans.SetFontByName(u"DejaVu Sans", static_cast<int32_t>(variant));
      for (const uint32_t script : {7u, 8u, 9u, 26u}) map->SetFontInfo(script, variant, sans);
    }
    styles = std::make_unique<printfixture::CStyleSource>(
        std::vector<fenk::CDocumentStyle>{printfixture::MakeStyle(27, {}, map)});
    decider = session.Decider(0);
    paragraphs = LayoutParagraphTexts(kWindowParagraphs);
    Open(paragraphs);
    std::mt19937 random(13);
    const uint32_t codes = document->GetTextLength() / 2;
    for (int i = 0; i < kPositions; ++i) positions.push_back(2 * (random() % codes));
  }
  void Open(const std::vector<std::u16string>& texts) {
    formatter.reset();
    model.reset();
    document =
        sgutil::TMngPointer<printfixture::CTextDocument>(new printfixture::CTextDocument(texts));
    model = std::make_unique<fenk::CBrowserModel>(
        sgutil::TMngPointer<fenk::IBrowserDocument>(document), printfixture::NoLinks());
    formatter = std::make_unique<fenk::CLineFormatter>(
        *document, *styles, fenk::CLineFormatter::kNone, fenk::CLineFormatter::kNone, decider,
        sgutil::TMngPointer<fenk::ITextPresentation>(),
        sgutil::TMngPointer<fenk::CFENKPreparedText::IAttributeChange>(),
        fenk::CLineFormatter::kNone);
  }

  printfixture::CPrintSession session;
  std::unique_ptr<printfixture::CStyleSource> styles;
  sgutil::TMngPointer<fenk::IFontInfoDecider> decider;
  std::vector<std::u16string> paragraphs;
  sgutil::TMngPointer<printfixture::CTextDocument> document;
  std::unique_ptr<fenk::CBrowserModel> model;
  std::unique_ptr<fenk::CLineFormatter> formatter;
  std::vector<uint32_t> positions;
  platform::DeviceContext context{10, 10};
  sggui::win32::CWin32Graphics graphics{&context};
};

SLayoutFixture& LayoutFixture() {
  static auto* fixture = new SLayoutFixture();
  return *fixture;
}

// One window a run, from the next of the 100 positions.
void BM_LayOutDownFillsAWindow(benchmark::State& state) {
  SLayoutFixture& f = LayoutFixture();
  const fenk::CRealPoint size{f.graphics.PixelsToPointsX(kWindowWidth),
                              f.graphics.PixelsToPointsY(kWindowHeight)};
  const fenk::CParagraphLayoutCache cache;
  fenk::CVisibleObjectList list;
  size_t next = 0;
  int64_t objects = 0;
  for (auto _ : state) {
    list.Clear();
    const fenk::CVisibleRange range =
        fenk::LayOutDown(f.graphics, *f.formatter, *f.model, cache, list, f.positions[next],
                         0xFFFFFFFF, size, true, false);
    benchmark::DoNotOptimize(range);
    objects += list.GetSize();
    next = (next + 1) % f.positions.size();
  }
  state.counters["objects"] =
      benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LayOutDownFillsAWindow)->Unit(benchmark::kMillisecond);

// The yardstick: from the paragraph of the next position on, each paragraph
// shaped whole in DejaVu Sans at 10 points on 96 dpi and broken greedily at
// blanks at 800 pixels, until the lines fill 600 pixels.
void BM_HarfBuzzShapeAndBreakAWindow(benchmark::State& state) {
  SLayoutFixture& f = LayoutFixture();
  platform::LogFont request;
  request.height = -13;
  request.faceName = u"DejaVu Sans";
  const std::shared_ptr<const platform::Font> font = platform::Font::Create(request);
  if (font == nullptr) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  constexpr uint32_t kLatin = 0x4C61746E;  // "Latn"
  const int32_t lineHeight = font->GetMetrics().height;
  const uint32_t paragraphBytes = f.document->GetTextLength() / kWindowParagraphs;
  std::vector<platform::Font::ShapedGlyph> glyphs;
  size_t next = 0;
  int64_t lines = 0;
  for (auto _ : state) {
    int32_t filled = 0;
    for (size_t p = f.positions[next] / paragraphBytes;
         p < f.paragraphs.size() && filled < kWindowHeight; ++p) {
      const std::u16string& text = f.paragraphs[p];
      font->Shape(text, 0, text.size(), false, kLatin, glyphs);
      // Greedy breaking: a line ends before the word that would overflow.
      int32_t x = 0;
      int32_t sinceBlank = 0;
      for (const platform::Font::ShapedGlyph& glyph : glyphs) {
        const int32_t advance = glyph.advance / 64;
        if (text[glyph.cluster] == u' ') {
          sinceBlank = 0;
        } else {
          sinceBlank += advance;
        }
        x += advance;
        if (x > kWindowWidth) {
          filled += lineHeight;
          ++lines;
          x = sinceBlank;
        }
      }
      filled += lineHeight;
      ++lines;
    }
    benchmark::DoNotOptimize(filled);
    next = (next + 1) % f.positions.size();
  }
  state.counters["lines"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HarfBuzzShapeAndBreakAWindow)->Unit(benchmark::kMillisecond);

// The cache over short paragraphs with graphics above every k-th one.
void BM_BuildParagraphLayoutCache(benchmark::State& state) {
  const auto graphicCount = static_cast<int>(state.range(0));
  const auto paragraphCount = static_cast<int>(state.range(1));
  SLayoutFixture& f = LayoutFixture();
  std::vector<std::u16string> texts(static_cast<size_t>(paragraphCount), u"quick brown fox");
  f.Open(texts);
  const uint32_t paragraphBytes =
      f.document->GetTextLength() / static_cast<uint32_t>(paragraphCount);
  const int step = paragraphCount / graphicCount;
  for (int i = 0; i < graphicCount; ++i) {
    fenk::CGraphicAdornmentEntry entry;
    entry.Adornment =
        sgutil::TMngPointer<fenk::IGraphicAdornment>(new printfixture::CFakeAdornment(300, 200));
    entry.Id = i;
    entry.Position = entry.TextPosition = static_cast<uint32_t>(i * step) * paragraphBytes;
    f.model->AddGraphicAdornment(entry);
  }
  const double width = f.graphics.PixelsToPointsX(kWindowWidth);
  for (auto _ : state) {
    fenk::CParagraphLayoutCache cache;
    fenk::BuildParagraphLayoutCache(f.graphics, *f.formatter, *f.model, width, cache);
    benchmark::DoNotOptimize(cache.GetEntries().size());
  }
  // The window benchmarks' document again.
  f.Open(f.paragraphs);
}
BENCHMARK(BM_BuildParagraphLayoutCache)
    ->Args({100, 20000})
    ->Args({200, 20000})
    ->Args({200, 40000})
    ->Unit(benchmark::kMillisecond);

}  // namespace

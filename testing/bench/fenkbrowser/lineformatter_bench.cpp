// The line formatter: every line of a 1 MB document (5,000 paragraphs,
// 500,000 codes) at 600 pixels, beside preparing the same line texts with
// prepared text directly (goal: at most 1.2 times as long) and the yardstick
// of shaping the same paragraphs with HarfBuzz. The browser model: 50,000
// text adornments added in text order and in random order, beside a
// std::set of the same ranges (goal: within twice as long).

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbrowser/layout/lineformatter.h"
#include "fenkbrowser/model/browsermodel.h"
#include "platform/graphics/devicecontext.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "sggui/nativewindow/win32graphics.h"

namespace {

// Times two pieces of the browser on fixed, seeded input and sets each beside simpler work on the
// same data. The formatting benchmarks share one lazily built fixture, which holds the session,
// document, styles, font decider and the line width in points. The direct preparation first runs
// the formatter untimed to learn where the lines start, then times only the preparing of those
// spans. The adornment pair needs no fixture: both loops walk the same list of start positions.
constexpr int kParagraphs = 5000;
constexpr uint32_t kAdornments = 50000;

const std::u16string kWords[] = {u"quick",  u"brown",   u"fox",  u"jumps",  u"over",
                                 u"the",    u"lazy",    u"dog",  u"and",    u"five",
                                 u"boxing", u"wizards", u"jump", u"quickly"};

// 5,000 paragraphs of 100 codes: 99 of words and blanks and the end.
std::vector<std::u16string> ParagraphTexts() {
  std::vector<std::u16string> paragraphs;
  // The seed is fixed and the raw generator output is used, so every run formats the same text and
  // breaks it at the same places.
  std::mt19937 random(7);
  for (int p = 0; p < kParagraphs; ++p) {
    std::u16string text;
    while (text.size() < 99) text += kWords[random() % std::size(kWords)] + u" ";
    // The last word usually overshoots and is cut: at 95 codes, "quickly " makes 103, and 99
    // remain. A blank left at the cut becomes an x, so no paragraph text ends in a blank.
    text.resize(99);
    if (text.back() == u' ') text.back() = u'x';
    paragraphs.push_back(text);
  }
  return paragraphs;
}

// The members with initialisers are ready before the constructor body runs, which lets the body
// use graphics to turn 600 pixels into points. The context must stay declared before graphics,
// which is given its address.
struct SFixture {
  SFixture() : session(u"FORMATBENCH") {
    const sgutil::TMngPointer<fenk::CFontScriptMap> map(new fenk::CFontScriptMap());
    for (uint32_t variant = 0; variant < 4; ++variant) {
      fenk::CFontInfo sans;
      sans.SetFontByName(u"DejaVu Sans", static_cast<int32_t>(variant));
      // Four scripts in four variants give 16 entries, all of the one typeface.
      for (const uint32_t script : {7u, 8u, 9u, 26u}) map->SetFontInfo(script, variant, sans);
    }
    styles = std::make_unique<printfixture::CStyleSource>(
        std::vector<fenk::CDocumentStyle>{printfixture::MakeStyle(27, {}, map)});
    paragraphs = ParagraphTexts();
    document = std::make_unique<printfixture::CTextDocument>(paragraphs);
    decider = session.Decider(0);
    width = graphics.PixelsToPointsX(600);
  }
  printfixture::CPrintSession session;
  std::vector<std::u16string> paragraphs;
  std::unique_ptr<printfixture::CStyleSource> styles;
  std::unique_ptr<printfixture::CTextDocument> document;
  sgutil::TMngPointer<fenk::IFontInfoDecider> decider;
  platform::DeviceContext context{10, 10};
  sggui::win32::CWin32Graphics graphics{&context};
  double width = 0;
};

SFixture& Fixture() {
  // Built on first use and never destroyed, so no teardown runs at program exit. Callers fetch it
  // before their timing loop, which keeps the set-up out of the figures.
  static auto* fixture = new SFixture();
  return *fixture;
}

std::unique_ptr<fenk::CLineFormatter> NewFormatter(SFixture& f) {
  return std::make_unique<fenk::CLineFormatter>(
      *f.document, *f.styles, fenk::CLineFormatter::kNone, fenk::CLineFormatter::kNone, f.decider,
      sgutil::TMngPointer<fenk::ITextPresentation>(),
      sgutil::TMngPointer<fenk::CFENKPreparedText::IAttributeChange>(),
      fenk::CLineFormatter::kNone);
}

void BM_FormatEveryLine(benchmark::State& state) {
  SFixture& f = Fixture();
  int64_t lines = 0;
  for (auto _ : state) {
    // A finished formatter has no lines left, so each pass needs a new one, and its construction
    // is part of the measured time.
    const auto formatter = NewFormatter(f);
    fenk::CFormattedLine line;
    while (formatter->FormatNextLine(f.graphics, line, f.width)) ++lines;
    benchmark::DoNotOptimize(line);
  }
  // The count runs over all passes, and kAvgIterations divides it back to the lines of one pass.
  state.counters["lines"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FormatEveryLine)->Unit(benchmark::kMillisecond);

// The same lines' codes, each prepared at the width with one warm cache.
void BM_PrepareTheSameLinesDirectly(benchmark::State& state) {
  SFixture& f = Fixture();
  std::vector<std::pair<uint32_t, uint32_t>> spans;
  {
    const auto formatter = NewFormatter(f);
    fenk::CFormattedLine line;
    while (formatter->FormatNextLine(f.graphics, line, f.width)) {
      // Positions count bytes, two to a code, while the code buffer is indexed by code: a line
      // starting at byte 200 is stored as code 100.
      spans.emplace_back(line.GetStartPosition() / 2, line.GetCodeCount());
    }
  }
  std::u16string codes(f.document->GetTextLength() / 2, u'\0');
  f.document->ReadText(codes.data(), static_cast<uint32_t>(codes.size()), 0);
  const fenk::CSuggestedLineBreakInfo lineBreaks(0);
  // Created once outside the loop, so from the second pass on the same filled cache is installed
  // again.
  const auto cache = fenk::CreateCharacterCache();
  for (auto _ : state) {
    fenk::SetSharedCharacterCache(cache);
    for (const auto& [first, count] : spans) {
      fenk::CFENKPreparedText text;
      // The width must be the one the spans were formatted with, otherwise the text would break
      // elsewhere and the two benchmarks would no longer do the same work.
      text.PrepareWithSizes(f.graphics, 100, 75, 60, codes.data() + first, count, 0, false,
                            f.decider, f.width, 2, nullptr, &lineBreaks, nullptr, 3, nullptr, 0);
      benchmark::DoNotOptimize(text.GetCodesTaken());
    }
    fenk::ResetSharedCharacterCache();
  }
  state.counters["lines"] = benchmark::Counter(static_cast<double>(spans.size()));
}
BENCHMARK(BM_PrepareTheSameLinesDirectly)->Unit(benchmark::kMillisecond);

// The yardstick: HarfBuzz shaping every paragraph whole in DejaVu Sans at
// 10 points on 96 dpi.
void BM_HarfBuzzShapeTheParagraphs(benchmark::State& state) {
  SFixture& f = Fixture();
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 ||
      FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face) != 0) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  // 10 points at 96 dpi are 13.3 pixels, taken as 13. The size is set before the HarfBuzz font is
  // created, because that font takes its scale from the face at that moment.
  FT_Set_Pixel_Sizes(face, 0, 13);
  hb_font_t* font = hb_ft_font_create_referenced(face);
  hb_buffer_t* buffer = hb_buffer_create();
  for (auto _ : state) {
    for (const std::u16string& paragraph : f.paragraphs) {
      hb_buffer_clear_contents(buffer);
      hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(paragraph.data()),
                          static_cast<int>(paragraph.size()), 0,
                          static_cast<int>(paragraph.size()));
      // Clearing the buffer also drops its script, direction and language, so they are guessed
      // anew for each paragraph.
      hb_buffer_guess_segment_properties(buffer);
      hb_shape(font, buffer, nullptr, 0);
      benchmark::DoNotOptimize(hb_buffer_get_length(buffer));
    }
  }
  hb_buffer_destroy(buffer);
  // The font holds a reference to the face and must go first; closing the library then frees the
  // face that is still open.
  hb_font_destroy(font);
  FT_Done_FreeType(library);
}
BENCHMARK(BM_HarfBuzzShapeTheParagraphs)->Unit(benchmark::kMillisecond);

// 50,000 ranges of 6 codes with gaps, in text order or shuffled.
std::vector<uint32_t> Starts(bool shuffled) {
  std::vector<uint32_t> starts;
  // Starts are in bytes: a range of 12 bytes every 20 leaves gaps of 8, so ranges never touch or
  // overlap. The last one covers 999,980 to 999,992.
  for (uint32_t i = 0; i < kAdornments; ++i) starts.push_back(20 * i);
  if (shuffled) std::shuffle(starts.begin(), starts.end(), std::mt19937(11));
  return starts;
}

void BM_AddTextAdornments(benchmark::State& state) {
  const std::vector<uint32_t> starts = Starts(state.range(0) != 0);
  const sggui::CColorPair colors(sggui::CColor(255, 255, 0), true);
  for (auto _ : state) {
    // The model is built and destroyed inside the timed loop, as the set is in the benchmark
    // beside it, so both figures include teardown. Argument 0 adds in text order, 1 shuffled.
    fenk::CBrowserModel model(sgutil::TMngPointer<fenk::IBrowserDocument>(),
                              printfixture::NoLinks());
    for (const uint32_t start : starts) model.AddTextAdornment(colors, start, 12);
    benchmark::DoNotOptimize(model.GetTextAdornmentCount());
  }
}
BENCHMARK(BM_AddTextAdornments)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StdSetOfTheSameRanges(benchmark::State& state) {
  const std::vector<uint32_t> starts = Starts(state.range(0) != 0);
  for (auto _ : state) {
    std::set<std::pair<uint32_t, uint32_t>> ranges;
    // The set stores start and end where the model takes start and length; both describe the same
    // 12 bytes.
    for (const uint32_t start : starts) ranges.emplace(start, start + 12);
    benchmark::DoNotOptimize(ranges.size());
  }
}
BENCHMARK(BM_StdSetOfTheSameRanges)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

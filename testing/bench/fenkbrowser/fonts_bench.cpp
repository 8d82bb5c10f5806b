// The font caches that prepared text asks for every character: a system
// font for the same key again (one-entry cache), two keys in turn (the
// kept fonts), the availability answer, and a face's glyph coverage once a
// character is resolved. The yardsticks are the work the caches save:
// making the font (fontconfig's match and FreeType's face) and a fresh
// coverage of the face asked about one character.

#include <benchmark/benchmark.h>

#include <memory>

#include "fenkbase/fonts/fenkfontdatabase.h"
#include "fenkbrowser/nativewindow/truetypefont.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/fontdatabasewriter.h"
#include "platform/graphics/font.h"
#include "sggui/nativewindow/glyphcoverage.h"

namespace {

fenksystem::CConversionFENKSystem& System() {
  static auto* system = [] {
    auto* made = new fenksystem::CConversionFENKSystem();
    made->Standard().Unit().WriteFile(
        u"FONTINFO\\FENKFONT.DAT",
        fenkunit::FontDatabaseFile({{.id = 40, .faceName = u"DejaVu Sans"},
                                    {.id = 41, .faceName = u"DejaVu Serif", .styleCode = 3}}));
    fenk::CFENKFontDatabase::Reset();
    return made;
  }();
  return *system;
}

void BM_GetFontSameKey(benchmark::State& state) {
  System();
  const fenk::CFontInfo font(40);
  auto& fonts = fenk::win32::CTrueTypeFont::GetInstance();
  for (auto _ : state) benchmark::DoNotOptimize(fonts.GetFont(font, 16));
}
BENCHMARK(BM_GetFontSameKey);

void BM_GetFontTwoKeys(benchmark::State& state) {
  System();
  const fenk::CFontInfo regular(40), bold(41);
  auto& fonts = fenk::win32::CTrueTypeFont::GetInstance();
  for (auto _ : state) {
    benchmark::DoNotOptimize(fonts.GetFont(regular, 16));
    benchmark::DoNotOptimize(fonts.GetFont(bold, 16));
  }
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_GetFontTwoKeys);

void BM_MakeFont(benchmark::State& state) {
  platform::LogFont request;
  request.faceName = u"DejaVu Sans";
  request.height = -16;
  for (auto _ : state) benchmark::DoNotOptimize(platform::Font::Create(request));
}
BENCHMARK(BM_MakeFont);

void BM_IsFontAvailable(benchmark::State& state) {
  System();
  const fenk::CFontInfo font(40);
  for (auto _ : state) benchmark::DoNotOptimize(fenk::IsFontAvailable(font));
}
BENCHMARK(BM_IsFontAvailable);

void BM_GlyphCoverageResolved(benchmark::State& state) {
  sggui::win32::CGlyphCoverage coverage(u"DejaVu Sans");
  coverage.HasGlyph(u'\u05D0');
  for (auto _ : state) benchmark::DoNotOptimize(coverage.HasGlyph(u'\u05D0'));
}
BENCHMARK(BM_GlyphCoverageResolved);

void BM_GlyphCoverageFresh(benchmark::State& state) {
  for (auto _ : state) {
    sggui::win32::CGlyphCoverage coverage(u"DejaVu Sans");
    benchmark::DoNotOptimize(coverage.HasGlyph(u'\u05D0'));
  }
}
BENCHMARK(BM_GlyphCoverageFresh);

}  // namespace

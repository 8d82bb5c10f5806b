// Prepared text: preparing and drawing 80-character lines of Latin, Greek
// and pointed Hebrew on the sample unit with warm caches (the counter gives
// lines per second), beside the yardstick of shaping the same lines with
// HarfBuzz and drawing their glyphs with FreeType into a memory picture
// through a glyph cache as large as the platform's fonts keep.

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkbrowser/text/fenkpreparedtext.h"
#include "fenkunit/fenkunit.h"
#include "platform/graphics/devicecontext.h"
#include "platform/graphics/font.h"
#include "sampleunit/sampleunit.h"
#include "sggui/nativewindow/win32graphics.h"

namespace {

constexpr int32_t kPixelSize = 13;  // 10 points at 96 pixels an inch
// Prepared lines are placed in tenths of a point (7.53 to a pixel): the
// line box starts at x = 10 pixels and is 717 pixels wide, so that a
// right-to-left line, drawn from the box's right end, lies on the picture
// too; the baseline is at y = 30 pixels, as the yardstick draws.
constexpr double kLineLeft = 75;
constexpr double kLineWidth = 5400;
constexpr double kBaseline = 226;

const std::u16string kLatinLines[] = {
    u"The quick brown fox jumps over the lazy dog while the five boxing wizards jump ",
    u"Prepared lines measure every character once and draw runs of letters together ",
    u"A reader turns the page, and the layout breaks each paragraph into whole words ",
    u"Sphinx of black quartz, judge my vow; pack my box with five dozen liquor jugs! ",
};
const std::u16string kGreekLines[] = {
    u"Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν, καὶ θεὸς ἦν ὁ λόγος. οὗτος ἦν ",
    u"ἐν ἀρχῇ πρὸς τὸν θεόν. πάντα δι᾽ αὐτοῦ ἐγένετο, καὶ χωρὶς αὐτοῦ ἐγένετο οὐδὲ ἕν ",
    u"ὃ γέγονεν. ἐν αὐτῷ ζωὴ ἦν, καὶ ἡ ζωὴ ἦν τὸ φῶς τῶν ἀνθρώπων· καὶ τὸ φῶς ἐν τῇ   ",
};
const std::u16string kHebrewLines[] = {
    u"בְּרֵאשִׁית בָּרָא אֱלֹהִים אֵת הַשָּׁמַיִם וְאֵת הָאָרֶץ׃ וְהָאָרֶץ הָיְתָה    ",
    u"תֹהוּ וָבֹהוּ וְחֹשֶׁךְ עַל־פְּנֵי תְהוֹם וְרוּחַ אֱלֹהִים מְרַחֶפֶת עַל־פְּנֵי ",
    u"הַמָּיִם׃ וַיֹּאמֶר אֱלֹהִים יְהִי אוֹר וַיְהִי־אוֹר׃ וַיַּרְא אֱלֹהִים         ",
};

struct SScript {
  const char* name;
  std::span<const std::u16string> lines;
  uint16_t language;
  bool rightToLeft;
};
const SScript kScripts[] = {
    {"Latin", kLatinLines, 0, false},
    {"Greek", kGreekLines, 72, false},
    {"pointed Hebrew", kHebrewLines, 82, true},
};

// Pixels darkened by what was drawn: both sides of the comparison must
// draw the same text.
double InkOf(const std::vector<uint32_t>& pixels) {
  return static_cast<double>(std::count_if(pixels.begin(), pixels.end(),
                                           [](uint32_t pixel) { return (pixel & 0xFF) < 0x80; }));
}

struct SSession {
  SSession() {
    fenkunit::InstallSampleUnit(unit, fenkunit::kSampleSessionName);
    fenk::InitializeFENKSystem();
    holder.Open(fenkunit::kSampleSessionName);
    map = sgutil::TMngPointer<fenk::IFontScriptMap>(new fenk::CFontScriptMap());
    for (uint32_t variant = 0; variant < 4; ++variant) {
      fenk::CFontInfo sans;
      sans.SetFontByName(u"DejaVu Sans", static_cast<int32_t>(variant));
      // Latin, the special codes, Greek and Hebrew.
      for (const uint32_t script : {9u, 26u, 7u, 8u}) map->SetFontInfo(script, variant, sans);
    }
  }
  fenkunit::CFENKUnit unit;
  fenk::CFENKSystemSession holder;
  sgutil::TMngPointer<fenk::IFontScriptMap> map;
};

SSession& Session() {
  static auto* session = new SSession();
  return *session;
}

void BM_PrepareAndDrawLines(benchmark::State& state) {
  SSession& session = Session();
  const SScript& script = kScripts[state.range(0)];
  state.SetLabel(script.name);
  std::vector<fenk::CFENKString> lines;
  for (const std::u16string& line : script.lines)
    lines.push_back(fenk::WStringToFENK(line, script.language, 0));
  platform::DeviceContext context(800, 40);
  sggui::win32::CWin32Graphics graphics(&context);
  const sgutil::TMngPointer<fenk::IFontInfoDecider> decider(
      new fenk::CFontInfoDecider(session.map, script.language));
  fenk::SetSharedCharacterCache(fenk::CreateCharacterCache());
  fenk::CFENKPreparedText prepared;
  std::size_t next = 0;
  for (auto _ : state) {
    const fenk::CFENKString& line = lines[next++ % lines.size()];
    prepared.Prepare(graphics, 100, line.data(), static_cast<uint32_t>(line.size()),
                     script.language, script.rightToLeft, decider, kLineWidth, 2, nullptr, nullptr,
                     nullptr, 3, nullptr, 0);
    prepared.Draw(graphics, kLineLeft, kBaseline, false);
  }
  fenk::ResetSharedCharacterCache();
  state.counters["lines"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["ink"] = InkOf(context.surface.pixels);
}
BENCHMARK(BM_PrepareAndDrawLines)->DenseRange(0, 2);

// A glyph as FreeType renders it, kept by index.
struct SCachedGlyph {
  int32_t left = 0;
  int32_t top = 0;
  uint32_t width = 0;
  uint32_t rows = 0;
  std::vector<uint8_t> coverage;
};

// Shaping with HarfBuzz and drawing each glyph's FreeType bitmap from a
// cache of rendered glyphs (as many as a platform font keeps), blended
// into 32-bit pixels in the text colour as a device context blends.
void BM_HarfBuzzFreeTypeLines(benchmark::State& state) {
  const SScript& script = kScripts[state.range(0)];
  state.SetLabel(script.name);
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 ||
      FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face) != 0) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  FT_Set_Pixel_Sizes(face, 0, kPixelSize);
  hb_font_t* font = hb_ft_font_create_referenced(face);
  hb_buffer_t* buffer = hb_buffer_create();
  std::vector<uint32_t> pixels(800 * 40, 0xFFFFFFFF);
  std::unordered_map<uint32_t, SCachedGlyph> cache;
  const uint32_t color = 0x000000;
  std::size_t next = 0;
  for (auto _ : state) {
    const std::u16string& line = script.lines[next++ % script.lines.size()];
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(line.data()),
                        static_cast<int>(line.size()), 0, static_cast<int>(line.size()));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    // The line's background first, as prepared text fills it.
    int32_t advance = 0;
    for (unsigned i = 0; i < count; ++i) advance += positions[i].x_advance;
    for (int32_t y = 30 - kPixelSize; y < 30 + kPixelSize / 3; ++y) {
      std::fill_n(pixels.begin() + y * 800 + 10, std::min(advance / 64, 790), 0xFFFFFFFFu);
    }
    int32_t penX = 10 * 64;
    for (unsigned i = 0; i < count; ++i) {
      auto found = cache.find(infos[i].codepoint);
      if (found == cache.end()) {
        if (cache.size() >= platform::Font::kGlyphsKept) cache.clear();
        SCachedGlyph glyph;
        if (FT_Load_Glyph(face, infos[i].codepoint, FT_LOAD_RENDER) == 0) {
          const FT_Bitmap& bitmap = face->glyph->bitmap;
          glyph = {
              face->glyph->bitmap_left, face->glyph->bitmap_top, bitmap.width, bitmap.rows, {}};
          glyph.coverage.resize(size_t{bitmap.width} * bitmap.rows);
          for (uint32_t row = 0; row < bitmap.rows; ++row) {
            std::copy_n(bitmap.buffer + row * static_cast<uint32_t>(bitmap.pitch), bitmap.width,
                        glyph.coverage.begin() + static_cast<ptrdiff_t>(row * bitmap.width));
          }
        }
        found = cache.emplace(infos[i].codepoint, std::move(glyph)).first;
      }
      const SCachedGlyph& glyph = found->second;
      const int32_t left = (penX + positions[i].x_offset) / 64 + glyph.left;
      const int32_t top = 30 - positions[i].y_offset / 64 - glyph.top;
      for (uint32_t row = 0; row < glyph.rows; ++row) {
        const int32_t y = top + static_cast<int32_t>(row);
        if (y < 0 || y >= 40) continue;
        for (uint32_t column = 0; column < glyph.width; ++column) {
          const int32_t x = left + static_cast<int32_t>(column);
          const uint32_t alpha = glyph.coverage[row * glyph.width + column];
          if (x < 0 || x >= 800 || alpha == 0) continue;
          uint32_t& pixel = pixels[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)];
          uint32_t blended = 0xFF000000u;
          for (const int shift : {16, 8, 0}) {
            const uint32_t under = (pixel >> shift) & 0xFF;
            const uint32_t over = (color >> shift) & 0xFF;
            blended |= ((over * alpha + under * (255 - alpha) + 127) / 255) << shift;
          }
          pixel = blended;
        }
      }
      penX += positions[i].x_advance;
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  FT_Done_FreeType(library);
  state.counters["lines"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["ink"] = InkOf(pixels);
}
BENCHMARK(BM_HarfBuzzFreeTypeLines)->DenseRange(0, 2);

}  // namespace

// Prepared text: preparing and drawing 80-character lines of Latin text on
// the sample unit with a warm character cache (the counter gives lines per
// second), beside the yardstick of shaping the same lines with HarfBuzz and
// drawing their glyphs with FreeType into a memory picture.

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkbrowser/text/fenkpreparedtext.h"
#include "fenkunit/fenkunit.h"
#include "platform/devicecontext.h"
#include "sampleunit/sampleunit.h"
#include "sggui/win32/win32graphics.h"

namespace {

// 10 * 96 / 72 is 13.33, taken as 13.
constexpr int32_t kPixelSize = 13;  // 10 points at 96 pixels an inch

const std::u16string kLines[] = {
    u"The quick brown fox jumps over the lazy dog while the five boxing wizards jump ",
    u"Prepared lines measure every character once and draw runs of letters together ",
    u"A reader turns the page, and the layout breaks each paragraph into whole words ",
    u"Sphinx of black quartz, judge my vow; pack my box with five dozen liquor jugs! ",
};

struct SSession {
  // The sample unit is installed before the system is initialized, and the session is opened under
  // the same name the unit was installed with. The map then gets one sans font for each pair of
  // variant and script, eight entries in all.
  SSession() {
    fenkunit::InstallSampleUnit(unit, fenkunit::kSampleSessionName);
    fenk::InitializeFENKSystem();
    holder.Open(fenkunit::kSampleSessionName);
    map = sgutil::TMngPointer<fenk::IFontScriptMap>(new fenk::CFontScriptMap());
    for (uint32_t variant = 0; variant < 4; ++variant) {
      fenk::CFontInfo sans;
      sans.SetFontByName(u"DejaVu Sans", static_cast<int32_t>(variant));
      for (const uint32_t script : {9u, 26u}) map->SetFontInfo(script, variant, sans);
    }
  }
  fenkunit::CFENKUnit unit;
  fenk::CFENKSystemSession holder;
  sgutil::TMngPointer<fenk::IFontScriptMap> map;
};

SSession& Session() {
  // Built on the first call and never deleted, so no destructor of the unit or the session runs at
  // process exit.
  static auto* session = new SSession();
  return *session;
}

void BM_PrepareAndDrawLines(benchmark::State& state) {
  SSession& session = Session();
  std::vector<fenk::CFENKString> lines;
  // The conversion to FENK strings happens before the loop and stays out of the timing.
  for (const std::u16string& line : kLines) lines.push_back(fenk::WStringToFENK(line, 0, 0));
  platform::DeviceContext context(800, 40);
  sggui::win32::CWin32Graphics graphics(&context);
  const sgutil::TMngPointer<fenk::IFontInfoDecider> decider(new fenk::CFontInfoDecider(session.map, 0));
  // One cache serves the whole run: the first passes over the four lines fill it, later ones find
  // it warm. It is dropped after the loop so that it does not outlast this benchmark.
  fenk::SetSharedCharacterCache(fenk::CreateCharacterCache());
  fenk::CFENKPreparedText prepared;
  std::size_t next = 0;
  for (auto _ : state) {
    const fenk::CFENKString& line = lines[next++ % lines.size()];
    prepared.Prepare(graphics, 100, line.data(), static_cast<uint32_t>(line.size()), 0, false,
                     decider, 6000, 2, nullptr, nullptr, nullptr, 3, nullptr, 0);
    prepared.Draw(graphics, 10, 30, false);
  }
  fenk::ResetSharedCharacterCache();
  state.counters["lines"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PrepareAndDrawLines);

// Shaping with HarfBuzz and drawing each glyph's FreeType bitmap, blended
// into 32-bit pixels as a device context would.
void BM_HarfBuzzFreeTypeLines(benchmark::State& state) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 ||
      FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face) != 0) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  // Width 0 means the same as the height. The size must be set before the HarfBuzz font is made,
  // because that font takes its scale from the face at creation.
  FT_Set_Pixel_Sizes(face, 0, kPixelSize);
  hb_font_t* font = hb_ft_font_create_referenced(face);
  hb_buffer_t* buffer = hb_buffer_create();
  std::vector<uint32_t> pixels(800 * 40, 0xFFFFFFFF);
  std::size_t next = 0;
  for (auto _ : state) {
    const std::u16string& line = kLines[next++ % std::size(kLines)];
    // Clearing also drops direction, script and language, so they are guessed anew for each line,
    // once its text is in the buffer.
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(line.data()),
                        static_cast<int>(line.size()), 0, static_cast<int>(line.size()));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    // The pen counts in 64ths of a pixel: 640 is x 10. An advance of 500 makes it 1140, drawn at
    // 1140 / 64 = 17, while the remainder stays in the pen and does not add up to an error along
    // the line.
    int32_t penX = 10 * 64;
    for (unsigned i = 0; i < count; ++i) {
      // After shaping, codepoint holds a glyph index, not a character. A glyph that fails to load
      // is left out, yet the pen still moves past it.
      if (FT_Load_Glyph(face, infos[i].codepoint, FT_LOAD_RENDER) == 0) {
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const int32_t left = penX / 64 + face->glyph->bitmap_left;
        // bitmap_top counts upwards from the baseline at 30 while rows count downwards: a top of
        // 10 starts the glyph at row 20.
        const int32_t top = 30 - face->glyph->bitmap_top;
        for (uint32_t row = 0; row < bitmap.rows; ++row) {
          const int32_t y = top + static_cast<int32_t>(row);
          if (y < 0 || y >= 40) continue;
          for (uint32_t column = 0; column < bitmap.width; ++column) {
            const int32_t x = left + static_cast<int32_t>(column);
            // Rows lie pitch bytes apart, which can be more than the width.
            const uint8_t alpha = bitmap.buffer[row * static_cast<uint32_t>(bitmap.pitch) + column];
            if (x < 0 || x >= 800 || alpha == 0) continue;
            // Black on white: coverage 255 gives level 0, coverage 64 gives 191, the same in all
            // three channels.
            const uint32_t level = 255u - alpha;
            pixels[static_cast<size_t>(y) * 800 + x] = 0xFF000000u | level << 16 | level << 8 | level;
          }
        }
      }
      penX += positions[i].x_advance;
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  // The font holds a reference to the face, so it goes before the library, which frees the
  // remaining face itself.
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  FT_Done_FreeType(library);
  state.counters["lines"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HarfBuzzFreeTypeLines);

}  // namespace

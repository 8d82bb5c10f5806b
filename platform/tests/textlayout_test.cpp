// Interface text as it is drawn: bidirectional order, shaping with the
// face's mark tables (checked against HarfBuzz driven directly), anti-aliased
// glyphs, and glyphs a face lacks taken from a fall-back face.

#include "platform/graphics/textlayout.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <hb-ft.h>
#include <hb-subset.h>
#include <hb.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/graphics/devicecontext.h"
#include "platform/graphics/fonts.h"
#include "platform/system/utf.h"
#include "surfacecheck/surfacecheck.h"

namespace platform {
namespace {

constexpr char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr std::u16string_view kPointedHebrew = u"בְּרֵאשִׁית בָּרָא";

std::shared_ptr<const Font> Sans(int32_t em, std::u16string face = u"DejaVu Sans") {
  return Font::Create({-em, kFwNormal, false, false, false, kDefaultCharSet, std::move(face)});
}

DeviceContext Drawn(const std::shared_ptr<const Font>& font, std::u16string_view text,
                    uint32_t options, int32_t width = 320, int32_t height = 60) {
  DeviceContext context(width, height);
  context.SelectFont(font);
  context.SetBkMode(kTransparent);
  context.SetTextAlign(kTaBaseline);
  context.ExtTextOut(10, height * 2 / 3, options, nullptr, text);
  return context;
}

// Glyph indices of the layout, left to right.
std::vector<uint32_t> UnitsInVisualOrder(const TextLayout& layout) {
  std::vector<uint32_t> units;
  for (const TextLayout::Cluster& cluster : layout.GetClusters()) units.push_back(cluster.first);
  return units;
}

TEST(TextLayout, OrdersRunsByTheBidirectionalAlgorithm) {
  const auto font = Sans(14);
  ASSERT_NE(font, nullptr);
  const struct {
    std::u16string_view text;
    bool rightToLeft;
    std::vector<uint32_t> visual;  // first unit of each cluster, left to right
  } cases[] = {
      {u"abc", false, {0, 1, 2}},
      {u"עברית", false, {4, 3, 2, 1, 0}},
      {u"ab אב cd", false, {0, 1, 2, 4, 3, 5, 6, 7}},
      {u"ab אב cd", true, {6, 7, 5, 4, 3, 2, 0, 1}},
      {u"אב 12 ג", false, {6, 5, 3, 4, 2, 1, 0}},
      // A bracket pair in right-to-left text is mirrored, not reordered
      // apart.
      {u"א(ב)", false, {3, 2, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(std::u16string(c.text)) + (c.rightToLeft ? " rtl" : " ltr"));
    EXPECT_EQ(UnitsInVisualOrder(TextLayout(*font, c.text, c.rightToLeft)), c.visual);
  }
}

TEST(TextLayout, CaretMovesVisuallyAndStandsAtLeadingEdges) {
  const auto font = Sans(14);
  ASSERT_NE(font, nullptr);
  const TextLayout hebrew(*font, u"עברית", false);
  EXPECT_EQ(hebrew.GetCaretX(0), hebrew.GetWidth());
  EXPECT_EQ(hebrew.GetCaretX(5), 0);
  // Right on the screen is back in the text.
  size_t caret = 5;
  std::vector<size_t> steps;
  for (int i = 0; i < 6; ++i) steps.push_back(caret = hebrew.MoveVisually(caret, true));
  EXPECT_EQ(steps, (std::vector<size_t>{4, 3, 2, 1, 0, 0}));
  EXPECT_EQ(hebrew.MoveVisually(0, false), 1u);
  EXPECT_EQ(hebrew.HitTest(-5), 5u);
  EXPECT_EQ(hebrew.HitTest(hebrew.GetWidth() + 5), 0u);

  const TextLayout latin(*font, u"ab", false);
  EXPECT_EQ(latin.MoveVisually(0, true), 1u);
  EXPECT_EQ(latin.GetCaretX(2), latin.GetWidth());
  // A letter and its mark are one cluster: the caret does not stop inside.
  const TextLayout marked(*font, u"e\u0301x", false);
  EXPECT_EQ(marked.MoveVisually(0, true), 2u);
}

// The text shaped by HarfBuzz straight from the font file and drawn glyph
// by glyph at its positions: what the context must draw.
struct SReference {
  DeviceContext context;
  // Per glyph: its cluster's pen box and its ink's horizontal extent.
  struct SGlyph {
    int32_t boxLeft, boxRight, inkLeft, inkRight;
    bool mark;
  };
  std::vector<SGlyph> glyphs;
};

SReference ShapedByHarfBuzz(std::u16string_view text, int32_t em, int32_t width, int32_t height) {
  SReference reference{DeviceContext(width, height), {}};
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  EXPECT_EQ(FT_Init_FreeType(&library), 0);
  EXPECT_EQ(FT_New_Face(library, kDejaVuSans, 0, &face), 0);
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em));
  hb_font_t* font = hb_ft_font_create(face, nullptr);
  hb_ft_font_set_load_flags(font, FT_LOAD_DEFAULT);
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), 0,
                      int(text.size()));
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(font, buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  const int32_t baseline = height * 2 / 3;
  int32_t pen = 10 * 64;
  for (unsigned i = 0; i < count;) {
    // One cluster: its glyphs and its advance.
    unsigned end = i;
    int32_t advance = 0;
    while (end < count && infos[end].cluster == infos[i].cluster)
      advance += positions[end++].x_advance;
    const int32_t clusterStart = pen;
    for (unsigned g = i; g < end; ++g) {
      EXPECT_EQ(FT_Load_Glyph(face, infos[g].codepoint, FT_LOAD_DEFAULT), 0);
      EXPECT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), 0);
      const FT_Bitmap& bitmap = face->glyph->bitmap;
      const auto left =
          int32_t(std::lround((pen + positions[g].x_offset) / 64.0)) + face->glyph->bitmap_left;
      const auto top =
          int32_t(std::lround(baseline - positions[g].y_offset / 64.0)) - face->glyph->bitmap_top;
      int32_t inkLeft = width, inkRight = -1;
      for (unsigned row = 0; row < bitmap.rows; ++row) {
        for (unsigned column = 0; column < bitmap.width; ++column) {
          const uint32_t a = bitmap.buffer[row * unsigned(bitmap.pitch) + column];
          const int32_t x = left + int32_t(column);
          const int32_t y = top + int32_t(row);
          if (a == 0 || x < 0 || y < 0 || x >= width || y >= height) continue;
          inkLeft = std::min(inkLeft, x);
          inkRight = std::max(inkRight, x);
          uint32_t& pixel = reference.context.surface.pixels[size_t(y) * size_t(width) + size_t(x)];
          const uint32_t level = ((pixel & 0xFF) * (255 - a) + 127) / 255;  // black over the pixel
          pixel = 0xFF000000 | level << 16 | level << 8 | level;
        }
      }
      reference.glyphs.push_back(
          {clusterStart / 64, (clusterStart + advance + 63) / 64, inkLeft, inkRight, g > i});
      pen += positions[g].x_advance;
    }
    i = end;
  }
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return reference;
}

TEST(TextLayout, PointedHebrewDrawsEveryPointInsideItsLetter) {
  const auto font = Sans(40);
  ASSERT_NE(font, nullptr);
  const DeviceContext drawn = Drawn(font, kPointedHebrew, 0, 360, 90);
  testsupport::SaveSurface("pointed-hebrew", drawn.surface);
  const SReference reference = ShapedByHarfBuzz(kPointedHebrew, 40, 360, 90);
  EXPECT_TRUE(testsupport::SurfacesEqual("pointed-hebrew-harfbuzz", drawn.surface,
                                         reference.context.surface));
  size_t marks = 0;
  for (const SReference::SGlyph& glyph : reference.glyphs) {
    if (!glyph.mark || glyph.inkRight < 0) continue;
    ++marks;
    EXPECT_GE(glyph.inkLeft, glyph.boxLeft - 1);
    EXPECT_LE(glyph.inkRight, glyph.boxRight);
  }
  EXPECT_GE(marks, 7u);
}

TEST(TextLayout, CombiningMarksComposeAsTheFontDrawsThem) {
  const auto font = Sans(30);
  ASSERT_NE(font, nullptr);
  // A decomposed letter draws as the precomposed one, for Latin and Greek.
  const struct {
    std::u16string_view decomposed;
    std::u16string_view composed;
  } cases[] = {{u"e\u0301te", u"\u00e9te"}, {u"\u03b1\u0301\u03bd", u"\u03ac\u03bd"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(std::u16string(c.composed)));
    const DeviceContext decomposed = Drawn(font, c.decomposed, 0);
    testsupport::SaveSurface("decomposed-" + ToUtf8(std::u16string(c.composed)),
                             decomposed.surface);
    EXPECT_TRUE(testsupport::SurfacesEqual("composed", decomposed.surface,
                                           Drawn(font, c.composed, 0).surface));
  }
}

TEST(TextLayout, RightToLeftTextReadsRightToLeftUnlessDrawnAsGiven) {
  const auto font = Sans(20);
  ASSERT_NE(font, nullptr);
  // The letters in visual order, drawn as given, are what interface text
  // shows for the logical text.
  const DeviceContext shown = Drawn(font, u"עברית", 0);
  EXPECT_TRUE(testsupport::SurfacesEqual("hebrew-visual", shown.surface,
                                         Drawn(font, u"תירבע", kEtoIgnoreLanguage).surface));
  DeviceContext measured(10, 10);
  measured.SelectFont(font);
  int32_t width = 0, height = 0;
  ASSERT_TRUE(measured.GetTextExtentPoint(u"בָּרָא", width, height));
  EXPECT_EQ(width, TextLayout(*font, u"בָּרָא", false).GetWidth());
  EXPECT_EQ(width, font->GetCharWidth(u'ב') + font->GetCharWidth(u'ר') + font->GetCharWidth(u'א'));
}

TEST(TextLayout, SmallTextIsAntiAliasedAndEveryLetterHasInk) {
  const auto font = Sans(6);
  ASSERT_NE(font, nullptr);
  constexpr std::u16string_view kText = u"Text of a line";
  const DeviceContext drawn = Drawn(font, kText, 0, 100, 12);
  testsupport::SaveSurface("six-pixel-text", drawn.surface);
  const TextLayout layout(*font, kText, false);
  bool grey = false;
  for (const uint32_t pixel : drawn.surface.pixels)
    grey = grey || ((pixel & 0xFF) > 0x10 && (pixel & 0xFF) < 0xF0);
  EXPECT_TRUE(grey);
  for (const TextLayout::Cluster& cluster : layout.GetClusters()) {
    if (kText[cluster.first] == u' ') continue;
    SCOPED_TRACE(cluster.first);
    // The darkest pixel under the letter's advance is clearly ink.
    uint32_t darkest = 0xFF;
    for (int32_t x = 10 + (cluster.left >> 6); x < 10 + ((cluster.right + 63) >> 6); ++x) {
      for (int32_t y = 0; y < 12; ++y)
        darkest = std::min(darkest, drawn.surface.pixels[size_t(y) * 100 + size_t(x)] & 0xFF);
    }
    EXPECT_LT(darkest, 0xA0u);
  }
}

// A copy of DejaVu Sans with only a few characters, under a family name of
// its own: a face that lacks the rest.
std::string WriteSubsetFont(const std::u16string& characters) {
  hb_blob_t* blob = hb_blob_create_from_file(kDejaVuSans);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  for (const char16_t c : characters) hb_set_add(hb_subset_input_unicode_set(input), c);
  hb_face_t* subset = hb_subset_or_fail(face, input);
  EXPECT_NE(subset, nullptr);
  hb_blob_t* bytes = hb_face_reference_blob(subset);
  unsigned length = 0;
  const char* data = hb_blob_get_data(bytes, &length);
  std::string file(data, length);
  hb_blob_destroy(bytes);
  hb_face_destroy(subset);
  hb_subset_input_destroy(input);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  // The name records say "DejaVu Sans" in single-byte and UTF-16 forms.
  const std::string from = "DejaVu Sans";
  const std::string to = "Subset Sanz";
  std::string wideFrom, wideTo;
  for (size_t i = 0; i < from.size(); ++i) {
    wideFrom += std::string{'\0', from[i]};
    wideTo += std::string{'\0', to[i]};
  }
  for (const auto& [a, b] : {std::pair{from, to}, std::pair{wideFrom, wideTo}}) {
    for (size_t at = file.find(a); at != std::string::npos; at = file.find(a, at + 1))
      file.replace(at, a.size(), b);
  }
  const std::string path =
      (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-subset-sanz.ttf"))
          .string();
  std::ofstream(path, std::ios::binary) << file;
  return path;
}

TEST(TextLayout, CharactersTheFaceLacksComeFromAFallbackFace) {
  const std::string path = WriteSubsetFont(u"ab ");
  // Asked for before it is added, the face is another; once added, it.
  const auto before = Sans(24, u"Subset Sanz");
  ASSERT_NE(before, nullptr);
  EXPECT_NE(before->GetFaceName(), u"Subset Sanz");
  ASSERT_EQ(AddPrivateFont(FromUtf8(path)), 0u);
  const auto subset = Sans(24, u"Subset Sanz");
  ASSERT_NE(subset, nullptr);
  ASSERT_EQ(subset->GetFaceName(), u"Subset Sanz");
  constexpr std::u16string_view kLine = u"a{ } \\ \u2014b";
  for (const char16_t c : kLine.substr(1, 7)) {
    if (c != u' ') {
      EXPECT_EQ(subset->GetGlyphIndex(c), 0u) << int(c);
    }
  }
  const auto sans = Sans(24);
  for (const uint32_t options : {0u, kEtoIgnoreLanguage}) {
    SCOPED_TRACE(options);
    const DeviceContext drawn = Drawn(subset, kLine, options);
    testsupport::SaveSurface("fallback-" + std::to_string(options), drawn.surface);
    // The same pixels as the full face: no box anywhere.
    EXPECT_TRUE(
        testsupport::SurfacesEqual("fallback", drawn.surface, Drawn(sans, kLine, options).surface));
  }
  // A character no installed face has stays the face's own box.
  EXPECT_EQ(subset->GetFallback(0x10FFFD), nullptr);
  RemovePrivateFonts();
  const auto after = Sans(24, u"Subset Sanz");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->GetFaceName(), before->GetFaceName());
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace platform

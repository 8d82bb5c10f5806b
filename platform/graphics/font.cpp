/*
 * Turns a font request into a FreeType face and answers with metrics, advances, coverage bitmaps,
 * shaped glyphs and raw tables. Create asks fontconfig for a file through a process-wide cache,
 * and Load opens that file and fixes size, character map and metrics; Realise and GetFallback go
 * through Load again for other sizes and faces. After that the methods work on the one face, whose
 * glyph slot FreeType overwrites at each load, so they hold the font's mutex and keep results in
 * caches. LibraryMutex is held just while faces are made or freed.
 */
#include "platform/graphics/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/internal/fontconfiguration.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/system/utf.h"

namespace platform {

namespace {

// One FreeType library for the process; faces are used under their font's
// mutex, and made and freed under this one, as FreeType asks.
std::mutex& LibraryMutex() {
  static std::mutex mutex;
  return mutex;
}

FT_Library Library() {
  // Runs once, at the first call. A failed start is remembered as null for the life of the
  // process, and Create and Load then answer kErrorFileNotFound.
  static FT_Library library = [] {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) != 0) made = nullptr;
    return made;
  }();
  return library;
}

FT_Face FaceOf(void* face) { return static_cast<FT_Face>(face); }

// Converts font units to pixels in 64 bits so that the product does not overflow. With 2048 units
// per em, 1901 units at 16 pixels are 30416 / 2048 = 14.85: 15 with up, 14 without. Ascents and
// descents round up so that ink is not cut off.
int32_t Scaled(int64_t units, int64_t pixels, int64_t unitsPerEm, bool up) {
  if (unitsPerEm <= 0) return 0;
  const int64_t product = units * pixels;
  return static_cast<int32_t>(up ? (product + unitsPerEm - 1) / unitsPerEm : product / unitsPerEm);
}

// The file and face index fontconfig chooses for the request.
bool AskFontconfig(const std::string& family, int weight, bool italic, std::string& file,
                   int& index) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return false;
  if (!family.empty())
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // fontconfig expects the configuration's rules and then the defaults to be applied before a
  // match; without them aliases and unset properties would not be resolved.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return false;
  FcChar8* path = nullptr;
  const bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
  // The path points into the match, so it is copied before the match is destroyed below.
  if (found) file = reinterpret_cast<const char*>(path);
  if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  FcPatternDestroy(match);
  return found;
}

// fontconfig's answers by request: a match runs the configuration's rules
// over the request and compares it with every installed face, some
// milliseconds each, and a window asks for the same few fonts again and
// again. The answers stand until the configuration changes. Kept under
// the configuration's lock.
class CMatchCache {
 public:
  // The lock is held from reading the generation to storing the answer, so the configuration
  // cannot change between them, and it also guards the map. The weight is clamped in the key, so
  // requests of weight 0 and 1 share one entry. Failures are kept too, which spares repeating a
  // match that found nothing.
  bool Match(const LogFont& request, std::string& file, int& index) {
    SKey key{ToUtf8(request.faceName), std::clamp(request.weight, 1, 1000), request.italic};
    const auto lock = internal::LockFontConfiguration();
    const uint64_t generation = internal::FontConfigurationGeneration();
    // A full cache is emptied whole instead of dropping single entries; the next requests fill it
    // again.
    if (generation != m_generation || m_answers.size() >= kMostAnswers) {
      m_answers.clear();
      m_generation = generation;
    }
    if (const auto known = m_answers.find(key); known != m_answers.end()) {
      if (!known->second.found) return false;
      file = known->second.file;
      index = known->second.index;
      return true;
    }
    SAnswer answer;
    answer.found = AskFontconfig(key.family, key.weight, key.italic, answer.file, answer.index);
    // The answer is copied into the map, so moving its file name out afterwards leaves the kept
    // entry intact.
    m_answers.emplace(std::move(key), answer);
    if (!answer.found) return false;
    file = std::move(answer.file);
    index = answer.index;
    return true;
  }

 private:
  static constexpr std::size_t kMostAnswers = 512;
  struct SKey {
    std::string family;
    int weight;
    bool italic;
    bool operator<(const SKey& other) const {
      return std::tie(family, weight, italic) < std::tie(other.family, other.weight, other.italic);
    }
  };
  struct SAnswer {
    bool found = false;
    std::string file;
    int index = 0;
  };
  uint64_t m_generation = 0;
  std::map<SKey, SAnswer> m_answers;
};

bool MatchFont(const LogFont& request, std::string& file, int& index) {
  static CMatchCache cache;
  return cache.Match(request, file, index);
}

}  // namespace

std::shared_ptr<const Font> Font::Create(const LogFont& request, uint32_t pixelsPerInch) {
  LogFont asked = request;
  // A Windows LOGFONT holds 32 units of face name with the terminator, so longer names are matched
  // by their first 31.
  if (asked.faceName.size() > 31) asked.faceName.resize(31);
  std::string file;
  int index = 0;
  if (!MatchFont(asked, file, index) || Library() == nullptr) {
    SetLastError(kErrorFileNotFound);
    return nullptr;
  }
  return Load(asked, file, index, pixelsPerInch, asked.height, 1.0);
}

// Loads the same file again at the mapped size without asking fontconfig. For a request of height
// -16 at scale 0.6 the rounded height is -10, while the exact em is 16 × 0.6 = 9.6; Load uses the
// exact one to draw and the rounded one for metrics. Signs are dropped, since mirroring does not
// change the size of a font.
std::shared_ptr<const Font> Font::Realise(double scaleX, double scaleY) const {
  scaleX = std::abs(scaleX);
  scaleY = std::abs(scaleY);
  // Written as a negated comparison so that NaN is caught as well. One bad scale resets both,
  // which keeps the width ratio below at 1.
  if (!(scaleX > 0) || !(scaleY > 0) || !std::isfinite(scaleX) || !std::isfinite(scaleY)) {
    scaleX = 1;
    scaleY = 1;
  }
  // A height of 0 is the default em of 16 units; a scaled height keeps its
  // sign (em or cell) and never becomes 0, which would ask for the default.
  const double asked = m_request.height != 0 ? m_request.height : -16.0;
  double scaled = std::round(std::clamp(asked * scaleY, -16384.0, 16384.0));
  if (scaled == 0) scaled = asked < 0 ? -1 : 1;
  // The glyphs are drawn at this face's em scaled exactly: text laid out
  // with this face's advances (a page laid out for the printer and shown
  // small) would otherwise show letters a rounded pixel larger than their
  // places, touching their neighbours.
  const double exactEm =
      std::clamp(double(m_exactEm > 0 ? m_exactEm : double(m_em)) * scaleY, 1.0, 16384.0);
  return Load(m_request, m_file, m_index, m_pixelsPerInch, static_cast<int64_t>(scaled),
              scaleX / scaleY, exactEm);
}

// Builds a font from a known file. Height is negative for an em, positive for a cell (ascent plus
// descent) and 0 for the default; widthRatio is the horizontal em over the vertical one; exactEm,
// when above 0, may replace the whole-pixel size with a fractional one. The new font is not shared
// until it is returned, so its own mutex is not needed here.
std::shared_ptr<const Font> Font::Load(const LogFont& asked, const std::string& file, int index,
                                       uint32_t pixelsPerInch, int64_t height, double widthRatio,
                                       double exactEm) {
  std::shared_ptr<Font> font(new Font);
  font->m_request = asked;
  font->m_file = file;
  font->m_index = index;
  font->m_pixelsPerInch = pixelsPerInch;
  {
    std::lock_guard lock(LibraryMutex());
    FT_Face face = nullptr;
    if (Library() == nullptr || FT_New_Face(Library(), file.c_str(), index, &face) != 0) {
      SetLastError(kErrorFileNotFound);
      return nullptr;
    }
    font->m_face = face;
  }
  FT_Face face = FaceOf(font->m_face);
  font->m_faceName = face->family_name != nullptr ? FromUtf8(face->family_name) : u"";
  if (asked.charSet == kSymbolCharSet || asked.charSet == kDefaultCharSet) {
    // A symbol font maps its characters at 0xF000 + c; Windows chooses it
    // for the symbol character set, and for the default set when the face
    // has no other map.
    const bool hasUnicode = FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0;
    // The Unicode map was selected just above, so a symbol request on a face without a symbol map
    // goes on with Unicode and m_symbol stays unset.
    if ((asked.charSet == kSymbolCharSet || !hasUnicode) &&
        FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0) {
      font->m_symbol = true;
    }
  }
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  const int64_t unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1000;
  // FreeType gives the descender as a negative number, the Windows descent is positive. The OS/2
  // values replace both when present, as Windows builds its cell from them; FreeType marks a
  // missing table with version 0xFFFF.
  int64_t winAscent = face->ascender;
  int64_t winDescent = -face->descender;
  if (os2 != nullptr && os2->version != 0xFFFF &&
      (os2->usWinAscent != 0 || os2->usWinDescent != 0)) {
    winAscent = os2->usWinAscent;
    winDescent = os2->usWinDescent;
  }
  // A face that states no cell height takes one em as its ascent, because a positive height is
  // divided by this sum below.
  if (winAscent + winDescent <= 0) winAscent = unitsPerEm;
  (void)pixelsPerInch;  // heights are in device pixels already
  // A negative height is the em itself; a positive one is a cell and is converted. With 2048 units
  // per em, ascent 1854 and descent 434, height 20 gives 20 × 2048 / 2288 = 17.9, cut to 17. The
  // division rounds down so that the cell does not outgrow the height asked for.
  int64_t em = 16;
  if (height < 0) em = -height;
  if (height > 0) em = std::max<int64_t>(1, (height * unitsPerEm) / (winAscent + winDescent));
  em = std::clamp<int64_t>(em, 1, 16384);
  // A font realised for a context scaled unevenly is wider or narrower
  // than high; otherwise its width follows its height.
  int64_t emX = em;
  if (widthRatio != 1.0) emX = std::clamp<int64_t>(std::llround(double(em) * widthRatio), 1, 16384);
  // A width of 0 tells FreeType to use the height for both axes.
  FT_Set_Pixel_Sizes(face, emX == em ? 0 : static_cast<FT_UInt>(emX), static_cast<FT_UInt>(em));
  font->m_loadFlags = FT_LOAD_DEFAULT;
  if (exactEm > 0) {
    // In 1/64 pixel. A size between whole pixels is drawn unhinted: hinting
    // fits the outlines to a whole-pixel size, which is what it must avoid.
    const auto exact = std::clamp<FT_F26Dot6>(std::llround(exactEm * 64), 64, 16384 * 64);
    const auto exactX =
        std::clamp<FT_F26Dot6>(std::llround(exactEm * widthRatio * 64), 64, 16384 * 64);
    // Sizes that are whole on both axes keep the hinted size set above. For 9.6 the value is 614
    // sixty-fourths, 38 past a whole pixel, so the face is set to 614 / 64 = 9.59 without hinting,
    // and em becomes 10 for the metrics.
    if (exact % 64 != 0 || exactX % 64 != 0) {
      em = std::clamp<int64_t>(std::llround(exact / 64.0), 1, 16384);
      emX = std::clamp<int64_t>(std::llround(exactX / 64.0), 1, 16384);
      // At 72 dots per inch a point is a pixel, so the sizes in 1/64 point act as 1/64 pixel.
      FT_Set_Char_Size(face, exactX, exact, 72, 72);
      font->m_loadFlags = FT_LOAD_NO_HINTING;
      font->m_exactEm = double(exact) / 64;
    }
  }
  font->m_em = em;
  font->m_emX = emX;
  font->m_widthRatio = widthRatio;
  TextMetric& m = font->m_metrics;
  m.ascent = Scaled(winAscent, em, unitsPerEm, true);
  m.descent = Scaled(winDescent, em, unitsPerEm, true);
  m.height = m.ascent + m.descent;
  // The part of the cell above the em. For the em of 17 in the example above, ascent is 16 and
  // descent 4, so the height is 20 and this is 3.
  m.internalLeading = std::max<int32_t>(0, m.height - static_cast<int32_t>(em));
  if (hhea != nullptr) {
    // The line gap less what the Windows cell already adds over the hhea ascent and descent;
    // Descender is negative, so subtracting it adds. A cell larger than the hhea extent plus the
    // gap gives a negative number, held at 0 below.
    const int64_t gap =
        int64_t{hhea->Line_Gap} - ((winAscent + winDescent) - (hhea->Ascender - hhea->Descender));
    m.externalLeading = std::max<int32_t>(0, Scaled(gap, em, unitsPerEm, false));
  }
  m.aveCharWidth = os2 != nullptr && os2->version != 0xFFFF
                       ? Scaled(os2->xAvgCharWidth, emX, unitsPerEm, false)
                       : 0;
  m.maxCharWidth = Scaled(face->max_advance_width, emX, unitsPerEm, true);
  m.weight = os2 != nullptr && os2->version != 0xFFFF ? os2->usWeightClass : asked.weight;
  if (os2 != nullptr && os2->version != 0xFFFF) {
    m.firstChar = os2->usFirstCharIndex;
    m.lastChar = os2->usLastCharIndex;
  }
  m.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  m.underlined = asked.underline;
  m.struckOut = asked.strikeOut;
  // TMPF_FIXED_PITCH (set for variable pitch), TMPF_VECTOR, TMPF_TRUETYPE.
  m.pitchAndFamily =
      static_cast<uint8_t>((FT_IS_FIXED_WIDTH(face) ? 0 : 1) | 2 | (FT_IS_SFNT(face) ? 4 : 0));
  m.charSet = font->m_symbol ? kSymbolCharSet : kAnsiCharSet;
  return font;
}

// The shaper goes first because it uses the face without owning it.
Font::~Font() {
  if (m_shaper != nullptr) hb_font_destroy(static_cast<hb_font_t*>(m_shaper));
  if (m_face != nullptr) {
    std::lock_guard lock(LibraryMutex());
    FT_Done_Face(FaceOf(m_face));
  }
}

uint32_t Font::GetGlyphIndex(char32_t character) const {
  std::lock_guard lock(m_mutex);
  return GlyphLocked(character);
}

// Needs m_mutex held by the caller. The low byte of the character picks one slot, and a different
// character there is replaced: U+0041 and U+0141 both use slot 0x41 and evict each other, which
// costs a lookup but not a wrong answer, as the stored character is compared. Symbol characters
// move to 0xF000 + c first, so 0x41 is looked up as 0xF041. Index 0 means the face has no such
// character.
uint32_t Font::GlyphLocked(char32_t character) const {
  if (m_symbol && character < 0x100) character += 0xF000;
  KnownGlyph& known = m_knownGlyphs[character & 0xFF];
  if (known.character != character)
    known = {character, FT_Get_Char_Index(FaceOf(m_face), character)};
  return known.index;
}

// The advance is measured with the load flags used for drawing, so widths agree with the glyphs. A
// surrogate half is no character and has no width. A glyph that fails to load is remembered as 0
// and not tried again.
int32_t Font::GetCharWidth(char32_t character) const {
  if (character >= 0xD800 && character <= 0xDFFF) return 0;
  std::lock_guard lock(m_mutex);
  const auto known = m_advances.find(character);
  if (known != m_advances.end()) return known->second;
  FT_Face face = FaceOf(m_face);
  int32_t advance = 0;
  if (FT_Load_Glyph(face, GlyphLocked(character), m_loadFlags) == 0) {
    // FreeType gives 1/64 pixels; adding 32 rounds to the nearest pixel: 595 (9.3) gives 9, 608
    // (9.5) gives 10.
    advance = static_cast<int32_t>((face->glyph->advance.x + 32) >> 6);
  }
  m_advances.emplace(character, advance);
  return advance;
}

bool Font::RenderGlyph(char32_t character, GlyphBitmap& glyph) const {
  if (character >= 0xD800 && character <= 0xDFFF) return false;
  std::lock_guard lock(m_mutex);
  const std::shared_ptr<const GlyphBitmap> rendered = RenderLocked(GlyphLocked(character));
  if (rendered == nullptr) return false;
  glyph = *rendered;
  return true;
}

bool Font::RenderGlyphIndex(uint32_t index, GlyphBitmap& glyph) const {
  const std::shared_ptr<const GlyphBitmap> rendered = GetRenderedGlyph(index);
  if (rendered == nullptr) return false;
  glyph = *rendered;
  return true;
}

// Hands out the cached bitmap itself, without the copy that RenderGlyph and RenderGlyphIndex make.
// The shared pointer keeps it alive after the cache is emptied.
std::shared_ptr<const GlyphBitmap> Font::GetRenderedGlyph(uint32_t index) const {
  std::lock_guard lock(m_mutex);
  return RenderLocked(index);
}

std::shared_ptr<const GlyphBitmap> Font::GetRenderedGlyph(uint32_t index, int eighths) const {
  std::lock_guard lock(m_mutex);
  return RenderLocked(index, std::clamp(eighths, 0, 7));
}

// Renders a glyph moved right by eighths of a pixel, or returns the kept bitmap. Needs m_mutex
// held, since loading and rendering both work in the face's single glyph slot. The placement is
// part of the key: index 5 at two eighths is 0x200000005. Null means a failed load or rendering,
// and failures are not kept.
std::shared_ptr<const GlyphBitmap> Font::RenderLocked(uint32_t index, int eighths) const {
  // Glyph indexes stay below 2^16: the shift keeps the four placements apart.
  const uint64_t key = uint64_t{index} | uint64_t(eighths) << 32;
  if (const auto kept = m_glyphs.find(key); kept != m_glyphs.end()) return kept->second;
  FT_Face face = FaceOf(m_face);
  if (FT_Load_Glyph(face, index, m_loadFlags) != 0) return nullptr;
  // Outlines are in 1/64 pixel, so one eighth is 8 units and 4 eighths move the glyph by half a
  // pixel. The move must come before rendering to change the coverage. A bitmap glyph has no
  // outline and is drawn unmoved.
  if (eighths != 0 && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Outline_Translate(&face->glyph->outline, eighths * 8, 0);
  }
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return nullptr;
  if (m_glyphs.size() >= kGlyphsKept) m_glyphs.clear();
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  auto glyph = std::make_shared<GlyphBitmap>();
  glyph->left = face->glyph->bitmap_left;
  glyph->top = face->glyph->bitmap_top;
  glyph->width = static_cast<int32_t>(bitmap.width);
  glyph->height = static_cast<int32_t>(bitmap.rows);
  // Starts as no coverage, which is what remains for a pixel mode other than the two handled
  // below.
  glyph->coverage.assign(size_t(bitmap.width) * bitmap.rows, 0);
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    // Rows are copied one at a time because the pitch may include padding, while the coverage is
    // packed to the width.
    const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    uint8_t* out = glyph->coverage.data() + size_t(row) * bitmap.width;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      std::memcpy(out, line, bitmap.width);
    } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
      // Bitmap-only strikes render one bit a pixel.
      for (unsigned column = 0; column < bitmap.width; ++column) {
        // Bits run from the highest down: column 10 is in byte 1 under the mask 0x80 >> 2 = 0x20.
        // A set bit becomes full coverage.
        out[column] = (line[column >> 3] & (0x80 >> (column & 7))) != 0 ? 0xFF : 0;
      }
    }
  }
  m_glyphs.emplace(key, glyph);
  return glyph;
}

// Finds another face that has the character, or null, and remembers either answer. The returned
// pointer is owned by m_fallbackFonts and lives as long as this font. The fallback mutex is
// separate from m_mutex, which this method does not take on this font; it takes the candidate's
// through GetGlyphIndex.
const Font* Font::GetFallback(char32_t character) const {
  std::lock_guard lock(m_fallbackMutex);
  if (const auto known = m_fallbacks.find(character); known != m_fallbacks.end())
    return known->second;
  // This forgets answers but not fonts: m_fallbackFonts stays untouched, so pointers handed out
  // earlier remain valid.
  if (m_fallbacks.size() >= 4096) m_fallbacks.clear();
  // The faces that cover the character, best first, as fontconfig sorts
  // them; loaded after the configuration's lock is let go.
  std::vector<std::pair<std::string, int>> candidates;
  {
    const auto configuration = internal::LockFontConfiguration();
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    if (pattern != nullptr && wanted != nullptr) {
      const std::string family = ToUtf8(m_faceName);
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
      FcPatternAddInteger(pattern, FC_WEIGHT,
                          FcWeightFromOpenType(std::clamp(m_request.weight, 1, 1000)));
      FcPatternAddInteger(pattern, FC_SLANT, m_request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
      FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
      FcCharSetAddChar(wanted, character);
      FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
      FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
      FcDefaultSubstitute(pattern);
      FcResult result = FcResultNoMatch;
      FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
      for (int i = 0; sorted != nullptr && i < sorted->nfont; ++i) {
        FcCharSet* covered = nullptr;
        FcChar8* path = nullptr;
        int index = 0;
        // The sort is untrimmed and also lists faces that lack the character, so coverage is
        // checked for each one.
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &covered) != FcResultMatch ||
            FcCharSetHasChar(covered, character) == FcFalse ||
            FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &path) != FcResultMatch) {
          continue;
        }
        if (FcPatternGetInteger(sorted->fonts[i], FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        std::string file = reinterpret_cast<const char*>(path);
        // This face is left out, since it would only offer itself. The path is copied into the
        // list because the font set is destroyed before the candidates are loaded.
        if (file != m_file || index != m_index) candidates.emplace_back(std::move(file), index);
      }
      if (sorted != nullptr) FcFontSetDestroy(sorted);
    }
    if (wanted != nullptr) FcCharSetDestroy(wanted);
    if (pattern != nullptr) FcPatternDestroy(pattern);
  }
  const Font* found = nullptr;
  for (auto candidate = candidates.begin(); candidate != candidates.end() && found == nullptr;
       ++candidate) {
    const auto& [file, index] = *candidate;
    // A face loaded for an earlier character is used again, so one file and index is not opened
    // twice.
    for (const auto& loaded : m_fallbackFonts) {
      if (loaded->m_file == file && loaded->m_index == index) found = loaded.get();
    }
    if (found == nullptr) {
      // The same em as this face, whatever the other face's cell.
      std::shared_ptr<const Font> made =
          Load(m_request, file, index, m_pixelsPerInch, -m_em, m_widthRatio, m_exactEm);
      if (made != nullptr) {
        m_fallbackFonts.push_back(made);
        found = made.get();
      }
    }
    // The coverage fontconfig reports may differ from the character map Load selected. If the face
    // has no glyph there, found is cleared and the loop goes on to the next candidate; the loaded
    // face stays for other characters.
    if (found != nullptr && found->GetGlyphIndex(character) == 0) found = nullptr;
  }
  m_fallbacks.emplace(character, found);
  return found;
}

// Shapes the units from start to start + length as one run of a single direction and script.
// HarfBuzz returns glyphs from left to right on the page, so in a right-to-left run the cluster
// values go down. A range outside the text leaves the list empty.
void Font::Shape(std::u16string_view text, size_t start, size_t length, bool rightToLeft,
                 uint32_t script, std::vector<ShapedGlyph>& glyphs) const {
  glyphs.clear();
  // The end is tested by subtraction so that start + length cannot overflow: in a text of 10
  // units, start 8 and length 3 fail because 3 > 2.
  if (length == 0 || start > text.size() || length > text.size() - start) return;
  std::lock_guard lock(m_mutex);
  // Made at the first shaping. HarfBuzz takes the scale from the face at this moment, which is
  // right because Load has already set a size that does not change afterwards.
  if (m_shaper == nullptr) {
    hb_font_t* made = hb_ft_font_create(FaceOf(m_face), nullptr);
    // Advances as GetCharWidth measures them.
    hb_ft_font_set_load_flags(made, m_loadFlags);
    m_shaper = made;
  }
  // One buffer a thread, kept for its life: shaping runs for every text.
  thread_local const std::unique_ptr<hb_buffer_t, void (*)(hb_buffer_t*)> kept(hb_buffer_create(),
                                                                               hb_buffer_destroy);
  hb_buffer_t* buffer = kept.get();
  hb_buffer_clear_contents(buffer);
  // The whole text is passed, not just the run, so that letters at its edges join according to
  // their neighbours outside it. Cluster values therefore count from the start of the text, not of
  // the run.
  hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()),
                      static_cast<int>(text.size()), static_cast<unsigned>(start),
                      static_cast<int>(length));
  hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, static_cast<hb_script_t>(script));
  hb_buffer_set_language(buffer, hb_language_get_default());
  hb_shape(static_cast<hb_font_t*>(m_shaper), buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  glyphs.resize(count);
  // After shaping, codepoint holds a glyph index of this face, not a character. Advances and
  // offsets are in 1/64 pixel: 640 is 10 pixels.
  for (unsigned i = 0; i < count; ++i) {
    glyphs[i] = {infos[i].codepoint, infos[i].cluster, positions[i].x_advance,
                 positions[i].x_offset, positions[i].y_offset};
  }
}

// Copies part of a font table, or with a null buffer answers how many bytes follow the offset. For
// a table of 1000 bytes, offset 900 and size 200 copy 100 bytes and return 100. A missing table or
// an offset past the end gives kGdiError.
uint32_t Font::GetFontData(uint32_t tag, uint32_t offset, void* buffer, uint32_t size) const {
  std::lock_guard lock(m_mutex);
  FT_Face face = FaceOf(m_face);
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || offset > length) return kGdiError;
  const FT_ULong available = length - offset;
  if (buffer == nullptr) return static_cast<uint32_t>(available);
  FT_ULong count = std::min<FT_ULong>(available, size);
  // FreeType takes a length of 0 as a question for the table's size, so without this return the
  // size would be reported as bytes copied.
  if (count == 0) return 0;
  if (FT_Load_Sfnt_Table(face, tag, static_cast<FT_Long>(offset), static_cast<FT_Byte*>(buffer),
                         &count) != 0) {
    return kGdiError;
  }
  return static_cast<uint32_t>(count);
}

}  // namespace platform

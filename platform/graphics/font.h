#pragma once
// Logical fonts: a face asked for by name, height, weight, style and
// character set, matched by fontconfig and read by FreeType. As on Windows
// some font always answers: the face really chosen is what GetFaceName
// gives, so callers see a substitution by comparing names. Measures are in
// pixels at the font's size, with hinted advances, so that line breaking is
// the same on every run. A font is immutable once made: any thread may use
// it, its glyph cache is guarded.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

inline constexpr uint8_t kAnsiCharSet = 0;
inline constexpr uint8_t kDefaultCharSet = 1;
inline constexpr uint8_t kSymbolCharSet = 2;

inline constexpr int32_t kFwNormal = 400;
inline constexpr int32_t kFwBold = 700;

struct LogFont {
  // Negative: the character (em) height in pixels; positive: the cell
  // height (ascent + descent); 0: a default of 16 pixels.
  int32_t height = 0;
  int32_t weight = kFwNormal;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  uint8_t charSet = kDefaultCharSet;
  // Cut to 31 characters, as a Windows face name is.
  std::u16string faceName;
};

struct TextMetric {
  int32_t height = 0;
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t internalLeading = 0;
  int32_t externalLeading = 0;
  int32_t aveCharWidth = 0;
  int32_t maxCharWidth = 0;
  int32_t weight = kFwNormal;
  char16_t firstChar = 0;
  char16_t lastChar = 0;
  char16_t defaultChar = 0;
  char16_t breakChar = 32;
  bool italic = false;
  bool underlined = false;
  bool struckOut = false;
  // Windows' inverted flag: set for a font of variable pitch.
  uint8_t pitchAndFamily = 0;
  uint8_t charSet = kAnsiCharSet;
};

// One glyph's coverage: `width` × `height` bytes, 0 … 255, placed `left`
// pixels right of the pen and its top row `top` pixels above the baseline.
struct GlyphBitmap {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> coverage;
};

class Font {
 public:
  // The font that fontconfig matches for the request, or null (with 2 in
  // the last error) when no font at all can be loaded. `pixelsPerInch` is
  // the vertical resolution of the device the font is for.
  static std::shared_ptr<const Font> Create(const LogFont& request, uint32_t pixelsPerInch = 96);

  // The same face made for a context whose mapping scales logical units by
  // `scaleX` and `scaleY` (device pixels per unit, taken positive): its
  // height is the request's scaled vertically and its glyphs are widened
  // by the ratio of the two scales, so text keeps its size in logical
  // units. Null (with 2 in the last error) when the face cannot be read.
  std::shared_ptr<const Font> Realise(double scaleX, double scaleY) const;
  // What the font was asked for (the face name cut to 31 characters).
  const LogFont& GetRequest() const { return m_request; }

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The family name of the face chosen.
  const std::u16string& GetFaceName() const { return m_faceName; }
  const TextMetric& GetMetrics() const { return m_metrics; }

  // The glyph of the character in the face's character map (for a symbol
  // font, of 0xF000 + c below 0x100), 0 when it has none.
  uint32_t GetGlyphIndex(char32_t character) const;
  // The hinted advance of the character's glyph (the default glyph's for a
  // character the font lacks); a surrogate unit has the advance 0.
  int32_t GetCharWidth(char32_t character) const;
  // The glyph of the character (the default glyph when the font lacks it).
  // The last glyphs rendered are kept: text draws the same letters again.
  // Coverage is FreeType's grey anti-aliasing, to be blended.
  bool RenderGlyph(char32_t character, GlyphBitmap& glyph) const;
  // The same for a glyph of the face by its index (as shaping gives it).
  bool RenderGlyphIndex(uint32_t index, GlyphBitmap& glyph) const;
  // The kept glyph itself, shared rather than copied (it stays valid after
  // the font lets it go); null when FreeType cannot render it.
  std::shared_ptr<const GlyphBitmap> GetRenderedGlyph(uint32_t index) const;
  // The glyph rendered `eighths` eighths of a pixel (0 to 7) right of the pixel
  // grid, for text placed between whole pixels.
  std::shared_ptr<const GlyphBitmap> GetRenderedGlyph(uint32_t index, int eighths) const;
  // Enough for a page's letters at each of their eight placements (a page
  // shown small), so that its paints render no letter twice.
  static constexpr size_t kGlyphsKept = 1024;

  // A face of the same style and size that has a glyph for the character,
  // for text this face lacks it in: fontconfig's fall-back list for this
  // face's name, first face that covers it. Null when no installed face
  // has it. Fall-back fonts live as long as this font.
  const Font* GetFallback(char32_t character) const;

  // Glyphs of a run of one direction and script shaped by HarfBuzz with
  // this face's tables: advances and offsets in 1/64 pixel, glyphs in
  // visual order (left to right), `cluster` the index in `text` of the
  // first unit of the glyph's cluster. The context around the run is
  // `text` outside [start, start + length).
  struct ShapedGlyph {
    uint32_t index = 0;
    uint32_t cluster = 0;
    int32_t advance = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;  // upwards
  };
  void Shape(std::u16string_view text, size_t start, size_t length, bool rightToLeft,
             uint32_t script, std::vector<ShapedGlyph>& glyphs) const;
  // The font file and face index, and the em size in pixels (height and
  // width), for writers that embed the face.
  const std::string& GetFile() const { return m_file; }
  int GetFaceIndex() const { return m_index; }
  int64_t GetEmHeight() const { return m_em; }
  int64_t GetEmWidth() const { return m_emX; }

  // Bytes of a raw table of the font file ("cmap" is 0x636D6170; tag 0 is
  // the whole file) from `offset`: with a null buffer the bytes available
  // from there, else the bytes copied (at most `size`); kGdiError when the
  // font has no such table or the offset lies past it.
  static constexpr uint32_t kGdiError = 0xFFFFFFFF;
  uint32_t GetFontData(uint32_t tag, uint32_t offset, void* buffer, uint32_t size) const;

 private:
  Font() = default;
  // The face in the file at the request's em height, `widthRatio` times as
  // wide as it is high.
  // `exactEm`, when above 0, is the em height in pixels that the glyphs are
  // drawn at, between whole pixels where it falls there.
  static std::shared_ptr<const Font> Load(const LogFont& asked, const std::string& file, int index,
                                          uint32_t pixelsPerInch, int64_t height, double widthRatio,
                                          double exactEm = 0);
  // Caller holds m_mutex.
  uint32_t GlyphLocked(char32_t character) const;
  std::shared_ptr<const GlyphBitmap> RenderLocked(uint32_t index, int eighths = 0) const;

  void* m_face = nullptr;            // FT_Face
  mutable void* m_shaper = nullptr;  // hb_font_t over m_face, made on first use
  int64_t m_em = 16;
  int64_t m_emX = 16;
  double m_widthRatio = 1.0;
  double m_exactEm = 0;
  int32_t m_loadFlags = 0;  // FreeType's, for every glyph of the face
  LogFont m_request;
  std::string m_file;
  int m_index = 0;
  uint32_t m_pixelsPerInch = 96;
  std::u16string m_faceName;
  TextMetric m_metrics;
  bool m_symbol = false;
  mutable std::mutex m_mutex;
  mutable std::unordered_map<char32_t, int32_t> m_advances;
  // The glyphs of the characters looked up last, by the character's low
  // bits: text asks for the same few letters again and again.
  struct KnownGlyph {
    char32_t character = 0xFFFFFFFF;
    uint32_t index = 0;
  };
  mutable std::array<KnownGlyph, 256> m_knownGlyphs;
  mutable std::unordered_map<uint64_t, std::shared_ptr<const GlyphBitmap>> m_glyphs;
  // Layouts of the texts drawn last (TextLayout's), by text and direction.
  friend class TextLayout;
  mutable std::mutex m_layoutMutex;
  mutable std::unordered_map<std::u16string, std::shared_ptr<const void>> m_layouts;
  // Fall-back faces by file and index, and the face found per character
  // (null: none has it).
  mutable std::mutex m_fallbackMutex;
  mutable std::vector<std::shared_ptr<const Font>> m_fallbackFonts;
  mutable std::unordered_map<char32_t, const Font*> m_fallbacks;
};

}  // namespace platform

#pragma once
// Device contexts: drawing on a surface of 32-bit pixels with the state that
// Windows keeps in a device context (selected pen, brush and font, colours,
// background and mix modes, mapping, layout, clip region) and its results.
// Coordinates are logical units, mapped to the surface by the window and
// viewport origins and extents; rectangles exclude their right and bottom
// edges. Colours cross this interface as Windows colour values, 0x00BBGGRR;
// the surface holds 0xAARRGGBB, and what is drawn is opaque. A context
// belongs to one thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"

namespace platform {

// A Windows colour value: red in the low byte, then green, then blue.
using ColorRef = uint32_t;

// --- Regions ------------------------------------------------------------------
// A set of pixels given as rectangles that do not overlap, in device units.
class Region {
 public:
  Region() = default;
  explicit Region(const Rect& rect);

  // Combination modes (CombineRgn).
  static constexpr int kAnd = 1;
  static constexpr int kOr = 2;
  static constexpr int kXor = 3;
  static constexpr int kDiff = 4;
  static Region Combine(const Region& a, const Region& b, int mode);

  // Shapes rasterised as the window system rasterises them: a pixel belongs
  // to the shape when its centre lies inside. An ellipse fills the box
  // (left, top, right − 1, bottom − 1), one pixel short at the right and at
  // the bottom (CreateEllipticRgn); a box narrower or lower than 2 pixels
  // gives its rectangle. A polygon closes itself and is filled by its
  // winding number (non-zero) or by alternate crossings (CreatePolygonRgn);
  // fewer than 3 points give an empty region. Coordinates beyond ±2^24 are
  // held there.
  static constexpr int kAlternate = 1;
  static constexpr int kWinding = 2;
  // With a clip rectangle, only the part inside it is rasterised (a
  // shape far larger than the clip costs the rows of the clip only).
  static Region Ellipse(const Rect& box, const Rect* clip = nullptr);
  static Region Polygon(const Point* points, size_t count, int fillMode,
                        const Rect* clip = nullptr);

  // The region moved by (dx, dy) (OffsetRgn), coordinates held to the int
  // range.
  Region Offset(int32_t dx, int32_t dy) const;
  // The pixels of the region within (width, height) of its outside: the
  // region less what stays inside it when moved by ±width and ±height
  // (the frame FrameRgn paints). Sizes below 1 count as 1.
  Region Frame(int32_t width, int32_t height) const;

  // 1 empty, 2 one rectangle, 3 more (GetRgnBox's answers).
  int GetBox(Rect& box) const;
  // PtInRegion.
  bool Contains(int32_t x, int32_t y) const;
  bool IsEmpty() const { return m_rects.empty(); }
  const std::vector<Rect>& GetRects() const { return m_rects; }

  friend bool operator==(const Region&, const Region&) = default;

 private:
  std::vector<Rect> m_rects;
};

inline constexpr int kNullRegion = 1;
inline constexpr int kSimpleRegion = 2;
inline constexpr int kComplexRegion = 3;

// --- Pens and brushes ----------------------------------------------------------
inline constexpr int kPsSolid = 0;
inline constexpr int kPsDash = 1;
inline constexpr int kPsDot = 2;
inline constexpr int kPsDashDot = 3;
inline constexpr int kPsDashDotDot = 4;
inline constexpr int kPsNull = 5;

inline constexpr int kCapRound = 0;
inline constexpr int kCapSquare = 1;
inline constexpr int kCapFlat = 2;
inline constexpr int kJoinRound = 0;
inline constexpr int kJoinBevel = 1;
inline constexpr int kJoinMiter = 2;

struct Pen {
  int style = kPsSolid;
  int32_t width = 1;  // in logical units, scaled by the mapping
  ColorRef color = 0;
  int cap = kCapRound;
  int join = kJoinRound;
};

inline constexpr int kBsSolid = 0;
inline constexpr int kBsNull = 1;
inline constexpr int kBsHatched = 2;

inline constexpr int kHsHorizontal = 0;
inline constexpr int kHsVertical = 1;
inline constexpr int kHsFDiagonal = 2;
inline constexpr int kHsBDiagonal = 3;
inline constexpr int kHsCross = 4;
inline constexpr int kHsDiagCross = 5;

struct Brush {
  int style = kBsSolid;
  ColorRef color = 0;
  int hatch = kHsHorizontal;
};

// --- Modes and codes ------------------------------------------------------------
inline constexpr int kTransparent = 1;
inline constexpr int kOpaque = 2;

// Mix modes of pens and brushes (R2_BLACK 1 … R2_WHITE 16): the low four
// bits of (mode − 1) are the result for (pen, destination) = 00, 01, 10, 11.
inline constexpr int kR2Black = 1;
inline constexpr int kR2Not = 6;
inline constexpr int kR2XorPen = 7;
inline constexpr int kR2Nop = 11;
inline constexpr int kR2CopyPen = 13;
inline constexpr int kR2White = 16;

// Raster operations: bits 16-23 are the result for (pattern, source,
// destination) = 000 … 111.
inline constexpr uint32_t kSrcCopy = 0x00CC0020;
inline constexpr uint32_t kSrcPaint = 0x00EE0086;
inline constexpr uint32_t kSrcAnd = 0x008800C6;
inline constexpr uint32_t kSrcInvert = 0x00660046;
inline constexpr uint32_t kSrcErase = 0x00440328;
inline constexpr uint32_t kNotSrcCopy = 0x00330008;
inline constexpr uint32_t kMergeCopy = 0x00C000CA;
inline constexpr uint32_t kPatCopy = 0x00F00021;
inline constexpr uint32_t kPatInvert = 0x005A0049;
inline constexpr uint32_t kDstInvert = 0x00550009;
inline constexpr uint32_t kBlackness = 0x00000042;
inline constexpr uint32_t kWhiteness = 0x00FF0062;

inline constexpr int kMmText = 1;
inline constexpr int kMmAnisotropic = 8;

inline constexpr uint32_t kLayoutRtl = 1;

// GetDeviceCaps indexes and answers.
inline constexpr int kTechnology = 2;
inline constexpr int kHorzRes = 8;
inline constexpr int kVertRes = 10;
inline constexpr int kBitsPixel = 12;
inline constexpr int kPlanes = 14;
inline constexpr int kLogPixelsX = 88;
inline constexpr int kLogPixelsY = 90;
inline constexpr int kPhysicalWidth = 110;
inline constexpr int kPhysicalHeight = 111;
inline constexpr int kPhysicalOffsetX = 112;
inline constexpr int kPhysicalOffsetY = 113;
inline constexpr int kDtRasDisplay = 1;
inline constexpr int kDtRasPrinter = 2;

// ExtTextOut options.
inline constexpr uint32_t kEtoOpaque = 0x0002;
inline constexpr uint32_t kEtoClipped = 0x0004;
// The text is a right-to-left paragraph.
inline constexpr uint32_t kEtoRtlReading = 0x0080;
// The characters are drawn as given, in their order, one glyph each
// (text that the caller has ordered and placed itself).
inline constexpr uint32_t kEtoIgnoreLanguage = 0x1000;

// Text alignment (SetTextAlign).
inline constexpr uint32_t kTaLeft = 0;
inline constexpr uint32_t kTaRight = 2;
inline constexpr uint32_t kTaCenter = 6;
inline constexpr uint32_t kTaTop = 0;
inline constexpr uint32_t kTaBottom = 8;
inline constexpr uint32_t kTaBaseline = 24;

class Printer;

// A run of text in one face and direction as drawn: its clusters in
// logical order, each with its units and the glyphs that show them (glyph
// indices of the face, at device pixels on the baseline).
struct TextRun {
  struct Glyph {
    uint32_t index = 0;
    double x = 0;
    double y = 0;
  };
  struct Cluster {
    std::u16string text;
    std::vector<Glyph> glyphs;
  };
  const Font* font = nullptr;
  ColorRef color = 0;
  bool rightToLeft = false;
  std::vector<Cluster> clusters;
  // The run's pen extent and baseline, in device pixels.
  double left = 0;
  double right = 0;
  double baseline = 0;
};

// Receives the text of a context that keeps text as text (a printer's page
// that becomes a PDF page), in place of the glyphs' pixels. The run's font
// lives as long as the context's selected font.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void PutRun(const TextRun& run) = 0;

 protected:
  TextSink() = default;
};

// A device context over a surface. A memory context owns its surface; the
// screen's context has none (windows draw on their own contexts, screen.h;
// drawing on it does nothing) and 96 pixels per inch.
class DeviceContext {
 public:
  DeviceContext() = default;
  // A memory context of a white surface of that size, or of none when the
  // size is not positive or larger than kMaxImagePixels (IsValid false).
  DeviceContext(int32_t width, int32_t height, uint32_t pixelsPerInch = 96);
  // The same, its surface made in the storage of pixels no longer needed
  // (taken whatever the size; its contents are overwritten). Memory the
  // process has written before is taken at once, where fresh memory comes
  // a page fault at a time.
  DeviceContext(int32_t width, int32_t height, std::vector<uint32_t>&& storage,
                uint32_t pixelsPerInch = 96);

  // The surface; its pixels may be read and written directly.
  Image surface;
  uint32_t pixelsPerInchX = 96;
  uint32_t pixelsPerInchY = 96;
  int technology = kDtRasDisplay;
  // A printer's whole page and the offset of its printable area, in pixels.
  int32_t physicalWidth = 0;
  int32_t physicalHeight = 0;
  int32_t physicalOffsetX = 0;
  int32_t physicalOffsetY = 0;
  // Not owned; while set, ExtTextOut hands its characters to it and paints
  // only their background.
  TextSink* textSink = nullptr;
  // The printer whose page this context is (not owned), else null.
  Printer* printer = nullptr;

  int GetDeviceCaps(int index) const;

  // --- State (each setter returns the previous value) ---
  ColorRef SetTextColor(ColorRef color);
  ColorRef GetTextColor() const { return m_state.textColor; }
  ColorRef SetBkColor(ColorRef color);
  ColorRef GetBkColor() const { return m_state.bkColor; }
  // kTransparent or kOpaque; other values leave the mode and answer 0.
  int SetBkMode(int mode);
  int GetBkMode() const { return m_state.bkMode; }
  // 1 … 16; other values leave the mode and answer 0.
  int SetROP2(int mode);
  int GetROP2() const { return m_state.rop2; }
  uint32_t SetTextAlign(uint32_t align);
  uint32_t GetTextAlign() const { return m_state.textAlign; }

  Pen SelectPen(const Pen& pen);
  const Pen& GetPen() const { return m_state.pen; }
  Brush SelectBrush(const Brush& brush);
  const Brush& GetBrush() const { return m_state.brush; }
  std::shared_ptr<const Font> SelectFont(std::shared_ptr<const Font> font);
  const std::shared_ptr<const Font>& GetFont() const { return m_state.font; }

  // --- Mapping ---
  int SetMapMode(int mode);
  int GetMapMode() const { return m_state.mapMode; }
  Point SetViewportOrg(int32_t x, int32_t y);
  Point GetViewportOrg() const { return m_state.viewportOrg; }
  Point SetWindowOrg(int32_t x, int32_t y);
  Point GetWindowOrg() const { return m_state.windowOrg; }
  // Extents count in kMmAnisotropic only; a zero extent is refused (false).
  bool SetViewportExt(int32_t cx, int32_t cy);
  Point GetViewportExt() const { return m_state.viewportExt; }
  bool SetWindowExt(int32_t cx, int32_t cy);
  Point GetWindowExt() const { return m_state.windowExt; }
  // kLayoutRtl mirrors x about the surface's width; returns the old layout.
  uint32_t SetLayout(uint32_t layout);
  uint32_t GetLayout() const { return m_state.layout; }
  Point LPtoDP(Point logical) const;
  Point DPtoLP(Point device) const;
  // The device rectangle of a logical one, edges sorted.
  Rect LPtoDP(const Rect& logical) const;

  // --- Clipping (regions in device units) ---
  // Null removes the clip region. Returns the clip's region kind.
  int SelectClipRgn(const Region* region);
  int IntersectClipRect(const Rect& logical);
  // The clip region's bounds in logical units (the surface when there is no
  // clip region): the region kind, 1 when nothing can be drawn.
  int GetClipBox(Rect& logical) const;
  // 1 and the region when there is a clip region, else 0.
  int GetClipRgn(Region& region) const;

  // --- Save and restore ---
  // The new depth of the stack.
  int SaveDC();
  // A positive level restores that save; a negative one counts back from
  // the last. False when there is no such save.
  bool RestoreDC(int level);

  // --- Drawing (the return answers whether the call was valid) ---
  // The brush against the destination (and the source's pixels for BitBlt),
  // combined by the raster operation bit by bit.
  bool PatBlt(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop);
  // Copies source pixels (logical units of the source context); when the
  // mapped sizes differ the source is stretched, each target pixel taking
  // the source pixel under its centre. The source may be this context.
  bool BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const DeviceContext* source,
              int32_t sourceX, int32_t sourceY, uint32_t rop);
  bool StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const DeviceContext* source,
                  int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight,
                  uint32_t rop);
  bool FillRect(const Rect& rect, const Brush& brush);
  // The region in logical units, mapped rectangle by rectangle, filled with
  // the brush (FillRgn), or only its frame of (width, height) logical units
  // (FrameRgn).
  bool FillRgn(const Region& region, const Brush& brush);
  // The device pixels that drawing may touch: the surface and the clip.
  Region GetDrawableRegion() const { return DrawableRegion(); }
  bool FrameRgn(const Region& region, const Brush& brush, int32_t width, int32_t height);
  bool InvertRect(const Rect& rect);
  // The pen's outline and the brush's inside, with the mix mode.
  bool Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
  Point MoveTo(int32_t x, int32_t y);
  // A line with the pen and the mix mode, leaving out its end point.
  bool LineTo(int32_t x, int32_t y);
  // Moves the pixels of the scroll rectangle (logical) by the offset, within
  // the clip rectangle; what is uncovered keeps its pixels.
  bool ScrollDC(int32_t dx, int32_t dy, const Rect& scroll, const Rect& clip);

  // --- Text, in the selected font ---
  // A font's height is in logical units: on a scaled context the font is
  // realised at the size the mapping gives it on the device, and drawn,
  // measured and advanced at that size; measures are given back in logical
  // units.
  // The selected font's metrics (false when none is selected).
  bool GetTextMetrics(TextMetric& metrics) const;
  // The text's width, as drawn, and height at the font's hinted advances.
  bool GetTextExtentPoint(std::u16string_view text, int32_t& width, int32_t& height) const;
  // The character's ABC widths in the selected font (a face that has it
  // when the font lacks it): a, the space before its ink; b, the ink's
  // width; c, the space after it, negative when the ink reaches past the
  // advance (a slanted letter), so that a + b + c is the advance. A glyph
  // without ink has a = c = 0 and b the advance. False without a font.
  bool GetCharABCWidths(char32_t character, int32_t& a, int32_t& b, int32_t& c) const;
  // Draws the text in the text colour at (x, y) as the alignment places it,
  // its coverage blended over the pixels. Unless kEtoIgnoreLanguage is
  // given, the text is laid out as TextLayout lays it out (bidirectional
  // order, shaping, fall-back faces), a right-to-left paragraph with
  // kEtoRtlReading or on a mirrored layout. Each unit's advance comes from
  // `advances` when given (as many as the text has units, in logical
  // units; a cluster is as wide as its units together). The opaque option fills the rectangle with
  // the background colour first, the clipped option clips to it; an opaque background mode fills
  // behind the text.
  bool ExtTextOut(int32_t x, int32_t y, uint32_t options, const Rect* rect,
                  std::u16string_view text, const int32_t* advances = nullptr);

 private:
  struct State {
    ColorRef textColor = 0;
    ColorRef bkColor = 0xFFFFFF;
    int bkMode = kOpaque;
    int rop2 = kR2CopyPen;
    uint32_t textAlign = 0;
    Pen pen;
    Brush brush{kBsSolid, 0xFFFFFF, 0};
    std::shared_ptr<const Font> font;
    int mapMode = kMmText;
    Point viewportOrg;
    Point windowOrg;
    Point viewportExt{1, 1};
    Point windowExt{1, 1};
    uint32_t layout = 0;
    bool hasClip = false;
    Region clip;
    Point position;
  };

  // The device pixels that drawing may touch: the surface and the clip.
  Region DrawableRegion() const;
  // Blends a glyph's coverage in the pen's colour over the pixels inside
  // the drawable rectangles.
  void BlendGlyph(const std::vector<Rect>& drawable, int32_t left, int32_t top,
                  const GlyphBitmap& glyph, uint32_t pen);
  // Combines a coverage mask (one byte per pixel of the device rectangle)
  // with the colour by the mix mode.
  void ApplyMask(const Rect& device, const std::vector<uint8_t>& mask, ColorRef color);
  bool Blt(const Rect& target, const DeviceContext* source, const Rect& sourceDevice, uint32_t rop);
  // Device pixels per logical unit along each axis, signed.
  double ScaleX() const;
  double ScaleY() const;
  // The selected font as the mapping realises it (the font itself when the
  // mapping does not scale, or when it cannot be realised); null when no
  // font is selected.
  const Font* RealisedFont() const;

  // Fonts realised for the scales used, most recent last.
  struct Realisation {
    std::shared_ptr<const Font> source;
    double scaleX = 1;
    double scaleY = 1;
    std::shared_ptr<const Font> font;
  };
  static constexpr size_t kRealisationsKept = 8;

  State m_state;
  std::vector<State> m_saved;
  mutable std::vector<Realisation> m_realisations;
};

// Draws an icon's picture (its alpha kept) stretched to (width, height)
// logical units at (x, y), the mapping applied, clipped like any drawing,
// smoothed by cairo when stretched (DrawIconEx with DI_NORMAL). Empty sizes
// or pictures draw nothing.
bool DrawIconEx(DeviceContext& context, int32_t x, int32_t y, const Image& icon, int32_t width,
                int32_t height);

// The screen's context, for converting sizes: the screen's resolution, 96
// pixels per inch, and no surface.
DeviceContext GetScreenDeviceContext();

}  // namespace platform

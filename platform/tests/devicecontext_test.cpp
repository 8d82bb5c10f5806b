/*
 * Draws into small in-memory surfaces and compares them, mostly pixel by pixel, with a model
 * worked out from the definition of the operation: a truth table, a rectangle, a winding number,
 * or the same picture drawn by another route. The random surfaces come from generators with fixed
 * seeds, so a failure repeats on the next run. The helpers at the top supply colours, noise and
 * the models, and the text mappings further down feed both the drawing and the measuring test. A
 * test builds its own contexts and fonts and leaves nothing behind, so the tests may run in any
 * order.
 */
#include "platform/graphics/devicecontext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/font.h"
#include "platform/graphics/fonts.h"
#include "surfacecheck/surfacecheck.h"

namespace platform {
namespace {

// Surface pixels hold alpha in the top byte, then red, green and blue. A new surface is opaque
// white, so this is also the expected value wherever nothing was drawn.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

// A pixel of a Windows colour value.
uint32_t Pixel(ColorRef color) {
  // Red sits in the low byte of a ColorRef and in bits 16 to 23 of a surface pixel, so red and
  // blue change places and green stays. 0x0000FF becomes 0xFFFF0000, and 0x00FF00 becomes
  // 0xFF00FF00.
  return 0xFF000000 | (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

// The generator is taken by reference, so two fills in a row give different pictures. Alpha is
// forced to opaque because the models below return opaque pixels, and a random alpha would fail
// the comparison.
void FillRandom(DeviceContext& context, std::mt19937& random) {
  for (uint32_t& pixel : context.surface.pixels) pixel = random() | 0xFF000000;
}

// The rectangle is half open: left and top belong to it, right and bottom do not. The casts keep
// the comparison signed; without them a left edge of -1 would turn into a huge unsigned number.
bool Inside(uint32_t x, uint32_t y, const Rect& r) {
  return int32_t(x) >= r.left && int32_t(x) < r.right && int32_t(y) >= r.top &&
         int32_t(y) < r.bottom;
}

// The result of a raster operation, bit by bit from its truth table.
uint32_t Rop3Model(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
  // The bits of the three operands select one bit of the code: pattern weighs 4, source 2,
  // destination 1. Code 0xCC has bits 2, 3, 6 and 7 set, exactly those with source 1, so it copies
  // the source. Code 0x5A has bits 1, 3, 4 and 6 set, which is pattern xor destination.
  uint32_t result = 0;
  for (int bit = 0; bit < 24; ++bit) {
    const unsigned index = (p >> bit & 1) << 2 | (s >> bit & 1) << 1 | (d >> bit & 1);
    result |= uint32_t{(code >> index) & 1u} << bit;
  }
  // The loop stops after the 24 colour bits, so alpha does not go through the operation and is
  // opaque whatever the code.
  return result | 0xFF000000;
}

// A context made in the storage of an earlier surface is white and of its
// own size whatever that storage held, smaller or larger; a size no
// surface can have leaves it empty, as a fresh context.
TEST(DeviceContext, AContextMadeInUsedStorageIsWhiteAndOfItsOwnSize) {
  struct Case {
    int32_t width;
    int32_t height;
    bool valid;
  };
  // The used surface holds 8000 pixels: 40 x 30 needs 1200 of them, so the storage must shrink,
  // and 200 x 150 needs 30000, so it must grow. The other three sizes are expected to be refused.
  for (const Case& each : {Case{40, 30, true}, Case{200, 150, true}, Case{0, 10, false},
                           Case{-5, 10, false}, Case{int32_t{1} << 14, int32_t{1} << 14, false}}) {
    SCOPED_TRACE(std::to_string(each.width) + " x " + std::to_string(each.height));
    DeviceContext used(100, 80);
    std::mt19937 random(7);
    // Noise in the old storage makes any pixel that was carried over stand out from the white of
    // the fresh context.
    FillRandom(used, random);
    // The pixels are moved out, so the used context is not touched again after this line.
    DeviceContext context(each.width, each.height, std::move(used.surface.pixels));
    const DeviceContext fresh(each.width, each.height);
    EXPECT_EQ(context.surface.width, fresh.surface.width);
    EXPECT_EQ(context.surface.height, fresh.surface.height);
    // The product is formed for valid sizes alone, as a width of -5 would become an enormous
    // size_t. The assertion stops here on a wrong size, before two large vectors are compared.
    ASSERT_EQ(context.surface.pixels.size(),
              each.valid ? size_t(each.width) * size_t(each.height) : 0u);
    EXPECT_EQ(context.surface.pixels, fresh.surface.pixels);
    EXPECT_EQ(context.pixelsPerInchX, fresh.pixelsPerInchX);
  }
}

// Runs the 256 codes over the same source, destination and hatched brush, and checks the result
// inside the drawn rectangle as well as the untouched border around it.
TEST(DeviceContext, EveryRasterOperationCombinesPatternSourceAndDestinationBitByBit) {
  std::mt19937 random(46);
  DeviceContext source(24, 16);
  DeviceContext target(24, 16);
  FillRandom(source, random);
  // The destination is kept as a copy, because the target is overwritten by each code and has to
  // start from the same pixels again.
  const Image destination = [&] {
    FillRandom(target, random);
    return target.surface;
  }();
  // A hatched brush gives two pattern colours, set by the hatch's pixels.
  const ColorRef brushColor = random() & 0xFFFFFF;
  const ColorRef background = random() & 0xFFFFFF;
  target.SetBkColor(background);
  target.SelectBrush({kBsHatched, brushColor, kHsDiagCross});
  // The hatch is an 8 x 8 tile counted from the surface's origin, not from the corner of the drawn
  // rectangle. A pixel is set on the main diagonal, or where the two remainders add up to 7, as at
  // (2, 5); at (2, 1) neither holds and the background colour is the pattern.
  auto pattern = [&](uint32_t x, uint32_t y) {
    const uint32_t px = x & 7;
    const uint32_t py = y & 7;
    const bool set = px == py || ((px + py) & 7) == 7;
    return Pixel(set ? brushColor : background);
  };
  for (unsigned code = 0; code < 256; ++code) {
    target.surface = destination;
    // The truth table goes in bits 16 to 23 of the operation value; the low word stays zero here.
    const uint32_t rop = code << 16;
    // 20 x 14 pixels from (2, 1) end before column 22 and row 15, which leaves a border on all
    // sides. The source starts at (1, 2), so a target pixel (x, y) reads the source at (x - 1, y +
    // 1).
    ASSERT_TRUE(target.BitBlt(2, 1, 20, 14, &source, 1, 2, rop));
    const Rect drawn{2, 1, 22, 15};
    ASSERT_TRUE(testsupport::SurfaceMatches(
        "rop3-" + std::to_string(code), target.surface, [&](uint32_t x, uint32_t y) {
          const uint32_t before = destination.At(x, y);
          if (!Inside(x, y, drawn)) return before;
          return Rop3Model(uint8_t(code), pattern(x, y), source.surface.At(x - 1, y + 1), before);
        }));
  }
}

// The two-operand counterpart of the test above: the sixteen mix modes are tried through a filled
// rectangle, and the brush colour plays the part of the pen.
TEST(DeviceContext, EveryMixModeCombinesPenAndDestinationBitByBit) {
  std::mt19937 random(12);
  DeviceContext context(16, 8);
  FillRandom(context, random);
  const Image destination = context.surface;
  const ColorRef color = random() & 0xFFFFFF;
  // Without a pen the rectangle has no outline of its own, so all pixels from 1 to 14 across and 1
  // to 6 down show the brush mixed in.
  context.SelectPen({kPsNull, 1, 0});
  context.SelectBrush({kBsSolid, color, 0});
  for (int mode = 1; mode <= 16; ++mode) {
    context.surface = destination;
    context.SetROP2(mode);
    context.Rectangle(1, 1, 15, 7);
    ASSERT_TRUE(testsupport::SurfaceMatches(
        "rop2-" + std::to_string(mode), context.surface, [&](uint32_t x, uint32_t y) {
          const uint32_t d = destination.At(x, y);
          if (!Inside(x, y, {1, 1, 15, 7})) return d;
          const uint32_t p = Pixel(color);
          uint32_t result = 0;
          for (int bit = 0; bit < 24; ++bit) {
            // Mode minus one is a four-bit truth table in which the pen weighs 2 and the
            // destination 1. Mode 7 gives 6, binary 0110, which is xor; mode 13 gives 12, binary
            // 1100, which is the pen itself.
            const unsigned index = (p >> bit & 1) << 1 | (d >> bit & 1);
            result |= uint32_t((mode - 1) >> index & 1) << bit;
          }
          return result | 0xFF000000;
        }));
  }
  // Modes outside 1 to 16 return 0 and change nothing, so the context still reports 16, the last
  // mode the loop set.
  EXPECT_EQ(context.SetROP2(0), 0);
  EXPECT_EQ(context.SetROP2(17), 0);
  EXPECT_EQ(context.GetROP2(), 16);
}

// Checks a mapping twice, by converting a rectangle and by filling it, so that the conversion and
// the drawing cannot drift apart unnoticed.
TEST(DeviceContext, MappingScalesMovesAndMirrors) {
  struct Case {
    const char* name;
    int mapMode;
    Point viewportExt;
    Point windowExt;
    Point viewportOrg;
    Point windowOrg;
    uint32_t layout;
    Rect logical;
    Rect device;
  };
  // A device coordinate is the logical one less the window origin, times viewport extent over
  // window extent, plus the viewport origin. In "scaled", x runs from 2 to 4 and y from 4 to 2. In
  // "flipped-y", 3 becomes 17 and 8 becomes 12, and the rectangle comes back with top and bottom
  // in order. In "mirrored", columns 0 to 10 of 40 become 30 to 40.
  const Case cases[] = {
      {"text", kMmText, {1, 1}, {1, 1}, {0, 0}, {0, 0}, 0, {2, 3, 12, 8}, {2, 3, 12, 8}},
      {"text-ignores-extents",
       kMmText,
       {4, 4},
       {1, 1},
       {0, 0},
       {0, 0},
       0,
       {2, 3, 12, 8},
       {2, 3, 12, 8}},
      {"viewport-origin",
       kMmText,
       {1, 1},
       {1, 1},
       {5, -1},
       {0, 0},
       0,
       {2, 3, 12, 8},
       {7, 2, 17, 7}},
      {"window-origin", kMmText, {1, 1}, {1, 1}, {0, 0}, {2, 3}, 0, {2, 3, 12, 8}, {0, 0, 10, 5}},
      {"scaled", kMmAnisotropic, {2, 1}, {1, 2}, {0, 0}, {0, 0}, 0, {2, 4, 12, 8}, {4, 2, 24, 4}},
      {"flipped-y",
       kMmAnisotropic,
       {1, -1},
       {1, 1},
       {0, 20},
       {0, 0},
       0,
       {2, 3, 12, 8},
       {2, 12, 12, 17}},
      {"mirrored",
       kMmText,
       {1, 1},
       {1, 1},
       {0, 0},
       {0, 0},
       kLayoutRtl,
       {0, 3, 10, 8},
       {30, 3, 40, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceContext context(40, 20);
    // The mode is set ahead of the extents; under text mode the extents that follow must have no
    // effect, which "text-ignores-extents" checks with an extent of 4.
    context.SetMapMode(c.mapMode);
    context.SetViewportExt(c.viewportExt.x, c.viewportExt.y);
    context.SetWindowExt(c.windowExt.x, c.windowExt.y);
    context.SetViewportOrg(c.viewportOrg.x, c.viewportOrg.y);
    context.SetWindowOrg(c.windowOrg.x, c.windowOrg.y);
    context.SetLayout(c.layout);
    EXPECT_EQ(context.LPtoDP(c.logical), c.device);
    // The fill is given in logical units, while the comparison below uses the device rectangle.
    context.FillRect(c.logical, {kBsSolid, 0x0000FF, 0});
    EXPECT_TRUE(testsupport::SurfaceMatches(
        std::string("mapping-") + c.name, context.surface,
        [&](uint32_t x, uint32_t y) { return Inside(x, y, c.device) ? Pixel(0x0000FF) : kWhite; }));
  }
  DeviceContext context(10, 10);
  context.SetMapMode(kMmAnisotropic);
  // A zero in one direction refuses the call as a whole: the valid 5 is not taken either, and both
  // extents stay 1.
  EXPECT_FALSE(context.SetViewportExt(0, 5));
  EXPECT_EQ(context.GetViewportExt(), (Point{1, 1}));
}

// Follows one context through a save, a change of clip and text colour, and a restore. The pixels
// drawn in between are not part of the saved state.
TEST(DeviceContext, ClipRegionsLimitDrawingAndSaveRestoreBringsStateBack) {
  DeviceContext context(20, 10);
  const Region left(Rect{0, 0, 6, 10});
  const Region band(Rect{0, 3, 20, 6});
  // The union is L-shaped, a column at the left and a band across. Its bounding box is the full 20
  // x 10 even though much of that box lies outside the region.
  const Region clip = Region::Combine(left, band, Region::kOr);
  Rect box;
  EXPECT_EQ(clip.GetBox(box), kComplexRegion);
  EXPECT_EQ(box, (Rect{0, 0, 20, 10}));
  Region none;
  // Zero means that no clip region is selected, which differs from selecting an empty one.
  EXPECT_EQ(context.GetClipRgn(none), 0);

  const int saved = context.SaveDC();
  EXPECT_EQ(saved, 1);
  context.SelectClipRgn(&clip);
  context.SetTextColor(0x123456);
  // Inverting turns white into black where the clip lets it through, so the picture shows the clip
  // region itself.
  context.InvertRect({0, 0, 20, 10});
  EXPECT_TRUE(testsupport::SurfaceMatches(
      "clip-union", context.surface,
      [&](uint32_t x, uint32_t y) { return x < 6 || (y >= 3 && y < 6) ? kBlack : kWhite; }));
  // What remains is columns 2 to 5 in rows 0 to 3, together with row 3 out to the right edge. That
  // is still not a rectangle, and row 3 is what stretches its box to column 20.
  context.IntersectClipRect({2, 0, 20, 4});
  Rect logical;
  EXPECT_EQ(context.GetClipBox(logical), kComplexRegion);
  EXPECT_EQ(logical, (Rect{2, 0, 20, 4}));

  // -1 means the latest saved state. One state was saved, so the second call finds none and fails.
  EXPECT_TRUE(context.RestoreDC(-1));
  EXPECT_FALSE(context.RestoreDC(-1));
  EXPECT_EQ(context.GetClipRgn(none), 0);
  EXPECT_EQ(context.GetTextColor(), 0u);
  // With no clip region left, the clip box is the whole surface and counts as a simple region.
  EXPECT_EQ(context.GetClipBox(logical), kSimpleRegion);
  EXPECT_EQ(logical, (Rect{0, 0, 20, 10}));
}

// Compares the four ways of combining with plain boolean logic for single pixels. The first
// operand is itself a union of two overlapping squares, so the code has to cope with more than one
// rectangle per row.
TEST(DeviceContext, RegionsCombineAsSetsOfPixels) {
  const Region a =
      Region::Combine(Region(Rect{0, 0, 6, 6}), Region(Rect{4, 4, 10, 10}), Region::kOr);
  const Region b(Rect{3, 1, 8, 8});
  for (const int mode : {Region::kAnd, Region::kOr, Region::kXor, Region::kDiff}) {
    SCOPED_TRACE(mode);
    const Region combined = Region::Combine(a, b, mode);
    // Starting at -1 and running past 10 tests pixels outside both shapes too, where a wrong
    // combination could spill over.
    for (int32_t y = -1; y < 11; ++y) {
      for (int32_t x = -1; x < 11; ++x) {
        const bool inA = a.Contains(x, y);
        const bool inB = b.Contains(x, y);
        const bool expected = mode == Region::kAnd   ? inA && inB
                              : mode == Region::kOr  ? inA || inB
                              : mode == Region::kXor ? inA != inB
                                                     : inA && !inB;
        ASSERT_EQ(combined.Contains(x, y), expected) << x << "," << y;
      }
    }
  }
  Rect box;
  // A region less itself must be reported as null, not as a region that merely holds no pixels.
  EXPECT_EQ(Region::Combine(a, a, Region::kDiff).GetBox(box), kNullRegion);
}

TEST(DeviceContext, LinesLeaveOutTheirEndPointAndMixWithTheDestination) {
  DeviceContext context(16, 16);
  context.SelectPen({kPsSolid, 1, 0x0000FF, kCapFlat, kJoinMiter});
  context.MoveTo(2, 5);
  // The end point is not painted but becomes the current position. The corner (12, 5) is therefore
  // left out by this line and painted as the first pixel of the next one.
  context.LineTo(12, 5);
  context.LineTo(12, 14);
  EXPECT_TRUE(testsupport::SurfaceMatches("lines", context.surface, [&](uint32_t x, uint32_t y) {
    const bool horizontal = y == 5 && x >= 2 && x < 12;
    const bool vertical = x == 12 && y >= 5 && y < 14;
    return horizontal || vertical ? Pixel(0x0000FF) : kWhite;
  }));
  // The same lines with the xor mix mode twice leave the surface as it was.
  const Image before = context.surface;
  // Xor undoes itself only if both passes touch the same pixels the same number of times, so this
  // also checks that a slanting line is drawn identically each time.
  context.SetROP2(kR2XorPen);
  for (int i = 0; i < 2; ++i) {
    context.MoveTo(0, 0);
    context.LineTo(15, 9);
  }
  EXPECT_TRUE(testsupport::SurfacesEqual("xor-line", context.surface, before));
}

// The right and bottom coordinates are excluded, so the outline of (1, 2, 9, 8) lies on column 8
// and row 7, not on 9 and 8. The null brush leaves the inside white.
TEST(DeviceContext, RectangleOutlinesTheInsideOfItsEdges) {
  DeviceContext context(12, 10);
  context.SelectPen({kPsSolid, 1, 0xFF0000, kCapFlat, kJoinMiter});
  context.SelectBrush({kBsNull, 0, 0});
  context.Rectangle(1, 2, 9, 8);
  EXPECT_TRUE(
      testsupport::SurfaceMatches("rectangle", context.surface, [&](uint32_t x, uint32_t y) {
        const bool inside = x >= 1 && x < 9 && y >= 2 && y < 8;
        const bool edge = x == 1 || x == 8 || y == 2 || y == 7;
        return inside && edge ? Pixel(0xFF0000) : kWhite;
      }));
}

TEST(DeviceContext, HatchesFillTheirBackgroundOnlyWhenOpaque) {
  for (const int mode : {kOpaque, kTransparent}) {
    SCOPED_TRACE(mode);
    DeviceContext context(16, 16);
    context.SetBkMode(mode);
    context.SetBkColor(0x00FF00);
    context.FillRect({0, 0, 16, 16}, {kBsHatched, 0x0000FF, kHsCross});
    EXPECT_TRUE(testsupport::SurfaceMatches("hatch-" + std::to_string(mode), context.surface,
                                            [&](uint32_t x, uint32_t y) {
                                              // The cross hatch has its lines on the last column
                                              // and row of each 8 x 8 tile, here 7 and 15. They
                                              // are drawn in both modes; the mode decides about
                                              // the pixels between them.
                                              if ((x & 7) == 7 || (y & 7) == 7)
                                                return Pixel(0x0000FF);
                                              return mode == kOpaque ? Pixel(0x00FF00) : kWhite;
                                            }));
  }
}

TEST(DeviceContext, BitBltCopiesOverlappingAreasAndStretches) {
  std::mt19937 random(3);
  DeviceContext context(20, 10);
  FillRandom(context, random);
  // The expected picture needs the pixels from before the blit, since source and destination are
  // the same surface and overlap.
  const Image before = context.surface;
  // Down and right onto itself: what was there before is copied.
  context.BitBlt(3, 2, 10, 5, &context, 1, 1, kSrcCopy);
  EXPECT_TRUE(
      testsupport::SurfaceMatches("self-copy", context.surface, [&](uint32_t x, uint32_t y) {
        // The copy goes from (1, 1) to (3, 2), hence the shift by 2 and 1. Copying forwards in
        // place would read pixels that had already been overwritten.
        return Inside(x, y, {3, 2, 13, 7}) ? before.At(x - 2, y - 1) : before.At(x, y);
      }));
  DeviceContext target(20, 10);
  // The source is the context as the self-copy left it. Doubling 10 x 5 to 20 x 10 repeats each
  // source pixel in a 2 x 2 block, with no blending.
  target.StretchBlt(0, 0, 20, 10, &context, 0, 0, 10, 5, kSrcCopy);
  EXPECT_TRUE(testsupport::SurfaceMatches("stretch", target.surface, [&](uint32_t x, uint32_t y) {
    return context.surface.At(x / 2, y / 2);
  }));
  // A copy needs a source and fails without one. Whiteness does not depend on the source, so the
  // same call with a null source succeeds.
  EXPECT_FALSE(target.BitBlt(0, 0, 5, 5, nullptr, 0, 0, kSrcCopy));
  EXPECT_TRUE(target.BitBlt(0, 0, 5, 5, nullptr, 0, 0, kWhiteness));
}

TEST(DeviceContext, ScrollMovesPixelsWithinTheClipRectangle) {
  std::mt19937 random(7);
  DeviceContext context(12, 12);
  FillRandom(context, random);
  const Image before = context.surface;
  // Moving up by 3 fills rows 0 to 8 from rows 3 to 11. Row 9 would need row 12, which does not
  // exist, and keeps its pixels; rows 10 and 11 lie outside the clip rectangle.
  ASSERT_TRUE(context.ScrollDC(0, -3, {0, 0, 12, 12}, {0, 0, 12, 10}));
  EXPECT_TRUE(testsupport::SurfaceMatches("scroll", context.surface, [&](uint32_t x, uint32_t y) {
    return y < 9 ? before.At(x, y + 3) : before.At(x, y);
  }));
}

// A screen context takes its resolution from its own size and 96 pixels per inch by default. The
// printer's figures are fields the caller fills in, and the query hands them back.
TEST(DeviceContext, DeviceCapabilitiesOfScreenAndPrinter) {
  DeviceContext screen(640, 480);
  EXPECT_EQ(screen.GetDeviceCaps(kLogPixelsX), 96);
  EXPECT_EQ(screen.GetDeviceCaps(kHorzRes), 640);
  EXPECT_EQ(screen.GetDeviceCaps(kVertRes), 480);
  EXPECT_EQ(screen.GetDeviceCaps(kTechnology), kDtRasDisplay);
  EXPECT_EQ(screen.GetDeviceCaps(kPhysicalWidth), 0);
  // The third argument is the resolution in pixels per inch.
  DeviceContext printer(100, 200, 600);
  printer.technology = kDtRasPrinter;
  printer.physicalWidth = 120;
  printer.physicalOffsetY = 7;
  EXPECT_EQ(printer.GetDeviceCaps(kLogPixelsY), 600);
  EXPECT_EQ(printer.GetDeviceCaps(kPhysicalWidth), 120);
  EXPECT_EQ(printer.GetDeviceCaps(kPhysicalOffsetY), 7);
  // A refused size gives a context without pixels rather than an error, so a caller has to look at
  // the surface to notice.
  EXPECT_FALSE(DeviceContext(0, 10).surface.pixels.size() > 0);
  EXPECT_TRUE(DeviceContext(1 << 14, 1 << 14).surface.pixels.empty())
      << "larger than a picture may be";
}

// Asks for faces by name and reads back which one was chosen. A request in lower case matches, and
// the name returned is the face's own spelling.
TEST(Font, MatchingRevealsTheChosenFace) {
  const auto dejaVu =
      Font::Create({-16, kFwNormal, false, false, false, kDefaultCharSet, u"dejavu sans"});
  // Assertions guard the pointers, because the lines after them would otherwise dereference null
  // where the font package is not installed.
  ASSERT_NE(dejaVu, nullptr) << "Debian fonts-dejavu-core is missing";
  EXPECT_EQ(dejaVu->GetFaceName(), u"DejaVu Sans");
  const TextMetric& metrics = dejaVu->GetMetrics();
  EXPECT_EQ(metrics.height, metrics.ascent + metrics.descent);
  // A negative height asks for the size of the letters without the extra room above them, so the
  // full cell can be taller than 16 but not smaller.
  EXPECT_GE(metrics.height, 16);
  EXPECT_EQ(metrics.pitchAndFamily & 1, 1) << "variable pitch";
  const auto unknown =
      Font::Create({-16, kFwNormal, false, false, false, kDefaultCharSet, u"Quillan No Such Face"});
  ASSERT_NE(unknown, nullptr);
  // An unknown name still yields a font. Its face name is the only sign that another one was
  // substituted.
  EXPECT_NE(unknown->GetFaceName(), u"Quillan No Such Face");
  const auto liberation =
      Font::Create({-16, kFwBold, false, false, false, kDefaultCharSet, u"Liberation Serif"});
  ASSERT_NE(liberation, nullptr) << "Debian fonts-liberation2 is missing";
  EXPECT_EQ(liberation->GetFaceName(), u"Liberation Serif");
  EXPECT_GE(liberation->GetMetrics().weight, kFwBold);

  // The raw "cmap" table: version 0, then its encoding records.
  const uint32_t cmap = 0x636D6170;
  // A null buffer of length zero asks for the size of the table without copying anything.
  const uint32_t length = dejaVu->GetFontData(cmap, 0, nullptr, 0);
  ASSERT_NE(length, Font::kGdiError);
  // The bytes start at 9 so that the zeros checked below must have come from the table.
  uint8_t header[4] = {9, 9, 9, 9};
  EXPECT_EQ(dejaVu->GetFontData(cmap, 0, header, 4), 4u);
  EXPECT_EQ(header[0] | header[1], 0);
  // Two bytes before the end, a request for four copies the two that exist and returns that count.
  // An offset past the end is an error instead.
  EXPECT_EQ(dejaVu->GetFontData(cmap, length - 2, header, 4), 2u);
  EXPECT_EQ(dejaVu->GetFontData(cmap, length + 1, header, 4), Font::kGdiError);
  EXPECT_EQ(dejaVu->GetFontData(0x78787878, 0, nullptr, 0), Font::kGdiError);
}

TEST(DeviceContext, TextIsDrawnAtTheGivenAdvances) {
  const auto font =
      Font::Create({-20, kFwNormal, false, false, false, kDefaultCharSet, u"DejaVu Sans"});
  ASSERT_NE(font, nullptr);
  DeviceContext context(80, 30);
  context.SelectFont(font);
  context.SetBkMode(kTransparent);
  context.SetTextColor(0x000000);
  int32_t width = 0;
  int32_t height = 0;
  ASSERT_TRUE(context.GetTextExtentPoint(u"ll", width, height));
  // The width is the plain sum of the advances, and the height is the font's cell height whatever
  // the letters are.
  EXPECT_EQ(width, 2 * font->GetCharWidth(U'l'));
  EXPECT_EQ(height, font->GetMetrics().height);
  const int32_t advances[] = {30, 30};
  ASSERT_TRUE(context.ExtTextOut(5, 2, 0, nullptr, u"ll", advances));
  // The second glyph is the first one moved 30 pixels right.
  DeviceContext single(80, 30);
  single.SelectFont(font);
  single.SetBkMode(kTransparent);
  // The reference is drawn one letter at a time at 5 and at 5 + 30 = 35, which is where the
  // advances should put the two letters.
  single.ExtTextOut(5, 2, 0, nullptr, u"l");
  single.ExtTextOut(35, 2, 0, nullptr, u"l");
  EXPECT_TRUE(testsupport::SurfacesEqual("text-advances", context.surface, single.surface));
  // Two blank surfaces would also compare equal. Counting fully black pixels proves that text was
  // drawn.
  size_t inked = 0;
  for (const uint32_t pixel : context.surface.pixels) inked += pixel == kBlack ? 1 : 0;
  EXPECT_GT(inked, 20u);
  // An opaque background fills the text's cell.
  DeviceContext opaque(80, 30);
  opaque.SelectFont(font);
  opaque.SetBkColor(0x00FF00);
  opaque.ExtTextOut(5, 2, 0, nullptr, u"ll", advances);
  // Two advances of 30 starting at 5 make a cell from column 5 to column 64. Column 64 must have
  // the background colour and column 65 must still be white.
  EXPECT_EQ(opaque.surface.At(5 + 59, 2), Pixel(0x00FF00));
  EXPECT_EQ(opaque.surface.At(5 + 60, 2), kWhite);
}

// Feeds the drawing calls coordinates at both ends of the 32-bit range, where a sum, a difference
// or a negation easily overflows.
TEST(DeviceContext, CoordinatesAtTheEndsOfTheRangeDrawOnlyWhatTheSurfaceShows) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  for (const bool scaled : {false, true}) {
    SCOPED_TRACE(scaled);
    DeviceContext context(16, 8);
    if (scaled) {
      context.SetMapMode(kMmAnisotropic);
      context.SetWindowExt(1, 1);
      // kMin + 1 is -kMax, so both directions are scaled by the same enormous factor and y is
      // flipped as well.
      context.SetViewportExt(kMax, kMin + 1);
      context.SetViewportOrg(kMax, kMin);
    }
    // With a dashed pen of the greatest width, lines this long would take endless time if they
    // were followed beyond the surface.
    context.SelectPen({kPsDash, kMax, 0x0000FF, kCapRound, kJoinRound});
    context.FillRect({kMin, kMin, kMax, kMax}, {kBsHatched, 0, kHsCross});
    context.InvertRect({kMin, 0, kMax, 4});
    context.MoveTo(kMin, kMin);
    context.LineTo(kMax, kMax);
    context.Rectangle(kMin, kMin, kMax, kMax);
    // The context is its own source here, so the overlap handling meets the extreme coordinates
    // too.
    context.BitBlt(kMin, kMin, kMax, kMax, &context, kMax, kMin, kSrcInvert);
    context.StretchBlt(0, 0, 16, 8, &context, kMin, kMin, kMax, 1, kSrcCopy);
    context.ScrollDC(kMax, kMin, {kMin, kMin, kMax, kMax}, {kMin, kMin, kMax, kMax});
    context.SelectFont(
        Font::Create({-12, kFwNormal, false, false, false, kDefaultCharSet, u"DejaVu Sans"}));
    const int32_t advances[] = {kMax, kMax, kMax};
    context.SetTextAlign(kTaBottom | kTaCenter);
    context.ExtTextOut(kMax, kMax, kEtoOpaque | kEtoClipped, nullptr, u"abc", advances);
    context.ExtTextOut(kMin, kMin, 0, nullptr, u"abc");
    // The surface's size is all that is compared in the loop. The rest of the check is that the
    // calls return at all, and in reasonable time.
    EXPECT_EQ(context.surface.pixels.size(), 16u * 8u);
  }
  // A line from far away crosses the surface where it should.
  DeviceContext context(16, 8);
  context.SelectPen({kPsSolid, 1, 0, kCapFlat, kJoinMiter});
  context.MoveTo(-100000000, 3);
  context.LineTo(100000000, 3);
  // The line spans 200 million units, of which 16 are visible. Cutting it to the surface must not
  // shift it off row 3 or leave gaps at the sides.
  EXPECT_TRUE(testsupport::SurfaceMatches(
      "far-line", context.surface, [](uint32_t, uint32_t y) { return y == 3 ? kBlack : kWhite; }));
}

TEST(DeviceContext, TextAlignmentPlacesTheTextAroundItsPoint) {
  const auto font =
      Font::Create({-20, kFwNormal, false, false, false, kDefaultCharSet, u"DejaVu Sans"});
  ASSERT_NE(font, nullptr);
  const int32_t advance = font->GetCharWidth(U'H');
  const int32_t ascent = font->GetMetrics().ascent;
  const int32_t descent = font->GetMetrics().descent;
  // Draws one letter in a fresh context, so that pictures made with different alignments can be
  // compared whole.
  auto drawn = [&](uint32_t align, int32_t x, int32_t y, uint32_t layout) {
    DeviceContext context(60, 40);
    context.SetLayout(layout);
    context.SelectFont(font);
    context.SetBkMode(kTransparent);
    context.SetTextAlign(align);
    context.ExtTextOut(x, y, 0, nullptr, u"H");
    return context.surface;
  };
  const Image reference = drawn(kTaLeft | kTaTop, 10, 5, 0);
  // Each case moves the reference point by the distance its alignment takes off again, so all of
  // them should reproduce the letter drawn from (10, 5). For right alignment the point lies one
  // advance further right, for the baseline one ascent further down.
  const struct {
    const char* name;
    uint32_t align;
    int32_t x;
    int32_t y;
  } cases[] = {
      {"right", kTaRight | kTaTop, 10 + advance, 5},
      {"centre", kTaCenter | kTaTop, 10 + advance / 2, 5},
      {"baseline", kTaLeft | kTaBaseline, 10, 5 + ascent},
      {"bottom", kTaLeft | kTaBottom, 10, 5 + ascent + descent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(testsupport::SurfacesEqual(std::string("text-align-") + c.name,
                                           drawn(c.align, c.x, c.y, 0), reference));
  }
  // Mirrored, the text runs leftwards from the mirrored point; the glyph
  // keeps its own orientation.
  const Image mirrored = drawn(kTaLeft | kTaTop, 60 - 10 - advance, 5, kLayoutRtl);
  // The surface is 60 wide, so the logical position 50 - advance is mirrored to 10 + advance.
  // Running leftwards from there the letter covers the columns from 10 on, the same as in the
  // reference.
  EXPECT_TRUE(testsupport::SurfacesEqual("text-mirrored", mirrored, reference));
}

// The mappings a zoomed drawing uses; `device` is the 12-unit font's size
// on the device, `wide` the width of its glyphs against their height.
struct TextMapping {
  const char* name;
  // The scale is the viewport extent over the window extent, taken separately for x and y.
  Point windowExt;
  Point viewportExt;
  uint32_t layout;
  int32_t device;
  double wide;
};

// 32767 over 16383 is a hair above 2, so 12 units become 24 pixels only after rounding. Extents 3
// over 2 make 18. In the last mapping a negative window extent turns the y axis round without
// turning the glyphs upside down.
constexpr TextMapping kTextMappings[] = {
    // What a graphics context's Scale(2, 2) sets.
    {"isotropic-x2", {16383, 16383}, {32767, 32767}, 0, 24, 1.0},
    {"extents-3-to-2", {2, 2}, {3, 3}, 0, 18, 1.0},
    {"anisotropic-2x1", {1, 1}, {2, 1}, 0, 12, 2.0},
    {"mirrored-x2", {16383, 16383}, {32767, 32767}, kLayoutRtl, 24, 1.0},
    {"y-up-x2", {1, -1}, {2, 2}, 0, 24, 1.0},
};

// Builds the scaled context for the drawing and the measuring test. The font is shared, not
// copied, so one font can be selected into many contexts.
DeviceContext MappedContext(const TextMapping& mapping, const std::shared_ptr<const Font>& font) {
  DeviceContext context(90, 60);
  context.SetLayout(mapping.layout);
  context.SetMapMode(kMmAnisotropic);
  context.SetWindowExt(mapping.windowExt.x, mapping.windowExt.y);
  context.SetViewportExt(mapping.viewportExt.x, mapping.viewportExt.y);
  context.SelectFont(font);
  return context;
}

TEST(DeviceContext, ScaledContextDrawsTheFontAtItsDeviceSize) {
  const auto font =
      Font::Create({-12, kFwNormal, false, false, false, kDefaultCharSet, u"DejaVu Sans"});
  ASSERT_NE(font, nullptr);
  for (const TextMapping& mapping : kTextMappings) {
    SCOPED_TRACE(mapping.name);
    // The same text at scale 1 in the font the mapping should realise,
    // from the device point of the scaled one, with the advances mapped.
    const auto deviceFont = mapping.wide == 1.0
                                ? Font::Create({-mapping.device, kFwNormal, false, false, false,
                                                kDefaultCharSet, u"DejaVu Sans"})
                                : font->Realise(mapping.wide, 1.0);
    // Where both directions scale alike, a plain request at the device height describes the
    // expected font. With x doubled alone no height would do, and the font is realised at 2.0 by
    // 1.0 instead.
    ASSERT_NE(deviceFont, nullptr);
    const int32_t logicalAdvances[] = {14, 14};
    // The text is drawn once with the font's own advances and once with given ones, since the
    // given ones have to be scaled separately from the glyphs.
    for (const bool advanced : {false, true}) {
      SCOPED_TRACE(advanced);
      DeviceContext scaled = MappedContext(mapping, font);
      DeviceContext reference(90, 60);
      reference.SetLayout(mapping.layout);
      reference.SelectFont(deviceFont);
      // Both contexts paint an opaque background, so the comparison covers the extent of the text
      // cell as well as the letters.
      for (DeviceContext* context : {&scaled, &reference}) {
        context->SetBkColor(0x00FF00);
        context->SetTextColor(0x800000);
      }
      // Logical y runs up when the window extent is negative. The point is
      // a whole device pixel under every mapping (text starting between
      // pixels is drawn there, not at the rounded pixel).
      const Point point = {4, mapping.windowExt.y < 0 ? -4 : 4};
      const Point origin = scaled.LPtoDP(point);
      // The reference context mirrors too, so it must be given the position before mirroring. At
      // scale 2 the logical 4 lies 8 pixels in and is mirrored to 89 - 8 = 81; subtracting that
      // from 89 gives 8 again.
      const Point start = {mapping.layout == kLayoutRtl ? 90 - 1 - origin.x : origin.x, origin.y};
      const Point step = scaled.LPtoDP(Point{point.x + 14, point.y});
      // The advance is measured between two mapped points, so it includes the mapping's own
      // rounding: 14 units are 28 pixels at scale 2 and 21 at 3 to 2. It is made positive because
      // mirrored text runs towards smaller x.
      const int32_t deviceAdvance = std::abs(step.x - origin.x);
      const int32_t deviceAdvances[] = {deviceAdvance, deviceAdvance};
      scaled.ExtTextOut(point.x, point.y, 0, nullptr, u"Hg", advanced ? logicalAdvances : nullptr);
      reference.ExtTextOut(start.x, start.y, 0, nullptr, u"Hg",
                           advanced ? deviceAdvances : nullptr);
      EXPECT_TRUE(testsupport::SurfacesEqual(
          std::string("scaled-text-") + mapping.name + (advanced ? "-advanced" : ""),
          scaled.surface, reference.surface));
      size_t inked = 0;
      // Anti-aliased: ink is every pixel neither background nor white.
      for (const uint32_t pixel : reference.surface.pixels) {
        inked += pixel != Pixel(0x00FF00) && pixel != kWhite ? 1 : 0;
      }
      // The bound grows with the font, 96 pixels at size 24, and rules out that two empty pictures
      // matched.
      EXPECT_GT(inked, size_t(mapping.device) * 4);
    }
  }
}

// A context scaled to a size between whole pixels (a page of print shown
// small) draws each letter of text laid out at full size where the layout
// puts it and as large as the layout has it: rounded to the pixel grid or
// to a whole-pixel size, letters come a pixel closer and touch ("rm").
TEST(DeviceContext, ScaledTextKeepsTheShapeAndPlacesOfItsLetters) {
  const auto font =
      Font::Create({-50, kFwNormal, false, false, false, kDefaultCharSet, u"DejaVu Sans"});
  ASSERT_NE(font, nullptr);
  const std::u16string word = u"form";
  // The advances are those of the font at full size. They stay in logical units for all scales, as
  // a page laid out once and shown smaller would use them.
  std::vector<int32_t> advances;
  for (const char16_t letter : word) advances.push_back(font->GetCharWidth(letter));
  struct SInk {
    double centre;    // of the ink's columns, weighted by coverage
    double variance;  // of the same, less a pixel's own (1/12)
  };
  // Each letter drawn alone where the word puts it: in the word at its
  // advances, the others blanks, or by a call of its own at its place (as
  // a line drawn a letter at a time draws it).
  const auto inkOfLetters = [&](int32_t viewport, int32_t window, bool oneByOne) {
    std::vector<SInk> inks;
    // At every scale below the word starts on a whole pixel.
    int32_t place = 100;
    for (size_t i = 0; i < word.size(); ++i) {
      // The blanks keep the letter's place in the word while leaving its ink alone on the surface,
      // so neighbours that touch cannot disturb the measurement.
      std::u16string alone(word.size(), u' ');
      alone[i] = word[i];
      DeviceContext context(400, 80);
      context.SetMapMode(kMmAnisotropic);
      context.SetWindowExt(window, window);
      context.SetViewportExt(viewport, viewport);
      context.SelectFont(font);
      context.SetBkMode(kTransparent);
      context.SetTextColor(0x000000);
      if (oneByOne) {
        context.ExtTextOut(place, 10, 0, nullptr, std::u16string(1, word[i]));
        // The next position is added up in logical units, so the rounding of one letter's place
        // does not carry over to the next.
        place += advances[i];
      } else {
        context.ExtTextOut(100, 10, 0, nullptr, alone, advances.data());
      }
      double total = 0, sum = 0, squares = 0;
      for (uint32_t py = 0; py < context.surface.height; ++py) {
        for (uint32_t px = 0; px < context.surface.width; ++px) {
          // Black text on white: the darker the pixel, the more of it the letter covers. One
          // channel is enough because the text is grey.
          const double ink = 255 - (context.surface.At(px, py) & 0xFF);
          total += ink;
          sum += ink * (px + 0.5);
          // Half a pixel is added because the weight of a column belongs to its centre, not to its
          // left edge.
          squares += ink * (px + 0.5) * (px + 0.5);
        }
      }
      const double centre = sum / total;
      // Variance is the mean of the squares less the square of the mean. A pixel spreads its ink
      // evenly over its own width, which alone adds 1/12; at small scales that share would make
      // letters seem wider than they are.
      inks.push_back({centre, squares / total - centre * centre - 1.0 / 12});
    }
    return inks;
  };
  const std::vector<SInk> full = inkOfLetters(1, 1, false);
  for (const bool oneByOne : {false, true}) {
    for (const auto& [viewport, window] :
         {std::pair{29, 100}, std::pair{45, 100}, std::pair{55, 100}, std::pair{63, 100}}) {
      // The expected distance between letters is the one at full size times this scale. At 0.29 an
      // offset of 30 units is 8.7 pixels; rounding it to 9 would be off by 0.3, twice the
      // tolerance of 0.15.
      const double scale = double(viewport) / window;
      const std::vector<SInk> small = inkOfLetters(viewport, window, oneByOne);
      for (size_t i = 0; i < word.size(); ++i) {
        SCOPED_TRACE(testing::Message()
                     << (oneByOne ? "a letter a call" : "the word at its advances") << ", scale "
                     << scale << ", " << char(word[i]));
        // Places from the first letter's: the word's start is a whole pixel.
        EXPECT_NEAR(small[i].centre - small[0].centre, (full[i].centre - full[0].centre) * scale,
                    0.15);
        // The square root of the variance is a width, so it shrinks in proportion to the scale.
        // Dividing the ratio by the scale should give 1, and a letter drawn at a rounded font size
        // would miss it by more than 4 percent where the rounding is coarse.
        EXPECT_NEAR(std::sqrt(small[i].variance / full[i].variance) / scale, 1.0, 0.04);
      }
    }
  }
}

// Measuring in a scaled context must give nearly the figures of the unscaled one, since layout
// works in logical units.
TEST(DeviceContext, ScaledContextMeasuresTextInLogicalUnits) {
  const auto font =
      Font::Create({-12, kFwNormal, false, false, false, kDefaultCharSet, u"DejaVu Sans"});
  ASSERT_NE(font, nullptr);
  DeviceContext plain(10, 10);
  plain.SelectFont(font);
  int32_t width = 0;
  int32_t height = 0;
  ASSERT_TRUE(plain.GetTextExtentPoint(u"HH", width, height));
  TextMetric metrics;
  ASSERT_TRUE(plain.GetTextMetrics(metrics));
  EXPECT_EQ(metrics.height, height);
  for (const TextMapping& mapping : kTextMappings) {
    SCOPED_TRACE(mapping.name);
    DeviceContext scaled = MappedContext(mapping, font);
    int32_t scaledWidth = 0;
    int32_t scaledHeight = 0;
    // The text is measured in the font of the device size and the result brought back to logical
    // units. The signs of the extents must not show: width and height stay positive with a
    // mirrored layout or a y axis pointing up.
    ASSERT_TRUE(scaled.GetTextExtentPoint(u"HH", scaledWidth, scaledHeight));
    // Hinting at the device size moves each advance by a pixel at most.
    EXPECT_NEAR(scaledWidth, width, 1);
    EXPECT_NEAR(scaledHeight, height, 1);
    TextMetric scaledMetrics;
    ASSERT_TRUE(scaled.GetTextMetrics(scaledMetrics));
    EXPECT_EQ(scaledMetrics.height, scaledHeight);
    EXPECT_NEAR(scaledMetrics.ascent, metrics.ascent, 1);
    EXPECT_NEAR(scaledMetrics.descent, metrics.descent, 1);
    EXPECT_NEAR(scaledMetrics.aveCharWidth, metrics.aveCharWidth, 1);
    EXPECT_NEAR(scaledMetrics.maxCharWidth, metrics.maxCharWidth, 1);
  }
  // Unscaled, the context measures the font as it is.
  DeviceContext same = MappedContext({"same", {3, 3}, {3, 3}, 0, 12, 1.0}, font);
  // Extents of 3 over 3 are a scale of exactly 1 although neither is 1. The figures must then
  // equal the font's own, with no pixel of tolerance.
  int32_t sameWidth = 0;
  int32_t sameHeight = 0;
  ASSERT_TRUE(same.GetTextExtentPoint(u"HH", sameWidth, sameHeight));
  EXPECT_EQ(sameWidth, 2 * font->GetCharWidth(U'H'));
  EXPECT_EQ(sameHeight, font->GetMetrics().height);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

namespace region_shapes {

// The pixels whose centres a shape holds, the rule the regions follow.
bool InEllipse(int32_t x, int32_t y, const Rect& box) {
  // The ellipse spans the box less its last column and row. For (30, 30, 51, 51) that gives centre
  // 40 and radius 10: the centre of pixel 49 lies at 0.95 of the radius and is inside, that of
  // pixel 50 at 1.05 and is outside.
  const double cx = (box.left + box.right - 1) / 2.0;
  const double cy = (box.top + box.bottom - 1) / 2.0;
  const double rx = (box.right - 1 - box.left) / 2.0;
  const double ry = (box.bottom - 1 - box.top) / 2.0;
  const double dx = (x + 0.5 - cx) / rx;
  const double dy = (y + 0.5 - cy) / ry;
  return dx * dx + dy * dy < 1;
}

// Winding number of the polygon around a pixel's centre.
int WindingAt(int32_t x, int32_t y, const std::vector<Point>& points) {
  // Counts the edges that cross the pixel's row at or left of its centre, adding one for edges
  // with growing y and taking one off for the others.
  const double px = x + 0.5, py = y + 0.5;
  int winding = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const Point& a = points[i];
    // The remainder joins the last point to the first, so the polygon need not repeat its starting
    // point.
    const Point& b = points[(i + 1) % points.size()];
    // A horizontal edge crosses no row centre, and its height of zero would be the divisor below.
    if (a.y == b.y) continue;
    const bool up = a.y < b.y;
    const double y0 = up ? a.y : b.y, y1 = up ? b.y : a.y;
    // The lower end counts and the upper does not, so two edges meeting at a corner cannot both
    // claim the same row.
    if (py < y0 || py >= y1) continue;
    const double cross = a.x + (py - a.y) * double(b.x - a.x) / double(b.y - a.y);
    // A crossing exactly at the centre counts as left of it. On a left edge that takes the pixel
    // in; on a right edge both crossings count and cancel out, which leaves it outside.
    if (cross <= px - 0.0) winding += up ? 1 : -1;
  }
  return winding;
}

}  // namespace region_shapes

TEST(DeviceContext, EllipsesAndPolygonsHoldThePixelsWhoseCentresTheyCover) {
  for (const Rect box :
       {Rect{30, 30, 51, 51}, Rect{2, 5, 40, 17}, Rect{0, 0, 7, 30}, Rect{10, 10, 3, 4}}) {
    SCOPED_TRACE(testing::Message()
                 << box.left << "," << box.top << "," << box.right << "," << box.bottom);
    const Region ellipse = Region::Ellipse(box);
    // The last box above has its corners exchanged: (10, 10, 3, 4) stands for (3, 4, 10, 10). The
    // region must accept it as given, while the model needs it in order.
    const Rect sorted{std::min(box.left, box.right), std::min(box.top, box.bottom),
                      std::max(box.left, box.right), std::max(box.top, box.bottom)};
    for (int32_t y = -1; y < 60; ++y) {
      for (int32_t x = -1; x < 60; ++x) {
        ASSERT_EQ(ellipse.Contains(x, y), region_shapes::InEllipse(x, y, sorted)) << x << "," << y;
      }
    }
  }
  // A circle of centre (40, 40) and radius 10, as an image map gives it,
  // stops one pixel short at the right and the bottom.
  Rect box;
  // Here the centre is 39.5 and the radius 9.5. The centre of pixel 48 lies within it and that of
  // pixel 49 exactly on the rim, which does not count, so the box ends at 49.
  EXPECT_EQ(Region::Ellipse({30, 30, 50, 50}).GetBox(box), kComplexRegion);
  EXPECT_EQ(box, (Rect{30, 30, 49, 49}));
  // Boxes too thin to round off are rectangles; empty ones are empty.
  EXPECT_EQ(Region::Ellipse({4, 4, 6, 20}), Region(Rect{4, 4, 5, 19}));
  EXPECT_TRUE(Region::Ellipse({4, 4, 4, 20}).IsEmpty());

  // A pentagram: its centre has winding number 2, so the winding fill holds
  // it and the alternate fill leaves it out.
  const std::vector<Point> star = {{20, 2}, {32, 38}, {1, 15}, {39, 15}, {8, 38}};
  const Region winding = Region::Polygon(star.data(), star.size(), Region::kWinding);
  const Region alternate = Region::Polygon(star.data(), star.size(), Region::kAlternate);
  EXPECT_TRUE(winding.Contains(20, 20));
  EXPECT_FALSE(alternate.Contains(20, 20));
  for (int32_t y = -1; y < 42; ++y) {
    for (int32_t x = -1; x < 42; ++x) {
      const int w = region_shapes::WindingAt(x, y, star);
      ASSERT_EQ(winding.Contains(x, y), w != 0) << x << "," << y;
      // Testing the lowest bit finds odd winding numbers, and it also works for the negative ones
      // of a polygon that runs the other way round.
      ASSERT_EQ(alternate.Contains(x, y), (w & 1) != 0) << x << "," << y;
    }
  }
  // An axis-aligned polygon is its rectangle, edges excluded at the right
  // and the bottom; fewer than three points hold nothing.
  const std::vector<Point> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_EQ(Region::Polygon(square.data(), square.size(), Region::kWinding),
            Region(Rect{0, 0, 10, 10}));
  EXPECT_TRUE(Region::Polygon(square.data(), 2, Region::kWinding).IsEmpty());
  // Clipped, a shape is its part inside the clip; one far larger than the
  // clip costs the clip's rows only.
  const Rect clip{3, -5, 30, 7};
  // The clip begins above the star and cuts through its sides, so rows without any part of the
  // shape and cut rows are both covered.
  EXPECT_EQ(Region::Polygon(star.data(), star.size(), Region::kWinding, &clip),
            Region::Combine(winding, Region(clip), Region::kAnd));
  for (const Rect box :
       {Rect{30, 30, 51, 51}, Rect{0, 0, 7, 30}, Rect{4, 4, 6, 20}, Rect{40, 40, 50, 50}}) {
    EXPECT_EQ(Region::Ellipse(box, &clip),
              Region::Combine(Region::Ellipse(box), Region(clip), Region::kAnd));
  }
  // A polygon of many crossings per row over a narrow clip (counted column
  // by column) holds the pixels the winding rule gives, as the unclipped
  // one (sorted crossings) does.
  std::vector<Point> zigzag;
  for (int32_t i = 0; i < 300; ++i)
    zigzag.push_back({(i * 37) % 61 - 10, i % 2 == 0 ? -3 : 33 + i % 5});
  // The points alternate between y = -3 and y = 33 or more, so all 300 edges cross each row of
  // this clip, against a width of 40 columns.
  const Rect narrow{0, 0, 40, 30};
  for (const int mode : {Region::kWinding, Region::kAlternate}) {
    const Region clipped = Region::Polygon(zigzag.data(), zigzag.size(), mode, &narrow);
    EXPECT_EQ(clipped, Region::Combine(Region::Polygon(zigzag.data(), zigzag.size(), mode),
                                       Region(narrow), Region::kAnd));
    for (int32_t y = -1; y < 31; ++y) {
      for (int32_t x = -1; x < 41; ++x) {
        const int w = region_shapes::WindingAt(x, y, zigzag);
        const bool inside = mode == Region::kWinding ? w != 0 : (w & 1) != 0;
        // The model knows nothing of the clip, so its bounds are added here. The loops go one
        // pixel beyond them on each side.
        ASSERT_EQ(clipped.Contains(x, y), inside && x >= 0 && x < 40 && y >= 0 && y < 30)
            << mode << ":" << x << "," << y;
      }
    }
  }
  const Rect vast{-(1 << 24), -(1 << 24), 1 << 24, 1 << 24};
  const Rect small{0, 0, 40, 30};
  // The clip lies deep inside an ellipse some 33 million pixels high, so the result is the clip
  // itself.
  EXPECT_EQ(Region::Ellipse(vast, &small), Region(small));
  // Coordinates far out are held, not overflowed.
  const std::vector<Point> huge = {
      {std::numeric_limits<int32_t>::min(), 0}, {std::numeric_limits<int32_t>::max(), 0}, {0, 3}};
  // The two far corners are further apart than a signed 32-bit number can hold. At the centre of
  // row 1 the triangle is still half its full width, and column 0 is well inside.
  EXPECT_TRUE(Region::Polygon(huge.data(), huge.size(), Region::kWinding).Contains(0, 1));
}

TEST(DeviceContext, FrameRgnPaintsTheRegionsEdgeAtItsThicknessOnTheDevice) {
  // The frame is what leaves the region when it moves by the thickness.
  const Region circle = Region::Ellipse({4, 4, 30, 24});
  const Region frame = circle.Frame(2, 3);
  for (int32_t y = 0; y < 30; ++y) {
    for (int32_t x = 0; x < 34; ++x) {
      const bool inner = circle.Contains(x - 2, y) && circle.Contains(x + 2, y) &&
                         circle.Contains(x, y - 3) && circle.Contains(x, y + 3);
      // A pixel is left out of the frame if the four pixels one thickness away, left, right, above
      // and below, are all in the region. Diagonal neighbours do not count.
      ASSERT_EQ(frame.Contains(x, y), circle.Contains(x, y) && !inner) << x << "," << y;
    }
  }

  // Polygons of many edges, framed at random thicknesses, against the
  // frame's definition pixel by pixel; and a frame as tall as the
  // coordinates go, which is cut in bands, not rows.
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::vector<Point> points;
    // Braces evaluate from left to right, so x is drawn from the generator before y and the
    // polygons are the same on each run.
    for (int i = 0; i < 7; ++i) points.push_back({int32_t(random() % 40), int32_t(random() % 30)});
    // Seven random corners usually give a polygon that crosses itself. With the alternate fill it
    // gets holes, whose edges must be framed too.
    const Region shape = Region::Polygon(points.data(), points.size(), Region::kAlternate);
    const int32_t w = int32_t(random() % 5), h = int32_t(random() % 5);
    const Region framed = shape.Frame(w, h);
    // The thickness may come out as 0, which counts as 1, so a frame is at least one pixel thick.
    const int32_t fw = std::max(w, 1), fh = std::max(h, 1);
    for (int32_t y = -1; y < 31; ++y) {
      for (int32_t x = -1; x < 41; ++x) {
        const bool inner = shape.Contains(x - fw, y) && shape.Contains(x + fw, y) &&
                           shape.Contains(x, y - fh) && shape.Contains(x, y + fh);
        ASSERT_EQ(framed.Contains(x, y), shape.Contains(x, y) && !inner) << x << "," << y;
      }
    }
  }
  const Region tall = Region(Rect{0, -(1 << 24), 10, 1 << 24}).Frame(1, 2);
  // The four rectangles are the band at the top, the left and right sides, and the band at the
  // bottom. Cut row by row, the frame would need millions.
  EXPECT_EQ(tall.GetRects().size(), 4u);
  // The bands are two rows thick, so the second row from the top is still frame at column 5. In
  // the middle the frame holds column 0 but not column 5.
  EXPECT_TRUE(tall.Contains(0, 0) && tall.Contains(5, -(1 << 24) + 1) && !tall.Contains(5, 0));

  // On a context scaled to a tenth, with its viewport origin at (5, 4) in
  // device pixels, a frame of 20 logical units is 2 pixels thick.
  DeviceContext context(40, 30);
  context.SetMapMode(kMmAnisotropic);
  context.SetWindowExt(10, 10);
  context.SetViewportExt(1, 1);
  context.SetViewportOrg(5, 4);
  // 200 x 100 units become 20 x 10 pixels from (5, 4), up to column 25 and row 14. The thickness
  // is scaled with the region, so the hole runs from (7, 6) to (23, 12).
  EXPECT_TRUE(context.FrameRgn(Region(Rect{0, 0, 200, 100}), {kBsSolid, 0xFF0000, 0}, 20, 20));
  testsupport::SaveSurface("framergn-scaled", context.surface);
  EXPECT_TRUE(
      testsupport::SurfaceMatches("framergn-scaled", context.surface, [](uint32_t x, uint32_t y) {
        const bool outer = x >= 5 && x < 25 && y >= 4 && y < 14;
        const bool inner = x >= 7 && x < 23 && y >= 6 && y < 12;
        return outer && !inner ? Pixel(0xFF0000) : kWhite;
      }));
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(DeviceContext, DrawIconExBlendsTheIconsAlphaAtTheMappedPlace) {
  // Row by row the pixels are opaque red, fully transparent, half-transparent black and opaque
  // blue, which makes the four corners tell apart position, order and alpha.
  Image icon{2, 2, {0xFFFF0000, 0x00000000, 0x80000000, 0xFF0000FF}};
  DeviceContext context(8, 8);
  // The icon is drawn at logical (0, 0), so finding it at (3, 2) shows that the place went through
  // the mapping.
  context.SetViewportOrg(3, 2);
  EXPECT_TRUE(DrawIconEx(context, 0, 0, icon, 2, 2));
  EXPECT_EQ(context.surface.At(3, 2), 0xFFFF0000u);
  EXPECT_EQ(context.surface.At(4, 2), kWhite);
  // Black at alpha 128 leaves 127 of 255 from the white below it, which is 0x7F. One step is
  // allowed for rounding.
  EXPECT_NEAR(context.surface.At(3, 3) & 0xFF, 0x7F, 1);
  EXPECT_EQ(context.surface.At(4, 3), 0xFF0000FFu);
  EXPECT_EQ(context.surface.At(2, 2), kWhite);
  // Stretched to four times the size it covers 8 × 8 pixels from the origin.
  DeviceContext big(12, 12);
  EXPECT_TRUE(DrawIconEx(big, 2, 2, icon, 8, 8));
  EXPECT_EQ(big.surface.At(2, 2), 0xFFFF0000u);
  // Eight pixels from 2 end at 9, so the last one still has the colour of the icon's last pixel
  // and (10, 10) is untouched.
  EXPECT_EQ(big.surface.At(9, 9), 0xFF0000FFu);
  EXPECT_EQ(big.surface.At(10, 10), kWhite);
  // A width of zero is refused rather than taken to mean the icon's own size.
  EXPECT_FALSE(DrawIconEx(big, 0, 0, icon, 0, 8));
}

// A character's ABC widths split its advance: the space before the ink,
// the ink, and what is left (negative where the ink reaches past the
// advance); a glyph without ink is all advance.
TEST(DeviceContext, ABCWidthsSplitTheAdvanceAroundTheInk) {
  if (!HasFontFamily(u"DejaVu Sans")) GTEST_SKIP() << "DejaVu Sans is not installed";
  DeviceContext context(64, 64);
  int32_t a = 0;
  int32_t b = 0;
  int32_t c = 0;
  // No font has been selected yet, so there is nothing to measure and the call fails.
  EXPECT_FALSE(context.GetCharABCWidths(U'A', a, b, c));
  // Slanted letters are included because their ink is the most likely to pass the advance, which
  // makes the last width negative.
  for (const bool italic : {false, true}) {
    LogFont request;
    request.height = -32;
    request.italic = italic;
    request.faceName = u"DejaVu Sans";
    const std::shared_ptr<const Font> font = Font::Create(request);
    ASSERT_NE(font, nullptr);
    context.SelectFont(font);
    for (const char32_t character : {U'A', U'f', U'W', U'i', U'.'}) {
      SCOPED_TRACE(testing::Message() << italic << static_cast<char>(character));
      ASSERT_TRUE(context.GetCharABCWidths(character, a, b, c));
      // The rendered bitmap serves as the independent measure: its left offset must be the first
      // width and its own width the second. The third follows from the sum being the advance.
      GlyphBitmap glyph;
      ASSERT_TRUE(font->RenderGlyph(character, glyph));
      EXPECT_EQ(a + b + c, font->GetCharWidth(character));
      EXPECT_EQ(b, glyph.width);
      EXPECT_EQ(a, glyph.left);
    }
    // A blank has no bitmap to measure, so the whole advance is reported as the middle width and
    // both sides are zero.
    ASSERT_TRUE(context.GetCharABCWidths(U' ', a, b, c));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(b, font->GetCharWidth(U' '));
  }
}

}  // namespace
}  // namespace platform

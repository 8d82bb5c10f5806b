/*
 * Draws and measures through CWin32Graphics on device contexts whose pixels and settings the tests
 * can read back. Most cases wrap a small context in a graphics object, set a scale, origin, clip,
 * pen or brush, draw, and then compare the context's whole surface with a rule giving the expected
 * colour at each x and y. Other cases check the arithmetic alone: colour byte order, points and
 * twips to pixels, and rectangles. The contexts are locals declared before the graphics that point
 * at them, so they outlive them, and a graphics object's settings carry over from one drawing call
 * to the next within a test.
 */
#include "sggui/nativewindow/win32graphics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "guiwindow/nullgraphics.h"
#include "guiwindow/nullwindow.h"
#include "sggui/exceptions.h"
#include "sggui/nativewindow/iwin32platformwindow.h"
#include "sgutil/core/exception.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/throwsat.h"

namespace sggui::win32 {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

// Adds the full alpha byte that surface pixels carry, so 0xFF0000 becomes 0xFFFF0000. Surface
// pixels have red in the high colour byte, unlike the platform colours given to a context, which
// have blue there.
uint32_t Pixel(uint32_t rgb) { return 0xFF000000 | rgb; }

// Turns the unsigned surface coordinates into the signed point that CRect takes. The right and
// bottom edges count as outside: {12, 4, 5, 3} holds x 12 to 16 and y 4 to 6.
bool Inside(uint32_t x, uint32_t y, const CRect& r) { return r.Contains({int32_t(x), int32_t(y)}); }

TEST(Color, ValuesStockColoursAndPairs) {
  // Three different components show the byte order: the value keeps red highest, while the
  // platform form swaps red and blue, and converting back has to restore the same colour.
  const CColor color(1, 2, 3);
  EXPECT_EQ(color.GetValue(), 0x010203u);
  EXPECT_EQ(color.ToPlatformColor(), 0x030201u);
  EXPECT_EQ(CColor::FromPlatformColor(0x030201), color);
  // A single integer is a stock index and not an RGB value: 9 gives pure red, where an RGB reading
  // would give a nearly black blue.
  EXPECT_EQ(CColor(9).GetValue(), 0xFF0000u);
  EXPECT_EQ(CColor(19).GetValue(), 0xA0A0A4u);
  EXPECT_EQ(CColor(0xFF, 0xFB, 0xF0).GetStockIndex(), 18);
  EXPECT_EQ(CColor(1, 1, 1).GetStockIndex(), 0);
  // These are the first values outside the range on either side; 19, the highest index accepted,
  // is used above.
  for (const int32_t index : {-1, 20}) {
    SCOPED_TRACE(index);
    EXPECT_THAT(
        [index] { return CColor(index); },
        testenvironment::ThrowsAt<sgutil::CLogicException>(u"color", 100, "Invalid stock color"));
  }
  CColorPair pair;
  EXPECT_EQ(pair.GetFlags(), 0);
  EXPECT_EQ(pair.GetBackground(), CColor(kStockWhite));
  // Merging takes over only what the other pair has set. Here that is the background, recorded as
  // flag 2, so the foreground keeps its default black.
  pair.Merge(CColorPair(CColor(1, 2, 3), true));
  EXPECT_EQ(pair.GetFlags(), 2);
  EXPECT_EQ(pair.GetBackground(), CColor(1, 2, 3));
  EXPECT_EQ(pair.GetForeground(), CColor(kStockBlack));
  EXPECT_EQ(GetSystemColor(1), CColor(0x80, 0x80, 0x80));
  EXPECT_EQ(GetSystemColor(7), CColor(kStockBlack));
  EXPECT_THAT(
      [] { return CPen(0, CColor(), 1, 0, 4.0); },
      testenvironment::ThrowsAt<sgutil::CNotSupportedException>(u"pen", 61, "CPen invalid flags "));
}

TEST(Win32Graphics, ConvertsBetweenPixelsPointsAndTwips) {
  platform::DeviceContext screen = platform::GetScreenDeviceContext();
  // The printer's two resolutions differ so that a conversion using the wrong axis gives a visibly
  // wrong number.
  platform::DeviceContext printer;
  printer.pixelsPerInchX = 600;
  printer.pixelsPerInchY = 300;
  const CWin32Graphics onScreen(&screen);
  const CWin32Graphics onPrinter(&printer);
  // An inch is 723 points here, so at 96 pixels per inch one pixel is 723 / 96 = 7.53125 points.
  // Half a pixel is 3.765625 points, the value used below for rounding in both directions.
  EXPECT_DOUBLE_EQ(onScreen.PixelsToPointsX(96), 723);
  EXPECT_EQ(onScreen.PointsToPixelsX(723.0), 96);
  // Exactly half a pixel below zero rounds away from zero.
  EXPECT_EQ(onScreen.PointsToPixelsX(-3.765625), -1);
  EXPECT_EQ(onScreen.PointsToPixelsY(3.765625), 1);
  EXPECT_EQ(onPrinter.PointsToPixelsY(723), 300);
  // Twips are 1440 to the inch. On the screen a pixel is 15 twips, so the -7.5 below is exactly
  // minus half a pixel and has to round to -1, as points do.
  EXPECT_DOUBLE_EQ(onPrinter.PixelsToTwipsX(600), 1440);
  EXPECT_EQ(onPrinter.TwipsToPixelsY(1440), 300);
  EXPECT_EQ(onScreen.TwipsToPixelsX(-7.5), -1);
  // A snapped value must lie on a pixel boundary: converting it to pixels and back may not move it
  // again. The inputs include zero, a negative value and fractions that fall between pixels.
  for (const double points : {0.0, 1.0, 3.3, 100.7, -12.34, 723.5}) {
    SCOPED_TRACE(points);
    const double snapped = onScreen.SnapPointsX(points);
    EXPECT_DOUBLE_EQ(onScreen.PixelsToPointsX(onScreen.PointsToPixelsX(snapped)), snapped);
  }
  // Values past the int range are held to it; a context without a
  // resolution counts as 96 pixels per inch.
  EXPECT_EQ(onScreen.PointsToPixelsX(1e300), std::numeric_limits<int32_t>::max());
  // Converting a double outside the int range is undefined in C++, so the limit has to be applied
  // before the conversion. Infinity must end at the same bound as a large finite value.
  EXPECT_EQ(onScreen.PointsToPixelsY(-std::numeric_limits<double>::infinity()),
            std::numeric_limits<int32_t>::min());
  platform::DeviceContext none;
  none.pixelsPerInchX = 0;
  EXPECT_EQ(CWin32Graphics(&none).PointsToPixelsX(723), 96);
  // The reference context's resolution counts.
  CWin32Graphics measuring(&screen);
  measuring.SetReferenceGraphics(onPrinter);
  EXPECT_EQ(measuring.PointsToPixelsX(723), 600);
  // A reference changes only the measuring. Drawing still goes to the graphics object's own
  // context, so the two handles have to stay apart.
  EXPECT_EQ(GetGraphicsReferenceHDC(measuring), &printer);
  EXPECT_EQ(GetGraphicsHDC(measuring), &screen);
  EXPECT_THROW(measuring.SetReferenceGraphics(testsupport::CNullGraphics()), sgutil::CException);
}

// A window's graphics take the desktop's resolution in place of their
// context's 96: conversions, the images they make and the graphics that
// take them as reference follow it; a printer set as reference keeps its
// own.
TEST(Win32Graphics, AResolutionSetStandsForTheContextsAndReachesImagesAndReferences) {
  platform::DeviceContext window(20, 20);
  CWin32Graphics graphics(&window);
  graphics.SetResolution(144);
  EXPECT_EQ(graphics.PointsToPixelsY(723), 144);
  EXPECT_DOUBLE_EQ(graphics.PixelsToPointsX(144), 723);
  EXPECT_EQ(window.GetDeviceCaps(platform::kLogPixelsY), 96) << "the context stays as it is";
  const sgutil::TMngPointer<IImage> image = graphics.CreateImage({4, 4});
  EXPECT_EQ(image->GetGraphics().PointsToPixelsX(723), 144);
  // The new resolution is written into the image's own context, although the window's context
  // above still reports 96.
  EXPECT_EQ(GetGraphicsHDC(image->GetGraphics())->pixelsPerInchY, 144u);

  platform::DeviceContext other(4, 4);
  // This context has 96 pixels per inch itself, so 144 can only come from the resolution set on
  // the reference graphics, not from the context behind it.
  CWin32Graphics measuring(&other);
  measuring.SetReferenceGraphics(graphics);
  EXPECT_EQ(measuring.PointsToPixelsY(723), 144);

  platform::DeviceContext printer;
  printer.pixelsPerInchX = 600;
  printer.pixelsPerInchY = 300;
  const CWin32Graphics onPrinter(&printer);
  graphics.SetReferenceGraphics(onPrinter);
  EXPECT_EQ(graphics.PointsToPixelsX(723), 600);
  // With a reference in place the new resolution does not affect conversions, but it is still
  // stored: the image made next gets 120 and not the printer's 600.
  graphics.SetResolution(120);
  EXPECT_EQ(graphics.PointsToPixelsY(723), 300) << "the reference's resolution counts";
  EXPECT_EQ(GetGraphicsHDC(graphics.CreateImage({2, 2})->GetGraphics())->pixelsPerInchX, 120u);

  // No resolution counts as 96.
  CWin32Graphics none(&other);
  none.SetResolution(0);
  EXPECT_EQ(none.PointsToPixelsX(723), 96);
}

TEST(Win32Graphics, ScaleMapsAnisotropicallyWithExtentsOf32767) {
  platform::DeviceContext context(10, 10);
  CWin32Graphics graphics(&context);
  // On each axis the larger extent is 32767 and the other is 32767 divided by the factor, cut to a
  // whole number: 32767 / 2 = 16383. For a factor below one the roles of viewport and window swap.
  graphics.Scale(2, 0.5);
  EXPECT_EQ(context.GetMapMode(), platform::kMmAnisotropic);
  EXPECT_EQ(context.GetViewportExt(), (platform::Point{32767, 16383}));
  EXPECT_EQ(context.GetWindowExt(), (platform::Point{16383, 32767}));
  // Scales multiply, so x is now 2 * 20000 = 40000. The window extent would be 32767 / 40000,
  // which cuts to 0, and is therefore held at 1.
  graphics.Scale(20000, 1);
  EXPECT_EQ(graphics.GetScaleX(), 40000);
  EXPECT_EQ(context.GetWindowExt().x, 1) << "never a zero extent";
  EXPECT_THROW(graphics.Scale(0, 1), sgutil::CLogicException);

  // Drawing follows the scale: five units are ten pixels across, two down.
  platform::DeviceContext drawn(12, 4);
  CWin32Graphics scaled(&drawn);
  scaled.Scale(2, 0.5);
  scaled.FillSolidRectangle({1, 2, 5, 4}, CColor(0, 0, 0));
  EXPECT_TRUE(testsupport::SurfaceMatches("scaled", drawn.surface, [](uint32_t x, uint32_t y) {
    return x >= 2 && x < 12 && y >= 1 && y < 3 ? 0xFF000000u : kWhite;
  }));
  EXPECT_THROW(graphics.Scale(1, std::numeric_limits<double>::quiet_NaN()),
               sgutil::CLogicException);
  // The y factor is still 0.5 * 1: the calls refused for a zero and for a NaN must leave the
  // earlier scale untouched.
  EXPECT_EQ(graphics.GetScaleY(), 0.5);
}

TEST(Win32Graphics, ColoursAndBackgroundModeReachTheContext) {
  platform::DeviceContext context(4, 4);
  // Set before the graphics object exists, because it has to take its starting foreground and
  // background mode from the context. With blue in the high byte, 0x0000FF is red.
  context.SetTextColor(0x0000FF);
  context.SetBkMode(platform::kTransparent);
  CWin32Graphics graphics(&context);
  EXPECT_EQ(graphics.GetForeground(), CColor(0xFF, 0, 0));
  EXPECT_EQ(graphics.IsOpaque(), 0);
  graphics.SetForeground(CColor(1, 2, 3));
  EXPECT_EQ(context.GetTextColor(), 0x030201u);
  graphics.SetBackground(CColor(4, 5, 6));
  EXPECT_EQ(context.GetBkColor(), 0x060504u);
  graphics.SetOpaque(1);
  EXPECT_EQ(context.GetBkMode(), platform::kOpaque);
  // The context knows only opaque and transparent, while the graphics object returns the number it
  // was given. So 5 reads back as 5 yet selects the same mode as 1.
  graphics.SetOpaque(5);
  EXPECT_EQ(graphics.IsOpaque(), 5);
  EXPECT_EQ(context.GetBkMode(), platform::kOpaque);
  graphics.SetOpaque(0);
  EXPECT_EQ(context.GetBkMode(), platform::kTransparent);
}

TEST(Win32Graphics, GradientShadesRowsTowardsBlack) {
  platform::DeviceContext context(12, 70);
  CWin32Graphics graphics(&context);
  graphics.SetBrush(CBrush(CColor(0xFF, 0, 0)));
  graphics.FillGradient({1, 2, 10, 64});
  EXPECT_EQ(context.surface.At(1, 2), Pixel(0xFF0000));
  EXPECT_EQ(context.surface.At(10, 65), Pixel(0x450000));
  // Each row darkens by whole steps of 0xFF / 64 = 3. The last row, y 65, has shade 63 * 63 / 64 =
  // 62, so red is 255 - 3 * 62 = 69, or 0x45: the gradient stops short of black.
  EXPECT_TRUE(testsupport::SurfaceMatches("gradient", context.surface, [](uint32_t x, uint32_t y) {
    if (!Inside(x, y, {1, 2, 10, 64})) return kWhite;
    const uint32_t shade = (y - 2) * 63 / 64;
    return Pixel((0xFF - (0xFF / 64) * shade) << 16);
  }));
  // A rectangle far taller than the surface costs only the rows it shows.
  platform::DeviceContext tall(2, 3);
  CWin32Graphics tallGraphics(&tall);
  tallGraphics.SetBrush(CBrush(CColor(0xFF, 0, 0)));
  // It starts one row above the surface, so clipping has to skip a row at the top as well as the
  // huge remainder below. Its visible rows are so near the start that their shade is 0.
  tallGraphics.FillGradient({0, -1, 2, std::numeric_limits<int32_t>::max()});
  EXPECT_EQ(tall.surface.At(1, 2), Pixel(0xFF0000));
  // One row is the brush colour itself.
  graphics.SetBrush(CBrush(CColor(0x80, 0x40, 0x20)));
  graphics.FillGradient({0, 0, 3, 1});
  EXPECT_EQ(context.surface.At(2, 0), Pixel(0x804020));
}

TEST(Win32Graphics, LinesRectanglesAndFills) {
  platform::DeviceContext context(20, 16);
  CWin32Graphics graphics(&context);
  graphics.SetPen(CPen(0, CColor(0, 0, 0xFF), 1, 2));
  graphics.DrawLine(CPoint{1, 1}, CPoint{11, 1});
  graphics.DrawRectangle({2, 4, 8, 6});
  graphics.FillSolidRectangle({12, 4, 5, 3}, CColor(0, 0xFF, 0));
  // A hatched brush: of the eight rows filled below only y 15 gets the brush colour. The
  // background mode is made transparent first so that the gaps between hatch lines stay white.
  graphics.SetBrush(CBrush(CColor(0xFF, 0, 0), 5));
  graphics.SetOpaque(0);
  graphics.FillRectangle({12, 8, 8, 8});
  graphics.InvertRectangle({0, 14, 4, 2});
  EXPECT_EQ(context.GetBkColor(), 0xFFFFFFu) << "the solid fill puts the background back";
  EXPECT_TRUE(testsupport::SurfaceMatches("shapes", context.surface, [](uint32_t x, uint32_t y) {
    if (y == 1 && x >= 1 && x < 11) return Pixel(0x0000FF);
    if (Inside(x, y, {2, 4, 8, 6}) && (x == 2 || x == 9 || y == 4 || y == 9))
      return Pixel(0x0000FF);
    if (Inside(x, y, {12, 4, 5, 3})) return Pixel(0x00FF00);
    if (Inside(x, y, {12, 8, 8, 8}) && (y & 7) == 7) return Pixel(0xFF0000);
    if (Inside(x, y, {0, 14, 4, 2})) return 0xFF000000u;
    return kWhite;
  }));
}

TEST(Win32Graphics, ThinLinesPaintTheirFirstPointAndNotTheirLastWhateverTheCaps) {
  // The end points and the pixels expected from them. Drawing from x 2 to 10 paints 2 to 9, but
  // from 10 to 2 it paints 10 down to 3, so the same line reversed is shifted by one pixel.
  const struct {
    CPoint from;
    CPoint to;
    CRect painted;
  } lines[] = {
      {{2, 4}, {10, 4}, {2, 4, 8, 1}},
      {{10, 4}, {2, 4}, {3, 4, 8, 1}},
      {{5, 1}, {5, 7}, {5, 1, 1, 6}},
  };
  for (const int32_t capAndJoin : {0, 1, 2}) {
    for (const auto& line : lines) {
      SCOPED_TRACE(testing::Message()
                   << "caps " << capAndJoin << " from " << line.from.x << "," << line.from.y);
      platform::DeviceContext context(14, 9);
      CWin32Graphics graphics(&context);
      graphics.SetPen(CPen(0, CColor(0, 0, 0), 1, capAndJoin));
      graphics.DrawLine(line.from, line.to);
      EXPECT_TRUE(
          testsupport::SurfaceMatches("thin-line", context.surface, [&](uint32_t x, uint32_t y) {
            return Inside(x, y, line.painted) ? 0xFF000000u : kWhite;
          }));
    }
  }
}

TEST(Win32Graphics, ClipOriginAndMirroring) {
  platform::DeviceContext context(20, 10);
  CWin32Graphics graphics(&context);
  CRect bounds;
  EXPECT_FALSE(graphics.HasClip());
  ASSERT_TRUE(graphics.GetClipBounds(bounds));
  EXPECT_EQ(bounds, CRect(0, 0, 20, 10));
  graphics.SetOrigin(3, 2);
  EXPECT_EQ(graphics.GetOriginX(), 3);
  // The clip rectangle is in device pixels, the origin already applied by
  // the caller; the bounds come back in the context's own units.
  graphics.SetClip({4, 3, 5, 5});
  EXPECT_TRUE(graphics.HasClip());
  ASSERT_TRUE(graphics.GetClipBounds(bounds));
  EXPECT_EQ(bounds, CRect(1, 1, 5, 5));
  // With the origin at 3, 2 this rectangle covers the whole surface, so whatever stays white was
  // held back by the clip alone.
  graphics.FillSolidRectangle({-3, -2, 20, 10}, CColor(0, 0, 0));
  graphics.ResetClip();
  EXPECT_FALSE(graphics.HasClip());
  EXPECT_TRUE(
      testsupport::SurfaceMatches("clip-origin", context.surface, [](uint32_t x, uint32_t y) {
        return Inside(x, y, {4, 3, 5, 5}) ? 0xFF000000u : kWhite;
      }));
  // Nor does a scale move or stretch it.
  platform::DeviceContext scaledContext(20, 10);
  CWin32Graphics scaled(&scaledContext);
  scaled.Scale(2, 2);
  scaled.SetOrigin(1, 1);
  scaled.SetClip({3, 2, 4, 6});
  ASSERT_TRUE(scaled.GetClipBounds(bounds));
  // Undoing origin and scale gives x (3 - 1) / 2 = 1 and a width of 4 / 2 = 2. The top is (2 - 1)
  // / 2 = 0.5, reported as 0, since the bounds are whole units.
  EXPECT_EQ(bounds, CRect(1, 0, 2, 3));
  scaled.FillSolidRectangle({0, 0, 10, 5}, CColor(0, 0, 0));
  EXPECT_TRUE(
      testsupport::SurfaceMatches("clip-scaled", scaledContext.surface, [](uint32_t x, uint32_t y) {
        return Inside(x, y, {3, 2, 4, 6}) ? 0xFF000000u : kWhite;
      }));
  // An empty clip is not the same as no clip: nothing can be drawn and there are no bounds,
  // whereas without a clip the bounds are the whole surface.
  graphics.SetClip({0, 0, 0, 0});
  EXPECT_FALSE(graphics.GetClipBounds(bounds));
  graphics.ResetClip();

  platform::DeviceContext mirrored(20, 4);
  CWin32Graphics rightToLeft(&mirrored);
  EXPECT_FALSE(rightToLeft.IsMirrored());
  rightToLeft.SetMirrored(true);
  EXPECT_TRUE(rightToLeft.IsMirrored());
  // Mirroring counts x from the right edge, so units 0 to 4 land on device columns 15 to 19 of 20.
  rightToLeft.FillSolidRectangle({0, 0, 5, 4}, CColor(0, 0, 0));
  EXPECT_TRUE(testsupport::SurfaceMatches("mirrored", mirrored.surface, [](uint32_t x, uint32_t) {
    return x >= 15 ? 0xFF000000u : kWhite;
  }));
  // A clip region is mirrored with the drawing.
  rightToLeft.SetClip({0, 0, 3, 2});
  ASSERT_TRUE(rightToLeft.GetClipBounds(bounds));
  EXPECT_EQ(bounds, CRect(0, 0, 3, 2));
  // Ten units wide, but the clip lets through only its own three columns, 17 to 19, in the top two
  // rows. The black from the previous fill shows everywhere else.
  rightToLeft.FillSolidRectangle({0, 0, 10, 4}, CColor(0xFF, 0, 0));
  EXPECT_TRUE(
      testsupport::SurfaceMatches("mirrored-clip", mirrored.surface, [](uint32_t x, uint32_t y) {
        if (x >= 17 && y < 2) return Pixel(0xFF0000);
        return x >= 15 ? 0xFF000000u : kWhite;
      }));
}

TEST(Win32Graphics, ImagesAreDrawnWithTheModesRasterOperation) {
  platform::DeviceContext context(8, 8);
  CWin32Graphics graphics(&context);
  const sgutil::TMngPointer<IImage> image = graphics.CreateImage({4, 4});
  EXPECT_EQ(image->GetWidth(), 4);
  EXPECT_EQ(image->GetHeight(), 4);
  image->GetGraphics().FillSolidRectangle({0, 0, 4, 4}, CColor(0x12, 0x34, 0x56));
  // The right half gets a second colour, so that an image drawn from the wrong source column is
  // noticed.
  image->GetGraphics().FillSolidRectangle({2, 0, 2, 4}, CColor(0xF0, 0x0F, 0xAA));
  const platform::Image picture = GetGraphicsHDC(image->GetGraphics())->surface;
  const uint32_t destination = 0x336699;
  // The expected result for each mode, computed on plain RGB values: copy, and, or, exclusive or,
  // and source with the destination's bits removed.
  const struct {
    int32_t mode;
    uint32_t (*combine)(uint32_t source, uint32_t destination);
  } modes[] = {
      {0, [](uint32_t s, uint32_t) { return s; }},
      {1, [](uint32_t s, uint32_t d) { return s & d; }},
      {2, [](uint32_t s, uint32_t d) { return s | d; }},
      {3, [](uint32_t s, uint32_t d) { return s ^ d; }},
      {4, [](uint32_t s, uint32_t d) { return s & ~d; }},
  };
  for (const auto& m : modes) {
    SCOPED_TRACE(m.mode);
    // Most modes read what is already on the surface, so each pass starts again from the same
    // known colour instead of the previous pass's result.
    graphics.FillSolidRectangle({0, 0, 8, 8}, CColor(0x33, 0x66, 0x99));
    graphics.DrawImage({2, 3, 3, 4}, *image, {1, 0}, m.mode);
    EXPECT_TRUE(testsupport::SurfaceMatches(
        "image-mode-" + std::to_string(m.mode), context.surface, [&](uint32_t x, uint32_t y) {
          if (!Inside(x, y, {2, 3, 3, 4})) return Pixel(destination);
          // The image is drawn at 2, 3 starting from its column 1, so surface x 2 shows source
          // column 1: x - 2 + 1. Alpha is masked off before combining, and Pixel puts it back.
          const uint32_t s = picture.At(x - 1, y - 3) & 0xFFFFFF;
          return Pixel(m.combine(s, destination) & 0xFFFFFF);
        }));
  }
  testsupport::CNullGraphics foreign;
  // An image whose graphics has no device context behind it, so there is nothing DrawImage could
  // copy from.
  struct CForeignImage : IImage {
    explicit CForeignImage(IGraphics& g) : graphics(g) {}
    int32_t GetWidth() const override { return 1; }
    int32_t GetHeight() const override { return 1; }
    IGraphics& GetGraphics() const override { return graphics; }
    IGraphics& graphics;
  } foreignImage(foreign);
  EXPECT_THAT(
      [&] {
        graphics.DrawImage({0, 0, 1, 1}, foreignImage, {0, 0}, 0);
      },
      testenvironment::ThrowsAt<CGraphicsMismatchedImageClassException>(
          u"win32graphics", 688, "The image class could not supply a win32 graphics class."));
  // A picture that cannot be made is an error, not an image of nothing.
  EXPECT_THROW(graphics.CreateImage({0, 10}), sgutil::CResourceException);
  // This asks for 2^30 pixels, the opposite extreme from the zero width above; both must end in
  // the same exception.
  EXPECT_THROW(graphics.CreateImage({1 << 15, 1 << 15}), sgutil::CResourceException);
}

TEST(Win32Graphics, DisposeLetsGoOfAContextItDoesNotOwn) {
  platform::DeviceContext context(4, 4);
  CWin32Graphics graphics(&context);
  graphics.Dispose();
  EXPECT_EQ(graphics.GetHDC(), nullptr);
  // After Dispose there is no context to draw on. The call must do nothing, without failing and
  // without reaching the old context, whose pixel is checked next.
  graphics.FillSolidRectangle({0, 0, 4, 4}, CColor(0, 0, 0));
  EXPECT_EQ(context.surface.At(0, 0), kWhite);
  // The context is still whole for its owner.
  CWin32Graphics again(&context);
  again.InvertRectangle({0, 0, 1, 1});
  EXPECT_EQ(context.surface.At(0, 0), 0xFF000000u);
}

TEST(Win32Graphics, OnlyTheToolkitsOwnGraphicsAndWindowsLeadToThePlatform) {
  EXPECT_THAT([] { return GetGraphicsHDC(testsupport::CNullGraphics()); },
              testenvironment::ThrowsAt<sgutil::CException>(u"win32graphics", 856));
  EXPECT_THAT([] { return GetGraphicsReferenceHDC(testsupport::CNullGraphics()); },
              testenvironment::ThrowsAt<sgutil::CException>(u"win32graphics", 877));
  EXPECT_THAT([] { return GetWindowHWND(testsupport::CNullWindow()); },
              testenvironment::ThrowsAt<sgutil::CException>(u"iwin32platformwindow", 70));
  // The same null window that was refused above, now also offering IWin32PlatformWindow. That
  // interface is what lets GetWindowHWND find the handle.
  struct CPlatformWindow : testsupport::CNullWindow, IWin32PlatformWindow {
    platform::WindowHandle GetHWND() const override { return platform::WindowHandle(7); }
    CInsets GetFrameInsets() const override { return {}; }
  } window;
  EXPECT_EQ(GetWindowHWND(window), platform::WindowHandle(7));
  EXPECT_THROW(testsupport::CNullWindow().GetVerticalScrollBar(), CScrollBarNotAvailableException);
}

TEST(Rect, ContainsLeavesOutTheRightAndBottomEdgesAndCentres) {
  const CRect rect(2, 3, 10, 5);
  EXPECT_TRUE(rect.Contains({2, 3}));
  // The last point inside is 2 + 10 - 1 = 11 across and 3 + 5 - 1 = 7 down. One step further on
  // either axis is outside.
  EXPECT_TRUE(rect.Contains({11, 7}));
  EXPECT_FALSE(rect.Contains({12, 7}));
  EXPECT_FALSE(rect.Contains({11, 8}));
  EXPECT_FALSE(rect.Contains({1, 3}));
  // Odd leftovers are cut towards the top left: 5 - 4 leaves one spare row, half of which is 0, so
  // y stays 3. In the next case 7 / 2 = 3 puts x at 5.
  EXPECT_EQ(rect.Centered(4, 4), CRect(5, 3, 4, 4));
  EXPECT_EQ(rect.Centered(3, 2), CRect(5, 4, 3, 2));
}

}  // namespace
}  // namespace sggui::win32

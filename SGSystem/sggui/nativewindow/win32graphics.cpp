/*
 * Draws toolkit shapes, images and clips on a platform device context, and converts between pixels
 * and print units. A graphics either borrows its context or takes it from a window and releases it
 * in Dispose; once the context is gone, drawing calls do nothing. Colours, scale and origin are
 * kept in members as well as set on the context, while pens and brushes are selected just for one
 * shape. Conversions use the resolution of a reference context, at first the graphics' own.
 * CWin32Image owns an off-screen context and a graphics that borrows it.
 */
#include "sggui/nativewindow/win32graphics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "sggui/exceptions.h"
#include "sgutil/core/exception.h"

namespace sggui::win32 {

namespace {

constexpr double kPointsPerInch = 723.0;
constexpr double kTwipsPerInch = 1440.0;
// One extent of each axis is held at this large value so that the ratio of the two keeps its
// precision.
constexpr int32_t kExtent = 32767;

// A context that reports no resolution counts as the screen's.
uint32_t Resolution(int64_t reported) {
  // The result is always positive, which the unit conversions need because they divide by it.
  return reported > 0 && reported <= std::numeric_limits<int32_t>::max()
             ? static_cast<uint32_t>(reported)
             : 96;
}

// Rounded half away from zero, held to the int range (a huge or infinite
// value would not fit).
int32_t RoundToInt(double value) {
  // NaN would fail both range tests below and reach the cast, where the conversion is undefined.
  if (std::isnan(value)) return 0;
  const double rounded = std::round(value);
  if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(rounded);
}

int32_t Clamped(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// A rectangle's edges, the far ones held to the int range.
platform::Rect Edges(const CRect& rect) {
  // The sums are made in 64 bits: x 2000000000 with width 1000000000 ends at 2147483647 instead of
  // wrapping to a negative edge.
  return {rect.x, rect.y, Clamped(int64_t{rect.x} + rect.width),
          Clamped(int64_t{rect.y} + rect.height)};
}

// The viewport and window extents of one axis for a scale factor, neither
// below 1 in size so that the mapping never divides by zero.
void Extents(double factor, int32_t& viewport, int32_t& window) {
  auto atLeastOne = [](double value) {
    const double clamped = std::clamp(value, -double(kExtent), double(kExtent));
    const auto truncated = static_cast<int32_t>(clamped);
    // A value that truncates to zero keeps its sign, so a tiny negative factor still flips the
    // axis.
    if (truncated == 0) return value < 0 ? -1 : 1;
    return truncated;
  };
  // The larger extent is the fixed one. Factor 2 gives viewport 32767 over window 16383; factor
  // 0.5 gives viewport 16383 over window 32767.
  if (std::fabs(factor) >= 1) {
    viewport = kExtent;
    window = atLeastOne(kExtent / factor);
  } else {
    viewport = atLeastOne(factor * kExtent);
    window = kExtent;
  }
}

// FillRectangle handles pattern 0 as a solid fill before it gets here; a number outside 1 to 5
// becomes vertical lines.
int HatchOf(int32_t pattern) {
  switch (pattern) {
    case 1:
      return platform::kHsCross;
    case 2:
      return platform::kHsDiagCross;
    case 3:
      return platform::kHsBDiagonal;
    case 4:
      return platform::kHsFDiagonal;
    case 5:
      return platform::kHsHorizontal;
    default:
      return platform::kHsVertical;
  }
}

// Unknown values do not fail: a style outside 0 to 4 becomes solid, and a cap-and-join value other
// than 1 or 2 becomes round caps with bevelled joins.
platform::Pen PenOf(const CPen& pen) {
  platform::Pen made;
  made.style = pen.GetStyle() >= 0 && pen.GetStyle() <= 4 ? pen.GetStyle() : platform::kPsSolid;
  made.width = pen.GetWidth();
  made.color = pen.GetColor().ToPlatformColor();
  switch (pen.GetCapAndJoin()) {
    case 1:
      made.cap = platform::kCapSquare;
      made.join = platform::kJoinMiter;
      break;
    case 2:
      made.cap = platform::kCapFlat;
      made.join = platform::kJoinRound;
      break;
    default:
      made.cap = platform::kCapRound;
      made.join = platform::kJoinBevel;
      break;
  }
  return made;
}

// The caller's number goes into the exception, so each use can be told apart.
const CWin32Graphics& Win32Of(const IGraphics& graphics, int line) {
  const auto* win32 = dynamic_cast<const CWin32Graphics*>(&graphics);
  if (win32 == nullptr) throw sgutil::CException(u"win32graphics", line);
  return *win32;
}

}  // namespace

// The window is recorded only when a context was obtained, and that record is what makes Dispose
// release it. A graphics made from a context alone has no window, so its context is left to the
// owner.
CWin32Graphics::CWin32Graphics(platform::WindowHandle window)
    : CWin32Graphics(platform::GetDC(window)) {
  if (m_context != nullptr) m_window = window;
}

CWin32Graphics::~CWin32Graphics() { Dispose(); }

// Starts from the colours, background mode and resolution the context already has, so the getters
// agree with it before any setter runs. A null context leaves these members at their defaults.
CWin32Graphics::CWin32Graphics(platform::DeviceContext* context)
    : m_context(context), m_reference(context) {
  if (m_context == nullptr) return;
  m_foreground = CColor::FromPlatformColor(m_context->GetTextColor());
  m_background = CColor::FromPlatformColor(m_context->GetBkColor());
  m_opaque = m_context->GetBkMode() != platform::kTransparent ? 1 : 0;
  m_contextResolutionX = Resolution(m_context->GetDeviceCaps(platform::kLogPixelsX));
  m_contextResolutionY = Resolution(m_context->GetDeviceCaps(platform::kLogPixelsY));
  m_resolutionX = m_contextResolutionX;
  m_resolutionY = m_contextResolutionY;
}

void CWin32Graphics::SetResolution(uint32_t pixelsPerInch) {
  m_contextResolutionX = m_contextResolutionY = Resolution(pixelsPerInch);
  // With another graphics as reference, the conversions keep that one's resolution; only the
  // context's own figures change, which CreateImage passes on.
  if (m_reference != m_context) return;
  m_resolutionX = m_contextResolutionX;
  m_resolutionY = m_contextResolutionY;
}

void CWin32Graphics::Dispose() {
  // A context handed in stays its owner's to free.
  if (m_window != platform::kNoWindow && m_context != nullptr) {
    platform::ReleaseDC(m_window, m_context);
  }
  // Clearing both members makes a second call harmless, such as the destructor's after an explicit
  // Dispose.
  m_context = nullptr;
  m_window = platform::kNoWindow;
}

bool CWin32Graphics::GetClipBounds(CRect& bounds) const {
  if (m_context == nullptr) return false;
  platform::Rect box;
  // An empty clip answers false and leaves the caller's bounds as they were.
  if (m_context->GetClipBox(box) == platform::kNullRegion) return false;
  bounds = {box.left, box.top, box.right - box.left, box.bottom - box.top};
  return true;
}

void CWin32Graphics::SetClip(const CRect& clip) {
  if (m_context == nullptr) return;
  // The rectangle is in device pixels: callers that work in a scaled or
  // moved context apply the scale and origin themselves. A mirrored context
  // mirrors the region with its drawing.
  platform::Rect device = Edges(clip);
  if ((m_context->GetLayout() & platform::kLayoutRtl) != 0) {
    const auto width = static_cast<int64_t>(m_context->surface.width);
    // Left and right swap roles so that the rectangle stays ordered: on a surface 800 wide, 10 to
    // 110 becomes 690 to 790.
    device = {Clamped(width - device.right), device.top, Clamped(width - device.left),
              device.bottom};
  }
  const platform::Region region(device);
  m_context->SelectClipRgn(&region);
}

void CWin32Graphics::ResetClip() {
  if (m_context != nullptr) m_context->SelectClipRgn(nullptr);
}

bool CWin32Graphics::HasClip() const {
  platform::Region region;
  return m_context != nullptr && m_context->GetClipRgn(region) != 0;
}

void CWin32Graphics::SetForeground(const CColor& color) {
  // Remembered even without a context.
  m_foreground = color;
  if (m_context != nullptr) m_context->SetTextColor(color.ToPlatformColor());
}

void CWin32Graphics::SetBackground(const CColor& color) {
  m_background = color;
  if (m_context != nullptr) m_context->SetBkColor(color.ToPlatformColor());
}

void CWin32Graphics::SetOpaque(int32_t opaque) {
  // A value other than 0 or 1 is stored, but the context's background mode stays as it was.
  m_opaque = opaque;
  if (m_context == nullptr) return;
  if (opaque == 0) m_context->SetBkMode(platform::kTransparent);
  if (opaque == 1) m_context->SetBkMode(platform::kOpaque);
}

void CWin32Graphics::DrawLine(const CPoint& from, const CPoint& to) {
  DrawLine(from.x, from.y, to.x, to.y);
}

void CWin32Graphics::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (m_context == nullptr) return;
  // Transparent mode keeps the gaps of a dashed pen from being filled with the background colour.
  // The old mode and pen are put back afterwards, so a line leaves no trace in the context's
  // state.
  const int mode = m_context->SetBkMode(platform::kTransparent);
  const platform::Pen previous = m_context->SelectPen(PenOf(m_pen));
  m_context->MoveTo(x1, y1);
  m_context->LineTo(x2, y2);
  m_context->SelectPen(previous);
  m_context->SetBkMode(mode);
}

void CWin32Graphics::DrawRectangle(const CRect& rect) {
  if (m_context == nullptr) return;
  const int mode = m_context->SetBkMode(platform::kTransparent);
  platform::Pen pen = PenOf(m_pen);
  // The outline uses flat caps and mitred joins whatever the pen asks for, which gives it square
  // corners.
  pen.cap = platform::kCapFlat;
  pen.join = platform::kJoinMiter;
  const platform::Pen previousPen = m_context->SelectPen(pen);
  // A null brush leaves the inside untouched; the platform rectangle would otherwise fill it.
  const platform::Brush previousBrush = m_context->SelectBrush({platform::kBsNull, 0, 0});
  const platform::Rect edges = Edges(rect);
  m_context->Rectangle(edges.left, edges.top, edges.right, edges.bottom);
  m_context->SelectBrush(previousBrush);
  m_context->SelectPen(previousPen);
  m_context->SetBkMode(mode);
}

void CWin32Graphics::FillRectangle(const CRect& rect) {
  if (m_context == nullptr) return;
  const bool solid = m_brush.GetPattern() == 0;
  m_context->FillRect(Edges(rect), {solid ? platform::kBsSolid : platform::kBsHatched,
                                    m_brush.GetColor().ToPlatformColor(),
                                    solid ? 0 : HatchOf(m_brush.GetPattern())});
}

void CWin32Graphics::FillSolidRectangle(const CRect& rect, const CColor& color) {
  if (m_context == nullptr) return;
  // The opaque rectangle is painted in the context's background colour, so the colour is swapped
  // in for the call and restored. Neither m_background nor the current brush takes part.
  const platform::ColorRef previous = m_context->SetBkColor(color.ToPlatformColor());
  const platform::Rect edges = Edges(rect);
  m_context->ExtTextOut(edges.left, edges.top, platform::kEtoOpaque, &edges, u"");
  m_context->SetBkColor(previous);
}

void CWin32Graphics::FillGradient(const CRect& rect) {
  if (m_context == nullptr || rect.height <= 0) return;
  // Shade i takes c / 64 × i off each component c; row j takes shade
  // j × 63 / height, so the darkest shade is never reached.
  const CColor& color = m_brush.GetColor();
  // Only the rows that can show are filled, so that a tall rectangle costs
  // what the surface holds.
  platform::Rect box;
  if (m_context->GetClipBox(box) == platform::kNullRegion) return;
  // Row numbers count from the rectangle's top, with one spare row on each side of the clip box. A
  // rectangle at y -1000 of height 5000 under a box from 0 to 600 fills rows 999 to 1600.
  const auto first =
      static_cast<int32_t>(std::clamp<int64_t>(int64_t{box.top} - rect.y - 1, 0, rect.height));
  const auto last =
      static_cast<int32_t>(std::clamp<int64_t>(int64_t{box.bottom} - rect.y + 1, 0, rect.height));
  for (int32_t row = first; row < last; ++row) {
    // The product is made in 64 bits, since a tall rectangle's row times 63 can pass the int
    // range.
    const auto shade = static_cast<int32_t>(int64_t{row} * 63 / rect.height);
    // The division drops its remainder, so a component below 64 does not darken at all. At row 50
    // of 100 the shade is 31 and component 200 becomes 200 - 3 × 31 = 107. The shade stops at 62,
    // so the result cannot go below zero.
    auto component = [&](uint8_t c) { return static_cast<uint8_t>(c - (c / 64) * shade); };
    const CColor shaded(component(color.GetRed()), component(color.GetGreen()),
                        component(color.GetBlue()));
    const int32_t top = Clamped(int64_t{rect.y} + row);
    // At the top of the int range top + 1 would overflow, and further rows would be clamped to the
    // same place.
    if (top == std::numeric_limits<int32_t>::max()) break;
    m_context->FillRect({rect.x, top, Clamped(int64_t{rect.x} + rect.width), top + 1},
                        {platform::kBsSolid, shaded.ToPlatformColor(), 0});
  }
}

void CWin32Graphics::InvertRectangle(const CRect& rect) {
  if (m_context != nullptr) m_context->InvertRect(Edges(rect));
}

// The image takes the context's own resolution, not the one borrowed from a reference graphics.
sgutil::TMngPointer<IImage> CWin32Graphics::CreateImage(const CSize& size) {
  return sgutil::TMngPointer<IImage>(
      new CWin32Image(size, m_contextResolutionX, m_contextResolutionY));
}

void CWin32Graphics::DrawImage(const CRect& target, const IImage& image, const CPoint& source,
                               int32_t mode) {
  // The class is checked before the contexts, so a foreign image throws even when there is nothing
  // to draw on.
  const auto* graphics = dynamic_cast<const CWin32Graphics*>(&image.GetGraphics());
  if (graphics == nullptr) {
    throw CGraphicsMismatchedImageClassException(u"win32graphics", 688);
  }
  // The picture's own context, which stays when a painter disposed of the
  // picture's graphics.
  const auto* picture = dynamic_cast<const CWin32Image*>(&image);
  const platform::DeviceContext* from = picture != nullptr ? picture->GetHDC() : graphics->GetHDC();
  // A missing context on either side draws nothing and is not an error.
  if (m_context == nullptr || from == nullptr) return;
  static constexpr uint32_t kOperations[] = {platform::kSrcCopy, platform::kSrcAnd,
                                             platform::kSrcPaint, platform::kSrcInvert,
                                             platform::kSrcErase};
  // Modes 0 to 4 index the table in order; any other mode is a plain copy.
  const uint32_t rop = mode >= 0 && mode <= 4 ? kOperations[mode] : platform::kSrcCopy;
  m_context->BitBlt(target.x, target.y, target.width, target.height, from, source.x, source.y, rop);
}

bool CWin32Graphics::ScrollArea(int32_t dx, int32_t dy, const CRect& scroll, const CRect& clip) {
  return m_context != nullptr && m_context->ScrollDC(dx, dy, Edges(scroll), Edges(clip));
}

// Changes what the unit conversions measure by, while drawing stays on the graphics' own context.
// The reference context is borrowed: Dispose releases only m_context. A reference that has lost
// its context is ignored and the former one stays in force.
void CWin32Graphics::SetReferenceGraphics(const IGraphics& reference) {
  const CWin32Graphics& graphics = Win32Of(reference, 856);
  if (graphics.m_context == nullptr) return;
  m_reference = graphics.m_context;
  m_resolutionX = graphics.m_contextResolutionX;
  m_resolutionY = graphics.m_contextResolutionY;
}

double CWin32Graphics::PixelsToPointsX(int32_t pixels) const {
  return pixels * kPointsPerInch / m_resolutionX;
}
double CWin32Graphics::PixelsToPointsY(int32_t pixels) const {
  return pixels * kPointsPerInch / m_resolutionY;
}
int32_t CWin32Graphics::PointsToPixelsX(double points) const {
  return RoundToInt(points * m_resolutionX / kPointsPerInch);
}
int32_t CWin32Graphics::PointsToPixelsY(double points) const {
  return RoundToInt(points * m_resolutionY / kPointsPerInch);
}
// The arithmetic is in double, so fractions survive: at 96 pixels per inch a pixel is 1440 / 96 =
// 15 twips.
double CWin32Graphics::PixelsToTwipsX(int32_t pixels) const {
  return pixels * kTwipsPerInch / m_resolutionX;
}
double CWin32Graphics::PixelsToTwipsY(int32_t pixels) const {
  return pixels * kTwipsPerInch / m_resolutionY;
}
// Rounds to the nearest pixel, so a round trip can shift the value: 100 twips at 96 per inch is
// 6.67, giving 7 pixels, which convert back to 105 twips.
int32_t CWin32Graphics::TwipsToPixelsX(double twips) const {
  return RoundToInt(twips * m_resolutionX / kTwipsPerInch);
}
int32_t CWin32Graphics::TwipsToPixelsY(double twips) const {
  return RoundToInt(twips * m_resolutionY / kTwipsPerInch);
}
// Goes to whole pixels and back, giving the point value of the nearest pixel boundary at the
// reference resolution.
double CWin32Graphics::SnapPointsX(double points) const {
  return PixelsToPointsX(PointsToPixelsX(points));
}
double CWin32Graphics::SnapPointsY(double points) const {
  return PixelsToPointsY(PointsToPixelsY(points));
}

void CWin32Graphics::Scale(double sx, double sy) {
  // Checked before anything changes, so a refused call leaves the scale as it was. Zero would also
  // make Extents divide badly.
  if (!std::isfinite(sx) || !std::isfinite(sy) || sx == 0 || sy == 0) {
    SG_THROW(sgutil::CLogicException, u"The scale factors must be finite and not zero.");
  }
  // Factors accumulate over calls: 2 and then 0.5 returns to 1. The extents are worked out anew
  // from the total, so their truncation does not build up.
  m_scaleX *= sx;
  m_scaleY *= sy;
  if (m_context == nullptr) return;
  int32_t viewportX = 0, windowX = 0, viewportY = 0, windowY = 0;
  Extents(m_scaleX, viewportX, windowX);
  Extents(m_scaleY, viewportY, windowY);
  // The mode comes first because the fixed mapping modes ignore extents set on them.
  m_context->SetMapMode(platform::kMmAnisotropic);
  m_context->SetWindowExt(windowX, windowY);
  m_context->SetViewportExt(viewportX, viewportY);
}

// Replaces the origin, where Scale multiplies into what is there.
void CWin32Graphics::SetOrigin(int32_t x, int32_t y) {
  m_originX = x;
  m_originY = y;
  if (m_context != nullptr) m_context->SetViewportOrg(x, y);
}

bool CWin32Graphics::IsMirrored() const {
  return m_context != nullptr && (m_context->GetLayout() & platform::kLayoutRtl) != 0;
}

void CWin32Graphics::SetMirrored(bool mirrored) {
  if (m_context != nullptr) m_context->SetLayout(mirrored ? platform::kLayoutRtl : 0);
}

// Builds the off-screen context first and then a graphics on it. Running out of memory and a
// context without pixels end in the same resource exception, so callers have one failure to
// handle.
CWin32Image::CWin32Image(const CSize& size, uint32_t pixelsPerInchX, uint32_t pixelsPerInchY)
    : m_width(size.cx), m_height(size.cy) {
  try {
    m_context = std::make_unique<platform::DeviceContext>(size.cx, size.cy, pixelsPerInchX);
  } catch (const std::bad_alloc&) {
    m_context.reset();
  }
  if (!m_context || m_context->surface.pixels.empty()) {
    SG_THROW(sgutil::CResourceException, u"The image's bitmap could not be created.");
  }
  // The context's constructor takes a single resolution, so the vertical one is set here, before
  // the graphics reads both in its constructor.
  m_context->pixelsPerInchY = pixelsPerInchY;
  m_graphics = sgutil::TMngPointer<IGraphics>(new CWin32Graphics(m_context.get()));
}

CWin32Image::~CWin32Image() {
  // The graphics go before the context they draw on.
  m_graphics = sgutil::TMngPointer<IGraphics>();
}

// The result is null once the graphics has been disposed of; a graphics of another class throws.
platform::DeviceContext* GetGraphicsHDC(const IGraphics& graphics) {
  return Win32Of(graphics, 856).GetHDC();
}

platform::DeviceContext* GetGraphicsReferenceHDC(const IGraphics& graphics) {
  return Win32Of(graphics, 877).GetReferenceHDC();
}

// An unknown kind gives black and does not fail.
CColor GetSystemColor(int32_t kind) {
  switch (kind) {
    case 0:
      return CColor::FromPlatformColor(platform::GetSysColor(platform::kColorWindowText));
    case 1:
      return CColor::FromPlatformColor(platform::GetSysColor(platform::kColorBtnShadow));
    case 2:
      return CColor::FromPlatformColor(platform::GetSysColor(platform::kColorBtnFace));
    default:
      return CColor(kStockBlack);
  }
}

}  // namespace sggui::win32

/*
 * Loads a picture from a file or from a range of a stream, decodes it in memory and draws it
 * scaled, scrolled or fitted to a window. Both ways of opening end in Load, which stores the
 * picture, its size and the wanted scale and offsets. Every change of zoom or fit then goes
 * through Layout, which turns the window's area into scroll bar needs, valid offsets and, when
 * fitting, the scale. Zooming sets the new scale first, then moves the offsets to keep the centre,
 * and only then lays out. Draw uses the stored results and computes no layout of its own.
 */
#include "sgmmswin/imageplayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/windows/systemmetrics.h"
#include "sggui/iwindow.h"
#include "sggui/nativewindow/win32graphics.h"
#include "sgmmswin/internal/videowindow.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/filestream.h"
#include "sgutil/streams/streamposition.h"

namespace sgmmswin {

namespace {

// The zoom step; Zoom and GetZoomStep use the same single-precision value.
constexpr float kZoomStep = 0.15f;

// A scaled size or offset as an integer, saturated rather than overflowing
// for absurd scales.
int32_t ToInt(double value) {
  // Written as a negation so that NaN, which fails every comparison, also ends here and does not
  // reach the cast, where it would be undefined.
  if (!(value > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (value >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

// The offset within the available length: centred (negative) when the
// content is shorter, else kept inside [0, content - available].
int32_t PlaceScroll(int32_t scroll, int32_t content, int32_t available) {
  // Content of 300 in 500 gives -100, a margin of 100 before it. Content of 800 in 500 limits the
  // offset to 0..300, so 400 becomes 300. The first test also keeps the upper bound of the clamp
  // from falling below its lower one.
  if (content < available) return -((available - content) / 2);
  return std::clamp(scroll, 0, content - available);
}

}  // namespace

CImagePlayer::CImagePlayer(std::u16string extension, int32_t value)
    : m_value(value), m_extension(std::move(extension)) {
  // The screen's pixels per inch are kept for ZoomOutFloor, which needs them to work out the scale
  // at which a side is one inch long.
  const platform::DeviceContext screen = platform::GetScreenDeviceContext();
  m_resolutionX = screen.pixelsPerInchX;
  m_resolutionY = screen.pixelsPerInchY;
}

CImagePlayer::~CImagePlayer() { Close(); }

// Only the picture goes. Size, scale and offsets keep their values until the next Load.
void CImagePlayer::Close() { m_image = {}; }

bool CImagePlayer::Open(const std::u16string& path, int32_t, int32_t, bool&, float scale,
                        int32_t scrollX, int32_t scrollY, bool fit) {
  // The old picture goes before anything can fail, so a failed Open does not leave it showing.
  Close();
  std::vector<uint8_t> bytes;
  try {
    sgutil::TFileStream<char> file(path,
                                   sgutil::kFileStreamRead | sgutil::kFileStreamNoWriteSharing);
    // An empty file has no data to hold and does not load, like one that
    // cannot be read; what is wrong with it is its data, which is no
    // picture.
    if (file.GetLength() == 0) {
      platform::SetLastError(platform::kErrorInvalidData);
      return false;
    }
    bytes.resize(file.GetLength());
    // A short read counts as a failure, so a partly read file is not decoded.
    if (file.Read(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size()) return false;
  } catch (const sgutil::CException&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  Load(bytes, scale, scrollX, scrollY, fit);
  return IsLoaded();
}

bool CImagePlayer::Open(const std::u16string& path, float scale, int32_t scrollX, int32_t scrollY,
                        bool fit) {
  bool flag = false;
  return Open(path, 0, 0, flag, scale, scrollX, scrollY, fit);
}

bool CImagePlayer::Open(sgutil::TIRStream<char>* stream, uint32_t offset, uint32_t length,
                        float scale, int32_t scrollX, int32_t scrollY, bool fit) {
  Close();
  if (stream == nullptr) return false;
  std::vector<uint8_t> bytes;
  try {
    // Only what the stream holds from the offset on is taken: a range that
    // claims more would only add zeros after the data.
    const uint32_t streamLength = stream->GetLength();
    // With 1000 bytes in the stream, offset 900 and length 300, only 100 bytes are taken. An
    // offset beyond the end gives 0, where the unsigned subtraction would wrap to a huge count.
    const uint32_t available = offset <= streamLength ? streamLength - offset : 0;
    bytes.assign(std::min(length, available), 0);
    sgutil::SeekToPosition(*stream, offset);
    stream->Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
  } catch (const sgutil::CException&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  Load(bytes, scale, scrollX, scrollY, fit);
  // The size in pixels comes back from the size in points, on the screen.
  const sgmms::SImageSizeInPoints points = GetImageSizeInPoints();
  platform::DeviceContext screen = platform::GetScreenDeviceContext();
  const sggui::win32::CWin32Graphics graphics(&screen);
  // These replace the pixel sizes that Load has just stored, so the order of the two matters.
  m_width = graphics.PointsToPixelsX(points.width);
  m_height = graphics.PointsToPixelsY(points.height);
  return IsLoaded();
}

void CImagePlayer::Load(const std::vector<uint8_t>& bytes, float scale, int32_t scrollX,
                        int32_t scrollY, bool fit) {
  // Data that is not a picture still gives a picture object, of size 0.
  m_image = sgutil::TMngPointer<SPicture>(new SPicture{platform::DecodeImage(bytes)});
  // Fitting ignores the caller's scale and offsets. No layout happens here: the scale of 1 stands
  // until Layout works out the fitting one.
  if (fit) {
    m_scrollX = 0;
    m_scrollY = 0;
    m_fit = true;
    m_scale = 1.0f;
  } else {
    m_scrollX = scrollX;
    m_scrollY = scrollY;
    m_fit = false;
    m_scale = scale;
  }
  const sgmms::SImageSize size = GetImageSize();
  m_width = size.width;
  m_height = size.height;
}

sgmms::SImageSize CImagePlayer::GetImageSize() {
  // Both cases give 0 by 0: no picture object at all, and an object whose data could not be
  // decoded.
  if (m_image == nullptr || !m_image->image) return {};
  return {static_cast<int32_t>(m_image->image->width),
          static_cast<int32_t>(m_image->image->height)};
}

sgmms::SImageSizeInPoints CImagePlayer::GetImageSizeInPoints() {
  if (m_image == nullptr) return {};
  const sgmms::SImageSize size = GetImageSize();
  platform::DeviceContext screen = platform::GetScreenDeviceContext();
  const sggui::win32::CWin32Graphics graphics(&screen);
  return {graphics.PixelsToPointsX(size.width), graphics.PixelsToPointsY(size.height)};
}

float CImagePlayer::GetZoomStep() { return kZoomStep; }

void CImagePlayer::SetScrollPosition(int32_t x, int32_t y) {
  m_scrollX = x;
  m_scrollY = y;
}

void CImagePlayer::GetScrollPosition(int32_t& x, int32_t& y) {
  x = m_scrollX;
  y = m_scrollY;
}

// Works out the client area as it would be with no scroll bars (largest) and with both (smallest),
// whatever the window shows now. With a bar 17 wide, a client width of 500 gives 517 and 500 if
// the vertical bar is showing, and 500 and 483 if it is not. Layout's decision therefore does not
// depend on the bars it asked for last time. The window must not be null.
void CImagePlayer::Areas(int32_t& largestWidth, int32_t& largestHeight, int32_t& smallestWidth,
                         int32_t& smallestHeight) const {
  const sggui::CRect client = internal::ClientArea(*m_window);
  const int32_t barWidth = platform::GetSystemMetrics(platform::kSmCxVScroll);
  const int32_t barHeight = platform::GetSystemMetrics(platform::kSmCyHScroll);
  const bool vertical = m_window->HasVerticalScrollBar();
  const bool horizontal = m_window->HasHorizontalScrollBar();
  largestWidth = client.width + (vertical ? barWidth : 0);
  largestHeight = client.height + (horizontal ? barHeight : 0);
  smallestWidth = client.width - (vertical ? 0 : barWidth);
  smallestHeight = client.height - (horizontal ? 0 : barHeight);
}

void CImagePlayer::Layout() {
  if (m_window == nullptr) {
    m_scrollX = 0;
    m_scrollY = 0;
    return;
  }
  int32_t largestWidth = 0, largestHeight = 0, smallestWidth = 0, smallestHeight = 0;
  Areas(largestWidth, largestHeight, smallestWidth, smallestHeight);
  // Cleared before the early returns below, so a fitted or empty picture asks for no bars.
  m_needsVerticalBar = false;
  m_needsHorizontalBar = false;
  if (m_fit) {
    if (m_width > 0 && m_height > 0 && largestWidth > 0 && largestHeight > 0) {
      // The side that would overflow first sets the scale. A picture of 400 by 200 in an area of
      // 300 by 300 has ratio 0.5 against 1, so the width decides: 300 / 400 = 0.75, which draws
      // 300 by 150. The test above keeps zero sizes out of the divisions.
      const float pictureRatio = static_cast<float>(m_height) / static_cast<float>(m_width);
      const float areaRatio = static_cast<float>(largestHeight) / static_cast<float>(largestWidth);
      m_scale = pictureRatio > areaRatio
                    ? static_cast<float>(largestHeight) / static_cast<float>(m_height)
                    : static_cast<float>(largestWidth) / static_cast<float>(m_width);
    }
    return;
  }
  const int32_t width = ToInt(static_cast<double>(m_width) * m_scale);
  const int32_t height = ToInt(static_cast<double>(m_height) * m_scale);
  if (width == 0 || height == 0 || smallestWidth == 0 || smallestHeight == 0) return;
  m_needsVerticalBar = largestHeight < height;
  m_needsHorizontalBar = largestWidth < width;
  // A vertical bar takes width and a horizontal one takes height, so each need shrinks the other
  // direction. Say the largest area is 517 by 400, the smallest 500 by 383 and the scaled picture
  // 600 by 300. Only the horizontal bar is needed, leaving 517 by 383: the x offset may run from 0
  // to 83, and y becomes -41, which centres the picture.
  const int32_t availableWidth = m_needsVerticalBar ? smallestWidth : largestWidth;
  const int32_t availableHeight = m_needsHorizontalBar ? smallestHeight : largestHeight;
  m_scrollX = PlaceScroll(m_scrollX, width, availableWidth);
  m_scrollY = PlaceScroll(m_scrollY, height, availableHeight);
}

// Scales the point at the middle of the area and moves the offset so that it stays there. In a
// width of 400 with offset 100, the middle is at 300; going from scale 1 to 2 moves it to 600, so
// the offset becomes 400. The new scale must already be stored and the window set. The result may
// lie out of range until Layout places it.
void CImagePlayer::KeepCentre(float oldScale) {
  if (!(oldScale > 0)) return;
  int32_t largestWidth = 0, largestHeight = 0, smallestWidth = 0, smallestHeight = 0;
  Areas(largestWidth, largestHeight, smallestWidth, smallestHeight);
  const double factor = static_cast<double>(m_scale) / oldScale;
  m_scrollX =
      ToInt(factor * (static_cast<double>(m_scrollX) + largestWidth / 2)) - largestWidth / 2;
  m_scrollY =
      ToInt(factor * (static_cast<double>(m_scrollY) + largestHeight / 2)) - largestHeight / 2;
}

float CImagePlayer::ZoomOutFloor() const {
  // Not smaller than one inch along the longer side.
  if (m_height < m_width) return static_cast<float>(m_resolutionX) / static_cast<float>(m_width);
  if (m_height > 0) return static_cast<float>(m_resolutionY) / static_cast<float>(m_height);
  return 0;
}

void CImagePlayer::Zoom(bool in) {
  const float old = m_scale;
  // Without a window there is no area to centre in and no lower limit is applied here; CanZoomOut
  // tells whether another step stays above 0.
  if (m_window == nullptr) {
    m_scale = in ? old + kZoomStep : old - kZoomStep;
    m_scrollX = 0;
    m_scrollY = 0;
  } else {
    // Fitting has to end first, or Layout would replace the new scale with the fitting one.
    m_fit = false;
    if (in) {
      m_scale = old + kZoomStep;
    } else {
      // The last step is cut short at the floor: from 0.2 with a floor of 0.1, a full step would
      // give 0.05, so the scale becomes 0.1.
      m_scale = std::max(old - kZoomStep, ZoomOutFloor());
    }
    KeepCentre(old);
  }
  Layout();
}

bool CImagePlayer::CanZoomOut() {
  if (m_window == nullptr) return m_scale > kZoomStep;
  return m_scale > ZoomOutFloor();
}

void CImagePlayer::ResetZoom() {
  const float old = m_scale;
  m_scale = 1.0f;
  if (m_window == nullptr) {
    m_scrollX = 0;
    m_scrollY = 0;
  } else {
    KeepCentre(old);
  }
  // Cleared before Layout, which would otherwise fit the picture again and overwrite the scale of
  // 1.
  m_fit = false;
  Layout();
}

void CImagePlayer::SetFitToWindow(bool fit) {
  m_fit = fit;
  // A scale of 1 is the final one when fitting is turned off. When it is turned on, Layout
  // replaces it, provided there is a window and neither the picture nor the area is empty.
  m_scale = 1.0f;
  m_scrollX = 0;
  m_scrollY = 0;
  Layout();
}

void CImagePlayer::Draw(sggui::IGraphics* graphics, const sggui::CRect& rectangle, bool whole) {
  if (m_image == nullptr || !m_image->image) return;
  platform::DeviceContext* context = sggui::win32::GetGraphicsHDC(*graphics);
  const int32_t borderX = platform::GetSystemMetrics(platform::kSmCxBorder);
  const int32_t borderY = platform::GetSystemMetrics(platform::kSmCyBorder);
  const int32_t areaWidth = rectangle.width;
  const int32_t areaHeight = rectangle.height;
  // Inside the border, from the context's origin (a picture drawn into a
  // document sits where its graphics' origin was moved).
  const platform::Point origin = context->LPtoDP(platform::Point{0, 0});
  // The border is taken off on both sides: with a border of 1, an area 200 wide leaves 198,
  // starting one pixel in.
  const platform::ImageRect destination{origin.x + borderX, origin.y + borderY,
                                        areaWidth - 2 * borderX, areaHeight - 2 * borderY};
  // For a whole drawing the entire picture goes into the destination, and scale and offsets are
  // not used.
  platform::ImageRect source{0, 0, m_width, m_height};
  if (!whole) {
    const int32_t scaledWidth = ToInt(static_cast<double>(m_width) * m_scale);
    const int32_t scaledHeight = ToInt(static_cast<double>(m_height) * m_scale);
    // Where the scaled picture is smaller than the area, x and y hold half the spare room: 300 in
    // 500 gives 100. Otherwise they hold the negated scroll offset, so a scroll of 250 gives -250.
    // Width and height stay in unscaled pixels, widened by both borders.
    source.x = scaledWidth < areaWidth ? (areaWidth - scaledWidth) / 2 : -m_scrollX;
    source.y = scaledHeight < areaHeight ? (areaHeight - scaledHeight) / 2 : -m_scrollY;
    source.width = m_width + 2 * borderX;
    source.height = m_height + 2 * borderY;
  }
  platform::DrawImage(*context, *m_image->image, source, destination);
}

// The tag argument picks the overload, and the one image class serves links and streams alike.
sgutil::TMngPointer<sgmms::IImageLinkPlayer> CCOMPictureImagePlayerCreator::Make(
    std::type_identity<sgmms::IImageLinkPlayer>) {
  return sgutil::TMngPointer<sgmms::IImageLinkPlayer>(new CImagePlayer(m_extension, m_value));
}

sgutil::TMngPointer<sgmms::IImageStreamPlayer> CCOMPictureImagePlayerCreator::Make(
    std::type_identity<sgmms::IImageStreamPlayer>) {
  return sgutil::TMngPointer<sgmms::IImageStreamPlayer>(new CImagePlayer(m_extension, m_value));
}

}  // namespace sgmmswin

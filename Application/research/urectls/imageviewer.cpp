/*
 * Shows one picture in a child window and lets the user zoom, scroll and drag it and use the links
 * in it. SetImage builds an adornment, whose player holds the scale and the scroll position, and
 * an assistant that is fed pointer positions and reports link events back to the viewer, which
 * forwards them to its own listeners. Changes of scale or size run through UpdateLayout, which
 * settles scroll position and bars, before the window is invalidated. Painting and hit testing
 * both derive the picture's place from GetImageOrigin and ClampedZoom, so they agree. Create has
 * to succeed before SetImage, because the tooltip needs the window handle.
 */
#include "urectls/imageviewer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "fenkbase/fonts/defaultfontscriptmap.h"
#include "fenkboimp/languages/suggestedlinebreakinfo.h"
#include "fenkbrowser/fonts/fontinfodeciderfactory.h"
#include "fenkbrowser/text/textpresentations.h"
#include "fenkctls/fenktooltip.h"
#include "fenkctls/fenktooltiplistener.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "sggui/nativewindow/win32graphics.h"
#include "sgmms/iimageplayer.h"
#include "sgutil/core/exception.h"
#include "sgutil/messages/toomanylistenersexception.h"
#include "urectls/viewercursors.h"
#include "ureformats/multimedia/multimediadata.h"

namespace urectls {

namespace {

// The hit-test code for the client area, compared with the low word of lParam in kWmSetCursor.
constexpr uint32_t kHitClient = 1;

// Cuts toward zero, so 2.9 gives 2 and -2.9 gives -2, and saturates at the int32_t limits, because
// casting a double outside that range is undefined. The first test is written negated so that NaN,
// which fails every ordered comparison, lands there and gives 0.
int32_t ImageViewerTruncate(double value) {
  if (!(value > -2147483648.0)) return value != value ? 0 : INT32_MIN;
  if (value >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(value);
}

// A NaN or infinite scale becomes 1.0 before the clamp, since std::clamp would let NaN through.
// The lowest value passed in must not exceed kMaximumZoom.
float ImageViewerClampZoom(float zoom, float lowest) {
  if (!std::isfinite(zoom)) return 1.0f;
  return std::clamp(zoom, lowest, CImageViewer::kMaximumZoom);
}

// Compares the rectangle lists pairwise and in order, so two regions count as the same when they
// are split into identical rectangles. Two empty regions are equal.
bool ImageViewerSameRegion(const platform::Region& a, const platform::Region& b) {
  const auto& left = a.GetRects();
  const auto& right = b.GetRects();
  if (left.size() != right.size()) return false;
  for (size_t i = 0; i < left.size(); ++i) {
    if (left[i].left != right[i].left || left[i].top != right[i].top ||
        left[i].right != right[i].right || left[i].bottom != right[i].bottom) {
      return false;
    }
  }
  return true;
}

}  // namespace

CImageViewer::CImageViewer() = default;

// The order matters. The assistant is told to forget this listener before it goes, the tooltip
// listener goes before the tooltip whose raw pointer it was given, and the player lets go of
// m_adapter while the adapter still exists. The kWmDestroy branch tests m_assistant for null, so
// it copes with the assistant being gone already.
CImageViewer::~CImageViewer() {
  if (m_assistant != nullptr) m_assistant->RemoveImageLinkEventListener(this);
  m_assistant.reset();
  m_toolTipListener.reset();
  m_toolTip.reset();
  if (m_image != nullptr && Player() != nullptr) Player()->SetWindow(nullptr);
  // The window goes before the adapter that is attached to it.
  DestroyControl();
}

// The cursor is chosen before the window exists, so that kWmSetCursor has one to show from the
// first message on. The window starts with an empty rectangle, for which UpdateLayout does nothing
// until a real size arrives. The adapter needs the finished window and reads the styles back from
// it instead of using the argument.
bool CImageViewer::Create(uint32_t style, platform::WindowHandle parent, int32_t id) {
  m_cursor = LoadViewerCursor(kLinkCursor);
  if (!CreateControl(0, style | platform::kWsChild, {0, 0, 0, 0}, parent, id)) return false;
  const platform::WindowHandle window = GetHandle();
  m_adapter.Attach(window, false, false,
                   static_cast<uint32_t>(platform::GetWindowLongPtr(window, platform::kGwlStyle)),
                   static_cast<uint32_t>(platform::GetWindowLongPtr(window, platform::kGwlExStyle)),
                   false);
  return true;
}

// Builds the tooltip object without a window. SetImage creates the window afterwards and drops the
// object again if that fails.
void CImageViewer::CreateToolTip(std::unique_ptr<fenkctls::CFENKToolTip>& toolTip) {
  const sgutil::TMngPointer<fenk::IFontScriptMap> map(new fenk::CDefaultFontScriptMap());
  toolTip = std::make_unique<fenkctls::CFENKToolTip>(
      sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CFENKPreviewTextPresentation()),
      sgutil::TMngPointer<fenk::IFontInfoDeciderFactory>(new fenk::CFontInfoDeciderFactory(map)),
      sgutil::TMngPointer<fenk::ISuggestedLineBreakInfoFactory>(
          new fenk::CSuggestedLineBreakInfoFactory()),
      sgutil::TMngPointer<fenk::CFENKPreparedText::IAttributeChange>(), 100.0, 2892.0, 2892.0, 2,
      true);
}

// The empty path selects the adornment constructor that takes no path.
void CImageViewer::SetImage(ure::IMultimediaData* data, uint32_t item,
                            const sgutil::TMngPointer<IImageLinkStyleInfo>& styleInfo, float zoom,
                            int32_t scrollX, int32_t scrollY, bool fit, bool suppressKind4,
                            bool redraw) {
  SetImage(u"", data, item, styleInfo, zoom, scrollX, scrollY, fit, suppressKind4, redraw);
}

// Replaces whatever picture is shown. The viewer is cleared first and the tooltip pair rebuilt,
// then come adornment, assistant and player settings, and last the texts from the item header. The
// scroll position and zoom are used when fit is off.
void CImageViewer::SetImage(const std::u16string& path, ure::IMultimediaData* data, uint32_t item,
                            const sgutil::TMngPointer<IImageLinkStyleInfo>& styleInfo, float zoom,
                            int32_t scrollX, int32_t scrollY, bool fit, bool suppressKind4,
                            bool redraw) {
  Clear();
  // Has to follow Clear, which sets this flag back to true when it drops a picture.
  m_suppressKind4 = suppressKind4;
  // The old listener holds a raw pointer to the old tooltip, which CreateToolTip replaces in the
  // next step, so the listener has to go first.
  m_toolTipListener.reset();
  CreateToolTip(m_toolTip);
  // A failure throws before an adornment is built, so the viewer is left without a picture and
  // m_imageSet stays false.
  if (m_toolTip == nullptr || !m_toolTip->Create(GetHandle(), fenkctls::kTtsAlwaysTip)) {
    m_toolTip.reset();
    throw sgutil::CException(u"imageviewer", 298);
  }
  m_toolTipListener =
      std::make_unique<fenkctls::CFENKToolTipListener>(m_toolTip.get(), GetHandle());
  m_graphicId = item;
  m_image = path.empty() ? sgutil::TMngPointer<CImageAdornment>(
                               new CImageAdornment(data, item, true, styleInfo, !suppressKind4))
                         : sgutil::TMngPointer<CImageAdornment>(new CImageAdornment(
                               path, data, item, true, styleInfo, !suppressKind4));
  // The viewer is handed over twice, the second time as the tooltip site whose methods stand at
  // the end of this file. Registering as listener makes the assistant's link events arrive in
  // LinkEntered and its companions.
  m_assistant =
      std::make_unique<CImageAssistant>(this, static_cast<CImageAssistant::IToolTipSite*>(this));
  m_assistant->AddImageLinkEventListener(this);
  m_graphicLanguage = data != nullptr ? data->GetLanguage() : 0xFFFF;
  // Must be set before the UpdateLayout call below, which returns at once while it is false. It is
  // set even if the adornment has no player; the viewer then has a picture size of 0 by 0.
  m_imageSet = true;
  if (sgmms::IImagePlayer* player = Player()) {
    player->SetWindow(&m_adapter);
    if (fit) {
      player->SetFitToWindow(true);
      // Just a starting value: once the size of the picture is known, UpdateLayout works out the
      // fitted scale and overwrites it.
      player->SetScale(1.0f);
      player->SetScrollPosition(0, 0);
    } else {
      player->SetFitToWindow(false);
      player->SetScale(ImageViewerClampZoom(zoom, kMinimumZoom));
      player->SetScrollPosition(scrollX, scrollY);
    }
  }
  m_title.clear();
  m_secondText.clear();
  if (data != nullptr) {
    uint32_t storageKind = 0, id = 0;
    uint8_t major = 0, minor = 0, third = 0;
    try {
      data->GetItemHeader(item, storageKind, major, minor, third, m_title, m_secondText, id);
    } catch (const sgutil::CException&) {
      // An item the data does not hold shows no picture (the adornment
      // loaded none) and no texts.
      m_title.clear();
      m_secondText.clear();
    }
  }
  // With redraw off, neither the bars nor the scroll position are adjusted to the new picture
  // here. That waits for the next call that runs UpdateLayout, such as a size message.
  if (redraw) {
    UpdateLayout();
    InvalidateAll(true);
  }
}

// Does nothing when no picture is set, so repeated calls are harmless. Link listeners stay
// registered, but the context menu listener is dropped, and since SetImage calls this too, an
// owner has to set that listener again after replacing a picture. Tooltip and tooltip listener
// survive until SetImage or the destructor.
void CImageViewer::Clear() {
  if (!m_imageSet) return;
  if (m_assistant != nullptr) m_assistant->RemoveImageLinkEventListener(this);
  m_assistant.reset();
  // The player is reached through m_image, so it must be detached from the adapter and closed
  // before m_image is reset; afterwards Player() returns null.
  if (sgmms::IImagePlayer* player = Player()) {
    player->SetWindow(nullptr);
    player->Close();
  }
  m_image.Reset();
  m_highlights.clear();
  m_verticalBar = m_horizontalBar = false;
  // While this is off, a size message raised by switching the bars cannot start a layout in the
  // middle of the teardown.
  m_layoutEnabled = false;
  m_adapter.EnableVerticalScrollBar(false);
  m_adapter.EnableHorizontalScrollBar(false);
  m_layoutEnabled = true;
  m_imageSet = m_scrollToHighlight = m_insideImage = m_overLink = false;
  m_graphicId = 0xFFFFFFFF;
  m_contextMenuListener = nullptr;
  m_highlightColor = sggui::CColor(sggui::kStockBlack);
  // Tested before the next statement clears m_captured; the other way round the mouse would stay
  // captured by this window.
  if (m_captured) platform::ReleaseCapture();
  m_panArmed = m_captured = m_panCursor = m_linkPressed = m_panPending = false;
  m_suppressKind4 = true;
  m_graphicLanguage = 0xFFFF;
  UpdateLayout();
}

// Null when there is no picture or the adornment has no player, so callers test the result. The
// pointer is borrowed from the adornment and must not be kept across Clear or SetImage.
sgmms::IImagePlayer* CImageViewer::Player() const {
  if (m_image == nullptr) return nullptr;
  return m_image->GetImagePlayer().Get();
}

// The scale used by painting, layout and hit testing alike. Without a player it is 1.0, so that
// callers may divide by it; for the same reason both lower limits must stay above zero. A fitted
// picture has a lower limit of its own.
float CImageViewer::ClampedZoom() const {
  const sgmms::IImagePlayer* player = Player();
  if (player == nullptr) return 1.0f;
  auto* mutablePlayer = const_cast<sgmms::IImagePlayer*>(player);
  return ImageViewerClampZoom(mutablePlayer->GetScale(),
                              mutablePlayer->IsFitToWindow() ? kMinimumFitZoom : kMinimumZoom);
}

// The size at scale 1, converted from points with the resolution of the screen. It is 0 by 0 when
// there is no player or the picture is not loaded, and callers rely on that to find nothing to hit
// or scroll.
void CImageViewer::ImagePixelSize(int32_t& width, int32_t& height) const {
  width = height = 0;
  sgmms::IImagePlayer* player = Player();
  if (player == nullptr || !player->IsLoaded()) return;
  const sgmms::SImageSizeInPoints points = player->GetImageSizeInPoints();
  platform::DeviceContext screen = platform::GetScreenDeviceContext();
  const sggui::win32::CWin32Graphics graphics(&screen);
  width = std::max(0, graphics.PointsToPixelsX(points.width));
  height = std::max(0, graphics.PointsToPixelsY(points.height));
}

// The client area less the bars, which are children lying inside it: a client width of 800 with a
// 17-pixel vertical bar leaves 783. It depends on the bars the adapter has at the moment, so
// UpdateLayout, which is still choosing them, computes its own view size. The left and top edges
// are not moved, so view and client coordinates coincide.
platform::Rect CImageViewer::GetViewRect() const {
  platform::Rect client{};
  if (GetHandle() != platform::kNoWindow) platform::GetClientRect(GetHandle(), client);
  if (m_adapter.HasVerticalScrollBar()) {
    client.right =
        std::max(client.left, client.right - platform::GetSystemMetrics(platform::kSmCxVScroll));
  }
  if (m_adapter.HasHorizontalScrollBar()) {
    client.bottom =
        std::max(client.top, client.bottom - platform::GetSystemMetrics(platform::kSmCyHScroll));
  }
  return client;
}

// The player picks the next step and the result is then held within the viewer's limits. Layout
// comes before repainting because the scroll position and the bars depend on the new scale. The
// replayed move is needed because the picture shifts under a resting pointer, which may now be on
// another link.
void CImageViewer::Zoom(bool in) {
  if (sgmms::IImagePlayer* player = Player()) {
    player->Zoom(in);
    player->SetScale(ImageViewerClampZoom(player->GetScale(), kMinimumZoom));
  }
  UpdateLayout();
  InvalidateAll(false);
  ReplayMouseMove();
}

// The viewer's own limit is tested as well, because at kMinimumZoom the clamp in Zoom would undo a
// further step.
bool CImageViewer::CanZoomOut() const {
  sgmms::IImagePlayer* player = Player();
  return player != nullptr && player->CanZoomOut() && ClampedZoom() > kMinimumZoom;
}

void CImageViewer::ActualSize() {
  if (sgmms::IImagePlayer* player = Player()) player->ResetZoom();
  UpdateLayout();
  InvalidateAll(false);
}

// The fitting itself happens in UpdateLayout: with fit on it computes a scale and writes it to the
// player, with fit off it works from the scale the player has.
void CImageViewer::SetFitToWindow(bool fit) {
  if (sgmms::IImagePlayer* player = Player()) player->SetFitToWindow(fit);
  UpdateLayout();
  InvalidateAll(false);
}

bool CImageViewer::IsFitToWindow() const {
  sgmms::IImagePlayer* player = Player();
  return player != nullptr && player->IsFitToWindow();
}

float CImageViewer::GetZoom() const { return ClampedZoom(); }

void CImageViewer::GetScrollPosition(int32_t& x, int32_t& y) const {
  x = y = 0;
  if (sgmms::IImagePlayer* player = Player()) player->GetScrollPosition(x, y);
}

// Gives the client position of the picture's top left corner, each axis by itself. A picture
// smaller than the view is centred and its scroll position ignored: 400 pixels in a view of 1000
// start at 300. Otherwise the scroll position is negated, so 1500 pixels scrolled by 200 start at
// -200.
void CImageViewer::GetImageOrigin(int32_t& x, int32_t& y) const {
  const platform::Rect view = GetViewRect();
  int32_t width = 0, height = 0;
  ImagePixelSize(width, height);
  const float z = ClampedZoom();
  int32_t scrollX = 0, scrollY = 0;
  GetScrollPosition(scrollX, scrollY);
  const int32_t scaledWidth = ImageViewerTruncate(double(width) * z);
  const int32_t scaledHeight = ImageViewerTruncate(double(height) * z);
  const int32_t viewWidth = view.right - view.left;
  const int32_t viewHeight = view.bottom - view.top;
  x = scaledWidth < viewWidth ? (viewWidth - scaledWidth) / 2 : -scrollX;
  y = scaledHeight < viewHeight ? (viewHeight - scaledHeight) / 2 : -scrollY;
}

// Scales first and then adds the origin. With a scale of 1.5 and an origin of (300, -200), picture
// pixel (100, 50) becomes client point (450, -125).
sggui::CPoint CImageViewer::ImageToClient(const sggui::CPoint& point) const {
  int32_t x = 0, y = 0;
  GetImageOrigin(x, y);
  const float z = ClampedZoom();
  return sggui::CPoint(ImageViewerTruncate(double(point.x) * z) + x,
                       ImageViewerTruncate(double(point.y) * z) + y);
}

// Rounds the edges and takes the size from the rounded edges, so links that touch in the picture
// also touch on screen. At scale 1.5 and origin 0, a link at 10 with width 5 gets the edges 15 and
// 23, hence a width of 8. Returns false, with rect untouched, when there is no picture or the link
// has no bounds.
bool CImageViewer::GetLinkClientRect(const ureapputil::CMultimediaMapLinkInfo& link,
                                     sggui::CRect& rect) const {
  if (m_image == nullptr) return false;
  sggui::CRect bounds;
  if (!m_image->GetLinkBounds(link.GetMapValue(), bounds)) return false;
  int32_t x = 0, y = 0;
  GetImageOrigin(x, y);
  const double z = ClampedZoom();
  const int32_t left = x + ImageViewerTruncate(z * bounds.x + 0.5);
  const int32_t top = y + ImageViewerTruncate(z * bounds.y + 0.5);
  const int32_t right = x + ImageViewerTruncate(z * (bounds.x + bounds.width) + 0.5);
  const int32_t bottom = y + ImageViewerTruncate(z * (bounds.y + bounds.height) + 0.5);
  rect = sggui::CRect(left, top, right - left, bottom - top);
  return true;
}

// Takes a client point. The assistant expects the picture's origin and the point both divided by
// the scale: at scale 2 with origin (100, 40), point (300, 140) is passed as (50, 20) and (150,
// 70), whose difference (100, 50) is the picture pixel. The pointer handlers below build the same
// pair. The right and bottom edges of the picture do not belong to it.
bool CImageViewer::GetLinkAtPoint(const sggui::CPoint& point,
                                  ureapputil::CMultimediaMapLinkInfo& link) const {
  if (m_assistant == nullptr) return false;
  int32_t x = 0, y = 0, width = 0, height = 0;
  GetImageOrigin(x, y);
  ImagePixelSize(width, height);
  const double z = ClampedZoom();
  if (point.x < x || point.y < y || point.x >= x + ImageViewerTruncate(width * z) ||
      point.y >= y + ImageViewerTruncate(height * z)) {
    return false;
  }
  const sggui::CPoint origin(ImageViewerTruncate(x / z), ImageViewerTruncate(y / z));
  const sggui::CPoint at(ImageViewerTruncate(point.x / z), ImageViewerTruncate(point.y / z));
  return m_assistant->GetLinkAt(origin, at, link);
}

// The regions are in picture pixels, not client pixels. The scroll request stays pending until a
// layout can honour it, which needs a loaded picture that is not fitted and a window with room for
// both bars; that layout looks at the first region alone.
void CImageViewer::HighlightRegions(std::vector<platform::Region> regions,
                                    const sggui::CColor& color, bool scrollIntoView) {
  m_highlights = std::move(regions);
  m_highlightColor = color;
  m_scrollToHighlight = scrollIntoView;
  UpdateLayout();
  InvalidateAll(false);
}

void CImageViewer::HighlightRegion(platform::Region region, const sggui::CColor& color,
                                   bool scrollIntoView) {
  std::vector<platform::Region> regions;
  regions.push_back(std::move(region));
  HighlightRegions(std::move(regions), color, scrollIntoView);
}

// An index out of range, or a link without a region, leaves the present highlights as they are.
void CImageViewer::HighlightLink(int32_t index, const sggui::CColor& color, bool scrollIntoView) {
  if (m_image == nullptr || index < 0 || index >= m_image->GetLinkCount()) return;
  std::optional<platform::Region> region = m_image->GetLinkRegion(index);
  if (!region) return;
  HighlightRegion(std::move(*region), color, scrollIntoView);
}

// Does not invalidate the window, unlike HighlightRegions, so the frames leave the screen with the
// next paint. A scroll request still pending does no harm, as UpdateLayout also tests for an empty
// list.
void CImageViewer::ClearHighlights() { m_highlights.clear(); }

// There is room for one listener. Setting another while one is set throws, even if it is the same
// one or null, so the old one has to be removed first. Removing a listener that is not the current
// one is ignored.
void CImageViewer::SetContextMenuListener(sggui::IContextMenuListener* listener) {
  if (m_contextMenuListener != nullptr) {
    throw sgutil::CTooManyListenersException(u"imageviewer", 2153);
  }
  m_contextMenuListener = listener;
}

void CImageViewer::RemoveContextMenuListener(sggui::IContextMenuListener* listener) {
  if (m_contextMenuListener == listener) m_contextMenuListener = nullptr;
}

// The pointers are borrowed, must not be null, and are not checked for duplicates: a listener
// added twice is called twice, and each removal takes out one entry.
void CImageViewer::AddImageLinkEventListener(ureapputil::IImageLinkEventListener* listener) {
  m_linkListeners.push_back(listener);
}

void CImageViewer::RemoveImageLinkEventListener(ureapputil::IImageLinkEventListener* listener) {
  const auto found = std::find(m_linkListeners.begin(), m_linkListeners.end(), listener);
  if (found != m_linkListeners.end()) m_linkListeners.erase(found);
}

// --- Layout ---

void CImageViewer::UpdateLayout() {
  // Fixes scale, scroll position and bars for the current window size, in that order, since each
  // depends on the one before. The second flag is off while this method or Clear switches the
  // bars, which blocks a nested layout.
  if (!m_imageSet || !m_layoutEnabled) return;
  sgmms::IImagePlayer* player = Player();
  platform::Rect client{};
  platform::GetClientRect(GetHandle(), client);
  const int32_t barWidth = platform::GetSystemMetrics(platform::kSmCxVScroll);
  const int32_t barHeight = platform::GetSystemMetrics(platform::kSmCyHScroll);
  // The window's client area includes the bar children; R1 is the area with
  // no bar, R2 the area with both.
  const int32_t r1Width = client.right - client.left;
  const int32_t r1Height = client.bottom - client.top;
  const int32_t r2Width = r1Width - barWidth;
  const int32_t r2Height = r1Height - barHeight;
  // An empty client area, as in a minimised window, leaves everything as it was. It also keeps
  // zero out of the divisions below.
  if (r1Width <= 0 || r1Height <= 0) return;
  int32_t width = 0, height = 0;
  ImagePixelSize(width, height);
  int32_t x = 0, y = 0;
  GetScrollPosition(x, y);
  float z = ClampedZoom();
  const bool fit = player != nullptr && player->IsFitToWindow();
  int32_t scaledWidth = 0, scaledHeight = 0;
  if (fit && width > 0) {
    // Compares the two shapes to find the side that limits the scale. For a picture of 2000 by
    // 1000 in 800 by 600, 0.5 is below 0.75, so the width decides and the scale is 800/2000 = 0.4.
    // For 1000 by 2000, 2 is above 0.75 and the height gives 600/2000 = 0.3.
    if (double(height) / width > double(r1Height) / r1Width) {
      z = float(r1Height) / float(height);
    } else {
      z = float(r1Width) / float(width);
    }
    z = ImageViewerClampZoom(std::max(z, kMinimumFitZoom), kMinimumFitZoom);
    // Stored in the player so that ClampedZoom, and with it painting and hit testing, sees the
    // fitted scale. The scaled sizes stay 0 on this path, which leads to no bars.
    player->SetScale(z);
  } else {
    scaledWidth = ImageViewerTruncate(double(width) * z);
    scaledHeight = ImageViewerTruncate(double(height) * z);
  }
  bool vertical = false, horizontal = false;
  int32_t viewWidth = r1Width, viewHeight = r1Height;
  if (!fit && scaledWidth != 0 && scaledHeight != 0 && r2Width > 0 && r2Height > 0) {
    // Each bar is decided against the area without bars, and then takes its room from the other
    // axis. A scaled picture of 1000 by 500 in 800 by 600 needs the horizontal bar alone; with a
    // bar 17 pixels high the view becomes 800 by 583.
    vertical = r1Height < scaledHeight;
    horizontal = r1Width < scaledWidth;
    viewWidth = vertical ? r2Width : r1Width;
    viewHeight = horizontal ? r2Height : r1Height;
    if (m_scrollToHighlight && !m_highlights.empty()) {
      // Centres the box of the first region. With a box from 400 to 500 at scale 2, the edges are
      // 800 and 1000; in a view 600 wide, x becomes 900 - 300 = 600.
      platform::Rect box{};
      m_highlights.front().GetBox(box);
      const int32_t left = ImageViewerTruncate(box.left * double(z));
      const int32_t right = ImageViewerTruncate(box.right * double(z));
      const int32_t top = ImageViewerTruncate(box.top * double(z));
      const int32_t bottom = ImageViewerTruncate(box.bottom * double(z));
      x = left + (right - left) / 2 - viewWidth / 2;
      // The inner limits keep the view within the picture. The outer one matters when the picture
      // is narrower than the view: the upper limit is then negative, and the result has to be 0.
      x = std::max(std::min(std::max(x, 0), scaledWidth - viewWidth), 0);
      y = top + (bottom - top) / 2 - viewHeight / 2;
      y = std::max(std::min(std::max(y, 0), scaledHeight - viewHeight), 0);
      // Done once; otherwise every later resize would jump back to the highlight.
      m_scrollToHighlight = false;
    } else {
      // A picture smaller than the view gets a negative position, half the free space: 500 in a
      // view of 800 gives -150, which matches the origin of 150 from GetImageOrigin. Otherwise the
      // position is held in range, so 950 becomes 900 for 1500 pixels in a view of 600. Readers of
      // the scroll position must therefore expect negative values.
      const auto place = [](int32_t position, int32_t scaled, int32_t view) {
        if (scaled < view) return -((view - scaled) / 2);
        if (position < 0) return 0;
        if (position > scaled - view) return scaled - view;
        return position;
      };
      x = place(x, scaledWidth, viewWidth);
      y = place(y, scaledHeight, viewHeight);
    }
  } else if (!fit) {
    // Reached when the window has no room for both bars or the picture has no size. There are no
    // bars then, so an axis is either centred or shown from its start.
    x = scaledWidth < r1Width ? -((r1Width - scaledWidth) / 2) : 0;
    y = scaledHeight < r1Height ? -((r1Height - scaledHeight) / 2) : 0;
  }
  if (player != nullptr) player->SetScrollPosition(x, y);

  // Switching the bars and resizing the adapter can bring a size message back to this window; with
  // the flag off, such a message cannot start a second layout while the bars are half set up.
  m_layoutEnabled = false;
  m_adapter.EnableVerticalScrollBar(vertical);
  m_adapter.EnableHorizontalScrollBar(horizontal);
  m_verticalBar = vertical;
  m_horizontalBar = horizontal;
  m_adapter.OnSize(0, 0, 0);
  if (vertical) {
    sggui::IScrollBar& bar = m_adapter.GetVerticalScrollBar();
    bar.SetRange({scaledHeight, 0});
    bar.SetPageSize(viewHeight);
    bar.SetPosition(y);
  }
  if (horizontal) {
    sggui::IScrollBar& bar = m_adapter.GetHorizontalScrollBar();
    bar.SetRange({scaledWidth, 0});
    bar.SetPageSize(viewWidth);
    bar.SetPosition(x);
  }
  m_layoutEnabled = true;
}

// --- Painting ---

void CImageViewer::RenderBackBuffer(const platform::Rect& view) {
  // Draws background, picture and highlight frames off screen, so that Paint can copy the finished
  // view in one step without flicker. Paint makes sure beforehand that there is a picture and that
  // the view is not empty.
  const int32_t width = view.right - view.left;
  const int32_t height = view.bottom - view.top;
  // The buffer is kept between paints and replaced when the view changes size.
  if (m_backBuffer == nullptr || m_backBuffer->surface.width != uint32_t(width) ||
      m_backBuffer->surface.height != uint32_t(height)) {
    m_backBuffer = std::make_unique<platform::DeviceContext>(width, height);
  }
  const uint32_t background = platform::GetSysColor(platform::kColorWindow);
  // Needed on each paint: the buffer still holds the last one, and a picture smaller than the view
  // does not cover it.
  sgctls::controls::FillSolid(*m_backBuffer, {0, 0, width, height}, background);
  sggui::win32::CWin32Graphics graphics(m_backBuffer.get());
  int32_t x = 0, y = 0, imageWidth = 0, imageHeight = 0;
  GetImageOrigin(x, y);
  ImagePixelSize(imageWidth, imageHeight);
  const double z = ClampedZoom();
  // The player draws in device pixels: the picture goes into its scaled
  // rectangle, and the frames scale from picture pixels to it.
  const sggui::CRect rect(x, y, ImageViewerTruncate(imageWidth * z),
                          ImageViewerTruncate(imageHeight * z));
  m_image->Draw(graphics, rect, 1, static_cast<int32_t>(m_graphicId));
  if (m_highlights.empty()) return;
  ureapputil::CMultimediaMapLinkInfo current;
  bool pressed = false;
  const bool hasCurrent = m_image->GetCurrentLink(current, pressed);
  std::optional<platform::Region> currentRegion;
  // A link of kind 4 does not count as current while that kind is suppressed, so a highlight on it
  // is still drawn.
  if (hasCurrent && !(m_suppressKind4 && current.GetLinkKind() == 4)) {
    currentRegion = m_image->GetLinkRegion(current.GetMapValue());
  }
  for (const platform::Region& region : m_highlights) {
    // Leaves out the highlight that coincides with the current link, so that its frame does not
    // cover the one drawn for the link itself.
    if (currentRegion && ImageViewerSameRegion(*currentRegion, region)) continue;
    m_image->FrameRegion(region, m_highlightColor.ToPlatformColor(), graphics, rect);
  }
}

// BeginPaint and EndPaint have to be called as a pair even when there is nothing to draw, because
// BeginPaint marks the window as up to date; without it the system would keep sending paint
// messages.
void CImageViewer::Paint() {
  platform::PaintStruct paint;
  platform::DeviceContext* target = platform::BeginPaint(GetHandle(), paint);
  if (target != nullptr) {
    const platform::Rect view = GetViewRect();
    if (!m_imageSet || m_image == nullptr) {
      sgctls::controls::FillSolid(*target, view, platform::GetSysColor(platform::kColorWindow));
    } else if (view.right > view.left && view.bottom > view.top) {
      RenderBackBuffer(view);
      target->BitBlt(0, 0, view.right - view.left, view.bottom - view.top, m_backBuffer.get(), 0, 0,
                     platform::kSrcCopy);
    }
  }
  platform::EndPaint(GetHandle(), paint);
}

// With update set, the window is painted before the call returns, which keeps a dragged or
// scrolled picture in step with the pointer. The handle is tested because Windows takes an
// InvalidateRect call without a window as a request to redraw all windows.
void CImageViewer::InvalidateAll(bool update) {
  if (GetHandle() == platform::kNoWindow) return;
  platform::InvalidateRect(GetHandle(), nullptr, true);
  if (update) platform::UpdateWindow(GetHandle());
}

void CImageViewer::InvalidateLink(const ureapputil::CMultimediaMapLinkInfo& link) {
  sggui::CRect rect;
  if (GetHandle() == platform::kNoWindow || !GetLinkClientRect(link, rect)) return;
  // The platform rectangle holds right and bottom edges where CRect holds a size.
  const platform::Rect area{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
  platform::InvalidateRect(GetHandle(), &area, true);
  platform::UpdateWindow(GetHandle());
}

// --- Pointer ---

void CImageViewer::SetCurrentCursor(platform::CursorHandle cursor) {
  // The cursor is remembered for kWmSetCursor in any case, but put on screen at once only if the
  // pointer is over this window; otherwise another window's cursor would be replaced.
  if (m_cursor == cursor) return;
  m_cursor = cursor;
  platform::Point at;
  platform::GetCursorPos(at);
  if (platform::WindowFromPoint(at) == GetHandle()) platform::SetCursor(cursor);
}

// Handles a client position in one of three ways: a pressed link that the pointer leaves turns
// into a pan, a running pan scrolls the picture, and any other move is reported to the assistant
// as entering, moving within or leaving the picture.
void CImageViewer::MouseMoved(platform::Point point) {
  if (m_assistant == nullptr) return;
  int32_t ox = 0, oy = 0, width = 0, height = 0;
  GetImageOrigin(ox, oy);
  ImagePixelSize(width, height);
  const double z = ClampedZoom();
  const sggui::CPoint q(ImageViewerTruncate(ox / z), ImageViewerTruncate(oy / z));
  const sggui::CPoint p(ImageViewerTruncate(point.x / z), ImageViewerTruncate(point.y / z));
  const platform::Rect image{ox, oy, ox + ImageViewerTruncate(width * z),
                             oy + ImageViewerTruncate(height * z)};
  const int32_t id = static_cast<int32_t>(m_graphicId);
  if (m_linkPressed) {
    ureapputil::CMultimediaMapLinkInfo link;
    // While the pointer stays on a link the press is kept and the move is reported below. Once it
    // is off the link, ButtonUp will no longer select it.
    if (!m_assistant->GetLinkAt(q, p, link) || (m_suppressKind4 && link.GetLinkKind() == 4)) {
      m_linkPressed = false;
      // Must be cleared before BeginPan, which refuses to start over a link.
      m_overLink = false;
      m_assistant->GraphicMouseDown(id, q, p);
      // The call above can reach link listeners, and one of them may have cleared the viewer.
      if (m_assistant == nullptr) return;
      BeginPan(point);
    }
  } else {
    if (m_panCursor && m_panArmed) {
      const platform::Rect view = GetViewRect();
      if (sgctls::controls::RectContains(view, point)) {
        int32_t x = 0, y = 0;
        GetScrollPosition(x, y);
        const int32_t maxX = (image.right - image.left) - (view.right - view.left);
        const int32_t maxY = (image.bottom - image.top) - (view.bottom - view.top);
        // The picture follows the pointer: with scroll position 200 and anchor 500, a move to 470
        // gives 230. If the picture is narrower than the view, the maximum is negative and the
        // outer limit yields 0, which UpdateLayout then replaces by the centring position.
        x = std::max(0, std::min(maxX, x + m_panAnchor.x - point.x));
        y = std::max(0, std::min(maxY, y + m_panAnchor.y - point.y));
        if (sgmms::IImagePlayer* player = Player()) player->SetScrollPosition(x, y);
        // Each move is measured from the one before, so the anchor advances with the pointer.
        // Moves outside the view leave both anchor and picture alone.
        m_panAnchor = point;
        UpdateLayout();
        InvalidateAll(true);
      }
      return;
    }
    if (!m_insideImage) {
      if (sgctls::controls::RectContains(GetViewRect(), point) &&
          sgctls::controls::RectContains(image, point)) {
        m_insideImage = true;
        // Windows sends one leave message per request, so tracking is asked for again on each
        // entry.
        TrackMouseLeave();
        if (m_cursor != LoadViewerCursor(kOpenHandCursor)) {
          SetCurrentCursor(LoadViewerCursor(kOpenHandCursor));
          m_panCursor = false;
          if (m_captured) {
            platform::ReleaseCapture();
            m_captured = false;
          }
        }
        m_assistant->GraphicEntered(id, q, p);
      } else {
        SetCurrentCursor(platform::LoadCursor(0, platform::kIdcArrow));
      }
      return;
    }
  }
  if (m_assistant == nullptr) return;
  if (!sgctls::controls::RectContains(image, point)) {
    m_assistant->GraphicExited(id, q, p);
    m_insideImage = false;
    SetCurrentCursor(platform::LoadCursor(0, platform::kIdcArrow));
  } else {
    m_assistant->GraphicMouseMoved(id, q, p);
  }
}

// Windows sends no move message when the picture moves and the pointer does not, so the present
// pointer position is fed through MouseMoved by hand. This updates the current link and the cursor
// after zooming and scrolling.
void CImageViewer::ReplayMouseMove() {
  if (GetHandle() == platform::kNoWindow) return;
  platform::Point at;
  if (!platform::GetCursorPos(at) || !platform::ScreenToClient(GetHandle(), at)) return;
  MouseMoved(at);
  platform::SetCursor(m_cursor);
}

void CImageViewer::ButtonDown(platform::Point point) {
  // Drops a pan or a capture left over from an earlier press whose release did not arrive here.
  EndPan();
  platform::SetFocus(GetHandle());
  // Tested after taking the focus, because the kWmSetFocus branch notifies the owner, who may
  // clear the viewer in response.
  if (m_assistant == nullptr) return;
  int32_t ox = 0, oy = 0, width = 0, height = 0;
  GetImageOrigin(ox, oy);
  ImagePixelSize(width, height);
  const double z = ClampedZoom();
  const platform::Rect image{ox, oy, ox + ImageViewerTruncate(width * z),
                             oy + ImageViewerTruncate(height * z)};
  // A press counts only after a move has reported the pointer as inside the picture.
  if (!m_insideImage || !sgctls::controls::RectContains(image, point)) return;
  const sggui::CPoint q(ImageViewerTruncate(ox / z), ImageViewerTruncate(oy / z));
  const sggui::CPoint p(ImageViewerTruncate(point.x / z), ImageViewerTruncate(point.y / z));
  ureapputil::CMultimediaMapLinkInfo link;
  if (!m_assistant->GetLinkAt(q, p, link) || (m_suppressKind4 && link.GetLinkKind() == 4)) {
    // The pan is not begun here but through a posted message, with the point in its two
    // parameters. A release that is handled first clears the flag, so a short click does not start
    // a pan.
    m_panPending = true;
    platform::PostMessage(GetHandle(), platform::kWmUser, static_cast<platform::WParam>(point.x),
                          static_cast<platform::LParam>(point.y));
  } else {
    m_pressedLink = link;
    m_linkPressed = true;
    if (m_toolTipListener != nullptr) {
      m_toolTipListener->TextContextChanged(point.x, point.y, -1, -1, fenk::CFENKString(), 0,
                                            false);
    }
  }
  m_assistant->GraphicMouseDown(static_cast<int32_t>(m_graphicId), q, p);
}

// m_linkPressed is still set if the pointer did not leave the link since the press, and then the
// link is selected; otherwise the assistant is told that the pointer left. The position is read
// from the system, not from the message.
void CImageViewer::ButtonUp() {
  const bool pressed = m_linkPressed;
  // The flags are reset before the assistant is called, so a listener that reacts to the selection
  // by loading another picture finds no press in progress. Clearing m_panPending also disarms a
  // kWmUser message still in the queue.
  m_linkPressed = false;
  m_panPending = false;
  EndPan();
  if (m_assistant == nullptr) return;
  platform::Point point;
  platform::GetCursorPos(point);
  platform::ScreenToClient(GetHandle(), point);
  int32_t ox = 0, oy = 0;
  GetImageOrigin(ox, oy);
  const double z = ClampedZoom();
  const sggui::CPoint q(ImageViewerTruncate(ox / z), ImageViewerTruncate(oy / z));
  const sggui::CPoint p(ImageViewerTruncate(point.x / z), ImageViewerTruncate(point.y / z));
  if (pressed) {
    m_assistant->GraphicSelected(static_cast<int32_t>(m_graphicId), q, p);
  } else {
    m_assistant->GraphicExited(static_cast<int32_t>(m_graphicId), q, p);
  }
}

// Starts a pan when the pointer is in the picture and not on a link, and otherwise disarms one.
// MouseMoved pans while both m_panArmed and m_panCursor are set. The capture keeps moves and the
// release coming when the pointer leaves the window.
void CImageViewer::BeginPan(platform::Point point) {
  if (m_insideImage && !m_overLink) {
    m_panArmed = true;
    m_panAnchor = point;
    if (m_cursor != LoadViewerCursor(kClosedHandCursor)) {
      SetCurrentCursor(LoadViewerCursor(kClosedHandCursor));
      m_panCursor = true;
      platform::SetCapture(GetHandle());
      m_captured = true;
    }
  } else {
    if (m_captured) {
      platform::ReleaseCapture();
      m_captured = false;
    }
    m_panArmed = false;
    m_panAnchor = {0, 0};
  }
}

// May be called when no pan is running. The open hand is not restored over a link, which has its
// own cursor, nor outside the picture.
void CImageViewer::EndPan() {
  if (m_captured) {
    platform::ReleaseCapture();
    m_captured = false;
  }
  m_panArmed = false;
  if (m_insideImage && !m_overLink && m_cursor != LoadViewerCursor(kOpenHandCursor)) {
    SetCurrentCursor(LoadViewerCursor(kOpenHandCursor));
    m_panCursor = false;
  }
}

// --- Scrolling and keys ---

void CImageViewer::Scroll(bool vertical, int32_t code, platform::LParam bar) {
  sgmms::IImagePlayer* player = Player();
  if (player == nullptr) return;
  int32_t width = 0, height = 0;
  ImagePixelSize(width, height);
  const double z = ClampedZoom();
  const platform::Rect view = GetViewRect();
  const int32_t total = ImageViewerTruncate((vertical ? height : width) * z);
  const int32_t visible = vertical ? view.bottom - view.top : view.right - view.left;
  int32_t x = 0, y = 0;
  player->GetScrollPosition(x, y);
  const int32_t position = vertical ? y : x;
  // The distance left to the end. With a total of 1500, a view of 600 and position 700, it is 200,
  // so a page down moves by min(600, 200) to 900.
  int32_t rest = total - position - visible;
  // For a picture that ends inside the view the distance would be negative, and a step down would
  // move it upwards.
  if (vertical && total - position <= visible) rest = 0;
  int32_t next = position;
  bool change = true;
  switch (code) {
    case platform::kSbLineUp:
      // The position is negative while UpdateLayout centres a small picture; a step up must leave
      // it there.
      if (position <= 0)
        change = false;
      else
        next = position - std::min(position, kLineStep);
      break;
    case platform::kSbLineDown:
      next = position + std::min(rest, kLineStep);
      break;
    case platform::kSbPageUp:
      next = position - std::min(visible, position);
      break;
    case platform::kSbPageDown:
      next = position + std::min(visible, rest);
      break;
    case platform::kSbThumbTrack: {
      // The bar's own 32-bit track position: the message's word would wrap
      // past 65,535 pixels.
      platform::ScrollInfo info;
      info.mask = platform::kSifTrackPos;
      const auto barWindow = static_cast<platform::WindowHandle>(bar);
      // The bar's handle comes in lParam and is 0 for scrolls sent by the keys or the wheel.
      // Without a bar there is no track position to read, so nothing changes.
      if (barWindow == platform::kNoWindow ||
          !platform::GetScrollInfo(barWindow, platform::kSbCtl, info)) {
        change = false;
        break;
      }
      // Limits the position to the last full view: with a total of 100000 and a view of 600, a
      // track position of 99800 becomes 99400.
      next = static_cast<int32_t>(std::min<uint32_t>(static_cast<uint32_t>(total - visible),
                                                     static_cast<uint32_t>(info.trackPosition)));
      change = next != position;
      break;
    }
    case platform::kSbTop:
      if (position <= 0)
        change = false;
      else
        next = 0;
      break;
    case platform::kSbBottom:
      if (vertical) {
        if (total - position <= 0)
          change = false;
        else
          next = total - visible;
      } else {
        if (rest <= 0)
          change = false;
        else
          next = position + rest;
      }
      break;
    default:
      // The codes sent when the thumb is released end up here; the position was already taken over
      // while it was being dragged.
      change = false;
      break;
  }
  if (!change) return;
  if (vertical)
    y = next;
  else
    x = next;
  player->SetScrollPosition(x, y);
  InvalidateAll(true);
  // The scroll may come from a key or the wheel, so the bar has to be moved to the new position
  // explicitly.
  if (vertical && m_adapter.HasVerticalScrollBar()) m_adapter.GetVerticalScrollBar().SetPosition(y);
  if (!vertical && m_adapter.HasHorizontalScrollBar()) {
    m_adapter.GetHorizontalScrollBar().SetPosition(x);
  }
  ReplayMouseMove();
}

// Returns false for keys it does not use, and WindowProc then passes them to the base class. That
// includes all keys pressed with Ctrl or Shift, and the arrows and page keys of an axis that has
// no bar. The keys it uses are sent as scroll messages, so they take the same path as the bars.
bool CImageViewer::KeyDown(int32_t key) {
  if (platform::GetKeyState(platform::kVkControl) < 0 ||
      platform::GetKeyState(platform::kVkShift) < 0) {
    return false;
  }
  const auto send = [&](uint32_t message, int32_t code) {
    platform::SendMessage(GetHandle(), message, static_cast<platform::WParam>(code), 0);
    return true;
  };
  namespace keys = sgctls::controls;
  if (m_horizontalBar) {
    if (key == keys::kVkLeft) return send(platform::kWmHScroll, platform::kSbLineUp);
    if (key == keys::kVkRight) return send(platform::kWmHScroll, platform::kSbLineDown);
  }
  if (m_verticalBar) {
    if (key == keys::kVkPrior) return send(platform::kWmVScroll, platform::kSbPageUp);
    if (key == keys::kVkNext) return send(platform::kWmVScroll, platform::kSbPageDown);
    if (key == keys::kVkUp) return send(platform::kWmVScroll, platform::kSbLineUp);
    if (key == keys::kVkDown) return send(platform::kWmVScroll, platform::kSbLineDown);
  }
  return false;
}

// --- Messages ---

platform::LResult CImageViewer::WindowProc(uint32_t message, platform::WParam wParam,
                                           platform::LParam lParam) {
  switch (message) {
    case platform::kWmPaint:
      Paint();
      return 0;
    case platform::kWmEraseBkgnd:
      // Claims that the background has been erased. Paint fills it anyway, and erasing it
      // separately would flicker.
      return 1;
    case platform::kWmSize:
      // UpdateLayout resizes the adapter too, but returns early when there is no picture, so it is
      // done here as well.
      m_adapter.OnSize(0, 0, 0);
      UpdateLayout();
      return 0;
    case platform::kWmMouseMove:
      MouseMoved(sgctls::controls::PointFromLParam(lParam));
      return Default(message, wParam, lParam);
    case platform::kWmLButtonDown:
      ButtonDown(sgctls::controls::PointFromLParam(lParam));
      return 0;
    case platform::kWmLButtonUp:
      ButtonUp();
      return 0;
    case platform::kWmUser:
      // Only a press whose button is still down starts its pan.
      if (m_panPending && !m_overLink) {
        m_panPending = false;
        BeginPan({static_cast<int32_t>(wParam), static_cast<int32_t>(lParam)});
      }
      return 0;
    case platform::kWmMouseLeave:
      // The message carries no position, so (0, 0) stands for the pointer. With the flag cleared,
      // the next move counts as a new entry and asks for tracking again.
      if (m_insideImage && m_assistant != nullptr) {
        int32_t ox = 0, oy = 0;
        GetImageOrigin(ox, oy);
        const double z = ClampedZoom();
        m_assistant->GraphicExited(
            static_cast<int32_t>(m_graphicId),
            sggui::CPoint(ImageViewerTruncate(ox / z), ImageViewerTruncate(oy / z)),
            sggui::CPoint(0, 0));
        m_insideImage = false;
      }
      return 0;
    case platform::kWmSetFocus:
      platform::InvalidateRect(GetHandle(), nullptr, true);
      platform::UpdateWindow(GetHandle());
      SendCommand(kImageViewerSetFocus);
      return 0;
    case platform::kWmKillFocus:
      // The release of the button may go to another window from now on, so the pan cannot wait for
      // it.
      EndPan();
      SendCommand(kImageViewerKillFocus);
      return 0;
    case platform::kWmVScroll:
    case platform::kWmHScroll:
      Scroll(message == platform::kWmVScroll, static_cast<int32_t>(wParam & 0xFFFF), lParam);
      return Default(message, wParam, lParam);
    case platform::kWmMouseWheel: {
      // The high word is signed and positive when the wheel turns away from the user. Its size is
      // not used: a delta of 120 and one of 360 both scroll by one line. The vertical bar takes
      // precedence over the horizontal one.
      const auto delta = static_cast<int16_t>((wParam >> 16) & 0xFFFF);
      const int32_t code = delta <= 0 ? platform::kSbLineDown : platform::kSbLineUp;
      if (m_verticalBar) {
        platform::SendMessage(GetHandle(), platform::kWmVScroll,
                              static_cast<platform::WParam>(code), 0);
      } else if (m_horizontalBar) {
        platform::SendMessage(GetHandle(), platform::kWmHScroll,
                              static_cast<platform::WParam>(code), 0);
      } else {
        Default(message, wParam, lParam);
      }
      return 1;
    }
    case platform::kWmKeyDown:
      if (KeyDown(static_cast<int32_t>(wParam))) return 0;
      return CControl::WindowProc(message, wParam, lParam);
    case platform::kWmContextMenu:
      platform::SetFocus(GetHandle());
      // The menu takes over the mouse, so a running pan and its capture have to end before the
      // listener is called.
      EndPan();
      if (m_contextMenuListener != nullptr) {
        const platform::Point at = sgctls::controls::PointFromLParam(lParam);
        // The position of this message is in screen coordinates and is passed on unconverted.
        m_contextMenuListener->ContextMenu(sggui::CPoint(at.x, at.y));
      }
      return 0;
    case platform::kWmSetCursor:
      if ((lParam & 0xFFFF) != kHitClient) {
        platform::SetCursor(platform::LoadCursor(0, platform::kIdcArrow));
        return 0;
      }
      if (platform::GetCursor() != m_cursor) platform::SetCursor(m_cursor);
      return 1;
    case platform::kWmDestroy: {
      // The base class handles the message first. Afterwards the pointer handlers find no
      // assistant and return early, should further messages arrive.
      const platform::LResult result = CControl::WindowProc(message, wParam, lParam);
      m_highlights.clear();
      if (m_assistant != nullptr) {
        m_assistant->RemoveImageLinkEventListener(this);
        m_assistant.reset();
      }
      return result;
    }
    default:
      return CControl::WindowProc(message, wParam, lParam);
  }
}

// --- Link events of the assistant ---

template <class Call>
void CImageViewer::FireLinkEvent(const Call& call) {
  // Works on a copy, so a listener may add or remove listeners during its call. One that is
  // removed meanwhile is still called in this round and therefore has to live until the round
  // ends.
  const std::vector<ureapputil::IImageLinkEventListener*> listeners = m_linkListeners;
  for (ureapputil::IImageLinkEventListener* listener : listeners) call(listener);
}

// A link of kind 4 counts as plain picture while that kind is suppressed: m_overLink stays false,
// so a pan can start there, and the listeners are not told. For other links the point is converted
// from picture to client coordinates before the tooltip and the listeners receive it.
void CImageViewer::LinkEntered(int32_t graphicId, const ureapputil::CMultimediaMapLinkInfo& link,
                               const sggui::CPoint& point) {
  m_overLink = !(m_suppressKind4 && link.GetLinkKind() == 4);
  if (!m_overLink) return;
  const sggui::CPoint client = ImageToClient(point);
  InvalidateLink(link);
  // An event with another picture id changes neither cursor nor tooltip, but still reaches the
  // listeners.
  if (m_image != nullptr && static_cast<uint32_t>(graphicId) == m_graphicId) {
    m_image->SetCurrentLink(link, false);
    SetCurrentCursor(LoadViewerCursor(kLinkCursor));
    fenk::CFENKString text;
    m_image->GetLinkText(text, link.GetMapValue());
    if (!text.empty() && m_toolTipListener != nullptr) {
      m_toolTipListener->TextContextChanged(client.x, client.y, graphicId, -1, text,
                                            m_graphicLanguage, false);
    }
  }
  FireLinkEvent([&](ureapputil::IImageLinkEventListener* listener) {
    listener->LinkEntered(graphicId, link, client);
  });
}

void CImageViewer::LinkExited(int32_t graphicId, const ureapputil::CMultimediaMapLinkInfo& link,
                              const sggui::CPoint& point) {
  if (m_suppressKind4 && link.GetLinkKind() == 4) return;
  m_overLink = false;
  InvalidateLink(link);
  if (m_image != nullptr && static_cast<uint32_t>(graphicId) == m_graphicId) {
    // An empty link record means that no link is current any more.
    m_image->SetCurrentLink(ureapputil::CMultimediaMapLinkInfo(), false);
    if (m_cursor != LoadViewerCursor(kOpenHandCursor)) {
      SetCurrentCursor(LoadViewerCursor(kOpenHandCursor));
      m_panCursor = false;
      if (m_captured) {
        platform::ReleaseCapture();
        m_captured = false;
      }
    }
    if (m_toolTipListener != nullptr) {
      m_toolTipListener->TextContextChanged(point.x, point.y, -1, -1, fenk::CFENKString(), 0,
                                            false);
      m_toolTipListener->SetTipShown(false);
    }
  }
  FireLinkEvent([&](ureapputil::IImageLinkEventListener* listener) {
    listener->LinkExited(graphicId, link, point);
  });
}

// There is no test for kind 4 here, nor in LinkMouseMoved and LinkMouseDown; whatever the
// assistant reports is passed on.
void CImageViewer::LinkSelected(int32_t graphicId, const ureapputil::CMultimediaMapLinkInfo& link) {
  InvalidateLink(link);
  FireLinkEvent([&](ureapputil::IImageLinkEventListener* listener) {
    listener->LinkSelected(graphicId, link);
  });
}

void CImageViewer::LinkMouseMoved(int32_t graphicId, const ureapputil::CMultimediaMapLinkInfo& link,
                                  const sggui::CPoint& point) {
  // As long as no tip is up, a move on the link stops the timer and runs LinkEntered again, which
  // offers the text anew at the present position. Listeners must therefore expect LinkEntered
  // several times during one visit to a link.
  if (m_toolTipListener != nullptr && m_toolTip != nullptr && !m_toolTip->IsTipVisible() &&
      !m_toolTipListener->IsTipShown()) {
    m_toolTipListener->m_timer.Stop();
    LinkEntered(graphicId, link, point);
  }
  FireLinkEvent([&](ureapputil::IImageLinkEventListener* listener) {
    listener->LinkMouseMoved(graphicId, link, point);
  });
}

void CImageViewer::LinkMouseDown(int32_t graphicId, const ureapputil::CMultimediaMapLinkInfo& link,
                                 const sggui::CPoint& point) {
  InvalidateLink(link);
  FireLinkEvent([&](ureapputil::IImageLinkEventListener* listener) {
    listener->LinkMouseDown(graphicId, link, point);
  });
}

// The id is ignored, as the viewer holds one picture; without one the result is null.
sgutil::TMngPointer<fenk::IGraphicAdornment> CImageViewer::GetGraphic(int32_t) {
  return sgutil::TMngPointer<fenk::IGraphicAdornment>(m_image);
}

// Multiplier and divisor are equal, a factor of 1, because the points given to the assistant are
// already divided by the scale. Both are 0 while no picture is loaded, so a caller has to check
// before dividing.
sgutil::TMngPointer<CImageAdornment> CImageViewer::GetGraphicAtPosition(
    int32_t, uint32_t& multiplierX, uint32_t& multiplierY, uint32_t& divisorX, uint32_t& divisorY) {
  int32_t width = 0, height = 0;
  ImagePixelSize(width, height);
  multiplierX = divisorX = static_cast<uint32_t>(width);
  multiplierY = divisorY = static_cast<uint32_t>(height);
  return m_image;
}

// --- Tooltip site of the assistant ---

bool CImageViewer::IsToolTipVisible() { return m_toolTip != nullptr && m_toolTip->IsTipVisible(); }

// The point is handed on as it comes, without the conversion LinkEntered makes. The language is
// that of the picture's data, or 0xFFFF if it was set without data.
void CImageViewer::ShowToolTipText(const sggui::CPoint& point, int32_t graphicId,
                                   const fenk::CFENKString& text) {
  if (m_toolTipListener == nullptr) return;
  m_toolTipListener->TextContextChanged(point.x, point.y, graphicId, -1, text, m_graphicLanguage,
                                        false);
}

bool CImageViewer::IsToolTipShown() {
  return m_toolTipListener != nullptr && m_toolTipListener->IsTipShown();
}

void CImageViewer::SetToolTipShown(bool shown) {
  if (m_toolTipListener != nullptr) m_toolTipListener->SetTipShown(shown);
}

void CImageViewer::StopToolTipTimer() {
  if (m_toolTipListener != nullptr) m_toolTipListener->m_timer.Stop();
}

}  // namespace urectls

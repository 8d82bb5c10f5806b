/*
 * Drives a CImageViewer child window with window messages and direct calls, then checks scroll
 * positions, zoom, cursors, captured pixels, the codes its parent receives and the link events it
 * reports. The fixture puts the viewer over the whole client area of a parent window, and Show
 * loads the picture at a chosen zoom. Send has a message handled before it returns, while Post
 * leaves it queued until Pump, a difference the panning test depends on. Most expected numbers
 * follow from a 200 × 100 picture in a 400 × 300 window. The last test builds its own windows on a
 * test display.
 */
#include "urectls/imageviewer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "guiwindow/testdisplay.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgutil/messages/toomanylistenersexception.h"
#include "surfacecheck/surfacecheck.h"
#include "urectls/tests/fenksession.h"
#include "urectls/tests/picturefixtures.h"
#include "urectls/viewercursors.h"

namespace urectls {
namespace imageviewer_test {

using sgctls::controls::LParamFromPoint;

// Comes back in the low word of WM_COMMAND's wParam, by which Parent tells the viewer's
// notifications from other commands.
constexpr int32_t kViewerId = 77;

// The viewer's parent: records the WM_COMMAND codes its child sends.
class Parent : public sgctls::controls::CControl {
 public:
  // A bare popup has no caption or border, so its client area is exactly width × height and the
  // viewer can fill it.
  Parent(int32_t width, int32_t height, bool visible) {
    CreateControl(0, platform::kWsPopup | (visible ? platform::kWsVisible : 0u),
                  {40, 30, 40 + width, 30 + height}, platform::kNoWindow, 0);
  }
  std::vector<uint32_t> codes;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message == platform::kWmCommand && (wParam & 0xFFFF) == kViewerId) {
      // The notification code is the high word of wParam; codes are kept in order of arrival, so a
      // test can compare the whole sequence.
      codes.push_back(static_cast<uint32_t>(wParam >> 16));
      return 0;
    }
    return CControl::WindowProc(message, wParam, lParam);
  }
};

// Logs link events as text with the link's map value, so one comparison checks kind, link and
// order. Mouse moves are left out, because they would put an entry between the events the tests
// compare.
class RecordingLinks : public ureapputil::IImageLinkEventListener {
 public:
  std::vector<std::string> events;
  void LinkEntered(int32_t, const ureapputil::CMultimediaMapLinkInfo& link,
                   const sggui::CPoint&) override {
    events.push_back("entered " + std::to_string(link.GetMapValue()));
  }
  void LinkExited(int32_t, const ureapputil::CMultimediaMapLinkInfo& link,
                  const sggui::CPoint&) override {
    events.push_back("exited " + std::to_string(link.GetMapValue()));
  }
  void LinkSelected(int32_t, const ureapputil::CMultimediaMapLinkInfo& link) override {
    events.push_back("selected " + std::to_string(link.GetMapValue()));
  }
  void LinkMouseMoved(int32_t, const ureapputil::CMultimediaMapLinkInfo&,
                      const sggui::CPoint&) override {}
  void LinkMouseDown(int32_t, const ureapputil::CMultimediaMapLinkInfo& link,
                     const sggui::CPoint&) override {
    events.push_back("down " + std::to_string(link.GetMapValue()));
  }
};

// Does nothing when called; a test needs it only as an object to register twice.
class NoMenu : public sggui::IContextMenuListener {
 public:
  void ContextMenu(const sggui::CPoint&) override {}
};

// A 200 × 100 JPEG whose map holds one rectangle (20, 20)-(60, 60), in a
// 400 × 300 viewer.
class ImageViewerTest : public testing::Test {
 protected:
  // The comma expression opens the session before the parent window is constructed and then yields
  // 400 as its width. Members are initialised in declaration order, so m_viewer is also
  // constructed after the session is open.
  explicit ImageViewerTest(bool visible = false)
      : m_parent((tests::OpenFenkSession(), 400), 300, visible) {
    m_jpeg = tests::MakeJpeg(200, 100);
    m_data.items.push_back(
        {1,
         1,
         2,
         m_jpeg.bytes,
         tests::MapBlock({tests::MapEntry(u"Gate", u"Gate tip", CImageAdornment::kRectangle,
                                          {20, 20, 60, 60}, 1)}),
         {}});
    EXPECT_TRUE(m_viewer.Create(platform::kWsVisible, m_parent.GetHandle(), kViewerId));
    // Fills the parent's client area, so viewer and parent coordinates are the same.
    platform::MoveWindow(m_viewer.GetHandle(), 0, 0, 400, 300, true);
  }

  void Show(float zoom, bool fit = false) {
    m_viewer.SetImage(&m_data, 0, {}, zoom, 0, 0, fit, true, true);
  }
  void Send(uint32_t message, platform::Point point, platform::WParam keys = 0) {
    platform::SendMessage(m_viewer.GetHandle(), message, keys, LParamFromPoint(point));
  }
  // Only queues the message: the viewer does not see it until Pump runs, so several can be lined
  // up before the first is handled.
  void Post(uint32_t message, platform::Point point) {
    platform::PostMessage(m_viewer.GetHandle(), message, 0, LParamFromPoint(point));
  }
  // Dispatches until the queue is empty, including messages that handlers post meanwhile, and then
  // returns instead of waiting for more.
  static void Pump() {
    platform::Message message;
    while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
      platform::DispatchMessage(message);
    }
  }
  // UpdateWindow paints at once rather than leaving the paint for the message loop, so a capture
  // taken next shows the current state.
  void Repaint() {
    platform::InvalidateRect(m_viewer.GetHandle(), nullptr, true);
    platform::UpdateWindow(m_viewer.GetHandle());
  }
  std::pair<int32_t, int32_t> ScrollPosition() const {
    int32_t x = 0, y = 0;
    m_viewer.GetScrollPosition(x, y);
    return {x, y};
  }

  // Declaration order matters: the viewer comes last and is destroyed first, while its parent
  // window and the data object it was given by address still exist.
  tests::SJpeg m_jpeg;
  tests::CFakeMultimediaData m_data;
  Parent m_parent;
  CImageViewer m_viewer;
};

TEST_F(ImageViewerTest, ASmallPictureIsCentredWithoutScrollBarsAndDrawnAsDecoded) {
  Show(1.0f);
  ASSERT_TRUE(m_viewer.HasImage());
  EXPECT_FALSE(m_viewer.HasVerticalBar());
  EXPECT_FALSE(m_viewer.HasHorizontalBar());
  // A negative position is the centring margin: (200 - 400) / 2 = -100 across and (100 - 300) / 2
  // = -100 down. The image origin below is the same distance with the sign turned.
  EXPECT_EQ(ScrollPosition(), std::make_pair(-100, -100));
  int32_t x = 0, y = 0;
  m_viewer.GetImageOrigin(x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 100);

  Repaint();
  const platform::Image shown = platform::CaptureWindow(m_viewer.GetHandle());
  testsupport::SaveSurface("imageviewer-centred", shown);
  ASSERT_EQ(shown.width, 400u);
  // Alpha is forced to opaque here and in the samples, so only the colours are compared. The
  // picture covers (100, 100)-(300, 200), which leaves (50, 50) and (350, 250) outside it.
  const uint32_t background = 0xFF000000 | platform::GetSysColor(platform::kColorWindow);
  EXPECT_EQ(shown.At(50, 50) | 0xFF000000, background);
  EXPECT_EQ(shown.At(350, 250) | 0xFF000000, background);
  // Inside the picture's one-pixel frame, the decoded picture, scaled by
  // the frame's two pixels: the centre row and column match.
  EXPECT_NE(shown.At(200, 150) | 0xFF000000, background);
  EXPECT_EQ(m_viewer.GetTitle(), std::u16string());
}

TEST_F(ImageViewerTest, ALargePictureGetsBarsKeysAndWheelScrollByLinesAndPages) {
  Show(4.0f);  // 800 × 400 in 400 × 300
  ASSERT_TRUE(m_viewer.HasVerticalBar());
  ASSERT_TRUE(m_viewer.HasHorizontalBar());
  EXPECT_EQ(ScrollPosition(), std::make_pair(0, 0));
  // Limits and page size are taken from the view, not from the 300-pixel window, since the scroll
  // bars may take room from it.
  const platform::Rect view = m_viewer.GetViewRect();
  const int32_t viewHeight = view.bottom - view.top;

  // Each row starts where the previous one ended, so the order is part of the test. A wheel notch
  // or an arrow key moves 25 pixels. With a view 280 high, a page down from 25 would reach 305 but
  // stops at 400 - 280 = 120. The wheel delta is a signed value in the high word; going through
  // uint16_t keeps the sign of -120 from spreading.
  const struct {
    uint32_t message;
    platform::WParam wParam;
    std::pair<int32_t, int32_t> expected;
  } steps[] = {
      {platform::kWmMouseWheel, platform::WParam(uint32_t(uint16_t(-120)) << 16), {0, 25}},
      {platform::kWmKeyDown, sgctls::controls::kVkRight, {25, 25}},
      {platform::kWmKeyDown, sgctls::controls::kVkLeft, {0, 25}},
      {platform::kWmKeyDown,
       sgctls::controls::kVkNext,
       {0, std::min(25 + viewHeight, 400 - viewHeight)}},
      {platform::kWmVScroll, platform::kSbTop, {0, 0}},
      {platform::kWmVScroll, platform::kSbBottom, {0, 400 - viewHeight}},
      {platform::kWmMouseWheel, platform::WParam(120) << 16, {0, 400 - viewHeight - 25}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.message);
    platform::SendMessage(m_viewer.GetHandle(), step.message, step.wParam, 0);
    EXPECT_EQ(ScrollPosition(), step.expected);
  }
  Repaint();
  testsupport::SaveSurface("imageviewer-scrolled", platform::CaptureWindow(m_viewer.GetHandle()));
}

TEST_F(ImageViewerTest, ThumbTrackingReadsTheBarsFullPosition) {
  const tests::SJpeg wide = tests::MakeJpeg(5000, 100);
  // Becomes item 1, with an empty map; at zoom 20 it is 100,000 pixels wide, more than 16 bits can
  // count.
  m_data.items.push_back({1, 1, 2, wide.bytes, tests::MapBlock({}), {}});
  m_viewer.SetImage(&m_data, 1, {}, 20.0f, 0, 0, false, true, true);
  ASSERT_TRUE(m_viewer.HasHorizontalBar());
  platform::WindowHandle bar = platform::kNoWindow;
  for (auto child = platform::GetWindow(m_viewer.GetHandle(), platform::kGwChild);
       child != platform::kNoWindow; child = platform::GetWindow(child, platform::kGwHwndNext)) {
    // The bars are child windows of the viewer; the one without the vertical style bit is the
    // horizontal bar.
    if ((platform::GetWindowLongPtr(child, platform::kGwlStyle) & platform::kSbsVert) == 0)
      bar = child;
  }
  ASSERT_NE(bar, platform::kNoWindow);
  const platform::Rect view = m_viewer.GetViewRect();
  const int32_t total = 5000 * 20;
  const int32_t visible = view.right - view.left;
  // With a view 400 wide this is 99,600 × 9 / 10 = 89,640, whose low 16 bits are only 24,104.
  const int32_t target = (total - visible) * 9 / 10;  // past 65,535
  // The full position has to be on the bar before the message goes out, because the message
  // carries just the low 16 bits. A viewer that trusted the message would land far outside the
  // tolerance of one view width.
  platform::SetScrollTrackPosition(bar, target);
  platform::SendMessage(
      m_viewer.GetHandle(), platform::kWmHScroll,
      platform::WParam(platform::kSbThumbTrack) | (platform::WParam(target & 0xFFFF) << 16),
      static_cast<platform::LParam>(bar));
  int32_t x = 0, y = 0;
  m_viewer.GetScrollPosition(x, y);
  EXPECT_NEAR(x, target, visible);
}

TEST_F(ImageViewerTest, ZoomsOutOfRangeAreClampedAndDivideNothing) {
  // NaN compares false with everything, so it would fail both bounds checks below unless the
  // viewer replaced it with a real number.
  const float zooms[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 1e9f,
                         std::numeric_limits<float>::infinity()};
  for (const float zoom : zooms) {
    SCOPED_TRACE(zoom);
    Show(zoom);
    EXPECT_GE(m_viewer.GetZoom(), CImageViewer::kMinimumZoom);
    EXPECT_LE(m_viewer.GetZoom(), CImageViewer::kMaximumZoom);
    // The move and the repaint run hit testing and drawing at the clamped zoom.
    Send(platform::kWmMouseMove, {200, 150});
    Repaint();
    // Twenty steps in the same direction must stop at a bound instead of leaving the range.
    for (int step = 0; step < 20; ++step) m_viewer.Zoom(false);
    Send(platform::kWmMouseMove, {210, 160});
    Repaint();
    EXPECT_GE(m_viewer.GetZoom(), CImageViewer::kMinimumZoom);
    EXPECT_LE(m_viewer.GetZoom(), CImageViewer::kMaximumZoom);
    sggui::CRect rect;
    ureapputil::CMultimediaMapLinkInfo link;
    m_viewer.GetLinkAtPoint(sggui::CPoint(200, 150), link);
  }
  // Fit mode keeps its own bound, far below the stepped zoom's.
  Show(1.0f, true);
  // The width ratio 400 / 200 = 2 is smaller than the height ratio 300 / 100 = 3, so it decides; a
  // zoom of 3 would make the picture 600 wide.
  EXPECT_FLOAT_EQ(m_viewer.GetZoom(), 2.0f);  // 200 × 100 fitted by width into 400 × 300
}

TEST_F(ImageViewerTest, AQuickClickQueuedBeforeItsPanStartsNoPan) {
  Show(4.0f);
  // At zoom 4 the link covers (80, 80)-(240, 240), so this point misses it and a press here may
  // pan.
  Send(platform::kWmMouseMove, {300, 250});  // on the picture, off the link
  // Press and release are both queued before either is handled. Anything the press itself posts
  // lands behind the release, so the button is already up when that is reached and no pan may
  // start.
  Post(platform::kWmLButtonDown, {300, 250});
  Post(platform::kWmLButtonUp, {300, 250});
  Pump();
  EXPECT_FALSE(m_viewer.IsPanning());
  EXPECT_FALSE(m_viewer.HasCapture());
  // Asks the system as well as the viewer's own flag, since a capture left behind would keep
  // taking mouse input from other windows.
  EXPECT_NE(platform::GetCapture(), m_viewer.GetHandle());

  // Held down, the press pans until the button comes up.
  Send(platform::kWmLButtonDown, {300, 250});
  // Lets messages queued by the press run before panning is checked; this time no release is
  // waiting among them.
  Pump();
  ASSERT_TRUE(m_viewer.IsPanning());
  EXPECT_TRUE(m_viewer.HasCapture());
  EXPECT_EQ(m_viewer.GetCurrentCursor(), LoadViewerCursor(kClosedHandCursor));
  Send(platform::kWmMouseMove, {280, 240});
  // The picture follows the hand: moving 300 - 280 = 20 left and 250 - 240 = 10 up scrolls by the
  // same amounts from (0, 0).
  EXPECT_EQ(ScrollPosition(), std::make_pair(20, 10));
  Send(platform::kWmLButtonUp, {280, 240});
  EXPECT_FALSE(m_viewer.IsPanning());
  EXPECT_FALSE(m_viewer.HasCapture());
}

TEST_F(ImageViewerTest, FocusChangesReachTheParentAndLinkEventsTheListeners) {
  Show(1.0f);
  // The focus messages are sent directly, so the test does not depend on the hidden window getting
  // real focus.
  platform::SendMessage(m_viewer.GetHandle(), platform::kWmSetFocus, 0, 0);
  platform::SendMessage(m_viewer.GetHandle(), platform::kWmKillFocus, 0, 0);
  EXPECT_EQ(m_parent.codes, (std::vector<uint32_t>{kImageViewerSetFocus, kImageViewerKillFocus}));

  RecordingLinks links;
  m_viewer.AddImageLinkEventListener(&links);
  // The link (20, 20)-(60, 60) of the picture at (100, 100).
  Send(platform::kWmMouseMove, {90, 90});
  // Less the origin (100, 100) this is picture point (40, 40), inside the link.
  Send(platform::kWmMouseMove, {140, 140});
  ASSERT_EQ(links.events, std::vector<std::string>{"entered 0"});
  EXPECT_EQ(m_viewer.GetCurrentCursor(), LoadViewerCursor(kLinkCursor));
  ureapputil::CMultimediaMapLinkInfo link;
  EXPECT_TRUE(m_viewer.GetLinkAtPoint(sggui::CPoint(140, 140), link));
  EXPECT_FALSE(m_viewer.GetLinkAtPoint(sggui::CPoint(250, 150), link));
  sggui::CRect rect;
  ASSERT_TRUE(m_viewer.GetLinkClientRect(link, rect));
  // Picture point (150, 50) is off the link but still on the picture, hence the exit event and the
  // open hand.
  Send(platform::kWmMouseMove, {250, 150});
  EXPECT_EQ(links.events.back(), "exited 0");
  EXPECT_EQ(m_viewer.GetCurrentCursor(), LoadViewerCursor(kOpenHandCursor));

  NoMenu menu;
  m_viewer.SetContextMenuListener(&menu);
  // A second registration throws even when it is the same listener.
  EXPECT_THROW(m_viewer.SetContextMenuListener(&menu), sgutil::CTooManyListenersException);
  // The recorder is a local that dies before the fixture's viewer, so it must be unregistered
  // here.
  m_viewer.RemoveImageLinkEventListener(&links);
}

TEST_F(ImageViewerTest, AHighlightNearTheEdgeScrollsIntoViewWithinTheRange) {
  Show(4.0f);  // 800 × 400
  // The region is in picture pixels; at zoom 4 it is (760, 360)-(800, 400), the bottom right
  // corner. Centring it would scroll past the end, so the position stops at picture size less view
  // size on both axes.
  m_viewer.HighlightRegion(platform::Region(platform::Rect{190, 90, 200, 100}),
                           sggui::CColor(0xFF, 0, 0), true);
  const platform::Rect view = m_viewer.GetViewRect();
  EXPECT_EQ(ScrollPosition(),
            std::make_pair(800 - (view.right - view.left), 400 - (view.bottom - view.top)));
  m_viewer.HighlightLink(7, sggui::CColor(0, 0, 0xFF), true);  // no such link: nothing changes
  // The link (20, 20)-(60, 60) is centred as far as the range lets it.
  m_viewer.HighlightLink(0, sggui::CColor(0, 0, 0xFF), true);
  // The link's centre (40, 40) is at 160 when zoomed. In a view 380 × 280 centring gives 160 - 190
  // = -30 across, held at 0, and 160 - 140 = 20 down.
  EXPECT_EQ(ScrollPosition(), std::make_pair(0, 160 - (view.bottom - view.top) / 2));
  Repaint();
  testsupport::SaveSurface("imageviewer-highlight", platform::CaptureWindow(m_viewer.GetHandle()));
  m_viewer.Clear();
  EXPECT_FALSE(m_viewer.HasImage());
  // Painting must also work once there is no picture.
  Repaint();
}

TEST(ImageViewerDisplay, TheCentredPictureOnTheDisplay) {
  testsupport::CTestDisplay display;
  // Without a named display the test is skipped, but a named one that cannot be opened is a
  // failure.
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  tests::OpenFenkSession();
  tests::CFakeMultimediaData data;
  const tests::SJpeg jpeg = tests::MakeJpeg(200, 100);
  data.items.push_back(
      {1,
       1,
       2,
       jpeg.bytes,
       tests::MapBlock({tests::MapEntry(u"Gate", u"Gate tip", CImageAdornment::kRectangle,
                                        {20, 20, 60, 60}, 1)}),
       {}});
  {
    // The inner block destroys the viewer and its parent before the data and the display they use.
    Parent parent(400, 300, true);
    CImageViewer viewer;
    ASSERT_TRUE(viewer.Create(platform::kWsVisible, parent.GetHandle(), kViewerId));
    platform::MoveWindow(viewer.GetHandle(), 0, 0, 400, 300, true);
    viewer.SetImage(&data, 0, {}, 1.0f, 0, 0, false, true, true);
    // With false as the last argument the highlight must not scroll, so the centred position
    // checked below stays at -100.
    viewer.HighlightLink(0, sggui::CColor(0xFF, 0, 0), false);
    // Reads the parent's window; the viewer fills it, so the sample points are the viewer's own
    // coordinates.
    const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(parent.GetHandle());
    testsupport::SaveSurface("imageviewer-display", shown);
    ASSERT_EQ(shown.width, 400u);
    int32_t x = 0, y = 0;
    viewer.GetScrollPosition(x, y);
    EXPECT_EQ(x, -100);
    EXPECT_EQ(y, -100);
    const uint32_t background = 0xFF000000 | platform::GetSysColor(platform::kColorWindow);
    EXPECT_EQ(shown.At(20, 20) | 0xFF000000, background);
    EXPECT_NE(shown.At(200, 150) | 0xFF000000, background);
  }
}

}  // namespace imageviewer_test
}  // namespace urectls

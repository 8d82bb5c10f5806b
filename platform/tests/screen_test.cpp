#include "platform/windows/screen.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "childprocess/childprogram.h"
#include "guiwindow/testdisplay.h"
#include "platform/internal/display.h"
#include "platform/media/beep.h"
#include "platform/processes/thread.h"
#include "platform/system/lasterror.h"
#include "platform/windows/display.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "platform/windows/winevent.h"
#include "surfacecheck/surfacecheck.h"
#include "windowrecorder.h"

namespace platform {
namespace {

using windowrecorder::Recorder;

// Opens the test display once the window manager there manages no window
// any more (or a while has passed): the windows of the test before are gone from the server, but
// the manager may not have taken their going yet, and when it does it
// moves the keyboard to another window (or none), away from this test's.
bool OpenWhenTheManagerIsQuiet(testsupport::CTestDisplay& display) {
  if (!display.Open()) return false;
  xcb_connection_t* connection = xcb_connect(display.GetName().c_str(), nullptr);
  const auto clients = [connection]() -> int {
    if (xcb_connection_has_error(connection) != 0) return -1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    static constexpr char kName[] = "_NET_CLIENT_LIST";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, sizeof kName - 1, kName), nullptr);
    const xcb_atom_t list = atom != nullptr ? atom->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(atom);
    if (list == XCB_ATOM_NONE) return 0;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, list, XCB_ATOM_WINDOW, 0, 1024), nullptr);
    const int count = reply != nullptr ? xcb_get_property_value_length(reply) / 4 : 0;
    std::free(reply);
    return count;
  };
  // A window the manager still lists after the limit (another program's)
  // is no reason to fail: the wait only lets the manager catch up.
  testsupport::PumpUntil([&] { return clients() <= 0; });
  xcb_disconnect(connection);
  return true;
}

class Screen : public ::testing::Test {
 protected:
  void SetUp() override { Recorder::Get().Reset(); }
  void TearDown() override {
    for (WindowHandle each : m_windows) DestroyWindow(each);
    ReleaseCapture();
    Recorder::Get().Reset();
  }
  WindowHandle Make(const std::string& label, WindowHandle parent, uint32_t style, Rect at,
                    uint32_t exStyle = 0) {
    WindowHandle made = Recorder::Get().Create(label, parent, style, exStyle);
    MoveWindow(made, at.left, at.top, at.right - at.left, at.bottom - at.top, false);
    if (parent == kNoWindow) m_windows.push_back(made);
    return made;
  }
  static void Pump() {
    Message message;
    while (PeekMessage(message, kNoWindow, 0, 0, kPmRemove)) DispatchMessage(message);
  }
  // Waits until the display shows the top-level window: a window manager
  // maps it a while after the program asked, and input sent before goes
  // to what lies below.
  static bool ShownOnTheDisplay(WindowHandle window) {
    return testsupport::PumpUntil([&] {
      SyncDisplay();
      return !ReadDisplayedWindow(window).pixels.empty();
    });
  }
  // Brings the shown window to the foreground and waits until the display
  // gives it the keyboard, which a window manager does once it has mapped
  // the window and taken the request.
  static bool Foreground(WindowHandle window) {
    return SetForegroundWindow(window) && ShownOnTheDisplay(window) &&
           testsupport::PumpUntil([&] { return DisplayHasInputFocus(window); });
  }
  Recorder& recorder = Recorder::Get();
  std::vector<WindowHandle> m_windows;
};

TEST_F(Screen, GeometryMapsChildrenThroughTheirParentsAndFindsTheTopmostWindow) {
  const WindowHandle top = Make("top", kNoWindow, kWsVisible, {100, 50, 400, 250});
  const WindowHandle child = Make("child", top, kWsChild | kWsVisible, {10, 20, 110, 70});
  const WindowHandle later = Make("later", top, kWsChild | kWsVisible, {60, 20, 90, 40});
  recorder.Take();
  Rect rect;
  ASSERT_TRUE(GetWindowRect(child, rect));
  EXPECT_EQ(rect, (Rect{110, 70, 210, 120}));
  ASSERT_TRUE(GetClientRect(child, rect));
  EXPECT_EQ(rect, (Rect{0, 0, 100, 50}));
  Point point{5, 6};
  ClientToScreen(child, point);
  EXPECT_EQ(point, (Point{115, 76}));
  ScreenToClient(top, point);
  EXPECT_EQ(point, (Point{15, 26}));

  const struct {
    Point screen;
    WindowHandle expected;
  } cases[] = {{{105, 55}, top}, {{115, 75}, child}, {{165, 75}, later}, {{99, 55}, kNoWindow}};
  for (const auto& each : cases) {
    SCOPED_TRACE(std::to_string(each.screen.x) + "," + std::to_string(each.screen.y));
    EXPECT_EQ(WindowFromPoint(each.screen), each.expected);
  }
  ShowWindow(later, kSwHide);
  EXPECT_EQ(WindowFromPoint({165, 75}), child);
  EXPECT_FALSE(IsWindowVisible(later));

  // A top-level window made later over the same point hides the first from
  // WindowFromPoint; asked below the first, its own child answers, as when
  // the display's server says the first lies on top.
  const WindowHandle over = Make("over", kNoWindow, kWsVisible, {100, 50, 300, 200});
  recorder.Take();
  EXPECT_EQ(WindowFromPoint({115, 75}), over);
  EXPECT_EQ(WindowFromPointIn(top, {115, 75}), child);
  EXPECT_EQ(WindowFromPointIn(top, {105, 55}), top);
  EXPECT_EQ(WindowFromPointIn(top, {99, 55}), kNoWindow) << "outside it";
  EXPECT_EQ(WindowFromPointIn(child, {115, 75}), kNoWindow) << "no top-level window";

  // Moving sends MOVE and SIZE only for what changed.
  MoveWindow(child, 10, 20, 120, 70, false);
  MoveWindow(child, 0, 0, 120, 70, false);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"child:SIZE", "child:MOVE"}));
  EXPECT_FALSE(GetWindowRect(WindowHandle{12345}, rect));
}

TEST_F(Screen, AMaximisedWindowCoversTheWorkAreaAndKeepsItsNormalRectangle) {
  const WindowHandle top = Make("top", kNoWindow, kWsVisible, {100, 50, 400, 250});
  ShowWindow(top, kSwShowMaximized);
  Rect rect;
  GetWindowRect(top, rect);
  EXPECT_EQ(rect, GetWorkArea());
  WindowPlacement placement;
  ASSERT_TRUE(GetWindowPlacement(top, placement));
  EXPECT_EQ(placement.showCommand, kSwShowMaximized);
  EXPECT_EQ(placement.normalPosition, (Rect{100, 50, 400, 250}));
  ShowWindow(top, kSwShowMaximized);  // again: the normal rectangle stays
  ShowWindow(top, kSwRestore);
  GetWindowRect(top, rect);
  EXPECT_EQ(rect, (Rect{100, 50, 400, 250}));
  ASSERT_TRUE(GetWindowPlacement(top, placement));
  EXPECT_EQ(placement.showCommand, kSwShowNormal);
}

TEST_F(Screen, InvalidRegionsBecomePaintMessagesAfterPostedOnesAndEndWhenValidated) {
  const WindowHandle top = Make("top", kNoWindow, kWsVisible, {0, 0, 40, 30});
  Pump();
  recorder.Take();
  const Rect part{5, 5, 10, 10};
  InvalidateRect(top, &part, true);
  InvalidateRect(top, &part, false);
  PostMessage(top, kWmUser, 0, 0);
  Rect pending;
  ASSERT_TRUE(GetUpdateRect(top, pending));
  EXPECT_EQ(pending, part);
  Pump();
  // One paint after the posted message; the default painting validates.
  EXPECT_EQ(recorder.Take(),
            (std::vector<std::string>{"top:USER+0", "top:PAINT", "top:ERASEBKGND"}));
  EXPECT_FALSE(GetUpdateRect(top, pending));

  // BeginPaint clips drawing to what was invalid.
  InvalidateRect(top, &part, false);
  PaintStruct paint;
  DeviceContext* context = BeginPaint(top, paint);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(paint.paint, part);
  context->FillRect({0, 0, 40, 30}, Brush{kBsSolid, 0x0000FF, 0});
  EndPaint(top, paint);
  const Image shown = CaptureWindow(top);
  EXPECT_EQ(shown.At(6, 6), 0xFFFF0000u);
  EXPECT_EQ(shown.At(20, 20), 0xFFFFFFFFu);
  // Scrolling moves the pixels and invalidates what was uncovered.
  EXPECT_EQ(ScrollWindowEx(top, 0, 10, nullptr, nullptr, kSwInvalidate), kSimpleRegion);
  EXPECT_EQ(CaptureWindow(top).At(6, 16), 0xFFFF0000u);
  ASSERT_TRUE(GetUpdateRect(top, pending));
  EXPECT_EQ(pending, (Rect{0, 0, 40, 10}));
}

// A grandchild shows at its place below its parent's place, also in a
// composition of part of the window: each level adds its own offset once.
TEST_F(Screen, NestedChildrenAreComposedAtTheirPlaces) {
  const WindowHandle top = CreateWindowEx(0, u"Static", u"", kWsPopup | kWsVisible, 0, 0, 60, 60,
                                          kNoWindow, 0, 0, nullptr);
  const WindowHandle child =
      CreateWindowEx(0, u"Static", u"", kWsChild | kWsVisible, 0, 20, 60, 40, top, 0, 0, nullptr);
  const WindowHandle grandchild = CreateWindowEx(0, u"Static", u"", kWsChild | kWsVisible, 10, 10,
                                                 20, 20, child, 0, 0, nullptr);
  for (const WindowHandle each : {top, child, grandchild}) {
    DeviceContext* context = GetDC(each);
    context->FillRect({0, 0, 60, 60},
                      Brush{kBsSolid, each == grandchild ? 0x0000FFu : 0x00FF00u, 0});
    ReleaseDC(each, context);
  }
  const Image whole = CaptureWindow(top);
  EXPECT_EQ(whole.At(15, 35), 0xFFFF0000u) << "the grandchild at (10, 30)";
  EXPECT_EQ(whole.At(15, 15), 0xFF00FF00u) << "not 20 pixels higher";
  const Image part = internal::Compose(top, {5, 5, 60, 60});
  EXPECT_EQ(part.At(10, 30), 0xFFFF0000u);
  EXPECT_EQ(part.At(10, 10), 0xFF00FF00u);
  DestroyWindow(top);
}

// A window made larger or smaller keeps what it drew where that still lies
// in it; the rest shows white, also where pixels it lost by shrinking come
// back into it. Checked against a model of the pixels through widths and
// heights that grow and shrink alone and together.
TEST_F(Screen, AResizedWindowKeepsWhatItDrewWhereItStillLies) {
  const WindowHandle top = Make("resized", kNoWindow, kWsVisible, {0, 0, 40, 30});
  const auto drawn = [](uint32_t x, uint32_t y) { return 0xFF000000u | (x << 8) | y; };
  std::vector<std::vector<uint32_t>> model(30, std::vector<uint32_t>(40));
  DeviceContext* context = GetDC(top);
  for (uint32_t y = 0; y < 30; ++y) {
    for (uint32_t x = 0; x < 40; ++x) {
      context->surface.pixels[size_t{y} * 40 + x] = model[y][x] = drawn(x, y);
    }
  }
  ReleaseDC(top, context);
  for (const auto& [width, height] : std::vector<std::pair<uint32_t, uint32_t>>{{60, 30},
                                                                                {60, 45},
                                                                                {25, 45},
                                                                                {25, 10},
                                                                                {70, 70},
                                                                                {10, 80},
                                                                                {90, 5},
                                                                                {90, 5},
                                                                                {1, 1},
                                                                                {50, 40}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    ASSERT_TRUE(
        MoveWindow(top, 0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height), false));
    std::vector<std::vector<uint32_t>> resized(height, std::vector<uint32_t>(width, 0xFFFFFFFFu));
    for (uint32_t y = 0; y < std::min<size_t>(height, model.size()); ++y) {
      for (uint32_t x = 0; x < std::min<size_t>(width, model[y].size()); ++x)
        resized[y][x] = model[y][x];
    }
    model = std::move(resized);
    const Image shown = CaptureWindow(top);
    ASSERT_EQ(shown.width, width);
    ASSERT_EQ(shown.height, height);
    size_t wrong = 0;
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) wrong += shown.At(x, y) != model[y][x];
    }
    EXPECT_EQ(wrong, 0u);
  }
}

// A child that has not drawn yet shows white over its parent, also where
// only part of it is composed, and what it draws later shows in its place.
TEST_F(Screen, AChildThatHasNotDrawnShowsWhiteUntilItDraws) {
  const WindowHandle top = CreateWindowEx(0, u"Static", u"", kWsPopup | kWsVisible, 0, 0, 60, 60,
                                          kNoWindow, 0, 0, nullptr);
  const WindowHandle child =
      CreateWindowEx(0, u"Static", u"", kWsChild | kWsVisible, 10, 10, 30, 70, top, 0, 0, nullptr);
  DeviceContext* context = GetDC(top);
  context->FillRect({0, 0, 60, 60}, Brush{kBsSolid, 0x00FF00u, 0});
  ReleaseDC(top, context);
  const Image part = internal::Compose(top, {20, 20, 60, 60});
  EXPECT_EQ(part.At(0, 0), 0xFFFFFFFFu) << "the child at (20, 20)";
  EXPECT_EQ(part.At(19, 39), 0xFFFFFFFFu) << "the child's last column, clipped by its parent";
  EXPECT_EQ(part.At(20, 0), 0xFF00FF00u) << "the parent right of the child";

  context = GetDC(child);
  context->FillRect({0, 0, 30, 70}, Brush{kBsSolid, 0x0000FFu, 0});
  ReleaseDC(child, context);
  const Image whole = CaptureWindow(top);
  EXPECT_EQ(whole.At(10, 10), 0xFFFF0000u);
  EXPECT_EQ(whole.At(39, 59), 0xFFFF0000u);
  EXPECT_EQ(whole.At(9, 10), 0xFF00FF00u);
  EXPECT_EQ(whole.At(40, 10), 0xFF00FF00u);
  DestroyWindow(top);
}

// A right-to-left parent counts its children's places from its right edge:
// a child moved to x 10..60 of a 200-pixel parent lies at 140..190 of its
// pixels, and points map through the mirrored client area both ways.
TEST_F(Screen, ARightToLeftParentMirrorsItsChildrensPlacesAndItsPoints) {
  const struct {
    const char* name;
    uint32_t parentExStyle;
    int32_t physicalLeft;  // of the child, in the parent's pixels
    bool childMirrored;
  } cases[] = {
      {"left to right", 0, 10, false},
      {"right to left", kWsExLayoutRtl, 140, true},
      {"right to left, not handed down", kWsExLayoutRtl | kWsExNoInheritLayout, 140, false}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    const WindowHandle top =
        CreateWindowEx(each.parentExStyle, u"Static", u"", kWsPopup | kWsVisible, 100, 100, 200,
                       100, kNoWindow, 0, 0, nullptr);
    m_windows.push_back(top);
    const WindowHandle child =
        CreateWindowEx(0, u"Static", u"", kWsChild | kWsVisible, 0, 0, 0, 0, top, 0, 0, nullptr);
    ASSERT_TRUE(MoveWindow(child, 10, 10, 50, 20, false));
    EXPECT_EQ((GetWindowLongPtr(child, kGwlExStyle) & kWsExLayoutRtl) != 0, each.childMirrored);
    Rect rect;
    ASSERT_TRUE(GetWindowRect(child, rect));
    EXPECT_EQ(rect, (Rect{100 + each.physicalLeft, 110, 150 + each.physicalLeft, 130}));
    // The window rectangle's corners in the parent's client coordinates:
    // mirrored, left and right change places.
    Point corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    for (Point& corner : corners) ASSERT_TRUE(ScreenToClient(top, corner));
    EXPECT_EQ(std::min(corners[0].x, corners[1].x), 10);
    EXPECT_EQ(std::max(corners[0].x, corners[1].x), 60);
    EXPECT_EQ(corners[0].y, 10);
    for (Point& corner : corners) ASSERT_TRUE(ClientToScreen(top, corner));
    EXPECT_EQ(corners[0], (Point{rect.left, rect.top}));
    EXPECT_EQ(corners[1], (Point{rect.right, rect.bottom}));
    // Mapped as a rectangle the corners stay in order, from the screen and
    // from the child's client area alike.
    Point mapped[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ASSERT_TRUE(MapWindowPoints(kNoWindow, top, mapped, 2));
    EXPECT_EQ(mapped[0], (Point{10, 10}));
    EXPECT_EQ(mapped[1], (Point{60, 30}));
    Point own[2] = {{0, 0}, {50, 20}};
    ASSERT_TRUE(MapWindowPoints(child, top, own, 2));
    EXPECT_EQ(own[0], (Point{10, 10}));
    EXPECT_EQ(own[1], (Point{60, 30}));
    ASSERT_TRUE(MapWindowPoints(top, kNoWindow, own, 2));
    EXPECT_EQ(own[0], (Point{rect.left, rect.top}));
    EXPECT_EQ(own[1], (Point{rect.right, rect.bottom}));
    EXPECT_FALSE(MapWindowPoints(WindowHandle{12345}, top, own, 2));
    // The child's own client origin is its right edge when it is mirrored.
    Point origin{0, 0};
    ASSERT_TRUE(ClientToScreen(child, origin));
    EXPECT_EQ(origin, (Point{each.childMirrored ? rect.right : rect.left, rect.top}));
    EXPECT_EQ(WindowFromPoint({rect.left + 2, rect.top + 2}), child);
    EXPECT_EQ(WindowFromPoint({rect.left - 2, rect.top + 2}), top);
    // Moving the child keeps it counted from the same edge.
    ASSERT_TRUE(SetWindowPos(child, kHwndTop, 20, 10, 0, 0, kSwpNoSize | kSwpNoZOrder));
    ASSERT_TRUE(GetWindowRect(child, rect));
    EXPECT_EQ(rect.left, 100 + each.physicalLeft + (each.parentExStyle != 0 ? -10 : 10));
  }
}

// A right-to-left window's contexts draw mirrored, its paint clip covers
// the mirrored invalid area, and its children show at their mirrored places.
TEST_F(Screen, ARightToLeftWindowDrawsMirroredAndShowsItsChildrenFromTheRight) {
  const WindowHandle top = CreateWindowEx(kWsExLayoutRtl, u"Static", u"", kWsPopup | kWsVisible, 0,
                                          0, 200, 100, kNoWindow, 0, 0, nullptr);
  m_windows.push_back(top);
  const WindowHandle child =
      CreateWindowEx(0, u"Static", u"", kWsChild | kWsVisible, 10, 10, 50, 20, top, 0, 0, nullptr);
  DeviceContext* context = GetDC(top);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->GetLayout(), kLayoutRtl);
  context->FillRect({0, 40, 20, 60}, Brush{kBsSolid, 0x0000FF, 0});
  ReleaseDC(top, context);
  const Rect part{0, 0, 10, 20};
  ValidateRect(child, nullptr);
  InvalidateRect(child, &part, false);
  PaintStruct paint;
  context = BeginPaint(child, paint);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(paint.paint, part);
  context->FillRect({0, 0, 50, 20}, Brush{kBsSolid, 0xFF0000, 0});
  EndPaint(child, paint);
  context = GetDC(child);
  EXPECT_EQ(context->GetLayout(), kLayoutRtl);
  ReleaseDC(child, context);

  // The caret stands at its mirrored place too.
  ASSERT_TRUE(CreateCaret(top, false, 2, 10));
  ASSERT_TRUE(SetCaretPos(0, 70));
  ASSERT_TRUE(ShowCaret(top));
  const Image withCaret = internal::Compose(top, {0, 0, 200, 100});
  DestroyCaret();
  EXPECT_EQ(withCaret.At(199, 75), 0xFF000000u);
  EXPECT_EQ(withCaret.At(197, 75), 0xFFFFFFFFu);
  EXPECT_EQ(withCaret.At(1, 75), 0xFFFFFFFFu);

  const Image shown = CaptureWindow(top);
  testsupport::SaveSurface("platform-rtl-window", shown);
  const struct {
    Point at;
    uint32_t colour;
  } pixels[] = {{{185, 15}, 0xFF0000FFu},  // the child's first ten pixels, at its right end
                {{145, 15}, 0xFFFFFFFFu},  // the rest of the child was not invalid
                {{135, 15}, 0xFFFFFFFFu},  // left of the child
                {{190, 50}, 0xFFFF0000u},  // the parent's square, at its right edge
                {{10, 50}, 0xFFFFFFFFu}};
  for (const auto& each : pixels) {
    SCOPED_TRACE(std::to_string(each.at.x) + "," + std::to_string(each.at.y));
    EXPECT_EQ(shown.At(static_cast<uint32_t>(each.at.x), static_cast<uint32_t>(each.at.y)),
              each.colour);
  }
}

// Clicks on the display reach a mirrored window and its child with x
// counted from their right edges.
TEST_F(Screen, ClicksOnARightToLeftWindowCarryMirroredClientCoordinates) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(OpenWhenTheManagerIsQuiet(display)) << display.GetName();
  const WindowHandle top = Make("top", kNoWindow, kWsPopup, {100, 100, 300, 200});
  SetWindowLongPtr(top, kGwlExStyle, kWsExLayoutRtl);
  const WindowHandle child = CreateWindowEx(0, Recorder::ClassName(), u"", kWsChild | kWsVisible,
                                            10, 10, 50, 20, top, 0, 0, nullptr);
  ShowWindow(top, kSwShow);
  ASSERT_TRUE(SetForegroundWindow(top));
  ASSERT_TRUE(ShownOnTheDisplay(top));
  std::vector<std::pair<WindowHandle, Point>> presses;
  recorder.SetReaction([&](WindowHandle window, uint32_t message, WParam,
                           LParam lParam) -> std::optional<LResult> {
    if (message == kWmLButtonDown) {
      presses.push_back(
          {window,
           {static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)}});
    }
    return std::nullopt;
  });
  auto click = [&](int32_t x, int32_t y) {
    ASSERT_TRUE(SynthesizePointerMove(x, y));
    ASSERT_TRUE(SynthesizeButton(1, true));
    ASSERT_TRUE(SynthesizeButton(1, false));
  };
  click(245, 115);  // 5 pixels into the child's left end
  click(120, 150);  // 20 pixels into the parent's left end
  EXPECT_TRUE(testsupport::PumpUntil([&] { return presses.size() >= 2; }));
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_EQ(presses[0].first, child);
  EXPECT_EQ(presses[0].second, (Point{45, 5}));
  EXPECT_EQ(presses[1].first, top);
  EXPECT_EQ(presses[1].second, (Point{180, 50}));
}

// Clicks that reach the program in one burst (a quick user, a test's
// input): the release of the first gives back the capture its press took
// before the second press looks for its window, so the second click
// reaches the window under the pointer.
TEST_F(Screen, APressAfterAReleaseInOneBurstFindsTheWindowUnderThePointer) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(OpenWhenTheManagerIsQuiet(display)) << display.GetName();
  const WindowHandle top = Make("top", kNoWindow, kWsPopup, {100, 100, 300, 200});
  const WindowHandle first = CreateWindowEx(0, Recorder::ClassName(), u"", kWsChild | kWsVisible,
                                            10, 10, 50, 20, top, 0, 0, nullptr);
  const WindowHandle second = CreateWindowEx(0, Recorder::ClassName(), u"", kWsChild | kWsVisible,
                                             100, 10, 50, 20, top, 0, 0, nullptr);
  ShowWindow(top, kSwShow);
  ASSERT_TRUE(Foreground(top));
  Pump();
  std::vector<std::pair<WindowHandle, uint32_t>> buttons;
  recorder.SetReaction(
      [&](WindowHandle window, uint32_t message, WParam, LParam) -> std::optional<LResult> {
        if (message == kWmLButtonDown) {
          buttons.push_back({window, message});
          SetCapture(window);
        } else if (message == kWmLButtonUp) {
          buttons.push_back({window, message});
          if (GetCapture() == window) ReleaseCapture();
        }
        return std::nullopt;
      });
  auto click = [&](int32_t x, int32_t y) {
    ASSERT_TRUE(SynthesizePointerMove(x, y));
    ASSERT_TRUE(SynthesizeButton(1, true));
    ASSERT_TRUE(SynthesizeButton(1, false));
  };
  click(130, 120);
  click(220, 120);
  EXPECT_TRUE(testsupport::PumpUntil([&] { return buttons.size() >= 4; }));
  const std::vector<std::pair<WindowHandle, uint32_t>> expected = {{first, kWmLButtonDown},
                                                                   {first, kWmLButtonUp},
                                                                   {second, kWmLButtonDown},
                                                                   {second, kWmLButtonUp}};
  EXPECT_EQ(buttons, expected);
  EXPECT_EQ(GetCapture(), kNoWindow);
}

// Each window paints itself whole in the colour kept in its user data.
void PaintInUserColour() {
  Recorder::Get().SetReaction(
      [](WindowHandle window, uint32_t message, WParam, LParam) -> std::optional<LResult> {
        if (message != kWmPaint) return std::nullopt;
        PaintStruct paint;
        DeviceContext* context = BeginPaint(window, paint);
        Rect client;
        GetClientRect(window, client);
        const auto colour = static_cast<uint32_t>(GetWindowLongPtr(window, kGwlpUserData));
        if (context != nullptr) context->FillRect(client, Brush{kBsSolid, colour, 0});
        EndPaint(window, paint);
        return 0;
      });
}

TEST_F(Screen, MovingAChildWithRepaintInvalidatesWhatItUncovered) {
  const WindowHandle top = Make("top", kNoWindow, kWsVisible, {0, 0, 200, 100});
  const WindowHandle below = Make("below", top, kWsChild | kWsVisible, {0, 0, 60, 100});
  const WindowHandle moved = Make("moved", top, kWsChild | kWsVisible, {40, 10, 140, 60});
  Pump();
  Rect pending;
  // Shrunk to its top-left quarter: the parent gets the L it left, with
  // erase, and the sibling below the part of it that lay over it.
  ASSERT_TRUE(MoveWindow(moved, 40, 10, 50, 25, true));
  ASSERT_TRUE(GetUpdateRect(top, pending));
  EXPECT_EQ(pending, (Rect{40, 10, 140, 60}));
  ASSERT_TRUE(GetUpdateRect(below, pending));
  EXPECT_EQ(pending, (Rect{40, 35, 60, 60}));
  ASSERT_TRUE(GetUpdateRect(moved, pending));
  EXPECT_EQ(pending, (Rect{0, 0, 50, 25}));
  Pump();
  // Without repaint, or for a hidden child, nothing else is touched.
  MoveWindow(moved, 100, 50, 50, 25, false);
  EXPECT_FALSE(GetUpdateRect(top, pending));
  // Hiding it uncovers where it lay.
  ShowWindow(moved, kSwHide);
  ASSERT_TRUE(GetUpdateRect(top, pending));
  EXPECT_EQ(pending, (Rect{100, 50, 150, 75}));
  Pump();
  MoveWindow(moved, 0, 0, 10, 10, true);
  EXPECT_FALSE(GetUpdateRect(top, pending));
  // Destroying a shown child uncovers it too; the sibling below repaints
  // the part it covered.
  ShowWindow(moved, kSwShow);
  MoveWindow(moved, 40, 60, 40, 20, false);
  Pump();
  DestroyWindow(moved);
  ASSERT_TRUE(GetUpdateRect(top, pending));
  EXPECT_EQ(pending, (Rect{40, 60, 80, 80}));
  ASSERT_TRUE(GetUpdateRect(below, pending));
  EXPECT_EQ(pending, (Rect{40, 60, 60, 80}));
}

// What the server shows is what was presented: a child that shrinks must
// leave nothing of its old image there.
// What document views rely on, headless and on a display alike: a size
// change is told before MoveWindow returns, UpdateWindow paints before it
// returns, and ScrollWindowEx moves the pixels (on the display too) and
// leaves only the uncovered strip to paint.
TEST_F(Screen, SizeUpdateAndScrollAreSynchronousWithAndWithoutADisplay) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  for (const bool onDisplay : {false, true}) {
    SCOPED_TRACE(onDisplay ? "display" : "headless");
    if (onDisplay) {
      if (!display.IsNamed()) continue;
      ASSERT_TRUE(OpenWhenTheManagerIsQuiet(display)) << display.GetName();
    }
    PaintInUserColour();
    constexpr uint32_t kGrey = 0xC0C0C0;
    constexpr uint32_t kRed = 0x0000FF;  // 0x00BBGGRR
    const WindowHandle top = Make("top", kNoWindow, 0, {40, 40, 260, 200});
    SetWindowLongPtr(top, kGwlpUserData, kGrey);
    const WindowHandle child = Make("child", top, kWsChild | kWsVisible, {10, 10, 110, 110});
    SetWindowLongPtr(child, kGwlpUserData, kRed);
    ShowWindow(top, kSwShow);
    if (onDisplay) {
      testsupport::ReadDisplayedWindowWhenPainted(top);
    } else {
      Pump();
    }
    recorder.Take();

    MoveWindow(child, 10, 10, 100, 60, false);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"child:SIZE"}));
    MoveWindow(top, 40, 40, 230, 170, false);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"top:SIZE"}));

    InvalidateRect(child, nullptr, false);
    EXPECT_TRUE(UpdateWindow(child));
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"child:PAINT"}));

    // A green band at the top moves 20 pixels down; the strip above it is
    // all that is left to paint. (The display first shows the new size, as
    // the server confirms it.)
    if (onDisplay) testsupport::ReadDisplayedWindowWhenPainted(top);
    recorder.Take();
    DeviceContext* context = GetDC(child);
    ASSERT_NE(context, nullptr);
    context->FillRect({0, 0, 100, 10}, Brush{kBsSolid, 0x00FF00, 0});
    ReleaseDC(child, context);
    EXPECT_EQ(ScrollWindowEx(child, 0, 20, nullptr, nullptr, kSwInvalidate), kSimpleRegion);
    const Image moved = CaptureWindow(child);
    EXPECT_EQ(moved.At(5, 25) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(moved.At(5, 35) & 0xFFFFFF, 0xFF0000u);
    Rect pending;
    ASSERT_TRUE(GetUpdateRect(child, pending));
    EXPECT_EQ(pending, (Rect{0, 0, 100, 20}));
    if (onDisplay) {
      const Image shown = testsupport::ReadDisplayedWindowWhenPainted(top);
      ASSERT_EQ(shown.width, 230u);
      EXPECT_EQ(shown.At(15, 35) & 0xFFFFFF, 0x00FF00u);
    }
    DestroyWindow(top);
    m_windows.clear();
    Recorder::Get().Reset();
  }
}

TEST_F(Screen, ShrinkingAWindowWithChildrenLeavesNoTraceOnTheDisplay) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(OpenWhenTheManagerIsQuiet(display)) << display.GetName();
  PaintInUserColour();
  constexpr uint32_t kGrey = 0xC0C0C0;
  constexpr uint32_t kRed = 0x0000FF;  // colour values are 0x00BBGGRR
  const WindowHandle top = Make("top", kNoWindow, 0, {40, 40, 340, 240});
  SetWindowLongPtr(top, kGwlpUserData, kGrey);
  const Rect places[] = {{10, 10, 290, 90}, {10, 110, 140, 190}, {160, 110, 290, 190}};
  std::vector<WindowHandle> children;
  for (const Rect& at : places) {
    children.push_back(Make("child", top, kWsChild | kWsVisible, at));
    SetWindowLongPtr(children.back(), kGwlpUserData, kRed);
  }
  ShowWindow(top, kSwShow);
  testsupport::ReadDisplayedWindowWhenPainted(top);
  // The window shrinks as a window manager shrinks it, without painting
  // again; its children shrink with it, as a layout does.
  MoveWindow(top, 40, 40, 200, 150, false);
  for (size_t at = 0; at < children.size(); ++at) {
    const Rect& old = places[at];
    MoveWindow(children[at], old.left * 2 / 3, old.top * 2 / 3, (old.right - old.left) * 2 / 3,
               (old.bottom - old.top) * 2 / 3, true);
  }
  const Image shown = testsupport::ReadDisplayedWindowWhenPainted(top);
  testsupport::SaveSurface("shrunk-window-on-display", shown);
  ASSERT_EQ(shown.width, 200u);
  EXPECT_TRUE(
      testsupport::SurfaceMatches("shrunk-window-on-display", shown, [&](uint32_t x, uint32_t y) {
        for (WindowHandle child : children) {
          Rect rect;
          GetWindowRect(child, rect);
          Point at{rect.left, rect.top};
          ScreenToClient(top, at);
          const int32_t px = static_cast<int32_t>(x);
          const int32_t py = static_cast<int32_t>(y);
          if (px >= at.x && py >= at.y && px < at.x + rect.right - rect.left &&
              py < at.y + rect.bottom - rect.top) {
            return 0xFFFF0000u;
          }
        }
        return 0xFFC0C0C0u;
      }));
}

// A window as large as a program's main window goes to the server in
// several requests, a small one in one: each shows every row in its place,
// the last and partial band of the large one included.
TEST_F(Screen, LargeAndSmallWindowsShowEveryRowInItsPlace) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(OpenWhenTheManagerIsQuiet(display)) << display.GetName();
  const auto grey = [](uint32_t y) { return ((y * 5) & 0xFF) * 0x010101u; };
  Recorder::Get().SetReaction(
      [&](WindowHandle window, uint32_t message, WParam, LParam) -> std::optional<LResult> {
        if (message != kWmPaint) return std::nullopt;
        PaintStruct paint;
        DeviceContext* context = BeginPaint(window, paint);
        Rect client;
        GetClientRect(window, client);
        for (int32_t y = 0; context != nullptr && y < client.bottom; ++y) {
          context->FillRect({0, y, client.right, y + 1},
                            Brush{kBsSolid, grey(static_cast<uint32_t>(y)), 0});
        }
        EndPaint(window, paint);
        return 0;
      });
  for (const Rect& at : {Rect{20, 20, 1460, 830}, Rect{40, 40, 100, 80}}) {
    // Unframed: a window manager holds a framed window to the least size
    // of a framed window, larger than the small one.
    const WindowHandle top = Make("banded", kNoWindow, kWsPopup, at);
    ShowWindow(top, kSwShow);
    const Image shown = testsupport::ReadDisplayedWindowWhenPainted(top);
    const std::string name = "rows-on-display-" + std::to_string(at.right - at.left);
    testsupport::SaveSurface(name, shown);
    ASSERT_EQ(shown.width, static_cast<uint32_t>(at.right - at.left));
    ASSERT_EQ(shown.height, static_cast<uint32_t>(at.bottom - at.top));
    EXPECT_TRUE(testsupport::SurfaceMatches(
        name, shown, [&](uint32_t, uint32_t y) { return 0xFF000000u | grey(y); }));
    DestroyWindow(top);
  }
}

// A shown child that is hidden or destroyed must leave nothing of its
// image in its parent, which paints the area again.
TEST_F(Screen, HidingOrDestroyingAChildLeavesNoTraceOnTheDisplay) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(OpenWhenTheManagerIsQuiet(display)) << display.GetName();
  PaintInUserColour();
  constexpr uint32_t kGrey = 0xC0C0C0;
  constexpr uint32_t kRed = 0x0000FF;  // colour values are 0x00BBGGRR
  const WindowHandle top = Make("top", kNoWindow, 0, {40, 40, 340, 200});
  SetWindowLongPtr(top, kGwlpUserData, kGrey);
  const WindowHandle hidden = Make("hidden", top, kWsChild | kWsVisible, {10, 10, 140, 150});
  const WindowHandle destroyed = Make("destroyed", top, kWsChild | kWsVisible, {160, 10, 290, 150});
  // A grandchild goes with its parent and must not survive it either.
  const WindowHandle inner = Make("inner", destroyed, kWsChild | kWsVisible, {10, 10, 60, 60});
  for (WindowHandle each : {hidden, destroyed, inner}) {
    SetWindowLongPtr(each, kGwlpUserData, kRed);
    InvalidateRect(each, nullptr, false);
  }
  ShowWindow(top, kSwShow);
  const Image before = testsupport::ReadDisplayedWindowWhenPainted(top);
  ASSERT_EQ(before.width, 300u);
  ASSERT_EQ(before.At(50, 50) & 0xFFFFFF, 0xFF0000u);
  ASSERT_EQ(before.At(200, 50) & 0xFFFFFF, 0xFF0000u);

  ShowWindow(hidden, kSwHide);
  DestroyWindow(destroyed);
  const Image shown = testsupport::ReadDisplayedWindowWhenPainted(top);
  testsupport::SaveSurface("children-hidden-and-destroyed-on-display", shown);
  ASSERT_EQ(shown.width, 300u);
  EXPECT_TRUE(testsupport::SurfaceMatches("children-hidden-and-destroyed-on-display", shown,
                                          [](uint32_t, uint32_t) { return 0xFFC0C0C0u; }));
}

// A window painted while it is not shown (before its first showing, and
// after it was hidden) shows what it last painted once it is shown.
TEST_F(Screen, AWindowShowsWhatItPaintedWhileHidden) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(OpenWhenTheManagerIsQuiet(display)) << display.GetName();
  PaintInUserColour();
  constexpr uint32_t kGrey = 0xC0C0C0;
  constexpr uint32_t kRed = 0x0000FF;  // colour values are 0x00BBGGRR
  constexpr uint32_t kGreen = 0x00FF00;
  const WindowHandle top = Make("top", kNoWindow, 0, {40, 40, 240, 160});
  SetWindowLongPtr(top, kGwlpUserData, kGrey);
  const WindowHandle child = Make("child", top, kWsChild | kWsVisible, {10, 10, 110, 60});
  for (const uint32_t colour : {kRed, kGreen}) {
    SCOPED_TRACE(colour == kRed ? "never shown" : "hidden again");
    SetWindowLongPtr(child, kGwlpUserData, colour);
    InvalidateRect(child, nullptr, false);
    EXPECT_TRUE(UpdateWindow(child));
    ShowWindow(top, kSwShow);
    const Image shown = testsupport::ReadDisplayedWindowWhenPainted(top);
    ASSERT_EQ(shown.width, 200u);
    EXPECT_EQ(shown.At(50, 30) & 0xFFFFFF,
              (colour & 0xFF) << 16 | (colour & 0xFF00) | colour >> 16);
    EXPECT_EQ(shown.At(150, 100) & 0xFFFFFF, kGrey);
    ShowWindow(top, kSwHide);
    SyncDisplay();
  }
}

// What a command prints; empty when it cannot run.
std::string OutputOf(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// The window ids in what the X tools print, in decimal or in hex.
std::vector<unsigned long> Ids(const std::string& text) {
  std::vector<unsigned long> ids;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9' ||
        (at > 0 && std::isalnum(static_cast<unsigned char>(text[at - 1])))) {
      continue;
    }
    char* end = nullptr;
    ids.push_back(std::strtoul(text.c_str() + at, &end, 0));
    at = static_cast<size_t>(end - text.c_str());
  }
  return ids;
}

// Pumps until the condition holds, through several quiet spells: a window
// manager and the X tools it is asked through answer slowly on a busy
// machine.
bool PumpPatientlyUntil(const std::function<bool()>& done) {
  for (int spell = 0; spell < 5; ++spell) {
    if (testsupport::PumpUntil(done)) return true;
  }
  return false;
}

// The window manager of the test display: the one that runs there, else
// one of this test's own for as long as it lives. That one is the test's
// child, and gone when the test gives the display up: a manager still
// ending meanwhile would take the next test's windows over (another
// program's tests among them) and move their input elsewhere.
class WindowManager {
 public:
  explicit WindowManager(const std::string& display) : m_display(display) {
    if (!Runs()) {
      m_program = std::make_unique<childprocess::ChildProgram>(
          "/bin/sh", std::vector<std::string>{"-c", "exec openbox --sm-disable >/dev/null 2>&1"},
          std::vector<std::string>{"DISPLAY=" + display});
    }
  }
  ~WindowManager() {
    if (m_program == nullptr || !m_program->Started()) return;
    kill(m_program->Pid(), SIGTERM);
    m_program->Wait();
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  bool Runs() const {
    return OutputOf(Tool("xprop -root _NET_SUPPORTING_WM_CHECK")).find("window id") !=
           std::string::npos;
  }
  std::string Tool(const std::string& command) const {
    return "DISPLAY='" + m_display + "' timeout 10 " + command + " 2>/dev/null";
  }

 private:
  std::string m_display;
  std::unique_ptr<childprocess::ChildProgram> m_program;
};

// Under a real window manager: the windows are found by the program's
// class and by their names, placed where the program asked, and a dialog
// stays above its owner when the owner is raised.
TEST_F(Screen, AWindowManagerFindsPlacesAndStacksTheWindowsByTheirHints) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  if (std::system("command -v openbox >/dev/null && command -v xdotool >/dev/null && "
                  "command -v xprop >/dev/null") != 0) {
    GTEST_SKIP() << "openbox, xdotool or xprop is missing: the hints are not checked";
  }
  ASSERT_TRUE(OpenWhenTheManagerIsQuiet(display)) << display.GetName();
  WindowManager manager(display.GetName());
  ASSERT_TRUE(PumpPatientlyUntil([&] { return manager.Runs(); }));
  const WindowHandle owner = CreateWindowEx(0, u"Static", u"Owner window", kWsPopup, 300, 200, 320,
                                            240, kNoWindow, 0, 0, nullptr);
  const WindowHandle dialog = CreateWindowEx(0, u"Static", u"Dialog window", kWsPopup, 360, 260,
                                             200, 120, owner, 0, 0, nullptr);
  // A framed window that asks for no least size, titled in Hebrew.
  const WindowHandle framed = CreateWindowEx(0, u"Static", u"Framed \u05D0\u05D1", kWsOverlapped,
                                             700, 200, 200, 100, kNoWindow, 0, 0, nullptr);
  m_windows = {dialog, owner, framed};
  ShowWindow(framed, kSwShow);
  ASSERT_TRUE(SetWindowRole(dialog, WindowRole::kDialog));
  EXPECT_EQ(GetWindowRole(dialog), WindowRole::kDialog);
  ShowWindow(owner, kSwShow);
  ShowWindow(dialog, kSwShow);

  std::vector<unsigned long> owners;
  std::vector<unsigned long> dialogs;
  ASSERT_TRUE(PumpPatientlyUntil([&] {
    owners = Ids(OutputOf(manager.Tool("xdotool search --onlyvisible --name '^Owner window$'")));
    dialogs = Ids(OutputOf(manager.Tool("xdotool search --onlyvisible --name '^Dialog window$'")));
    return !owners.empty() && !dialogs.empty();
  }));
  const std::string ownerId = std::to_string(owners.at(0));
  const std::string dialogId = std::to_string(dialogs.at(0));
  const std::vector<unsigned long> byClass =
      Ids(OutputOf(manager.Tool("xdotool search --class quillan")));
  EXPECT_NE(std::find(byClass.begin(), byClass.end(), owners[0]), byClass.end());
  EXPECT_NE(std::find(byClass.begin(), byClass.end(), dialogs[0]), byClass.end());
  const std::string dialogHints = OutputOf(manager.Tool("xprop -id " + dialogId));
  for (const char* hint :
       {"_NET_WM_WINDOW_TYPE_DIALOG", "WM_TRANSIENT_FOR(WINDOW): window id",
        "WM_CLASS(STRING) = \"quillan\", \"Quillan\"", "_NET_WM_PID(CARDINAL)", "WM_CLIENT_MACHINE",
        "_NET_WM_ICON(CARDINAL)", "WM_NAME(STRING) = \"Dialog window\"",
        "program specified location: 360, 260", "program specified minimum size"}) {
    EXPECT_NE(dialogHints.find(hint), std::string::npos) << hint << "\n" << dialogHints;
  }

  std::vector<unsigned long> frames;
  ASSERT_TRUE(PumpPatientlyUntil([&] {
    frames = Ids(OutputOf(manager.Tool("xdotool search --onlyvisible --name '^Framed '")));
    return !frames.empty();
  }));
  // Read as a reader of UTF-8 reads it: the compound text's segment and the
  // new property give the same title.
  const std::string framedHints =
      OutputOf(manager.Tool("env LC_ALL=C.UTF-8 xprop -id " + std::to_string(frames.at(0))));
  for (const char* hint : {"program specified minimum size: 136 by 39",
                           "WM_NAME(COMPOUND_TEXT) = \"Framed \u05D0\u05D1\"",
                           "_NET_WM_NAME(UTF8_STRING) = \"Framed \u05D0\u05D1\""}) {
    EXPECT_NE(framedHints.find(hint), std::string::npos) << hint << "\n" << framedHints;
  }
  EXPECT_EQ(framedHints.find("Framed ??"), std::string::npos) << framedHints;

  // The manager frames the window around the place asked for, not at a
  // place of its own choosing (the pointer's corner, or the middle).
  const std::string geometry =
      OutputOf(manager.Tool("xdotool getwindowgeometry --shell " + ownerId));
  const auto value = [&](const char* key) {
    const size_t at = geometry.find(std::string("\n") + key + "=");
    return at == std::string::npos ? -1000
                                   : std::atoi(geometry.c_str() + at + std::strlen(key) + 2);
  };
  EXPECT_NEAR(value("X"), 300, 40) << geometry;
  EXPECT_NEAR(value("Y"), 200, 40) << geometry;

  // The user activates the owner: its dialog comes up with it, above it.
  OutputOf(manager.Tool("xdotool windowactivate --sync " + ownerId));
  const auto stackedAbove = [&] {
    const std::vector<unsigned long> order =
        Ids(OutputOf(manager.Tool("xprop -root _NET_CLIENT_LIST_STACKING")));
    const auto ownerAt = std::find(order.begin(), order.end(), owners[0]);
    const auto dialogAt = std::find(order.begin(), order.end(), dialogs[0]);
    return ownerAt != order.end() && dialogAt != order.end() && ownerAt < dialogAt;
  };
  EXPECT_TRUE(PumpPatientlyUntil(stackedAbove))
      << OutputOf(manager.Tool("xprop -root _NET_CLIENT_LIST_STACKING"));
}

TEST_F(Screen, FocusAndCaptureTellTheWindowsThatLoseThem) {
  const WindowHandle first = Make("first", kNoWindow, 0, {0, 0, 10, 10});
  const WindowHandle second = Make("second", kNoWindow, 0, {0, 0, 10, 10});
  recorder.Take();
  EXPECT_EQ(SetFocus(first), kNoWindow);
  EXPECT_EQ(SetFocus(second), first);
  EXPECT_EQ(GetFocus(), second);
  SetCapture(first);
  SetCapture(second);
  EXPECT_EQ(GetCapture(), second);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), kNoWindow);
  EXPECT_EQ(recorder.Take(),
            (std::vector<std::string>{"second:ACTIVATEAPP", "first:ACTIVATEAPP", "first:ACTIVATE",
                                      "first:SETFOCUS", "first:ACTIVATE", "second:ACTIVATE",
                                      "first:KILLFOCUS", "second:SETFOCUS", "first:CAPTURECHANGED",
                                      "second:CAPTURECHANGED"}));
  DestroyWindow(second);
  EXPECT_EQ(GetFocus(), kNoWindow);
  EXPECT_TRUE(EnableWindow(first, true) == false);
  EnableWindow(first, false);
  EXPECT_FALSE(IsWindowEnabled(first));
}

TEST_F(Screen, FocusForegroundAndClicksActivateTopLevelWindowsAndTellTheOneBefore) {
  const WindowHandle first = Make("first", kNoWindow, kWsVisible, {0, 0, 100, 100});
  const WindowHandle second = Make("second", kNoWindow, kWsVisible, {0, 0, 100, 100});
  const WindowHandle child = Make("child", second, kWsChild | kWsVisible, {0, 0, 10, 10});
  SetActiveWindow(kNoWindow);
  std::vector<std::string> states;
  recorder.SetReaction([&](WindowHandle window, uint32_t message, WParam wParam,
                           LParam lParam) -> std::optional<LResult> {
    if (message == kWmActivate) {
      const WindowHandle other = static_cast<WindowHandle>(lParam);
      states.push_back(std::string(window == first ? "first" : "second") + "=" +
                       std::to_string(wParam) + "/" +
                       (other == first    ? "first"
                        : other == second ? "second"
                                          : "none"));
    }
    return std::nullopt;
  });
  SetFocus(first);
  EXPECT_EQ(GetActiveWindow(), first);
  SetFocus(child);  // a focus change into another top-level window
  EXPECT_EQ(GetActiveWindow(), second);
  SetForegroundWindow(first);
  EXPECT_EQ(GetActiveWindow(), first);
  recorder.Take();
  EXPECT_TRUE(ClickActivate(child, kWmLButtonDown));
  EXPECT_EQ(GetActiveWindow(), second);
  EXPECT_EQ(recorder.Take(),
            (std::vector<std::string>{"child:MOUSEACTIVATE", "second:MOUSEACTIVATE",
                                      "first:ACTIVATE", "second:ACTIVATE"}));
  EXPECT_EQ(states, (std::vector<std::string>{"first=1/none", "first=0/second", "second=1/first",
                                              "second=0/first", "first=1/second", "first=0/second",
                                              "second=2/first"}));
  SetActiveWindow(kNoWindow);
  EXPECT_EQ(GetActiveWindow(), kNoWindow);
  EXPECT_EQ(states.back(), "second=0/none");
  recorder.SetReaction(nullptr);
}

TEST_F(Screen, TheThreadsWindowsHearWhenTheProgramGainsOrLosesTheActivation) {
  const WindowHandle first = Make("first", kNoWindow, kWsVisible, {0, 0, 100, 100});
  const WindowHandle second = Make("second", kNoWindow, kWsVisible, {0, 0, 100, 100});
  const WindowHandle hidden = Make("hidden", kNoWindow, 0, {0, 0, 10, 10});
  Make("child", second, kWsChild | kWsVisible, {0, 0, 10, 10});
  SetActiveWindow(kNoWindow);
  std::vector<std::string> told;
  recorder.SetReaction(
      [&](WindowHandle window, uint32_t message, WParam wParam, LParam) -> std::optional<LResult> {
        if (message != kWmActivate && message != kWmActivateApp) return std::nullopt;
        // Windows other tests of the thread left behind hear it too.
        if (window != first && window != second && window != hidden) return std::nullopt;
        const std::string name = window == first ? "first" : window == second ? "second" : "hidden";
        told.push_back(name + (message == kWmActivate ? " activate=" : " app=") +
                       std::to_string(wParam));
        return std::nullopt;
      });
  // Every top-level window of the thread, shown or not, newest first (the
  // child hears nothing); none when activation moves between them.
  SetActiveWindow(first);
  SetActiveWindow(second);
  SetActiveWindow(kNoWindow);
  EXPECT_EQ(told, (std::vector<std::string>{"hidden app=1", "second app=1", "first app=1",
                                            "first activate=1", "first activate=0",
                                            "second activate=1", "second activate=0",
                                            "hidden app=0", "second app=0", "first app=0"}));
  recorder.SetReaction(nullptr);
}

TEST_F(Screen, MouseActivationAnswersDecideOnActivationAndOnThePress) {
  const WindowHandle first = Make("first", kNoWindow, kWsVisible, {0, 0, 100, 100});
  const WindowHandle second = Make("second", kNoWindow, kWsVisible, {0, 0, 100, 100});
  const struct {
    LResult answer;
    bool activates;
    bool delivered;
  } cases[] = {{kMaActivate, true, true},
               {kMaActivateAndEat, true, false},
               {kMaNoActivate, false, true},
               {kMaNoActivateAndEat, false, false}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.answer);
    SetActiveWindow(first);
    WParam told = 0;
    LParam hit = 0;
    recorder.SetReaction([&](WindowHandle, uint32_t message, WParam wParam,
                             LParam lParam) -> std::optional<LResult> {
      if (message != kWmMouseActivate) return std::nullopt;
      told = wParam;
      hit = lParam;
      return each.answer;
    });
    EXPECT_EQ(ClickActivate(second, kWmRButtonDown), each.delivered);
    EXPECT_EQ(GetActiveWindow(), each.activates ? second : first);
    EXPECT_EQ(told, static_cast<WParam>(second));
    EXPECT_EQ(hit, static_cast<LParam>(1 | (kWmRButtonDown << 16)));
    recorder.SetReaction(nullptr);
  }
  // A click on the active window itself asks nothing.
  recorder.Take();
  EXPECT_TRUE(ClickActivate(GetActiveWindow(), kWmLButtonDown));
  EXPECT_EQ(recorder.Take(), std::vector<std::string>{});
}

TEST_F(Screen, ZOrderPlacementRestacksSiblingsWithoutMovingThem) {
  const WindowHandle top = Make("top", kNoWindow, kWsVisible, {0, 0, 100, 100});
  const WindowHandle a = Make("a", top, kWsChild | kWsVisible, {0, 0, 50, 50});
  const WindowHandle b = Make("b", top, kWsChild | kWsVisible, {0, 0, 50, 50});
  const WindowHandle c = Make("c", top, kWsChild | kWsVisible, {0, 0, 50, 50});
  const WindowHandle other = Make("other", kNoWindow, kWsVisible, {200, 200, 210, 210});
  constexpr uint32_t kPlaceOnly = kSwpNoMove | kSwpNoSize | kSwpNoActivate;
  const struct {
    WindowHandle window;
    WindowHandle insertAfter;
    WindowHandle onTop;  // under the point (5, 5) afterwards
  } cases[] = {{c, kHwndBottom, b}, {a, kHwndTop, a}, {a, c, b}, {c, b, b}, {c, kHwndTop, c}};
  recorder.Take();
  for (const auto& each : cases) {
    SCOPED_TRACE(&each - cases);
    ASSERT_TRUE(SetWindowPos(each.window, each.insertAfter, 9, 9, 1, 1, kPlaceOnly));
    EXPECT_EQ(WindowFromPoint({5, 5}), each.onTop);
  }
  Rect rect;
  GetWindowRect(c, rect);
  EXPECT_EQ(rect, (Rect{0, 0, 50, 50}));
  for (const std::string& line : recorder.Take()) {
    EXPECT_TRUE(line.ends_with("PAINT") || line.ends_with("ERASEBKGND")) << line;
  }
  // Only a sibling names a place.
  EXPECT_FALSE(SetWindowPos(a, other, 0, 0, 0, 0, kPlaceOnly));
  EXPECT_EQ(GetLastError(), 87u);
  // Moving and sizing go as MoveWindow goes.
  ASSERT_TRUE(SetWindowPos(b, kHwndTop, 20, 30, 5, 6, kSwpNoZOrder));
  GetWindowRect(b, rect);
  EXPECT_EQ(rect, (Rect{20, 30, 25, 36}));
}

TEST_F(Screen, RedrawOffDropsInvalidationUntilItIsOnAgain) {
  const WindowHandle top = Make("top", kNoWindow, kWsVisible, {0, 0, 100, 100});
  Pump();
  SendMessage(top, kWmSetRedraw, 0, 0);
  InvalidateRect(top, nullptr, true);
  Rect rect;
  EXPECT_FALSE(GetUpdateRect(top, rect));
  Message message;
  EXPECT_FALSE(PeekMessage(message, kNoWindow, kWmPaint, kWmPaint, kPmNoRemove));
  SendMessage(top, kWmSetRedraw, 1, 0);
  InvalidateRect(top, nullptr, true);
  ASSERT_TRUE(PeekMessage(message, kNoWindow, kWmPaint, kWmPaint, kPmNoRemove));
  EXPECT_EQ(message.window, top);
}

bool g_blinkGuardFired = false;

void BlinkGuard(WindowHandle, uint32_t, uintptr_t id, uint32_t) {
  KillTimer(kNoWindow, id);
  g_blinkGuardFired = true;
}

// Takes the thread's messages until the caret's drawn state is the one
// wanted (or, should it never come, a guard of ten seconds has passed).
bool PumpUntilCaretDrawn(bool drawn) {
  g_blinkGuardFired = false;
  const uintptr_t guard = SetTimer(kNoWindow, 0, 10000, BlinkGuard);
  Message message;
  while (IsCaretDrawn() != drawn && !g_blinkGuardFired &&
         GetMessage(message, kNoWindow, 0, 0) > 0) {
    DispatchMessage(message);
  }
  KillTimer(kNoWindow, guard);
  return IsCaretDrawn() == drawn;
}

TEST_F(Screen, AShownCaretBlinksWhileItsThreadTakesMessagesAndAMoveDrawsItAgain) {
  EXPECT_EQ(GetCaretBlinkTime(), 530u);
  EXPECT_FALSE(SetCaretBlinkTime(0));
  const WindowHandle top = Make("top", kNoWindow, kWsVisible, {0, 0, 10, 10});
  ASSERT_TRUE(CreateCaret(top, false, 2, 12));
  ASSERT_TRUE(SetCaretBlinkTime(10));
  EXPECT_FALSE(IsCaretDrawn());
  ShowCaret(top);
  EXPECT_TRUE(IsCaretDrawn());
  EXPECT_TRUE(PumpUntilCaretDrawn(false));
  EXPECT_TRUE(IsCaretShown());  // shown, in its off phase
  SetCaretPos(3, 4);
  EXPECT_TRUE(IsCaretDrawn());
  EXPECT_TRUE(PumpUntilCaretDrawn(false));
  EXPECT_TRUE(PumpUntilCaretDrawn(true));
  HideCaret(top);
  EXPECT_FALSE(IsCaretDrawn());
  ShowCaret(top);
  EXPECT_TRUE(IsCaretDrawn());
  ASSERT_TRUE(SetCaretBlinkTime(kCaretNoBlink));
  EXPECT_TRUE(IsCaretDrawn());
  DestroyCaret();
  EXPECT_FALSE(IsCaretDrawn());
  SetCaretBlinkTime(530);
}

TEST_F(Screen, CaretShowsAndHidesByCountAndScrollBarsKeepTheirPositionInRange) {
  const WindowHandle top = Make("top", kNoWindow, 0, {0, 0, 10, 10});
  EXPECT_FALSE(SetCaretPos(1, 2));
  ASSERT_TRUE(CreateCaret(top, false, 2, 12));
  EXPECT_FALSE(IsCaretShown());
  ShowCaret(top);
  EXPECT_TRUE(IsCaretShown());
  HideCaret(top);
  HideCaret(top);
  ShowCaret(top);
  EXPECT_FALSE(IsCaretShown());
  ShowCaret(top);
  EXPECT_TRUE(IsCaretShown());
  SetCaretPos(3, 4);
  Point at;
  ASSERT_TRUE(GetCaretPos(at));
  EXPECT_EQ(at, (Point{3, 4}));
  EXPECT_TRUE(DestroyCaret());
  EXPECT_FALSE(DestroyCaret());

  const WindowHandle bar =
      CreateWindowEx(0, u"scrollbar", u"", kWsChild | kSbsVert, 0, 0, 10, 100, top, 1, 0, nullptr);
  ASSERT_NE(bar, kNoWindow);
  const struct {
    int32_t minimum, maximum;
    uint32_t page;
    int32_t asked, expected;
  } cases[] = {{0, 100, 0, 150, 100}, {0, 100, 10, 150, 91}, {10, 20, 0, -5, 10}, {5, 1, 0, 3, 5}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.asked);
    ScrollInfo info;
    info.mask = kSifAll;
    info.minimum = each.minimum;
    info.maximum = each.maximum;
    info.page = each.page;
    info.position = each.asked;
    EXPECT_EQ(SetScrollInfo(bar, kSbCtl, info, true), each.expected);
  }
  EXPECT_EQ(SetScrollInfo(bar, 1, ScrollInfo{}, false), 0);
}

// A bar over ten thousand positions without a page still shows a square
TEST(SystemMetrics, TheDragThresholdIsTheLargerOfTheDragDistances) {
  EXPECT_EQ(GetDragThreshold(), std::max(GetSystemMetrics(kSmCxDrag), GetSystemMetrics(kSmCyDrag)));
  EXPECT_EQ(GetDragThreshold(), 4);
}

// thumb of the system's width, at its start and at its end.
TEST_F(Screen, AThumbIsNeverShorterThanTheSystemsThumb) {
  const WindowHandle top = Make("top", kNoWindow, kWsVisible, {0, 0, 300, 300});
  const int32_t least = GetSystemMetrics(kSmCyVThumb);
  ASSERT_EQ(least, GetSystemMetrics(kSmCxVScroll));
  ASSERT_EQ(GetSystemMetrics(kSmCxHThumb), least);
  const uint32_t shadow = 0xFF000000u | GetSysColor(kColorBtnShadow);
  const uint32_t face = 0xFF000000u | GetSysColor(kColorBtnFace);
  for (const bool vertical : {true, false}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    const int32_t width = vertical ? least : 200, height = vertical ? 200 : least;
    const uint32_t style = kWsChild | kWsVisible | (vertical ? kSbsVert : kSbsHorz);
    const WindowHandle bar =
        CreateWindowEx(0, u"scrollbar", u"", style, 0, 0, width, height, top, 1, 0, nullptr);
    ASSERT_NE(bar, kNoWindow);
    // The pixel at the given distance along the bar, in its middle across.
    const auto along = [&](int32_t at) {
      const Image shown = CaptureWindow(bar);
      return vertical ? shown.At(uint32_t(least / 2), uint32_t(at))
                      : shown.At(uint32_t(at), uint32_t(least / 2));
    };
    ScrollInfo info;
    info.mask = kSifAll;
    info.minimum = 0;
    info.maximum = 10000;
    info.page = 0;
    info.position = 0;
    SetScrollInfo(bar, kSbCtl, info, true);
    UpdateWindow(bar);
    EXPECT_EQ(along(0), shadow);
    EXPECT_EQ(along(least - 1), shadow);
    EXPECT_EQ(along(least), face);
    info.position = 10000;
    SetScrollInfo(bar, kSbCtl, info, true);
    UpdateWindow(bar);
    EXPECT_EQ(along(199 - least), face);
    EXPECT_EQ(along(200 - least), shadow);
    EXPECT_EQ(along(199), shadow);
    DestroyWindow(bar);
  }
}

struct SCaretEvent {
  uint32_t event;
  WindowHandle window;
  int32_t objectId;
  bool operator==(const SCaretEvent&) const = default;
};
std::vector<SCaretEvent> g_events;
WinEventHookHandle g_removeInside{};

void RecordEvent(WinEventHookHandle, uint32_t event, WindowHandle window, int32_t objectId, int32_t,
                 uint32_t threadId, uint32_t) {
  EXPECT_EQ(threadId, CurrentThreadId());
  g_events.push_back({event, window, objectId});
  if (g_removeInside != WinEventHookHandle{}) UnhookWinEvent(std::exchange(g_removeInside, {}));
}

TEST_F(Screen, TheCaretRaisesItsEventsAndIsReadBackInTheThreadsInformation) {
  const WindowHandle top = Make("top", kNoWindow, 0, {0, 0, 10, 10});
  EXPECT_EQ(SetWinEventHook(2, 1, &RecordEvent), WinEventHookHandle{});
  const WinEventHookHandle hook =
      SetWinEventHook(kEventObjectCreate, kEventObjectHide, &RecordEvent);
  ASSERT_NE(hook, WinEventHookHandle{});
  ASSERT_TRUE(CreateCaret(top, false, 2, 12));
  ShowCaret(top);
  SetCaretPos(3, 4);  // outside the hook's range
  HideCaret(top);
  GuiThreadInfo info;
  ASSERT_TRUE(GetGuiThreadInfo(0, info));
  EXPECT_EQ(info.caret, top);
  EXPECT_EQ(info.caretRect, (Rect{3, 4, 5, 16}));
  EXPECT_FALSE(GetGuiThreadInfo(CurrentThreadId() + 1, info));
  DestroyCaret();
  EXPECT_EQ(g_events, (std::vector<SCaretEvent>{{kEventObjectCreate, top, kObjIdCaret},
                                                {kEventObjectShow, top, kObjIdCaret},
                                                {kEventObjectHide, top, kObjIdCaret},
                                                {kEventObjectDestroy, top, kObjIdCaret}}));

  // A hook removed while another is told hears nothing more.
  const WinEventHookHandle second =
      SetWinEventHook(kEventObjectFocus, kEventObjectFocus, &RecordEvent);
  const WinEventHookHandle third =
      SetWinEventHook(kEventObjectFocus, kEventObjectFocus, &RecordEvent);
  g_events.clear();
  g_removeInside = third;
  NotifyWinEvent(kEventObjectFocus, top, kObjIdClient, 0);
  EXPECT_EQ(g_events.size(), 1u);
  for (WinEventHookHandle each : {hook, second}) EXPECT_TRUE(UnhookWinEvent(each));
  EXPECT_FALSE(UnhookWinEvent(third));
  g_events.clear();
}

TEST_F(Screen, MinimisingKeepsTheWindowVisibleAndItsPlacementRestoresIt) {
  const WindowHandle top = Make("top", kNoWindow, kWsVisible, {10, 20, 110, 120});
  WindowPlacement placement;
  ASSERT_TRUE(GetWindowPlacement(top, placement));
  EXPECT_EQ(placement.showCommand, kSwShowNormal);
  ShowWindow(top, kSwMinimize);
  EXPECT_TRUE(IsIconic(top));
  EXPECT_TRUE(IsWindowVisible(top));
  ShowWindow(top, kSwShow);  // leaves the state
  ASSERT_TRUE(GetWindowPlacement(top, placement));
  EXPECT_EQ(placement.showCommand, kSwShowMinimized);
  EXPECT_EQ(placement.normalPosition, (Rect{10, 20, 110, 120}));
  placement.showCommand = kSwShowNormal;
  placement.normalPosition = {30, 40, 90, 100};
  ASSERT_TRUE(SetWindowPlacement(top, placement));
  EXPECT_FALSE(IsIconic(top));
  Rect rect;
  GetWindowRect(top, rect);
  EXPECT_EQ(rect, (Rect{30, 40, 90, 100}));
  // Children are never minimised.
  const WindowHandle child = Make("child", top, kWsChild | kWsVisible, {0, 0, 5, 5});
  ShowWindow(child, kSwMinimize);
  EXPECT_FALSE(IsIconic(child));
}

TEST_F(Screen, TheForegroundWindowIsATopLevelWindowThatTakesTheFocus) {
  const WindowHandle first = Make("first", kNoWindow, kWsVisible, {0, 0, 100, 100});
  const WindowHandle second = Make("second", kNoWindow, kWsVisible, {50, 50, 150, 150});
  const WindowHandle child = Make("child", second, kWsChild | kWsVisible, {0, 0, 10, 10});
  ASSERT_TRUE(SetForegroundWindow(first));
  EXPECT_EQ(GetForegroundWindow(), first);
  EXPECT_EQ(GetFocus(), first);
  // The focus inside the new foreground window stays where it is.
  SetFocus(child);
  ASSERT_TRUE(SetForegroundWindow(child));
  EXPECT_EQ(GetForegroundWindow(), second);
  EXPECT_EQ(GetFocus(), child);
  DestroyWindow(second);
  EXPECT_EQ(GetForegroundWindow(), kNoWindow);
  EXPECT_FALSE(SetForegroundWindow(second));
  EXPECT_EQ(GetLastError(), 1400u);
}

TEST_F(Screen, TheForegroundWindowGetsTheDisplaysInputFocus) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(OpenWhenTheManagerIsQuiet(display)) << display.GetName();
  const WindowHandle first = Make("first", kNoWindow, 0, {0, 0, 100, 100});
  const WindowHandle second = Make("second", kNoWindow, 0, {50, 50, 150, 150});
  ShowWindow(first, kSwShow);
  ShowWindow(second, kSwShow);
  SyncDisplay();
  // A window manager gives the focus a while after it is asked.
  ASSERT_TRUE(SetForegroundWindow(first));
  EXPECT_TRUE(testsupport::PumpUntil([&] { return DisplayHasInputFocus(first); }));
  ASSERT_TRUE(SetForegroundWindow(second));
  EXPECT_TRUE(testsupport::PumpUntil([&] { return DisplayHasInputFocus(second); }));
  EXPECT_FALSE(DisplayHasInputFocus(first));
}

TEST_F(Screen, TheDisplayedScreenHoldsEveryWindowAtItsPlace) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(OpenWhenTheManagerIsQuiet(display)) << display.GetName();
  // A white window and a half-opaque one beside it, read back from the
  // screen where they stand.
  const WindowHandle white =
      CreateWindowEx(0, u"Static", u"", kWsPopup, 300, 200, 40, 30, kNoWindow, 0, 0, nullptr);
  const WindowHandle grey = CreateWindowEx(kWsExLayered, u"Static", u"", kWsPopup, 360, 200, 40, 30,
                                           kNoWindow, 0, 0, nullptr);
  m_windows.push_back(white);
  m_windows.push_back(grey);
  SetWindowOpacity(grey, 127);
  for (WindowHandle each : {white, grey}) {
    ShowWindow(each, kSwShow);
    UpdateWindow(each);
  }
  for (WindowHandle each : {white, grey}) testsupport::ReadDisplayedWindowWhenPainted(each);
  const Image screen = ReadDisplayedScreen();
  ASSERT_GE(screen.width, 400u);
  ASSERT_GE(screen.height, 230u);
  EXPECT_EQ(screen.At(320, 215), 0xFFFFFFFFu);
  EXPECT_EQ(screen.At(380, 215), 0xFF7F7F7Fu);
  EXPECT_EQ(screen.At(380, 215), ReadDisplayedWindow(grey).At(20, 15));
}

TEST_F(Screen, ALayeredWindowCarriesItsOpacityInItsPixelsOnTheDisplay) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(OpenWhenTheManagerIsQuiet(display)) << display.GetName();
  // Two white windows at half opacity: the layered one's pixels hold white
  // multiplied by the opacity, the other leaves it to the opacity hint.
  const WindowHandle layered = CreateWindowEx(kWsExLayered, u"Static", u"", kWsPopup, 0, 0, 40, 30,
                                              kNoWindow, 0, 0, nullptr);
  const WindowHandle plain =
      CreateWindowEx(0, u"Static", u"", kWsPopup, 50, 0, 40, 30, kNoWindow, 0, 0, nullptr);
  m_windows.push_back(layered);
  m_windows.push_back(plain);
  for (WindowHandle each : {layered, plain}) {
    SetWindowOpacity(each, 127);
    ShowWindow(each, kSwShow);
    UpdateWindow(each);
  }
  for (WindowHandle each : {layered, plain}) ASSERT_TRUE(ShownOnTheDisplay(each));
  Pump();
  SyncDisplay();
  const Image half = ReadDisplayedWindow(layered);
  ASSERT_EQ(half.width, 40u);
  EXPECT_EQ(half.At(20, 15), 0xFF7F7F7Fu);
  EXPECT_EQ(ReadDisplayedWindow(plain).At(20, 15), 0xFFFFFFFFu);
  // A new opacity paints the pixels again.
  SetWindowOpacity(layered, 255);
  Pump();
  SyncDisplay();
  EXPECT_EQ(ReadDisplayedWindow(layered).At(20, 15), 0xFFFFFFFFu);
}

// A modal box on another thread disables its owner, whose own thread's loop
// drops nothing: the display must not hand the disabled window its input.
TEST_F(Screen, ADisabledWindowTakesNoInputFromTheDisplay) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(OpenWhenTheManagerIsQuiet(display)) << display.GetName();
  const WindowHandle window = Make("owner", kNoWindow, kWsPopup, {100, 100, 300, 250});
  const WindowHandle other = Make("other", kNoWindow, kWsPopup, {400, 100, 500, 200});
  ShowWindow(window, kSwShow);
  ShowWindow(other, kSwShow);
  ASSERT_TRUE(ShownOnTheDisplay(other));
  ASSERT_TRUE(Foreground(window));
  Pump();
  recorder.Take();
  const uint32_t key = KeyCodeOfKeySymbol('a');
  auto click = [&](int32_t x) {
    ASSERT_TRUE(SynthesizePointerMove(x, 150));
    ASSERT_TRUE(SynthesizeButton(1, true));
    ASSERT_TRUE(SynthesizeButton(1, false));
  };
  auto type = [&] {
    ASSERT_TRUE(SynthesizeKey(key, true));
    ASSERT_TRUE(SynthesizeKey(key, false));
  };
  std::vector<std::string> lines;
  auto count = [&](const std::string& line) {
    for (std::string& taken : recorder.Take()) lines.push_back(std::move(taken));
    return std::count(lines.begin(), lines.end(), line);
  };
  // A click and a key for the disabled window, then a click on another
  // window: the server's events come in order, so once that click is in,
  // the first ones have been taken.
  EnableWindow(window, false);
  click(150);
  type();
  click(450);
  EXPECT_TRUE(testsupport::PumpUntil([&] { return count("other:0x0202") > 0; }));
  EXPECT_EQ(count("owner:0x0201"), 0);
  EXPECT_EQ(count("owner:0x0100"), 0);
  lines.clear();
  EnableWindow(window, true);
  click(150);
  type();
  EXPECT_TRUE(testsupport::PumpUntil([&] { return count("owner:0x0102") > 0; }));  // WM_CHAR
  EXPECT_EQ(count("owner:0x0201"), 1);  // WM_LBUTTONDOWN, not a double click
  EXPECT_EQ(count("owner:0x0202"), 1);
  EXPECT_EQ(count("owner:0x0100"), 1);  // WM_KEYDOWN
  EXPECT_EQ(count("owner:0x0102"), 1);
}

// Where the display's focus follows the pointer (no window manager gave it
// to a window, or it was left on the root), the display hands a key to the
// window under the pointer: over a window that never activates, such as a
// tool tip come up there, the key is still the focus's, also when the tip
// goes before the program takes the key.
TEST_F(Screen, AKeyTheDisplayGivesAWindowThatNeverActivatesGoesToTheFocus) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(OpenWhenTheManagerIsQuiet(display)) << display.GetName();
  const WindowHandle owner = Make("owner", kNoWindow, kWsPopup, {100, 100, 300, 250});
  ShowWindow(owner, kSwShow);
  ASSERT_TRUE(Foreground(owner));
  for (const bool tipGoes : {false, true}) {
    SCOPED_TRACE(tipGoes ? "the tip goes before the key is taken" : "the tip stays");
    const WindowHandle tip =
        Make("tip", kNoWindow, kWsPopup, {400, 100, 500, 200}, kWsExNoActivate);
    SetWindowText(tip, u"the tip under the pointer");
    ShowWindow(tip, kSwShow);
    SetFocus(owner);
    SyncDisplay();
    Pump();
    ASSERT_EQ(GetFocus(), owner);
    recorder.Take();

    // The key as the display sends it to the tip's own window.
    xcb_connection_t* connection = xcb_connect(display.GetName().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_window_t tipId = XCB_WINDOW_NONE;
    if (xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr)) {
      const xcb_window_t* children = xcb_query_tree_children(tree);
      for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_property_reply_t* name = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 64),
            nullptr);
        if (name == nullptr) continue;
        const std::string text(static_cast<const char*>(xcb_get_property_value(name)),
                               static_cast<size_t>(xcb_get_property_value_length(name)));
        if (text == "the tip under the pointer") tipId = children[i];
        free(name);
      }
      free(tree);
    }
    ASSERT_NE(tipId, static_cast<xcb_window_t>(XCB_WINDOW_NONE));
    xcb_key_press_event_t key{};
    key.response_type = XCB_KEY_PRESS;
    key.detail = static_cast<uint8_t>(KeyCodeOfKeySymbol('a'));
    key.root = root;
    key.event = tipId;
    key.same_screen = 1;
    xcb_send_event(connection, 0, tipId, XCB_EVENT_MASK_KEY_PRESS,
                   reinterpret_cast<const char*>(&key));
    xcb_flush(connection);
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    if (tipGoes) {
      // Read, not taken, as the tip goes.
      Message waiting;
      bool read = false;
      for (int look = 0; look < 20 && !read; ++look) {
        SyncDisplay();
        read = PeekMessage(waiting, kNoWindow, kWmKeyDown, kWmChar, kPmNoRemove);
      }
      ASSERT_TRUE(read);
      DestroyWindow(tip);
    }

    std::vector<std::string> lines;
    auto count = [&](const std::string& line) {
      for (std::string& taken : recorder.Take()) lines.push_back(std::move(taken));
      return std::count(lines.begin(), lines.end(), line);
    };
    // WM_CHAR, WM_KEYDOWN
    EXPECT_TRUE(testsupport::PumpUntil([&] { return count("owner:0x0102") > 0; }));
    EXPECT_EQ(count("owner:0x0100"), 1);
    EXPECT_EQ(count("tip:0x0100"), 0);
    EXPECT_EQ(count("tip:0x0102"), 0);
    if (!tipGoes) DestroyWindow(tip);
  }
}

// Input is read from the display ahead of its handling: a program that
// looks for keys while a click waits in its queue reads the keys typed
// after the click before the click has moved the focus. Those keys are
// still the window's that the click focused, as the user typed them.
TEST_F(Screen, KeysReadBeforeTheClickAheadOfThemIsHandledGoToTheWindowItFocused) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(OpenWhenTheManagerIsQuiet(display)) << display.GetName();
  const WindowHandle top = Make("top", kNoWindow, kWsPopup, {100, 100, 300, 200});
  const WindowHandle first = Make("first", top, kWsChild | kWsVisible, {10, 10, 60, 30});
  const WindowHandle second = Make("second", top, kWsChild | kWsVisible, {100, 10, 150, 30});
  ShowWindow(top, kSwShow);
  ASSERT_TRUE(Foreground(top));
  SetFocus(first);
  SyncDisplay();
  Pump();
  ASSERT_EQ(GetFocus(), first);
  // A press focuses the window pressed, as an edit field does.
  recorder.SetReaction(
      [](WindowHandle window, uint32_t message, WParam, LParam) -> std::optional<LResult> {
        if (message == kWmLButtonDown) SetFocus(window);
        return std::nullopt;
      });
  recorder.Take();

  // A click on the second window and a key right after it, in one burst.
  ASSERT_TRUE(SynthesizePointerMove(225, 120));
  ASSERT_TRUE(SynthesizeButton(1, true));
  ASSERT_TRUE(SynthesizeButton(1, false));
  const uint32_t a = KeyCodeOfKeySymbol('a');
  ASSERT_NE(a, 0u);
  ASSERT_TRUE(SynthesizeKey(a, true));
  ASSERT_TRUE(SynthesizeKey(a, false));
  SyncDisplay();
  // Looks for keys alone read on past the waiting click (the display's
  // events are all with the program once it has synced: a look reads one
  // press, or what follows it, at a time).
  Message key;
  bool keyWaits = false;
  for (int look = 0; look < 20 && !keyWaits; ++look) {
    keyWaits = PeekMessage(key, kNoWindow, kWmKeyDown, kWmChar, kPmNoRemove);
  }
  ASSERT_TRUE(keyWaits);
  std::vector<std::string> lines = recorder.Take();
  ASSERT_EQ(std::count(lines.begin(), lines.end(), "second:0x0201"), 0)
      << "the click was handled first";

  Pump();
  for (std::string& line : recorder.Take()) lines.push_back(std::move(line));
  EXPECT_EQ(GetFocus(), second);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "second:0x0201"), 1);  // WM_LBUTTONDOWN
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "second:0x0100"), 1);  // WM_KEYDOWN
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "second:0x0102"), 1);  // WM_CHAR
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "first:0x0102"), 0);
}

// A key read while a field had the focus, taken once a box that its window
// owns has opened and taken the focus (a command opened it meanwhile), is
// the box's: the field's window is disabled then.
TEST_F(Screen, KeysReadBeforeABoxOpenedAreTheBoxs) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(OpenWhenTheManagerIsQuiet(display)) << display.GetName();
  const WindowHandle top = Make("top", kNoWindow, kWsPopup, {100, 100, 300, 200});
  const WindowHandle field = Make("field", top, kWsChild | kWsVisible, {10, 10, 60, 30});
  ShowWindow(top, kSwShow);
  ASSERT_TRUE(Foreground(top));
  SetFocus(field);
  SyncDisplay();
  Pump();
  ASSERT_EQ(GetFocus(), field);
  recorder.Take();

  const uint32_t a = KeyCodeOfKeySymbol('a');
  ASSERT_NE(a, 0u);
  ASSERT_TRUE(SynthesizeKey(a, true));
  ASSERT_TRUE(SynthesizeKey(a, false));
  SyncDisplay();
  Message key;
  bool keyWaits = false;
  for (int look = 0; look < 20 && !keyWaits; ++look) {
    keyWaits = PeekMessage(key, kNoWindow, kWmKeyDown, kWmChar, kPmNoRemove);
  }
  ASSERT_TRUE(keyWaits);
  const WindowHandle box = Make("box", top, kWsPopup | kWsVisible, {150, 150, 250, 200});
  const WindowHandle boxField = Make("box field", box, kWsChild | kWsVisible, {10, 10, 60, 30});
  EnableWindow(top, false);
  SetFocus(boxField);

  Pump();
  const std::vector<std::string> lines = recorder.Take();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "box field:0x0102"), 1);  // WM_CHAR
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "field:0x0102"), 0);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "top:0x0102"), 0);
  DestroyWindow(box);
  EnableWindow(top, true);
}

TEST_F(Screen, TheDefaultProcedureTurnsTheRightButtonShiftF10AndTheMenuKeyIntoContextMenus) {
  const WindowHandle top = Make("top", kNoWindow, kWsVisible, {100, 50, 400, 250});
  const WindowHandle child = Make("child", top, kWsChild | kWsVisible, {10, 20, 110, 70});
  const struct {
    const char* name;
    WindowHandle window;
    uint32_t message;
    WParam wParam;
    LParam lParam;
    bool shift;
    std::vector<std::string> expected;
  } cases[] = {
      {"right button up on the child",
       child,
       kWmRButtonUp,
       0,
       (6 << 16) | 5,
       false,
       {"child:115,76", "top:115,76 from below"}},
      {"right button up on the top window",
       top,
       kWmRButtonUp,
       0,
       (2 << 16) | 1,
       false,
       {"top:101,52"}},
      {"right button down", child, kWmRButtonDown, 0, 0, false, {}},
      {"shift+F10", child, kWmKeyDown, kVkF10, 0, true, {"child:-1,-1", "top:-1,-1 from below"}},
      {"shift+F10 as a system key", top, kWmSysKeyDown, kVkF10, 0, true, {"top:-1,-1"}},
      {"F10 alone", top, kWmKeyDown, kVkF10, 0, false, {}},
      {"menu key released", top, kWmKeyUp, kVkApps, 0, false, {"top:-1,-1"}},
      {"menu key pressed", top, kWmKeyDown, kVkApps, 0, false, {}},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    auto heard = std::make_shared<std::vector<std::string>>();
    recorder.SetReaction([heard, top](WindowHandle window, uint32_t message, WParam wParam,
                                      LParam lParam) -> std::optional<LResult> {
      if (message != kWmContextMenu) return std::nullopt;
      heard->push_back((window == top ? "top:" : "child:") +
                       std::to_string(static_cast<int16_t>(lParam & 0xFFFF)) + "," +
                       std::to_string(static_cast<int16_t>((lParam >> 16) & 0xFFFF)) +
                       (static_cast<WindowHandle>(wParam) == window ? "" : " from below"));
      if (window == top) return LResult{0};
      return std::nullopt;
    });
    SetKeyDown(kVkShift, each.shift);
    SendMessage(each.window, each.message, each.wParam, each.lParam);
    SetKeyDown(kVkShift, false);
    EXPECT_EQ(*heard, each.expected);
  }
}

// On the display: a real right click and a real menu key reach the window
// as context-menu requests through its default procedure.
TEST_F(Screen, ARightClickAndTheMenuKeyOnTheDisplayAskForAContextMenu) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(OpenWhenTheManagerIsQuiet(display)) << display.GetName();
  const WindowHandle window = Make("owner", kNoWindow, kWsPopup, {100, 100, 300, 250});
  ShowWindow(window, kSwShow);
  ASSERT_TRUE(Foreground(window));
  Pump();
  std::vector<LParam> heard;
  recorder.SetReaction(
      [&heard](WindowHandle, uint32_t message, WParam, LParam lParam) -> std::optional<LResult> {
        if (message == kWmContextMenu) heard.push_back(lParam & 0xFFFFFFFF);
        return std::nullopt;
      });
  ASSERT_TRUE(SynthesizePointerMove(150, 160));
  ASSERT_TRUE(SynthesizeButton(3, true));
  ASSERT_TRUE(SynthesizeButton(3, false));
  EXPECT_TRUE(testsupport::PumpUntil([&] { return !heard.empty(); }));
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], (LParam{160} << 16) | 150);
  const uint32_t menuKey = KeyCodeOfKeySymbol(0xff67);  // the Menu key symbol
  if (menuKey == 0) GTEST_SKIP() << "no menu key in the layout";
  ASSERT_TRUE(SynthesizeKey(menuKey, true));
  ASSERT_TRUE(SynthesizeKey(menuKey, false));
  EXPECT_TRUE(testsupport::PumpUntil([&] { return heard.size() > 1; }));
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1], LParam{0xFFFFFFFF});
}

// A shortcut typed in one burst (Control down, P, Control up) before the
// program looks: each key message reads the keys as they were when it was
// typed, so P is handled with Control down, and Control is up afterwards.
TEST_F(Screen, KeysReadAsTheyWereWhenTheMessageBeingHandledWasTyped) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(OpenWhenTheManagerIsQuiet(display)) << display.GetName();
  const WindowHandle window = Make("owner", kNoWindow, kWsPopup, {100, 100, 300, 250});
  ShowWindow(window, kSwShow);
  ASSERT_TRUE(Foreground(window));
  Pump();
  std::vector<std::string> heard;
  recorder.SetReaction(
      [&heard](WindowHandle, uint32_t message, WParam wParam, LParam) -> std::optional<LResult> {
        if (message != kWmKeyDown && message != kWmKeyUp) return std::nullopt;
        heard.push_back((message == kWmKeyDown ? "down " : "up ") + std::to_string(wParam) +
                        (GetKeyState(kVkControl) < 0 ? " control" : ""));
        return std::nullopt;
      });
  const uint32_t control = KeyCodeOfKeySymbol(0xFFE3);
  const uint32_t p = KeyCodeOfKeySymbol('p');
  ASSERT_NE(control, 0u);
  ASSERT_NE(p, 0u);
  ASSERT_TRUE(SynthesizeKey(control, true));
  ASSERT_TRUE(SynthesizeKey(p, true));
  ASSERT_TRUE(SynthesizeKey(p, false));
  ASSERT_TRUE(SynthesizeKey(control, false));
  SyncDisplay();
  EXPECT_TRUE(testsupport::PumpUntil([&] { return heard.size() >= 4; }));
  EXPECT_EQ(heard, (std::vector<std::string>{"down 17 control", "down 80 control", "up 80 control",
                                             "up 17"}));
  EXPECT_GE(GetKeyState(kVkControl), 0);
}

// Alt let go and a letter typed at once, before the program takes the
// release: the letter is typed as a letter, not as an Alt shortcut.
TEST_F(Screen, ALetterTypedRightAfterAltIsLetGoIsTyped) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(OpenWhenTheManagerIsQuiet(display)) << display.GetName();
  const WindowHandle window = Make("owner", kNoWindow, kWsPopup, {100, 100, 300, 250});
  ShowWindow(window, kSwShow);
  ASSERT_TRUE(Foreground(window));
  Pump();
  std::vector<std::string> heard;
  recorder.SetReaction([&heard](WindowHandle, uint32_t message, WParam wParam,
                                LParam lParam) -> std::optional<LResult> {
    static const std::map<uint32_t, std::string> kNames{{kWmKeyDown, "down"},
                                                        {kWmKeyUp, "up"},
                                                        {kWmSysKeyDown, "sysdown"},
                                                        {kWmSysKeyUp, "sysup"},
                                                        {kWmChar, "char"}};
    const auto name = kNames.find(message);
    if (name == kNames.end()) return std::nullopt;
    heard.push_back(name->second + " " + std::to_string(wParam) +
                    ((lParam & (LParam{1} << 29)) != 0 ? " alt" : ""));
    return LResult{0};
  });
  const uint32_t alt = KeyCodeOfKeySymbol(0xFFE9);
  const uint32_t f = KeyCodeOfKeySymbol('f');
  ASSERT_NE(alt, 0u);
  ASSERT_NE(f, 0u);
  ASSERT_TRUE(SynthesizeKey(alt, true));
  SyncDisplay();
  ASSERT_TRUE(testsupport::PumpUntil([&] { return !heard.empty(); }));
  ASSERT_TRUE(SynthesizeKey(alt, false));
  ASSERT_TRUE(SynthesizeKey(f, true));
  ASSERT_TRUE(SynthesizeKey(f, false));
  SyncDisplay();
  EXPECT_TRUE(testsupport::PumpUntil([&] { return heard.size() >= 5; }));
  EXPECT_EQ(heard, (std::vector<std::string>{"sysdown 18 alt", "sysup 18 alt", "down 70",
                                             "char 102", "up 70"}));
  EXPECT_GE(GetKeyState(kVkMenu), 0);
}

// A key let go while the window that gets it is destroyed before its
// queue is read: the release is not lost with the window, so the key is
// not left down.
TEST_F(Screen, AKeyLetGoAsItsWindowIsDestroyedIsUp) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(OpenWhenTheManagerIsQuiet(display)) << display.GetName();
  const WindowHandle window = Make("owner", kNoWindow, kWsPopup, {100, 100, 300, 250});
  ShowWindow(window, kSwShow);
  ASSERT_TRUE(Foreground(window));
  Pump();
  const uint32_t control = KeyCodeOfKeySymbol(0xFFE3);
  ASSERT_NE(control, 0u);
  ASSERT_TRUE(SynthesizeKey(control, true));
  SyncDisplay();
  ASSERT_TRUE(testsupport::PumpUntil([] { return GetKeyState(kVkControl) < 0; }));
  ASSERT_TRUE(SynthesizeKey(control, false));
  SyncDisplay();
  // Reads the display until the release waits in the queue, without taking it.
  Message message;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!PeekMessage(message, window, kWmKeyUp, kWmKeyUp, kPmNoRemove) &&
         std::chrono::steady_clock::now() < deadline) {
    MsgWaitForMultipleObjectsEx({}, 500, kQsAllInput, 0);
  }
  ASSERT_EQ(message.message, kWmKeyUp);
  EXPECT_LT(GetKeyState(kVkControl), 0);
  ASSERT_TRUE(DestroyWindow(window));
  EXPECT_GE(GetKeyState(kVkControl), 0);
}

// A 16 × 16 cursor: a black square with a white centre, clear around it.
struct CursorPlanes {
  CursorPlanes() {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const bool inside = x >= 2 && x < 14 && y >= 2 && y < 14;
        const bool centre = x >= 6 && x < 10 && y >= 6 && y < 10;
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
        if (!inside) andPlane[y * 2 + x / 8] |= bit;
        if (centre) xorPlane[y * 2 + x / 8] |= bit;
      }
    }
  }
  uint8_t andPlane[32] = {};
  uint8_t xorPlane[32] = {};
};

TEST_F(Screen, CreatedCursorsShowUntilDestroyedAndBadShapesAreRefused) {
  const CursorPlanes planes;
  struct Bad {
    int32_t hotX, hotY, width, height;
  };
  for (const Bad bad :
       {Bad{0, 0, 0, 16}, Bad{0, 0, 16, 65}, Bad{16, 0, 16, 16}, Bad{-1, 0, 16, 16}}) {
    SCOPED_TRACE(testing::Message()
                 << bad.hotX << "," << bad.hotY << " " << bad.width << "x" << bad.height);
    EXPECT_EQ(CreateCursor(0, bad.hotX, bad.hotY, bad.width, bad.height, planes.andPlane,
                           planes.xorPlane),
              kNoCursor);
    EXPECT_EQ(GetLastError(), 87u);
  }
  const CursorHandle first = CreateCursor(0, 8, 8, 16, 16, planes.andPlane, planes.xorPlane);
  const CursorHandle second = CreateCursor(0, 0, 0, 16, 16, planes.andPlane, planes.xorPlane);
  ASSERT_NE(first, kNoCursor);
  ASSERT_NE(second, kNoCursor);
  EXPECT_NE(first, second);
  EXPECT_NE(first, LoadCursor(0, kIdcArrow));

  const CursorHandle before = SetCursor(first);
  EXPECT_EQ(GetCursor(), first);
  EXPECT_TRUE(DestroyCursor(second));
  EXPECT_EQ(GetCursor(), first);  // another cursor's end leaves the shown one
  EXPECT_TRUE(DestroyCursor(first));
  EXPECT_EQ(GetCursor(), LoadCursor(0, kIdcArrow));
  EXPECT_FALSE(DestroyCursor(first));
  EXPECT_TRUE(DestroyCursor(LoadCursor(0, kIdcArrow)));  // system cursors stay
  SetCursor(before);
}

// On the X server that SG_TEST_DISPLAY names: the cursor is made there over
// a shown window, and going away while shown leaves the window working.
TEST_F(Screen, ACreatedCursorShowsOnTheDisplay) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(OpenWhenTheManagerIsQuiet(display)) << display.GetName();
  const CursorPlanes planes;
  const WindowHandle window = Make("window", kNoWindow, kWsPopup, {0, 0, 60, 60});
  ShowWindow(window, kSwShow);
  ASSERT_TRUE(ShownOnTheDisplay(window));
  const CursorHandle cursor = CreateCursor(0, 8, 8, 16, 16, planes.andPlane, planes.xorPlane);
  ASSERT_NE(cursor, kNoCursor);
  const CursorHandle before = SetCursor(cursor);
  SyncDisplay();
  EXPECT_TRUE(DestroyCursor(cursor));
  SyncDisplay();
  EXPECT_EQ(ReadDisplayedWindow(window).width, 60u);
  SetCursor(before);
}

// The bell rings on a display and nowhere headless.
TEST_F(Screen, TheBellRingsOnlyOnADisplay) {
  EXPECT_FALSE(Beep());
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(OpenWhenTheManagerIsQuiet(display)) << display.GetName();
  EXPECT_TRUE(Beep());
}

}  // namespace
}  // namespace platform

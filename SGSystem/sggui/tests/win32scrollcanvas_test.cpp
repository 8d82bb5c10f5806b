/*
 * Drives a scroll canvas, and the window template TAbstractWindow, with platform messages and
 * checks what comes out. The fixture opens a parent window with a canvas over it; a test registers
 * the recorder as a listener, sends mouse, key, wheel or scroll messages, and compares the
 * recorded texts in order. Sent messages are handled before the call returns, while layout and
 * painting wait in the queue until Pump runs. Capture, cursor position and wheel setting belong to
 * the platform and not to the canvas, so tests set what they depend on and the teardown resets
 * capture and wheel lines. The last two tests use the template without the fixture, to check who
 * owns a window.
 */
#include "sggui/nativewindow/win32scrollcanvas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "sggui/listeners.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/throwsat.h"

namespace sggui::win32 {
namespace {

constexpr int32_t kParentWidth = 300;
constexpr int32_t kParentHeight = 200;

// Dispatches whatever is queued and returns once the queue is empty. It peeks instead of waiting,
// so it does not block when nothing has been posted.
void Pump() {
  platform::Message message;
  while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    platform::DispatchMessage(message);
  }
}

// Builds a message parameter from two 16-bit halves. Each goes through uint16_t first, since a
// negative low half would otherwise spread its sign over the high one: Pack(0, -120) is 0xFF880000
// and Pack(-1, -1) is 0xFFFFFFFF.
platform::LParam Pack(int32_t low, int32_t high) {
  return static_cast<platform::LParam>((static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16) |
                                       static_cast<uint16_t>(low));
}

// Every event that reaches the canvas's listeners, as text, in order.
class Recorder : public IScrollListener,
                 public IMouseMotionListener,
                 public IMouseButtonListener,
                 public IContextMenuListener,
                 public IPaintListener {
 public:
  std::vector<std::string> events;
  // What Paint runs on the graphics it receives; while it is empty, painting records and draws
  // nothing. Paint adds no entry to the events either way.
  std::function<void(IGraphics&)> painter;

  void ScrollTrack(int32_t position) override { Note("Track", position); }
  // The reference argument is left as it came, here and in the four step events below, so the
  // recorder never asks for another position. That is why repeated steps keep reporting the same
  // number.
  void ScrollTo(int32_t position, int32_t&) override { Note("To", position); }
  void ScrollBlockIncrement(int32_t position, int32_t&) override {
    Note("BlockIncrement", position);
  }
  void ScrollBlockDecrement(int32_t position, int32_t&) override {
    Note("BlockDecrement", position);
  }
  void ScrollIncrement(int32_t position, int32_t&) override { Note("Increment", position); }
  void ScrollDecrement(int32_t position, int32_t&) override { Note("Decrement", position); }
  void MouseMove(int32_t, const CPoint& point) override { Note("Move", point.x, point.y); }
  void MouseEntered(int32_t, const CPoint& point) override { Note("Entered", point.x, point.y); }
  void MouseExited(int32_t) override { events.push_back("Exited"); }
  void SelectButtonDblClick(int32_t, const CPoint&) override {}
  void SelectButtonDown(int32_t modifiers, const CPoint& p) override {
    Note("SelectDown", modifiers, p.x);
  }
  void SelectButtonUp(int32_t modifiers, const CPoint& p) override {
    Note("SelectUp", modifiers, p.x);
  }
  // Menu and middle buttons are ignored, so a test that sends them sees no entry in the events.
  void MenuButtonDblClick(int32_t, const CPoint&) override {}
  void MenuButtonDown(int32_t, const CPoint&) override {}
  void MenuButtonUp(int32_t, const CPoint&) override {}
  void MiddleButtonDblClick(int32_t, const CPoint&) override {}
  void MiddleButtonDown(int32_t, const CPoint&) override {}
  void MiddleButtonUp(int32_t, const CPoint&) override {}
  void ContextMenu(const CPoint& point) override { Note("ContextMenu", point.x, point.y); }
  void Paint(IGraphics& graphics) override {
    if (painter) painter(graphics);
  }

  // Hands over the events and leaves the list empty, so each expectation covers only what happened
  // since the last call.
  std::vector<std::string> Take() { return std::exchange(events, {}); }

 private:
  // INT32_MIN stands for no second number: Note("To", 5) gives "To 5", and Note("Move", 5, 6)
  // gives "Move 5 6".
  void Note(const std::string& what, int32_t a, int32_t b = INT32_MIN) {
    events.push_back(what + " " + std::to_string(a) +
                     (b == INT32_MIN ? "" : " " + std::to_string(b)));
  }
};

// A 300 × 200 top-level window with a canvas over it, laid out.
class CanvasTest : public ::testing::Test {
 protected:
  // Creates the parent at 0, 0 so that screen, parent and canvas coordinates are the same numbers,
  // which the tests rely on when they compare rectangles and send points. A failed assertion in
  // here leaves only this method, and the test body would still run.
  void Open(bool vertical, bool horizontal) {
    m_parent = platform::CreateWindowEx(0, u"Static", u"", platform::kWsVisible, 0, 0, kParentWidth,
                                        kParentHeight, platform::kNoWindow, 0, 0, nullptr);
    ASSERT_NE(m_parent, platform::kNoWindow);
    m_canvas = std::make_unique<CWin32ScrollCanvas>();
    m_canvas->Create(m_parent, CRect(0, 0, kParentWidth, kParentHeight), vertical, horizontal, 0, 0,
                     0, false);
    // The bars get their places from a size message that is posted, not sent, so they are not laid
    // out until the queue has been emptied.
    Pump();
  }
  void TearDown() override {
    // The canvas goes first, while its parent and the recorder it may still call are alive.
    // Destroying the parent first would take the child windows with it, before the canvas object
    // closes its own.
    m_canvas.reset();
    if (platform::IsWindow(m_parent)) platform::DestroyWindow(m_parent);
    // Wheel lines and capture outlast the window, so they are put back for the next test. One test
    // relies on three lines without setting them itself.
    platform::SetWheelScrollLines(3);
    platform::ReleaseCapture();
  }
  platform::WindowHandle Canvas() const { return m_canvas->GetHWND(); }
  // Finds a bar by walking the canvas's child windows and comparing control ids. A bar that does
  // not exist gives an empty rectangle, which fails the comparison instead of stopping the test.
  platform::Rect BarRect(intptr_t id) const {
    for (auto child = platform::GetWindow(Canvas(), platform::kGwChild);
         child != platform::kNoWindow; child = platform::GetWindow(child, platform::kGwHwndNext)) {
      if (platform::GetWindowLongPtr(child, platform::kGwlpId) == id) {
        platform::Rect rect;
        platform::GetWindowRect(child, rect);
        return rect;
      }
    }
    return {};
  }

  platform::WindowHandle m_parent = platform::kNoWindow;
  std::unique_ptr<CWin32ScrollCanvas> m_canvas;
  // Registered with the canvas by plain pointer. Members are destroyed in reverse order, so this
  // one would go before the canvas if TearDown did not reset the canvas earlier.
  Recorder m_recorder;
};

TEST_F(CanvasTest, LaysOutBothBarsAfterThePostedSizeMessageOnEitherSide) {
  Open(true, true);
  const int32_t barWidth = CWin32ScrollCanvas::GetVerticalBarWidth();
  const int32_t barHeight = CWin32ScrollCanvas::GetHorizontalBarHeight();
  EXPECT_EQ(barWidth, platform::GetSystemMetrics(platform::kSmCxVScroll));
  // The insets run top, left, bottom, right: the vertical bar takes its width from the right side
  // here, and from the left side after the switch to right to left.
  EXPECT_EQ(m_canvas->GetInsets(), CInsets(0, 0, barHeight, barWidth));
  // Each bar stops short of the other by the other's thickness, which leaves a free square in the
  // bottom right corner.
  EXPECT_EQ(BarRect(kVerticalScrollBarId),
            (platform::Rect{kParentWidth - barWidth, 0, kParentWidth, kParentHeight - barHeight}));
  EXPECT_EQ(BarRect(kHorizontalScrollBarId),
            (platform::Rect{0, kParentHeight - barHeight, kParentWidth - barWidth, kParentHeight}));
  EXPECT_EQ(m_canvas->GetClientArea(),
            CRect(0, 0, kParentWidth - barWidth, kParentHeight - barHeight));

  // Right to left: the vertical bar at x 0, the horizontal one beside it.
  m_canvas->SetRightToLeftReading(true);
  platform::PostMessage(Canvas(), platform::kWmSize, 0, 0);
  Pump();
  EXPECT_EQ(m_canvas->GetInsets(), CInsets(0, barWidth, barHeight, 0));
  EXPECT_EQ(BarRect(kVerticalScrollBarId),
            (platform::Rect{0, 0, barWidth, kParentHeight - barHeight}));
  EXPECT_EQ(BarRect(kHorizontalScrollBarId),
            (platform::Rect{barWidth, kParentHeight - barHeight, kParentWidth, kParentHeight}));
  EXPECT_NE(platform::GetWindowLongPtr(Canvas(), platform::kGwlExStyle) & platform::kWsExRtlReading,
            0);
  // Changing the reading order lays the bars out again by itself.
  m_canvas->SetRightToLeftReading(false);
  Pump();
  EXPECT_EQ(BarRect(kVerticalScrollBarId),
            (platform::Rect{kParentWidth - barWidth, 0, kParentWidth, kParentHeight - barHeight}));
  EXPECT_EQ(BarRect(kHorizontalScrollBarId),
            (platform::Rect{0, kParentHeight - barHeight, kParentWidth - barWidth, kParentHeight}));

  // Enabling a shown bar again makes no second one; disabling removes it.
  m_canvas->EnableVerticalScrollBar(true);
  // Counts all child windows of the canvas, since looking up an id would stop at the first match
  // and miss a duplicate.
  int bars = 0;
  for (auto child = platform::GetWindow(Canvas(), platform::kGwChild); child != platform::kNoWindow;
       child = platform::GetWindow(child, platform::kGwHwndNext)) {
    ++bars;
  }
  EXPECT_EQ(bars, 2);
  m_canvas->EnableVerticalScrollBar(false);
  EXPECT_FALSE(m_canvas->HasVerticalScrollBar());
  EXPECT_THROW(m_canvas->GetVerticalScrollBar(), CScrollBarNotAvailableException);
}

TEST_F(CanvasTest, WheelScrollsByTheUsersLinesBoundedAndByPages) {
  struct Case {
    uint32_t lines;
    int32_t delta;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> threeDown(3, "Increment 0");
  // Steps are lines * |delta| / 120, at least 1 and at most 100. With 3 lines a delta of 40 gives
  // 1, and -20 gives 0.5, raised to 1. Even a setting of 0 lines moves one step, and 1000 lines
  // stop at 100. In page mode each 120 is one block, so 240 gives two. A positive delta scrolls
  // back.
  const std::vector<Case> cases{
      {3, -120, threeDown},
      {3, 120, std::vector<std::string>(3, "Decrement 0")},
      {3, 40, {"Decrement 0"}},
      {3, -20, {"Increment 0"}},
      {0, -120, {"Increment 0"}},
      {platform::kWheelPageScroll, -120, {"BlockIncrement 0"}},
      {platform::kWheelPageScroll, 240, {"BlockDecrement 0", "BlockDecrement 0"}},
      {platform::kWheelPageScroll, 20, {"BlockDecrement 0"}},
      {1000, -120, std::vector<std::string>(100, "Increment 0")},
  };
  Open(true, true);
  // Both bars exist but only the vertical one is listened to: it is the one the wheel has to move
  // when there is a choice.
  m_canvas->GetVerticalScrollBar().AddScrollListener(&m_recorder);
  for (const Case& each : cases) {
    SCOPED_TRACE(std::to_string(each.lines) + " lines, delta " + std::to_string(each.delta));
    platform::SetWheelScrollLines(each.lines);
    // The wheel delta is in the high half of the first parameter; the low half, for held keys and
    // buttons, is zero.
    EXPECT_EQ(platform::SendMessage(Canvas(), platform::kWmMouseWheel,
                                    static_cast<platform::WParam>(Pack(0, each.delta)), 0),
              0);
    EXPECT_EQ(m_recorder.Take(), each.expected);
  }
  // The wheel does not take the focus.
  EXPECT_FALSE(m_canvas->HasFocus());
}

TEST_F(CanvasTest, WheelWithoutBarsDoesNothingAndAHorizontalBarAloneScrolls) {
  Open(false, false);
  // With no bar to move, the message still has to count as handled and return 0.
  EXPECT_EQ(platform::SendMessage(Canvas(), platform::kWmMouseWheel,
                                  static_cast<platform::WParam>(Pack(0, -120)), 0),
            0);
  m_canvas->EnableHorizontalScrollBar(true);
  m_canvas->GetHorizontalScrollBar().AddScrollListener(&m_recorder);
  platform::SendMessage(Canvas(), platform::kWmMouseWheel,
                        static_cast<platform::WParam>(Pack(0, 120)), 0);
  // Three steps come from the wheel setting of 3 lines that the fixture's teardown restores.
  EXPECT_EQ(m_recorder.Take(), std::vector<std::string>(3, "Decrement 0"));
}

TEST_F(CanvasTest, MirroredHorizontalBarReportsPositionsFromTheRightAndSwapsDirections) {
  Open(true, true);
  m_canvas->SetRightToLeftReading(true);
  IScrollBar& bar = m_canvas->GetHorizontalScrollBar();
  bar.AddScrollListener(&m_recorder);
  bar.SetRange({100, 0});
  // The program works with positions counted from the right, the platform with positions from the
  // left: 30 of 100 has to be stored as 100 - 30 = 70, while GetPosition still answers 30.
  bar.SetPosition(30);
  EXPECT_EQ(bar.GetPosition(), 30);
  platform::ScrollInfo info;
  info.mask = platform::kSifPos;
  platform::WindowHandle horizontal = platform::kNoWindow;
  // The messages below carry the bar's own handle, which is how the canvas tells which bar sent
  // them. Two bars exist, so the horizontal one is picked out by its id.
  for (auto child = platform::GetWindow(Canvas(), platform::kGwChild); child != platform::kNoWindow;
       child = platform::GetWindow(child, platform::kGwHwndNext)) {
    if (platform::GetWindowLongPtr(child, platform::kGwlpId) == kHorizontalScrollBarId)
      horizontal = child;
  }
  platform::GetScrollInfo(horizontal, platform::kSbCtl, info);
  EXPECT_EQ(info.position, 70);

  // Up and down swap for lines and pages, because moving left raises a mirrored position. The
  // platform's top is the left end and so means 100, and its bottom means 0.
  const struct {
    int32_t code;
    std::string expected;
  } cases[] = {{platform::kSbLineUp, "Increment 30"},
               {platform::kSbLineDown, "Decrement 30"},
               {platform::kSbPageUp, "BlockIncrement 30"},
               {platform::kSbPageDown, "BlockDecrement 30"},
               {platform::kSbTop, "To 100"},
               {platform::kSbBottom, "To 0"}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.code);
    platform::SendMessage(Canvas(), platform::kWmHScroll, static_cast<platform::WParam>(each.code),
                          static_cast<platform::LParam>(horizontal));
    EXPECT_EQ(m_recorder.Take(), std::vector<std::string>{each.expected});
  }
  // With a page the thumb stops short of the maximum: positions mirror
  // over the places it can take, so both ends stay reachable.
  bar.SetPageSize(10);
  bar.SetPosition(0);
  EXPECT_EQ(bar.GetPosition(), 0);
  platform::GetScrollInfo(horizontal, platform::kSbCtl, info);
  EXPECT_EQ(info.position, 91);
  bar.SetPosition(91);
  EXPECT_EQ(bar.GetPosition(), 91);
  // The platform reports a thumb released at 81, which has to reach the listener as 91 - 81 = 10.
  // Top is position 0 for the platform and therefore 91.
  platform::SetScrollTrackPosition(horizontal, 81);
  platform::SendMessage(Canvas(), platform::kWmHScroll, platform::kSbThumbPosition,
                        static_cast<platform::LParam>(horizontal));
  platform::SendMessage(Canvas(), platform::kWmHScroll, platform::kSbTop,
                        static_cast<platform::LParam>(horizontal));
  EXPECT_EQ(m_recorder.Take(), (std::vector<std::string>{"To 10", "To 91"}));
  // A scroll message takes the focus.
  EXPECT_TRUE(m_canvas->HasFocus());
}

TEST_F(CanvasTest, DraggingTheThumbTracksEveryMoveAndEndsWithOneScrollTo) {
  Open(true, false);
  IScrollBar& bar = m_canvas->GetVerticalScrollBar();
  bar.AddScrollListener(&m_recorder);
  bar.SetRange({100, 0});
  // Only the vertical bar was asked for, so the first child is that bar.
  platform::WindowHandle vertical = platform::GetWindow(Canvas(), platform::kGwChild);
  for (const int32_t track : {10, 20}) {
    platform::SetScrollTrackPosition(vertical, track);
    platform::SendMessage(Canvas(), platform::kWmVScroll, platform::kSbThumbTrack,
                          static_cast<platform::LParam>(vertical));
  }
  // The release carries no position of its own; the bar's last track position, 20, is what the
  // listener gets.
  platform::SendMessage(Canvas(), platform::kWmVScroll, platform::kSbThumbPosition,
                        static_cast<platform::LParam>(vertical));
  EXPECT_EQ(m_recorder.Take(), (std::vector<std::string>{"Track 10", "Track 20", "To 20"}));
}

TEST_F(CanvasTest, TheBarItselfPagesOnTrackClicksAndDragsItsThumb) {
  Open(true, false);
  IScrollBar& bar = m_canvas->GetVerticalScrollBar();
  bar.AddScrollListener(&m_recorder);
  bar.SetRange({100, 0});
  bar.SetPageSize(10);
  const platform::WindowHandle vertical = platform::GetWindow(Canvas(), platform::kGwChild);
  // 200 pixels for 101 positions showing 10: a thumb of 19 pixels at the
  // top, 181 pixels to move over 91 positions.
  platform::SendMessage(vertical, platform::kWmLButtonDown, 1, Pack(5, 150));
  EXPECT_EQ(m_recorder.Take(), (std::vector<std::string>{"BlockIncrement 0"}));
  // Inside the thumb: the bar takes the capture, so that moves still reach it after the pointer
  // has left its narrow strip.
  platform::SendMessage(vertical, platform::kWmLButtonDown, 1, Pack(5, 5));
  EXPECT_EQ(platform::GetCapture(), vertical);
  // The drag is measured from where the thumb was gripped, y 5. A move to 95 is 90 pixels, and 90
  // * 91 / 181 = 45. A move to 500 goes past the end and is held at 91.
  platform::SendMessage(vertical, platform::kWmMouseMove, 1, Pack(5, 95));
  platform::SendMessage(vertical, platform::kWmMouseMove, 1, Pack(5, 500));
  platform::SendMessage(vertical, platform::kWmLButtonUp, 0, Pack(5, 500));
  EXPECT_EQ(m_recorder.Take(), (std::vector<std::string>{"Track 45", "Track 91", "To 91"}));
  EXPECT_EQ(platform::GetCapture(), platform::kNoWindow);
  // The thumb stays where the program puts it; after the drag a move does
  // nothing.
  EXPECT_EQ(bar.GetPosition(), 0);
  platform::SendMessage(vertical, platform::kWmMouseMove, 0, Pack(5, 20));
  // The thumb is gripped again at the top and let go without moving. Pressing alone reports
  // nothing, but the release still ends with one event.
  platform::SendMessage(vertical, platform::kWmLButtonDown, 1, Pack(5, 0));
  EXPECT_EQ(m_recorder.Take(), std::vector<std::string>{});
  platform::SendMessage(vertical, platform::kWmLButtonUp, 0, Pack(5, 0));
  EXPECT_EQ(m_recorder.Take(), (std::vector<std::string>{"To 0"}));
  // A drag whose capture is taken away ends where the thumb stands.
  platform::SendMessage(vertical, platform::kWmLButtonDown, 1, Pack(5, 5));
  platform::SendMessage(vertical, platform::kWmMouseMove, 1, Pack(5, 25));
  // Taking the capture ends the drag with the last position: 20 pixels * 91 / 181 = 10. The move
  // sent afterwards must then add nothing.
  platform::SetCapture(Canvas());
  platform::SendMessage(vertical, platform::kWmMouseMove, 1, Pack(5, 95));
  EXPECT_EQ(m_recorder.Take(), (std::vector<std::string>{"Track 10", "To 10"}));
}

TEST_F(CanvasTest, LeavingFiresMouseExitedFromTheLeaveWatchAndEnteringAgainFiresEnteredOnce) {
  Open(true, true);
  m_canvas->AddMouseMotionListener(&m_recorder);
  // The cursor is placed as well as the message sent, because the leave watch looks at the real
  // pointer and would otherwise see it outside the canvas.
  platform::SetCursorPos(50, 60);
  platform::SendMessage(Canvas(), platform::kWmMouseMove, 0, Pack(50, 60));
  platform::SendMessage(Canvas(), platform::kWmMouseMove, 0, Pack(51, 60));
  EXPECT_EQ(m_recorder.Take(),
            (std::vector<std::string>{"Entered 50 60", "Move 50 60", "Move 51 60"}));

  // The pointer leaves without a move message reaching the canvas: the
  // watch's next tick posts WM_MOUSELEAVE, which is the next message.
  platform::SetCursorPos(kParentWidth + 40, 60);
  platform::Message message;
  // GetMessage waits until the timer is due, so the order timer first, leave message second is
  // checked without a sleep. Dispatching the timer message is what posts the second one.
  ASSERT_EQ(platform::GetMessage(message, platform::kNoWindow, 0, 0), 1);
  EXPECT_EQ(message.message, platform::kWmTimer);
  platform::DispatchMessage(message);
  ASSERT_EQ(platform::GetMessage(message, platform::kNoWindow, 0, 0), 1);
  EXPECT_EQ(message.message, platform::kWmMouseLeave);
  platform::DispatchMessage(message);
  EXPECT_EQ(m_recorder.Take(), std::vector<std::string>{"Exited"});
  // The watch ended with it.
  EXPECT_FALSE(platform::PeekMessage(message, platform::kNoWindow, platform::kWmTimer,
                                     platform::kWmTimer, platform::kPmNoRemove));

  // A move outside (under capture) leaves at once; reading right to left,
  // the vertical bar's strip on the left is outside.
  platform::SendMessage(Canvas(), platform::kWmMouseMove, 0, Pack(10, 10));
  platform::SendMessage(Canvas(), platform::kWmMouseMove, 0, Pack(kParentWidth + 5, 10));
  m_canvas->SetRightToLeftReading(true);
  // At x 2 the point is now on the vertical bar's strip. Counted as inside, it would add a second
  // "Entered" before the move. The pointer was already outside, so no second "Exited" appears
  // either.
  platform::SendMessage(Canvas(), platform::kWmMouseMove, 0, Pack(2, 10));
  EXPECT_EQ(
      m_recorder.Take(),
      (std::vector<std::string>{"Entered 10 10", "Move 10 10", "Exited",
                                "Move " + std::to_string(kParentWidth + 5) + " 10", "Move 2 10"}));
}

TEST_F(CanvasTest, ButtonsCaptureTheMouseUntilNoButtonIsHeld) {
  Open(false, false);
  m_canvas->AddMouseButtonListener(&m_recorder);
  // The first parameter holds the state bits: 0x01 for the left button and 0x08 for the control
  // key. They have to reach the listener as the toolkit's own modifiers.
  platform::SendMessage(Canvas(), platform::kWmLButtonDown, 0x01 | 0x08, Pack(5, 6));
  EXPECT_TRUE(m_canvas->HasCapture());
  // Released while the menu button is held: the capture stays.
  platform::SendMessage(Canvas(), platform::kWmLButtonUp, 0x02, Pack(5, 6));
  EXPECT_TRUE(m_canvas->HasCapture());
  platform::SendMessage(Canvas(), platform::kWmRButtonUp, 0, Pack(5, 6));
  EXPECT_FALSE(m_canvas->HasCapture());
  EXPECT_EQ(m_recorder.Take(),
            (std::vector<std::string>{
                "SelectDown " + std::to_string(kModifierControl | kModifierSelectButton) + " 5",
                "SelectUp " + std::to_string(kModifierMenuButton) + " 5"}));
}

TEST_F(CanvasTest, ContextMenuReachesTheListenerFromTheKeyboardAndInsideTheClientAreaOnly) {
  Open(true, false);
  m_canvas->SetContextMenuListener(&m_recorder);
  // There is room for one listener only, and setting the same one twice is refused as well.
  EXPECT_THROW(m_canvas->SetContextMenuListener(&m_recorder), sgutil::CTooManyListenersException);
  platform::SetCursorPos(-1, -1);
  // A context menu asked for from the keyboard has the position -1, -1. It has to be passed on as
  // it is, although that point is outside the client area.
  platform::SendMessage(Canvas(), platform::kWmContextMenu, 0, Pack(-1, -1));
  platform::SetCursorPos(20, 30);
  platform::SendMessage(Canvas(), platform::kWmContextMenu, 0, Pack(20, 30));
  // On the vertical bar's strip.
  platform::SetCursorPos(kParentWidth - 3, 30);
  platform::SendMessage(Canvas(), platform::kWmContextMenu, 0, Pack(kParentWidth - 3, 30));
  EXPECT_EQ(m_recorder.Take(),
            (std::vector<std::string>{"ContextMenu -1 -1", "ContextMenu 20 30"}));
  m_canvas->RemoveContextMenuListener(&m_recorder);
  // Removing the listener frees the place, so setting it again must not throw.
  m_canvas->SetContextMenuListener(&m_recorder);
}

TEST_F(CanvasTest, PaintsListenersThroughTheBackBufferAndTheCornerInButtonFace) {
  Open(true, true);
  const int32_t barWidth = CWin32ScrollCanvas::GetVerticalBarWidth();
  const int32_t barHeight = CWin32ScrollCanvas::GetHorizontalBarHeight();
  m_recorder.painter = [](IGraphics& graphics) {
    // Far larger than the canvas, so the painting has to be clipped: the corner between the bars
    // must still show the button face colour and not this white.
    graphics.FillSolidRectangle(CRect(0, 0, 1000, 1000), CColor(0xFF, 0xFF, 0xFF));
    graphics.FillSolidRectangle(CRect(10, 20, 30, 40), CColor(0xFF, 0, 0));
    // Disposing of the graphics a listener was given leaves the painting
    // whole.
    graphics.Dispose();
  };
  m_canvas->AddPaintListener(&m_recorder);
  // Marks the canvas for painting; the listener runs only when Pump delivers the paint message.
  m_canvas->Invalidate();
  Pump();
  const platform::Image shown = platform::CaptureWindow(m_parent);
  const uint32_t face = 0xFF000000 | 0xC0C0C0;
  EXPECT_TRUE(
      testsupport::SurfaceMatches("canvas-paint", shown, [&](uint32_t x, uint32_t y) -> uint32_t {
        const int32_t px = static_cast<int32_t>(x);
        const int32_t py = static_cast<int32_t>(y);
        const bool rightStrip = px >= kParentWidth - barWidth;
        const bool bottomStrip = py >= kParentHeight - barHeight;
        if (rightStrip && bottomStrip) return face;            // the corner
        if (rightStrip || bottomStrip) return shown.At(x, y);  // the bars draw themselves
        if (px >= 10 && px < 40 && py >= 20 && py < 60) return 0xFFFF0000;
        return 0xFFFFFFFF;
      }));
}

TEST_F(CanvasTest, WithoutPaintListenersPaintingLeavesTheWindowAsItWas) {
  Open(false, false);
  {
    // Draws straight on the window, outside a paint message. The block releases the graphics
    // before the repaint below.
    sgutil::TMngPointer<IGraphics> direct = m_canvas->CreateGraphics();
    direct->FillSolidRectangle(CRect(0, 0, kParentWidth, kParentHeight), CColor(0, 0xFF, 0));
  }
  m_canvas->Invalidate();
  Pump();
  const platform::Image shown = platform::CaptureWindow(m_parent);
  // The window must still be green all over: with nobody to paint it, neither an erased background
  // nor an empty back buffer may be copied over it.
  EXPECT_TRUE(testsupport::SurfaceMatches(
      "canvas-unpainted", shown, [](uint32_t, uint32_t) -> uint32_t { return 0xFF00FF00; }));
}

TEST_F(CanvasTest, ListenersPaintOnTheWindowWhenNoBackBufferCanBeMade) {
  // Larger than any picture may be: the back buffer cannot be made.
  m_parent = platform::CreateWindowEx(0, u"Static", u"", platform::kWsVisible, 0, 0, 9000, 9000,
                                      platform::kNoWindow, 0, 0, nullptr);
  m_canvas = std::make_unique<CWin32ScrollCanvas>();
  // Open is not used because it has a fixed size and empties the queue. Here the first paint must
  // still be waiting when the listener is added, since nothing is invalidated.
  m_canvas->Create(m_parent, CRect(0, 0, 9000, 9000), false, false, 0, 0, 0, false);
  // The canvas still says it is double buffered, so the listener is reached by falling back during
  // the paint and not because buffering was switched off beforehand.
  ASSERT_TRUE(m_canvas->IsDoubleBuffered());
  // Only tested for null afterwards, because the graphics it points at may be gone once the paint
  // is over.
  const IGraphics* painted = nullptr;
  m_recorder.painter = [&](IGraphics& graphics) { painted = &graphics; };
  m_canvas->AddPaintListener(&m_recorder);
  Pump();
  ASSERT_NE(painted, nullptr);
}

TEST_F(CanvasTest, KeysCarryTheKeyDataAsModifiersAndTheBackgroundIsNeverErased) {
  Open(false, false);
  struct Keys : IKeyListener {
    std::vector<std::string> heard;
    void KeyTyped(const CKeyEvent& e) override { Note("Typed", e); }
    void KeyPressed(const CKeyEvent& e) override { Note("Pressed", e); }
    void KeyReleased(const CKeyEvent& e) override { Note("Released", e); }
    void Note(const std::string& what, const CKeyEvent& e) {
      heard.push_back(what + " " + std::to_string(e.GetKeyChar()) + " " +
                      std::to_string(e.GetKeyCode()) + " " + std::to_string(e.GetModifiers()));
    }
  } keys;
  m_canvas->AddKeyListener(&keys);
  // Alt+F: the system-key messages are the canvas's, not the default
  // procedure's (which would start a menu).
  const platform::LParam altData = (1 << 29) | (0x21 << 16) | 1;
  EXPECT_EQ(platform::SendMessage(Canvas(), platform::kWmSysKeyDown, 'F', altData), 0);
  EXPECT_EQ(platform::SendMessage(Canvas(), platform::kWmSysKeyUp, 'F', altData), 0);
  platform::SendMessage(Canvas(), platform::kWmChar, u'x', 0);
  // The modifiers of a key event are the high half of the key data: 0x2000 for Alt plus 0x21,
  // which is 0x2021 or 8225.
  const std::string data = std::to_string(altData >> 16);
  // Presses and releases carry the key code, 70 for F, with -1 as the character. Typed text is the
  // other way round: the character 120 for x and a key code of 0.
  EXPECT_EQ(keys.heard, (std::vector<std::string>{"Pressed -1 70 " + data, "Released -1 70 " + data,
                                                  "Typed 120 0 0"}));
  // Returning 1 claims that the background has been erased, so the default procedure does not fill
  // it. The test that repaints without listeners depends on this.
  EXPECT_EQ(platform::SendMessage(Canvas(), platform::kWmEraseBkgnd, 0, 0), 1);
  EXPECT_EQ(platform::SendMessage(Canvas(), platform::kWmGetDlgCode, 0, 0), 0);
}

TEST_F(CanvasTest, DestroyingTheCanvasClosesItsWindow) {
  Open(false, false);
  struct Closing : IWindowListener {
    // Counted, not just noted, so that a second notification during the same destruction would
    // show.
    int closed = 0;
    void LostFocus() override {}
    void GainedFocus() override {}
    void Size(const CSize&) override {}
    void Move(const CPoint&) override {}
    void Closed() override { ++closed; }
  } listener;
  m_canvas->AddWindowListener(&listener);
  // Kept in a local, because the handle cannot be asked for once the canvas object is gone.
  const platform::WindowHandle window = Canvas();
  EXPECT_EQ(CWin32ScrollCanvas::FromWindow(window), m_canvas.get());
  EXPECT_EQ(CWin32ScrollCanvas::FromWindow(m_parent), nullptr);
  // The canvas is destroyed here and not left to TearDown, since the listener is a local and has
  // to be alive when Closed is called.
  m_canvas.reset();
  EXPECT_FALSE(platform::IsWindow(window));
  EXPECT_EQ(listener.closed, 1);
}

// A window that the template attaches to: its object may go first.
TEST(AbstractWindow, AnAttachedWindowOutlivesItsObjectAndGetsItsProcedureBack) {
  const platform::WindowHandle parent = platform::CreateWindowEx(
      0, u"Static", u"", platform::kWsVisible, 0, 0, 100, 100, platform::kNoWindow, 0, 0, nullptr);
  const platform::WindowHandle child =
      platform::CreateWindowEx(0, u"Static", u"", platform::kWsChild | platform::kWsVisible, 0, 0,
                               50, 50, parent, 7, 0, nullptr);
  // The procedure before attaching, to show below that it is replaced while the object lives and
  // put back afterwards.
  const intptr_t own = platform::GetWindowLongPtr(child, platform::kGwlpWndProc);
  {
    TAbstractWindow<IWindow> window;
    // An object that has neither created nor attached a window has no handle to pass the check;
    // the same call succeeds after Attach.
    EXPECT_THAT([&] { window.CheckHWND(); }, testenvironment::ThrowsAt<sgutil::CLogicException>(
                                                 u"abstractwindow", 4795, "Invalid HWND."));
    window.Attach(child, false, false, 0, 0, false);
    EXPECT_EQ((TAbstractWindow<IWindow>::FromHandle(child)), &window);
    EXPECT_NE(platform::GetWindowLongPtr(child, platform::kGwlpWndProc), own);
    window.CheckHWND();
  }
  EXPECT_TRUE(platform::IsWindow(child));
  EXPECT_EQ(platform::GetWindowLongPtr(child, platform::kGwlpWndProc), own);
  EXPECT_EQ((TAbstractWindow<IWindow>::FromHandle(child)), nullptr);
  // If the object's procedure were still in place, this message would reach an object that no
  // longer exists.
  platform::SendMessage(child, platform::kWmMouseMove, 0, 0);
  // The parent's notifications still pass through to its own procedure.
  EXPECT_EQ(platform::SendMessage(parent, platform::kWmCommand, 7, 0), 0);
  platform::DestroyWindow(parent);
}

TEST(AbstractWindow, ACreatedWindowGoesWithItsObjectAndItsHandleIsNotFoundLater) {
  const platform::WindowHandle parent = platform::CreateWindowEx(
      0, u"Static", u"", platform::kWsVisible, 0, 0, 100, 100, platform::kNoWindow, 0, 0, nullptr);
  platform::WindowHandle made;
  {
    TAbstractWindow<IWindow> window;
    window.Create(u"Static", parent, CRect(0, 0, 10, 10), false, false,
                  platform::kWsChild | platform::kWsVisible, 0, 3, false);
    // The object made this window itself and so owns it: unlike the attached one above, it must be
    // gone after the block. The handle is kept to look it up later.
    made = window.GetHWND();
  }
  EXPECT_FALSE(platform::IsWindow(made));
  TAbstractWindow<IWindow> next;
  // A second window is made the same way before the old handle is looked up, so that a stale
  // handle cannot be mistaken for the new object.
  next.Create(u"Static", parent, CRect(0, 0, 10, 10), false, false,
              platform::kWsChild | platform::kWsVisible, 0, 3, false);
  EXPECT_EQ((TAbstractWindow<IWindow>::FromHandle(made)), nullptr);
  EXPECT_EQ((TAbstractWindow<IWindow>::FromHandle(next.GetHWND())), &next);
  // The window is closed through its object before the parent goes, because destroying the parent
  // would destroy the child as well.
  next.Destroy();
  platform::DestroyWindow(parent);
}

}  // namespace
}  // namespace sggui::win32

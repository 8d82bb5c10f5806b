// The scroll canvas in a real X window: input made through the server's
// test extension, pixels read back from the server. Runs on the display that
// SG_TEST_DISPLAY names (the test scripts start a virtual one); skipped
// without one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guiwindow/desktopresolution.h"
#include "guiwindow/testdisplay.h"
#include "platform/windows/display.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sggui/listeners.h"
#include "sggui/nativewindow/win32scrollcanvas.h"
#include "surfacecheck/surfacecheck.h"

namespace sggui::win32 {
namespace {

// The window's place on the screen and its size. Pointer input is made in screen coordinates, so a
// move to (kLeft + 50, kTop + 60) reaches the canvas as (50, 60).
constexpr int32_t kLeft = 40;
constexpr int32_t kTop = 30;
constexpr int32_t kWidth = 300;
constexpr int32_t kHeight = 200;
constexpr int32_t kRowHeight = 10;
// The symbol is used to find the key to press, the code is what the key listener gets back; the
// character typed without shift is 97, the symbol's own value.
constexpr uint32_t kKeySymbolA = 0x61;
constexpr uint32_t kKeyA = 0x41;

// Rows of the document: row i is red when i is even, blue when odd; the bar
// position is the first row shown.
class Document : public IScrollListener,
                 public IPaintListener,
                 public IMouseButtonListener,
                 public IMouseMotionListener,
                 public IKeyListener {
 public:
  explicit Document(CWin32ScrollCanvas& canvas) : m_canvas(canvas) {}

  std::vector<std::string> events;
  int32_t first = 0;

  void ScrollIncrement(int32_t position, int32_t&) override { Move(position + 1, "Increment"); }
  void ScrollDecrement(int32_t position, int32_t&) override { Move(position - 1, "Decrement"); }
  // Tracking and placing are recorded without a call to SetPosition, so a drag leaves the rows
  // where they were and the position that the wheel set can be checked afterwards.
  void ScrollTrack(int32_t) override { events.push_back("Track"); }
  void ScrollTo(int32_t position, int32_t&) override {
    events.push_back("To " + std::to_string(position));
  }
  void ScrollBlockIncrement(int32_t, int32_t&) override {}
  void ScrollBlockDecrement(int32_t, int32_t&) override {}
  void Paint(IGraphics& graphics) override {
    // Fills the 200 pixels with rows 0 to 19. With first at 3, the top row is document row 3 and
    // so blue.
    for (int32_t row = 0; row * kRowHeight < kHeight; ++row) {
      const bool even = (row + first) % 2 == 0;
      graphics.FillSolidRectangle(CRect(0, row * kRowHeight, kWidth, kRowHeight),
                                  even ? CColor(0xFF, 0, 0) : CColor(0, 0, 0xFF));
    }
  }
  // Paint's colour rule worked back from a pixel, so the two must change together: y 25 with first
  // 3 lies in row 2, document row 5, which is blue. The top byte is the opaque alpha of the image
  // read back.
  static uint32_t Expected(int32_t first, uint32_t y) {
    return (static_cast<int32_t>(y) / kRowHeight + first) % 2 == 0 ? 0xFFFF0000 : 0xFF0000FF;
  }
  void SelectButtonDblClick(int32_t, const CPoint&) override { events.push_back("SelectDblClick"); }
  void SelectButtonDown(int32_t, const CPoint& p) override {
    events.push_back("SelectDown " + std::to_string(p.x) + " " + std::to_string(p.y));
  }
  void SelectButtonUp(int32_t, const CPoint&) override { events.push_back("SelectUp"); }
  void MenuButtonDblClick(int32_t, const CPoint&) override {}
  void MenuButtonDown(int32_t, const CPoint&) override {}
  void MenuButtonUp(int32_t, const CPoint&) override {}
  void MiddleButtonDblClick(int32_t, const CPoint&) override {}
  void MiddleButtonDown(int32_t, const CPoint&) override {}
  void MiddleButtonUp(int32_t, const CPoint&) override {}
  // Moves leave no event, since their number would upset the exact event lists compared below.
  void MouseMove(int32_t, const CPoint&) override {}
  void MouseEntered(int32_t, const CPoint&) override { events.push_back("Entered"); }
  void MouseExited(int32_t) override { events.push_back("Exited"); }
  void KeyTyped(const CKeyEvent& event) override {
    events.push_back("Typed " + std::to_string(event.GetKeyChar()));
  }
  void KeyPressed(const CKeyEvent& event) override {
    events.push_back("Pressed " + std::to_string(event.GetKeyCode()));
  }
  void KeyReleased(const CKeyEvent& event) override {
    events.push_back("Released " + std::to_string(event.GetKeyCode()));
  }

 private:
  // Records the event, moves the bar and reads the position back, so that the rows follow what the
  // bar accepted and not what was asked of it. The repaint then comes through Invalidate.
  void Move(int32_t position, const std::string& what) {
    events.push_back(what);
    m_canvas.GetVerticalScrollBar().SetPosition(position);
    first = m_canvas.GetVerticalScrollBar().GetPosition();
    m_canvas.Invalidate();
  }

  CWin32ScrollCanvas& m_canvas;
};

void DeliverPending() {
  // Syncs with the server before looking at the queue, so that input already made is not mistaken
  // for an empty queue.
  platform::SyncDisplay();
  testsupport::PumpUntil([] {
    platform::Message message;
    // Peeks without removing: a message found here has to stay in the queue for the pump to
    // deliver.
    return !platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmNoRemove);
  });
}

// Runs wheel, pixels, clicks, key and thumb drag on one window, and the order counts: the pixel
// check and the drag start from position 3, where the wheel left the bar, and the clicks from
// where the pointer was put for the wheel.
TEST(Display, ACanvasInAnXWindowScrollsByTheWheelAndShowsItsPixels) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  const platform::WindowHandle parent =
      platform::CreateWindowEx(0, u"Static", u"canvas", platform::kWsVisible, kLeft, kTop, kWidth,
                               kHeight, platform::kNoWindow, 0, 0, nullptr);
  ASSERT_NE(parent, platform::kNoWindow);
  {
    // The inner scope ends the canvas before its parent window is destroyed.
    CWin32ScrollCanvas canvas;
    canvas.Create(parent, CRect(0, 0, kWidth, kHeight), true, true, 0, 0, 0, false);
    Document document(canvas);
    canvas.GetVerticalScrollBar().SetRange({40, 0});
    canvas.GetVerticalScrollBar().AddScrollListener(&document);
    canvas.AddPaintListener(&document);
    canvas.AddMouseButtonListener(&document);
    canvas.AddMouseMotionListener(&document);
    canvas.AddKeyListener(&document);
    DeliverPending();

    // The wheel turned one notch towards the user over the canvas.
    ASSERT_TRUE(platform::SynthesizePointerMove(kLeft + 50, kTop + 60));
    // Waits for the entry event before the wheel turns, which fixes the order of the two in the
    // list.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !document.events.empty(); }));
    // X reports a wheel turn towards the user as a press and release of button 5. The one notch
    // comes out as three increments, from position 0 to 3.
    ASSERT_TRUE(platform::SynthesizeButton(5, true));
    ASSERT_TRUE(platform::SynthesizeButton(5, false));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return document.first == 3; }));
    // Delivers whatever is still queued, so that a fourth increment would show in the comparison.
    DeliverPending();
    EXPECT_EQ(document.events,
              (std::vector<std::string>{"Entered", "Increment", "Increment", "Increment"}));

    const platform::Image shown = platform::ReadDisplayedWindow(parent);
    testsupport::SaveSurface("canvas-on-display", shown);
    ASSERT_EQ(shown.width, static_cast<uint32_t>(kWidth));
    ASSERT_EQ(shown.height, static_cast<uint32_t>(kHeight));
    const int32_t barWidth = CWin32ScrollCanvas::GetVerticalBarWidth();
    const int32_t barHeight = CWin32ScrollCanvas::GetHorizontalBarHeight();
    // Under the bars and their corner the callback returns the shown pixel itself, which always
    // matches; this check is about the rows alone.
    EXPECT_TRUE(
        testsupport::SurfaceMatches("canvas-on-display-rows", shown, [&](uint32_t x, uint32_t y) {
          if (static_cast<int32_t>(x) >= kWidth - barWidth ||
              static_cast<int32_t>(y) >= kHeight - barHeight) {
            return shown.At(x, y);  // the bars and their corner
          }
          return Document::Expected(3, y);
        }));
    // The server shows exactly what the program composed, bars included.
    EXPECT_TRUE(testsupport::SurfacesEqual("canvas-on-display-whole", shown,
                                           platform::CaptureWindow(parent)));

    // A double click and a key, then the pointer leaves.
    document.events.clear();
    // Keys go to the focus window, so the canvas must have the focus before the key is made.
    canvas.SetFocus();
    // The pointer still rests at (50, 60). The second press arrives as a double click in place of
    // a second SelectDown, while both releases are reported.
    for (int click = 0; click < 2; ++click) {
      platform::SynthesizeButton(1, true);
      platform::SynthesizeButton(1, false);
    }
    // The server takes its own key codes, which depend on the keyboard map, so the code is looked
    // up; 0 would mean that no key carries the symbol.
    const uint32_t key = platform::KeyCodeOfKeySymbol(kKeySymbolA);
    ASSERT_NE(key, 0u);
    platform::SynthesizeKey(key, true);
    platform::SynthesizeKey(key, false);
    platform::SynthesizePointerMove(kLeft + kWidth + 50, kTop + kHeight + 50);
    // The exit is the last input made, so once it has arrived the events before it are in the list
    // too.
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return !document.events.empty() && document.events.back() == "Exited"; }));
    EXPECT_EQ(document.events,
              (std::vector<std::string>{"SelectDown 50 60", "SelectUp", "SelectDblClick",
                                        "SelectUp", "Pressed " + std::to_string(kKeyA), "Typed 97",
                                        "Released " + std::to_string(kKeyA), "Exited"}));

    // The vertical thumb (17 pixels from y 12 at position 3) dragged
    // past the bar's end: tracked on the way, placed at the last position.
    document.events.clear();
    // The middle of the vertical bar. The press at y 16 of the window falls on the thumb, which
    // covers 12 to 28.
    const int32_t barX = kLeft + kWidth - barWidth / 2;
    platform::SynthesizePointerMove(barX, kTop + 16);
    platform::SynthesizeButton(1, true);
    platform::SynthesizePointerMove(barX, kTop + 60);
    // Ends at y 300 of a window 200 high, so the drag has to go on outside the window and stop at
    // the range's maximum, 40.
    platform::SynthesizePointerMove(barX, kTop + kHeight + 100);
    platform::SynthesizeButton(1, false);
    ASSERT_TRUE(testsupport::PumpUntil([&] {
      return !document.events.empty() && document.events.back() == "To 40";
    })) << testing::PrintToString(document.events);
    // Checks the ends of the list only, as the number of Track events between them depends on how
    // the moves arrive.
    EXPECT_EQ(document.events.front(), "Track");
    EXPECT_EQ(canvas.GetVerticalScrollBar().GetPosition(), 3);
  }
  platform::DestroyWindow(parent);
}

// Paints a black square an inch wide and high on white, an inch as its
// graphics convert it.
class InchSquare : public IPaintListener {
 public:
  void Paint(IGraphics& graphics) override {
    // White goes first so that the scan down the first column stops at the square's edge. The 723
    // units come to 96 pixels at 96 pixels per inch.
    graphics.FillSolidRectangle(CRect(0, 0, kWidth, kHeight), CColor(0xFF, 0xFF, 0xFF));
    graphics.FillSolidRectangle(
        CRect(0, 0, graphics.PointsToPixelsX(723), graphics.PointsToPixelsY(723)), CColor(0, 0, 0));
  }
};

// The square's side as the server shows it: the black pixels of the
// window's first column.
int32_t ShownInch(platform::WindowHandle window) {
  const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(window);
  int32_t side = 0;
  // Ignores the alpha byte and stops at the first pixel that is not black, or at the window's
  // bottom; the largest side tried, 144, fits into the height of 200.
  while (static_cast<uint32_t>(side) < shown.height &&
         (shown.At(0, static_cast<uint32_t>(side)) & 0xFFFFFF) == 0)
    ++side;
  return side;
}

// What a canvas lays out in points it draws at the desktop's resolution,
// through its back buffer, and follows the resolution when it changes;
// its graphics for measuring convert alike.
TEST(Display, ACanvasDrawsAtTheDesktopsResolution) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  testsupport::CDesktopResolution resolution(display.GetName());
  const platform::WindowHandle parent =
      platform::CreateWindowEx(0, u"Static", u"inch", platform::kWsVisible, kLeft, kTop, kWidth,
                               kHeight, platform::kNoWindow, 0, 0, nullptr);
  ASSERT_NE(parent, platform::kNoWindow);
  {
    CWin32ScrollCanvas canvas;
    canvas.Create(parent, CRect(0, 0, kWidth, kHeight), false, false, 0, 0, 0, false);
    // Without a back buffer the pixels below would say nothing about drawing through one.
    ASSERT_TRUE(canvas.IsDoubleBuffered());
    InchSquare square;
    canvas.AddPaintListener(&square);
    // Goes up, down and back to the first value, so a resolution kept from an earlier round would
    // show.
    for (const int pixelsPerInch : {96, 144, 120, 96}) {
      SCOPED_TRACE(pixelsPerInch);
      ASSERT_TRUE(resolution.Set(pixelsPerInch));
      canvas.Invalidate();
      EXPECT_EQ(ShownInch(parent), pixelsPerInch);
      EXPECT_EQ(canvas.CreateGraphics()->PointsToPixelsY(723), pixelsPerInch);
    }
    // The square is declared after the canvas and destroyed before it, so it is taken off the
    // listeners first.
    canvas.RemovePaintListener(&square);
  }
  platform::DestroyWindow(parent);
}

}  // namespace
}  // namespace sggui::win32

// The FENK canvas: keys reach the FENK key listeners as FENK codes through
// the mapper (and only then), the wheel scrolls its bar, and its listeners
// paint the window.

#include "fenkbrowser/nativewindow/win32fenkscrollcanvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/graphics/image.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sggui/color.h"

namespace fenk::win32 {
namespace {

// Drives the canvas and its key mapper with simulated window messages and checks what arrives at
// small recording listeners. The mapper is first tested alone against a table. After that,
// messages sent to the canvas go through the mapper to the key listeners, or on to the default
// procedure, which can turn a key into a context-menu request. Shift, Control and the wheel
// setting are global state, so a test that changes them puts them back. Listeners and mappers are
// passed by address, so they must be detached before they go if the canvas outlives them.
constexpr uint32_t kAltFlag = 0x2000;

TEST(FENKKeyMapper, MapsTheNavigationKeysWithShiftAndControlEnterAndAltUpDown) {
  enum Kind { kKeyDown, kChar, kSysKeyDown, kKeyUp };
  // code is empty where the mapper must return false. shift and control are put into the key
  // state, while alt travels only in the flags argument.
  struct Row {
    Kind kind;
    uint32_t key;
    bool shift, control, alt;
    std::optional<uint16_t> code;
  };
  // Some results depend on the combination: 0x23 with Control gives 0xFD6B with or without Alt,
  // but 0x24 with Alt alone maps to nothing and needs Shift as well to give 0xFF9D. Control
  // likewise blocks 0x77 unless Shift is down too.
  const Row rows[] = {
      {kKeyDown, 0x1B, false, false, false, 0xFD24},
      {kKeyDown, 0x1B, true, false, false, {}},
      {kKeyDown, 0x21, false, false, false, 0xFFB7},
      {kKeyDown, 0x21, true, false, false, 0xFFA2},
      {kKeyDown, 0x21, false, true, false, 0xFFC2},
      {kKeyDown, 0x21, true, true, false, 0xFFC4},
      {kKeyDown, 0x22, true, false, false, 0xFFA1},
      {kKeyDown, 0x22, true, true, false, 0xFFC5},
      {kKeyDown, 0x23, false, false, false, 0xFD3C},
      {kKeyDown, 0x23, true, false, false, 0xFF9C},
      {kKeyDown, 0x23, false, true, false, 0xFD6B},
      {kKeyDown, 0x23, false, true, true, 0xFD6B},
      {kKeyDown, 0x24, false, false, false, 0xFD35},
      {kKeyDown, 0x24, false, true, false, 0xFD69},
      {kKeyDown, 0x24, true, true, false, 0xFFA6},
      {kKeyDown, 0x24, true, false, true, 0xFF9D},
      {kKeyDown, 0x24, false, false, true, {}},
      {kKeyDown, 0x25, true, false, false, 0xFD6F},
      {kKeyDown, 0x25, false, true, false, 0xFFAB},
      {kKeyDown, 0x25, true, true, false, 0xFFA3},
      {kKeyDown, 0x26, true, false, false, 0xFD75},
      {kKeyDown, 0x26, false, true, false, 0xFE1D},
      {kKeyDown, 0x26, true, true, false, 0xFF90},
      {kKeyDown, 0x27, false, true, false, 0xFFAC},
      {kKeyDown, 0x27, true, true, false, 0xFFA4},
      {kKeyDown, 0x28, true, false, false, 0xFD78},
      {kKeyDown, 0x28, false, true, false, 0xFE16},
      {kKeyDown, 0x28, true, true, false, 0xFF91},
      {kKeyDown, 0x77, false, false, false, 0xFFB6},
      {kKeyDown, 0x77, true, false, false, 0xFFC6},
      {kKeyDown, 0x77, false, true, false, {}},
      {kKeyDown, 0x77, true, true, false, 0xFFC6},
      {kKeyDown, 'A', false, false, false, {}},
      {kKeyDown, 0x0D, false, false, false, {}},
      {kChar, 13, false, false, false, 0xFB68},
      {kChar, 13, false, false, true, 0xFB68},
      {kChar, 13, true, false, false, {}},
      {kChar, 13, false, true, false, {}},
      {kChar, 'a', false, false, false, {}},
      {kSysKeyDown, 0x26, false, false, true, 0xFFC7},
      {kSysKeyDown, 0x28, true, true, true, 0xFFC8},
      {kSysKeyDown, 0x28, false, false, false, {}},
      {kSysKeyDown, 0x24, false, false, true, {}},
      {kKeyUp, 0x22, false, false, false, {}},
  };
  CWin32FENKVirtualKeyMapper mapper;
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << "kind " << row.kind << " key " << row.key << " shift " << row.shift
                 << " control " << row.control << " alt " << row.alt);
    platform::SetKeyDown(platform::kVkShift, row.shift);
    platform::SetKeyDown(platform::kVkControl, row.control);
    const uint32_t flags = row.alt ? kAltFlag : 0;
    uint16_t code = 0;
    bool mapped = false;
    switch (row.kind) {
      case kKeyDown:
        mapped = mapper.MapKeyDown(row.key, 1, flags, code);
        break;
      case kChar:
        // MapChar takes no flags, so the row with alt set makes the same call as the one without
        // it and must give the same code.
        mapped = mapper.MapChar(row.key, 1, code);
        break;
      case kSysKeyDown:
        mapped = mapper.MapSysKeyDown(row.key, 1, flags, code);
        break;
      case kKeyUp:
        mapped = mapper.MapKeyUp(row.key, 1, flags, code);
        break;
    }
    // code counts only when the mapper returned true; a refusal compares as an empty value,
    // whatever code holds.
    EXPECT_EQ(mapped ? std::optional<uint16_t>(code) : std::nullopt, row.code);
  }
  // The key state outlives this test, so both keys are released for the tests after it.
  platform::SetKeyDown(platform::kVkShift, false);
  platform::SetKeyDown(platform::kVkControl, false);
}

struct Keys : IFENKKeyListener {
  void KeyTyped(const sggui::CKeyEvent& event) override { codes.push_back(event.GetKeyCode()); }
  std::vector<int32_t> codes;
};

// Keeps net counts: a step down adds one and a step up takes one off, so three lines down and one
// up leave lines at 2. Tracking and moves to a position are ignored.
struct Scrolls : sggui::IScrollListener {
  void ScrollTrack(int32_t) override {}
  void ScrollTo(int32_t, int32_t&) override {}
  void ScrollBlockIncrement(int32_t, int32_t&) override { ++pages; }
  void ScrollBlockDecrement(int32_t, int32_t&) override { --pages; }
  void ScrollIncrement(int32_t, int32_t&) override { ++lines; }
  void ScrollDecrement(int32_t, int32_t&) override { --lines; }
  int lines = 0;
  int pages = 0;
};

// Fills 200 by 200, more than the 120 by 90 window, so that the whole client area gets one colour.
struct Painter : sggui::IPaintListener {
  void Paint(sggui::IGraphics& graphics) override {
    graphics.FillSolidRectangle(sggui::CRect(0, 0, 200, 200), sggui::CColor(0, 0, 200));
  }
};

struct Menus : sggui::IContextMenuListener {
  void ContextMenu(const sggui::CPoint& point) override { points.push_back(point); }
  std::vector<sggui::CPoint> points;
};

// Packs a point as a mouse message does, x in the low half and y in the high half. Going through
// uint16_t first keeps the sign bits of a negative x out of y's half: Pack(-1, 7) is 0x0007FFFF,
// not 0xFFFFFFFF.
platform::LParam Pack(int32_t x, int32_t y) {
  return static_cast<platform::LParam>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                                       static_cast<uint16_t>(x));
}

// Each test gets a visible popup window covered by a canvas with a vertical bar. The destructor's
// body runs before the members go, so the mapper is detached while it still exists. It is declared
// after canvas and is therefore destroyed first, which would otherwise leave the canvas with a
// dead mapper. The parent window is also destroyed while the canvas object still stands.
class FENKCanvas : public ::testing::Test {
 protected:
  FENKCanvas() {
    parent = platform::CreateWindowEx(0, u"Static", u"", platform::kWsPopup | platform::kWsVisible,
                                      0, 0, 120, 90, platform::kNoWindow, 0, 0, nullptr);
    canvas.Create(parent, sggui::CRect(0, 0, 120, 90), true, false, 0, 0, 0, false);
  }
  ~FENKCanvas() override {
    canvas.RemoveKeyMapper();
    platform::DestroyWindow(parent);
  }
  // SendMessage returns only after the window procedure has handled the message, so the listeners'
  // records can be read at once. The lParam of 1 is a repeat count of one with the Alt bit clear.
  platform::LResult Key(uint32_t message, uint32_t key) {
    return platform::SendMessage(canvas.GetHWND(), message, key, 1);
  }
  platform::WindowHandle parent;
  CWin32FENKScrollCanvas canvas;
  CWin32FENKVirtualKeyMapper mapper;
};

TEST_F(FENKCanvas, KeysReachTheFENKListenersOnlyThroughTheMapper) {
  Keys keys;
  Key(platform::kWmKeyDown, 0x22);  // no listener, no mapper
  canvas.AddFENKKeyListener(&keys);
  Key(platform::kWmKeyDown, 0x22);  // no mapper
  canvas.SetKeyMapper(&mapper);
  Key(platform::kWmKeyDown, 0x22);
  Key(platform::kWmKeyUp, 0x22);
  Key(platform::kWmKeyDown, 'A');
  Key(platform::kWmChar, 'a');
  Key(platform::kWmKeyDown, 0x24);
  // 65464 is 0xFFB8 for key 0x22 and 64821 is 0xFD35 for 0x24. The two earlier presses of 0x22,
  // the release and the letter leave no entry.
  EXPECT_EQ(keys.codes, (std::vector<int32_t>{65464, 64821}));
  // keys is a local of the test and dies before the canvas, so it must be taken off here.
  canvas.RemoveFENKKeyListener(&keys);
}

// Enter, Shift+Enter, Alt+Home and Alt+Down as the platform sends them: a
// key the mapper leaves goes to the default procedure (Shift+F10 thus
// comes back as a context-menu request).
TEST_F(FENKCanvas, KeysTheMapperLeavesGetTheDefaultTreatment) {
  Keys keys;
  Menus menus;
  canvas.AddFENKKeyListener(&keys);
  canvas.SetKeyMapper(&mapper);
  canvas.SetContextMenuListener(&menus);
  // As in a real key message, the flags belong to the high word of lParam: 0x2000 << 16 sets bit
  // 29, the Alt bit, and the low word holds a repeat count of one.
  const platform::LParam alt = platform::LParam{kAltFlag} << 16 | 1;
  const struct {
    const char* name;
    uint32_t message;
    uint32_t key;
    platform::LParam lParam;
    bool shift;
    std::vector<int32_t> codes;
    std::vector<sggui::CPoint> menuPoints;
  } cases[] = {
      {"Enter", platform::kWmChar, 13, 1, false, {0xFB68}, {}},
      {"Shift+Enter", platform::kWmChar, 13, 1, true, {}, {}},
      {"Alt+Home", platform::kWmSysKeyDown, 0x24, alt, false, {}, {}},
      {"Alt+Down", platform::kWmSysKeyDown, 0x28, alt, false, {0xFFC8}, {}},
      {"Shift+Alt+Home", platform::kWmSysKeyDown, 0x24, alt, true, {}, {}},
      {"Shift+F10", platform::kWmKeyDown, 0x79, 1, true, {}, {sggui::CPoint(-1, -1)}},
      {"menu key", platform::kWmKeyUp, 0x5D, 1, false, {}, {sggui::CPoint(-1, -1)}},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    // All cases share the two recorders, so each starts with them empty.
    keys.codes.clear();
    menus.points.clear();
    // The mapper reads Shift from the key state while the message is handled, so the key is down
    // just for the send. The result must be 0 whether or not the mapper takes the key.
    platform::SetKeyDown(platform::kVkShift, each.shift);
    EXPECT_EQ(platform::SendMessage(canvas.GetHWND(), each.message, each.key, each.lParam), 0);
    platform::SetKeyDown(platform::kVkShift, false);
    EXPECT_EQ(keys.codes, each.codes);
    EXPECT_EQ(menus.points, each.menuPoints);
  }
  canvas.RemoveContextMenuListener(&menus);
  canvas.RemoveFENKKeyListener(&keys);
}

// A key listener that removes another one and destroys it: the removed one
// is not called by the same key.
TEST_F(FENKCanvas, AKeyListenerRemovedDuringAKeyIsNotCalled) {
  // The first key makes it remove and delete its victim; victim is then null, so the second key
  // only counts. Removal comes before deletion, so that the canvas is not left with a pointer to a
  // deleted listener.
  struct Remover : IFENKKeyListener {
    void KeyTyped(const sggui::CKeyEvent&) override {
      ++calls;
      if (victim != nullptr) {
        owner->RemoveFENKKeyListener(victim);
        delete victim;
        victim = nullptr;
      }
    }
    CWin32FENKScrollCanvas* owner = nullptr;
    Keys* victim = nullptr;
    int calls = 0;
  };
  Remover remover;
  remover.owner = &canvas;
  remover.victim = new Keys;
  // The remover is added ahead of its victim: a walk in that order has not yet reached the victim
  // when it is deleted, and calling it then would use freed memory.
  canvas.AddFENKKeyListener(&remover);
  canvas.AddFENKKeyListener(remover.victim);
  canvas.SetKeyMapper(&mapper);
  Key(platform::kWmKeyDown, 0x24);
  Key(platform::kWmKeyDown, 0x24);
  EXPECT_EQ(remover.calls, 2);
  canvas.RemoveFENKKeyListener(&remover);
}

// Requests from the keyboard reach the listener at (-1, -1), those from the
// mouse in window coordinates when they fall in the client area; a point on
// the scroll bar asks for nothing.
TEST_F(FENKCanvas, ContextMenuRequestsReachTheListenerInWindowCoordinates) {
  Menus menus;
  canvas.SetContextMenuListener(&menus);
  // The message carries screen coordinates, so the window's origin on the screen is added to the
  // mouse points below.
  platform::Point origin{0, 0};
  platform::ClientToScreen(canvas.GetHWND(), origin);
  const sggui::CRect client = canvas.GetClientArea();
  // Makes sure that the point at x = 5 really falls inside the client area.
  ASSERT_GT(client.width, 20);
  platform::SendMessage(canvas.GetHWND(), platform::kWmContextMenu, 0, Pack(-1, -1));
  platform::SendMessage(canvas.GetHWND(), platform::kWmContextMenu, 0,
                        Pack(origin.x + 5, origin.y + 7));
  // Two pixels past the right edge of the client area, over the bar: this third request leaves no
  // entry in points.
  platform::SendMessage(canvas.GetHWND(), platform::kWmContextMenu, 0,
                        Pack(origin.x + client.x + client.width + 2, origin.y + 7));
  // A right click on the canvas itself is a button event for its listeners;
  // the default procedure's request comes from a click elsewhere, such as
  // on a child, and is passed up.
  EXPECT_EQ(menus.points, (std::vector<sggui::CPoint>{sggui::CPoint(-1, -1),
                                                      sggui::CPoint(5 + client.x, 7 + client.y)}));
  canvas.RemoveContextMenuListener(&menus);
}

// A menu command that closes the window and destroys the canvas: the
// request returns without touching the canvas again.
TEST(FENKCanvasLifetime, AContextMenuListenerMayDestroyTheCanvas) {
  const platform::WindowHandle parent =
      platform::CreateWindowEx(0, u"Static", u"", platform::kWsPopup | platform::kWsVisible, 0, 0,
                               120, 90, platform::kNoWindow, 0, 0, nullptr);
  struct Closer : sggui::IContextMenuListener {
    void ContextMenu(const sggui::CPoint&) override {
      // The listener runs inside the canvas's own message handling, so that object is already gone
      // when the call returns. The null pointer then tells the test that the call took place.
      delete canvas;
      canvas = nullptr;
    }
    CWin32FENKScrollCanvas* canvas = nullptr;
  };
  const struct {
    const char* name;
    bool fromKeyboard;
  } cases[] = {{"mouse", false}, {"keyboard", true}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    Closer closer;
    closer.canvas = new CWin32FENKScrollCanvas;
    closer.canvas->Create(parent, sggui::CRect(0, 0, 120, 90), false, false, 0, 0, 0, false);
    closer.canvas->SetContextMenuListener(&closer);
    // The handle is read now because the canvas no longer exists after the message; IsWindow then
    // shows that the window went with it.
    const platform::WindowHandle window = closer.canvas->GetHWND();
    platform::Point at{30, 40};
    platform::ClientToScreen(window, at);
    // The cursor elsewhere, so that the canvas would want to follow it.
    platform::SetCursorPos(at.x + 11, at.y + 13);
    platform::SendMessage(window, platform::kWmContextMenu, 0,
                          each.fromKeyboard ? Pack(-1, -1) : Pack(at.x, at.y));
    EXPECT_EQ(closer.canvas, nullptr);
    EXPECT_FALSE(platform::IsWindow(window));
  }
  platform::DestroyWindow(parent);
}

// A canvas put on an existing window: the window's own bars leave its
// style, its messages reach the canvas, and what the canvas leaves goes to
// the window's former procedure.
TEST(FENKCanvasAttach, AnAttachedWindowBehavesAsACanvasAndKeepsItsOwnProcedure) {
  // Static, so that the window procedure below can count in it without capturing anything.
  static int formerCalls = 0;
  platform::WindowClass windowClass;
  windowClass.procedure = [](platform::WindowHandle window, uint32_t message,
                             platform::WParam wParam,
                             platform::LParam lParam) -> platform::LResult {
    if (message == platform::kWmUser) ++formerCalls;
    return platform::DefWindowProc(window, message, wParam, lParam);
  };
  windowClass.className = u"FENKCanvasAttachTest";
  platform::RegisterClass(windowClass);
  const platform::WindowHandle parent =
      platform::CreateWindowEx(0, u"Static", u"", platform::kWsPopup | platform::kWsVisible, 0, 0,
                               120, 90, platform::kNoWindow, 0, 0, nullptr);
  // The window starts with its own vertical bar and the right-to-left reading style, the two bits
  // whose removal is checked after Attach.
  const platform::WindowHandle window =
      platform::CreateWindowEx(platform::kWsExRtlReading, u"FENKCanvasAttachTest", u"",
                               platform::kWsChild | platform::kWsVisible | platform::kWsVScroll, 0,
                               0, 120, 90, parent, 0, 0, nullptr);
  {
    // Declared first and so destroyed last of the three, which is why the mapper and the listener
    // have to be detached before the block ends.
    CWin32FENKScrollCanvas canvas;
    CWin32FENKVirtualKeyMapper mapper;
    Keys keys;
    // The 0x81 passed here is what the window must later answer to kWmGetDlgCode.
    canvas.Attach(window, true, false, 0, 0, 0x81, false);
    EXPECT_EQ(platform::GetWindowLongPtr(window, platform::kGwlStyle) & platform::kWsVScroll, 0);
    EXPECT_EQ(platform::GetWindowLongPtr(window, platform::kGwlExStyle) & platform::kWsExRtlReading,
              0);
    // The window's own style bit is gone, yet there is a vertical bar: the one the canvas was
    // asked to provide.
    EXPECT_TRUE(canvas.HasVerticalScrollBar());
    canvas.AddFENKKeyListener(&keys);
    canvas.SetKeyMapper(&mapper);
    platform::SendMessage(window, platform::kWmKeyDown, 0x22, 1);
    EXPECT_EQ(keys.codes, (std::vector<int32_t>{0xFFB8}));
    EXPECT_EQ(platform::SendMessage(window, platform::kWmGetDlgCode, 0, 0), 0x81);
    // The canvas leaves kWmUser alone, so the message must arrive at the former procedure exactly
    // once.
    platform::SendMessage(window, platform::kWmUser, 0, 0);
    EXPECT_EQ(formerCalls, 1);
    canvas.RemoveKeyMapper();
    canvas.RemoveFENKKeyListener(&keys);
  }
  // The canvas is gone and the window lives on with its own procedure.
  EXPECT_TRUE(platform::IsWindow(window));
  // The count goes from 1 to 2, so the former procedure still gets its messages after the canvas
  // has let go of the window.
  platform::SendMessage(window, platform::kWmUser, 0, 0);
  EXPECT_EQ(formerCalls, 2);
  // Destroying the parent destroys its child window too.
  platform::DestroyWindow(parent);
}

TEST_F(FENKCanvas, TheWheelScrollsTheBarAndListenersPaintTheWindow) {
  Scrolls scrolls;
  canvas.GetVerticalScrollBar().AddScrollListener(&scrolls);
  // The turn sits in the high word of wParam as a signed 16-bit number, 120 to a notch. At three
  // lines a notch, -120 moves down 3 and 40, a third of a notch, moves up 1, which leaves lines at
  // 2.
  platform::SendMessage(canvas.GetHWND(), platform::kWmMouseWheel,
                        platform::WParam(uint16_t(-120)) << 16, 0);
  platform::SendMessage(canvas.GetHWND(), platform::kWmMouseWheel, platform::WParam(40) << 16, 0);
  EXPECT_EQ(scrolls.lines,
            static_cast<int>(platform::GetWheelScrollLines()) - 1);  // down a notch, up a step
  // However large the system's setting and however fast the wheel, one
  // message asks for at most 100 lines.
  const uint32_t setting = platform::GetWheelScrollLines();
  // With 100000 lines a notch, 32767 multiplied out is over 3.2 billion, more than a signed 32-bit
  // number holds, and the limit must hold for that too. The two turns have opposite signs, hence
  // the abs below.
  for (const int16_t delta : {int16_t{-120}, int16_t{32767}}) {
    SCOPED_TRACE(delta);
    platform::SetWheelScrollLines(100000);
    scrolls.lines = 0;
    platform::SendMessage(canvas.GetHWND(), platform::kWmMouseWheel,
                          platform::WParam(uint16_t(delta)) << 16, 0);
    platform::SetWheelScrollLines(setting);
    EXPECT_EQ(std::abs(scrolls.lines), 100);
  }
  // Scrolling a page at a time: one page per message, even for two notches.
  platform::SetWheelScrollLines(platform::kWheelPageScroll);
  scrolls.lines = 0;
  // In page mode only the direction counts, not the size of the turn: 1 - 1 + 1 = 1. lines stays
  // at 0 because pages arrive through the listener's block calls.
  for (const int16_t delta : {int16_t{-120}, int16_t{240}, int16_t{0}}) {
    platform::SendMessage(canvas.GetHWND(), platform::kWmMouseWheel,
                          platform::WParam(uint16_t(delta)) << 16, 0);
  }
  platform::SetWheelScrollLines(setting);
  EXPECT_EQ(scrolls.pages, 1);  // down, up, and down again for no turn
  EXPECT_EQ(scrolls.lines, 0);
  canvas.GetVerticalScrollBar().RemoveScrollListener(&scrolls);

  Painter painter;
  canvas.AddPaintListener(&painter);
  canvas.Invalidate();
  // Invalidate only marks the window as needing paint; UpdateWindow has it painted before the
  // picture is taken.
  platform::UpdateWindow(canvas.GetHWND());
  const platform::Image shown = platform::CaptureWindow(parent);
  ASSERT_EQ(shown.width, 120u);
  // The mask drops the top byte and keeps the three colour bytes. The painter's fill covers both
  // points, so they must agree and must not be white.
  EXPECT_EQ(shown.At(10, 10) & 0xFFFFFF, shown.At(60, 80) & 0xFFFFFF);
  EXPECT_NE(shown.At(10, 10) & 0xFFFFFF, 0xFFFFFFu);
  canvas.RemovePaintListener(&painter);
}

}  // namespace
}  // namespace fenk::win32

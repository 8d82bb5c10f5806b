// The FENK canvas: keys reach the FENK key listeners as FENK codes through
// the mapper (and only then), the wheel scrolls its bar, and its listeners
// paint the window.

#include "fenkbrowser/win32/win32fenkscrollcanvas.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/image.h"
#include "platform/messagequeue.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "sggui/color.h"

namespace fenk::win32 {
namespace {

constexpr uint32_t kAltFlag = 0x2000;

TEST(FENKKeyMapper, MapsTheNavigationKeysAndControlWithHomeAndEnd) {
  struct Row {
    uint32_t key;
    bool shift, control, alt;
    std::optional<uint16_t> code;
  };
  const Row rows[] = {
      {0x1B, false, false, false, 64804}, {0x21, false, false, false, 65463}, {0x22, false, false, false, 65464},
      {0x23, false, false, false, 64828}, {0x24, false, false, false, 64821}, {0x25, false, false, false, 64824},
      {0x26, false, false, false, 64822}, {0x27, false, false, false, 64825}, {0x28, false, false, false, 64823},
      {0x24, false, true, false, 64873},  {0x23, false, true, false, 64875},  {0x23, false, true, true, 64875},
      {0x24, true, false, false, {}},     {0x24, true, true, false, {}},      {0x24, false, false, true, {}},
      {0x22, false, true, false, {}},     {'A', false, false, false, {}},     {0x0D, false, false, false, {}},
  };
  CWin32FENKVirtualKeyMapper mapper;
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.key << " shift " << row.shift << " control " << row.control << " alt "
                                    << row.alt);
    platform::SetKeyDown(platform::kVkShift, row.shift);
    platform::SetKeyDown(platform::kVkControl, row.control);
    uint16_t code = 0;
    const bool mapped = mapper.MapKeyDown(row.key, 1, row.alt ? kAltFlag : 0, code);
    EXPECT_EQ(mapped ? std::optional<uint16_t>(code) : std::nullopt, row.code);
  }
  platform::SetKeyDown(platform::kVkShift, false);
  platform::SetKeyDown(platform::kVkControl, false);
  uint16_t code = 0;
  EXPECT_FALSE(mapper.MapKeyUp(0x22, 1, 0, code));
  EXPECT_FALSE(mapper.MapChar(13, 1, code));
}

struct Keys : IFENKKeyListener {
  void KeyTyped(const sggui::CKeyEvent& event) override { codes.push_back(event.GetKeyCode()); }
  std::vector<int32_t> codes;
};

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

struct Painter : sggui::IPaintListener {
  void Paint(sggui::IGraphics& graphics) override {
    graphics.FillSolidRectangle(sggui::CRect(0, 0, 200, 200), sggui::CColor(0, 0, 200));
  }
};

class FENKCanvas : public ::testing::Test {
 protected:
  FENKCanvas() {
    parent = platform::CreateWindowEx(0, u"Static", u"", platform::kWsPopup | platform::kWsVisible, 0, 0, 120, 90,
                                      platform::kNoWindow, 0, 0, nullptr);
    canvas.Create(parent, sggui::CRect(0, 0, 120, 90), true, false, 0, 0, 0, false);
  }
  ~FENKCanvas() override {
    canvas.RemoveKeyMapper();
    platform::DestroyWindow(parent);
  }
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
  EXPECT_EQ(keys.codes, (std::vector<int32_t>{65464, 64821}));
  canvas.RemoveFENKKeyListener(&keys);
}

TEST_F(FENKCanvas, TheWheelScrollsTheBarAndListenersPaintTheWindow) {
  Scrolls scrolls;
  canvas.GetVerticalScrollBar().AddScrollListener(&scrolls);
  platform::SendMessage(canvas.GetHWND(), platform::kWmMouseWheel, platform::WParam(uint16_t(-120)) << 16, 0);
  platform::SendMessage(canvas.GetHWND(), platform::kWmMouseWheel, platform::WParam(40) << 16, 0);
  EXPECT_EQ(scrolls.lines, static_cast<int>(platform::GetWheelScrollLines()) - 1);  // down a notch, up a step
  canvas.GetVerticalScrollBar().RemoveScrollListener(&scrolls);

  Painter painter;
  canvas.AddPaintListener(&painter);
  canvas.Invalidate();
  platform::UpdateWindow(canvas.GetHWND());
  const platform::Image shown = platform::CaptureWindow(parent);
  ASSERT_EQ(shown.width, 120u);
  EXPECT_EQ(shown.At(10, 10) & 0xFFFFFF, shown.At(60, 80) & 0xFFFFFF);
  EXPECT_NE(shown.At(10, 10) & 0xFFFFFF, 0xFFFFFFu);
  canvas.RemovePaintListener(&painter);
}

}  // namespace
}  // namespace fenk::win32

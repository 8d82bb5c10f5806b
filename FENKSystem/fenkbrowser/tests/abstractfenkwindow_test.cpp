/*
 * Tests the native FENK window from two sides: how key listeners are kept and called, also when
 * the list changes during an event, and how pixels and points convert once the window has a
 * handle. Only the conversion test creates native windows, and it destroys them at its end.
 */
#include "fenkbrowser/nativewindow/abstractfenkwindow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/windows/window.h"
#include "testenvironment/throwsat.h"

namespace fenk::win32 {
namespace {

// Lets a test fire the key event directly, with no key press from the system.
class Window : public TAbstractFENKWindow<IFENKWindow> {
 public:
  using TAbstractFENKWindow::FireFENKKeyTyped;
};

struct Listener : IFENKKeyListener {
  Listener(std::string n, std::vector<std::string>* h) : name(std::move(n)), heard(h) {}
  std::string name;
  std::vector<std::string>* heard;
  std::function<void()> reaction;
  // Recorded before the reaction runs, so heard keeps the order of delivery whatever the reaction
  // changes.
  void KeyTyped(const sggui::CKeyEvent& event) override {
    heard->push_back(name + ":" + std::to_string(event.GetKeyCode()));
    if (reaction) reaction();
  }
};

TEST(FENKWindow, ListenersAreAKeptSequenceOverACopyWhileFiring) {
  Window window;
  std::vector<std::string> heard;
  Listener a("a", &heard);
  Listener b("b", &heard);
  Listener never("never", &heard);
  window.AddFENKKeyListener(&a);
  // Added twice and removed once, a stays registered once and hears each event a single time.
  window.AddFENKKeyListener(&a);
  window.RemoveFENKKeyListener(&a);
  window.RemoveFENKKeyListener(&never);
  window.AddFENKKeyListener(&b);
  // a removes b while the event is fired: b, which its remover may have
  // destroyed, no longer hears this one; one added meanwhile hears the next.
  a.reaction = [&] {
    window.RemoveFENKKeyListener(&b);
    window.AddFENKKeyListener(&never);
    // Reacts to the first event only, so the second finds a settled list.
    a.reaction = nullptr;
  };
  window.FireFENKKeyTyped(sggui::CKeyEvent(0, 64824, 0));
  window.FireFENKKeyTyped(sggui::CKeyEvent(0, 64825, 0));
  EXPECT_EQ(heard, (std::vector<std::string>{"a:64824", "a:64825", "never:64825"}));
}

TEST(FENKWindow, ConvertsOnTheWindowsDeviceAndNeedsAWindow) {
  Window window;
  // Not created yet, so there is no handle to convert with.
  EXPECT_THAT(
      [&] { return window.PixelsToPointsX(96); },
      testenvironment::ThrowsAt<sgutil::CLogicException>(u"abstractwindow", 4795, "Invalid HWND."));
  const platform::WindowHandle parent = platform::CreateWindowEx(
      0, u"Static", u"", platform::kWsVisible, 0, 0, 50, 50, platform::kNoWindow, 0, 0, nullptr);
  window.Create(u"Static", parent, sggui::CRect(0, 0, 10, 10), false, false,
                platform::kWsChild | platform::kWsVisible, 0, 1, false);
  // 723 points over 96 pixels make 7.53125 points a pixel.
  EXPECT_DOUBLE_EQ(window.PixelsToPointsX(96), 723.0);
  EXPECT_DOUBLE_EQ(window.PixelsToPointsY(-96), -723.0);
  EXPECT_EQ(window.PointsToPixelsX(723.0), 96);
  // 3.765625 points are exactly half a pixel, so -0.5 must round away from zero to -1.
  EXPECT_EQ(window.PointsToPixelsY(-3.765625), -1);
  // Each template instance finds only its own windows.
  EXPECT_EQ(sggui::win32::TAbstractWindow<IFENKWindow>::FromHandle(window.GetHWND()), &window);
  EXPECT_EQ(sggui::win32::TAbstractWindow<sggui::IWindow>::FromHandle(window.GetHWND()), nullptr);
  sggui::win32::TAbstractWindow<sggui::IWindow> plain;
  plain.Create(u"Static", parent, sggui::CRect(0, 0, 10, 10), false, false,
               platform::kWsChild | platform::kWsVisible, 0, 2, false);
  EXPECT_EQ(sggui::win32::TAbstractWindow<IFENKWindow>::FromHandle(plain.GetHWND()), nullptr);
  plain.Destroy();
  window.Destroy();
  platform::DestroyWindow(parent);
}

}  // namespace
}  // namespace fenk::win32

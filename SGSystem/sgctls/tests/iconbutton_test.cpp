/*
 * Drives an icon button with mouse and key messages and checks what its parent is told, when the
 * button counts as hot and which pixels it paints. Fixture makes the button a child of an Owner,
 * whose window procedure turns WM_COMMAND and WM_NOTIFY into the strings "click" and "dropdown" in
 * order of arrival. The button sits at the owner's origin, so one set of coordinates serves both
 * for sending messages to the button and for reading pixels from the captured owner.
 */
#include "sgctls/iconbutton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "surfacecheck/surfacecheck.h"

namespace sgctls {
namespace iconbutton_test {

using controls::LParamFromPoint;

constexpr int32_t kButtonId = 21;

// Records what its children report: "click" or "dropdown".
class Owner : public controls::CControl {
 public:
  Owner() {
    CreateControl(0, platform::kWsPopup | platform::kWsVisible, {0, 0, 200, 100},
                  platform::kNoWindow, 0);
  }
  std::vector<std::string> events;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    // The low word of wParam holds the control's id; the notification code in the high word is not
    // looked at.
    if (message == platform::kWmCommand && (wParam & 0xFFFF) == kButtonId) {
      events.push_back("click");
    } else if (message == platform::kWmNotify) {
      const auto* header = reinterpret_cast<const controls::NmHdr*>(lParam);
      EXPECT_EQ(wParam, static_cast<platform::WParam>(kButtonId));
      EXPECT_EQ(header->idFrom, static_cast<uintptr_t>(kButtonId));
      if (header->code == kIconButtonDropDown) events.push_back("dropdown");
    }
    return CControl::WindowProc(message, wParam, lParam);
  }
};

platform::Image Solid(uint32_t size, uint32_t color) {
  return {size, size, std::vector<uint32_t>(size_t{size} * size, 0xFF000000 | color)};
}

struct Fixture {
  // Must stay ahead of the button: members are built in this order and destroyed in reverse, and
  // the button's window is created under the owner's handle.
  Owner owner;
  CSGIconButton button;
  explicit Fixture(bool dropDown) : button(dropDown) {
    button.Create(owner.GetHandle(), kButtonId, {0, 0, 60, 24});
  }
  void Mouse(uint32_t message, int32_t x, platform::WParam keys = 0) {
    platform::SendMessage(button.GetHandle(), message, keys, LParamFromPoint({x, 12}));
  }
  void Click(int32_t x) {
    // The 1 is MK_LBUTTON; by the time of the up message the button is no longer held, hence 0
    // there.
    Mouse(platform::kWmLButtonDown, x, 1);
    Mouse(platform::kWmLButtonUp, x);
  }
  platform::Image Shown() {
    platform::UpdateWindow(button.GetHandle());
    return platform::CaptureWindow(owner.GetHandle());
  }
};

TEST(IconButtonTest, ArrowAreaClickOnlyAsksForTheMenu) {
  Fixture f(true);
  EXPECT_EQ(f.button.SetIcon(Solid(40, 0xFF0000), 16, 16).x, 20);
  // x 50 lies right of the separator, which the drawing test finds at 48; x 30 lies left of it.
  f.Click(50);
  EXPECT_EQ(f.owner.events, std::vector<std::string>{"dropdown"});
  f.Click(30);
  EXPECT_EQ(f.owner.events, (std::vector<std::string>{"dropdown", "click"}));
  f.owner.events.clear();

  // Keys on the focused button: Up and Down ask for the menu, with or
  // without a drop-down part; Enter clicks.
  Fixture plain(false);
  for (const Fixture* which : {&f, &plain}) {
    for (const int32_t key : {controls::kVkDown, controls::kVkUp, controls::kVkReturn}) {
      platform::SendMessage(which->button.GetHandle(), platform::kWmKeyDown,
                            static_cast<platform::WParam>(key), 0);
    }
  }
  EXPECT_EQ(f.owner.events, (std::vector<std::string>{"dropdown", "dropdown", "click"}));
  EXPECT_EQ(plain.owner.events, (std::vector<std::string>{"dropdown", "dropdown", "click"}));
}

TEST(IconButtonTest, LightsUpOnlyForAMoveWithoutAButtonHeld) {
  Fixture f(false);
  f.Mouse(platform::kWmMouseMove, 10, 1);  // a drag from elsewhere
  EXPECT_FALSE(f.button.IsHot());
  f.Mouse(platform::kWmMouseMove, 10);
  EXPECT_TRUE(f.button.IsHot());
  // The button is 60 wide, so 100 is outside: a move alone must end the hot state, without
  // WM_MOUSELEAVE.
  f.Mouse(platform::kWmMouseMove, 100);
  EXPECT_FALSE(f.button.IsHot());
  f.Mouse(platform::kWmMouseMove, 10);
  platform::SendMessage(f.button.GetHandle(), platform::kWmMouseLeave, 0, 0);
  EXPECT_FALSE(f.button.IsHot());
}

TEST(IconButtonTest, DrawsTheIconForTheState) {
  Fixture f(true);
  f.button.SetIcon(Solid(8, 0xFF0000), 16, 16);
  platform::Image shown = f.Shown();
  testsupport::SaveSurface("iconbutton-dropdown", shown);
  // The icon starts at 4 and is 16 wide, so 12 is its middle. Left unscaled, the 8-pixel image
  // would end at 11 and miss this point.
  EXPECT_EQ(shown.At(4 + 8, 12) & 0xFFFFFF, 0xFF0000u);  // at the left, scaled
  EXPECT_EQ(shown.At(48, 6) & 0xFFFFFF,
            controls::GetControlColor(controls::kColorWindowText) & 0xFFFFFF);  // separator

  // Disabled without its own icon: the normal one; with one: that one.
  platform::EnableWindow(f.button.GetHandle(), false);
  EXPECT_EQ(f.Shown().At(12, 12) & 0xFFFFFF, 0xFF0000u);
  f.button.SetIcons(Solid(8, 0xFF0000), Solid(8, 0x0000FF), 16, 16);
  EXPECT_EQ(f.Shown().At(12, 12) & 0xFFFFFF, 0x0000FFu);

  Fixture centred(false);
  centred.button.SetIcon(Solid(16, 0x00FF00), 16, 16);
  shown = centred.Shown();
  // Centred, the icon starts at (60 - 16) / 2 = 22, so this is its first column; 12 would be
  // inside it only if it were drawn at the left.
  EXPECT_EQ(shown.At(22, 12) & 0xFFFFFF, 0x00FF00u);
  EXPECT_NE(shown.At(12, 12) & 0xFFFFFF, 0x00FF00u);
}

}  // namespace iconbutton_test
}  // namespace sgctls

/*
 * Checks the colour button and its pop-up grid: key movement and placement as plain calculations,
 * picking and drawing through real windows. Click returns after the pop-up has closed, so a test
 * has to set onPopupIdle beforehand; the button calls it with the pop-up's handle while the pop-up
 * waits for input. The owner collects the id from each change notification, which lets a test tell
 * a pick from a cancel.
 */
#include "sgctls/colorbtn.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/popupmenu.h"
#include "sggui/color.h"
#include "surfacecheck/surfacecheck.h"

namespace sgctls {
namespace colorbtn_test {

using controls::LParamFromPoint;

constexpr int32_t kButtonId = 44;

class Owner : public controls::CControl {
 public:
  Owner() {
    CreateControl(0, platform::kWsPopup | platform::kWsVisible, {0, 0, 200, 100},
                  platform::kNoWindow, 0);
  }
  std::vector<int32_t> changes;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    // The id arrives in wParam, so a test can check which button reported.
    if (message == kColorBtnChanged) changes.push_back(static_cast<int32_t>(wParam));
    return CControl::WindowProc(message, wParam, lParam);
  }
};

// A button whose pop-up the test works while it waits.
class ColorBtn : public CSGColorBtn {
 public:
  std::function<void(platform::WindowHandle)> onPopupIdle;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    // The pop-up's handle comes in lParam. Without a handler set, the message takes the button's
    // normal path.
    if (message == controls::kWmEnterIdle && onPopupIdle) {
      onPopupIdle(static_cast<platform::WindowHandle>(lParam));
      return 0;
    }
    return CSGColorBtn::WindowProc(message, wParam, lParam);
  }
};

struct Fixture {
  Owner owner;
  ColorBtn button;
  Fixture() { button.Create(owner.GetHandle(), kButtonId, {10, 10, 70, 32}); }
  platform::Image Shown() {
    platform::UpdateWindow(button.GetHandle());
    return platform::CaptureWindow(owner.GetHandle());
  }
};

TEST(ColorBtnTest, ArrowKeysWrapAroundTheGrid) {
  struct Case {
    bool twenty;
    int32_t from;
    int32_t key;
    int32_t to;
  };
  // Cells are numbered from 5100 in rows of four, 20 or 16 in all. Left from the first cell wraps
  // to the last, and Up from 5101 stays in its column and lands in the bottom row at 5100 + 16 + 1
  // = 5117. With 16 cells the bottom row starts at 5112.
  for (const Case c :
       {Case{true, 5100, controls::kVkLeft, 5119}, Case{true, 5119, controls::kVkRight, 5100},
        Case{true, 5101, controls::kVkUp, 5117}, Case{true, 5117, controls::kVkDown, 5101},
        Case{true, 5105, controls::kVkUp, 5101}, Case{false, 5100, controls::kVkUp, 5112},
        Case{false, 5115, controls::kVkDown, 5103}}) {
    const CSGColorBtnDlg popup(c.twenty, 15);
    EXPECT_EQ(popup.CellAfterKey(c.from, c.key), c.to) << c.from << " key " << c.key;
  }
}

TEST(ColorBtnTest, PopupStaysInsideTheWorkArea) {
  const sggui::CRect work{0, 0, 800, 600};
  struct Case {
    platform::Rect button;
    platform::Point place;
  };
  // The pop-up is 78 by 92 and normally hangs from the button's lower left corner. At 582 it would
  // reach 674, past 600, so it goes above the button at 560 - 92 = 468. At 760 it would reach 838,
  // so it moves left to 722, and a button at -20 gives 0.
  for (const Case& c :
       {Case{{100, 100, 160, 122}, {100, 122}}, Case{{100, 560, 160, 582}, {100, 560 - 92}},
        Case{{760, 100, 820, 122}, {800 - 78, 122}}, Case{{-20, 100, 40, 122}, {0, 122}}}) {
    const platform::Point place = CSGColorBtnDlg::Place(c.button, {78, 92}, work);
    EXPECT_EQ(place.x, c.place.x);
    EXPECT_EQ(place.y, c.place.y);
  }
}

TEST(ColorBtnTest, PickNotifiesAndCancelDoesNot) {
  Fixture f;
  f.button.SetColorIndex(3);
  // Keys: Right then Enter picks the next colour.
  f.button.onPopupIdle = [&](platform::WindowHandle popup) {
    // Posted rather than sent, so the pop-up's own message loop takes both keys in order once this
    // handler has returned.
    platform::PostMessage(popup, platform::kWmKeyDown, controls::kVkRight, 0);
    platform::PostMessage(popup, platform::kWmKeyDown, controls::kVkReturn, 0);
  };
  f.button.Click();
  EXPECT_EQ(f.button.GetColorIndex(), 4);
  EXPECT_EQ(f.owner.changes, std::vector<int32_t>{kButtonId});

  // A click outside cancels.
  f.button.onPopupIdle = [&](platform::WindowHandle popup) {
    // The point is relative to the pop-up, so x = -5 lies to the left of it.
    platform::SendMessage(popup, platform::kWmLButtonDown, 0, LParamFromPoint({-5, 200}));
  };
  f.button.Click();
  EXPECT_EQ(f.button.GetColorIndex(), 4);
  EXPECT_EQ(f.owner.changes.size(), 1u);

  // A right press on a cell picks it at once.
  platform::Image grid;
  f.button.onPopupIdle = [&](platform::WindowHandle popup) {
    platform::UpdateWindow(popup);
    // Captured before the press, because picking closes the pop-up and the pixels are compared
    // afterwards.
    grid = platform::CaptureWindow(popup);
    const platform::Rect cell = f.button.GetPopup().GetCellRect(5100 + 9);
    platform::SendMessage(popup, platform::kWmRButtonDown, 0,
                          LParamFromPoint({cell.left + 4, cell.top + 4}));
  };
  f.button.Click();
  EXPECT_EQ(f.button.GetColorIndex(), 9);
  EXPECT_EQ(f.owner.changes.size(), 2u);
  testsupport::SaveSurface("colorbtn-popup", grid);
  // The pop-up object still answers for its cell layout after its window has closed. Cell 12 was
  // not the one picked, so this checks the grid's drawing apart from the choice.
  const platform::Rect cell = f.button.GetPopup().GetCellRect(5100 + 12);
  EXPECT_EQ(
      grid.At(static_cast<uint32_t>(cell.left + 8), static_cast<uint32_t>(cell.top + 8)) & 0xFFFFFF,
      sggui::CColor(12).GetValue());
}

TEST(ColorBtnTest, SwatchShowsTheColourAndABadIndexAsWhite) {
  Fixture f;
  f.button.SetColorIndex(12);
  platform::Image shown = f.Shown();
  testsupport::SaveSurface("colorbtn", shown);
  // The capture is of the owner, so the button's offset of 10 is added to a point inside the
  // button.
  EXPECT_EQ(shown.At(10 + 20, 10 + 11) & 0xFFFFFF, sggui::CColor(12).GetValue());

  f.button.SetColorIndex(25);
  // An index outside the colours is replaced when it is set, not just when drawn: 25 reads back as
  // 15.
  EXPECT_EQ(f.button.GetColorIndex(), 15);
  shown = f.Shown();
  EXPECT_EQ(shown.At(10 + 20, 10 + 11) & 0xFFFFFF, 0xFFFFFFu);

  // Disabled: no swatch.
  f.button.SetColorIndex(12);
  platform::EnableWindow(f.button.GetHandle(), false);
  shown = f.Shown();
  // Just the absence of the colour is checked, not what a disabled button shows instead.
  EXPECT_NE(shown.At(10 + 20, 10 + 11) & 0xFFFFFF, sggui::CColor(12).GetValue());
}

}  // namespace colorbtn_test
}  // namespace sgctls

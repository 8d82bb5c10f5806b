// The multiple pages pop-up: hovering lights the cells up to the one under
// the mouse and names the choice, gaps count for the cell before them, and
// a click or Enter closes it with the choice or cancelled.

#include "sgappshare/multiplepagesselection.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/image.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace sgappshare {
namespace {

// LitCells masks the top byte off a pixel before comparing, so this holds the three colour bytes
// alone.
constexpr uint32_t kLit = 0x000080;
constexpr int32_t kPitch = 26;  // a cell and its gap

// Rows and columns count from 1. The grid starts 4 pixels in and a cell is 22 wide, so 11 reaches
// its middle: CellCentre(2, 3) is {4 + 52 + 11, 4 + 26 + 11}, that is {67, 41}.
platform::Point CellCentre(int32_t row, int32_t column) {
  return {4 + (column - 1) * kPitch + 11, 4 + (row - 1) * kPitch + 11};
}

// Packs a point as mouse messages carry it, x in the low word and y in the high one. The masks
// keep the sign bits of a negative x from spilling into y.
platform::LParam At(platform::Point point) {
  return static_cast<platform::LParam>((static_cast<uint32_t>(point.y & 0xFFFF) << 16) |
                                       static_cast<uint32_t>(point.x & 0xFFFF));
}

class MultiplePages : public ::testing::Test {
 protected:
  // Runs even when a failed assertion ends a test early, so a pop-up left open does not keep the
  // mouse captured for the next test.
  ~MultiplePages() override {
    selection.DestroyControl();
    platform::ReleaseCapture();
  }
  // ASSERT_TRUE returns from the function it stands in, so a failure ends Open and not the test
  // that called it.
  void Open() {
    ASSERT_TRUE(selection.Create(platform::kNoWindow));
    platform::ShowWindow(selection.GetHandle(), platform::kSwShow);
  }
  void Send(uint32_t message, platform::Point point) {
    platform::SendMessage(selection.GetHandle(), message, 0, At(point));
  }
  std::u16string Label() const {
    return platform::GetWindowText(selection.GetDlgItem(CMultiplePagesSelection::kLabel));
  }
  // The cells whose ground is lit, row by row.
  std::string LitCells() const {
    platform::Message message;
    // Paints still waiting in the queue must be handled before the picture is taken, or it would
    // show the cells as they were before the last move.
    while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
      platform::DispatchMessage(message);
    }
    const platform::Image shown = platform::CaptureWindow(selection.GetHandle());
    std::string lit;
    for (int32_t row = 1; row <= 2; ++row) {
      for (int32_t column = 1; column <= 3; ++column) {
        const platform::Point centre = CellCentre(row, column);
        // Samples one pixel inside the cell's top left corner, away from its middle: for cell 1, 1
        // the centre is {15, 15} and the sample {5, 5}.
        lit += (shown.At(uint32_t(centre.x - 10), uint32_t(centre.y - 10)) & 0xFFFFFF) == kLit
                   ? '#'
                   : '.';
      }
    }
    return lit;
  }

  // The rectangle is that of the opening button; its left 100 and bottom 70 are where the pop-up
  // is expected.
  CEnglishMultiplePagesSelection selection{platform::Rect{100, 50, 120, 70}};
};

TEST_F(MultiplePages, HoveringLightsTheCellsUpToTheMouseAndNamesTheChoice) {
  Open();
  EXPECT_EQ(Label(), u"Cancel");
  EXPECT_EQ(platform::GetCapture(), selection.GetHandle());
  platform::Rect rect;
  platform::GetWindowRect(selection.GetHandle(), rect);
  EXPECT_EQ(rect.left, 100);  // below the button that opened it
  EXPECT_EQ(rect.top, 70);
  const struct {
    platform::Point point;
    const char16_t* label;
    const char* lit;
  } rows[] = {
      {CellCentre(2, 3), u"2 x 3 Pages", "######"},
      {CellCentre(1, 2), u"1 x 2 Pages", "##...."},
      {{4 + 22 + 2, 15}, u"1 x 1 Pages", "#....."},          // between the first two cells of a row
      {{4 + 22 + 2, 4 + 22 + 2}, u"1 x 1 Pages", "#....."},  // and below them, between the rows
      {{4 + 2 * kPitch + 23, 15}, u"Cancel", "......"},      // right of the last column
      {{5, 4 + 2 * kPitch + 1}, u"Cancel", "......"},        // below the grid
  };
  // The pop-up stays open between rows, so a row also checks that cells lit by the one before go
  // dark again: six are lit first, then two.
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.point.x << "," << row.point.y);
    Send(platform::kWmMouseMove, row.point);
    EXPECT_EQ(Label(), row.label);
    EXPECT_EQ(LitCells(), row.lit);
  }
}

TEST_F(MultiplePages, AClickChoosesTheCellAndOutsideCancels) {
  Open();
  // No move comes before this click, so the choice has to come from the click's own position.
  Send(platform::kWmLButtonDown, CellCentre(2, 2));
  EXPECT_TRUE(selection.IsEnded());
  EXPECT_EQ(selection.GetResult(), sgctls::controls::kIdOk);
  EXPECT_EQ(selection.GetRows(), 2);
  EXPECT_EQ(selection.GetColumns(), 2);
  EXPECT_NE(platform::GetCapture(), selection.GetHandle());
  selection.DestroyControl();

  Open();
  // The three columns end before 4 + 3 * 26 = 82 and the two rows before 56, so this point is
  // outside both ways.
  Send(platform::kWmLButtonDown, {200, 200});
  EXPECT_TRUE(selection.IsEnded());
  EXPECT_EQ(selection.GetResult(), sgctls::controls::kIdCancel);
  EXPECT_EQ(selection.GetRows(), 0);
  EXPECT_EQ(selection.GetColumns(), 0);
  selection.DestroyControl();

  // Escape cancels and lets the mouse go.
  Open();
  // Hovering first gives Escape a 2 x 3 choice to discard; the rows must still come back as 0.
  Send(platform::kWmMouseMove, CellCentre(2, 3));
  platform::SendMessage(selection.GetHandle(), platform::kWmKeyDown, 0x1B, 0);
  EXPECT_EQ(selection.GetResult(), sgctls::controls::kIdCancel);
  EXPECT_EQ(selection.GetRows(), 0);
  EXPECT_NE(platform::GetCapture(), selection.GetHandle());
}

TEST_F(MultiplePages, EnterChoosesTheCellUnderTheMouse) {
  Open();
  platform::Point screen = CellCentre(2, 3);
  platform::ClientToScreen(selection.GetHandle(), screen);
  platform::Point before;
  platform::GetCursorPos(before);
  // A key message carries no mouse position, so the real cursor has to stand over the cell, in
  // screen coordinates.
  platform::SetCursorPos(screen.x, screen.y);
  platform::SendMessage(selection.GetHandle(), platform::kWmKeyDown, 0x0D, 0);
  // The cursor is shared with the rest of the desktop, so it goes back before the checks.
  platform::SetCursorPos(before.x, before.y);
  EXPECT_EQ(selection.GetResult(), sgctls::controls::kIdOk);
  EXPECT_EQ(selection.GetRows(), 2);
  EXPECT_EQ(selection.GetColumns(), 3);
}

TEST(MultiplePagesFormat, OnlyTheFirstTwoIntegersAreFilledIn) {
  // The first two %d take row and column, %% becomes a single percent sign, and %s and the third
  // %d stay as text.
  CMultiplePagesSelection selection(std::nullopt, u"%s %d of %d%% %d", u"None");
  ASSERT_TRUE(selection.Create(platform::kNoWindow));
  platform::SendMessage(selection.GetHandle(), platform::kWmMouseMove, 0, At(CellCentre(1, 3)));
  EXPECT_EQ(platform::GetWindowText(selection.GetDlgItem(CMultiplePagesSelection::kLabel)),
            u"%s 1 of 3% %d");
  selection.DestroyControl();
  platform::ReleaseCapture();
}

}  // namespace
}  // namespace sgappshare

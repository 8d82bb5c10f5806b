/*
 * Shows a three-part status bar in a real window and judges it by its captured pixels. Text
 * alignment is checked by looking for text-coloured pixels in column ranges, and owner drawing by
 * the part numbers that the overridden DrawPart notes. The bar must be sized, split into parts and
 * given its texts before the forced paint that fills both the capture and the notes.
 */
#include "sgctls/controls/statusbar.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace sgctls::controls {
namespace statusbar_test {

// Paints its owner-drawn parts red and notes them.
class CRecordingStatusBar : public CStatusBar {
 public:
  std::vector<uint32_t> drawn;

 protected:
  void DrawPart(DrawItemStruct& record) override {
    drawn.push_back(record.itemId);
    // Colours are stored as 0x00BBGGRR, so this value is pure red.
    FillSolid(*record.context, record.rect, 0x000000FF);
  }
};

// Whether a pixel of text colour lies in the columns [from, to).
bool InkBetween(const platform::Image& image, int32_t from, int32_t to) {
  // The high byte is masked off on both sides, as it is not part of the colour. Blended edge
  // pixels do not match, so one solid pixel is needed.
  const uint32_t text = GetControlColor(kColorBtnText) & 0xFFFFFF;
  for (uint32_t y = 0; y < image.height; ++y) {
    for (int32_t x = from; x < to && x < static_cast<int32_t>(image.width); ++x) {
      if ((image.At(static_cast<uint32_t>(x), y) & 0xFFFFFF) == text) return true;
    }
  }
  return false;
}

TEST(StatusBarTest, TabsAlignTheTextAndOwnerDrawnPartsAreDrawnByTheOwner) {
  const platform::WindowHandle frame =
      platform::CreateWindowEx(0, u"Static", u"frame", platform::kWsVisible, 0, 0, 300, 100,
                               platform::kNoWindow, 0, 0, nullptr);
  CRecordingStatusBar bar;
  ASSERT_TRUE(bar.Create(frame, platform::kWsVisible, 0xE801));
  platform::MoveWindow(bar.GetHandle(), 0, 0, 300, bar.GetIdealHeight(), true);
  // An edge of -1 stretches the last part to the right end of the bar, here 300.
  const int32_t edges[] = {150, 200, -1};
  ASSERT_TRUE(bar.SetParts(edges));
  // Two leading tabs align the text to the right.
  EXPECT_TRUE(bar.SetText(0, u"\t\tRight", 0));
  EXPECT_TRUE(bar.SetText(1, u"L", 0));
  EXPECT_TRUE(bar.SetText(2, u"", kSbtOwnerDraw));
  EXPECT_FALSE(bar.SetText(3, u"no such part", 0));
  EXPECT_EQ(bar.GetPartRect(2).right, 300);
  EXPECT_EQ(bar.GetPartRect(1).left, 150 + CStatusBar::kPartSpacing);
  // Paints now rather than later, so the part has been drawn before the checks.
  platform::UpdateWindow(bar.GetHandle());
  const platform::Image shown = platform::CaptureWindow(bar.GetHandle());
  ASSERT_EQ(shown.width, 300u);
  EXPECT_FALSE(InkBetween(shown, 0, 75));  // the right-aligned text keeps off the left half
  EXPECT_TRUE(InkBetween(shown, 75, 150));
  EXPECT_TRUE(InkBetween(shown, 152, 175));
  // Part 2 appears once: the texts set before the paint caused no drawing of their own.
  EXPECT_EQ(bar.drawn, std::vector<uint32_t>({2}));
  bar.DestroyControl();
  platform::DestroyWindow(frame);
}

}  // namespace statusbar_test
}  // namespace sgctls::controls

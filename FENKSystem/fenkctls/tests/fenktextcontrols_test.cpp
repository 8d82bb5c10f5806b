// FENK text in controls: the adapter writes what a Unicode control can show
// and reads it back; the preview static draws the text with prepared lines
// in its colours, single codes coloured apart.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "fenkbrowser/text/fenkpreparedtext.h"
#include "fenkctls/fenkownerdrawnstatic.h"
#include "fenkctls/fenkwndadapter.h"
#include "fenkctls/tests/samplefonts.h"
#include "platform/graphics/devicecontext.h"
#include "platform/windows/window.h"
#include "sggui/nativewindow/win32graphics.h"
#include "surfacecheck/surfacecheck.h"

namespace fenkctls {
namespace {

using testing_support::kEnglish;
using FENKTextControls = testing_support::SampleFontsTest;

TEST_F(FENKTextControls, AnAdapterWritesTheTextWithoutItsMarkupCodes) {
  sgctls::controls::CControl edit;
  ASSERT_TRUE(edit.CreateControl(0, platform::kWsPopup, {0, 0, 100, 20}, platform::kNoWindow, 0));
  CFENKWndAdapter adapter(edit.GetHandle(), kEnglish);

  // Underline markers go; blanks become spaces, except the joining ones.
  fenk::CFENKString text = Codes(u"ab");
  // The text becomes a, 0xFBD4, b, 0xFB62, c, 0xFB57, d, 0xFB58, 0xFC41. Of the five added codes
  // only 0xFB62 leaves a trace, the one space in "ab cd".
  text.insert(text.begin() + 1, char16_t{0xFBD4});
  text += char16_t{0xFB62};
  text += Codes(u"c");
  text += char16_t{0xFB57};
  text += Codes(u"d");
  text += char16_t{0xFB58};
  text += char16_t{0xFC41};
  adapter.SetText(text);
  EXPECT_EQ(platform::GetWindowText(edit.GetHandle()), u"ab cd");
  // Reading back starts from what the control holds, so codes dropped on writing are gone for
  // good: the result is the text as shown, not the text that was set.
  EXPECT_EQ(adapter.GetText(), Codes(u"ab cd"));

  const struct {
    std::u16string shown;
    fenk::CFENKString filtered;
  } cases[] = {
      {u"", fenk::CFENKString()},
      {u"a", fenk::CFENKString{0xFB57, 0xFB58} + Codes(u"a")},
      {u" ", fenk::CFENKString{0xFB5C}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(adapter.FilterDisplayCodes(c.filtered), Codes(c.shown));
    // ToUnicode gets the raw codes, not the result of FilterDisplayCodes, so it has to drop and
    // replace the same codes by itself.
    EXPECT_EQ(adapter.ToUnicode(c.filtered), c.shown);
  }
  // These adapters are made on the same edit control, so the list adapter reads the text that the
  // first adapter wrote.
  CFENKListCtrlAdapter list(edit.GetHandle(), kEnglish);
  EXPECT_EQ(list.GetText(), Codes(u"ab cd"));
  EXPECT_EQ(CFENKComboBoxAdapter(edit.GetHandle(), kEnglish).ToCodePage(Codes(u"xy")), "xy");
}

constexpr uint32_t kRed = 0xFF0000;

// The columns of the picture in which some pixel is the colour.
std::vector<int32_t> ColumnsWith(const platform::Image& image, uint32_t color) {
  // Each column is listed once, in ascending order, because the inner loop stops at its first
  // match; back() is therefore the rightmost one. The match is exact, so blended pixels at the
  // edges of letters do not count. The result may be empty, and then back() must not be called.
  std::vector<int32_t> columns;
  for (uint32_t x = 0; x < image.width; ++x) {
    for (uint32_t y = 0; y < image.height; ++y) {
      if ((image.At(x, y) & 0xFFFFFF) == color) {
        columns.push_back(static_cast<int32_t>(x));
        break;
      }
    }
  }
  return columns;
}

TEST_F(FENKTextControls, CodeColoursStayInsideTheText) {
  CFENKOwnerDrawnStatic preview;
  ASSERT_TRUE(
      preview.CreateControl(0, platform::kWsPopup, {0, 0, 300, 40}, platform::kNoWindow, 0));
  preview.SetFontInfoDecider(Decider());
  preview.SetTextSize(200);
  const sgutil::TMngPointer<sggui::CColorPair> red(
      new sggui::CColorPair(sggui::CColor(255, 0, 0), false));
  // Before any text there is nothing to colour.
  preview.SetCodeColors(0, 3, red);
  const fenk::CFENKString text = Codes(u"HHHHHHHHHH");
  preview.SetText(text);
  preview.SetTextColor(sggui::CColor(0, 0, 0));
  preview.SetBackgroundColor(sggui::CColor(255, 255, 255));

  // Every call draws on a fresh surface, so no colour from an earlier drawing can remain in the
  // picture.
  auto draw = [&]() {
    platform::DeviceContext context(300, 40);
    sggui::win32::CWin32Graphics graphics(&context);
    preview.DrawItem(graphics, {0, 0, 300, 40});
    return context.surface;
  };
  // Measures the first five letters with the same size, language and fonts as the preview, which
  // gives the pixel column where the fifth letter ends. The graphics is passed in because points
  // are converted to pixels by it.
  auto fiveLetters = [&](const sggui::IGraphics& graphics) {
    fenk::CFENKPreparedText line;
    line.Prepare(graphics, 200, text.data(), 5, kEnglish, false, Decider(),
                 fenk::CFENKPreparedText::kUnlimitedWidth, 2, nullptr, nullptr, nullptr, 0, nullptr,
                 0);
    return graphics.PointsToPixelsX(line.GetUsedWidth());
  };
  // The colours set before the text were dropped, not kept for later: the text set since then
  // shows no red.
  EXPECT_TRUE(ColumnsWith(draw(), kRed).empty());

  // The range runs from -5 up to but not including 5, so only codes 0 to 4 lie in the text. The
  // part before the text is cut off; were the start moved to 0 with the count kept, all ten
  // letters would turn red.
  preview.SetCodeColors(-5, 10, red);
  const platform::Image five = draw();
  testsupport::SaveSurface("preview-static-code-colours", five);
  const std::vector<int32_t> columns = ColumnsWith(five, kRed);
  ASSERT_FALSE(columns.empty());
  platform::DeviceContext measure(10, 10);
  sggui::win32::CWin32Graphics measuring(&measure);
  // One pixel is allowed for rounding between the measured width and the drawn letters.
  EXPECT_LE(columns.back(), fiveLetters(measuring) + 1);
  EXPECT_FALSE(ColumnsWith(five, 0x000000).empty()) << "the rest stays black";

  // To the end of the text, however large the count.
  preview.SetCodeColors(1, INT_MAX, red);
  EXPECT_GT(ColumnsWith(draw(), kRed).back(), fiveLetters(measuring) + 10);
  // A new text drops the colours.
  preview.SetText(text);
  EXPECT_TRUE(ColumnsWith(draw(), kRed).empty());
}

TEST_F(FENKTextControls, LinesFollowEachOtherOrOneIsCentred) {
  CFENKOwnerDrawnStatic preview;
  ASSERT_TRUE(
      preview.CreateControl(0, platform::kWsPopup, {0, 0, 120, 90}, platform::kNoWindow, 0));
  preview.SetFontInfoDecider(Decider());
  preview.SetText(Codes(u"one two three four five six seven eight nine ten eleven"));
  // Gives the first and last row that hold any pixel other than white, or -1 and -1 for a blank
  // picture. The colours are set on each call so that white is sure to be the ground.
  auto inkRows = [&]() {
    platform::DeviceContext context(120, 90);
    sggui::win32::CWin32Graphics graphics(&context);
    preview.SetBackgroundColor(sggui::CColor(255, 255, 255));
    preview.SetTextColor(sggui::CColor(0, 0, 0));
    preview.DrawItem(graphics, {0, 0, 120, 90});
    std::pair<int32_t, int32_t> rows{-1, -1};
    for (uint32_t y = 0; y < context.surface.height; ++y) {
      for (uint32_t x = 0; x < context.surface.width; ++x) {
        if ((context.surface.At(x, y) & 0xFFFFFF) != 0xFFFFFF) {
          if (rows.first < 0) rows.first = static_cast<int32_t>(y);
          rows.second = static_cast<int32_t>(y);
          break;
        }
      }
    }
    return rows;
  };
  const auto lines = inkRows();
  EXPECT_LT(lines.first, 8) << "from the top edge";
  EXPECT_GT(lines.second, 30) << "several lines";
  preview.SetSingleLine(true);
  const auto single = inkRows();
  // The control is 90 pixels high with its middle at 45, so a centred line has its ink between
  // rows 31 and 59.
  EXPECT_GT(single.first, 30) << "one line in the middle";
  EXPECT_LT(single.second, 60);

  // Narrower than any character: nothing fits, and drawing ends.
  preview.SetSingleLine(false);
  platform::DeviceContext context(2, 20);
  sggui::win32::CWin32Graphics graphics(&context);
  // The rectangle has no width at all, so no line can take even one character. There is nothing to
  // compare: the test passes when DrawItem returns instead of trying the same character for ever.
  preview.DrawItem(graphics, {0, 0, 0, 20});
}

}  // namespace
}  // namespace fenkctls

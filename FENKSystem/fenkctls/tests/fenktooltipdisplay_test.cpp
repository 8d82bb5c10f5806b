// On a real display: a window with a link-like hot area and a preview
// static beside it. Resting the pointer on the hot area shows the context
// tool tip after the delay, beside the pointer; the preview shows exactly
// what a memory surface renders of the same text.

#include <gtest/gtest.h>

#include "fenkapputil/icontexttextprovider.h"
#include "fenkbrowser/text/textpresentations.h"
#include "fenkctls/fenkownerdrawnstatic.h"
#include "fenkctls/fenktooltip.h"
#include "fenkctls/fenktooltiplistener.h"
#include "fenkctls/tests/samplefonts.h"
#include "guiwindow/testdisplay.h"
#include "platform/graphics/devicecontext.h"
#include "sggui/nativewindow/win32graphics.h"
#include "surfacecheck/surfacecheck.h"

namespace fenkctls {
namespace {

namespace controls = sgctls::controls;

// Screen position of the host window. The test adds it to client coordinates, such as those of
// kLink, to get the screen points it moves the pointer to.
constexpr int32_t kLeft = 200;
constexpr int32_t kTop = 150;
constexpr platform::Rect kLink{20, 30, 150, 50};
// Used twice: as the place of the child static and as the part cut out of the host window's image,
// 280 by 50 pixels. Both must stay the same for the comparison to hold.
constexpr platform::Rect kPreview{200, 20, 480, 70};

// Counts how often the tip asked for its text.
class CNoteProvider : public fenkapputil::IContextTextProvider {
 public:
  explicit CNoteProvider(fenk::CFENKString text) : m_text(std::move(text)) {}
  fenk::CFENKString GetText() override {
    // The test reads this counter through the raw pointer it keeps, to check that one showing of
    // the tip asks for the text once.
    ++asked;
    return m_text;
  }
  int32_t GetLanguage() override { return testing_support::kEnglish; }
  bool IsSingleBlock() override { return false; }
  int asked = 0;

 private:
  fenk::CFENKString m_text;
};

// A window whose hot area tells the listener when the pointer enters and
// leaves it, as a browser window does for a link.
class CLinkWindow : public controls::CControl {
 public:
  // Null until the test has set up the tip. OnMouse ignores moves until then.
  fenkapputil::IContextListener* listener = nullptr;
  sgutil::TMngPointer<fenkapputil::IContextTextProvider> provider;

 protected:
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override {
    controls::FillSolid(context, client, 0xFFFFFF);
    controls::DrawTextLine(context, kLink, u"see the note", 0xCC0000, controls::ETextAlign::kLeft,
                           false);
    // An underline between y 47 and 48 of the client area, as kLink.bottom is 50.
    controls::FillSolid(context, {kLink.left, kLink.bottom - 3, kLink.right, kLink.bottom - 2},
                        0xCC0000);
  }
  void OnMouse(uint32_t message, platform::Point point, platform::WParam) override {
    // Returns before m_inside is touched, so a pointer that is already on the link when the
    // listener is set still counts as entering at its next move.
    if (message != platform::kWmMouseMove || listener == nullptr) return;
    const bool inside = controls::RectContains(kLink, point);
    // Reports crossings of the link's edge and not every move within it. Further moves on the link
    // therefore do not reach the listener again.
    if (inside == m_inside) return;
    m_inside = inside;
    if (inside) {
      listener->ContextChanged(point.x, point.y, 0, 0, provider);
    } else {
      // Leaving is told as a text context with an empty string, while entering hands over the
      // provider, from which the text can be fetched later.
      listener->TextContextChanged(point.x, point.y, 0, 0, fenk::CFENKString(), 0, false);
    }
  }

 private:
  bool m_inside = false;
};

using ToolTipDisplay = testing_support::SampleFontsTest;

// Runs in stages that build on each other: the preview is compared before the pointer moves, then
// the tip is awaited, measured and read, and last it is dismissed. Waits go through PumpUntil with
// a condition and not through fixed pauses.
TEST_F(ToolTipDisplay, RestingOnALinkShowsItsNoteBesideThePointer) {
  testsupport::CTestDisplay display;
  // Without a named display the test is skipped. A named display that does not open is a failure.
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();

  CLinkWindow window;
  ASSERT_TRUE(window.CreateControl(0, platform::kWsPopup | platform::kWsVisible,
                                   {kLeft, kTop, kLeft + 500, kTop + 200}, platform::kNoWindow, 0));
  CFENKOwnerDrawnStatic preview;
  ASSERT_TRUE(preview.CreateControl(0, platform::kWsChild | platform::kWsVisible, kPreview,
                                    window.GetHandle(), 7));
  preview.SetFontInfoDecider(Decider());
  preview.SetTextSize(130);
  const fenk::CFENKString sample = Codes(u"In the beginning was the Word");
  preview.SetText(sample);
  preview.SetTextColor(sggui::CColor(0, 0, 0x80));
  preview.SetBackgroundColor(sggui::CColor(0xF4, 0xF4, 0xE8));
  preview.SetCodeColors(7, 9,
                        sgutil::TMngPointer<sggui::CColorPair>(
                            new sggui::CColorPair(sggui::CColor(0xC0, 0, 0), false)));

  CFENKToolTip tip(
      sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CFENKPreviewTextPresentation()),
      DeciderFactory(), {}, {}, 110, 3000, 2000, 2, false);
  ASSERT_TRUE(tip.Create(window.GetHandle(), 0));
  // The delay leaves a span between the start of the timer and the showing of the tip, in which
  // the test checks that nothing is visible yet.
  tip.SetInitialDelay(300);
  CFENKToolTipListener listener(&tip, window.GetHandle());
  // The raw pointer is kept only to read the counter. The managed pointer in window.provider holds
  // the object. One code, 0xFB68, stands between the two texts, and the test expects the tip to
  // count two blocks.
  auto* note = new CNoteProvider(Codes(u"Footnote: the Word was with God") + char16_t{0xFB68} +
                                 Codes(u"and the Word was God."));
  window.provider = sgutil::TMngPointer<fenkapputil::IContextTextProvider>(note);
  // Set after the provider, so that the first reported entry already has a text source to pass on.
  window.listener = &listener;

  // The window must be in the foreground before the tip appears, or the later check that the tip
  // takes no activation would prove nothing.
  platform::SetForegroundWindow(window.GetHandle());
  ASSERT_TRUE(testsupport::PumpUntil(
      [&] { return platform::GetForegroundWindow() == window.GetHandle(); }));
  // Read before the pointer is moved, so that the tip cannot cover part of the image.
  const platform::Image host = testsupport::ReadDisplayedWindowWhenPainted(window.GetHandle());
  testsupport::SaveSurface("tooltip-host-window", host);

  // The preview shows what a memory surface renders of the same text.
  platform::DeviceContext memory(kPreview.right - kPreview.left, kPreview.bottom - kPreview.top);
  sggui::win32::CWin32Graphics graphics(&memory);
  // Draws the same control at the origin of a surface of its own size, without its offset in the
  // host window.
  preview.DrawItem(graphics, {0, 0, static_cast<int32_t>(memory.surface.width),
                              static_cast<int32_t>(memory.surface.height)});
  testsupport::SaveSurface("preview-static-memory", memory.surface);
  platform::Image shownPreview;
  shownPreview.width = memory.surface.width;
  shownPreview.height = memory.surface.height;
  for (uint32_t y = 0; y < shownPreview.height; ++y) {
    for (uint32_t x = 0; x < shownPreview.width; ++x) {
      // Shifts by the static's position: pixel (0, 0) of the cut is pixel (200, 20) of the host
      // image. Pixels are appended row by row, so y has to be the outer loop.
      shownPreview.pixels.push_back(host.At(x + kPreview.left, y + kPreview.top));
    }
  }
  EXPECT_TRUE(testsupport::SurfacesEqual("preview-static-shown", shownPreview, memory.surface));

  // The pointer rests on the link: nothing at once, the tip after the delay.
  const platform::Point rest{kLeft + kLink.left + 30, kTop + kLink.top + 8};
  // The resting point is (250, 188) on the screen, which is (50, 38) in the window and so on the
  // link. The first move goes to (190, 248), left of the window's edge at 200, so that the second
  // one crosses into the link.
  ASSERT_TRUE(platform::SynthesizePointerMove(rest.x - 60, rest.y + 60));
  ASSERT_TRUE(platform::SynthesizePointerMove(rest.x, rest.y));
  // A running timer shows that the listener has heard of the link. Only then does the check for a
  // hidden tip say something about the delay.
  ASSERT_TRUE(testsupport::PumpUntil([&] { return listener.m_timer.IsRunning(); }));
  EXPECT_FALSE(tip.IsTipVisible());
  ASSERT_TRUE(testsupport::PumpUntil([&] { return tip.IsTipVisible(); }));
  EXPECT_EQ(note->asked, 1);
  platform::Rect placed;
  platform::GetWindowRect(tip.GetHandle(), placed);
  // With the pointer at (250, 188) the tip's corner is expected at (258, 206).
  EXPECT_EQ(placed.left, rest.x + 8);
  EXPECT_EQ(placed.top, rest.y + 18);
  EXPECT_EQ(platform::GetWindowRole(tip.GetHandle()), platform::WindowRole::kToolTip);
  EXPECT_EQ(platform::GetForegroundWindow(), window.GetHandle()) << "the tip takes no activation";

  const platform::Image shownTip = testsupport::ReadDisplayedWindowWhenPainted(tip.GetHandle());
  testsupport::SaveSurface("context-tooltip", shownTip);
  size_t ink = 0;
  // Leaves out a margin of 4 pixels on each side, so that a frame is not counted as text. Adding 4
  // to the index, and not subtracting it from the unsigned size, keeps a very small image from
  // wrapping around. A pixel counts as ink when its lowest byte is below 0x80.
  for (uint32_t y = 4; y + 4 < shownTip.height; ++y) {
    for (uint32_t x = 4; x + 4 < shownTip.width; ++x) ink += (shownTip.At(x, y) & 0xFF) < 0x80;
  }
  EXPECT_GT(ink, 50u) << "two paragraphs of text";
  EXPECT_EQ(tip.GetBlockCount(), 2);

  // Leaving the link hides the tip at once.
  ASSERT_TRUE(platform::SynthesizePointerMove(kLeft + 300, kTop + 150));
  // The pointer went to (300, 150) in the window, off the link and the preview but still inside
  // the 500 by 200 area, so the window itself gets the move that it reports as leaving.
  ASSERT_TRUE(testsupport::PumpUntil([&] { return !tip.IsTipVisible(); }));
}

}  // namespace
}  // namespace fenkctls

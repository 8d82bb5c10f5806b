// The single-column controller driving the real single-column view: the
// keys' acceptance rows headless, and on the test display a drag through
// two lines whose selected band shows as the inverse of the same band
// unselected.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fenkbrowser/controller/browsercontroller.h"
#include "fenkbrowser/controller/scrollgesturebrowsercontroller.h"
#include "guiwindow/testdisplay.h"
#include "platform/windows/display.h"
#include "platform/windows/screen.h"
#include "surfacecheck/surfacecheck.h"
#include "viewfixture.h"

namespace fenk::viewtest {
namespace {

class ControllerOnView : public ViewFixture {
 protected:
  ~ControllerOnView() override { view.reset(); }
  // The codes in the view with the controller as its strategy.
  void ShowWithController(const std::u16string& codes, std::vector<CTextLink> links = {}) {
    view.reset();
    shownDocument =
        sgutil::TMngPointer<IBrowserDocument>(printfixture::CTextDocument::FromCodes(codes));
    browserModel = sgutil::TMngPointer<IBrowserModel>(new CBrowserModel(
        shownDocument, sgutil::TMngPointer<ITextLinkProvider>(
                           new printfixture::CFakeLinkProvider(std::move(links)))));
    hub = sgutil::TMngPointer<IBrowserController>(new CBrowserController());
    view = std::make_unique<CSingleColumnControllableBrowserView>(
        canvas.get(), canvas.get(), browserModel, hub,
        sgutil::TMngPointer<IBrowserControllerStrategy>(&controller, [](void*) {}),
        sgutil::TMngPointer<IDocumentStyleInfo>(styles.get(), [](void*) {}),
        sgutil::TMngPointer<ITextLinkStyleInfo>(), sggui::CColor(255, 255, 255), 0, decider,
        sgutil::TMngPointer<ISuggestedLineBreakInfo>(), true, sggui::CRect(0, 4, 0, 4), -1, -1, 1,
        sgutil::TMngPointer<ITextPresentation>());
  }
  void Key(char16_t code) { controller.KeyTyped(sggui::CKeyEvent(0, code, 0)); }
  std::pair<int32_t, int32_t> Selection() {
    return {view->GetSelectionAnchor(), view->GetSelectionCaret()};
  }
  // The lines a long paragraph wraps into at the view's width.
  static std::u16string WrappingText() {
    std::u16string text;
    for (int i = 0; i < 40; ++i)
      text += u"word" + std::u16string(1, char16_t(u'a' + i % 26)) + u" ";
    return Paragraphs({text, u"short", text});
  }

  CScrollGestureBrowserController controller{false, 96, 48};
  sgutil::TMngPointer<IBrowserController> hub;
};

struct CViewLinkRecorder : CTextLinkEventAdapter {
  void LinkSelected(const CTextLink& link) override {
    events.push_back("selected " + std::to_string(link.GetKind()));
  }
  void LinkMouseDown(const CTextLink& link, const sggui::CPoint&) override {
    events.push_back("down " + std::to_string(link.GetKind()));
  }
  std::vector<std::string> events;
};

TEST_F(ControllerOnView, PressAndReleaseOnAKindSevenLinkOfTheRealViewTellItsListenersOnly) {
  // "see two here": kind 7 over "two", kind 3 over "here".
  ShowWithController(Paragraphs({u"see two here"}),
                     {CTextLink(8, 14, 7, 0), CTextLink(16, 24, 3, 0)});
  CViewLinkRecorder seven;
  CViewLinkRecorder three;
  hub->AddListenerFor(7, &seven);
  hub->AddListenerFor(3, &three);
  const sggui::CRect on = view->GetCaretRect(10);
  const sggui::CRect off = view->GetCaretRect(2);
  const sggui::CInsets insets = canvas->GetInsets();
  const sggui::CPoint link{insets.left + on.x + 1, insets.top + on.y + on.height / 2};
  controller.SelectButtonDown(0, link);
  controller.SelectButtonUp(0, link);
  controller.SelectButtonDown(0, link);
  controller.SelectButtonUp(0, {insets.left + off.x + 1, insets.top + off.y + off.height / 2});
  EXPECT_EQ(seven.events, (std::vector<std::string>{"down 7", "selected 7", "down 7"}));
  EXPECT_TRUE(three.events.empty());
  view.reset();
}

TEST_F(ControllerOnView, KeysOnTheRealViewReachTheDocumentEndsLineEndsAndComeBackAtTheGoalX) {
  ShowWithController(WrappingText());
  canvas->SetFocus();
  const int32_t last = view->GetLastCaretPosition();
  Key(0xFD6B);  // Ctrl+End
  EXPECT_EQ(Selection(), std::make_pair(last, last));
  Key(0xFD69);  // Ctrl+Home
  EXPECT_EQ(Selection(), std::make_pair(0, 0));

  // End on the first line, which wraps: the caret stands at its end.
  const std::vector<uint32_t> lines = VisibleLines();
  ASSERT_GE(lines.size(), 3u);
  Key(0xFD3C);
  EXPECT_EQ(view->GetSelectionCaret(), static_cast<int32_t>(lines[1]));
  platform::Point caret;
  ASSERT_TRUE(platform::GetCaretPos(caret));
  const sggui::CRect second = view->GetCaretRect(static_cast<int32_t>(lines[1]));
  EXPECT_LT(caret.y, second.y);  // drawn on the first line, not before the second's text

  // Down and Up at the goal x come back to the same place.
  Key(0xFD35);  // Home
  Key(0xFD39);
  Key(0xFD39);
  const int32_t start = view->GetSelectionCaret();
  Key(0xFD37);
  EXPECT_GT(view->GetSelectionCaret(), static_cast<int32_t>(lines[1]));
  Key(0xFD36);
  EXPECT_EQ(view->GetSelectionCaret(), start);
}

TEST_F(ControllerOnView, WithTheBarOnTheLeftTheCaretStandsWhereTheViewPutsItsCode) {
  // Right-to-left reading puts the vertical bar, and so the client area's
  // left inset, on the left.
  canvas->SetRightToLeftReading(true);
  ShowWithController(WrappingText());
  ASSERT_GT(canvas->GetInsets().left, 0);
  const std::vector<uint32_t> lines = VisibleLines();
  ASSERT_GE(lines.size(), 3u);
  const auto at = static_cast<int32_t>(lines[1]) + 10;
  const sggui::CRect code = view->GetCaretRect(at);
  const sggui::CRect caret = controller.ComputeCaretRect(at);
  EXPECT_EQ(caret.x, code.x);
  EXPECT_EQ(caret.y, code.y);
  // Down and Up at the goal x come back to the same code.
  view->SetSelection(at, at, false, false);
  controller.RememberCaretX();
  Key(0xFD37);
  Key(0xFD36);
  EXPECT_EQ(view->GetSelectionCaret(), at);
}

TEST_F(ControllerOnView, DraggingBelowTheRealViewScrollsLineByLineUntilThePointerComesBack) {
  ShowWithController(TwoHundredParagraphs());
  canvas->SetFocus();
  const sggui::CRect first = view->GetCaretRect(0);
  ASSERT_GT(first.height, 0);
  controller.SelectButtonDown(0, {first.x + 1, first.y + first.height / 2});
  controller.MouseMove(0, {60, kHeight + 20});  // below the text area
  const std::vector<uint32_t> start = VisibleLines();
  ASSERT_GE(start.size(), 4u);
  // One line a tick of the 10 ms timer: the third line from the top is at
  // the top after three ticks.
  ASSERT_TRUE(testsupport::PumpUntil(
      [&] { return view->GetFirstVisiblePosition() >= static_cast<int32_t>(start[3]); }));
  EXPECT_EQ(view->GetSelectionAnchor(), 0);
  EXPECT_GT(view->GetSelectionCaret(), static_cast<int32_t>(start.back()));
  controller.MouseMove(0, {60, kHeight / 2});  // back inside: the timer stops
  const int32_t top = view->GetFirstVisiblePosition();
  // Eighty milliseconds of the thread's messages: eight ticks, had the
  // timer gone on.
  static bool s_waited = false;
  s_waited = false;
  platform::SetTimer(platform::kNoWindow, 0, 80,
                     [](platform::WindowHandle, uint32_t, uintptr_t id, uint32_t) {
                       platform::KillTimer(platform::kNoWindow, id);
                       s_waited = true;
                     });
  testsupport::PumpUntil([] { return s_waited; });
  EXPECT_EQ(view->GetFirstVisiblePosition(), top);
  controller.SelectButtonUp(0, {60, kHeight / 2});
}

struct CReopeningKeys : IFENKKeyListener {
  void KeyTyped(const sggui::CKeyEvent& event) override {
    if (event.GetKeyCode() == 0xFB68 && onEnter) onEnter();
  }
  std::function<void()> onEnter;
};

TEST_F(ControllerOnView, AKeyListenerThatOpensAnotherDocumentOnEnterEndsTheKeyOnTheOldView) {
  ShowWithController(Paragraphs({u"see two here"}), {CTextLink(8, 14, 7, 0)});
  canvas->SetFocus();
  CViewLinkRecorder seven;
  hub->AddListenerFor(7, &seven);
  CReopeningKeys keys;
  int opened = 0;
  keys.onEnter = [&] {
    ++opened;
    ShowWithController(Paragraphs({u"another document"}));  // the old view goes here
  };
  view->SetKeyListener(&keys);
  view->SetSelection(10, 10, false, false);
  Key(0xFB68);
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(seven.events.empty());
  Key(0xFD39);  // the controller works on the new view
  EXPECT_EQ(Selection(), std::make_pair(2, 2));
}

// The windows are made on the test display, once it is open.
class ControllerOnDisplay : public ControllerOnView {
 protected:
  void SetUp() override {
    if (!display.IsNamed()) GTEST_SKIP() << "no test display";
    ASSERT_TRUE(display.Open()) << display.GetName();
    ControllerOnView::SetUp();
  }
  testsupport::CTestDisplay display;
};

TEST_F(ControllerOnDisplay, DraggingOnTheDisplaySelectsTwoLinesShownInverted) {
  ShowWithController(WrappingText());
  const std::vector<uint32_t> lines = VisibleLines();
  ASSERT_GE(lines.size(), 3u);
  const sggui::CRect first = view->GetCaretRect(static_cast<int32_t>(lines[0]));
  const sggui::CRect third = view->GetCaretRect(static_cast<int32_t>(lines[2]));
  const sggui::CInsets insets = canvas->GetInsets();
  const platform::Image before = testsupport::ReadDisplayedWindowWhenPainted(parent);
  testsupport::SaveSurface("controller-drag-before", before);

  // Press at the start of the first line, drag to the start of the third.
  const int32_t x0 = insets.left + first.x + 1;
  const int32_t y0 = insets.top + first.y + first.height / 2;
  const int32_t y2 = insets.top + third.y + third.height / 2;
  ASSERT_TRUE(platform::SynthesizePointerMove(x0, y0));
  ASSERT_TRUE(platform::SynthesizeButton(1, true));
  ASSERT_TRUE(platform::SynthesizePointerMove(x0 + 20, (y0 + y2) / 2));
  ASSERT_TRUE(platform::SynthesizePointerMove(x0, y2));
  ASSERT_TRUE(platform::SynthesizeButton(1, false));
  ASSERT_TRUE(testsupport::PumpUntil([&] {
    return view->GetSelectionCaret() == static_cast<int32_t>(lines[2]);
  })) << view->GetSelectionAnchor()
      << " " << view->GetSelectionCaret();
  EXPECT_EQ(view->GetSelectionAnchor(), static_cast<int32_t>(lines[0]));
  platform::SetFocus(parent);  // the caret goes with the focus; the selection stays
  const platform::Image after = testsupport::ReadDisplayedWindowWhenPainted(parent);
  testsupport::SaveSurface("controller-drag-after", after);

  ASSERT_EQ(after.width, before.width);
  ASSERT_EQ(after.height, before.height);
  const int32_t bandTop = insets.top + first.y;
  const int32_t bandBottom = insets.top + third.y;
  int32_t inverted = 0;
  int32_t other = 0;
  int32_t outside = 0;
  for (uint32_t y = 0; y < after.height; ++y) {
    for (uint32_t x = 0; x < after.width; ++x) {
      const uint32_t was = before.At(x, y) & 0xFFFFFF;
      const uint32_t now = after.At(x, y) & 0xFFFFFF;
      if (was == now) continue;
      const bool inBand =
          static_cast<int32_t>(y) >= bandTop && static_cast<int32_t>(y) < bandBottom;
      if (!inBand) ++outside;
      if (now == (was ^ 0xFFFFFF)) {
        ++inverted;
      } else {
        ++other;
      }
    }
  }
  EXPECT_GT(inverted, 2 * 100 * first.height / 2);  // two lines' worth of text width
  EXPECT_EQ(other, 0);
  EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace fenk::viewtest

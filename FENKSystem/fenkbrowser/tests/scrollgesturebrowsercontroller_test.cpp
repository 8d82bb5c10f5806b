// The single-column controller against a view of fixed geometry: scripted
// keys and pointer events and the selection, caret, scrolls and listener
// calls they lead to.

#include "fenkbrowser/controller/scrollgesturebrowsercontroller.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fakecolumnview.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbrowser/controller/browsercontroller.h"
#include "fenksystem/sessionunit.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/systemmetrics.h"

namespace fenk::controllertest {
namespace {

// Given to Open as the document's language; it is what turns the arrow keys round in the
// right-to-left test, since the key codes there are the usual ones.
constexpr uint16_t kHebrewLanguage = 82;

// Keys as the key mapper gives them.
constexpr char16_t kHome = 0xFD35, kEnd = 0xFD3C, kCtrlHome = 0xFD69, kCtrlEnd = 0xFD6B,
                   kLeft = 0xFD38, kRight = 0xFD39, kUp = 0xFD36, kDown = 0xFD37,
                   kCtrlRight = 0xFFAC, kCtrlLeft = 0xFFAB, kShiftLeft = 0xFD6F,
                   kShiftRight = 0xFD70, kPageUp = 0xFFB7, kF8 = 0xFFB6, kShiftF8 = 0xFFC6,
                   kEnter = 0xFB68, kShiftEnd = 0xFF9C, kCtrlDown = 0xFE16;

// Notes the press and the selection of a link by its kind. Entering and leaving a link are not
// overridden here, so hovering adds nothing to the expected lists.
struct CLinkRecorder : CTextLinkEventAdapter {
  void LinkSelected(const CTextLink& link) override {
    events.push_back("selected " + std::to_string(link.GetKind()));
  }
  void LinkMouseDown(const CTextLink& link, const sggui::CPoint&) override {
    events.push_back("down " + std::to_string(link.GetKind()));
  }
  std::vector<std::string> events;
};

// Each call becomes a triple of position, x and y. An Enter key has no mouse point and shows up as
// x and y of -1.
struct CNonLinkRecorder : INonLinkEventListener {
  void NonLinkInvoked(uint32_t position, const sggui::CPoint& point) override {
    events.push_back({static_cast<int32_t>(position), point.x, point.y});
  }
  std::vector<std::vector<int32_t>> events;
};

// The code is stored before onKey runs, so the key is on record even when the callback replaces
// the view that is delivering it.
struct CKeyRecorder : IFENKKeyListener {
  void KeyTyped(const sggui::CKeyEvent& event) override {
    codes.push_back(event.GetKeyCode());
    // Calling an empty std::function throws, and a test may want the codes alone.
    if (onKey) onKey(event);
  }
  std::vector<int32_t> codes;
  std::function<void(const sggui::CKeyEvent&)> onKey;
};

struct CDragRecorder : sggui::IDragGestureListener {
  void DragGestureRecognized() override { ++count; }
  int count = 0;
};

// Each test gets its own fixture. Open builds a document, a model and a view around the one
// controller; Key and the mouse calls drive that controller directly, and Selection reads the
// result back from the view. Positions count two per code, so the code at index n starts at 2n and
// "One two." has its second word at 8.
class ScrollGestureController : public ::testing::Test {
 protected:
  ScrollGestureController() : session(fenksystem::kTestSessionName) {}
  // The view was given the addresses of controller, browser and destroyed, so it goes first, while
  // all three still exist.
  ~ScrollGestureController() override { view.reset(); }

  // May be called again within a test, even from a listener. The controller and browser stay the
  // same, while document, model and view are replaced.
  void Open(const std::u16string& codes, int32_t columns, int32_t lines,
            std::vector<CTextLink> links = {}, uint16_t language = 0, int32_t cutPixels = 0) {
    // The old view goes before its model and document are replaced, and before a new view is built
    // on the same controller.
    view.reset();
    // A plain pointer beside the managed one made from it below, kept so that a test can look at
    // the document's counters. It is good for as long as the document of the latest Open lives.
    document = new CSentenceDocument(codes, language);
    model = sgutil::TMngPointer<IBrowserModel>(
        new CBrowserModel(sgutil::TMngPointer<IBrowserDocument>(document),
                          sgutil::TMngPointer<ITextLinkProvider>(
                              new printfixture::CFakeLinkProvider(std::move(links)))));
    view = std::make_unique<CFakeColumnView>(model, columns, lines, &controller, &browser,
                                             &destroyed, cutPixels);
  }
  void Key(char16_t code) { controller.KeyTyped(sggui::CKeyEvent(0, code, 0)); }
  // Sets the selection on the view without passing through the controller's key or mouse handling,
  // so a test that depends on the goal x has to have it remembered separately.
  void Select(int32_t anchor, int32_t caret) { view->SetSelection(anchor, caret, false, false); }
  // Anchor first, caret second, not sorted: extending backward from 10 gives {10, 8}.
  std::pair<int32_t, int32_t> Selection() {
    return {view->GetSelectionAnchor(), view->GetSelectionCaret()};
  }
  // Runs the thread's messages until done or, failing that, for a while.
  static void PumpUntil(const std::function<bool()>& done, uint32_t guardMs = 2000) {
    // The timer callback has to be a plain function pointer, so its lambda cannot capture
    // anything; a static is how it reports back. It is cleared on each call because it keeps its
    // value from the call before.
    static bool s_guard = false;
    s_guard = false;
    // GetMessage blocks on an empty queue. This timer makes sure that a message arrives at some
    // point, so a condition that stays false ends in a failed expectation and not in a hang.
    const uintptr_t guard =
        platform::SetTimer(platform::kNoWindow, 0, guardMs,
                           [](platform::WindowHandle, uint32_t, uintptr_t id, uint32_t) {
                             // A Windows timer repeats until it is killed, and one firing is
                             // enough.
                             platform::KillTimer(platform::kNoWindow, id);
                             s_guard = true;
                           });
    platform::Message message;
    // done comes first, so a condition that already holds handles no message. GetMessage gives 0
    // on quit and -1 on an error, and both end the loop.
    while (!done() && !s_guard && platform::GetMessage(message, platform::kNoWindow, 0, 0) > 0) {
      platform::DispatchMessage(message);
    }
    // When done came true first the timer is still running. Left alone, it would fire during a
    // later call and end that one early.
    platform::KillTimer(platform::kNoWindow, guard);
  }

  // A key and the selection expected right after it; equal anchor and caret mean a bare caret.
  struct Row {
    char16_t key;
    int32_t anchor;
    int32_t caret;
  };
  // The rows form one sequence: each key starts from the selection the row before it left. A
  // mismatch does not stop the run, so after a first failure the later rows may fail as a
  // consequence.
  void Play(const std::vector<Row>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "row " << i << " key 0x" << std::hex << int{rows[i].key});
      Key(rows[i].key);
      EXPECT_EQ(Selection(), std::make_pair(rows[i].anchor, rows[i].caret));
    }
  }

  // Declared first, so it is set up before the other members and taken down after them.
  printfixture::CPrintSession session;
  CBrowserController browser;
  CScrollGestureBrowserController controller{false, 96, 48};
  CSentenceDocument* document = nullptr;
  sgutil::TMngPointer<IBrowserModel> model;
  // Raised by the views through the pointer they are given; a test reads it to see that an old
  // view is really gone.
  int destroyed = 0;
  std::unique_ptr<CFakeColumnView> view;
};

// "One two. Three four." and "Five six.", 40 columns: one line each.
TEST_F(ScrollGestureController, KeysMoveAndExtendTheCaretByCharacterWordLineAndDocument) {
  Open(Paragraphs({u"One two. Three four.", u"Five six."}), 40, 4);
  const int32_t last = view->GetLastCaretPosition();
  // The second paragraph starts at 42, after 20 letters and the paragraph end at 40. The text must
  // reach beyond that, or Ctrl+Down to 42 could not be told from a jump to the end.
  ASSERT_GT(last, 42);
  // A plain arrow on a selection drops it to the end on that side and takes no further step: Left
  // turns 10..14 into 10, and Right turns 10..8 into 10. Ctrl+Left from 42 stops at 40, so the
  // paragraph end counts as a stop of its own. Shift+End at 40 changes nothing, since the caret is
  // already at the line's end.
  Play({
      {kCtrlEnd, last, last},
      {kCtrlHome, 0, 0},
      {kCtrlRight, 8, 8},
      {kRight, 10, 10},
      {kShiftRight, 10, 12},
      {kShiftRight, 10, 14},
      {kLeft, 10, 10},
      {kShiftLeft, 10, 8},
      {kRight, 10, 10},
      {kEnd, 40, 40},  // before the paragraph end
      {kHome, 0, 0},
      {kCtrlDown, 42, 42},
      {kCtrlLeft, 40, 40},
      {kShiftEnd, 40, 40},
  });
}

TEST_F(ScrollGestureController,
       F8GrowsFromWordToSentenceParagraphAndWholeTextThenBackAndShiftF8Shrinks) {
  Open(Paragraphs({u"One two. Three four.", u"Five six."}), 40, 4);
  const int32_t last = view->GetLastCaretPosition();
  Select(20, 20);  // inside "Three"
  Key(kShiftF8);   // without F8 first: nothing
  EXPECT_EQ(Selection(), std::make_pair(20, 20));
  // The caret at 20 has to be remembered, because each step overwrites the selection and the fifth
  // F8 returns to it. The next F8 begins again with the word. Shift+F8 walks the same steps
  // downward and ends at the caret as well.
  Play({
      {kF8, 18, 30},   // the word with its blank, as the word search gives it
      {kF8, 18, 40},   // the sentence, without the paragraph end
      {kF8, 0, 40},    // the paragraph
      {kF8, 0, last},  // the whole text
      {kF8, 20, 20},   // back to the caret
      {kF8, 18, 30},
      {kF8, 18, 40},
      {kF8, 0, 40},
      {kShiftF8, 18, 40},
      {kShiftF8, 18, 30},
      {kShiftF8, 20, 20},
  });
}

TEST_F(ScrollGestureController, InRightToLeftTextLeftMovesForwardAndRightBackward) {
  Open(Paragraphs({u"\u05D0\u05D1\u05D2 \u05D3\u05D4"}), 40, 2, {}, kHebrewLanguage);
  // Shift+Left extends forward, from 2 to 4. Up finds no line above and drops that selection to
  // its start at 2.
  Play({{kLeft, 2, 2}, {kLeft, 4, 4}, {kRight, 2, 2}, {kShiftLeft, 2, 4}, {kUp, 2, 2}});
}

TEST_F(ScrollGestureController, EndOnAWrappedLineShowsTheCaretAtThatLinesEnd) {
  // 10 columns: "aaaa bbbb " wraps after the blank, "cccc" follows.
  Open(Paragraphs({u"aaaa bbbb cccc"}), 10, 3);
  // Ten codes fill the first line, so position 20 is both its end and the place of the first "c".
  // The position alone cannot say which line is meant; End must make the caret belong to the upper
  // one.
  Select(4, 4);
  Key(kEnd);
  EXPECT_EQ(Selection(), std::make_pair(20, 20));
  const sggui::CRect caret = view->window.ShownCaret();
  EXPECT_EQ(caret.y, 0);  // drawn on the first line, not before "cccc"
  // Ten advances from the margin, less 2, the caret's width, which keeps the caret inside the
  // tenth column.
  EXPECT_EQ(caret.x, kMargin + 10 * kAdvance - 2);
  EXPECT_EQ(caret.height, kLineHeight);
  Key(kHome);  // the line-end caret's line is the first one
  EXPECT_EQ(Selection(), std::make_pair(0, 0));
}

TEST_F(ScrollGestureController, UpAndDownKeepTheGoalXAcrossAShortLine) {
  Open(Paragraphs({u"abcdefgh", u"ab", u"abcdefgh"}), 20, 4);
  Select(12, 12);  // before "g"
  // Select moved the caret through the view, so the goal x, six columns in, is taken here by hand.
  controller.RememberCaretX();
  // The lines start at 0, 18 and 24. The goal of six columns is past the end of "ab", so the caret
  // stops at 22, but the goal itself must not shrink to two columns: the next Down gives 24 + 6 *
  // 2 = 36.
  Play({
      {kDown, 22, 22},  // the short line's end, before its paragraph end
      {kDown, 36, 36},  // back at the goal x
      {kUp, 22, 22},
      {kUp, 12, 12},
      {kUp, 12, 12},  // the first line: nothing above
  });
}

TEST_F(ScrollGestureController, TwoCaretStopsDrawnAtOnePointArePassedWithOneKey) {
  // a0 b2 <zero width>4 c6 d8: the stops 4 and 6 are drawn at one point.
  Open(Codes(u"ab") + char16_t{0xFB72} + Codes(u"cd") + kParagraphEnd, 20, 2);
  Select(2, 2);
  // Right from 4 goes to 8, because a stop at 6 would look as if the key had done nothing. Left
  // from 8 lands on 4, the lower of the two, so both directions rest at the same position.
  Play({{kRight, 4, 4},
        {kRight, 8, 8},
        {kLeft, 4, 4},
        {kLeft, 2, 2},
        {kShiftRight, 2, 4},
        {kShiftRight, 2, 8}});
}

TEST_F(ScrollGestureController, AtTheStartOfEmptyAndOneParagraphTextsTheKeysReturnAtOnce) {
  // An empty text, one closed paragraph, and a single character without a paragraph end: a
  // backward search has to stop at 0 in each of them.
  for (const std::u16string& codes : {std::u16string(), Paragraphs({u"one"}), Codes(u"x")}) {
    SCOPED_TRACE(codes.size());
    Open(codes, 20, 2);
    for (const char16_t key : {kLeft, kShiftLeft, kCtrlHome, kPageUp, kUp, kHome, kCtrlLeft}) {
      Key(key);
      EXPECT_EQ(Selection(), std::make_pair(0, 0));
    }
    // Each round opens a new document, so the count belongs to these seven keys and the opening. A
    // search that keeps circling at the start would show here even if the caret ended up right.
    EXPECT_LT(document->reads, 2000);
  }
}

TEST_F(ScrollGestureController, LinksHearPressAndReleaseByKindAndEnterSelectsTheLinkAtTheCaret) {
  // "see two here": a kind-7 link over "two", a kind-3 link over "here".
  Open(Paragraphs({u"see two here"}), 20, 2, {CTextLink(8, 14, 7, 0), CTextLink(16, 24, 3, 0)});
  CLinkRecorder seven;
  CLinkRecorder three;
  browser.AddListenerFor(7, &seven);
  browser.AddListenerFor(3, &three);
  const sggui::CPoint onLink = view->PointOf(10);
  controller.SelectButtonDown(0, onLink);
  controller.SelectButtonUp(0, onLink);
  EXPECT_EQ(seven.events, (std::vector<std::string>{"down 7", "selected 7"}));
  EXPECT_TRUE(three.events.empty());
  // The press was at 10, inside the link, but the caret is put at the link's start, 8.
  EXPECT_EQ(Selection(), std::make_pair(8, 8));

  seven.events.clear();
  controller.SelectButtonDown(0, onLink);
  // The release is over the link again, so comparing press and release alone would call this a
  // click. Leaving the link has to be remembered.
  controller.MouseMove(0, view->PointOf(2));  // leaves the link
  controller.MouseMove(0, onLink);            // and comes back: no click any more
  controller.SelectButtonUp(0, onLink);
  EXPECT_EQ(seven.events, (std::vector<std::string>{"down 7"}));

  seven.events.clear();
  controller.SelectButtonDown(0, onLink);
  controller.SelectButtonUp(0, view->PointOf(2));  // released elsewhere
  EXPECT_EQ(seven.events, (std::vector<std::string>{"down 7"}));

  seven.events.clear();
  CNonLinkRecorder plain;
  browser.AddListener(&plain);
  Select(10, 10);
  Key(kEnter);
  EXPECT_EQ(seven.events, (std::vector<std::string>{"selected 7"}));
  Select(2, 2);
  Key(kEnter);
  // The caret at 12 lies inside the link over 8..14, yet Enter goes to the non-link listener: with
  // a selection that is not empty the link is not selected.
  Select(2, 12);
  Key(kEnter);
  EXPECT_EQ(plain.events, (std::vector<std::vector<int32_t>>{{2, -1, -1}, {12, -1, -1}}));
  view.reset();  // a hovered link's exit goes to the listeners while they live
}

TEST_F(ScrollGestureController, ALinkListenerRemovedByAnotherIsNotCalled) {
  Open(Paragraphs({u"see two here"}), 20, 2, {CTextLink(8, 14, 7, 0)});
  // On the heap, so that the first listener can free it in the middle of the round of calls.
  auto second = std::make_unique<CLinkRecorder>();
  struct CRemover : CTextLinkEventAdapter {
    void LinkSelected(const CTextLink&) override { onSelected(); }
    std::function<void()> onSelected;
  } first;
  // Removal comes before the object is freed, and both happen while the browser is still telling
  // the listeners of kind 7. A round that went on with a list taken beforehand would call into
  // freed memory.
  first.onSelected = [&] {
    browser.RemoveListenerFor(7, second.get());
    second.reset();
  };
  browser.AddListenerFor(7, &first);
  browser.AddListenerFor(7, second.get());
  Select(10, 10);
  Key(kEnter);  // ASan tells when the removed listener is called
  // Shows that the first listener did run; without that the test would pass with nothing called.
  EXPECT_EQ(second, nullptr);
  // Locals are destroyed before the fixture's members, so the view goes here, while the first
  // listener still exists.
  view.reset();
}

TEST_F(ScrollGestureController, AKeyListenerThatReplacesTheViewOnEnterEndsTheKeyThere) {
  Open(Paragraphs({u"see two here"}), 20, 2, {CTextLink(8, 14, 7, 0)});
  CLinkRecorder seven;
  browser.AddListenerFor(7, &seven);
  CKeyRecorder keys;
  // This runs inside the controller's own KeyTyped. When it returns, the view that the key was
  // meant for no longer exists, so the controller must not go on with it.
  keys.onKey = [&](const sggui::CKeyEvent&) {
    // Opening another document: the old view goes, the controller with it.
    Open(Paragraphs({u"another"}), 20, 2);
  };
  view->SetKeyListener(&keys);
  Select(10, 10);
  Key(kEnter);
  EXPECT_EQ(destroyed, 1);
  // The caret was at 10, on the kind-7 link, so Enter would have selected it had the key gone on
  // after the listener.
  EXPECT_TRUE(seven.events.empty());
  EXPECT_EQ(keys.codes, (std::vector<int32_t>{kEnter}));
  Key(kRight);  // the controller works on the new view
  // The new view starts with its caret at 0, and one Right makes that 2.
  EXPECT_EQ(Selection(), std::make_pair(2, 2));
  view.reset();
}

TEST_F(ScrollGestureController, DraggingBelowTheTextScrollsALinePerTickAndMovingBackStopsIt) {
  std::vector<std::u16string> lines;
  for (int i = 0; i < 12; ++i) lines.push_back(u"line" + std::u16string(1, char16_t(u'a' + i)));
  Open(Paragraphs(lines), 20, 3);  // 6 codes a line, 3 lines shown
  controller.SelectButtonDown(0, view->PointOf(2));
  // Six pixels under the last shown line.
  const sggui::CPoint below{20, 3 * kLineHeight + 6};
  controller.MouseMove(0, below);
  // The move by itself does not scroll; the lines come with the timer's messages, which arrive
  // when they are pumped.
  EXPECT_EQ(view->Top(), 0);
  PumpUntil([&] { return view->Top() >= 3; });
  EXPECT_EQ(view->Top(), 3);
  EXPECT_EQ(view->linesDown, 3);
  EXPECT_EQ(view->GetSelectionAnchor(), 2);
  EXPECT_GE(view->GetSelectionCaret(), 2 * 6 * 5);  // extended into the line now at the bottom
  controller.MouseMove(0, {20, kLineHeight});       // back inside
  const int scrolled = view->linesDown;
  // The condition stays false, so the pump runs its full 60 ms. A scroll tick handled in that time
  // would raise linesDown.
  PumpUntil([] { return false; }, 60);
  EXPECT_EQ(view->linesDown, scrolled);
  controller.SelectButtonUp(0, {20, kLineHeight});
  EXPECT_EQ(view->GetSelectionAnchor(), 2);
}

TEST_F(ScrollGestureController,
       APressInsideTheSelectionThenAMovePastTheThresholdTellsTheDragListenerOnce) {
  Open(Paragraphs({u"drag this text along"}), 30, 2);
  CDragRecorder drags;
  view->SetDragGestureListener(&drags);
  Select(10, 30);
  const sggui::CPoint press = view->PointOf(16);
  // One more than the threshold: the first move below covers exactly the threshold and must not
  // count as a drag, the second is the smallest that does.
  const int32_t far = platform::GetDragThreshold() + 1;
  controller.SelectButtonDown(0, press);
  controller.MouseMove(0, {press.x + far - 1, press.y});  // within the threshold
  EXPECT_EQ(drags.count, 0);
  controller.MouseMove(0, {press.x + far, press.y});
  // Further movement in the same press must not tell the listener again.
  controller.MouseMove(0, {press.x + far + 5, press.y});
  controller.SelectButtonUp(0, {press.x + far + 5, press.y});
  EXPECT_EQ(drags.count, 1);
  EXPECT_EQ(Selection(), std::make_pair(10, 30));

  // A press inside the selection cannot drop it at once, since a drag may follow. With no movement
  // the release settles it, and the caret goes to 16.
  controller.SelectButtonDown(0, press);  // a click inside the selection
  controller.SelectButtonUp(0, press);
  EXPECT_EQ(drags.count, 1);
  EXPECT_EQ(Selection(), std::make_pair(16, 16));
}

TEST_F(ScrollGestureController, WithSelectionDragOffAPressInsideTheSelectionStartsANewOne) {
  Open(Paragraphs({u"drag this text along"}), 30, 2);
  CDragRecorder drags;
  view->SetDragGestureListener(&drags);
  ASSERT_TRUE(controller.IsSelectionDragEnabled());
  controller.SetSelectionDragEnabled(false);
  Select(10, 30);
  const sggui::CPoint press = view->PointOf(16);
  const sggui::CPoint end = view->PointOf(24);
  // The move has to be long enough to start a drag if dragging were on; otherwise a count of 0
  // would prove nothing.
  ASSERT_GT(end.x - press.x, platform::GetDragThreshold());
  controller.SelectButtonDown(0, press);
  controller.MouseMove(0, end);
  controller.SelectButtonUp(0, end);
  EXPECT_EQ(drags.count, 0);
  EXPECT_EQ(Selection(), std::make_pair(16, 24));
}

TEST_F(ScrollGestureController, ThumbInATrailingMarkerRunScrollsToTheEndOfTheText) {
  const char16_t red = 0xFBD5;  // a colour marker: it ends no character
  Open(Paragraphs({u"one", u"two"}) + Codes(u"x") + red + red + red, 20, 1);
  // The "x" is at 16 and the markers at 18, 20 and 22, so 21 falls in the middle of the run. No
  // character ends after it, and the end of the text is taken as the target.
  controller.ScrollTrack(2 * 10 + 1);
  ASSERT_FALSE(view->scrolledTo.empty());
  EXPECT_EQ(view->scrolledTo.back(), view->DocumentEnd());
  controller.ScrollTrack(3);  // inside "one": the character's own position
  EXPECT_EQ(view->scrolledTo.back(), 2);
}

TEST_F(ScrollGestureController,
       AClickBeforeALineCutAtTheBottomSelectsToTheEndOfItsParagraphAfterScrollingItIn) {
  // Lines "first\n" 0, "second" 12, " one\n" 24; the second line is cut.
  Open(Paragraphs({u"first", u"second one"}), 6, 2, {}, 0, 6);
  // Left of the margin, on the second row, whose lower 6 pixels are out of view.
  const sggui::CPoint before{1, kLineHeight + 4};
  controller.SelectButtonDown(0, before);
  controller.SelectButtonUp(0, before);
  EXPECT_EQ(view->linesDown, 1);
  EXPECT_EQ(view->Top(), 1);
  // The selection begins at the clicked line, 12, and runs over the wrapped line to behind the
  // paragraph end at 32. That is 34, the end of the text, so the expected value goes through
  // Normalize as well.
  EXPECT_EQ(Selection(), std::make_pair(12, view->Normalize(34)));
}

struct CMenuRecorder : IBrowserContextMenuListener {
  void ContextMenu(const sggui::CPoint&) override { events.push_back("plain"); }
  void GraphicContextMenu(const sggui::CPoint&, int32_t id) override {
    events.push_back("graphic " + std::to_string(id));
  }
  void LinkContextMenu(const sggui::CPoint&, const CTextLink& link) override {
    events.push_back("link " + std::to_string(link.GetKind()));
  }
  void TextContextMenu(const sggui::CPoint& point, uint32_t position) override {
    // A menu asked for by keyboard carries a point of -1, which the suffix makes visible in the
    // expected list.
    events.push_back("text " + std::to_string(position) + (point.x == -1 ? " key" : ""));
  }
  std::vector<std::string> events;
};

TEST_F(ScrollGestureController, ContextMenusByMouseAndKeyboardNameTextLinkOrGraphic) {
  Open(Paragraphs({u"see two here"}), 20, 2, {CTextLink(8, 14, 7, 0)});
  CMenuRecorder menus;
  controller.MenuButtonUp(0, {5, 5});  // no listener: only the origin is reset
  EXPECT_TRUE(view->window.contextMenus.empty());
  view->SetContextMenuListener(&menus);
  // The graphic stands on the second row, below the text, so no link or character shares its
  // place.
  view->graphics.push_back({42, {kMargin + 5 * kAdvance, kLineHeight, 16, 16}});
  Select(4, 4);
  controller.MouseMove(0, view->PointOf(10));  // hovers the link
  controller.ContextMenu({-1, -1});            // the keyboard names the caret, link or not
  controller.ContextMenu(view->PointOf(10));
  // Each mouse menu follows a move to the same point, so that the hover state agrees with where
  // the menu is asked for.
  controller.MouseMove(0, view->PointOf(18));
  controller.ContextMenu(view->PointOf(18));
  controller.MouseMove(0, {kMargin + 5 * kAdvance + 2, kLineHeight + 2});
  controller.ContextMenu({kMargin + 5 * kAdvance + 2, kLineHeight + 2});
  EXPECT_EQ(menus.events,
            (std::vector<std::string>{"text 4 key", "link 7", "text 18", "graphic 42"}));
  controller.MenuButtonUp(0, {7, 7});  // the window asks for the menu at the point
  EXPECT_EQ(view->window.contextMenus, (std::vector<sggui::CPoint>{{7, 7}}));
  view.reset();
}

TEST_F(ScrollGestureController, ADoubleClickSelectsTheWordAndTellsTheNonLinkListeners) {
  Open(Paragraphs({u"see two here"}), 20, 2, {CTextLink(8, 14, 7, 0)});
  CNonLinkRecorder plain;
  browser.AddListener(&plain);
  const sggui::CPoint onSee = view->PointOf(2);
  controller.SelectButtonDblClick(0, onSee);
  EXPECT_EQ(Selection(), std::make_pair(0, 8));           // the word with its blank
  controller.SelectButtonDblClick(0, view->PointOf(10));  // on a link: nothing here
  // One entry for two double clicks: the position and the true mouse point of the first. The one
  // on the link adds nothing and leaves the selection as it was.
  EXPECT_EQ(plain.events, (std::vector<std::vector<int32_t>>{{2, onSee.x, onSee.y}}));
  EXPECT_EQ(Selection(), std::make_pair(0, 8));
}

TEST_F(ScrollGestureController, TheScrollBarsBlocksAndLinesScrollTheViewAndReachTheScrollListener) {
  std::vector<std::u16string> lines(8, u"line");
  Open(Paragraphs(lines), 20, 3);  // five codes a line
  // The controller passes on the position reached after scrolling, by reference, so told shows
  // what the scroll bar would be given.
  struct CScrolls : sggui::IScrollListener {
    void ScrollTrack(int32_t position) override { told.push_back(position); }
    void ScrollTo(int32_t position, int32_t& now) override {
      told.push_back(position), told.push_back(now);
    }
    void ScrollBlockIncrement(int32_t, int32_t& now) override { told.push_back(now); }
    void ScrollBlockDecrement(int32_t, int32_t& now) override { told.push_back(now); }
    void ScrollIncrement(int32_t, int32_t& now) override { told.push_back(now); }
    void ScrollDecrement(int32_t, int32_t& now) override { told.push_back(now); }
    std::vector<int32_t> told;
  } scrolls;
  view->SetScrollListener(&scrolls);
  int32_t now = 0;
  controller.ScrollIncrement(0, now);
  EXPECT_EQ(now, 10);
  // Three lines are shown and a block moves by two, from 10 to 30, which keeps one line in sight.
  controller.ScrollBlockIncrement(0, now);
  EXPECT_EQ(now, 30);
  controller.ScrollDecrement(0, now);
  EXPECT_EQ(now, 20);
  controller.ScrollBlockDecrement(0, now);
  EXPECT_EQ(now, 0);
  controller.ScrollTo(21, now);  // an odd position: the even one below it
  EXPECT_EQ(view->scrolledTo.back(), 20);
  // The last pair is the position as asked for, 21, followed by the one reached, 20.
  EXPECT_EQ(scrolls.told, (std::vector<int32_t>{10, 30, 20, 0, 21, 20}));
}

TEST_F(ScrollGestureController, AGraphicIsSelectedOnlyByAReleaseOverTheGraphicPressed) {
  Open(Paragraphs({u"one", u"two", u"three"}), 20, 3);
  struct CGraphics : IGraphicAdornmentListener {
    void GraphicEntered(int32_t id, const sggui::CPoint&) override {
      events.push_back("entered " + std::to_string(id));
    }
    void GraphicExited(int32_t id) override { events.push_back("exited " + std::to_string(id)); }
    void GraphicSelected(int32_t id, const sggui::CPoint&) override {
      events.push_back("selected " + std::to_string(id));
    }
    void GraphicMouseMoved(int32_t, const sggui::CPoint&) override {}
    void GraphicMouseDown(int32_t id, const sggui::CPoint&) override {
      events.push_back("down " + std::to_string(id));
    }
    std::vector<std::string> events;
  } graphics;
  browser.AddGraphicAdornmentListener(&graphics);
  view->graphics = {{1, {kMargin, kLineHeight, 16, 16}}, {2, {kMargin + 32, kLineHeight, 16, 16}}};
  const sggui::CPoint first{kMargin + 4, kLineHeight + 4};
  const sggui::CPoint second{kMargin + 36, kLineHeight + 4};
  // The press comes without a move before it, and still the graphic is entered first, then
  // pressed.
  controller.SelectButtonDown(0, first);
  controller.MouseMove(0, second);
  EXPECT_FALSE(view->graphicHighlighted);  // the pressed one, not lit while away
  // While the button is held, the pressed graphic stays the hovered one. The exit from 1 and the
  // entry to 2 come with the release, which selects neither.
  EXPECT_EQ(view->hoveredGraphic, 1);
  controller.SelectButtonUp(0, second);
  controller.SelectButtonDown(0, first);
  controller.SelectButtonUp(0, first);
  EXPECT_EQ(graphics.events,
            (std::vector<std::string>{"entered 1", "down 1", "exited 1", "entered 2", "exited 2",
                                      "entered 1", "down 1", "selected 1"}));
  view.reset();  // the hovered graphic's exit goes to the listener while it lives
  // The browser outlives this local listener, so it has to be taken out before the function ends.
  browser.RemoveGraphicAdornmentListener(&graphics);
}

TEST_F(ScrollGestureController, AShiftClickExtendsFromWhereTheMouseSelectionBegan) {
  Open(Paragraphs({u"shift clicks extend"}), 30, 2);
  constexpr int32_t kShift = 4;
  controller.SelectButtonDown(0, view->PointOf(4));
  controller.SelectButtonUp(0, view->PointOf(4));
  EXPECT_EQ(Selection(), std::make_pair(4, 4));
  controller.SelectButtonDown(kShift, view->PointOf(12));
  controller.SelectButtonUp(kShift, view->PointOf(12));
  EXPECT_EQ(Selection(), std::make_pair(4, 12));
  // The anchor is still 4 and not the 12 of the click before, so the selection turns round and its
  // caret lies ahead of its anchor.
  controller.SelectButtonDown(kShift, view->PointOf(2));
  controller.SelectButtonUp(kShift, view->PointOf(2));
  EXPECT_EQ(Selection(), std::make_pair(4, 2));
  controller.MenuButtonDown(0, view->PointOf(3));  // a right click inside the selection keeps it
  EXPECT_EQ(Selection(), std::make_pair(4, 2));
  controller.MenuButtonDown(0, view->PointOf(20));  // outside: the caret goes there
  EXPECT_EQ(Selection(), std::make_pair(20, 20));
}

// "abcdefgh", "ab", "abcdefgh", "ab": one line each, 9, 3, 9 and 3 codes.
TEST_F(ScrollGestureController, ADragPastALineEndStopsBeforeTheBreakThatClosesIt) {
  Open(Paragraphs({u"abcdefgh", u"ab", u"abcdefgh", u"ab"}), 20, 4);
  const int32_t rowY = kLineHeight / 2;
  // Fifteen columns in: beyond the eight letters of the longest line, but within the view's 20.
  const int32_t pastEnd = kMargin + 15 * kAdvance;
  controller.SelectButtonDown(0, view->PointOf(4));
  struct Step {
    sggui::CPoint point;
    int32_t caret;
  };
  // The lines start at 0, 18, 24 and 42. Behind a line the caret stays before the paragraph end,
  // such as 22 and not 24, which would already be the next line.
  const Step steps[] = {
      {{pastEnd, kLineHeight + rowY}, 22},  // past "ab": before its paragraph end, not after it
      {{kMargin + 3, 2 * kLineHeight + rowY}, 24},  // ahead of the next line: its first stop
      {{pastEnd, rowY}, 16},                        // back past the first line's end
      {{1, rowY}, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.caret);
    controller.MouseMove(0, step.point);
    EXPECT_EQ(Selection(), std::make_pair(4, step.caret));
  }
  controller.SelectButtonUp(0, {1, rowY});
  constexpr int32_t kShift = 4;
  controller.SelectButtonDown(
      kShift, {pastEnd, 2 * kLineHeight + rowY});  // a Shift-click past the third line
  controller.SelectButtonUp(kShift, {pastEnd, 2 * kLineHeight + rowY});
  // The third line's paragraph end is at 24 + 8 * 2 = 40; the anchor is still the 4 of the earlier
  // drag.
  EXPECT_EQ(Selection(), std::make_pair(4, 40));
}

TEST_F(ScrollGestureController,
       PagesScrollTheViewAndTakeTheCaretAlongAtTheStartAndEndWithoutScrolling) {
  std::vector<std::u16string> lines;
  for (int i = 0; i < 12; ++i) lines.push_back(u"page" + std::u16string(1, char16_t(u'a' + i)));
  Open(Paragraphs(lines), 20, 3);  // 6 codes a line, 3 lines shown
  constexpr char16_t kPageDown = 0xFFB8, kAltDown = 0xFFC8, kAltUp = 0xFFC7;
  Key(kPageDown);
  // Three lines are shown and the page moves by two, so the last line of the old page becomes the
  // first of the new one.
  EXPECT_EQ(view->Top(), 2);
  EXPECT_EQ(Selection(), std::make_pair(2 * 6 * 2, 2 * 6 * 2));  // the goal point on the new page
  Key(kAltDown);
  EXPECT_EQ(view->Top(), 3);
  Key(kAltUp);
  Key(kAltUp);
  EXPECT_EQ(view->Top(), 1);
  // One line is left above, so the page is cut short at 0.
  Key(kPageUp);
  EXPECT_EQ(view->Top(), 0);
  Key(kPageUp);  // the start is shown: the caret goes there, nothing scrolls
  EXPECT_EQ(view->Top(), 0);
  EXPECT_EQ(Selection(), std::make_pair(0, 0));
  // Twelve lines with three shown: 9 is the furthest top, with the last line in view.
  view->TopTo(9);
  const int32_t last = view->GetLastCaretPosition();
  Key(kPageDown);  // the end is shown: the caret goes to the last stop
  EXPECT_EQ(view->Top(), 9);
  EXPECT_EQ(Selection(), std::make_pair(last, last));
}

TEST_F(ScrollGestureController, DetachEndsTheLinkHoverAndTheCaretFollowsTheFocus) {
  Open(Paragraphs({u"see two here"}), 20, 2, {CTextLink(8, 14, 7, 0)});
  struct CExits : CTextLinkEventAdapter {
    void LinkEntered(const CTextLink&, const sggui::CPoint&) override { ++entered; }
    void LinkExited(const CTextLink&, const sggui::CPoint&) override { ++exited; }
    int entered = 0;
    int exited = 0;
  } exits;
  browser.AddListenerFor(7, &exits);
  controller.MouseMove(0, view->PointOf(10));
  EXPECT_EQ(exits.entered, 1);
  Select(2, 2);
  EXPECT_EQ(view->window.ShownCaret(), (sggui::CRect{kMargin + kAdvance, 0, 2, kLineHeight}));
  // The window's own state changes before the controller is told, so the two agree if the window
  // is asked during the call.
  view->window.focus = false;
  controller.FocusLost();
  EXPECT_EQ(view->window.ShownCaret(), sggui::CRect());
  view->window.focus = true;
  controller.FocusGained();
  EXPECT_EQ(view->window.ShownCaret(), (sggui::CRect{kMargin + kAdvance, 0, 2, kLineHeight}));
  // The pointer still rests on the link, and no mouse move will report that it left. Taking the
  // view away has to end the hover, once.
  view.reset();
  EXPECT_EQ(exits.exited, 1);
}

}  // namespace
}  // namespace fenk::controllertest

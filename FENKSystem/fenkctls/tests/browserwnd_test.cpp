// The browser window on a headless canvas: opening and closing documents
// with the closed listeners, switching the column mode with the selection
// and the proxy's listeners, column keys after a switch at the document's
// end, documents that fail, a view replaced by its own Enter key, the
// cursors, the minimum size and the accessible name.

#include "fenkctls/browserwnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbrowser/fonts/fontinfodecider.h"
#include "fenkbrowser/view/multiplecolumncontrollablebrowserview.h"
#include "fenksystem/sessionunit.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "platform/windows/winevent.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "sggui/icursor.h"

namespace fenkctls::browserwndtest {
namespace {

struct CClosedCounter : IDocumentClosedListener {
  void DocumentClosed() override { ++count; }
  int count = 0;
};

struct CSelectionCounter : fenk::ISelectionChangedListener {
  void SelectionChanged() override { ++count; }
  int count = 0;
};

// Reads fail once armed.
class CFailingDocument : public printfixture::CTextDocument {
 public:
  explicit CFailingDocument(const std::vector<std::u16string>& paragraphs)
      : CTextDocument(paragraphs) {}
  // Throws from the first call, so the failure falls inside OpenDocument.
  uint32_t GetParagraphStart(uint32_t) override { throw std::runtime_error("unreadable"); }
  uint32_t ReadText(char16_t*, uint32_t, uint32_t) override {
    throw std::runtime_error("unreadable");
  }
};

// Answers at most four codes a read.
class CShortReadDocument : public printfixture::CTextDocument {
 public:
  explicit CShortReadDocument(const std::vector<std::u16string>& paragraphs)
      : CTextDocument(paragraphs) {}
  bool shortReads = false;
  uint32_t ReadText(char16_t* buffer, uint32_t count, uint32_t position) override {
    // The limit applies only while shortReads is set, so a test can open the document with full
    // reads and shorten them afterwards.
    return CTextDocument::ReadText(buffer, shortReads ? std::min(count, 4u) : count, position);
  }
};

// Each test starts with a created window, 1000 by 300, and no document open. The session is
// declared first, so it is constructed before the fonts, styles and window and destroyed after
// them.
class BrowserWnd : public ::testing::Test {
 protected:
  BrowserWnd() : session(fenksystem::kTestSessionName), map(new fenk::CFontScriptMap()) {
    fenk::CFontInfo font;
    // All four variants of the four scripts get the same face, so a lookup of any of these sixteen
    // pairs gives the same font.
    for (uint32_t variant = 0; variant < 4; ++variant) {
      font.SetFontByName(u"DejaVu Sans Mono", static_cast<int32_t>(variant));
      for (const uint32_t script : {9u, 26u, 7u, 8u}) map->SetFontInfo(script, variant, font);
    }
    decider = sgutil::TMngPointer<fenk::IFontInfoDecider>(
        new fenk::CFontInfoDecider(sgutil::TMngPointer<fenk::IFontScriptMap>(map), 0));
    styles = sgutil::TMngPointer<fenk::IDocumentStyleInfo>(new printfixture::CStyleSource(
        std::vector<fenk::CDocumentStyle>{printfixture::MakeStyle(27, {}, map)}));
    parent = platform::CreateWindowEx(0, u"Static", u"", platform::kWsPopup | platform::kWsVisible,
                                      0, 0, 1000, 300, platform::kNoWindow, 0, 0, nullptr);
    window = std::make_unique<CBrowserWnd>(false);
    window->Create(0, 0, sggui::CRect(0, 0, 1000, 300), parent, 7, sggui::CRect(0, 4, 0, 4));
  }
  ~BrowserWnd() override {
    // The window object goes first, while its parent still exists. Destroying the parent first
    // would take the child window away from under it.
    window.reset();
    platform::DestroyWindow(parent);
  }

  // Paragraph i has (i % 5) * 9 words after its letter, so lengths vary from 0 to 36 words.
  // Texts(3) gives "Paragraph A" alone, B with 9 words and C with 18.
  static std::vector<std::u16string> Texts(int count) {
    std::vector<std::u16string> texts;
    for (int i = 0; i < count; ++i) {
      std::u16string text = u"Paragraph " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
      for (int w = 0; w < (i % 5) * 9; ++w)
        text += u" word" + std::u16string(1, static_cast<char16_t>(u'a' + w % 26));
      texts.push_back(text);
    }
    return texts;
  }
  // Takes a bare document and wraps it in a managed pointer, so tests pass a new object and do not
  // delete it. The defaults open at position 0 in single-column mode.
  void Open(fenk::IDocument* document, int32_t position = 0, bool multi = false, int32_t mode = 1) {
    window->OpenDocument(sgutil::TMngPointer<fenk::IDocument>(document), printfixture::NoLinks(),
                         styles, sgutil::TMngPointer<fenk::ITextLinkStyleInfo>(), decider,
                         sgutil::TMngPointer<fenk::ISuggestedLineBreakInfo>(), position, 0, 0,
                         multi, mode, sgutil::TMngPointer<fenk::ITextPresentation>());
  }
  // Needs an open document, since GetModel is null without one. Positions advance by two for each
  // code, so this is twice the number of codes, paragraph ends included.
  int32_t End() {
    return static_cast<int32_t>(window->GetModel()->GetBrowserDocument()->GetEndPosition());
  }
  // Hands the key straight to the controller. The tests of Enter send a window message instead,
  // because they need the whole path through the window.
  void Key(char16_t code) {
    window->GetControllerStrategy()->KeyTyped(sggui::CKeyEvent(0, code, 0));
  }
  platform::WindowHandle Handle() { return window->GetHookedWindow(); }

  printfixture::CPrintSession session;
  sgutil::TMngPointer<fenk::CFontScriptMap> map;
  sgutil::TMngPointer<fenk::IFontInfoDecider> decider;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> styles;
  platform::WindowHandle parent = platform::kNoWindow;
  std::unique_ptr<CBrowserWnd> window;
};

TEST_F(BrowserWnd, ASecondDocumentClosesTheFirstOnceAndForgetsTheProxysListeners) {
  CClosedCounter closed;
  window->AddDocumentClosedListener(&closed);
  // Taken before any document is open. The same pointer is expected after two opens, so callers
  // may keep it across documents.
  fenk::IBrowserView* proxy = window->GetView();
  EXPECT_FALSE(window->IsDocumentOpen());
  EXPECT_EQ(window->GetController(), nullptr);
  Open(new printfixture::CTextDocument(Texts(40)));
  EXPECT_TRUE(window->IsDocumentOpen());
  CSelectionCounter selections;
  window->GetView()->AddSelectionChangedListener(&selections);
  window->GetView()->SetSelection(4, 4, false, false);
  EXPECT_EQ(selections.count, 1);

  Open(new printfixture::CTextDocument(Texts(3)));
  // The first Open had nothing to close, so only the second one counts.
  EXPECT_EQ(closed.count, 1);
  EXPECT_EQ(window->GetView(), proxy);
  window->GetView()->SetSelection(2, 2, false, false);
  // Had the listener survived the change of document, this selection would have raised the count
  // to 2.
  EXPECT_EQ(selections.count, 1);

  window->CloseDocument();
  // The second call finds nothing open and must not tell the listeners again, so the total below
  // is 2 and not 3.
  window->CloseDocument();
  EXPECT_EQ(closed.count, 2);
  EXPECT_FALSE(window->IsDocumentOpen());
  EXPECT_EQ(window->GetModel(), nullptr);
  EXPECT_EQ(window->GetRenderState(), nullptr);
  EXPECT_FALSE(window->HasSelection());
}

// Removes and deletes another listener when told.
struct CClosingRemover : IDocumentClosedListener {
  void DocumentClosed() override {
    // Removal comes before the delete, so the window is not left with a pointer to a dead
    // listener. The null set afterwards lets the test see that this ran.
    window->RemoveDocumentClosedListener(other);
    delete other;
    other = nullptr;
  }
  CBrowserWnd* window = nullptr;
  IDocumentClosedListener* other = nullptr;
};

TEST_F(BrowserWnd, AListenerRemovedByAnotherWhileADocumentClosesIsNotTold) {
  CClosedCounter kept;
  auto* removed = new CClosedCounter();
  CClosingRemover remover;
  remover.window = window.get();
  remover.other = removed;
  window->AddDocumentClosedListener(&remover);
  // Registered between the remover and the kept one. Telling it after its removal would call a
  // deleted object, while skipping too far would leave the kept one untold.
  window->AddDocumentClosedListener(removed);
  window->AddDocumentClosedListener(&kept);
  Open(new printfixture::CTextDocument(Texts(3)));
  window->CloseDocument();
  EXPECT_EQ(remover.other, nullptr);
  EXPECT_EQ(kept.count, 1);
}

// Acts on the window when told.
struct CActingListener : IDocumentClosedListener {
  void DocumentClosed() override {
    // Counted before acting, so a nested notification caused by the action would show up as a
    // second count.
    ++count;
    if (act) act();
  }
  std::function<void()> act;
  int count = 0;
};

TEST_F(BrowserWnd, AListenerThatClosesOrOpensWhileADocumentClosesIsToldOnce) {
  CActingListener closer;
  // Closes again from inside the notification. If the window still took the document for open at
  // that point, the listener would be told again and again.
  closer.act = [&] { window->CloseDocument(); };
  window->AddDocumentClosedListener(&closer);
  Open(new printfixture::CTextDocument(Texts(3)));
  window->CloseDocument();
  EXPECT_EQ(closer.count, 1);
  EXPECT_FALSE(window->IsDocumentOpen());
  // Taken off so that the second half runs with the opener alone.
  window->RemoveDocumentClosedListener(&closer);

  // One that opens another document leaves that one open.
  CActingListener opener;
  // The new document arrives while the outer CloseDocument is still at work, which must not go on
  // to clear it.
  opener.act = [&] { Open(new printfixture::CTextDocument({u"another document"})); };
  window->AddDocumentClosedListener(&opener);
  Open(new printfixture::CTextDocument(Texts(3)));
  window->CloseDocument();
  EXPECT_EQ(opener.count, 1);
  ASSERT_TRUE(window->IsDocumentOpen());
  // "another document" has 16 codes and its paragraph end makes 17, at two positions each: 34. Any
  // other value would mean that a different document is open.
  EXPECT_EQ(End(), 2 * 17);
  // The document is still open, and the fixture will close it after this local listener is gone,
  // so it has to be taken off here.
  window->RemoveDocumentClosedListener(&opener);
}

TEST_F(BrowserWnd, ClosingTheWindowOrDeletingItWithADocumentTellsTheListenersOnce) {
  CClosedCounter closed;
  window->AddDocumentClosedListener(&closed);
  Open(new printfixture::CTextDocument(Texts(40)));
  // Destroys only the platform window; the CBrowserWnd object lives on. The document closes now,
  // and deleting the object later finds nothing left to report.
  platform::DestroyWindow(Handle());
  EXPECT_EQ(closed.count, 1);
  EXPECT_FALSE(window->IsDocumentOpen());
  window.reset();
  EXPECT_EQ(closed.count, 1);

  // Deleted with its window alive and a document open: the view goes
  // before the canvas.
  CClosedCounter again;
  window = std::make_unique<CBrowserWnd>(true);
  window->Create(0, 0, sggui::CRect(0, 0, 400, 300), parent, 8, sggui::CRect(0, 4, 0, 4));
  window->AddDocumentClosedListener(&again);
  Open(new printfixture::CTextDocument(Texts(40)), 0, true);
  window.reset();
  EXPECT_EQ(again.count, 1);

  // Never created: the document still closes once, the view before the
  // canvas.
  for (const bool multi : {false, true}) {
    CClosedCounter uncreated;
    // There is no Create here, so the document is opened and closed without a platform window,
    // once in each column mode.
    window = std::make_unique<CBrowserWnd>(false);
    window->AddDocumentClosedListener(&uncreated);
    Open(new printfixture::CTextDocument(Texts(40)), 0, multi);
    EXPECT_TRUE(window->IsDocumentOpen());
    window.reset();
    EXPECT_EQ(uncreated.count, 1);
  }
}

TEST_F(BrowserWnd, SwitchingColumnsKeepsABackwardSelectionAndTheListenersAndShowsTheCaret) {
  Open(new printfixture::CTextDocument(Texts(200)));
  CSelectionCounter selections;
  window->GetView()->AddSelectionChangedListener(&selections);
  const int32_t anchor = End() / 2;
  // The caret lies 40 positions, or 20 codes, before the anchor. A switch that put the two in
  // order would return them swapped and fail the checks below.
  const int32_t caret = anchor - 40;
  window->GetView()->SetSelection(anchor, caret, true, false);
  window->SetMultiColumn(true);
  EXPECT_TRUE(window->IsMultiColumn());
  // Looks at the class of the view really in use, since the mode flag alone could change without a
  // new view being made.
  EXPECT_NE(dynamic_cast<fenk::CMultipleColumnControllableBrowserView*>(window->GetRenderState()),
            nullptr);
  int32_t a = -1, c = -1;
  EXPECT_TRUE(window->GetSelection(a, c));
  EXPECT_EQ(a, anchor);
  EXPECT_EQ(c, caret);
  EXPECT_TRUE(window->GetView()->IsPositionVisible(caret));
  // Read after the switch, because the test leaves open how often the switch itself reports a
  // selection change.
  const int before = selections.count;
  window->GetView()->SetSelection(2, 2, false, false);
  // Exactly one more: a listener lost in the switch would add nothing, and one registered twice
  // would add 2.
  EXPECT_EQ(selections.count, before + 1);

  // The caret at the end shows at the bottom of the other mode.
  window->GetView()->SetSelection(End(), End(), true, false);
  window->SetMultiColumn(false);
  EXPECT_TRUE(window->GetView()->IsPositionVisible(End()));
  // Visibility alone would allow the end to stand anywhere in the window; this also requires that
  // nothing lies below it.
  EXPECT_EQ(window->GetView()->GetLastVisiblePosition(), End());
  window->SetMultiColumn(true);
  EXPECT_TRUE(window->GetView()->IsPositionVisible(End()));
  // The document stays open past this test's locals, so the view must not keep a pointer to the
  // counter.
  window->GetView()->RemoveSelectionChangedListener(&selections);
}

TEST_F(BrowserWnd, ColumnKeysAfterSwitchingAtTheDocumentEndStepIntoThePreviousColumn) {
  Open(new printfixture::CTextDocument(Texts(200)));
  Key(0xFD6B);  // Ctrl+End
  // Caret and anchor are equal, so the switch starts from a bare caret at the end with nothing
  // selected.
  ASSERT_EQ(window->GetView()->GetSelectionCaret(), window->GetView()->GetSelectionAnchor());
  window->SetMultiColumn(true);
  const int32_t end = window->GetView()->GetSelectionCaret();
  Key(fenk::CMultipleColumnBrowserController::kPreviousColumn);
  const int32_t previous = window->GetView()->GetSelectionCaret();
  EXPECT_LT(previous, end);
  // The anchor stays where the previous key left the caret and the caret moves on before it, which
  // makes a backward selection.
  Key(fenk::CMultipleColumnBrowserController::kExtendToPreviousColumn);
  EXPECT_EQ(window->GetView()->GetSelectionAnchor(), previous);
  EXPECT_LT(window->GetView()->GetSelectionCaret(), previous);
}

TEST_F(BrowserWnd, ADocumentThatCannotBeReadLeavesTheWindowEmptyAndUsable) {
  CClosedCounter closed;
  window->AddDocumentClosedListener(&closed);
  EXPECT_THROW(Open(new CFailingDocument(Texts(10))), std::runtime_error);
  EXPECT_FALSE(window->IsDocumentOpen());
  EXPECT_EQ(window->GetModel(), nullptr);
  Open(new printfixture::CTextDocument(Texts(10)));
  EXPECT_TRUE(window->IsDocumentOpen());
  // The failed document never counted as open and the second one is still open, so no close has
  // been reported.
  EXPECT_EQ(closed.count, 0);
  EXPECT_GE(window->GetView()->GetLastVisiblePosition(), 2);
  // The fixture closes the open document later, when this counter no longer exists.
  window->RemoveDocumentClosedListener(&closed);
}

// Reads fail once armed.
class CArmedFailingDocument : public printfixture::CTextDocument {
 public:
  explicit CArmedFailingDocument(const std::vector<std::u16string>& paragraphs)
      : CTextDocument(paragraphs) {}
  // Off at first, so opening succeeds and the failure can be placed in a later step.
  bool armed = false;
  uint32_t GetParagraphStart(uint32_t paragraph) override {
    if (armed) throw std::runtime_error("unreadable");
    return CTextDocument::GetParagraphStart(paragraph);
  }
  uint32_t ReadText(char16_t* buffer, uint32_t count, uint32_t position) override {
    if (armed) throw std::runtime_error("unreadable");
    return CTextDocument::ReadText(buffer, count, position);
  }
};

// A view of the other mode that cannot be made closes the document as any
// close does: whoever holds on to it (a derived window's readers) is told.
TEST_F(BrowserWnd, ASwitchOfColumnsThatFailsClosesTheDocumentAndTellsTheListenersOnce) {
  // The bare pointer is kept only to arm the document while it is open. The window holds the
  // object, so the pointer is not used after the failed switch closes it.
  auto* document = new CArmedFailingDocument(Texts(30));
  Open(document);
  CClosedCounter closed;
  window->AddDocumentClosedListener(&closed);
  document->armed = true;
  // The exception must still reach the caller, yet by then the window has to be closed and its
  // listeners told.
  EXPECT_THROW(window->SetMultiColumn(true), std::runtime_error);
  EXPECT_EQ(closed.count, 1);
  EXPECT_FALSE(window->IsDocumentOpen());
  EXPECT_EQ(window->GetModel(), nullptr);
  // Nothing is left to close, and the window takes the next document.
  window->CloseDocument();
  EXPECT_EQ(closed.count, 1);
  Open(new printfixture::CTextDocument(Texts(10)), 0, true);
  EXPECT_TRUE(window->IsDocumentOpen());
  // The last document is still open here, and its close in the fixture would reach a counter that
  // is gone.
  window->RemoveDocumentClosedListener(&closed);
}

TEST_F(BrowserWnd, SelectedTextHasTheCodesTheDocumentGaveAndIsTheSameBackward) {
  auto* document = new CShortReadDocument({u"one two three four"});
  Open(document);
  // Positions 0 to 14 cover seven codes, "one two". The backward selection below spans the same
  // range, so its text must be equal.
  window->GetView()->SetSelection(0, 14, false, false);
  const fenk::CFENKString forward = window->GetSelectedText();
  window->GetView()->SetSelection(14, 0, false, false);
  EXPECT_EQ(window->GetSelectedText(), forward);
  EXPECT_EQ(forward.size(), 7u);
  document->shortReads = true;
  // The document now answers min(7, 4) = 4 codes. The text must end there and not be filled up to
  // the seven requested.
  EXPECT_EQ(window->GetSelectedText().size(), 4u);
}

struct COpeningKeys : fenk::IFENKKeyListener {
  void KeyTyped(const sggui::CKeyEvent& event) override {
    // 0xFB68 is the code under which the Enter sent as character 0x0D reaches a key listener.
    if (event.GetKeyCode() == 0xFB68 && onEnter) onEnter();
  }
  std::function<void()> onEnter;
};

TEST_F(BrowserWnd, AnEnterThatOpensAnotherDocumentEndsOnTheOldViewWhichGoesAfterwards) {
  Open(new printfixture::CTextDocument(Texts(20)));
  COpeningKeys keys;
  int opened = 0;
  // Runs inside the old view's key event and replaces that view. The old one has to stay alive
  // until the event has returned through it.
  keys.onEnter = [&] {
    ++opened;
    Open(new printfixture::CTextDocument({u"another document"}));
  };
  window->GetView()->SetKeyListener(&keys);
  // SendMessage returns only after the key is handled, so the checks below see the finished change
  // of document.
  platform::SendMessage(Handle(), platform::kWmChar, 0x0D, 0);
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(window->IsDocumentOpen());
  EXPECT_EQ(End(), 2 * 17);
  // The new view takes keys.
  Key(0xFD39);
  // The new document opened at position 0, and one step over a code is two positions.
  EXPECT_EQ(window->GetView()->GetSelectionCaret(), 2);
  // Destroys the window while keys and opened, which the handler refers to, still exist.
  window.reset();
}

// Counts the line scrolls the view reports.
struct CLineScrolls : sggui::IScrollListener {
  void ScrollTrack(int32_t) override {}
  void ScrollTo(int32_t, int32_t&) override {}
  void ScrollBlockIncrement(int32_t, int32_t&) override {}
  void ScrollBlockDecrement(int32_t, int32_t&) override {}
  // The only call counted, as the one a single line-down message should cause; the others are
  // there to complete the interface.
  void ScrollIncrement(int32_t, int32_t&) override { ++count; }
  void ScrollDecrement(int32_t, int32_t&) override {}
  int count = 0;
};

TEST_F(BrowserWnd, AViewReplacedDuringItsEventOrFailingToBeMadeLeavesNothingOnTheBar) {
  // A view that goes after its event, when the other mode's view has hidden
  // its bar, must not stay among that bar's listeners: the bar comes back
  // with the mode and tells them of every scroll.
  const auto scroll = [&](bool horizontal) {
    // Sends one line-down to the bar of the given direction and returns how many line scrolls were
    // reported. The listener is taken off again before it goes out of scope.
    CLineScrolls scrolls;
    window->GetView()->SetScrollListener(&scrolls);
    platform::SendMessage(Handle(), horizontal ? platform::kWmHScroll : platform::kWmVScroll,
                          platform::kSbLineDown, 0);
    window->GetView()->RemoveScrollListener(&scrolls);
    return scrolls.count;
  };
  for (const bool multi : {true, false}) {
    SCOPED_TRACE(multi);
    Open(new printfixture::CTextDocument(Texts(200)), 0, multi);
    COpeningKeys keys;
    // Opens the other mode from within the event, so the old view is replaced while its own bar is
    // being hidden.
    keys.onEnter = [&] { Open(new printfixture::CTextDocument(Texts(200)), 0, !multi); };
    window->GetView()->SetKeyListener(&keys);
    platform::SendMessage(Handle(), platform::kWmChar, 0x0D, 0);
    ASSERT_EQ(window->IsMultiColumn(), !multi);
    // Going back shows the first view's bar again. A count of 1 below means that only the present
    // view answers it.
    window->SetMultiColumn(multi);
    EXPECT_EQ(scroll(multi), 1);
  }
  // Nor does a view whose construction failed.
  EXPECT_THROW(Open(new CFailingDocument(Texts(10))), std::runtime_error);
  Open(new printfixture::CTextDocument(Texts(200)));
  EXPECT_EQ(scroll(false), 1);
}

TEST_F(BrowserWnd, TheCursorIsAnIBeamOverTextAndAnArrowOverASelectionWhenAsked) {
  Open(new printfixture::CTextDocument(Texts(20)));
  fenk::IFENKWindow* canvas = window->GetCanvas();
  const sggui::CRect code = window->GetView()->GetCaretRect(6);
  // Position 6 is the fourth code. One pixel in and half way down puts the point inside that code,
  // not on its edge.
  const sggui::CPoint over{code.x + 1, code.y + code.height / 2};
  canvas->FireMouseMove(0, over);
  const sgutil::TMngPointer<sggui::ICursor> beam = canvas->GetCursor();
  canvas->FireMouseMove(0, {2, 290});
  const sgutil::TMngPointer<sggui::ICursor> arrow = canvas->GetCursor();
  // The comparisons below prove something only if the two cursors differ.
  ASSERT_NE(beam.Get(), arrow.Get());
  // Positions 2 to 12 include 6, so the same point now lies over selected text.
  window->GetView()->SetSelection(2, 12, false, false);
  window->SetArrowOverSelection(true);
  canvas->FireMouseMove(0, over);
  EXPECT_EQ(canvas->GetCursor().Get(), arrow.Get());
  // Updates off twice, on once: still off.
  window->SetArrowOverSelection(false);
  // The calls nest, so two switches off need two on. With the arrow option off an I-beam is due
  // here, so an arrow that stays shows that updates are still off.
  window->EnableCursorUpdates(false);
  window->EnableCursorUpdates(false);
  window->EnableCursorUpdates(true);
  canvas->FireMouseMove(0, over);
  EXPECT_EQ(canvas->GetCursor().Get(), arrow.Get());
  window->EnableCursorUpdates(true);
  canvas->FireMouseMove(0, over);
  EXPECT_EQ(canvas->GetCursor().Get(), beam.Get());
}

TEST_F(BrowserWnd, TheMinimumSizeHoldsTwoBarsAndTheNameAnswersOnlyForTheWindow) {
  EXPECT_EQ(window->GetMinimumSize(), sggui::CSize(38, 38));
  std::shared_ptr<sgctls::accessibility::IAccessibleObject> object;
  ASSERT_EQ(
      sgctls::accessibility::AccessibleObjectFromWindow(Handle(), platform::kObjIdClient, object),
      sgctls::accessibility::S_OK);
  // Starts as something other than the expected answer, so the empty name below must have been
  // written by GetName.
  std::u16string name = u"x";
  EXPECT_EQ(object->GetName(0, name), sgctls::accessibility::S_OK);
  EXPECT_EQ(name, u"");
  // Child 0 is the window itself. It offers no name for a child, so any other id is an invalid
  // argument.
  EXPECT_EQ(object->GetName(1, name), sgctls::accessibility::E_INVALIDARG);
}

}  // namespace
}  // namespace fenkctls::browserwndtest

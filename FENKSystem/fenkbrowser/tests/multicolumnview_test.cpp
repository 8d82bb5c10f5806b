// The multi-column view on a headless canvas: column geometry and the
// sideways shift, right-to-left columns, columns that go on line after
// line, showing positions at the bottom and centred, and the columns of
// positions the document's end included.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fenkbrowser/controller/multiplecolumnbrowsercontroller.h"
#include "fenkbrowser/view/multiplecolumncontrollablebrowserview.h"
#include "sggui/iscrollbar.h"
#include "viewfixture.h"

namespace fenk::viewtest {
namespace {

using layouttest::kParagraphEnd;

// Language code passed to the document in the right-to-left test; the other tests keep 0.
constexpr uint16_t kColumnsHebrew = 82;

// Fixture for the view with several columns. ShowColumns builds a fresh canvas, document, model
// and view for each call, so one test can show several set-ups one after the other. The view gets
// raw pointers to the canvas and, through deleters that do nothing, to the style info and the
// controller strategy. Whatever a test lends to the view must therefore outlive it, and that
// decides the order of the resets below.
class MultiColumnView : public ViewFixture {
 protected:
  // The view goes first because it was built on raw pointers to the canvas in wide.
  ~MultiColumnView() override {
    columns.reset();
    wide.reset();
  }

  // A canvas whose text area is textWidth wide (margins 4 and 4) and 300
  // high, with a horizontal bar.
  void ShowColumns(const std::u16string& codes, int32_t textWidth, int32_t position, int32_t mode,
                   int32_t width = 300, int32_t gap = 25, uint16_t language = 0,
                   IBrowserControllerStrategy* with = nullptr) {
    // The view of an earlier call must go before the canvas it points to is replaced.
    columns.reset();
    wide = std::make_unique<CRecordingCanvas>();
    wide->Create(parent, sggui::CRect(0, 0, 8, 300), false, true, 0, 0, 0, false);
    // The insets can be asked for once the canvas exists, so it is created small and then resized.
    // The 8 is the two side margins of 4: a text area of 700 needs a canvas of 708 plus the left
    // and right insets.
    const sggui::CInsets insets = wide->GetInsets();
    wide->SetSize(textWidth + 8 + insets.left + insets.right, 300 + insets.top + insets.bottom);
    shownDocument = sgutil::TMngPointer<IBrowserDocument>(
        printfixture::CTextDocument::FromCodes(codes, {}, language));
    browserModel = sgutil::TMngPointer<IBrowserModel>(
        new CBrowserModel(shownDocument, printfixture::NoLinks()));
    strategy = std::make_shared<CScrollingStrategy>();
    // The strategy given in with takes the place of the plain scrolling one. In both cases the
    // empty deleter leaves ownership with the fixture, so the view does not free it.
    columns = std::make_unique<CMultipleColumnControllableBrowserView>(
        wide.get(), wide.get(), browserModel,
        sgutil::TMngPointer<IBrowserController>(new CBrowserController()),
        sgutil::TMngPointer<IBrowserControllerStrategy>(with != nullptr ? with : strategy.get(),
                                                        [](void*) {}),
        sgutil::TMngPointer<IDocumentStyleInfo>(styles.get(), [](void*) {}),
        sgutil::TMngPointer<ITextLinkStyleInfo>(), sggui::CColor(255, 255, 255), position, decider,
        sgutil::TMngPointer<ISuggestedLineBreakInfo>(), true, sggui::CRect(0, 4, 0, 4), -1, -1,
        mode, sgutil::TMngPointer<ITextPresentation>(), width, gap);
  }

  std::unique_ptr<CRecordingCanvas> wide;
  std::unique_ptr<CMultipleColumnControllableBrowserView> columns;
};

// Columns begin every width + gap, here 325. At 700 they begin at 0, 325 and 650, so three are
// counted, but the third would end at 950 and two are full. The largest shift is what sticks out:
// 950 - 700 = 250. At 650 a third column would begin exactly at the edge and is not counted, and
// the two columns end at 625, so there is nothing to shift. With width and gap both 0 the view
// falls back to one column.
TEST_F(MultiColumnView, ColumnGeometryFollowsTheTextWidthAndNeverDividesByZeroOrShiftsRight) {
  const struct {
    int32_t textWidth, width, gap, count, full, maxOffset;
  } rows[] = {
      {700, 300, 25, 3, 2, 250},                        // the third column is cut off
      {200, 300, 25, 1, 1, 100},                        // narrower than one column
      {650, 300, 25, 2, 2, 0},                          // the columns are narrower than the area
      {975, 300, 25, 3, 3, 0},   {700, 0, 0, 1, 1, 0},  // no pitch at all
  };
  const std::u16string codes = TwoHundredParagraphs();
  for (const auto& row : rows) {
    // The width is part of the trace because two rows share the text width 700: they show as
    // 700300 and 700000.
    SCOPED_TRACE(row.textWidth * 1000 + row.width);
    ShowColumns(codes, row.textWidth, 0, 1, row.width, row.gap);
    ASSERT_EQ(columns->GetTextAreaSize().cx, row.textWidth);
    EXPECT_EQ(columns->GetColumnCount(), row.count);
    EXPECT_EQ(columns->GetFullColumnCount(), row.full);
    EXPECT_EQ(columns->GetMaxHorizontalOffset(), row.maxOffset);
    EXPECT_EQ(columns->GetHorizontalOffset(), 0);
    EXPECT_EQ(columns->GetFirstShownColumn(), 0);
    // The full count is at least one, even in the 200 wide area where the single column is cut
    // off, so the last shown column does not drop to -1.
    EXPECT_EQ(columns->GetLastShownColumn(), row.full - 1);
    EXPECT_EQ(static_cast<int32_t>(columns->GetColumnRanges().size()), row.count);
    for (int32_t c = 0; c < row.count; ++c)
      EXPECT_EQ(columns->GetColumnX(c), c * (row.width + row.gap));
    // Points far outside the columns must still give an index that fits the column ranges: not
    // negative on the left, below the count on the right.
    EXPECT_GE(columns->GetColumnAtX(-50), 0);
    EXPECT_LT(columns->GetColumnAtX(5000), row.count);
  }
}

// At offset 250 the area shows 250 to 950. Column 1 at 325 and column 2 at 650 are whole there,
// while column 0 has lost its left part and no longer counts as shown.
TEST_F(MultiColumnView, ShiftingByTheMaximumRevealsTheCutOffColumnAndBackShowsColumnZero) {
  ShowColumns(TwoHundredParagraphs(), 700, 0, 1);
  columns->ShiftColumnsForward();
  EXPECT_EQ(columns->GetHorizontalOffset(), 250);
  EXPECT_EQ(columns->GetFirstShownColumn(), 1);
  EXPECT_EQ(columns->GetLastShownColumn(), 2);
  columns->ShiftColumnsBack();
  EXPECT_EQ(columns->GetHorizontalOffset(), 0);
  EXPECT_EQ(columns->GetFirstShownColumn(), 0);
  EXPECT_EQ(columns->GetLastShownColumn(), 1);

  // A resize keeps the revealed column in view, at the new maximum.
  columns->ShiftColumnsForward();
  // The text area shrinks to 680, so the maximum becomes 950 - 680 = 270. Staying at 250 would cut
  // 20 off the last column. The third column still begins inside the area, at 650, so the count
  // stays at three.
  wide->SetSize(wide->GetSize().cx - 20, 250);
  EXPECT_EQ(columns->GetHorizontalOffset(), 270);
  EXPECT_EQ(columns->GetFirstShownColumn(), 1);
  EXPECT_EQ(columns->GetLastShownColumn(), 2);
  // Back at 700 an offset of 270 would be beyond the maximum, so it has to come down to 250 again.
  wide->SetSize(wide->GetSize().cx + 20, 300);
  EXPECT_EQ(columns->GetHorizontalOffset(), 250);
}

TEST_F(MultiColumnView, ColumnsGoOnWithTheLineAfterTheLastLineOfTheColumnBefore) {
  const std::u16string codes = TwoHundredParagraphs();
  ShowColumns(codes, 700, 0, 1);
  // One range for each column. A FirstLocation with a negative objectIndex marks a column without
  // text, so the check in the loop makes sure that all three are filled before their starts and
  // ends are compared.
  const auto& ranges = columns->GetColumnRanges();
  ASSERT_EQ(ranges.size(), 3u);
  for (int32_t c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    ASSERT_GE(ranges[c].FirstLocation.objectIndex, 0);
    EXPECT_LT(columns->GetColumnStart(c), columns->GetColumnEnd(c));
    if (c > 0) {
      // A column's end is exclusive: it is the position at which the next column starts, so no
      // line is lost or shown twice between two columns.
      EXPECT_EQ(columns->GetColumnStart(c), columns->GetColumnEnd(c - 1));
    }
  }
  EXPECT_EQ(columns->GetColumnStart(0), 0);
  // Only the two full columns are visible until the shift.
  EXPECT_TRUE(columns->IsPositionVisible(columns->GetColumnStart(1)));
  // Column 2 is laid out and has a start, but it is cut off at 700, and a position in a cut-off
  // column does not count as visible.
  EXPECT_FALSE(columns->IsPositionVisible(columns->GetColumnStart(2)));
  columns->ShiftColumnsForward();
  EXPECT_TRUE(columns->IsPositionVisible(columns->GetColumnStart(2)));

  // A line step first reveals the cut-off column, then moves the text by
  // one column; back, the same in reverse.
  columns->ShiftColumnsBack();
  // Kept before scrolling, because the second line step should make this the start of column 0.
  const int32_t second = columns->GetColumnStart(1);
  columns->ScrollLineDown();
  EXPECT_EQ(columns->GetHorizontalOffset(), 250);
  EXPECT_EQ(columns->GetColumnStart(0), 0);
  // The offset is already at its maximum, so this step moves the text instead, and the shift
  // returns to 0 to show the new column 0.
  columns->ScrollLineDown();
  EXPECT_EQ(columns->GetColumnStart(0), second);
  EXPECT_EQ(columns->GetHorizontalOffset(), 0);
  columns->ScrollLineUp();
  EXPECT_EQ(columns->GetColumnStart(0), 0);
}

// Positions count two for each 16-bit code, so the document's end is twice the number of codes. It
// lies behind the last code and would belong to no column if ends were strictly exclusive; the
// last filled column takes it in.
TEST_F(MultiColumnView, TheEndShowsAtTheBottomOfTheLastColumnAndBelongsToIt) {
  const std::u16string codes = TwoHundredParagraphs();
  const auto end = static_cast<int32_t>(2 * codes.size());
  ShowColumns(codes, 700, end, 2);
  EXPECT_TRUE(columns->IsPositionVisible(end));
  EXPECT_EQ(columns->GetColumnEnd(columns->GetLastFilledShownColumn()), end);
  EXPECT_EQ(columns->GetColumnOfPosition(end), columns->GetLastFilledShownColumn());
  // A position before the text belongs to no column, which is reported as -1.
  EXPECT_EQ(columns->GetColumnOfPosition(-1), -1);
  // At the end a line step only shifts; a second changes nothing.
  const int32_t top = columns->GetColumnStart(0);
  // Two steps, because the first may still use up a remaining shift. After that neither the text
  // nor the offset has anywhere to go, so the start of column 0 must be unchanged.
  columns->ScrollLineDown();
  columns->ScrollLineDown();
  EXPECT_EQ(columns->GetColumnStart(0), top);
  EXPECT_TRUE(columns->IsPositionVisible(end));

  // The columns are narrower than the area: the end shows without a shift.
  ShowColumns(codes, 650, end, 3);
  // Two columns of 300 with a gap of 25 take 625 of the 650, so the maximum offset is 0 and a line
  // step has nothing to reveal.
  columns->ScrollLineDown();
  EXPECT_EQ(columns->GetHorizontalOffset(), 0);
  EXPECT_EQ(columns->GetFirstShownColumn(), 0);
}

// With no text, position 0 is also the document's end, yet no column holds it, so the answer is -1
// and not column 0. A point inside the area gives no caret stop either.
TEST_F(MultiColumnView, AnEmptyDocumentHasABarRangeOfZeroAndScrollsNowhere) {
  ShowColumns(u"", 700, 0, 1);
  const sggui::CScrollRange range = wide->GetHorizontalScrollBar().GetRange();
  EXPECT_EQ(range.minimum, 0);
  EXPECT_EQ(range.maximum, 0);
  // Nothing is checked after these calls: they have to return without relying on a first or last
  // line, which an empty document lacks.
  columns->ScrollLineDown();
  columns->ScrollPageDown();
  columns->ScrollLineUp();
  columns->ScrollPageUp();
  EXPECT_EQ(columns->GetColumnOfPosition(0), -1);
  EXPECT_EQ(columns->GetCaretStopAt({100, 100}), -1);
}

// The position is the start of paragraph 100, counted from 0, about halfway through the text.
// Column 0 must start before it, which fails if the view simply puts the position at the top.
TEST_F(MultiColumnView, ACentredPositionIsVisibleAndNotInTheFirstColumnsFirstLines) {
  const std::u16string codes = TwoHundredParagraphs();
  const auto middle = static_cast<int32_t>(Position(codes, 100));
  ShowColumns(codes, 975, middle, 2);
  EXPECT_TRUE(columns->IsPositionVisible(middle));
  EXPECT_LT(columns->GetColumnStart(0), middle);
  const sggui::CRect caret = columns->GetCaretRect(middle);
  EXPECT_GT(caret.height, 0);
  EXPECT_TRUE(wide->IsVisible());
  EXPECT_EQ(columns->GetTextAreaSize().cy, 300);
}

TEST_F(MultiColumnView, HitsAndCaretsAnswerInTheColumnUnderThePoint) {
  const std::u16string codes = TwoHundredParagraphs();
  ShowColumns(codes, 700, 0, 1);
  const int32_t second = columns->GetColumnStart(1);
  const sggui::CRect caret = columns->GetCaretRect(second);
  ASSERT_GT(caret.height, 0);
  // Column 1 begins 325 into the text area, and the caret's x is measured on the canvas, so it
  // cannot be less than that without a shift.
  EXPECT_GE(caret.x, 325);
  int32_t position = -1;
  // The point lies one unit right of the caret and halfway down its line, so that rounding at an
  // edge cannot move the hit to the line above or to the code before.
  EXPECT_TRUE(columns->GetPositionAt({caret.x + 1, caret.y + caret.height / 2}, position));
  EXPECT_EQ(position, second);
  int32_t hit = -1, lineStart = -1, lineLength = -1, x = -1;
  CLineLocation location;
  // The position is the first of its column and therefore starts a line, so the hit and the line
  // start must both equal it.
  EXPECT_EQ(columns->HitTestText({caret.x + 1, caret.y + caret.height / 2}, hit, lineStart,
                                 lineLength, x, location),
            EHitKind::kInside);
  EXPECT_EQ(hit, second);
  EXPECT_EQ(lineStart, second);
}

// Column c stands at (2 - c) * 325, that is 650, 325 and 0. The view opens at offset 250, where
// 250 to 950 is visible, so columns 0 and 1 are whole and the cut-off one is column 2 on the left.
TEST_F(MultiColumnView, InRightToLeftTextColumnZeroIsTheRightmostAndTheStartSideIsTheMaximum) {
  ShowColumns(TwoHundredParagraphs(), 700, 0, 1, 300, 25, kColumnsHebrew);
  EXPECT_EQ(columns->GetColumnX(0), 650);
  EXPECT_EQ(columns->GetColumnX(2), 0);
  EXPECT_EQ(columns->GetHorizontalOffset(), 250);
  EXPECT_EQ(columns->GetFirstShownColumn(), 0);
  EXPECT_EQ(columns->GetLastShownColumn(), 1);
  // x with the offset added: column 2 at 0, column 1 at 325, column 0 at
  // 650.
  const int32_t left = wide->GetInsets().left + 4;
  // The x passed in already includes the offset, so 250 is not added again: 260 lies below 325 and
  // gives column 2, 400 lies between 325 and 650 and gives column 1, 900 gives column 0.
  EXPECT_EQ(columns->GetColumnAtX(left + 260), 2);
  EXPECT_EQ(columns->GetColumnAtX(left + 400), 1);
  EXPECT_EQ(columns->GetColumnAtX(left + 900), 0);
  // The direction is that of the screen, not of the text: back goes left, which in this text
  // reveals the later column.
  columns->ShiftColumnsBack();
  EXPECT_EQ(columns->GetFirstShownColumn(), 1);
  EXPECT_EQ(columns->GetLastShownColumn(), 2);
}

// Runs the view with the multiple column controller as its strategy, so that keys and mouse events
// reach the code under test. This one does not snap selections to words.
class MultiColumnController : public MultiColumnView {
 protected:
  // The controller is a member of this class and is destroyed before the base destructor runs. The
  // view must be gone by then, so the reset in the base class would come too late.
  ~MultiColumnController() override { columns.reset(); }
  void Show(const std::u16string& codes, int32_t textWidth, int32_t position, int32_t mode) {
    ShowColumns(codes, textWidth, position, mode, 300, 25, 0, &controller);
    wide->SetFocus();
  }
  // Goes straight to the view's key handler, not through the canvas.
  void Key(char16_t code) { columns->KeyTyped(sggui::CKeyEvent(0, code, 0)); }
  // A point that hits the given position: just right of its caret and at half the line's height.
  // It depends on the current layout, so it must be worked out again after scrolling.
  sggui::CPoint Middle(int32_t position) {
    const sggui::CRect rect = columns->GetCaretRect(position);
    return {rect.x + 1, rect.y + rect.height / 2};
  }

  CMultipleColumnBrowserController controller{false};
};

// Records the key codes that the view passes on to its listener, to show which keys were used up
// before they got there.
struct CColumnKeyRecorder : IFENKKeyListener {
  void KeyTyped(const sggui::CKeyEvent& event) override {
    codes.push_back(static_cast<char16_t>(event.GetKeyCode()));
  }
  std::vector<char16_t> codes;
};

TEST_F(MultiColumnController,
       PageDownWithControlMovesTheTextAColumnAndTheCaretBeforeTheLastCodeOfTheNewLastColumn) {
  const std::u16string codes = TwoHundredParagraphs();
  Show(codes, 975, 0, 1);
  CColumnKeyRecorder keys;
  columns->SetKeyListener(&keys);
  ASSERT_EQ(columns->GetColumnCount(), 3);
  ASSERT_EQ(columns->GetLastFilledShownColumn(), 2);
  // In column 0: to the end of column 1, without scrolling.
  Key(CMultipleColumnBrowserController::kNextColumn);
  EXPECT_EQ(columns->GetColumnStart(0), 0);
  // Positions step by two, so this is one code before the column's end. The end itself is already
  // the start of the next column, and a caret there would show in the wrong column.
  EXPECT_EQ(columns->GetSelectionCaret(), columns->GetColumnEnd(1) - 2);
  Key(CMultipleColumnBrowserController::kNextColumn);
  // Read just before the key that scrolls, because the column starts change with it.
  const int32_t second = columns->GetColumnStart(1);
  // In the last column: the text moves by a column.
  Key(CMultipleColumnBrowserController::kNextColumn);
  EXPECT_EQ(columns->GetColumnStart(0), second);
  EXPECT_EQ(columns->GetSelectionCaret(), columns->GetColumnEnd(2) - 2);
  EXPECT_EQ(columns->GetSelectionAnchor(), columns->GetSelectionCaret());
  // Back: the start of the previous column; with Shift the anchor stays.
  Key(CMultipleColumnBrowserController::kPreviousColumn);
  EXPECT_EQ(columns->GetSelectionCaret(), columns->GetColumnStart(1));
  const int32_t anchor = columns->GetSelectionCaret();
  Key(CMultipleColumnBrowserController::kExtendToPreviousColumn);
  EXPECT_EQ(columns->GetSelectionAnchor(), anchor);
  EXPECT_EQ(columns->GetSelectionCaret(), columns->GetColumnStart(0));
  Key(CMultipleColumnBrowserController::kExtendToNextColumn);
  EXPECT_EQ(columns->GetSelectionAnchor(), anchor);
  // The column keys reach nobody else.
  EXPECT_TRUE(keys.codes.empty());
  // The recorder is a local of this test while the view lives until the fixture is destroyed, so
  // the view must let go of it here.
  columns->RemoveKeyListener(&keys);
}

TEST_F(MultiColumnController, ColumnKeysFromTheDocumentEndStepBackAColumn) {
  const std::u16string codes = TwoHundredParagraphs();
  const auto end = static_cast<int32_t>(2 * codes.size());
  Show(codes, 700, end, 3);
  columns->SetSelection(end, end, false, false);
  // The caret stops before the closing paragraph end.
  const int32_t caret = columns->GetSelectionCaret();
  ASSERT_GE(columns->GetColumnOfPosition(end), 0);
  const int32_t last = columns->GetColumnOfPosition(caret);
  ASSERT_GE(last, 0);
  const int32_t start = columns->GetColumnStart(last);
  Key(CMultipleColumnBrowserController::kPreviousColumn);
  EXPECT_LT(columns->GetSelectionCaret(), start);
  // The key before has moved the caret, so the start state is set again for the extending key.
  columns->SetSelection(end, end, false, false);
  Key(CMultipleColumnBrowserController::kExtendToPreviousColumn);
  EXPECT_EQ(columns->GetSelectionAnchor(), caret);
  EXPECT_LT(columns->GetSelectionCaret(), caret);
}

// The same set-up with a controller that snaps to words, and a measure for the distance that Up
// and Down try to keep.
class MultiColumnWordController : public MultiColumnView {
 protected:
  // As in the other controller fixture, the view must go while the controller member still exists.
  ~MultiColumnWordController() override { columns.reset(); }
  void Show(const std::u16string& codes) {
    ShowColumns(codes, 975, 0, 1, 300, 25, 0, &controller);
    wide->SetFocus();
  }
  void Key(char16_t code) { columns->KeyTyped(sggui::CKeyEvent(0, code, 0)); }
  // The caret's distance from the left edge of the column that holds it.
  int32_t WithinColumn(int32_t position) {
    // The caret at the column's start is subtracted, so the column's place and any shift cancel
    // out and distances in different columns can be compared. The position must lie in a column,
    // since its index is used at once.
    const int32_t column = columns->GetColumnOfPosition(position);
    return columns->GetCaretRect(position).x -
           columns->GetCaretRect(columns->GetColumnStart(column)).x;
  }

  // Selections snap to whole words.
  CMultipleColumnBrowserController controller{true};
};

TEST_F(MultiColumnWordController, ControlPageUpWithinTheShownColumnsKeepsTheGoalOfUpAndDown) {
  // All paragraphs have the same text, so a distance measured in one can be expected again in
  // another.
  const std::u16string codes = Paragraphs(
      std::vector<std::u16string>(300, u"Some words of one paragraph here and there again"));
  Show(codes);
  // A step right twelve codes into the first paragraph that begins in the
  // second column sets the goal.
  size_t paragraph = static_cast<size_t>(columns->GetColumnStart(1) / 2);
  while (paragraph > 0 && codes[paragraph - 1] != kParagraphEnd) ++paragraph;
  const auto place = static_cast<int32_t>(2 * (paragraph + 11));
  ASSERT_EQ(columns->GetColumnOfPosition(place), 1);
  columns->SetSelection(place, place, false, false);
  Key(0xFD39);  // Right
  ASSERT_EQ(columns->GetSelectionCaret(), place + 2);
  const int32_t goal = WithinColumn(columns->GetSelectionCaret());
  // Makes the last check meaningful: the column key puts the caret at distance 0, and a goal near
  // 0 could not tell a kept goal from a lost one.
  ASSERT_GT(goal, 40);
  Key(CMultipleColumnBrowserController::kPreviousColumn);
  ASSERT_EQ(columns->GetSelectionCaret(), columns->GetColumnStart(0));
  Key(0xFD37);  // Down
  // The nearest caret stop in the new line need not match the goal exactly, hence the 12. A goal
  // reset by the column key would give a distance near 0 and miss by more than that.
  EXPECT_NEAR(WithinColumn(columns->GetSelectionCaret()), goal, 12);
}

TEST_F(MultiColumnWordController, ExtendingByAColumnFromInsideAWordTakesTheWordWhole) {
  const std::u16string codes = Paragraphs(
      std::vector<std::u16string>(300, u"Some words of one paragraph here and there again"));
  Show(codes);
  // The second column's first word of three letters or more, and a place
  // inside it; the words of a line depend on where the lines break.
  const char16_t blank = Codes(u" ")[0];
  const auto inWord = [&](size_t at) {
    return at < codes.size() && codes[at] != blank && codes[at] != kParagraphEnd;
  };
  size_t start = static_cast<size_t>(columns->GetColumnStart(1) / 2);
  while (!(inWord(start) && inWord(start + 1) && inWord(start + 2) &&
           (start == 0 || !inWord(start - 1))))
    ++start;
  // The word's end as selections take it: with the blank after it.
  size_t end = start;
  while (inWord(end)) ++end;
  if (end < codes.size() && codes[end] == blank) ++end;
  // One code into the word. With at least three letters, this place and the one after it both lie
  // strictly inside.
  const int32_t inside = static_cast<int32_t>(2 * (start + 1));
  struct SCase {
    const char* what;
    char16_t key;
    int32_t anchor;
  };
  // The anchor goes to the side of the word away from the movement, so that the word is covered
  // whole. For "words" extending back anchors six codes after its start, five letters and the
  // blank; extending on anchors at the start itself.
  const SCase cases[] = {
      {"back: from the word's end", CMultipleColumnBrowserController::kExtendToPreviousColumn,
       static_cast<int32_t>(2 * end)},
      {"on: from the word's start", CMultipleColumnBrowserController::kExtendToNextColumn,
       static_cast<int32_t>(2 * start)},
  };
  for (const SCase& each : cases) {
    SCOPED_TRACE(each.what);
    columns->SetSelection(inside, inside, false, false);
    Key(each.key);
    EXPECT_EQ(columns->GetSelectionAnchor(), each.anchor);
    // The selection must really have grown; an anchor in the right place with the caret on it
    // would select nothing.
    EXPECT_NE(columns->GetSelectionCaret(), each.anchor);
  }
  // A selection that is there already keeps its anchor.
  columns->SetSelection(inside, inside + 2, false, false);
  // Here a code is already selected, so the snapping of the anchor must not happen again.
  Key(CMultipleColumnBrowserController::kExtendToPreviousColumn);
  EXPECT_EQ(columns->GetSelectionAnchor(), inside);
}

TEST_F(MultiColumnController,
       DownFromAColumnsLastLineLandsInTheNextColumnsFirstLineAtTheSameDistance) {
  const std::u16string codes = TwoHundredParagraphs();
  Show(codes, 975, 0, 1);
  const int32_t firstOfSecond = columns->GetColumnStart(1);
  // The caret on the last line of column 0, at its start.
  int32_t lineStart = -1, lineLength = -1, x = -1, hit = -1;
  CLineLocation location;
  // The code before column 1's start is the last one of column 0, so its caret lies on that
  // column's last line. The hit test then gives the start of this line.
  const sggui::CRect before = columns->GetCaretRect(firstOfSecond - 2);
  columns->HitTestText({before.x, before.y + before.height / 2}, hit, lineStart, lineLength, x,
                       location);
  // A click sets both the caret and the distance for Up and Down. At a line's start this is 0, so
  // Down must land exactly on the first position of column 1.
  columns->SelectButtonDown(0, Middle(lineStart));
  columns->SelectButtonUp(0, Middle(lineStart));
  ASSERT_EQ(columns->GetSelectionCaret(), lineStart);
  Key(0xFD37);  // Down
  EXPECT_EQ(columns->GetSelectionCaret(), firstOfSecond);
  Key(0xFD36);  // Up
  EXPECT_EQ(columns->GetSelectionCaret(), lineStart);
}

TEST_F(MultiColumnController, DraggingPastTheRightEdgeMovesAColumnPerTickUntilTheEndShows) {
  const std::u16string codes =
      Paragraphs(std::vector<std::u16string>(300, u"Some words of one paragraph here"));
  const auto end = static_cast<int32_t>(2 * codes.size());
  Show(codes, 975, 0, 1);
  const sggui::CPoint press = Middle(0);
  columns->SelectButtonDown(0, press);
  // Right of the canvas and a little below the press, so the pointer stays outside while the ticks
  // are fired by hand.
  const sggui::CPoint outside{wide->GetSize().cx + 30, press.y + 20};
  columns->MouseMove(0, outside);
  int32_t ticks = 0;
  int32_t top = columns->GetColumnStart(0);
  // The limit of 100 ends the loop if the document's end never comes into view.
  while (!columns->IsPositionVisible(end) && ticks < 100) {
    const int32_t second = columns->GetColumnStart(1);
    controller.TimerExpired();
    // The tick that brings the end into view is left out of the check below, because less than a
    // whole column may be left to move.
    ++ticks;
    // One column a tick.
    if (!columns->IsPositionVisible(end)) {
      EXPECT_EQ(columns->GetColumnStart(0), second);
    }
    // Fails at once if a tick leaves the text where it was.
    ASSERT_NE(columns->GetColumnStart(0), top);
    top = columns->GetColumnStart(0);
  }
  EXPECT_GT(ticks, 1);
  EXPECT_TRUE(columns->IsPositionVisible(end));
  EXPECT_EQ(columns->GetSelectionAnchor(), 0);
  EXPECT_GT(columns->GetSelectionCaret(), columns->GetColumnStart(1));
  // Once the end shows the ticks change nothing.
  const int32_t shown = columns->GetColumnStart(0);
  controller.TimerExpired();
  EXPECT_EQ(columns->GetColumnStart(0), shown);
  columns->SelectButtonUp(0, outside);
}

TEST_F(MultiColumnController, AClickRightOfTheLastFilledColumnPutsTheCaretAtTheEndOfThatLine) {
  const std::u16string codes = Paragraphs({u"one two three", u"four five", u"six"});
  Show(codes, 975, 0, 1);
  // The three short paragraphs fit in column 0, so column 1 has no first line.
  ASSERT_FALSE(columns->GetColumnRanges()[1].FirstLocation.objectIndex >= 0);
  const sggui::CRect second = columns->GetCaretRect(static_cast<int32_t>(Position(codes, 1)));
  // Column 0 is 300 wide, so x 700 is over empty columns. The height picks the line, and the click
  // goes to the end of that line in the last filled column.
  columns->SelectButtonDown(0, {700, second.y + second.height / 2});
  columns->SelectButtonUp(0, {700, second.y + second.height / 2});
  // Before the paragraph end of "four five".
  EXPECT_EQ(columns->GetSelectionCaret(), static_cast<int32_t>(Position(codes, 2)) - 2);
}

}  // namespace
}  // namespace fenk::viewtest

/*
 * Carries out line, column and drag moves by looking columns up through the viewport's column
 * face, and leaves everything else to the single-column base. The four line moves try CrossColumn
 * first and fall back to MoveLine when it answers false; the four column moves share MoveColumn.
 * Positions go in steps of two per code, so minus 2 means the code before. Scrolling and selecting
 * can detach the strategy, so the moves take a token beforehand and stop when it no longer holds.
 */
#include "fenkbrowser/controller/multiplecolumnbrowsercontroller.h"

#include <algorithm>

#include "fenkbrowser/view/ibrowsermultiplecolumnviewport.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "fenkbrowser/view/ibrowserviewport.h"
#include "sggui/iwindow.h"

namespace fenk {

// The base ignores its last two numbers, so the zeros have no effect.
CMultipleColumnBrowserController::CMultipleColumnBrowserController(bool wordWise)
    : CScrollGestureBrowserController(wordWise, 0, 0) {}

void CMultipleColumnBrowserController::Attach(IBrowserViewSite* site,
                                              IBrowserRenderState* renderState,
                                              IBrowserViewport* viewport, IBrowserView* view,
                                              IBrowserController* browserController) {
  CScrollGestureBrowserController::Attach(site, renderState, viewport, view, browserController);
  // Null for a viewport without the column face. The line moves and the auto-scroll then take the
  // base's path, and the column moves do nothing.
  m_columns = dynamic_cast<IBrowserMultipleColumnViewport*>(viewport);
}

void CMultipleColumnBrowserController::Detach() {
  CScrollGestureBrowserController::Detach();
  m_columns = nullptr;
}

void CMultipleColumnBrowserController::KeyTyped(const sggui::CKeyEvent& event) {
  if (m_view == nullptr) return;
  // The cast keeps the low 16 bits, the width of the FENK codes, so a key code of -62 would match
  // 0xFFC2 just as 65474 does.
  switch (static_cast<char16_t>(event.GetKeyCode())) {
    case kPreviousColumn:
      return IsSelectionExtendMode() ? ExtendToPreviousColumn() : MoveToPreviousColumn();
    case kNextColumn:
      return IsSelectionExtendMode() ? ExtendToNextColumn() : MoveToNextColumn();
    case kExtendToPreviousColumn:
      return ExtendToPreviousColumn();
    case kExtendToNextColumn:
      return ExtendToNextColumn();
    default:
      return CScrollGestureBrowserController::KeyTyped(event);
  }
}

int32_t CMultipleColumnBrowserController::ColumnLeft(int32_t column) {
  // Column x counts from the start of the unscrolled text. With inset 2, margin 10, column x 300
  // and offset 300 the answer is 12. Callers must have checked m_columns.
  return WindowInsets().left + ViewMargins().left + m_columns->GetColumnX(column) -
         m_viewport->GetHorizontalOffset();
}

void CMultipleColumnBrowserController::BringColumnIntoView(int32_t column) {
  if (m_columns == nullptr || column < 0) return;
  // At most one shift is made per call. With two full columns, column 2 shifts the text on and
  // column 1 is left alone.
  const int32_t full = m_columns->GetFullColumnCount();
  const int32_t offset = m_viewport->GetHorizontalOffset();
  if (!IsRightToLeft()) {
    if (column >= full) {
      m_viewport->ShiftColumnsForward();
    } else if (column == 0 && offset != 0) {
      m_viewport->ShiftColumnsBack();
    }
  } else if (column >= full) {
    // Right to left mirrors the shifts: the text begins at the largest offset, so that is where
    // column 0 needs no shift.
    m_viewport->ShiftColumnsBack();
  } else if (column == 0 && offset != m_columns->GetMaxHorizontalOffset()) {
    m_viewport->ShiftColumnsForward();
  }
}

// --- Lines across columns ---

void CMultipleColumnBrowserController::MoveToPreviousLine() {
  // A true answer means the step is dealt with, even if nothing could move, so MoveLine must not
  // run after it.
  if (!CrossColumn(false, false)) MoveLine(false, false);
}
void CMultipleColumnBrowserController::MoveToNextLine() {
  if (!CrossColumn(true, false)) MoveLine(true, false);
}
void CMultipleColumnBrowserController::ExtendToPreviousLine() {
  if (!CrossColumn(false, true)) MoveLine(false, true);
}
void CMultipleColumnBrowserController::ExtendToNextLine() {
  if (!CrossColumn(true, true)) MoveLine(true, true);
}

bool CMultipleColumnBrowserController::CrossColumn(bool down, bool extend) {
  if (m_columns == nullptr || !IsVisibleRangeSet()) return false;
  // A plain move with text selected is left to MoveLine, which first collapses the selection to
  // one of its ends.
  if (!extend && !m_view->IsSelectionEmpty()) return false;
  const int32_t caret = m_view->GetSelectionCaret();
  if (!m_view->IsPositionVisible(caret, m_caretAtLineEnd)) return false;
  // A caret drawn at a line end belongs to the line of the code before it. On a line from 100 to
  // 120 a caret at 120 is looked up as 118; 120 itself would give the next line.
  const int32_t shown = m_caretAtLineEnd && caret > DocumentStart() ? caret - 2 : caret;
  int32_t lineStart = -1;
  int32_t lineEnd = -1;
  if (!GetLineBounds(shown, lineStart, lineEnd)) return false;
  const int32_t column = m_columns->GetColumnOfPosition(shown);
  if (column < 0) return false;
  // Within the column the single-column step does.
  if (down ? (lineEnd >= DocumentEnd() || m_columns->GetColumnOfPosition(lineEnd) == column)
           : (lineStart <= DocumentStart() ||
              m_columns->GetColumnOfPosition(lineStart - 2) == column)) {
    return false;
  }
  // The goal's distance from its column's left edge survives the move.
  const int32_t within = m_goalPoint.x - ColumnLeft(column);
  const uint64_t token = AttachToken();
  int32_t target = down ? column + 1 : column - 1;
  // Only the shown columns can be hit, so a target outside them needs a scroll first.
  const bool hidden = down ? (target > m_columns->GetLastFilledShownColumn())
                           : (target < m_columns->GetFirstShownColumn());
  if (hidden) {
    if (down) {
      m_viewport->ScrollLineDown();
    } else {
      m_viewport->ScrollLineUp();
    }
    if (!StillAttached(token) || m_columns == nullptr) return true;
    // The scroll can renumber the columns, so the target is counted again from the caret's code,
    // whose position does not change. From here a failure answers true, because MoveLine would
    // otherwise move or scroll once more.
    const int32_t now = m_columns->GetColumnOfPosition(shown);
    if (now < 0) return true;
    target = down ? now + 1 : now - 1;
    if (target < m_columns->GetFirstShownColumn() || target > m_columns->GetLastFilledShownColumn())
      return true;
  }
  // Serves only to find the height of the line to enter: the first line going down, the last going
  // up. A column's end is exclusive, so for an end of 200 the last code is at 198.
  const int32_t position =
      down ? m_columns->GetColumnStart(target) : m_columns->GetColumnEnd(target) - 2;
  const sggui::CRect rect = m_view->GetCaretRect(position);
  if (rect.height <= 0) return true;
  // Aims at the middle of the line, so that the hit does not fall on a neighbour. A goal 40 pixels
  // into a column at 12 becomes 352 in a column at 312.
  const sggui::CPoint goal{ColumnLeft(target) + within, rect.y + rect.height / 2};
  CTextHit hit;
  if (!HitText(goal, hit) || hit.lineStart < 0) return true;
  const int32_t anchor = m_view->GetSelectionAnchor();
  // The line length counts codes and positions go by two: start 100 and length 10 give an
  // exclusive end of 120.
  const int32_t end = hit.lineStart + 2 * hit.lineLength;
  if (hit.caret >= end) {
    bool trailing = false;
    const int32_t t = LineEndTarget(hit.lineStart, end, true, trailing);
    SelectRange(extend ? anchor : t, t, false, false, false);
    if (!StillAttached(token)) return true;
    // The position alone would draw the caret at the start of the next line, so the line-end
    // drawing is asked for after the selection is set.
    if (trailing) ShowCaretAtLineEnd();
  } else {
    SelectRange(extend ? anchor : hit.caret, hit.caret, false, true, false);
    if (!StillAttached(token)) return true;
  }
  // Written last to replace whatever the selection steps left in the goal, so that a run of
  // crossings keeps the same distance.
  m_goalPoint.x = goal.x;
  return true;
}

// --- Columns ---

int32_t CMultipleColumnBrowserController::ColumnEndTarget(int32_t column) {
  const int32_t end = m_columns->GetColumnEnd(column);
  if (end < 0) return -1;
  // An empty column has no last code to stand before, so its end is the answer. The same holds
  // when no earlier stop exists, and a failed look-up gives -1.
  if (end <= m_columns->GetColumnStart(column)) return end;
  const int32_t previous = StepPrevious(end);
  return previous == -1 ? end : previous;
}

void CMultipleColumnBrowserController::MoveToPreviousColumn() { MoveColumn(false, false); }
void CMultipleColumnBrowserController::MoveToNextColumn() { MoveColumn(true, false); }
void CMultipleColumnBrowserController::ExtendToPreviousColumn() { MoveColumn(false, true); }
void CMultipleColumnBrowserController::ExtendToNextColumn() { MoveColumn(true, true); }

void CMultipleColumnBrowserController::MoveColumn(bool next, bool extend) {
  if (m_columns == nullptr || !IsVisibleRangeSet()) return;
  const uint64_t token = AttachToken();
  const int32_t caret = m_view->GetSelectionCaret();
  // A caret out of view is only revealed; the selection stays as it is and no column is left.
  if (!m_view->IsPositionVisible(caret, m_caretAtLineEnd)) return RevealCaret();
  const int32_t anchor = m_view->GetSelectionAnchor();
  // Only going back counts a line-end caret to the code before it: a caret at 120 is looked up as
  // 118 going back and as 120 going on.
  const int32_t p = !next && m_caretAtLineEnd && caret > DocumentStart() ? caret - 2 : caret;
  // A caret outside every column (not laid out) has no column to leave.
  const int32_t column = m_columns->GetColumnOfPosition(p);
  if (column < 0) return;
  // With whole words selected, a selection that starts inside a word takes
  // that word whole: from its end going back, from its start going on.
  int32_t from = anchor;
  if (extend && m_wordWise && m_view->IsSelectionEmpty()) {
    int32_t wordStart = -1;
    int32_t wordEnd = -1;
    // For a word from 40 to 50 and an anchor at 44, extending back starts from 50 and extending on
    // from 40. An anchor at 40 stays put when going back, as no part of the word is cut.
    if (GetWordBounds(anchor, wordStart, wordEnd)) {
      if (next) {
        from = wordStart;
      } else if (anchor != wordStart) {
        from = wordEnd;
      }
    }
  }
  int32_t t = -1;
  bool scrolled = false;
  if (next) {
    if (column >= m_columns->GetLastFilledShownColumn()) {
      m_viewport->ScrollLineDown();
      if (!StillAttached(token) || m_columns == nullptr) return;
      // Asked again after the scroll, because the last filled column may have another number and
      // other text by then.
      t = ColumnEndTarget(m_columns->GetLastFilledShownColumn());
    } else {
      t = ColumnEndTarget(column + 1);
    }
  } else if (column <= m_columns->GetFirstShownColumn()) {
    m_viewport->ScrollLineUp();
    if (!StillAttached(token) || m_columns == nullptr) return;
    scrolled = true;
    const int32_t now = m_columns->GetColumnOfPosition(p);
    // Both a look-up that failed (-1) and column 0 lead to the start of column 0.
    t = m_columns->GetColumnStart(now > 0 ? now - 1 : 0);
  } else {
    t = m_columns->GetColumnStart(column - 1);
  }
  // Without a target the selection stays as it was, even if the text has scrolled.
  if (t < 0) return;
  // Extending back snaps to whole words as the line keys do.
  SelectRange(extend ? from : t, t, true, extend && !next, false);
  if (!StillAttached(token)) return;
  // Going back, Up and Down keep their goal x after a step within the
  // shown columns, and after an extension that scrolled; every other move
  // takes the goal from the new caret.
  const bool keepGoal = !next && (extend ? scrolled : !scrolled);
  if (keepGoal) {
    UpdateCaret(true);
  } else {
    RememberCaretX();
  }
}

// --- Auto-scroll ---

bool CMultipleColumnBrowserController::IsBeyondScrollEdge(const sggui::CPoint& point) {
  if (m_columns == nullptr) return CScrollGestureBrowserController::IsBeyondScrollEdge(point);
  const int32_t left = WindowInsets().left;
  // The right edge is exclusive: with inset 2 and width 600, x 601 is inside and 602 beyond.
  // Height plays no part, as the text scrolls sideways here.
  return point.x < left || point.x >= left + m_viewport->GetClientSize().cx;
}

void CMultipleColumnBrowserController::AutoScroll(const sggui::CPoint& point) {
  if (m_columns == nullptr) return CScrollGestureBrowserController::AutoScroll(point);
  const int32_t left = WindowInsets().left;
  const uint64_t token = AttachToken();
  if (point.x < left && !m_view->IsPositionVisible(DocumentStart())) {
    m_viewport->ScrollLineUp();
  } else if (point.x >= left + m_viewport->GetClientSize().cx &&
             !m_view->IsPositionVisible(DocumentEnd())) {
    m_viewport->ScrollLineDown();
  } else {
    // Reached when the pointer is back inside, or when the start or end of the document already
    // shows and a further scroll would gain nothing.
    m_timer.Stop();
    return;
  }
  if (!StillAttached(token)) return;
  m_lastMousePoint = point;
  // Stop and start arm the one-shot timer for the next step. The point is stored first, because
  // TimerExpired works from it.
  m_timer.Stop();
  m_timer.Start();
}

}  // namespace fenk

/*
 * Lays one document out in fixed-width text columns side by side, and scrolls, hit-tests and
 * paints them. Scroll calls turn into a requested top or bottom position; a bottom is first
 * converted to a top by measuring upward, and the columns are then filled downward from that top.
 * Layout leaves one shared object list plus a first and last line per column, and the geometry,
 * hit-test and paint code reads both. Filled columns form an unbroken run from column 0, which the
 * loops rely on when they stop at the first empty one. A horizontal offset is kept apart from the
 * layout, so a cut-off column can be revealed by shifting without laying out again.
 */
#include "fenkbrowser/view/multiplecolumncontrollablebrowserview.h"

#include <algorithm>
#include <climits>

#include "fenkbase/styles/autojustifyingstyleinfo.h"
#include "fenkbrowser/caret/caretpositioniterator.h"
#include "fenkbrowser/caret/visiblecharacterfinder.h"
#include "fenkbrowser/view/drawprocessor.h"
#include "sggui/igraphics.h"
#include "sggui/iscrollbar.h"

namespace fenk {
namespace multicolumnview {

// Position meaning no result; it is compared with what GetPositionAtPoint and FindVisibleCharacter
// return.
constexpr uint32_t kNone = 0xFFFFFFFF;
constexpr CLineLocation kNoLocation{};

// With fewer than two lines, whatever index comes in becomes 0, so an unset line index of -1 can
// still be used to fetch the single line.
int32_t LineIndex(const CVisibleObject& object, int32_t index) {
  return object.GetLineCount() < 2 ? 0 : index;
}

// The first line answers with the object's own start, which also serves objects without text,
// where there is no line to ask.
uint32_t LineStart(const CVisibleObjectList& list, const CLineLocation& at) {
  const CVisibleObject& object = list.GetAt(at.objectIndex);
  if (!object.HasText() || at.lineIndex <= 0) return object.GetStartPosition();
  return object.GetLine(LineIndex(object, at.lineIndex)).GetStartPosition();
}

// The end is exclusive. For the last line the object's end is taken instead of the line's, so that
// the result can be compared with the document's end to see whether the text is finished.
uint32_t LineEnd(const CVisibleObjectList& list, const CLineLocation& at) {
  const CVisibleObject& object = list.GetAt(at.objectIndex);
  if (!object.HasText() || at.lineIndex >= object.GetLineCount() - 1)
    return object.GetEndPosition();
  return object.GetLine(LineIndex(object, at.lineIndex)).GetEndPosition();
}

// Both ends must be set; a default range counts as an empty column.
bool IsSet(const CVisibleRange& range) {
  return range.FirstLocation.objectIndex >= 0 && range.LastLocation.objectIndex >= 0;
}

}  // namespace multicolumnview

CMultipleColumnControllableBrowserView::CMultipleColumnControllableBrowserView(
    sggui::IWindow* window, IFENKWindow* fenkWindow,
    const sgutil::TMngPointer<IBrowserModel>& model,
    const sgutil::TMngPointer<IBrowserController>& browserController,
    const sgutil::TMngPointer<IBrowserControllerStrategy>& controller,
    const sgutil::TMngPointer<IDocumentStyleInfo>& styleSource,
    const sgutil::TMngPointer<ITextLinkStyleInfo>& linkStyleSource, const sggui::CColor& background,
    int32_t initialPosition, const sgutil::TMngPointer<IFontInfoDecider>& formattingInputA,
    const sgutil::TMngPointer<ISuggestedLineBreakInfo>& characterInfo, bool redraw,
    const sggui::CRect& margins, int32_t anchor, int32_t caret, int32_t showMode,
    const sgutil::TMngPointer<ITextPresentation>& formattingInputB, int32_t columnWidth,
    int32_t columnGap)
    : CAbstractControllableBrowserViewImpl(
          window, fenkWindow, model, browserController, controller,
          // Justified text would stretch the short lines of narrow columns.
          sgutil::TMngPointer<IDocumentStyleInfo>(new CAutojustifyingStyleInfo(styleSource, false)),
          linkStyleSource, background, initialPosition, redraw, margins, anchor, caret,
          formattingInputA, characterInfo, formattingInputB),
      m_columnWidth(std::max(columnWidth, 0)),
      m_columnGap(std::max(columnGap, 0)) {
  // The strategy is attached before the first layout, so it already knows this view when
  // UpdateCaretHit runs below. The view passes itself four times, once for each interface the
  // strategy uses.
  if (m_controller.Get() != nullptr)
    m_controller->Attach(this, this, this, this, m_browserController.Get());
  // No text follows the document's end, so a start there is shown at the bottom of the columns
  // whatever mode was asked for.
  if (showMode != 3 && initialPosition == DocumentEnd()) showMode = 3;
  if (m_window->HasHorizontalScrollBar()) {
    sggui::IScrollBar& bar = m_window->GetHorizontalScrollBar();
    m_barRegistration.Register(bar, this);
    sggui::CScrollRange range;
    range.minimum = 0;
    // The thumb runs over text positions, and the last one that starts a code is two bytes before
    // the end: an end of 100 gives 98. The 64-bit subtraction lets an empty document clamp to 0
    // instead of wrapping.
    range.maximum = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{Document().GetEndPosition()} - 2, 0, INT32_MAX));
    bar.SetRange(range);
  }
  // The columns must be counted first, because SetOffset walks them to find out which are shown.
  SetUpColumns(TextWidth());
  SetOffset(StartSide());
  if (redraw) ShowPosition(initialPosition, showMode, true);
  // An anchor of -1 means that no selection was given, so the caret is placed at the initial
  // position with an empty selection.
  if (anchor == -1) SetSelection(initialPosition, initialPosition, false, false);
  if (redraw && m_controller.Get() != nullptr) m_controller->UpdateCaretHit();
  TellLayoutChanged();
}

// The bar registration lets go of the bar.
CMultipleColumnControllableBrowserView::~CMultipleColumnControllableBrowserView() = default;

// --- Column geometry ---

int32_t CMultipleColumnControllableBrowserView::TextWidth() { return GetTextAreaSize().cx; }

// Derives both column counts from the width and clears every column range, so no column is filled
// until the next layout. Without a positive column width there is one column.
void CMultipleColumnControllableBrowserView::SetUpColumns(int32_t textWidth) {
  const int32_t pitch = m_columnWidth + m_columnGap;
  int32_t count = 1;
  int32_t full = 1;
  if (pitch > 0 && m_columnWidth > 0) {
    // Counts a column as soon as one pixel of it, or of the gap before it, fits. With width 200
    // and gap 20 the pitch is 220: a text width of 600 gives 599 / 220 + 1 = 3, while exactly 440
    // gives 2, since the subtracted pixel stops a third column from starting at the edge.
    count = (textWidth - 1) / pitch + 1;
    // The last column needs no gap after it, so a remainder of at least the column width counts as
    // one more. With pitch 220, 600 leaves 160 and gives 2 full columns, whereas 650 leaves 210
    // and gives 3.
    full = std::max(textWidth / pitch + (textWidth % pitch >= m_columnWidth ? 1 : 0), 1);
    count = std::max(count, 1);
  }
  m_columnCount = count;
  m_fullColumnCount = std::min(full, count);
  m_columns.assign(static_cast<size_t>(count), CVisibleRange());
}

int32_t CMultipleColumnControllableBrowserView::GetMaxHorizontalOffset() {
  // Columns narrower in total than the text area have nothing to reveal: a
  // negative maximum would move them right.
  const int64_t total =
      int64_t{m_columnCount - 1} * m_columnGap + int64_t{m_columnCount} * m_columnWidth;
  // Three columns of 200 with gaps of 20 take 640 pixels; in a text area of 600 the maximum is 40,
  // which is just enough to show the third column whole.
  return static_cast<int32_t>(std::clamp<int64_t>(total - TextWidth(), 0, INT32_MAX));
}

// Right to left, column 0 takes the rightmost slot: with three columns and a pitch of 220 it lies
// at 440 and column 2 at 0. A column out of range answers 0, so callers have to check the number
// themselves.
int32_t CMultipleColumnControllableBrowserView::GetColumnX(int32_t column) {
  const int32_t pitch = m_columnWidth + m_columnGap;
  if (column < 0 || column >= m_columnCount) return 0;
  return (m_rightToLeft ? m_columnCount - column - 1 : column) * pitch;
}

// Points outside the columns go to the nearest slot, so the answer may be an empty column and
// callers test IsFilled afterwards.
int32_t CMultipleColumnControllableBrowserView::GetColumnAtX(int32_t x) {
  const int32_t pitch = m_columnWidth + m_columnGap;
  const int32_t left = m_window->GetInsets().left + LeftMargin();
  if (pitch <= 0 || m_columnCount <= 1) return 0;
  int32_t c = 0;
  // Half the gap is added so that the border between two columns falls in the middle of the gap.
  // With a gap of 20 and a pitch of 220, 209 pixels from the left still give slot 0 and 210 give
  // slot 1.
  if (x >= left) c = std::min((m_columnGap / 2 + x - left) / pitch, m_columnCount - 1);
  return m_rightToLeft ? m_columnCount - c - 1 : c;
}

// The range check comes before the element access, so -1 and numbers past the last column can be
// passed without harm.
bool CMultipleColumnControllableBrowserView::IsFilled(int32_t column) const {
  return column >= 0 && column < static_cast<int32_t>(m_columns.size()) &&
         multicolumnview::IsSet(m_columns[column]);
}

// A paragraph split over two columns lies in both ranges; the earlier column wins because the
// search runs in text order.
int32_t CMultipleColumnControllableBrowserView::GetColumnOfObject(int32_t objectIndex) {
  for (int32_t c = 0; c < m_columnCount && IsFilled(c); ++c) {
    if (m_columns[c].FirstLocation.objectIndex <= objectIndex &&
        objectIndex <= m_columns[c].LastLocation.objectIndex) {
      return c;
    }
  }
  return -1;
}

// Both ends of a column's range are inclusive, and comparing whole locations rather than objects
// tells apart the lines of a paragraph that is split between columns.
int32_t CMultipleColumnControllableBrowserView::ColumnOfLocation(const CLineLocation& location) {
  for (int32_t c = 0; c < m_columnCount && IsFilled(c); ++c) {
    if (!(location < m_columns[c].FirstLocation) && !(m_columns[c].LastLocation < location))
      return c;
  }
  return -1;
}

int32_t CMultipleColumnControllableBrowserView::GetColumnOfPosition(int32_t position) {
  if (!HasLayout() || position < 0) return -1;
  int32_t lastFilled = -1;
  for (int32_t c = 0; c < m_columnCount && IsFilled(c); ++c) lastFilled = c;
  // The document's end lies in no object; it belongs after the last line.
  if (position >= DocumentEnd()) return GetColumnEnd(lastFilled) == DocumentEnd() ? lastFilled : -1;
  // A position can be in the object list and still be in no column, for instance in a line laid
  // out below the last column; ColumnOfLocation then answers -1.
  const CLineLocation location = m_objects.FindLocationOfPosition(static_cast<uint32_t>(position));
  if (location.objectIndex < 0) return -1;
  return ColumnOfLocation(location);
}

int32_t CMultipleColumnControllableBrowserView::GetColumnStart(int32_t column) {
  if (!IsFilled(column)) return -1;
  return static_cast<int32_t>(
      multicolumnview::LineStart(m_objects, m_columns[column].FirstLocation));
}

// The end is exclusive, so it is also the position where the following column starts. The scroll
// methods use it directly as the next top.
int32_t CMultipleColumnControllableBrowserView::GetColumnEnd(int32_t column) {
  if (!IsFilled(column)) return -1;
  return static_cast<int32_t>(multicolumnview::LineEnd(m_objects, m_columns[column].LastLocation));
}

// Searches backward through the shown columns, since those at the end of the text may be empty.
int32_t CMultipleColumnControllableBrowserView::GetLastFilledShownColumn() {
  for (int32_t c = m_lastShown; c >= m_firstShown; --c) {
    if (IsFilled(c)) return c;
  }
  return -1;
}

// --- Shifting ---

void CMultipleColumnControllableBrowserView::SetOffset(int32_t offset) {
  // Changes state without painting or telling listeners; that is left to the callers, which often
  // lay out afresh right afterwards.
  m_horizontalOffset = offset;
  // The columns wholly inside the text area; when none is (a column wider
  // than the area), those that show at all.
  const int32_t width = TextWidth();
  int32_t first = -1;
  int32_t last = -1;
  // With columns of 200, gaps of 20 and a text width of 600, offset 0 shows columns 0 and 1,
  // because column 2 spans 440 to 640. At offset 40 column 0 starts at -40 and drops out, and
  // column 2 ends at exactly 600, so 1 and 2 are shown.
  for (int pass = 0; pass < 2 && first == -1; ++pass) {
    for (int32_t c = 0; c < m_columnCount; ++c) {
      const int32_t left = GetColumnX(c) - offset;
      const int32_t right = left + m_columnWidth;
      const bool shown = pass == 0 ? (left >= 0 && right <= width) : (right > 0 && left < width);
      if (!shown) continue;
      if (first == -1) first = c;
      last = c;
    }
  }
  // If no column shows even in part, both fall back to 0, which keeps them valid as column
  // numbers.
  m_firstShown = std::max(first, 0);
  m_lastShown = std::max(last, 0);
}

// True means that the view moved and listeners were told. The line scrolls depend on false to go
// on and move the text instead.
bool CMultipleColumnControllableBrowserView::ShiftTo(int32_t offset) {
  if (offset == m_horizontalOffset || m_columnCount < 2) return false;
  SetOffset(offset);
  Invalidate();
  Update();
  TellLayoutChanged();
  return true;
}

// ShiftTo notifies only when it moves something, so the other case is notified here and callers
// can count on one notification.
void CMultipleColumnControllableBrowserView::ToggleShift() {
  if (!ShiftTo(m_horizontalOffset != 0 ? 0 : GetMaxHorizontalOffset())) TellLayoutChanged();
}

// --- Layout ---

CRealPoint CMultipleColumnControllableBrowserView::ColumnArea(sggui::IGraphics& graphics,
                                                              double height) {
  return {graphics.PixelsToPointsX(m_columnWidth), height};
}

double CMultipleColumnControllableBrowserView::ColumnSkip(sggui::IGraphics& graphics,
                                                          int32_t column) {
  if (!IsFilled(column)) return 0;
  const CLineLocation first = m_columns[column].FirstLocation;
  if (first.lineIndex <= 0) return 0;
  return m_objects.GetAt(first.objectIndex).GetLinesHeight(graphics, 0, first.lineIndex - 1);
}

// The flag is set before the early returns, so a document without graphics is not searched again
// on every layout. The cache is built for the column width, not for the width of the text area,
// because lines wrap at the column.
void CMultipleColumnControllableBrowserView::PrepareLayout(sggui::IGraphics& graphics) {
  if (m_prepared) return;
  m_prepared = true;
  IBrowserDocument& document = Document();
  if (m_columnWidth <= 0) return;
  if (!m_model->HasGraphicAdornmentIn(document.GetStartPosition(), document.GetEndPosition()))
    return;
  BuildParagraphLayoutCache(graphics, *m_formatter, *m_model,
                            graphics.PixelsToPointsX(m_columnWidth), m_cache);
}

// Extends the object list by the paragraph that starts where the list ends. False means that there
// is no more text or no progress, and it is what ends the filling loops in LayOutFromTop.
bool CMultipleColumnControllableBrowserView::AppendParagraph(sggui::IGraphics& graphics,
                                                             double width) {
  if (m_objects.IsEmpty()) return false;
  const uint32_t end = m_objects.GetEndPosition();
  if (end >= Document().GetEndPosition()) return false;
  const int32_t before = m_objects.GetSize();
  LayoutParagraph(graphics, *m_formatter, *m_model, m_cache, m_objects, end, width);
  // A paragraph that does not move on ends the text here.
  return m_objects.GetSize() > before && m_objects.GetEndPosition() > end;
}

// Old ranges are cleared first, so a return for lack of room leaves all columns empty instead of
// pointing into an outdated object list.
void CMultipleColumnControllableBrowserView::LayOutFromTop(sggui::IGraphics& graphics,
                                                           const CRealPoint& area) {
  m_columns.assign(static_cast<size_t>(m_columnCount), CVisibleRange());
  m_visibleRange = CVisibleRange();
  m_topOffset = m_topScroll = m_bottomOverflow = 0;
  const CRealPoint column = ColumnArea(graphics, area.y);
  if (area.y <= 0 || column.x <= 0) return;
  const uint32_t end = Document().GetEndPosition();
  // Nothing starts at the end: the columns end there instead.
  if (static_cast<uint32_t>(m_requestedTop) >= end && end > Document().GetStartPosition()) {
    // The top moves back by as many columns as there are, so that the view fills with the last
    // text instead of staying empty.
    m_requestedTop = FindTopFor(graphics, static_cast<int32_t>(end), m_columnCount, area.y);
  }
  // The height passed is that of a single column; the loops below append paragraphs for the others
  // as they need them.
  const CVisibleRange start =
      LayOutDownReusing(graphics, *m_formatter, *m_model, m_cache, m_objects,
                        static_cast<uint32_t>(m_requestedTop), end, column, true, true);
  if (start.FirstLocation.objectIndex < 0) return;
  // Columns break between lines: each takes the lines that fit whole (at
  // least one) from where the one before ended.
  CLineLocation from = start.FirstLocation;
  for (int32_t c = 0; c < m_columnCount; ++c) {
    // The column before may have ended with the last line laid out, so its successor lies past the
    // list until another paragraph is appended.
    while (from.objectIndex >= m_objects.GetSize() && AppendParagraph(graphics, column.x)) {
    }
    if (from.objectIndex >= m_objects.GetSize()) break;
    CLineLocation last = FindLocationBelow(graphics, from, m_objects.GetLastLocation(), m_objects,
                                           column, true, false);
    // The list may simply have run out before the column was full. While the last line is reached
    // and height is left, paragraphs are appended and the break is searched again; otherwise a
    // column would end at the end of a paragraph with room to spare.
    while ((last == multicolumnview::kNoLocation || last == m_objects.GetLastLocation()) &&
           GetHeightBetween(graphics, from, m_objects.GetLastLocation(), m_objects) < column.y &&
           AppendParagraph(graphics, column.x)) {
      last = FindLocationBelow(graphics, from, m_objects.GetLastLocation(), m_objects, column, true,
                               false);
    }
    // A line higher than the column fits nowhere, so it gets a column of its own. This also keeps
    // the last line from lying before the first and makes every column move the text on.
    if (last == multicolumnview::kNoLocation || last < from) last = from;
    m_columns[c].FirstLocation = from;
    m_columns[c].LastLocation = last;
    // Stopping here leaves the remaining columns unset, which keeps the filled ones an unbroken
    // run.
    if (multicolumnview::LineEnd(m_objects, last) >= end) break;
    from = m_objects.GetNextLocation(last);
  }
  int32_t lastFilled = 0;
  while (lastFilled + 1 < m_columnCount && IsFilled(lastFilled + 1)) ++lastFilled;
  m_visibleRange.FirstLocation = m_columns[0].FirstLocation;
  m_visibleRange.LastLocation = m_columns[lastFilled].LastLocation;
  // Comes last because it renumbers the objects, and both the visible range and the column ranges
  // have to be in place to be moved along.
  DiscardHiddenObjects();
}

// Finds the position from which the given number of columns reaches down to bottom. Each pass lays
// out one column upward, and its top becomes the bottom of the next: from 900, passes that find
// 700, 480 and 260 answer 260. It works in scratch lists, so the shown object list stays as it is.
int32_t CMultipleColumnControllableBrowserView::FindTopFor(sggui::IGraphics& graphics,
                                                           int32_t bottom, int32_t columns,
                                                           double height) {
  const uint32_t start = Document().GetStartPosition();
  const CRealPoint column = ColumnArea(graphics, height);
  auto p = static_cast<uint32_t>(std::max(bottom, 0));
  for (int32_t c = 0; c < columns && p > start; ++c) {
    CVisibleObjectList scratch;
    const CVisibleRange r =
        LayOutUp(graphics, *m_formatter, *m_model, m_cache, scratch, start, p, column, true, false);
    CLineLocation first = r.FirstLocation;
    if (first.objectIndex < 0) {
      // A line higher than the column: it stands alone in its column.
      if (scratch.IsEmpty()) return static_cast<int32_t>(start);
      // Codes are two bytes, so p - 2 is the last code before the bottom; the line holding it is
      // the one that did not fit.
      first = scratch.FindLocationOfPosition(p - 2);
      if (first.objectIndex < 0) return static_cast<int32_t>(start);
    }
    const uint32_t top = multicolumnview::LineStart(scratch, first);
    // Without progress further passes would repeat the same result.
    if (top >= p) break;
    p = top;
  }
  return static_cast<int32_t>(std::max(p, start));
}

void CMultipleColumnControllableBrowserView::LayOutToBottom(sggui::IGraphics& graphics,
                                                            const CRealPoint& area) {
  // The top from which the columns, filled downward, end with the line
  // before the requested bottom.
  const int32_t top = FindTopFor(graphics, m_requestedBottom, m_columnCount, area.y);
  // The bottom request becomes a top request, so both directions share the column breaks made by
  // LayOutFromTop.
  SetRequestedTop(top);
  LayOutFromTop(graphics, area);
}

// The base class drops objects and renumbers the visible range; the change of its first index
// tells how many went in front. If it moves from 5 to 0, every column range moves down by 5 too,
// or the columns would point at later objects than the ones they show.
void CMultipleColumnControllableBrowserView::DiscardHiddenObjects() {
  const int32_t before = m_visibleRange.FirstLocation.objectIndex;
  CAbstractControllableBrowserViewImpl::DiscardHiddenObjects();
  const int32_t removed = before - m_visibleRange.FirstLocation.objectIndex;
  if (removed == 0 || before < 0) return;
  for (CVisibleRange& range : m_columns) {
    if (!multicolumnview::IsSet(range)) break;
    range.FirstLocation.objectIndex -= removed;
    range.LastLocation.objectIndex -= removed;
  }
}

// --- Scrolling ---

void CMultipleColumnControllableBrowserView::FinishScroll() {
  // The scroll bar's range is in text positions, so the first visible position is the thumb's
  // value as it stands.
  UpdateScrollThumb(m_firstVisiblePosition);
  TellLayoutChanged();
}

// A line step here is a whole column: first the shift reveals a cut-off column, and when that has
// no effect the text moves on by one column.
void CMultipleColumnControllableBrowserView::ScrollLineDown() {
  if (!HasLayout()) return;
  const int32_t end = DocumentEnd();
  if (m_columnCount >= 2) {
    // At the end only the cut-off column remains to be revealed.
    if (GetColumnEnd(GetLastFilledShownColumn()) >= end || IsPositionVisible(end)) {
      ShiftTo(EndSide());
      return;
    }
    // ShiftTo answers false when the view is already at that side, and control then falls through
    // to moving the text.
    if (m_fullColumnCount < m_columnCount && ShiftTo(EndSide())) return;
  }
  // The second column's text becomes the first column: if column 0 runs from 0 to 400, the new top
  // is 400.
  const int32_t next = GetColumnEnd(0);
  if (next < 0 || next >= end) return;
  SetOffset(StartSide());
  ScrollToTop(next);
  FinishScroll();
}

// Undoes the steps of ScrollLineDown in reverse: a shifted view goes back first, and the next call
// moves the text back by one column.
void CMultipleColumnControllableBrowserView::ScrollLineUp() {
  if (!HasLayout()) return;
  if (m_columnCount >= 2 && ShiftTo(StartSide())) return;
  const int32_t first = GetColumnStart(0);
  if (first <= DocumentStart()) return;
  const sgutil::TMngPointer<sggui::IGraphics> graphics = m_window->CreateGraphics();
  // Measuring one column upward from the current first line finds a top whose column ends where
  // the present one begins.
  const int32_t top = FindTopFor(*graphics, first, 1, GetTextArea(*graphics).y);
  ScrollToTop(top);
  FinishScroll();
}

void CMultipleColumnControllableBrowserView::ScrollPageDown() {
  if (!HasLayout()) return;
  const int32_t lastShown = GetLastFilledShownColumn();
  // The next page starts after the last column wholly shown, so it depends on the current shift.
  // With no filled column shown this is -1, and no text is scrolled.
  const int32_t next = GetColumnEnd(lastShown);
  if (next < 0 || next >= DocumentEnd()) {
    if (m_columnCount >= 2) ShiftTo(EndSide());
    return;
  }
  // The text of a cut-off column that was not shown opens the next page.
  SetOffset(StartSide());
  ScrollToTop(next);
  FinishScroll();
}

void CMultipleColumnControllableBrowserView::ScrollPageUp() {
  if (!HasLayout()) return;
  // A shifted view first returns to its starting side; the text moves back only on a later call.
  if (m_horizontalOffset != StartSide()) {
    ShiftTo(StartSide());
    return;
  }
  const int32_t first = GetColumnStart(0);
  if (first <= DocumentStart()) return;
  const sgutil::TMngPointer<sggui::IGraphics> graphics = m_window->CreateGraphics();
  // Goes back by the columns wholly shown, not by all of them. Counting a cut-off column would
  // pass over text that the reader could not see whole.
  const int32_t shown = std::max(m_lastShown - m_firstShown + 1, 1);
  ScrollToTop(FindTopFor(*graphics, first, shown, GetTextArea(*graphics).y));
  FinishScroll();
}

void CMultipleColumnControllableBrowserView::ScrollTo(int32_t position) {
  SetOffset(StartSide());
  ScrollToTop(position);
  // If the last column reaches the document's end, the layout is redone from the end upward, so
  // that the columns finish with the document.
  if (HasLayout() && GetColumnEnd(m_columnCount - 1) >= DocumentEnd() &&
      IsFilled(m_columnCount - 1)) {
    ScrollToBottom(DocumentEnd());
  }
  const int32_t c = GetColumnOfPosition(position);
  // Columns from m_fullColumnCount on are cut off at the starting side, so a position in one of
  // them needs the shift to be seen.
  if (c >= m_fullColumnCount) {
    ShiftTo(EndSide());
  } else {
    TellLayoutChanged();
  }
}

// --- Showing positions ---

void CMultipleColumnControllableBrowserView::ShowPosition(int32_t position, int32_t mode,
                                                          bool force) {
  // Unless forced, a visible position changes nothing, and listeners are not told either.
  if (!force && IsPositionVisible(position)) return;
  const int32_t end = DocumentEnd();
  // Mode 0 moves as little as it can, 1 puts the position at the top, 2 near the middle, and any
  // other value at the bottom.
  switch (mode) {
    case 0:
      if (HasLayout() && IsInVisibleRange(position) && GetColumnOfPosition(position) != -1) {
        // Laid out in a column the shift hides: the shift reveals it.
        if (GetColumnOfPosition(position) >= m_fullColumnCount ||
            GetColumnOfPosition(position) < m_firstShown) {
          ToggleShift();
        } else {
          TellLayoutChanged();
        }
      } else if (position >= m_firstVisiblePosition || !HasLayout()) {
        // Text at or after the first visible position comes in from the bottom, and earlier text
        // from the top. Passing force keeps the nested call from returning early.
        ShowPosition(position, 3, true);
      } else {
        ShowPosition(position, 1, true);
      }
      break;
    case 1:
      SetOffset(StartSide());
      ScrollToTop(position);
      TellLayoutChanged();
      break;
    case 2:
      SetOffset(StartSide());
      Centre(position);
      TellLayoutChanged();
      break;
    default: {
      SetOffset(StartSide());
      CFENKVisibleCharacterFinder finder;
      // ScrollToBottom takes an exclusive end, so the length of the character at the position is
      // added: a two-byte one at 40 gives 42. At the document's end there is nothing to add.
      const int32_t bottom = position < end
                                 ? position + static_cast<int32_t>(finder.GetForwardLength(
                                                  Document(), static_cast<uint32_t>(position)))
                                 : position;
      ScrollToBottom(bottom);
      // The position now ends the last column, and that may be the cut-off one; shifting then
      // brings it into sight.
      if (!IsPositionVisible(position) && m_columnCount >= 2 && HasLayout()) {
        ToggleShift();
      } else {
        TellLayoutChanged();
      }
      break;
    }
  }
}

void CMultipleColumnControllableBrowserView::Centre(int32_t position) {
  // With one full column there is no middle column to aim for, so the position goes to the top.
  if (m_fullColumnCount < 2) {
    ScrollToTop(position);
    return;
  }
  // The position ends the full columns as if they were half as high; the
  // columns of full height then show it near their middle. Nothing of the
  // window changes, so nothing has to be put back when the layout fails.
  const sgutil::TMngPointer<sggui::IGraphics> graphics = m_window->CreateGraphics();
  const int32_t bottom = position < DocumentEnd() ? position + 2 : position;
  // Two full columns 600 high are measured as two of 300, so about 600 of text precedes the
  // position. Filled at full height, that is one column, which puts the position near the boundary
  // between the two.
  const int32_t top =
      FindTopFor(*graphics, bottom, m_fullColumnCount, GetTextArea(*graphics).y / 2);
  ScrollToTop(top);
}

bool CMultipleColumnControllableBrowserView::IsPositionVisible(int32_t position,
                                                               bool adjustHidden) {
  if (!HasLayout() || position < 0) return false;
  auto p = static_cast<uint32_t>(position);
  if (adjustHidden && p > Document().GetStartPosition()) {
    CFENKVisibleCharacterFinder finder;
    // Stepping back over the character before the caret makes a caret at the end of a column's
    // last line count with that line instead of with the column that follows.
    p -= finder.GetBackwardLength(Document(), p);
  }
  const int32_t last = GetLastFilledShownColumn();
  if (last < 0) return false;
  int32_t first = m_firstShown;
  while (first < last && !IsFilled(first)) ++first;
  // The shown columns hold consecutive text, so one half-open range from the first start to the
  // last end covers them all.
  const auto start = static_cast<uint32_t>(GetColumnStart(first));
  const auto end = static_cast<uint32_t>(GetColumnEnd(last));
  if (start <= p && p < end) return true;
  // The document's end lies outside that half-open range, yet it counts as visible when the last
  // shown column reaches it.
  return p == end && position == DocumentEnd();
}

// --- Geometry ---

sggui::CRect CMultipleColumnControllableBrowserView::GetCaretRect(int32_t position) {
  // Finds the column first, then adds up heights from the column's top to the line. A position
  // without a column, or in an object without text, gives an empty rectangle.
  if (!HasLayout() || position < 0) return {};
  const auto p = static_cast<uint32_t>(position);
  const CLineLocation location = m_objects.FindLocationOfPosition(p);
  if (location.objectIndex < 0) return {};
  const int32_t k = ColumnOfLocation(location);
  if (k < 0) return {};
  const CVisibleObject& object = m_objects.GetAt(location.objectIndex);
  if (!object.HasText()) return {};
  const sgutil::TMngPointer<sggui::IGraphics> graphics = m_window->CreateGraphics();
  const sggui::CInsets insets = m_window->GetInsets();
  double y = graphics->PixelsToPointsY(insets.top + TopMargin()) - ColumnSkip(*graphics, k);
  for (int32_t o = m_columns[k].FirstLocation.objectIndex; o < location.objectIndex; ++o) {
    y += m_objects.GetAt(o).GetHeight(*graphics);
  }
  for (int32_t i = 0; i < multicolumnview::LineIndex(object, location.lineIndex); ++i) {
    y += object.GetLine(i).GetHeight();
  }
  const CFormattedLine& line =
      object.GetLine(multicolumnview::LineIndex(object, location.lineIndex));
  uint32_t index = 0;
  uint32_t cluster = 0;
  line.GetClusterAt(p, index, cluster);
  double x1 = line.GetXOfPosition(p);
  // The rectangle is as wide as the cluster at the position. Index and cluster count codes of two
  // bytes, so in a line starting at 100, index 3 with a cluster of 2 ends at 110.
  double x2 = line.GetXOfPosition(line.GetStartPosition() + 2 * (index + cluster));
  // In right-to-left text x falls as the position grows; swapping keeps the left edge first and
  // the width from turning negative.
  if (m_rightToLeft) std::swap(x1, x2);
  const double left =
      graphics->PixelsToPointsX(insets.left + LeftMargin() + GetColumnX(k) - m_horizontalOffset) +
      object.GetTextX() + x1;
  return {graphics->PointsToPixelsX(left), graphics->PointsToPixelsY(y + object.GetTextY()),
          graphics->PointsToPixelsX(x2 - x1), graphics->PointsToPixelsY(line.GetHeight())};
}

sggui::CRect CMultipleColumnControllableBrowserView::GetGraphicBounds(int32_t graphicId) {
  if (!HasLayout()) return {};
  const sgutil::TMngPointer<sggui::IGraphics> graphics = m_window->CreateGraphics();
  const sggui::CInsets insets = m_window->GetInsets();
  // Walks the columns in text order and returns the first match, so a graphic whose object is
  // split between columns is placed by the earlier one.
  for (int32_t k = 0; k < m_columnCount && IsFilled(k); ++k) {
    const double x0 =
        graphics->PixelsToPointsX(insets.left + LeftMargin() + GetColumnX(k) - m_horizontalOffset);
    double y = graphics->PixelsToPointsY(insets.top + TopMargin()) - ColumnSkip(*graphics, k);
    for (int32_t o = m_columns[k].FirstLocation.objectIndex;
         o <= m_columns[k].LastLocation.objectIndex; ++o) {
      CVisibleObject& object = m_objects.GetAt(o);
      if (object.HasGraphic() && object.GetAdornment().Adornment.Get() != nullptr) {
        const sggui::CRect box(graphics->PointsToPixelsX(object.GetGraphicX() + x0),
                               graphics->PointsToPixelsY(object.GetGraphicY() + y),
                               graphics->PointsToPixelsX(object.GetGraphicWidth()),
                               graphics->PointsToPixelsY(object.GetGraphicHeight()));
        // The object's own id is compared before its parts, so an id that names the whole graphic
        // answers with the full box.
        if (object.GetAdornment().Id == graphicId) return box;
        IGraphicAdornment& adornment = *object.GetAdornment().Adornment;
        if (adornment.GetPartCount() > 0) {
          const int32_t part = adornment.FindPart(graphicId);
          if (part != -1) {
            sggui::CRect bounds;
            adornment.GetPartBounds(bounds, part);
            // Part bounds are relative to the graphic, so the corner of the box is added.
            return {box.x + bounds.x, box.y + bounds.y, bounds.width, bounds.height};
          }
        }
      }
      y += object.GetHeight(*graphics);
    }
  }
  return {};
}

bool CMultipleColumnControllableBrowserView::GetPositionAt(const sggui::CPoint& point,
                                                           int32_t& position) {
  const sggui::CSize client = GetClientSize();
  const sggui::CInsets insets = m_window->GetInsets();
  const int32_t x = point.x - insets.left;
  const int32_t y = point.y - insets.top;
  // Points in the margins or beyond them fail here, and position is left unchanged.
  if (y < TopMargin() || y > client.cy - BottomMargin() || x < LeftMargin() ||
      x > client.cx - RightMargin() || !HasLayout()) {
    return false;
  }
  const int32_t c = GetColumnAtX(point.x + m_horizontalOffset);
  if (!IsFilled(c)) return false;
  const int32_t inColumn = x + m_horizontalOffset - LeftMargin() - GetColumnX(c);
  // GetColumnAtX assigns half of the gap to either neighbour, so points in the gap are refused
  // here. With width 200 and pitch 220, 205 is 5 past column 0, and 212 is 8 before column 1.
  if (inColumn < 0 || inColumn > m_columnWidth) return false;
  const sgutil::TMngPointer<sggui::IGraphics> graphics = m_window->CreateGraphics();
  CLineLocation location;
  double offset = 0;
  // The height is measured from the column's top, and the search is limited to that column's
  // lines. The offset it gives is then used as a height within the object found.
  if (!FindLocationAtY(*graphics, m_objects, m_columns[c].FirstLocation, m_columns[c].LastLocation,
                       graphics->PixelsToPointsY(y - TopMargin()), location, offset)) {
    return false;
  }
  CVisibleObject& object = m_objects.GetAt(location.objectIndex);
  if (!object.HasText()) return false;
  const uint32_t found =
      GetPositionAtPoint(*graphics, object, graphics->PixelsToPointsX(inColumn), offset);
  if (found == multicolumnview::kNone) return false;
  position = static_cast<int32_t>(found);
  return true;
}

bool CMultipleColumnControllableBrowserView::GetGraphicAt(const sggui::CPoint& point,
                                                          int32_t& graphicId) {
  const sggui::CSize client = GetClientSize();
  const sggui::CInsets insets = m_window->GetInsets();
  const int32_t px = point.x - insets.left;
  const int32_t py = point.y - insets.top;
  if (py < TopMargin() || py > client.cy - BottomMargin() || px < LeftMargin() ||
      px > client.cx - RightMargin() || !HasLayout()) {
    return false;
  }
  const int32_t c = GetColumnAtX(point.x + m_horizontalOffset);
  if (!IsFilled(c)) return false;
  const sgutil::TMngPointer<sggui::IGraphics> graphics = m_window->CreateGraphics();
  CLineLocation location;
  double offset = 0;
  if (!FindLocationAtY(*graphics, m_objects, m_columns[c].FirstLocation, m_columns[c].LastLocation,
                       graphics->PixelsToPointsY(py - TopMargin()), location, offset)) {
    return false;
  }
  const CVisibleObject& object = m_objects.GetAt(location.objectIndex);
  if (!object.HasGraphic() || object.GetAdornment().Adornment.Get() == nullptr) return false;
  const double x =
      graphics->PixelsToPointsX(px + m_horizontalOffset - LeftMargin() - GetColumnX(c));
  // The right and bottom edges are exclusive. Since x is relative to the column, this test also
  // refuses points in the gap beside the graphic.
  if (!(object.GetGraphicX() <= x && x < object.GetGraphicX() + object.GetGraphicWidth() &&
        object.GetGraphicY() <= offset &&
        offset < object.GetGraphicY() + object.GetGraphicHeight())) {
    return false;
  }
  IGraphicAdornment& adornment = *object.GetAdornment().Adornment;
  graphicId = object.GetAdornment().Id;
  // In a graphic with parts, the id of the part under the point replaces that of the whole;
  // between parts the whole graphic's id stays.
  if (adornment.GetPartCount() >= 1) {
    const sggui::CPoint inside(graphics->PointsToPixelsX(x - object.GetGraphicX()),
                               graphics->PointsToPixelsY(offset - object.GetGraphicY()));
    const int32_t part = adornment.GetPartAt(inside);
    if (part != -1) graphicId = adornment.GetPartId(part);
  }
  return true;
}

EHitKind CMultipleColumnControllableBrowserView::HitTestText(const sggui::CPoint& point,
                                                             int32_t& caret, int32_t& lineStart,
                                                             int32_t& lineLength, int32_t& x,
                                                             CLineLocation& location) {
  // Unlike GetPositionAt, this accepts points outside the text and moves them to the nearest line.
  // The location is cleared first so that callers can tell whether a line was found.
  location = CLineLocation();
  int32_t c = HasLayout() ? GetColumnAtX(point.x + m_horizontalOffset) : -1;
  // Right of the text's end the last filled column answers.
  while (c >= 0 && !IsFilled(c)) --c;
  if (c < 0) {
    // The kind says nothing in this case; the -1 values and the unset location show that there was
    // no line.
    caret = lineStart = lineLength = x = -1;
    return EHitKind::kInside;
  }
  const sgutil::TMngPointer<sggui::IGraphics> graphics = m_window->CreateGraphics();
  const sggui::CInsets insets = m_window->GetInsets();
  const int32_t inColumn =
      point.x + m_horizontalOffset - insets.left - LeftMargin() - GetColumnX(c);
  const double px = graphics->PixelsToPointsX(inColumn);
  x = static_cast<int32_t>(px);
  const CVisibleRange& range = m_columns[c];
  const double height =
      GetHeightBetween(*graphics, range.FirstLocation, range.LastLocation, m_objects);
  double y = graphics->PixelsToPointsY(point.y - insets.top - TopMargin());
  // Keeps the height inside the column's lines: with 600 of lines, 700 becomes 599 and finds the
  // last line, and -20 becomes 0 and finds the first.
  y = std::clamp(y, 0.0, std::max(height - 1, 0.0));
  CLineLocation found;
  double offset = 0;
  if (!FindLocationAtY(*graphics, m_objects, range.FirstLocation, range.LastLocation, y, found,
                       offset)) {
    return EHitKind::kBefore;
  }
  location = found;
  const CVisibleObject& object = m_objects.GetAt(found.objectIndex);
  if (!object.HasText()) {
    // An object without text acts as a line of length 0 at its start, with the location still set.
    lineStart = caret = static_cast<int32_t>(object.GetStartPosition());
    lineLength = 0;
    return EHitKind::kBefore;
  }
  const CFormattedLine& line = object.GetLine(multicolumnview::LineIndex(object, found.lineIndex));
  lineStart = static_cast<int32_t>(line.GetStartPosition());
  // This length is in codes, whereas lineStart is a byte offset.
  lineLength = static_cast<int32_t>(line.GetCodeCount());
  uint32_t index = 0;
  uint32_t cluster = 0;
  int32_t kind = CFormattedLine::kBeforeLine;
  // Left of the column no test is needed, and the kind stays before the line.
  if (inColumn >= 0) kind = line.HitTestX(px - object.GetTextX(), index, cluster);
  const auto visibleFrom = [&](uint32_t start) {
    const uint32_t visible = FindVisibleCharacter(object, start);
    return static_cast<int32_t>(visible == multicolumnview::kNone ? start : visible);
  };
  const auto lineEnd = static_cast<int32_t>(line.GetEndPosition());
  if (kind == CFormattedLine::kOnCluster) {
    // The index counts codes, so it is doubled to bytes: index 3 in a line starting at 100 gives
    // 106.
    caret = lineStart + 2 * static_cast<int32_t>(index);
    return EHitKind::kInside;
  }
  if (kind == CFormattedLine::kBeforeLine) {
    // Before and after mean left and right on screen. Left of a right-to-left line is its end in
    // the text, so the caret goes there; the branch for the right side mirrors this.
    caret = m_rightToLeft ? lineEnd : visibleFrom(line.GetStartPosition());
    return EHitKind::kBefore;
  }
  caret = m_rightToLeft ? visibleFrom(line.GetStartPosition()) : lineEnd;
  return EHitKind::kAfter;
}

// Unlike HitTestText, this answers with a caret stop inside the shown columns, even for a point
// over a hidden one.
int32_t CMultipleColumnControllableBrowserView::GetCaretStopAt(const sggui::CPoint& point) {
  const int32_t lastShown = GetLastFilledShownColumn();
  if (!HasLayout() || lastShown < 0) return -1;
  // Moves a position to a place where the caret can stand and keeps it unchanged when the iterator
  // finds none.
  const auto normalize = [&](int32_t p) {
    CFENKCaretPositionIterator stops(m_characterInfo.Get(), &Document(), static_cast<uint32_t>(p));
    const uint32_t stop = stops.Normalize();
    return stop == CFENKCaretPositionIterator::kNoPosition ? p : static_cast<int32_t>(stop);
  };
  const int32_t c = GetColumnAtX(point.x + m_horizontalOffset);
  // A point over a column hidden before the shown ones goes to the start of the first shown
  // column.
  if (c < m_firstShown && IsFilled(m_firstShown)) return normalize(GetColumnStart(m_firstShown));
  if (c <= m_lastShown) {
    const int32_t p = GetCaretPositionAt(point);
    // A hit that lies outside the shown text is dropped, and the end of the last shown column is
    // used below.
    if (p != -1 && IsPositionVisible(p)) return normalize(p);
  }
  // Past the text: the last stop of the last shown line.
  const int32_t end = GetColumnEnd(lastShown);
  if (end >= DocumentEnd()) {
    const int32_t last = GetLastCaretPosition();
    return last == -1 ? end : last;
  }
  // The column's end is already the start of the next column, so the stop before it is taken to
  // keep the caret in sight.
  CFENKCaretPositionIterator stops(m_characterInfo.Get(), &Document(), static_cast<uint32_t>(end));
  const uint32_t previous = stops.Previous();
  return previous == CFENKCaretPositionIterator::kNoPosition ? end : static_cast<int32_t>(previous);
}

// --- Invalidation and painting ---

void CMultipleColumnControllableBrowserView::InvalidateRange(int32_t start, int32_t end) {
  if (!m_redraw || !HasLayout() || start == end) return;
  if (end < start) std::swap(start, end);
  // The end is exclusive, so a range that merely touches the visible text from either side needs
  // no repaint.
  if (end <= m_firstVisiblePosition || start >= m_lastVisiblePosition) return;
  // A range may run through several columns; the text area paints again.
  const sggui::CRect client = GetClientRect();
  m_window->Invalidate(
      sggui::CRect(client.x + LeftMargin(), client.y, GetTextAreaSize().cx, client.height));
}

void CMultipleColumnControllableBrowserView::InvalidateGraphic(int32_t graphicId) {
  if (!m_redraw || !HasLayout()) return;
  const sggui::CRect bounds = GetGraphicBounds(graphicId);
  // Empty bounds mean that the graphic is not in a column now.
  if (bounds.width <= 0 || bounds.height <= 0) return;
  m_window->Invalidate(bounds);
}

void CMultipleColumnControllableBrowserView::Paint(sggui::IGraphics& graphics) {
  if (!m_redraw) return;
  const sggui::CRect client = GetClientRect();
  sggui::CRect damaged = client;
  sggui::CRect box;
  // Without clip bounds the whole client area is treated as damaged.
  if (graphics.GetClipBounds(box)) damaged = box;
  graphics.FillSolidRectangle(damaged, m_background);
  graphics.SetBackground(m_background);
  // The background has just been filled, so text is drawn without a fill of its own.
  graphics.SetOpaque(0);
  if (!HasLayout()) return;
  const bool showSelection = !m_hideInactiveSelection || m_window->HasFocus();
  const int32_t top = client.y + TopMargin();
  const int32_t areaRight = client.x + client.width - RightMargin();
  for (int32_t k = 0; k < m_columnCount && IsFilled(k); ++k) {
    const int32_t left = client.x + LeftMargin() + GetColumnX(k) - m_horizontalOffset;
    const int32_t right = std::min(left + m_columnWidth, areaRight);
    const int32_t clipLeft = std::max(left, client.x + LeftMargin());
    // Skips a column that the shift has moved wholly out of the text area.
    if (right <= clipLeft) continue;
    const CVisibleRange& range = m_columns[k];
    // A column shows its whole lines only: the line after its last one
    // opens the next column.
    const int32_t height = graphics.PointsToPixelsY(
        GetHeightBetween(graphics, range.FirstLocation, range.LastLocation, m_objects));
    // The clip does the cutting at both ends. Objects are drawn whole, so without it a paragraph
    // split between columns would also show the lines that belong to the neighbouring column.
    graphics.SetClip(sggui::CRect(clipLeft, top, right - clipLeft,
                                  std::min(height, client.y + client.height - top)));
    const double originX = graphics.PixelsToPointsX(left);
    // The origin lies above the column by the skipped lines, which puts the column's first line
    // exactly at the top of the clip.
    const double originY = graphics.PixelsToPointsY(top) - ColumnSkip(graphics, k);
    CDrawProcessor processor(
        graphics, graphics.PixelsToPointsX(damaged.x), graphics.PixelsToPointsY(damaged.y),
        graphics.PixelsToPointsX(damaged.width), graphics.PixelsToPointsY(damaged.height),
        graphics.PixelsToPointsX(m_columnWidth), graphics.PixelsToPointsY(client.y + client.height),
        originX, originY, true, m_anchor, m_caret, m_linkPressed, m_linkHighlighted,
        m_hoveredGraphicId, m_hoveredGraphic, m_hoveredLink, m_linkStyleSource.Get(), *m_model,
        showSelection, m_showEndMark, m_endMarkColor);
    // Works by objects, so the first and last one may reach beyond the column's lines.
    m_objects.ProcessRange(processor, range.FirstLocation.objectIndex,
                           range.LastLocation.objectIndex);
  }
  // Lifts the last column's clip, so that later drawing on the same graphics is not confined to
  // it.
  graphics.ResetClip();
}

void CMultipleColumnControllableBrowserView::Size(const sggui::CSize& size) {
  // An unchanged size is ignored only while a layout exists; otherwise the call goes on and tries
  // to lay out again.
  if (size.cx == m_windowSize.cx && size.cy == m_windowSize.cy && HasLayout()) return;
  m_windowSize = size;
  // Has to be read before SetUpColumns, which clears the ranges it comes from. It keeps the same
  // text at the top after the resize.
  const int32_t first = HasLayout() ? GetColumnStart(0) : -1;
  // Columns shifted to reveal the cut-off one stay shifted, at the new
  // maximum, while there is a second column with text to show.
  const bool shifted = !m_rightToLeft && m_horizontalOffset != 0;
  SetUpColumns(TextWidth());
  SetOffset(StartSide());
  m_visibleRange = CVisibleRange();
  m_firstVisiblePosition = -1;
  if (first != -1) {
    m_firstVisiblePosition = first;
  } else if (m_requestedTop == -1 && m_requestedBottom == -1) {
    // With neither an old layout nor a pending request, the text starts at the document's
    // beginning.
    m_requestedTop = DocumentStart();
  }
  Relayout();
  // The shift is restored after the new layout, since only then is it known whether the second
  // column holds text.
  if (shifted && m_columnCount >= 2 && IsFilled(1) && GetMaxHorizontalOffset() > 0) {
    SetOffset(GetMaxHorizontalOffset());
    Invalidate();
  }
  // The local copy keeps pointing to the same strategy even if the call changes m_controller.
  const sgutil::TMngPointer<IBrowserControllerStrategy> strategy = m_controller;
  if (strategy.Get() != nullptr) strategy->ViewResized();
}

}  // namespace fenk

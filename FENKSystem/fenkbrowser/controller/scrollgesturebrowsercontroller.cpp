/*
 * Turns mouse, timer, scroll and caret-move events into hovers, selections, scrolling and listener
 * calls. A button press either sets m_selecting, or m_dragPending when it lands in selected text;
 * MouseMove and TimerExpired act on these states, and SelectButtonUp ends them. Hover changes go
 * through UpdateHover, which lets a pressed link or graphic keep its hold. Calls to the view, the
 * window and listeners can detach the strategy, so methods test the attach token or m_view before
 * going on. Positions are even, two per code, and the end of a range is exclusive.
 */
#include "fenkbrowser/controller/scrollgesturebrowsercontroller.h"

#include <algorithm>
#include <cstdlib>

#include "fenkbrowser/caret/visiblecharacterfinder.h"
#include "fenkbrowser/controller/ibrowsercontroller.h"
#include "fenkbrowser/model/browserdocument.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/view/ibrowserrenderstate.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "fenkbrowser/view/ibrowserviewport.h"
#include "fenkbrowser/view/ibrowserviewsite.h"
#include "platform/windows/systemmetrics.h"
#include "sggui/icaret.h"
#include "sggui/iwindow.h"

namespace fenk {

namespace {

constexpr int32_t kGestureShiftFlag = 4;
constexpr int32_t kGestureCaretWidth = 2;
// A lower line still gets a caret of this height, though clipping to the window can cut it below
// that.
constexpr int32_t kGestureMinimumCaretHeight = 4;

// Height alone decides, so a code without width still has a place for the caret.
bool IsEmptyScrollRect(const sggui::CRect& rect) { return rect.height <= 0; }

}  // namespace

// The two unnamed numbers are accepted but unused; only wordWise reaches the base.
CScrollGestureBrowserController::CScrollGestureBrowserController(bool wordWise, int32_t, int32_t)
    : CAbstractColumnBrowserControllerImpl(wordWise) {}

// --- Layout ------------------------------------------------------------------------

void CScrollGestureBrowserController::RefreshHover() {
  if (m_view == nullptr) return;
  const uint64_t token = AttachToken();
  // The text may have moved under a resting pointer, so an existing hover is checked again at the
  // last known point. No moved event is fired for it.
  if (!(m_hoveredLink == NoLink) || m_hoveredGraphicId != -1) {
    UpdateHover(m_lastMousePoint, false);
    if (!StillAttached(token)) return;
  }
  const sggui::CRect client = m_viewport->GetClientRect();
  if (client.Contains(m_lastMousePoint)) {
    // Sends a move with the unchanged point, so that what listens to the window learns what now
    // lies under the pointer. The client test keeps this from happening for a pointer elsewhere.
    if (sggui::IWindow* window = m_site->GetWindow()) window->FireMouseMove(0, m_lastMousePoint);
  }
}

void CScrollGestureBrowserController::LayoutChanged() {
  if (m_view == nullptr) return;
  const uint64_t token = AttachToken();
  RefreshHover();
  if (!StillAttached(token)) return;
  // A caret drawn at a line end stays there when the lines move.
  if (m_caretAtLineEnd) {
    ShowCaretAtLineEnd();
  } else {
    UpdateCaret(true);
  }
}

void CScrollGestureBrowserController::UpdateCaretHit() {
  if (m_view == nullptr) return;
  // Only x is renewed, measured at the caret's own position and not at a line end.
  m_goalPoint.x = RawCaretRect(m_view->GetSelectionCaret(), false).x;
  // A selection the view set up begins at its caret for a later extension.
  CTextHit hit;
  HitText(m_goalPoint, hit);
  m_originHit = hit;
}

void CScrollGestureBrowserController::ViewResized() {
  if (m_view == nullptr) return;
  // Another width can wrap the lines anew and so move the caret sideways. The goal is therefore
  // measured again before LayoutChanged places the caret.
  m_goalPoint.x = RawCaretRect(m_view->GetSelectionCaret(), false).x;
  LayoutChanged();
}

void CScrollGestureBrowserController::RememberCaretX() {
  if (m_view == nullptr) return;
  // Width 0 stands for no caret rectangle, since ClipCaretRect gives a found caret a width even
  // when its height is cut to 0. The place is then measured from the selection.
  m_goalPoint.x =
      m_caretRect.width != 0 ? m_caretRect.x : RawCaretRect(m_view->GetSelectionCaret(), false).x;
}

// --- Caret rectangles ----------------------------------------------------------------

sggui::CRect CScrollGestureBrowserController::RawCaretRect(int32_t position, bool lineEnd) {
  if (m_view == nullptr || position < 0) return {};
  // The view answers window pixels, its client area already at the insets.
  // The end of the text has no code of its own: the caret stands after the
  // last code. Nothing lies before the start of the text.
  if (position >= DocumentEnd() && position > DocumentStart()) lineEnd = true;
  // Covers a line-end request at the very start, where the step back by one code below would leave
  // the document. In an empty text the plain position is used too.
  if (lineEnd && position <= DocumentStart()) lineEnd = false;
  // A caret at 120 at a line end is measured from the code at 118.
  sggui::CRect rect = m_view->GetCaretRect(lineEnd ? position - 2 : position);
  if (IsEmptyScrollRect(rect)) return {};
  if (lineEnd) {
    // After a code means its right edge, or left of it by the caret's width when the text runs
    // right to left: a code at x 50 with width 8 gives 58, or 48.
    rect.x = IsRightToLeft() ? rect.x - kGestureCaretWidth : rect.x + rect.width;
  }
  return rect;
}

sggui::CRect CScrollGestureBrowserController::ClipCaretRect(sggui::CRect rect) {
  if (IsEmptyScrollRect(rect)) return {};
  const sggui::CInsets insets = WindowInsets();
  const sggui::CInsets margins = ViewMargins();
  const sggui::CSize area = m_viewport->GetTextAreaSize();
  const sggui::CSize client = m_viewport->GetClientSize();
  rect.width = kGestureCaretWidth;
  rect.height = std::max(rect.height, kGestureMinimumCaretHeight);
  // Keeps a caret after the last code of a full line inside the text area: inset 2, margin 10 and
  // width 500 allow x up to 510.
  rect.x = std::min(rect.x, insets.left + margins.left + area.cx - kGestureCaretWidth);
  const int32_t top = insets.top + margins.top;
  if (rect.y < top) {
    // Cuts off the part above the text area: y 5 and height 20 with the top at 12 become y 12 and
    // height 13.
    rect.height -= top - rect.y;
    rect.y = top;
  }
  // The bottom margin is not taken off, so a line reaching into it still shows its caret there.
  const int32_t bottom = insets.top + client.cy;
  if (rect.y + rect.height > bottom) rect.height = bottom - rect.y;
  // A line wholly above or below the window comes out negative here. Zero height draws nothing,
  // while the width stays set.
  if (rect.height < 0) rect.height = 0;
  return rect;
}

sggui::CRect CScrollGestureBrowserController::ComputeCaretRect(int32_t position) {
  return ClipCaretRect(RawCaretRect(position, false));
}

sggui::CRect CScrollGestureBrowserController::ComputeLineEndCaretRect(int32_t position) {
  return ClipCaretRect(RawCaretRect(position, true));
}

// --- Same-place steps --------------------------------------------------------------------

int32_t CScrollGestureBrowserController::NextStop(int32_t position) {
  // Out of view there is no rectangle to compare, so one plain step is taken.
  if (m_view == nullptr || position < 0 || !m_view->IsPositionVisible(position))
    return StepNext(position);
  const sggui::CRect start = RawCaretRect(position, false);
  int32_t next = StepNext(position);
  // Codes that put the caret at the same place count as one stop, or a key press would seem to do
  // nothing. With 10 and 12 both at x 50 and 14 at x 58, the stop after 10 is 14. The loop also
  // ends at a position out of view.
  while (next != -1 && m_view->IsPositionVisible(next)) {
    const sggui::CRect at = RawCaretRect(next, false);
    if (at.x != start.x || at.y != start.y) break;
    next = StepNext(next);
  }
  return next;
}

int32_t CScrollGestureBrowserController::PreviousStop(int32_t position) {
  const int32_t r = StepPrevious(position);
  if (m_view == nullptr || r == -1 || !m_view->IsPositionVisible(r)) return r;
  const sggui::CRect start = RawCaretRect(r, false);
  int32_t earliest = r;
  // Goes on to the first code of a group that shares one place. From 14, with 12 and 10 both at x
  // 50 and 8 at x 42, the answer is 10, the mirror of NextStop.
  for (int32_t q = StepPrevious(r); q != -1 && m_view->IsPositionVisible(q); q = StepPrevious(q)) {
    const sggui::CRect at = RawCaretRect(q, false);
    if (at.x != start.x || at.y != start.y) break;
    earliest = q;
  }
  return earliest;
}

// --- Characters and lines ------------------------------------------------------------------

void CScrollGestureBrowserController::MoveToPreviousCharacter() {
  if (!IsVisibleRangeSet()) return;
  const int32_t anchor = m_view->GetSelectionAnchor();
  const int32_t caret = m_view->GetSelectionCaret();
  if (anchor != caret) {
    // With text selected the key only collapses the selection to its lower end, whichever of
    // anchor and caret that is.
    const int32_t end = std::min(anchor, caret);
    return SelectRange(end, end, true, true, true);
  }
  const int32_t shown = m_caretAtLineEnd && caret > DocumentStart() ? caret - 2 : caret;
  // A caret that is out of view is brought back first; the move itself waits for the next key
  // press. The test uses the code whose line the caret is drawn on.
  if (!m_view->IsPositionVisible(shown)) return m_view->ShowPosition(shown, 0);
  const int32_t r = PreviousStop(caret);
  if (r == -1) return;
  SelectRange(r, r, true, false, false);
  // The view is tested again because selecting can detach the strategy.
  if (m_view != nullptr) m_goalPoint.x = RawCaretRect(r, false).x;
}

void CScrollGestureBrowserController::MoveToNextCharacter() {
  if (!IsVisibleRangeSet()) return;
  const int32_t anchor = m_view->GetSelectionAnchor();
  const int32_t caret = m_view->GetSelectionCaret();
  if (anchor != caret) {
    const int32_t end = std::max(anchor, caret);
    return SelectRange(end, end, true, false, false);
  }
  if (!m_view->IsPositionVisible(caret, m_caretAtLineEnd)) return m_view->ShowPosition(caret, 0);
  const int32_t r = NextStop(caret);
  // At the end of the text there is no next stop, and the selection stays unchanged.
  if (r != -1) SelectRange(r, r, true, false, true);
}

void CScrollGestureBrowserController::MoveToPreviousLine() { MoveLine(false, false); }
void CScrollGestureBrowserController::MoveToNextLine() { MoveLine(true, false); }
void CScrollGestureBrowserController::ExtendToPreviousLine() { MoveLine(false, true); }
void CScrollGestureBrowserController::ExtendToNextLine() { MoveLine(true, true); }

void CScrollGestureBrowserController::MoveLine(bool down, bool extend) {
  if (!IsVisibleRangeSet()) return;
  // Local copies, because a collapse can drop both for this move and m_afterLineEndKey is put back
  // from its copy after selecting.
  bool lineEnd = m_caretAtLineEnd;
  bool afterEndKey = m_afterLineEndKey;
  const int32_t anchor0 = m_view->GetSelectionAnchor();
  const int32_t caret0 = m_view->GetSelectionCaret();
  if (!extend && anchor0 != caret0) {
    const int32_t end = down ? std::max(anchor0, caret0) : std::min(anchor0, caret0);
    // The line-end drawing belongs to the caret's end of the selection. With anchor 40 and caret
    // 120, Down collapses to 120 and keeps it, while Up collapses to 40 and drops it.
    if (end == anchor0) lineEnd = afterEndKey = false;
    SelectRange(end, end, false, false, false);
    if (m_view == nullptr) return;
  }
  const int32_t caret = m_view->GetSelectionCaret();
  if (!m_view->IsPositionVisible(caret, lineEnd)) return m_view->ShowPosition(caret, 0);
  if (down && caret >= DocumentEnd()) return;
  const sggui::CInsets insets = WindowInsets();
  const sggui::CInsets margins = ViewMargins();
  const int32_t areaTop = insets.top + margins.top;
  const int32_t areaBottom = insets.top + m_viewport->GetClientSize().cy - margins.bottom;
  // The line above or below the caret's, found at the goal x; a line out
  // of the window is scrolled in first.
  sggui::CRect rect = RawCaretRect(caret, lineEnd);
  if (IsEmptyScrollRect(rect)) return;
  // Probes just outside the caret's line: for y 100 and height 20 that is 121 going down and 98
  // going up.
  int32_t y = down ? rect.y + rect.height + 1 : rect.y - 2;
  if (!down && y < areaTop) {
    m_viewport->ScrollLineUp();
    if (m_view == nullptr) return;
    // The scroll moved the caret's line, so it is measured anew. If there is still no room beyond
    // it, the move ends here with the caret where it was.
    rect = RawCaretRect(caret, lineEnd);
    if (IsEmptyScrollRect(rect) || rect.y - 2 < areaTop) return;
    y = rect.y - 2;
  } else if (down && y >= areaBottom) {
    m_viewport->ScrollLineDown();
    if (m_view == nullptr) return;
    rect = RawCaretRect(caret, lineEnd);
    if (IsEmptyScrollRect(rect) || rect.y + rect.height + 1 >= areaBottom) return;
    y = rect.y + rect.height + 1;
  }
  CTextHit hit;
  // The goal x, not the caret's own x, picks the place in the line, so a passage through short
  // lines does not lose the column.
  if (!HitText({m_goalPoint.x, y}, hit) || hit.lineStart < 0) return;
  const int32_t lineStart = hit.lineStart;
  const int32_t lineEndPosition = hit.lineStart + 2 * hit.lineLength;
  // A line moved into: the same line again when the text has no other.
  if (lineStart <= caret && caret < lineEndPosition && !lineEnd) return;
  // Once the flag is set, moves go from line end to line end whatever the goal x is.
  const int32_t candidate = afterEndKey ? lineEndPosition : hit.caret;
  const int32_t anchor = m_view->GetSelectionAnchor();
  const sggui::CPoint goal = m_goalPoint;
  if (candidate >= lineEndPosition) {
    bool trailing = false;
    const int32_t target = LineEndTarget(lineStart, lineEndPosition, true, trailing);
    SelectRange(extend ? anchor : target, target, false, false, false);
    if (m_view == nullptr) return;
    // The line's exclusive end is also the start of the next line, so the position alone would
    // draw the caret one line too low.
    if (trailing) ShowCaretAtLineEnd();
    // Selecting and redrawing may change the goal and the flag; both are put back so that the next
    // Up or Down goes on as this one did.
    m_goalPoint = goal;
    m_afterLineEndKey = afterEndKey;
    return;
  }
  SelectRange(extend ? anchor : candidate, candidate, false, true, false);
}

// --- Scroll bar ------------------------------------------------------------------------------

void CScrollGestureBrowserController::ScrollTrack(int32_t position) {
  if (m_view == nullptr) return;
  const uint64_t token = AttachToken();
  const int32_t end = DocumentEnd();
  // Rounds down to a whole code and keeps the result inside the document: 101 becomes 100.
  const int32_t from = std::clamp(position / 2 * 2, DocumentStart(), end);
  // The first character at or after the thumb; a thumb in a trailing run
  // of marker codes has none and shows the end of the text.
  int32_t target = end;
  const sgutil::TMngPointer<IBrowserModel> model = m_view->GetModel();
  if (IBrowserDocument* document = model.Get() != nullptr ? model->GetBrowserDocument() : nullptr) {
    const uint32_t length =
        CFENKVisibleCharacterFinder().GetForwardLength(*document, static_cast<uint32_t>(from));
    // The length includes the character found, so its last code lies 2 before the sum: from 100
    // with length 6 the target is 104. A length of 0, or one that reaches the end, leaves the
    // target at the end.
    if (length != 0 && from + static_cast<int32_t>(length) < end)
      target = from + static_cast<int32_t>(length) - 2;
  }
  m_viewport->ScrollTo(target);
  if (!StillAttached(token)) return;
  // The listener hears the position as it came, not the rounded target, and only after the scroll.
  if (sggui::IScrollListener* listener = m_site->GetScrollListener())
    listener->ScrollTrack(position);
}

void CScrollGestureBrowserController::ScrollTo(int32_t position, int32_t& newPosition) {
  if (m_view == nullptr) return;
  const uint64_t token = AttachToken();
  // Division cuts towards zero, so negative values need the extra 1 to round down as well: 101
  // gives 100, and -3 gives -4.
  const int32_t even = position >= 0 ? position / 2 * 2 : (position - 1) / 2 * 2;
  // Set before scrolling, so that the caller has the rounded value even when the scroll detaches
  // the strategy.
  newPosition = even;
  m_viewport->ScrollTo(even);
  if (!StillAttached(token) || !IsVisibleRangeSet()) return;
  if (sggui::IScrollListener* listener = m_site->GetScrollListener())
    listener->ScrollTo(position, newPosition);
}

// --- Hover -------------------------------------------------------------------------------------

bool CScrollGestureBrowserController::IsInTextArea(const sggui::CPoint& point) {
  const sggui::CInsets insets = WindowInsets();
  const sggui::CInsets margins = ViewMargins();
  const sggui::CSize size = m_view->GetSize();
  // The limits count as inside. With a view height of 400, insets of 2 and margins of 10, y runs
  // from 12 to 388.
  return point.y >= insets.top + margins.top &&
         point.y <= size.cy - insets.bottom - margins.bottom &&
         point.x >= insets.left + margins.left && point.x <= size.cx - insets.right - margins.right;
}

int32_t CScrollGestureBrowserController::GraphicAt(const sggui::CPoint& point) {
  int32_t id = -1;
  if (!m_view->GetGraphicAt(point, id)) return -1;
  return id;
}

sggui::CPoint CScrollGestureBrowserController::RelativeToGraphic(int32_t id,
                                                                 const sggui::CPoint& point) {
  // Graphic events carry points measured from the graphic's top left corner: (130, 60) over a
  // graphic at (100, 50) gives (30, 10).
  const sggui::CRect bounds = m_view->GetGraphicBounds(id);
  return {point.x - bounds.x, point.y - bounds.y};
}

void CScrollGestureBrowserController::ClearHovers() {
  const uint64_t token = AttachToken();
  // The link goes first. Its exit may detach the strategy, so the graphic is touched only if the
  // token still holds.
  HoverLink(NoLink, {0, 0}, false, false);
  if (StillAttached(token)) HoverGraphic(-1, {}, {0, 0}, false, false);
}

bool CScrollGestureBrowserController::IsLinkPressed() {
  // The render state keeps the pressed state and is asked about the hovered link only; without a
  // hovered link nothing counts as pressed.
  return m_view != nullptr && !(m_hoveredLink == NoLink) &&
         m_renderState->IsLinkPressed(m_hoveredLink);
}

bool CScrollGestureBrowserController::IsGraphicPressed() {
  return m_view != nullptr && m_hoveredGraphicId != -1 &&
         m_renderState->IsGraphicPressed(m_hoveredGraphicId, m_hoveredGraphic);
}

void CScrollGestureBrowserController::UpdateHover(const sggui::CPoint& point, bool fireMoved) {
  if (m_view == nullptr) return;
  const uint64_t token = AttachToken();
  // Both are read before any hover changes, since the calls below alter the state they are read
  // from.
  const bool linkPressed = IsLinkPressed();
  const bool graphicPressed = IsGraphicPressed();
  const bool pressing = linkPressed || graphicPressed;
  // Used when the pointer has left what is pressed: it stays pressed but loses its highlight, so a
  // release there does not select it. It still hears the moves. Id and link are copied first,
  // because the hover call may change the members.
  const auto keepPressed = [&]() {
    if (graphicPressed) {
      const int32_t id = m_hoveredGraphicId;
      const sggui::CPoint relative = RelativeToGraphic(id, point);
      HoverGraphic(id, m_hoveredGraphic, relative, false, true);
      if (fireMoved && StillAttached(token))
        m_browserController->FireGraphicMouseMoved(id, relative);
    } else if (linkPressed) {
      const CTextLink link = m_hoveredLink;
      HoverLink(link, point, false, true);
      if (fireMoved && StillAttached(token)) {
        FireLinkEvent(link, CTextLinkEventListenerUtil::LinkMouseMovedFirer(link, point));
      }
    }
  };
  int32_t position = -1;
  const bool overText =
      IsInTextArea(point) && IsVisibleRangeSet() && m_view->GetPositionAt(point, position);
  // A graphic is looked for first and wins over a link at the same point.
  const int32_t graphic = IsInTextArea(point) && IsVisibleRangeSet() ? GraphicAt(point) : -1;
  if (graphic != -1) {
    // A pressed link keeps its hold even with the pointer over a graphic, which is not entered
    // meanwhile.
    if (linkPressed) return HoverLink(m_hoveredLink, point, false, true);
    // The old link ends before the graphic begins, so the two hovers do not overlap.
    HoverLink(NoLink, point, false, false);
    if (!StillAttached(token)) return;
    if (!graphicPressed) {
      HoverGraphic(graphic, {}, RelativeToGraphic(graphic, point), true, false);
    } else if (graphic != m_hoveredGraphicId) {
      HoverGraphic(m_hoveredGraphicId, m_hoveredGraphic,
                   RelativeToGraphic(m_hoveredGraphicId, point), false, true);
    }
    // The move goes to the hovered graphic, which need not be the one under the pointer: with
    // graphic 3 pressed and the pointer over 5, graphic 3 hears it, with a point relative to 3.
    if (fireMoved && StillAttached(token) && m_hoveredGraphicId != -1) {
      m_browserController->FireGraphicMouseMoved(m_hoveredGraphicId,
                                                 RelativeToGraphic(m_hoveredGraphicId, point));
    }
    return;
  }
  if (!overText || position < 0) {
    if (pressing) return keepPressed();
    // With nothing pressed, leaving the text and the graphics ends both hovers.
    return ClearHovers();
  }
  if (graphicPressed) return keepPressed();
  HoverGraphic(-1, {}, {0, 0}, false, false);
  if (!StillAttached(token)) return;
  CTextLink link;
  const bool found = FindLinkAt(position, link);
  if (!pressing) {
    // Plain text gives NoLink here, which ends an earlier link's hover; the moved event is fired
    // only if a link was found.
    HoverLink(found ? link : NoLink, point, found, false);
    if (fireMoved && found && StillAttached(token)) {
      FireLinkEvent(link, CTextLinkEventListenerUtil::LinkMouseMovedFirer(link, point));
    }
  } else if (linkPressed && !(found && link == m_hoveredLink)) {
    // The pointer is over plain text or another link: the pressed link stays pressed without
    // highlight, and the other link is not entered.
    HoverLink(m_hoveredLink, point, false, true);
  }
}

// --- Buttons -------------------------------------------------------------------------------------

void CScrollGestureBrowserController::SelectButtonDown(int32_t modifiers,
                                                       const sggui::CPoint& point) {
  if (m_view == nullptr) return;
  const uint64_t token = AttachToken();
  // A press outside the client area ends the hovers and takes neither the focus nor the selection.
  if (!m_viewport->GetClientRect().Contains(point)) return ClearHovers();
  sggui::IWindow* window = m_site->GetWindow();
  if (window == nullptr) return;
  window->SetFocus();
  // Taking the focus runs other code that can detach the strategy or move the focus on; the press
  // is then dropped.
  if (!StillAttached(token) || !window->HasFocus()) return;
  if (m_caret.Get() != nullptr) window->HideCaret(m_caret);
  const bool shift = (modifiers & kGestureShiftFlag) != 0 || IsSelectionExtendMode();
  if (!shift && IsVisibleRangeSet()) {
    // A graphic takes the press for itself. The selection is not touched, and as m_selecting stays
    // off, later moves do not select text.
    if (const int32_t graphic = GraphicAt(point); graphic != -1) {
      HoverLink(NoLink, point, false, false);
      if (!StillAttached(token)) return;
      const sggui::CPoint relative = RelativeToGraphic(graphic, point);
      HoverGraphic(graphic, {}, relative, true, true);
      if (StillAttached(token)) m_browserController->FireGraphicMouseDown(graphic, relative);
      return;
    }
  }
  if (!shift && m_selectionDragEnabled && !m_view->IsSelectionEmpty()) {
    CTextHit hit;
    if (HitText(point, hit) && hit.kind == 1) {
      const int32_t lo = std::min(m_view->GetSelectionAnchor(), m_view->GetSelectionCaret());
      const int32_t hi = std::max(m_view->GetSelectionAnchor(), m_view->GetSelectionCaret());
      // Both ends count as inside the selection. Such a press leaves the selection alone for now:
      // MouseMove turns it into a drag past the threshold, or SelectButtonUp collapses it.
      if (lo <= hit.caret && hit.caret <= hi) {
        m_dragPending = true;
        m_pressPoint = point;
        m_pressPosition = hit.caret;
        m_pressHit = hit;
        // What lies under the press must be known before it can be shown as pressed, hence the
        // hover update first.
        UpdateHover(point, false);
        if (!StillAttached(token)) return;
        if (!(m_hoveredLink == NoLink)) {
          const CTextLink link = m_hoveredLink;
          HoverLink(link, point, true, true);
          if (StillAttached(token))
            FireLinkEvent(link, CTextLinkEventListenerUtil::LinkMouseDownFirer(link, point));
        } else if (m_hoveredGraphicId != -1) {
          const int32_t id = m_hoveredGraphicId;
          HoverGraphic(id, m_hoveredGraphic, m_graphicEventPoint, true, true);
          if (StillAttached(token))
            m_browserController->FireGraphicMouseDown(id, m_graphicEventPoint);
        }
        return;
      }
    }
  }
  if (!IsVisibleRangeSet()) return ClearHovers();
  if (!shift) {
    m_lastMousePoint = point;
    CTextHit hit;
    if (!HitText(point, hit)) return;
    int32_t position = hit.caret;
    // The hit and its position are kept as found, before the corrections below.
    m_originHit = hit;
    m_selectionOrigin = position;
    // The hit's kind is 1 on the text, 0 left of the line and 2 right of it, so the sides change
    // meaning with the reading direction.
    const int32_t pastEnd = IsRightToLeft() ? 0 : 2;
    const int32_t beforeStart = IsRightToLeft() ? 2 : 0;
    bool showAtLineEnd = false;
    if (hit.kind == pastEnd) {
      // A line closed by a break puts the caret before that break: 120 becomes 118. On a wrapped
      // line the position stays and the caret is drawn at the line end, as 120 is also the start
      // of the next line.
      if (m_viewport->EndsWithBreak(position) && position > DocumentStart()) {
        position -= 2;
      } else {
        showAtLineEnd = true;
      }
    }
    // Everything the click needs of the line and its link is taken before
    // a cut line is scrolled in, which lays the view out again.
    CTextLink link;
    int32_t linkPosition = -1;
    const bool onLink = hit.kind == 1 && m_view->GetPositionAt(point, linkPosition) &&
                        FindLinkAt(linkPosition, link);
    int32_t paragraphStart = -1;
    int32_t paragraphEnd = -1;
    GetParagraphBounds(position, paragraphStart, paragraphEnd);
    // Looks at whether the clicked line is cut at the top or bottom edge; if so, one line of
    // scrolling brings it in.
    const sggui::CRect lineRect = RawCaretRect(hit.lineStart, false);
    const sggui::CInsets insets = WindowInsets();
    const sggui::CInsets margins = ViewMargins();
    if (!IsEmptyScrollRect(lineRect)) {
      if (lineRect.y < insets.top + margins.top) {
        m_viewport->ScrollLineUp();
      } else if (lineRect.y + lineRect.height >
                 insets.top + m_viewport->GetClientSize().cy - margins.bottom) {
        m_viewport->ScrollLineDown();
      }
      if (!StillAttached(token)) return;
    }
    // A click before the line selects from the hit to the end of its paragraph.
    if (hit.kind == beforeStart) {
      HoverLink(NoLink, point, false, false);
      if (!StillAttached(token)) return;
      int32_t end = paragraphEnd;
      // A final code 0xFB6A is left out of the selection: an end of 200 becomes 198. Without it,
      // whole-word mode moves an end that falls inside a word to that word's end.
      if (end > DocumentStart() && CodeAt(end - 2) == 0xFB6A) {
        end -= 2;
      } else if (m_wordWise && end < DocumentEnd()) {
        int32_t s = -1;
        int32_t e = -1;
        if (GetWordBounds(end, s, e) && s < end) end = e;
      }
      int32_t s = -1;
      int32_t e = -1;
      if (m_wordWise && GetWordBounds(position, s, e)) position = s;
      // Brings both ends to valid stops; -1 means there is none, and the position stays.
      if (const int32_t stop = StepNormalize(position); stop != -1) position = stop;
      if (const int32_t stop = StepNormalize(end); stop != -1) end = stop;
      SelectRange(position, end, false, false, false);
      // The button is still down, so later moves may extend this selection.
      m_selecting = true;
      return;
    }
    if (onLink) {
      HoverLink(link, point, true, true);
      if (!StillAttached(token)) return;
      // The caret goes to the link's start, wherever in the link the click fell. m_selecting stays
      // off, so a drag from a link selects no text.
      const auto start = static_cast<int32_t>(link.GetStart());
      SelectRange(start, start, false, true, true);
      if (StillAttached(token))
        FireLinkEvent(link, CTextLinkEventListenerUtil::LinkMouseDownFirer(link, point));
      return;
    }
    HoverLink(NoLink, point, false, false);
    if (!StillAttached(token)) return;
    SelectRange(position, position, false, true, false);
    if (!StillAttached(token)) return;
    if (showAtLineEnd) ShowCaretAtLineEnd();
  } else {
    // The origin is set only when none is held, from the anchor.
    if (m_selectionOrigin == -1) m_selectionOrigin = m_view->GetSelectionAnchor();
    ExtendSelectionTo(point);
    if (!StillAttached(token)) return;
    ClearHovers();
    if (!StillAttached(token)) return;
    // The selection has already been extended, so the next move continues it without first passing
    // the drag threshold.
    m_dragStarted = true;
  }
  m_selecting = true;
}

void CScrollGestureBrowserController::SelectButtonUp(int32_t, const sggui::CPoint& point) {
  if (m_view == nullptr) return;
  const uint64_t token = AttachToken();
  if (IsLinkPressed() || IsGraphicPressed()) {
    // Noted before the hover update, which may change the members it is read from.
    const bool link = !(m_hoveredLink == NoLink);
    UpdateHover(point, false);
    if (!StillAttached(token)) return;
    // The press counts as a selection only if the link is still highlighted, that is, if the
    // update found the pointer has not left it.
    if (link && m_renderState->IsLinkHighlighted(m_hoveredLink)) {
      m_dragPending = false;
      m_selecting = false;
      // A copy, since the hover call and the listeners may change m_hoveredLink. The press states
      // are cleared beforehand, so listeners find no press under way.
      const CTextLink pressed = m_hoveredLink;
      HoverLink(pressed, point, true, false);
      if (!StillAttached(token)) return;
      UpdateCaret(true);
      FireLinkEvent(pressed, CTextLinkEventListenerUtil::LinkSelectedFirer(pressed));
      return;
    }
    if (!link && m_hoveredGraphicId != -1 &&
        m_renderState->IsGraphicHighlighted(m_hoveredGraphicId, m_hoveredGraphic)) {
      // Same order as for the link: clear the press states, end the pressed look, renew the caret,
      // then tell the listeners.
      m_dragPending = false;
      m_selecting = false;
      const int32_t id = m_hoveredGraphicId;
      HoverGraphic(id, m_hoveredGraphic, m_graphicEventPoint, true, false);
      if (!StillAttached(token)) return;
      UpdateCaret(true);
      m_browserController->FireGraphicSelected(id, RelativeToGraphic(id, point));
      return;
    }
    // Released away from what was pressed: its hover ends without a selection, and the update
    // below then picks up whatever lies under the pointer.
    if (link) {
      HoverLink(NoLink, point, false, false);
    } else {
      HoverGraphic(-1, {}, point, false, false);
    }
    if (!StillAttached(token)) return;
    UpdateHover(point, false);
    if (!StillAttached(token)) return;
  }
  // Forgotten with the release, so that the next extending press starts from the anchor of its own
  // time.
  m_selectionOrigin = -1;
  if (m_dragPending) {
    m_dragPending = false;
    // Set when MouseMove recognised a drag and called this method; the selection then stays.
    // Otherwise the press was a plain click in the selected text, which puts the caret where it
    // fell.
    if (m_dragSelecting) {
      m_dragSelecting = false;
    } else {
      SelectRange(m_pressPosition, m_pressPosition, false, true, true);
    }
  } else if (m_selecting) {
    m_timer.Stop();
    m_selecting = false;
    m_dragStarted = false;
  }
  if (StillAttached(token)) UpdateCaret(false);
}

void CScrollGestureBrowserController::SelectButtonDblClick(int32_t, const sggui::CPoint& point) {
  if (m_view == nullptr) return;
  const uint64_t token = AttachToken();
  if (sggui::IWindow* window = m_site->GetWindow()) window->SetFocus();
  if (!StillAttached(token)) return;
  CTextHit hit;
  // Beside a line there is no word to pick, so only a hit on the text itself goes on.
  if (!HitText(point, hit) || hit.kind != 1) return;
  CTextLink link;
  // Links are left alone: no word is selected and no non-link event is fired.
  if (FindLinkAt(hit.caret, link)) return;
  int32_t s = -1;
  int32_t e = -1;
  if (GetWordBounds(hit.caret, s, e)) {
    // As with paragraphs, a code 0xFB6A at the very end of the document is not selected with the
    // word before it.
    if (e == DocumentEnd() && e > DocumentStart() && CodeAt(e - 2) == 0xFB6A) e -= 2;
    SelectRange(s, e, false, false, false);
    if (!StillAttached(token)) return;
  }
  // Fired also when no word was found, with the place that was hit and not the start of the word.
  FireNonLinkEvent(
      CNonLinkEventListenerUtil::NonLinkInvokedFirer(static_cast<uint32_t>(hit.caret), point));
}

void CScrollGestureBrowserController::MenuButtonDown(int32_t modifiers,
                                                     const sggui::CPoint& point) {
  if (m_view == nullptr) return;
  const uint64_t token = AttachToken();
  bool endedPress = false;
  if (m_selecting || m_dragPending) {
    // A press still under way is ended first, as if its button had been released at this point.
    // This may fire a link's or graphic's selection.
    SelectButtonUp(modifiers, point);
    if (!StillAttached(token)) return;
    endedPress = true;
  }
  if (!m_viewport->GetClientRect().Contains(point)) return ClearHovers();
  sggui::IWindow* window = m_site->GetWindow();
  if (window == nullptr) return;
  window->SetFocus();
  if (!StillAttached(token)) return;
  if (m_caret.Get() != nullptr) window->HideCaret(m_caret);
  if (!m_view->IsSelectionEmpty()) {
    int32_t position = -1;
    const int32_t lo = std::min(m_view->GetSelectionAnchor(), m_view->GetSelectionCaret());
    const int32_t hi = std::max(m_view->GetSelectionAnchor(), m_view->GetSelectionCaret());
    // A click inside the selection, ends included, leaves it as it is.
    if (m_view->GetPositionAt(point, position) && lo <= position && position <= hi) return;
  }
  if ((modifiers & kGestureShiftFlag) != 0 || IsSelectionExtendMode())
    return ExtendSelectionTo(point);
  if (const int32_t graphic = GraphicAt(point); graphic != -1) {
    if (graphic != m_hoveredGraphicId)
      return HoverGraphic(graphic, {}, RelativeToGraphic(graphic, point), true, false);
  } else {
    HoverGraphic(-1, {}, point, false, false);
    if (!StillAttached(token)) return;
  }
  CTextHit hit;
  if (!HitText(point, hit)) return;
  m_originHit = hit;
  int32_t position = hit.caret;
  // The same correction as in SelectButtonDown: right of a line closed by a break, the caret goes
  // before the break.
  if (hit.kind == (IsRightToLeft() ? 0 : 2) && m_viewport->EndsWithBreak(position) &&
      position > DocumentStart()) {
    position -= 2;
  }
  m_selectionOrigin = position;
  CTextLink link;
  int32_t linkPosition = -1;
  if (m_view->GetPositionAt(point, linkPosition) && FindLinkAt(linkPosition, link)) {
    // Highlighted but not pressed, so a later release does not select the link.
    HoverLink(link, point, true, false);
    if (StillAttached(token)) SelectRange(position, position, false, false, false);
    return;
  }
  // If a press was just ended, the anchor it left is used, so the caret does not jump to the point
  // of this click.
  const int32_t target = endedPress ? m_view->GetSelectionAnchor() : position;
  SelectRange(target, target, false, false, false);
}

void CScrollGestureBrowserController::ContextMenu(const sggui::CPoint& point) {
  if (m_view == nullptr) return;
  const uint64_t token = AttachToken();
  if ((IsLinkPressed() || IsGraphicPressed()) && !(m_hoveredLink == NoLink)) {
    // Takes the pressed state from the link but keeps its highlight, so that the link is not
    // selected by a later release.
    HoverLink(m_hoveredLink, m_linkEventPoint, true, false);
    if (!StillAttached(token)) return;
  }
  m_selectionOrigin = -1;
  m_dragPending = false;
  // The drag ends here without going through SelectButtonUp; the timer must stop too, or it would
  // go on scrolling and extending.
  if (m_selecting) {
    m_timer.Stop();
    m_selecting = false;
    m_dragStarted = false;
  }
  CAbstractColumnBrowserControllerImpl::ContextMenu(point);
}

// --- Motion and auto-scroll
// ------------------------------------------------------------------------

void CScrollGestureBrowserController::TrackPressedMove(const sggui::CPoint& point) {
  if (!m_dragStarted) {
    const int32_t threshold = platform::GetDragThreshold();
    // The distance itself still counts as standing still: with a threshold of 4, a move by 4 is no
    // drag and a move by 5 in either direction is.
    if (std::abs(point.x - m_goalPoint.x) <= threshold &&
        std::abs(point.y - m_goalPoint.y) <= threshold)
      return;
    m_dragStarted = true;
  }
  // A purely vertical move changes neither line's condition, so the last horizontal direction is
  // kept.
  if (point.x > m_goalPoint.x) m_dragForward = true;
  if (point.x < m_goalPoint.x) m_dragForward = false;
  // From here on the goal is the last drag point, so directions are measured from move to move and
  // not from the press.
  m_goalPoint = point;
  if (IsBeyondScrollEdge(point)) {
    // A running timer is left alone; restarting it on each move would put off its tick while the
    // pointer keeps moving.
    if (!m_timer.IsRunning()) m_timer.Start();
  } else {
    m_timer.Stop();
  }
}

void CScrollGestureBrowserController::MouseMove(int32_t modifiers, const sggui::CPoint& point) {
  // Turns away a move that arrives while one is being handled, such as the one RefreshHover fires
  // when a selection step lays the text out again.
  if (m_view == nullptr || m_inMouseMove) return;
  m_inMouseMove = true;
  const uint64_t token = AttachToken();
  m_lastMousePoint = point;
  if (m_dragPending) {
    const int32_t threshold = platform::GetDragThreshold();
    if (!m_dragSelecting && (std::abs(point.x - m_pressPoint.x) > threshold ||
                             std::abs(point.y - m_pressPoint.y) > threshold)) {
      // Must be set before SelectButtonUp runs below, which would otherwise collapse the selection
      // that is being dragged.
      m_dragSelecting = true;
      ClearHovers();
      if (StillAttached(token)) {
        if (sggui::IDragGestureListener* listener = m_site->GetDragGestureListener()) {
          listener->DragGestureRecognized();
        }
      }
      // Ends the pending press through the ordinary release path, after the listener has heard of
      // the drag.
      if (StillAttached(token)) SelectButtonUp(modifiers, point);
    }
  } else if (!m_selecting) {
    UpdateHover(point, true);
  } else {
    TrackPressedMove(point);
    if (m_dragStarted) ExtendSelectionTo(point);
  }
  // The branches above must not return early, or the flag would stay set and later moves would be
  // dropped.
  m_inMouseMove = false;
}

void CScrollGestureBrowserController::TimerExpired() {
  if (m_view == nullptr) return;
  // Without a selection drag the tick only renews the hover at the last point.
  if (m_dragPending || !m_selecting) return UpdateHover(m_lastMousePoint, true);
  const uint64_t token = AttachToken();
  const sggui::CPoint point = m_lastMousePoint;
  TrackPressedMove(point);
  // The text moves under a resting pointer; extending afterwards to the same point takes in the
  // text that has just come into view.
  AutoScroll(point);
  if (StillAttached(token)) ExtendSelectionTo(point);
}

bool CScrollGestureBrowserController::IsBeyondScrollEdge(const sggui::CPoint& point) {
  const sggui::CInsets insets = WindowInsets();
  const sggui::CInsets margins = ViewMargins();
  // Strict comparisons, so a point on the limit counts as inside, in line with IsInTextArea.
  return point.y < insets.top + margins.top ||
         point.y > m_view->GetSize().cy - insets.bottom - margins.bottom;
}

void CScrollGestureBrowserController::AutoScroll(const sggui::CPoint& point) {
  const sggui::CInsets insets = WindowInsets();
  const sggui::CInsets margins = ViewMargins();
  if (point.y < insets.top + margins.top) {
    m_viewport->ScrollLineUp();
  } else if (point.y <= m_view->GetSize().cy - insets.bottom - margins.bottom) {
    // The pointer is back between the edges, so the ticks end until TrackPressedMove starts them
    // again.
    m_timer.Stop();
    return;
  } else {
    m_viewport->ScrollLineDown();
  }
  if (m_view == nullptr) return;
  // Put back because the scroll can run other mouse handling, and the next tick must work from
  // this point.
  m_lastMousePoint = point;
  m_timer.Stop();
  m_timer.Start();
}

}  // namespace fenk

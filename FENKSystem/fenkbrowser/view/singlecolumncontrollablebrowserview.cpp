/*
 * Shows a document as a single column of laid-out objects, and scrolls, hit-tests, invalidates and
 * paints it. A layout runs down from a requested top or up to a requested bottom; scrolling then
 * moves the first visible line and lays out further paragraphs as they are needed. The results
 * live in shared state: the object list, the visible range of object and line indices, and three
 * measures in points. m_topOffset is what is hidden above the window from the first object's top,
 * m_topScroll the hidden part of the first visible line, and m_bottomOverflow how far the last
 * line reaches below the text area. Drawing and geometry start from these values, so the range,
 * the measures and the list must change together.
 */
#include "fenkbrowser/view/singlecolumncontrollablebrowserview.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "fenkbrowser/caret/caretpositioniterator.h"
#include "fenkbrowser/caret/visiblecharacterfinder.h"
#include "fenkbrowser/view/drawprocessor.h"
#include "sggui/igraphics.h"
#include "sggui/iscrollbar.h"

namespace fenk {
namespace singlecolumnview {

// Compared with the results of the position searches below, where it stands for no position found.
// It is the largest uint32_t, so it must be tested before a cast to int32_t.
constexpr uint32_t kNone = 0xFFFFFFFF;
constexpr CLineLocation kNoLocation{};

// Copies the objects out in list order, because Prepend takes a vector while paragraphs are laid
// out into a CVisibleObjectList.
std::vector<CVisibleObject> ObjectsOf(const CVisibleObjectList& list) {
  std::vector<CVisibleObject> objects;
  objects.reserve(static_cast<size_t>(list.GetSize()));
  for (int32_t i = 0; i < list.GetSize(); ++i) objects.push_back(list.GetAt(i));
  return objects;
}

// A line found again after the list changed: its start and whether it is
// text (a graphic above a paragraph starts where the paragraph's text does).
struct LineKey {
  // A document position rather than an index, since objects added in front or dropped from the
  // list shift the indices but leave positions alone.
  uint32_t start = kNone;
  bool text = false;
};

}  // namespace singlecolumnview

// Attaches the strategy first, then sets the scroll bar's range, and only then shows the initial
// position, so the first layout already finds both in place. An anchor of -1 means that no
// selection was handed in, and an empty one is set at the initial position.
CSingleColumnControllableBrowserView::CSingleColumnControllableBrowserView(
    sggui::IWindow* window, IFENKWindow* fenkWindow,
    const sgutil::TMngPointer<IBrowserModel>& model,
    const sgutil::TMngPointer<IBrowserController>& browserController,
    const sgutil::TMngPointer<IBrowserControllerStrategy>& controller,
    const sgutil::TMngPointer<IDocumentStyleInfo>& styleSource,
    const sgutil::TMngPointer<ITextLinkStyleInfo>& linkStyleSource, const sggui::CColor& background,
    int32_t initialPosition, const sgutil::TMngPointer<IFontInfoDecider>& formattingInputA,
    const sgutil::TMngPointer<ISuggestedLineBreakInfo>& characterInfo, bool redraw,
    const sggui::CRect& margins, int32_t anchor, int32_t caret, int32_t showMode,
    const sgutil::TMngPointer<ITextPresentation>& formattingInputB)
    : CAbstractControllableBrowserViewImpl(window, fenkWindow, model, browserController, controller,
                                           styleSource, linkStyleSource, background,
                                           initialPosition, redraw, margins, anchor, caret,
                                           formattingInputA, characterInfo, formattingInputB) {
  if (m_controller.Get() != nullptr)
    m_controller->Attach(this, this, this, this, m_browserController.Get());
  // No text follows the document's end, so it cannot usefully stand at the top of the window. Mode
  // 3 takes the default branch of ShowPosition, which puts the position at the bottom.
  if (showMode != 3 && initialPosition == DocumentEnd()) showMode = 3;
  if (m_window->HasVerticalScrollBar()) {
    sggui::IScrollBar& bar = m_window->GetVerticalScrollBar();
    m_barRegistration.Register(bar, this);
    // An empty document still has a range: [0, 0]; a document past what an
    // int holds scrolls over the positions an int holds.
    sggui::CScrollRange range;
    range.minimum = 0;
    // The subtraction is done in 64 bits so that a short document cannot wrap: an end of 10 gives
    // a maximum of 8, and an end of 0 gives -2, which is clamped to 0.
    range.maximum = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{Document().GetEndPosition()} - 2, 0, INT32_MAX));
    bar.SetRange(range);
  }
  // Without redraw no position is shown here, and the caret hit is not updated below either.
  if (redraw) ShowPosition(initialPosition, showMode);
  if (anchor == -1) SetSelection(initialPosition, initialPosition, false, false);
  if (redraw && m_controller.Get() != nullptr) m_controller->UpdateCaretHit();
  TellLayoutChanged();
}

// The bar registration lets go of the bar.
CSingleColumnControllableBrowserView::~CSingleColumnControllableBrowserView() = default;

// --- Layout ---

void CSingleColumnControllableBrowserView::PrepareLayout(sggui::IGraphics& graphics) {
  // Repeated calls return here for as long as m_prepared stays set, so the document is not
  // searched and measured for each layout.
  if (m_prepared) return;
  m_prepared = true;
  IBrowserDocument& document = Document();
  if (GetTextAreaSize().cx <= 0) return;
  // The cache is filled in advance just for documents with a graphic adornment; others go without
  // this pass over the whole text. The area's width is passed because paragraphs are broken to it.
  if (!m_model->HasGraphicAdornmentIn(document.GetStartPosition(), document.GetEndPosition()))
    return;
  BuildParagraphLayoutCache(graphics, *m_formatter, *m_model, GetTextArea(graphics).x, m_cache);
}

// Fills the area downwards from m_requestedTop and then works out the three measures from the
// range that came back. LayOutToBottom also ends here when the text above its position cannot fill
// the window.
void CSingleColumnControllableBrowserView::LayOutFromTop(sggui::IGraphics& graphics,
                                                         const CRealPoint& area) {
  const auto position = static_cast<uint32_t>(m_requestedTop);
  m_visibleRange = LayOutDownReusing(graphics, *m_formatter, *m_model, m_cache, m_objects, position,
                                     Document().GetEndPosition(), area, true, true);
  m_topOffset = m_topScroll = m_bottomOverflow = 0;
  // A negative object index means that nothing was laid out. The range goes back to its default,
  // so no stale indices into the list remain.
  if (!HasLayout() || m_visibleRange.LastLocation.objectIndex < 0) {
    m_visibleRange = CVisibleRange();
    return;
  }
  const CLineLocation first = m_visibleRange.FirstLocation;
  CVisibleObject& object = m_objects.GetAt(first.objectIndex);
  if (first.lineIndex > 0) m_topOffset = object.GetLinesHeight(graphics, 0, first.lineIndex - 1);
  // Positive when the last line is cut off and negative when the text ends early: with an area of
  // 100, lines of 108 in all give 8, and lines of 60 give -40.
  m_bottomOverflow =
      GetHeightBetween(graphics, first, m_visibleRange.LastLocation, m_objects) - area.y;
  // Comes after the measuring, because first and object refer to the list as it was before hidden
  // objects are dropped.
  DiscardHiddenObjects();
}

// Fills the area upwards so that the text before m_requestedBottom ends at its lower edge. When
// there is too little text above to do that, the layout is done again from the top.
void CSingleColumnControllableBrowserView::LayOutToBottom(sggui::IGraphics& graphics,
                                                          const CRealPoint& area) {
  IBrowserDocument& document = Document();
  m_visibleRange = LayOutUpReusing(graphics, *m_formatter, *m_model, m_cache, m_objects,
                                   document.GetStartPosition(),
                                   static_cast<uint32_t>(m_requestedBottom), area, true, true);
  m_topOffset = m_topScroll = m_bottomOverflow = 0;
  if (!HasLayout() || m_visibleRange.LastLocation.objectIndex < 0) {
    // Nothing lies above the position (the document's start, or an empty
    // document): the text is shown from its start.
    m_visibleRange = CVisibleRange();
    // An empty document has no text to show from its start, so it keeps the default range and zero
    // measures.
    if (document.GetEndPosition() > document.GetStartPosition()) {
      SetRequestedTop(static_cast<int32_t>(document.GetStartPosition()));
      LayOutFromTop(graphics, area);
    }
    return;
  }
  const CLineLocation first = m_visibleRange.FirstLocation;
  const CLineLocation last = m_visibleRange.LastLocation;
  // whole counts from the top of the first object and shown from the first visible line; the
  // difference is the height of that object's fully hidden lines.
  const double whole = GetHeightBetween(graphics, {first.objectIndex, 0}, last, m_objects);
  const double shown = GetHeightBetween(graphics, first, last, m_objects);
  if (whole > area.y) {
    // With an area of 100, a whole of 130 and a shown of 110, the offset is 30 and the scroll 10:
    // 20 points of hidden lines plus 10 points of the first visible line. m_bottomOverflow stays
    // 0, as the last line ends on the area's lower edge.
    m_topOffset = whole - area.y;
    m_topScroll = std::max(shown - area.y, 0.0);
    DiscardHiddenObjects();
  } else if (whole < area.y) {
    // The text laid out is shorter than the area. If the document goes on after it, a layout from
    // the first object's start lets the following text fill the gap; if not, the short text stays
    // as it is.
    if (m_objects.GetAt(last.objectIndex).GetEndPosition() != document.GetEndPosition()) {
      SetRequestedTop(static_cast<int32_t>(m_objects.GetAt(first.objectIndex).GetStartPosition()));
      LayOutFromTop(graphics, area);
    } else {
      DiscardHiddenObjects();
    }
  }
}

// Lays out the paragraph that starts where the list ends and adds it to the list. False means that
// nothing more can be gained below, which is what stops the loops in FitFrom and ScrollByAmount.
bool CSingleColumnControllableBrowserView::AppendParagraph(sggui::IGraphics& graphics) {
  const uint32_t documentEnd = Document().GetEndPosition();
  if (m_objects.IsEmpty()) return false;
  const uint32_t end = m_objects.GetEndPosition();
  if (end >= documentEnd) return false;
  const int32_t before = m_objects.GetSize();
  LayoutParagraph(graphics, *m_formatter, *m_model, m_cache, m_objects, end,
                  GetTextArea(graphics).x);
  // A paragraph that adds nothing or does not move on ends the text here,
  // or the same paragraph would be laid out for ever.
  return m_objects.GetSize() > before && m_objects.GetEndPosition() > end;
}

// Lays out the paragraph before the list and returns how many objects went in front. Object
// indices held by the caller, m_visibleRange included, are not adjusted here and must be raised by
// that number.
int32_t CSingleColumnControllableBrowserView::PrependParagraph(sggui::IGraphics& graphics) {
  if (m_objects.IsEmpty()) return 0;
  IBrowserDocument& document = Document();
  const uint32_t start = m_objects.GetAt(0).GetStartPosition();
  const uint32_t documentStart = document.GetStartPosition();
  // Nothing lies before the window's start (start - 2 would wrap).
  if (start <= documentStart || start - documentStart < 2) return 0;
  // Positions advance by two for each code, so start - 2 is the last code of the paragraph before:
  // for a start of 40 the paragraph holding 38 is looked up. The maximum keeps the result from
  // lying before the document.
  uint32_t at = std::max(document.GetParagraphStart(start - 2), documentStart);
  if (at >= start) return 0;
  // LayoutParagraph adds at the end of the list it is given, so the objects are gathered in a list
  // of their own and then put in front as a block, in the right order.
  CVisibleObjectList fresh;
  const double width = GetTextArea(graphics).x;
  // A float whose wrap stopped early leaves the rest of its paragraph to
  // another call.
  while (at < start) {
    const int32_t before = fresh.GetSize();
    LayoutParagraph(graphics, *m_formatter, *m_model, m_cache, fresh, at, width);
    // Stops when a pass added no object or did not get past at; otherwise the loop would repeat
    // the same layout without end.
    if (fresh.GetSize() == before || fresh.GetEndPosition() <= at) break;
    at = fresh.GetEndPosition();
  }
  if (fresh.IsEmpty()) return 0;
  m_objects.Prepend(singlecolumnview::ObjectsOf(fresh));
  return fresh.GetSize();
}

double CSingleColumnControllableBrowserView::LineHeight(sggui::IGraphics& graphics,
                                                        const CLineLocation& location) {
  return m_objects.GetAt(location.objectIndex)
      .GetLinesHeight(graphics, location.lineIndex, location.lineIndex);
}

// Location {0, 0} is merely the first line of what is laid out. It starts the document only if no
// text lies before the first object, which is why the position is checked as well.
bool CSingleColumnControllableBrowserView::IsDocumentStartLine(const CLineLocation& location) {
  return location == CLineLocation{0, 0} &&
         m_objects.GetAt(0).GetStartPosition() <= Document().GetStartPosition();
}

// Past the last line, GetNextLocation gives an object index of at least the list's size. The list
// must also reach the document's end, or there are still paragraphs to append.
bool CSingleColumnControllableBrowserView::EndsDocument(const CLineLocation& location) {
  const CLineLocation next = m_objects.GetNextLocation(location);
  return next.objectIndex >= m_objects.GetSize() &&
         m_objects.GetEndPosition() >= Document().GetEndPosition();
}

void CSingleColumnControllableBrowserView::FitFrom(sggui::IGraphics& graphics, CLineLocation first,
                                                   double topScroll) {
  // Makes first the first visible line with topScroll points of it hidden, and derives the rest of
  // the range and the measures from that. Objects may be dropped at the end, so indices taken
  // before the call must not be used after it.
  const CRealPoint area = GetTextArea(graphics);
  // The height is measured from the top of the first line, so the hidden topScroll comes off
  // before comparing. The loop ends when the area is full or no paragraph can be added.
  while (GetHeightBetween(graphics, first, m_objects.GetLastLocation(), m_objects) - topScroll <
             area.y &&
         AppendParagraph(graphics)) {
  }
  // The search also starts at the top of the first line, so the height asked for is the area plus
  // its hidden part.
  CLineLocation last = FindLocationBelow(graphics, first, m_objects.GetLastLocation(), m_objects,
                                         {area.x, area.y + topScroll}, true, true);
  // Keeps at least one line in the range, even if the search finds none or ends before first.
  if (last == singlecolumnview::kNoLocation || last < first) last = first;
  m_visibleRange.FirstLocation = first;
  m_visibleRange.LastLocation = last;
  m_topScroll = topScroll;
  // m_topScroll counts from the top of the first visible line and m_topOffset from the top of its
  // object, so the lines above it in that object are added below.
  m_topOffset = topScroll;
  if (first.lineIndex > 0) {
    m_topOffset +=
        m_objects.GetAt(first.objectIndex).GetLinesHeight(graphics, 0, first.lineIndex - 1);
  }
  // With lines of 120 from first to last, a topScroll of 5 and an area of 100, the last line
  // reaches 15 points below the area.
  m_bottomOverflow = GetHeightBetween(graphics, first, last, m_objects) - topScroll - area.y;
  DiscardHiddenObjects();
  UpdateVisiblePositions();
}

int32_t CSingleColumnControllableBrowserView::PaintedTop(sggui::IGraphics& graphics,
                                                         const CLineLocation& location) {
  // Gives the pixel row at which a line is drawn under the current range and m_topOffset. The
  // location must not lie before the first visible object, since the walk starts there.
  const sggui::CRect client = GetClientRect();
  // Goes through points and back to start from the same origin as Paint; the margin and the offset
  // taken as separate pixel counts could come out a pixel apart.
  int32_t y =
      graphics.PointsToPixelsY(graphics.PixelsToPointsY(client.y + TopMargin()) - m_topOffset);
  for (int32_t o = m_visibleRange.FirstLocation.objectIndex; o < location.objectIndex; ++o) {
    // Heights are converted one at a time and then added. Two heights of 10.4 pixels can make 20
    // when rounded separately but 21 as one sum, so converting the total could miss the drawn row.
    y += graphics.PointsToPixelsY(m_objects.GetAt(o).GetHeight(graphics));
  }
  const CVisibleObject& object = m_objects.GetAt(location.objectIndex);
  if (object.HasText()) {
    y += graphics.PointsToPixelsY(object.GetTextY());
    for (int32_t i = 0; i < location.lineIndex; ++i)
      y += graphics.PointsToPixelsY(object.GetLine(i).GetHeight());
  }
  return y;
}

// Scrolls by points, down for a positive amount and up for a negative one. It finds the new first
// line, lets FitFrom rebuild the range, and then moves the pixels already on screen by the
// distance one kept line has travelled.
void CSingleColumnControllableBrowserView::ScrollByAmount(sggui::IGraphics& graphics, double amount,
                                                          bool includeTopMargin,
                                                          bool includeBottomMargin) {
  // The pixels move by as much as a line the scroll keeps on screen moves
  // where Paint puts it: the old last line going down, the old first going
  // up.
  const CLineLocation reference =
      amount > 0 ? m_visibleRange.LastLocation : m_visibleRange.FirstLocation;
  const CVisibleObject& referenceObject = m_objects.GetAt(reference.objectIndex);
  singlecolumnview::LineKey key;
  key.text = referenceObject.HasText();
  key.start = key.text ? referenceObject.GetLine(reference.lineIndex).GetStartPosition()
                       : referenceObject.GetStartPosition();
  // Must be read before FitFrom runs, because the range and m_topOffset that PaintedTop uses are
  // replaced there.
  const int32_t before = PaintedTop(graphics, reference);

  CLineLocation first = m_visibleRange.FirstLocation;
  double topScroll = m_topScroll;
  if (amount > 0) {
    double remaining = amount;
    while (true) {
      const double height = LineHeight(graphics, first);
      if (topScroll + remaining < height) {
        topScroll += remaining;
        break;
      }
      remaining -= height - topScroll;
      topScroll = 0;
      CLineLocation next = m_objects.GetNextLocation(first);
      if (next.objectIndex >= m_objects.GetSize() && !AppendParagraph(graphics)) break;
      // Asked again because the answer from before the append may point past the objects that were
      // there then.
      next = m_objects.GetNextLocation(first);
      if (next.objectIndex >= m_objects.GetSize()) break;
      first = next;
      if (remaining <= 0) break;
    }
  } else {
    double remaining = -amount;
    while (remaining > 0) {
      // The way up first uncovers what is hidden of the first line. With 4 hidden and 10 to go, 6
      // remain; a previous line of 12 then comes in fully hidden and ends with 6 hidden.
      if (topScroll >= remaining) {
        topScroll -= remaining;
        break;
      }
      remaining -= topScroll;
      topScroll = 0;
      if (first == CLineLocation{0, 0}) {
        const int32_t added = PrependParagraph(graphics);
        // At the document's start the rest of the amount is dropped, and the first line is shown
        // whole.
        if (added == 0) break;
        // The new objects have pushed the old first line back, so its index moves along. Just the
        // local copy needs this, as FitFrom sets the stored range afterwards.
        first.objectIndex += added;
      }
      first = m_objects.GetPreviousLocation(first);
      topScroll = LineHeight(graphics, first);
    }
  }
  FitFrom(graphics, first, topScroll);

  // Where the reference line is now; when it left the window, everything
  // paints again.
  const auto holds = [&](int32_t i) {
    const CVisibleObject& object = m_objects.GetAt(i);
    if (object.HasText() != key.text) return false;
    if (!key.text) return object.GetStartPosition() == key.start;
    return object.GetStartPosition() <= key.start && key.start < object.GetEndPosition();
  };
  int32_t index = m_objects.FindIndexOfPosition(key.start);
  if (index != -1 && !holds(index)) {
    // A graphic above or beside a paragraph answers for its start too.
    const int32_t before = index;
    index = -1;
    for (const int32_t i : {before + 1, before - 1}) {
      if (i >= 0 && i < m_objects.GetSize() && holds(i)) index = i;
    }
  }
  CLineLocation found = singlecolumnview::kNoLocation;
  if (index != -1) {
    const CVisibleObject& object = m_objects.GetAt(index);
    found = {index,
             key.text && object.GetLineCount() > 1 ? object.GetLineIndexOfPosition(key.start) : 0};
  }
  if (found == singlecolumnview::kNoLocation || found < m_visibleRange.FirstLocation ||
      m_visibleRange.LastLocation < found) {
    // No kept line tells how far the old pixels moved, so none of them can be reused.
    Invalidate();
    Update();
    return;
  }
  // New row minus old row: a line drawn at 80 before and at 60 now gives -20, which moves the
  // picture up.
  ScrollPixels(graphics, PaintedTop(graphics, found) - before, includeTopMargin,
               includeBottomMargin);
  // Paint draws the lines that cross into the margin strips, and only those
  // of the visible objects: what the move carried there from a line that
  // left, it would not. The strips paint again.
  if (m_redraw && (TopMargin() != 0 || BottomMargin() != 0)) {
    const sggui::CRect client = GetClientRect();
    const int32_t width = GetTextAreaSize().cx;
    if (TopMargin() != 0)
      m_window->Invalidate(sggui::CRect(client.x + LeftMargin(), client.y, width, TopMargin()));
    if (BottomMargin() != 0) {
      m_window->Invalidate(sggui::CRect(client.x + LeftMargin(),
                                        client.y + client.height - BottomMargin(), width,
                                        BottomMargin()));
    }
    Update();
  }
}

void CSingleColumnControllableBrowserView::Finish() {
  // Closes the line and page scrolls. The thumb is set from m_firstVisiblePosition, so this has to
  // come after FitFrom has updated the visible positions.
  UpdateScrollThumb(m_firstVisiblePosition);
  TellLayoutChanged();
}

// --- Scrolling ---

void CSingleColumnControllableBrowserView::ScrollLineDown() {
  // Brings in the rest of a cut-off last line first and goes on to a new line only when none is
  // cut off. At the document's end the first line is pushed out instead.
  if (!HasLayout()) return;
  const sgutil::TMngPointer<sggui::IGraphics> graphics = m_window->CreateGraphics();
  const CLineLocation first = m_visibleRange.FirstLocation;
  const CLineLocation last = m_visibleRange.LastLocation;
  // One line takes up the whole window, so there is no next line in the range to scroll by; the
  // view jumps to the position where the visible text ends, unless that is the document's end.
  if (first == last) {
    if (m_lastVisiblePosition < DocumentEnd()) {
      ScrollToTop(m_lastVisiblePosition);
      UpdateScrollThumb(m_firstVisiblePosition);
    }
    return;
  }
  // Less than half a pixel cut off the last line is the rounding of the
  // line heights, not a line to bring in.
  if (m_bottomOverflow > graphics->PixelsToPointsY(1) / 2) {
    ScrollByAmount(*graphics, m_bottomOverflow, true, true);
  } else if (EndsDocument(last)) {
    // At the end the text keeps moving up until its last object is the
    // first one shown.
    if (first.objectIndex != last.objectIndex) {
      // The amount is what still shows of the first line: 12 high with 4 hidden gives 8, so the
      // line after it becomes the first, with nothing hidden.
      ScrollByAmount(*graphics, LineHeight(*graphics, first) - m_topScroll, true, false);
      if (TopMargin() != 0 && m_redraw) {
        const sggui::CRect client = GetClientRect();
        m_window->Invalidate(
            sggui::CRect(client.x + LeftMargin(), client.y, GetTextAreaSize().cx, TopMargin()));
      }
    }
  } else {
    CLineLocation next = m_objects.GetNextLocation(last);
    // The next line may belong to a paragraph that is not laid out yet. The location is then asked
    // for again, and nothing scrolls if there is still none.
    if (next.objectIndex >= m_objects.GetSize()) AppendParagraph(*graphics);
    next = m_objects.GetNextLocation(last);
    if (next.objectIndex < m_objects.GetSize()) {
      ScrollByAmount(*graphics, LineHeight(*graphics, next), true, false);
    }
  }
  Finish();
}

void CSingleColumnControllableBrowserView::ScrollLineUp() {
  // Uncovers the hidden part of the first line if there is one, and otherwise brings in the line
  // before it, laying out the paragraph above when the list starts here.
  if (!HasLayout()) return;
  const sgutil::TMngPointer<sggui::IGraphics> graphics = m_window->CreateGraphics();
  CLineLocation first = m_visibleRange.FirstLocation;
  if (m_topScroll > 0) {
    ScrollByAmount(*graphics, -m_topScroll, true, true);
  } else if (!IsDocumentStartLine(first)) {
    if (first == CLineLocation{0, 0}) {
      const int32_t added = PrependParagraph(*graphics);
      // Both ends of the stored range move with the prepended objects, because ScrollByAmount
      // reads them for its reference line before FitFrom replaces them.
      m_visibleRange.FirstLocation.objectIndex += added;
      m_visibleRange.LastLocation.objectIndex += added;
      first.objectIndex += added;
    }
    const CLineLocation previous = m_objects.GetPreviousLocation(first);
    if (previous.objectIndex >= 0)
      ScrollByAmount(*graphics, -LineHeight(*graphics, previous), false, true);
  }
  Finish();
}

void CSingleColumnControllableBrowserView::ScrollPageDown() {
  // Keeps one line of context by turning the last visible line into the first. With a single line
  // in the range that would not move at all, so the step is left to ScrollLineDown.
  if (!HasLayout()) return;
  const CLineLocation first = m_visibleRange.FirstLocation;
  const CLineLocation last = m_visibleRange.LastLocation;
  if (first == last) {
    ScrollLineDown();
    return;
  }
  const sgutil::TMngPointer<sggui::IGraphics> graphics = m_window->CreateGraphics();
  // The last line of the document is already in the range, so the page shrinks to what is cut off
  // below, and nothing moves if nothing is.
  if (EndsDocument(last)) {
    if (m_bottomOverflow > 0) ScrollByAmount(*graphics, m_bottomOverflow, true, true);
    Finish();
    return;
  }
  // The last line, whole, becomes the first.
  FitFrom(*graphics, last, 0);
  // The text moved by nearly a window's height without ScrollPixels, so the whole window is
  // painted again.
  Invalidate();
  Update();
  Finish();
}

void CSingleColumnControllableBrowserView::ScrollPageUp() {
  // Mirrors the page down: lines are added above the first one until their heights fill the area.
  // A range of a single line is left to ScrollLineUp.
  if (!HasLayout()) return;
  CLineLocation first = m_visibleRange.FirstLocation;
  if (first == m_visibleRange.LastLocation) {
    ScrollLineUp();
    return;
  }
  const sgutil::TMngPointer<sggui::IGraphics> graphics = m_window->CreateGraphics();
  if (IsDocumentStartLine(first) && m_topScroll == 0) {
    Finish();
    return;
  }
  // The first line, whole, becomes the last; lines before it fill the area.
  const double height = GetTextArea(*graphics).y;
  // The old first line counts in full, even if part of it is hidden now, because it is to end at
  // the lower edge of the area.
  double total = LineHeight(*graphics, first);
  bool reachedStart = false;
  while (total < height) {
    if (first == CLineLocation{0, 0}) {
      const int32_t added = PrependParagraph(*graphics);
      if (added == 0) {
        reachedStart = true;
        break;
      }
      // Keeps first on the same line after the prepend, so that the step to the previous line
      // below lands in the new objects.
      first.objectIndex += added;
    }
    first = m_objects.GetPreviousLocation(first);
    total += LineHeight(*graphics, first);
  }
  if (reachedStart) {
    // There is too little text above for a full page, so the view starts at the first line and the
    // text after it fills the area.
    FitFrom(*graphics, {0, 0}, 0);
  } else {
    // What exceeds the area is hidden at the top: lines of 108 in an area of 100 hide 8 points of
    // the new first line, and the old first line ends at the lower edge.
    FitFrom(*graphics, first, std::max(total - height, 0.0));
  }
  Invalidate();
  Update();
  Finish();
}

void CSingleColumnControllableBrowserView::ScrollTo(int32_t position) { ScrollToTop(position); }

// --- Showing positions ---

void CSingleColumnControllableBrowserView::ShowPosition(int32_t position, int32_t mode,
                                                        bool force) {
  // Does nothing for a position that is already visible unless force is set, so showing the caret
  // again does not move the text.
  if (!force && IsPositionVisible(position)) return;
  const int32_t end = DocumentEnd();
  CFENKVisibleCharacterFinder finder;
  // Gives the position behind the visible character at p. ScrollToBottom shows the text that ends
  // at its argument, so passing p itself would leave that character below the window.
  const auto forward = [&](int32_t p) {
    return p + static_cast<int32_t>(finder.GetForwardLength(Document(), static_cast<uint32_t>(p)));
  };
  switch (mode) {
    case 0: {
      // Mode 0 moves to the nearer edge. If the last line is cut off, the limit is already the
      // start of the last object, so positions in its hidden part count as lying below.
      const int32_t limit =
          m_bottomOverflow > 0 && HasLayout()
              ? static_cast<int32_t>(
                    m_objects.GetAt(m_visibleRange.LastLocation.objectIndex).GetStartPosition())
              : m_lastVisiblePosition;
      // A position from the limit on comes in at the bottom and others at the top. The document's
      // end has no character to step over and goes to the top here.
      if (position >= limit && position < end) {
        ScrollToBottom(forward(position));
      } else {
        ScrollToTop(position);
      }
      break;
    }
    case 1:
      ScrollToTop(position);
      break;
    case 2:
      Centre(position);
      break;
    default:
      // At the document's end there is no character ahead, so the position itself is the end of
      // the text to show.
      ScrollToBottom(position < end ? forward(position) : position);
      break;
  }
}

void CSingleColumnControllableBrowserView::Centre(int32_t position) {
  // Puts the position at the bottom of a window of half the height and then restores the full
  // height. Size keeps the first visible position on top, so a line that ended near 300 of 600
  // pixels stays there, with text filling in below. The state is read first, because hiding and
  // resizing change it.
  const sggui::CSize size = m_window->GetSize();
  const bool redraw = m_redraw;
  const bool focus = m_window->HasFocus();
  const bool visible = m_window->IsVisible();
  {
    // Keeps the half-high layout from being painted; the Restore object puts the old value back.
    m_redraw = false;
    // Whatever the layout throws, the window comes back as it was.
    struct Restore {
      CSingleColumnControllableBrowserView& view;
      sggui::CSize size;
      bool redraw;
      bool focus;
      bool visible;
      // Runs at the end of the block, on a throw as well. The size comes back first, while redraw
      // is still off, and the focus last, once the window is visible again.
      ~Restore() {
        try {
          view.m_window->SetSize(size);
        } catch (...) {
          // The size event laid out again and failed as the centring did;
          // the window still gets its size, redraw and visibility back.
        }
        view.SetRedraw(redraw);
        if (visible) view.m_window->SetVisible(true);
        if (focus) view.m_window->SetFocus();
      }
    } restore{*this, size, redraw, focus, visible};
    if (visible) m_window->SetVisible(false);
    m_window->SetSize(size.cx, size.cy / 2);
    // Two more is one code further, so the code at the position is part of the text that ends at
    // the lower edge.
    ScrollToBottom(position < DocumentEnd() ? position + 2 : position);
  }
  // The strategy last heard of the half-high layout; the one it keeps is
  // the full window's.
  TellLayoutChanged();
}

bool CSingleColumnControllableBrowserView::IsPositionVisible(int32_t position, bool adjustHidden) {
  // Counts a position as visible when its line is shown whole: a line cut off at the top or bottom
  // is left out. With a single line in the range, the stored visible positions are used as they
  // are.
  if (m_firstVisiblePosition == -1 || m_lastVisiblePosition == -1 || !HasLayout()) return false;
  const CLineLocation first = m_visibleRange.FirstLocation;
  const CLineLocation last = m_visibleRange.LastLocation;
  uint32_t start = static_cast<uint32_t>(m_firstVisiblePosition);
  uint32_t end = static_cast<uint32_t>(m_lastVisiblePosition);
  if (first != last) {
    if (m_topOffset != 0) {
      const CVisibleObject& object = m_objects.GetAt(first.objectIndex);
      start = object.GetLineCount() < 2 ? object.GetStartPosition()
                                        : object.GetLine(first.lineIndex).GetStartPosition();
      // Part of the first line is hidden, so the visible text starts with the next line, which may
      // be in the next object.
      if (m_topScroll != 0) {
        const CLineLocation next = m_objects.GetNextLocation(first);
        if (next.objectIndex < m_objects.GetSize()) {
          const CVisibleObject& after = m_objects.GetAt(next.objectIndex);
          start = after.GetLineCount() < 2 ? after.GetStartPosition()
                                           : after.GetLine(next.lineIndex).GetStartPosition();
        }
      }
    }
    const CVisibleObject& tail = m_objects.GetAt(last.objectIndex);
    const CFormattedLine& line = tail.GetLine(tail.GetLineCount() < 2 ? 0 : last.lineIndex);
    if (!tail.HasText()) {
      // A graphic has no line positions to go by, so the object's own start or end takes their
      // place, depending on whether it is cut off.
      end = m_bottomOverflow > 0 ? tail.GetStartPosition() : tail.GetEndPosition();
    } else {
      end = m_bottomOverflow > 0 ? line.GetStartPosition() : line.GetEndPosition();
    }
  }
  auto p = static_cast<uint32_t>(position);
  // Moves back by the length the finder reports before p, so the test is made at that earlier
  // position. At the document's start there is nothing to step back over.
  if (adjustHidden && p > Document().GetStartPosition()) {
    CFENKVisibleCharacterFinder finder;
    p -= finder.GetBackwardLength(Document(), p);
  }
  if (start <= p && p < end) return true;
  // The end lies behind the last character and fails the half-open test above, but it counts as
  // visible when the shown text reaches it.
  return p == end && position == DocumentEnd();
}

// --- Geometry ---

sggui::CRect CSingleColumnControllableBrowserView::GetCaretRect(int32_t position) {
  // Walks the visible lines to the one that holds the position and returns the box of the cluster
  // there. A position in no visible line, or a view without a layout, gives an empty rectangle.
  if (!HasLayout()) return {};
  const sgutil::TMngPointer<sggui::IGraphics> graphics = m_window->CreateGraphics();
  const auto p = static_cast<uint32_t>(position);
  // Window pixels, as Paint draws and the hit tests read them: the client
  // area starts at the insets.
  const sggui::CInsets insets = m_window->GetInsets();
  // Starts at the top of the first object, which may lie above the window, because the loop also
  // counts that object's hidden lines.
  double y = graphics->PixelsToPointsY(insets.top + TopMargin()) - m_topOffset;
  const CLineLocation last = m_visibleRange.LastLocation;
  for (int32_t o = m_visibleRange.FirstLocation.objectIndex; o <= last.objectIndex; ++o) {
    const CVisibleObject& object = m_objects.GetAt(o);
    if (!object.HasText()) {
      y += m_objects.GetAt(o).GetHeight(*graphics);
      continue;
    }
    const int32_t count = std::max(object.GetLineCount(), 1);
    for (int32_t i = 0; i < count; ++i) {
      const CFormattedLine& line = object.GetLine(i);
      if (line.GetStartPosition() <= p && p < line.GetEndPosition()) {
        uint32_t index = 0;
        uint32_t cluster = 0;
        line.GetClusterAt(p, index, cluster);
        double x1 = line.GetXOfPosition(p);
        // The far edge is the position behind the cluster, at two for each code: a line starting
        // at 100 with index 3 and a cluster of 2 gives 110.
        double x2 = line.GetXOfPosition(line.GetStartPosition() + 2 * (index + cluster));
        // In right-to-left text the near edge lies to the right of the far one. The swap makes x1
        // the left side, so the width does not come out negative.
        if (m_rightToLeft) std::swap(x1, x2);
        const double left =
            graphics->PixelsToPointsX(insets.left + LeftMargin()) + object.GetTextX() + x1;
        return {graphics->PointsToPixelsX(left), graphics->PointsToPixelsY(y + object.GetTextY()),
                graphics->PointsToPixelsX(x2 - x1), graphics->PointsToPixelsY(line.GetHeight())};
      }
      y += line.GetHeight();
    }
  }
  return {};
}

sggui::CRect CSingleColumnControllableBrowserView::GetGraphicBounds(int32_t graphicId) {
  // The id may be that of an object's adornment or of a part inside one, and both are looked for
  // among the visible objects. A graphic that is out of view gives an empty rectangle.
  if (!HasLayout()) return {};
  const sgutil::TMngPointer<sggui::IGraphics> graphics = m_window->CreateGraphics();
  const sggui::CInsets insets = m_window->GetInsets();
  const double x0 = graphics->PixelsToPointsX(insets.left + LeftMargin());
  double y = graphics->PixelsToPointsY(insets.top + TopMargin()) - m_topOffset;
  for (int32_t o = m_visibleRange.FirstLocation.objectIndex;
       o <= m_visibleRange.LastLocation.objectIndex; ++o) {
    CVisibleObject& object = m_objects.GetAt(o);
    if (object.HasGraphic() && object.GetAdornment().Adornment.Get() != nullptr) {
      const sggui::CRect box(graphics->PointsToPixelsX(object.GetGraphicX() + x0),
                             graphics->PointsToPixelsY(object.GetGraphicY() + y),
                             graphics->PointsToPixelsX(object.GetGraphicWidth()),
                             graphics->PointsToPixelsY(object.GetGraphicHeight()));
      if (object.GetAdornment().Id == graphicId) return box;
      IGraphicAdornment& adornment = *object.GetAdornment().Adornment;
      if (adornment.GetPartCount() > 0) {
        const int32_t part = adornment.FindPart(graphicId);
        if (part != -1) {
          sggui::CRect bounds;
          adornment.GetPartBounds(bounds, part);
          // The part's bounds are relative to its adornment, so the corner of the box is added to
          // place them in the window.
          return {box.x + bounds.x, box.y + bounds.y, bounds.width, bounds.height};
        }
      }
    }
    y += object.GetHeight(*graphics);
  }
  return {};
}

bool CSingleColumnControllableBrowserView::GetPositionAt(const sggui::CPoint& point,
                                                         int32_t& position) {
  // Takes no point outside the text area: one in the margins or on a graphic gives false and
  // leaves position unchanged. HitTestText, in contrast, finds the nearest line.
  const sggui::CSize client = GetClientSize();
  const sggui::CInsets insets = m_window->GetInsets();
  const int32_t x = point.x - insets.left;
  const int32_t y = point.y - insets.top;
  if (y < TopMargin() || y > client.cy - BottomMargin() || x < LeftMargin() ||
      x > client.cx - RightMargin() || !HasLayout()) {
    return false;
  }
  const sgutil::TMngPointer<sggui::IGraphics> graphics = m_window->CreateGraphics();
  CLineLocation location;
  double offset = 0;
  // The visible lines are searched from the top of the first one, so its hidden part is added to
  // the distance from the top margin.
  if (!FindLocationAtY(
          *graphics, m_objects, m_visibleRange.FirstLocation, m_visibleRange.LastLocation,
          graphics->PixelsToPointsY(y - TopMargin()) + m_topScroll, location, offset)) {
    return false;
  }
  CVisibleObject& object = m_objects.GetAt(location.objectIndex);
  if (!object.HasText()) return false;
  const uint32_t found =
      GetPositionAtPoint(*graphics, object, graphics->PixelsToPointsX(x - LeftMargin()), offset);
  if (found == singlecolumnview::kNone) return false;
  position = static_cast<int32_t>(found);
  return true;
}

EHitKind CSingleColumnControllableBrowserView::HitTestText(const sggui::CPoint& point,
                                                           int32_t& caret, int32_t& lineStart,
                                                           int32_t& lineLength, int32_t& x,
                                                           CLineLocation& location) {
  // Finds a caret position for a point even outside the text. The return value tells on which side
  // of the line the point fell, and location stays at its default when no line is found.
  location = CLineLocation();
  if (!HasLayout()) return EHitKind::kBefore;
  const sgutil::TMngPointer<sggui::IGraphics> graphics = m_window->CreateGraphics();
  const sggui::CInsets insets = m_window->GetInsets();
  const double px = graphics->PixelsToPointsX(point.x);
  x = static_cast<int32_t>(px);
  const double area = GetTextArea(*graphics).y;
  double y = graphics->PixelsToPointsY(point.y - insets.top - TopMargin());
  // A point above the text takes the first line and one below takes the last, its cut-off part
  // included: an area of 100 with an overflow of 8 allows values up to 107.
  y = std::clamp(y, 0.0, std::max(area + std::max(m_bottomOverflow, 0.0) - 1, 0.0));
  CLineLocation found;
  double offset = 0;
  if (!FindLocationAtY(*graphics, m_objects, m_visibleRange.FirstLocation,
                       m_visibleRange.LastLocation, y + m_topScroll, found, offset)) {
    return EHitKind::kBefore;
  }
  location = found;
  const CVisibleObject& object = m_objects.GetAt(found.objectIndex);
  if (!object.HasText()) {
    // A graphic has no line: the caret goes where it stands in the text,
    // not to the no-position of a line it does not have.
    lineStart = caret = static_cast<int32_t>(object.GetStartPosition());
    lineLength = 0;
    return EHitKind::kBefore;
  }
  const CFormattedLine& line = object.GetLine(object.GetLineCount() < 2 ? 0 : found.lineIndex);
  lineStart = static_cast<int32_t>(line.GetStartPosition());
  lineLength = static_cast<int32_t>(line.GetCodeCount());
  const double left = graphics->PixelsToPointsX(insets.left + LeftMargin());
  const double local = px - object.GetTextX() - left;
  uint32_t index = 0;
  uint32_t cluster = 0;
  int32_t kind = CFormattedLine::kBeforeLine;
  // Left of the text area the line is not asked, and kind keeps its value of kBeforeLine.
  if (object.HasText() && px >= left) kind = line.HitTestX(local, index, cluster);
  // Moves from the line's start to the first visible character, so the caret does not land before
  // hidden text; if there is none, the start itself is taken.
  const auto visibleFrom = [&](uint32_t start) {
    const uint32_t visible = FindVisibleCharacter(object, start);
    return static_cast<int32_t>(visible == singlecolumnview::kNone ? start : visible);
  };
  const auto lineEnd = static_cast<int32_t>(line.GetEndPosition());
  if (kind == CFormattedLine::kOnCluster) {
    // index counts codes within the line, and a code takes two positions: a line starting at 100
    // with index 3 gives 106.
    caret = lineStart + 2 * static_cast<int32_t>(index);
    return EHitKind::kInside;
  }
  if (kind == CFormattedLine::kBeforeLine) {
    // The left side is where right-to-left text ends, so the caret goes to the line's end there
    // and to its start otherwise. The right side below is the reverse.
    caret = m_rightToLeft ? lineEnd : visibleFrom(line.GetStartPosition());
    return EHitKind::kBefore;
  }
  caret = m_rightToLeft ? visibleFrom(line.GetStartPosition()) : lineEnd;
  return EHitKind::kAfter;
}

int32_t CSingleColumnControllableBrowserView::GetCaretStopAt(const sggui::CPoint& point) {
  // Turns the raw hit position into a place where the caret may stop. Positions behind the last
  // caret position are cut back to it before the iterator is used, and -1 is passed on for a miss.
  const int32_t p = GetCaretPositionAt(point);
  if (p == -1) return -1;
  const int32_t last = GetLastCaretPosition();
  if (last != -1 && p > last) return last;
  CFENKCaretPositionIterator stops(m_characterInfo.Get(), &Document(), static_cast<uint32_t>(p));
  const uint32_t stop = stops.Normalize();
  // If the iterator finds no stop, the raw position is better than none and is returned.
  return stop == CFENKCaretPositionIterator::kNoPosition ? p : static_cast<int32_t>(stop);
}

sgutil::TMngPointer<CBrowserHitTestResult> CSingleColumnControllableBrowserView::HitTest(
    const sggui::CPoint& point) {
  // Tells a graphic from text under the point. Without a layout, or outside the visible lines, the
  // result is a default one, so callers get an object in each case.
  if (!HasLayout()) return sgutil::TMngPointer<CBrowserHitTestResult>(new CBrowserHitTestResult());
  const sgutil::TMngPointer<sggui::IGraphics> graphics = m_window->CreateGraphics();
  const sggui::CInsets insets = m_window->GetInsets();
  CLineLocation found;
  double offset = 0;
  const double y = graphics->PixelsToPointsY(point.y - insets.top - TopMargin()) + m_topScroll;
  if (!FindLocationAtY(*graphics, m_objects, m_visibleRange.FirstLocation,
                       m_visibleRange.LastLocation, y, found, offset)) {
    return sgutil::TMngPointer<CBrowserHitTestResult>(new CBrowserHitTestResult());
  }
  const CVisibleObject& object = m_objects.GetAt(found.objectIndex);
  const double x = graphics->PixelsToPointsX(point.x - insets.left - LeftMargin());
  // The graphic is tested before the text, because an object can hold both. The box leaves out its
  // right and lower edges.
  if (object.HasGraphic() && object.GetGraphicX() <= x &&
      x < object.GetGraphicX() + object.GetGraphicWidth() && object.GetGraphicY() <= offset &&
      offset < object.GetGraphicY() + object.GetGraphicHeight()) {
    // The id and the graphic come from the view's hover state, not from the object just found.
    return sgutil::TMngPointer<CBrowserHitTestResult>(
        new CBrowserHitTestResult(false, true, m_hoveredGraphicId, m_hoveredGraphic));
  }
  // x is from the object's left; the line's own offset is taken off there.
  const uint32_t position = GetPositionAtX(object, found.lineIndex, x);
  return sgutil::TMngPointer<CBrowserHitTestResult>(
      new CBrowserHitTestResult(true, false, static_cast<int32_t>(position)));
}

// --- Invalidation and painting ---

void CSingleColumnControllableBrowserView::InvalidateRange(int32_t start, int32_t end) {
  // Marks whole objects, not single lines, over the full text width. The ends may come in either
  // order, and parts of the range outside the visible positions are cut off first.
  if (!m_redraw || !HasLayout()) return;
  if (end < start) std::swap(start, end);
  start = std::max(start, m_firstVisiblePosition);
  end = std::min(end, m_lastVisiblePosition);
  if (end <= start) return;
  const sgutil::TMngPointer<sggui::IGraphics> graphics = m_window->CreateGraphics();
  double y = -m_topOffset;
  double y1 = 0;
  double y2 = 0;
  bool foundStart = false;
  bool foundEnd = false;
  const auto p1 = static_cast<uint32_t>(start);
  // The end is exclusive, so the last code in the range starts two before it: for 40 to 50 the
  // search uses 40 and 48, and an object starting at 50 is not painted again.
  const auto p2 = static_cast<uint32_t>(end - 2);
  for (int32_t o = m_visibleRange.FirstLocation.objectIndex;
       o <= m_visibleRange.LastLocation.objectIndex; ++o) {
    CVisibleObject& object = m_objects.GetAt(o);
    const double height = object.GetHeight(*graphics);
    if (!foundStart && object.GetEndPosition() > p1) {
      y1 = y;
      foundStart = true;
    }
    // Overwritten for as long as objects start within the range, so the last of them sets the
    // lower edge.
    if (object.GetStartPosition() <= p2) {
      y2 = y + height;
      foundEnd = true;
    }
    y += height;
  }
  if (!foundStart || !foundEnd) return;
  const sggui::CRect client = GetClientRect();
  // Both edges are converted and then subtracted, so neighbouring bands share their pixel row; a
  // converted height could leave a row between them.
  const int32_t top = graphics->PointsToPixelsY(y1);
  const int32_t bottom = graphics->PointsToPixelsY(y2);
  if (bottom <= top) return;
  m_window->Invalidate(sggui::CRect(client.x + LeftMargin(), client.y + TopMargin() + top,
                                    GetTextAreaSize().cx, bottom - top));
}

void CSingleColumnControllableBrowserView::InvalidateGraphic(int32_t graphicId) {
  // Repaints the band of the object that holds the graphic, over the full text width, and stops at
  // the first match. The id may also name a part of an adornment, as in GetGraphicBounds.
  if (!m_redraw || !HasLayout()) return;
  const sgutil::TMngPointer<sggui::IGraphics> graphics = m_window->CreateGraphics();
  double y = -m_topOffset;
  for (int32_t o = m_visibleRange.FirstLocation.objectIndex;
       o <= m_visibleRange.LastLocation.objectIndex; ++o) {
    CVisibleObject& object = m_objects.GetAt(o);
    const double height = object.GetHeight(*graphics);
    IGraphicAdornment* adornment = object.GetAdornment().Adornment.Get();
    if (object.HasGraphic() && adornment != nullptr &&
        (object.GetAdornment().Id == graphicId ||
         (adornment->GetPartCount() > 0 && adornment->FindPart(graphicId) != -1))) {
      const sggui::CRect client = GetClientRect();
      const int32_t top = graphics->PointsToPixelsY(y);
      m_window->Invalidate(sggui::CRect(client.x + LeftMargin(), client.y + TopMargin() + top,
                                        GetTextAreaSize().cx,
                                        graphics->PointsToPixelsY(y + height) - top));
      return;
    }
    y += height;
  }
}

void CSingleColumnControllableBrowserView::Paint(sggui::IGraphics& graphics) {
  // Clears the damaged area and then has the visible objects draw themselves. Pixel rectangles are
  // turned into points for the draw processor, and the background is filled even without a layout.
  if (!m_redraw) return;
  const sggui::CRect client = GetClientRect();
  sggui::CRect damaged = client;
  sggui::CRect box;
  if (graphics.GetClipBounds(box)) damaged = box;
  // Comes before the clip is set, so the side margins are cleared too.
  graphics.FillSolidRectangle(damaged, m_background);
  graphics.SetBackground(m_background);
  graphics.SetOpaque(0);
  // The clip leaves out the side margins but not the top and bottom ones, so partly scrolled lines
  // run on into those strips.
  graphics.SetClip(sggui::CRect(client.x + LeftMargin(), client.y,
                                client.width - LeftMargin() - RightMargin(), client.height));
  if (!HasLayout()) return;
  const double originX = graphics.PixelsToPointsX(LeftMargin() + client.x);
  // The top of the first object, above the window when part of it is hidden. PaintedTop starts
  // from the same value, and the two must stay alike or scrolled pixels will not line up with
  // newly painted ones.
  const double originY = graphics.PixelsToPointsY(client.y + TopMargin()) - m_topOffset;
  const bool showSelection = !m_hideInactiveSelection || m_window->HasFocus();
  CDrawProcessor processor(
      graphics, graphics.PixelsToPointsX(damaged.x), graphics.PixelsToPointsY(damaged.y),
      graphics.PixelsToPointsX(damaged.width), graphics.PixelsToPointsY(damaged.height),
      graphics.PixelsToPointsX(GetTextAreaSize().cx),
      graphics.PixelsToPointsY(client.y + client.height), originX, originY, true, m_anchor, m_caret,
      m_linkPressed, m_linkHighlighted, m_hoveredGraphicId, m_hoveredGraphic, m_hoveredLink,
      m_linkStyleSource.Get(), *m_model, showSelection, m_showEndMark, m_endMarkColor);
  m_objects.ProcessRange(processor, m_visibleRange.FirstLocation.objectIndex,
                         m_visibleRange.LastLocation.objectIndex);
}

void CSingleColumnControllableBrowserView::Size(const sggui::CSize& size) {
  // The same size is skipped only when a layout exists; without one the layout is still tried.
  if (size.cx == m_windowSize.cx && size.cy == m_windowSize.cy && HasLayout()) return;
  m_windowSize = size;
  // Keeps the text at the top of the window in place while the size changes. Centre relies on this
  // when it restores the full height. A value of -1 means that no position has been shown yet.
  if (m_firstVisiblePosition != -1) SetRequestedTop(m_firstVisiblePosition);
  Relayout();
  // The test and the call use the same copy, so they cannot see two different strategies if the
  // member changes.
  const sgutil::TMngPointer<IBrowserControllerStrategy> strategy = m_controller;
  if (strategy.Get() != nullptr) strategy->ViewResized();
}

}  // namespace fenk

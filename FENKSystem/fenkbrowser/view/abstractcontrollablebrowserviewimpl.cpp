/*
 * Keeps a scrollable, selectable view of a document in step with its window, and hands user input
 * to an exchangeable controller strategy. A layout starts from a requested top or bottom position,
 * fills the list of laid-out objects and the visible range, and from these come the first and last
 * visible positions that painting, scrolling and hit testing rely on. A value of -1 in those
 * positions means that nothing is laid out. Changes that affect line breaking drop the cached
 * layout and build it again, while changes of color, selection or hovering only repaint.
 */
#include "fenkbrowser/view/abstractcontrollablebrowserviewimpl.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "fenkbrowser/caret/caretpositioniterator.h"
#include "fenkbrowser/caret/visiblecharacterfinder.h"
#include "fenkbrowser/model/additionalstylebrowsermodeladaptor.h"
#include "sggui/igraphics.h"
#include "sggui/iscrollbar.h"
#include "sgutil/messages/toomanylistenersexception.h"

namespace fenk {
namespace abstractview {

constexpr char16_t kSourceFile[] = u"abstractcontrollablebrowserviewimpl";
constexpr uint32_t kNone = 0xFFFFFFFF;

// Tells whether two half-open ranges overlap; ranges that only touch, such as 4 to 10 and 10 to
// 20, do not. The unsigned casts turn -1 into the greatest value, so a visible range of -1 to -1
// meets nothing: first is then never below end.
bool Meets(int32_t start, int32_t end, int32_t first, int32_t last) {
  return static_cast<uint32_t>(start) < static_cast<uint32_t>(last) &&
         static_cast<uint32_t>(first) < static_cast<uint32_t>(end);
}

}  // namespace abstractview

CAbstractControllableBrowserViewImpl::CAbstractControllableBrowserViewImpl(
    sggui::IWindow* window, IFENKWindow* fenkWindow,
    const sgutil::TMngPointer<IBrowserModel>& model,
    const sgutil::TMngPointer<IBrowserController>& browserController,
    const sgutil::TMngPointer<IBrowserControllerStrategy>& controller,
    const sgutil::TMngPointer<IDocumentStyleInfo>& styleSource,
    const sgutil::TMngPointer<ITextLinkStyleInfo>& linkStyleSource, const sggui::CColor& background,
    int32_t initialPosition, bool redraw, const sggui::CRect& margins, int32_t anchor,
    int32_t caret, const sgutil::TMngPointer<IFontInfoDecider>& formattingInputA,
    const sgutil::TMngPointer<ISuggestedLineBreakInfo>& characterInfo,
    const sgutil::TMngPointer<ITextPresentation>& formattingInputB)
    : m_window(window),
      m_fenkWindow(fenkWindow),
      m_model(new CAdditionalStyleBrowserModelAdaptor(model)),
      m_givenModel(model),
      m_browserController(browserController),
      m_styleSource(styleSource),
      m_margins(margins),
      m_background(background),
      m_redraw(redraw),
      m_requestedTop(initialPosition),
      m_anchor(anchor),
      m_caret(caret),
      m_linkStyleSource(linkStyleSource),
      m_formattingInputA(formattingInputA),
      m_characterInfo(characterInfo),
      m_formattingInputB(formattingInputB),
      m_controller(controller) {
  // The size is read once here and kept in m_windowSize, from which the client and text areas are
  // computed. The formatter needs the model, the style source and the formatting inputs, so it can
  // be made only after the members are set.
  m_windowSize = m_window->GetSize();
  NewFormatter();
  // A document without properties leaves m_rightToLeft at its default.
  if (IDocumentProperties* properties = Document().GetProperties()) {
    m_rightToLeft = IsRightToLeftLanguage(properties->GetLanguage());
  }
  m_window->AddPaintListener(this);
  m_window->AddWindowListener(this);
  m_window->AddMouseButtonListener(this);
  m_window->AddMouseMotionListener(this);
  m_fenkWindow->AddFENKKeyListener(this);
  m_givenModel->AddTextAdornmentChangedListener(this);
}

// The flag behind m_alive is cleared first, so a SetSelection still running further up the call
// stack sees that the view is gone and stops touching its members. The context menu listener is
// removed only if one was set, because only then was the view registered for it.
CAbstractControllableBrowserViewImpl::~CAbstractControllableBrowserViewImpl() {
  *m_alive = false;
  if (m_contextMenuListener != nullptr) m_window->RemoveContextMenuListener(this);
  m_fenkWindow->RemoveFENKKeyListener(this);
  m_window->RemoveMouseMotionListener(this);
  m_window->RemoveMouseButtonListener(this);
  m_window->RemoveWindowListener(this);
  m_window->RemovePaintListener(this);
  if (m_controller.Get() != nullptr) {
    const sgutil::TMngPointer<IBrowserControllerStrategy> strategy = std::move(m_controller);
    strategy->Detach();
  }
  m_hoveredLink = CTextLink();
  m_hoveredGraphicId = -1;
  m_model->RemoveTextAdornmentChangedListener(this);
}

// The formatter takes the document's start and end when it is made, so a changed range needs a new
// one. The style source is dereferenced here and must not be null.
void CAbstractControllableBrowserViewImpl::NewFormatter() {
  // The range is the browser document's window, in absolute positions.
  IBrowserDocument& document = Document();
  m_formatter = std::make_unique<CLineFormatter>(
      document, *m_styleSource, document.GetStartPosition(), document.GetEndPosition(),
      m_formattingInputA, m_formattingInputB,
      sgutil::TMngPointer<CFENKPreparedText::IAttributeChange>(), CLineFormatter::kNone);
}

// With redraw off the request is dropped, not remembered; SetRedraw makes up for this with one
// full invalidation when redraw is turned on again.
void CAbstractControllableBrowserViewImpl::Invalidate() {
  if (m_redraw) m_window->Invalidate();
}

void CAbstractControllableBrowserViewImpl::Update() {
  if (m_redraw) m_window->Update();
}

// LayOut and Relayout do not call this themselves, so a caller whose strategy must know of the new
// layout calls it afterwards. The local pointer keeps the call on the same strategy even if
// m_controller is replaced meanwhile.
void CAbstractControllableBrowserViewImpl::TellLayoutChanged() {
  const sgutil::TMngPointer<IBrowserControllerStrategy> strategy = m_controller;
  if (strategy.Get() != nullptr) strategy->LayoutChanged();
}

CRealPoint CAbstractControllableBrowserViewImpl::GetTextArea(const sggui::IGraphics& graphics) {
  const sggui::CSize area = GetTextAreaSize();
  return {graphics.PixelsToPointsX(area.cx), graphics.PixelsToPointsY(area.cy)};
}

// Drops everything derived from the old layout, including the cached last caret position, and lays
// out anew. The first visible position must be taken as the requested top before LayOut resets it
// to -1; this keeps the same text at the top. Without an earlier layout the existing request
// stands.
void CAbstractControllableBrowserViewImpl::Relayout() {
  m_lastCaretPosition = -1;
  m_objects.Clear();
  m_cache.Clear();
  m_prepared = false;
  if (m_firstVisiblePosition != -1) SetRequestedTop(m_firstVisiblePosition);
  const sgutil::TMngPointer<sggui::IGraphics> graphics = m_window->CreateGraphics();
  LayOut(*graphics, true);
}

// The old positions and range are cleared first, so if no layout results the view reports nothing
// visible and the scroll bar stays as it was. A requested top of -1 selects the layout that works
// from the requested bottom.
void CAbstractControllableBrowserViewImpl::LayOut(sggui::IGraphics& graphics, bool repaint) {
  m_firstVisiblePosition = m_lastVisiblePosition = -1;
  m_visibleRange = CVisibleRange();
  const CRealPoint area = GetTextArea(graphics);
  PrepareLayout(graphics);
  if (m_requestedTop == -1) {
    LayOutToBottom(graphics, area);
  } else {
    LayOutFromTop(graphics, area);
  }
  if (HasLayout()) {
    UpdateVisiblePositions();
    UpdateScrollThumb(m_firstVisiblePosition);
  }
  if (repaint) {
    Invalidate();
    Update();
  }
}

void CAbstractControllableBrowserViewImpl::UpdateVisiblePositions() {
  if (!HasLayout()) {
    m_firstVisiblePosition = m_lastVisiblePosition = -1;
    return;
  }
  // Both positions come from whole objects, not from the lines that the two locations point to. An
  // object whose first lines are scrolled out therefore still counts from its own start.
  m_firstVisiblePosition = static_cast<int32_t>(
      m_objects.GetAt(m_visibleRange.FirstLocation.objectIndex).GetStartPosition());
  m_lastVisiblePosition = static_cast<int32_t>(
      m_objects.GetAt(m_visibleRange.LastLocation.objectIndex).GetEndPosition());
}

// The vertical bar has precedence; the horizontal one is used only if there is no vertical bar,
// and without either nothing happens.
void CAbstractControllableBrowserViewImpl::UpdateScrollThumb(int32_t position) {
  sggui::IScrollBar* bar = nullptr;
  if (m_window->HasVerticalScrollBar()) {
    bar = &m_window->GetVerticalScrollBar();
  } else if (m_window->HasHorizontalScrollBar()) {
    bar = &m_window->GetHorizontalScrollBar();
  }
  if (bar == nullptr) return;
  // The bar runs over the window's positions, never outside its range.
  const sggui::CScrollRange range = bar->GetRange();
  // std::clamp requires that the upper bound is not below the lower one. With a minimum of 100 and
  // a maximum of 50 the inner max makes both bounds 100, and the thumb goes to 100.
  bar->SetPosition(std::clamp(position, range.minimum, std::max(range.minimum, range.maximum)));
}

// Shifts what is already on the screen and has the window update at once. A margin stays in place
// unless its flag includes it: with a client area from 0 to 500, a top margin of 10 and a bottom
// margin of 20, neither included, only the band from 10 to 480 moves. The layout members are not
// changed here.
void CAbstractControllableBrowserViewImpl::ScrollPixels(const sggui::IGraphics& /*graphics*/,
                                                        int32_t pixels, bool includeTopMargin,
                                                        bool includeBottomMargin) {
  if (!m_redraw || pixels == 0) return;
  const sggui::CRect client = GetClientRect();
  if (client.width <= 0 || client.height <= 0) return;
  const int32_t top = client.y + (includeTopMargin ? 0 : TopMargin());
  const int32_t bottom = client.y + client.height - (includeBottomMargin ? 0 : BottomMargin());
  if (bottom <= top) return;
  const sggui::CRect area(client.x, top, client.width, bottom - top);
  m_window->Scroll(0, pixels, area, area);
  m_window->Update();
}

void CAbstractControllableBrowserViewImpl::SetMargins(const sggui::CRect& margins) {
  m_margins = margins;
  Relayout();
}

void CAbstractControllableBrowserViewImpl::SetRedraw(bool redraw) {
  const bool changed = redraw != m_redraw;
  m_redraw = redraw;
  // Requests made while redraw was off were lost, so the whole window is invalidated once. Setting
  // the same value again costs no repaint.
  if (changed && redraw) Invalidate();
}

void CAbstractControllableBrowserViewImpl::SetSize(const sggui::CSize& size) {
  // The window answers with a size event (synchronously), which lays out.
  m_window->SetSize(std::max(size.cx, 0), std::max(size.cy, 0));
}

// This and ScrollToBottom differ only in which end they request. The request must precede LayOut,
// which reads it, and the strategy is told last, when the new visible positions are in place.
void CAbstractControllableBrowserViewImpl::ScrollToTop(int32_t position) {
  SetRequestedTop(position);
  const sgutil::TMngPointer<sggui::IGraphics> graphics = m_window->CreateGraphics();
  LayOut(*graphics, true);
  TellLayoutChanged();
}

void CAbstractControllableBrowserViewImpl::ScrollToBottom(int32_t position) {
  SetRequestedBottom(position);
  const sgutil::TMngPointer<sggui::IGraphics> graphics = m_window->CreateGraphics();
  LayOut(*graphics, true);
  TellLayoutChanged();
}

// Before the first layout the answer is what was asked for: the requested top, or the requested
// bottom if no top is set.
int32_t CAbstractControllableBrowserViewImpl::GetTopPosition() {
  if (m_firstVisiblePosition != -1) return m_firstVisiblePosition;
  if (m_requestedTop != -1) return m_requestedTop;
  return m_requestedBottom;
}

// Works in a fixed order: limit both ends to the last caret position, store them, repaint what
// changed, snap them to caret stops if asked, then tell the strategy and after it the listeners.
// Those told last thus read the final, snapped values. An end of -1 passes the limit unchanged,
// since only the upper side is bounded. Without a layout the repaint is skipped but the rest still
// happens.
void CAbstractControllableBrowserViewImpl::SetSelection(int32_t anchor, int32_t caret, bool show,
                                                        bool snap) {
  const int32_t last = GetLastCaretPosition();
  if (last != -1) {
    anchor = std::min(anchor, last);
    caret = std::min(caret, last);
  }
  // A listener that sets the selection it is being told of is not told
  // again: two views kept in step would otherwise call each other for ever.
  if (m_notifyingSelection && anchor == m_anchor && caret == m_caret) return;
  const int32_t oldAnchor = m_anchor;
  const int32_t oldCaret = m_caret;
  m_anchor = anchor;
  m_caret = caret;
  if (m_firstVisiblePosition != -1) {
    if (show && !IsPositionVisible(caret)) {
      ShowPosition(caret, 0);
    } else {
      // Exchanging anchor and caret selects the same text, so it needs no repaint here.
      const bool same =
          (oldAnchor == anchor && oldCaret == caret) || (oldAnchor == caret && oldCaret == anchor);
      if (!same) {
        const int32_t g = std::min(oldAnchor, oldCaret);
        const int32_t h = std::max(oldAnchor, oldCaret);
        const int32_t l = std::min(anchor, caret);
        const int32_t m = std::max(anchor, caret);
        // Only text whose selected state changes is repainted. If the old selection was empty,
        // that is the new range. With one end shared only the difference counts: going from 10-20
        // to 10-30 repaints 20-30, and from 10-20 to 15-20 repaints 10-15. With no shared end, as
        // from 10-20 to 40-50, both ranges are repainted.
        if (g == h) {
          RepaintRange(l, m);
        } else if (g == l || h == m) {
          if (g == l && h != m) RepaintRange(std::min(h, m), std::max(h, m));
          if (h == m && g != l) RepaintRange(std::min(g, l), std::max(g, l));
        } else {
          RepaintRange(g, h);
          RepaintRange(l, m);
        }
      }
    }
  }
  // An end of -1 must not reach the iterators, as the cast would make it a huge position. If an
  // iterator finds no stop, that end keeps its value.
  if (snap && m_anchor != -1 && m_caret != -1) {
    CFENKCaretPositionIterator anchorStop(m_characterInfo.Get(), &Document(),
                                          static_cast<uint32_t>(m_anchor));
    const uint32_t a = anchorStop.Normalize();
    CFENKCaretPositionIterator caretStop(m_characterInfo.Get(), &Document(),
                                         static_cast<uint32_t>(m_caret));
    const uint32_t c = caretStop.Normalize();
    if (a != CFENKCaretPositionIterator::kNoPosition) m_anchor = static_cast<int32_t>(a);
    if (c != CFENKCaretPositionIterator::kNoPosition) m_caret = static_cast<int32_t>(c);
  }
  // Whoever is told may destroy the view (a pane closing its document):
  // then nobody more is told and nothing of it is touched.
  const std::shared_ptr<const bool> alive = m_alive;
  // The previous value is kept because calls nest: a listener may set a different selection, and
  // when that inner call ends the outer one is still notifying, so the flag must go back to true,
  // not to false.
  const bool wasNotifying = m_notifyingSelection;
  m_notifyingSelection = true;
  struct Restore {
    const std::shared_ptr<const bool>& alive;
    bool& flag;
    bool value;
    // Runs on every way out, exceptions included. The flag is a reference into the view, so it may
    // be written only while the view exists. The shared flag is declared before this object and
    // therefore outlives it.
    ~Restore() {
      if (*alive) flag = value;
    }
  } restore{alive, m_notifyingSelection, wasNotifying};
  const sgutil::TMngPointer<IBrowserControllerStrategy> strategy = m_controller;
  if (strategy.Get() != nullptr) strategy->SelectionChanged();
  if (!*alive) return;
  m_selectionListeners.Fire(SelectionChangedFirer());
}

void CAbstractControllableBrowserViewImpl::RepaintRange(int32_t start, int32_t end) {
  InvalidateRange(start, end);
  Update();
}

// Goes from window pixels to client pixels, then to points within the text area, finds the line
// location at that height and tests the graphic's rectangle there. graphicId is written only when
// the result is true. An object with a graphic but no adornment counts as a miss.
bool CAbstractControllableBrowserViewImpl::GetGraphicAt(const sggui::CPoint& point,
                                                        int32_t& graphicId) {
  // Window pixels: the client area starts at the insets, as for the other
  // hit tests (a right-to-left window has its bar on the left).
  const sggui::CSize client = GetClientSize();
  const sggui::CInsets insets = m_window->GetInsets();
  const int32_t px = point.x - insets.left;
  const int32_t py = point.y - insets.top;
  if (py < TopMargin() || py > client.cy - BottomMargin() || px < LeftMargin() ||
      px > client.cx - RightMargin() || !HasLayout()) {
    return false;
  }
  // The distance below the top margin is increased by m_topScroll before the search, which begins
  // at the first visible location.
  const double y = m_fenkWindow->PixelsToPointsY(py - TopMargin()) + m_topScroll;
  const sgutil::TMngPointer<sggui::IGraphics> graphics = m_window->CreateGraphics();
  CLineLocation location;
  double offset = 0;
  if (!FindLocationAtY(*graphics, m_objects, m_visibleRange.FirstLocation,
                       m_visibleRange.LastLocation, y, location, offset)) {
    return false;
  }
  const CVisibleObject& object = m_objects.GetAt(location.objectIndex);
  if (!object.HasGraphic() || object.GetAdornment().Adornment.Get() == nullptr) return false;
  const double x = m_fenkWindow->PixelsToPointsX(px - LeftMargin());
  // The rectangle is half-open: its left and top edges belong to it, its right and bottom edges do
  // not. The vertical test uses the offset from FindLocationAtY, not the height within the view.
  if (!(object.GetGraphicX() <= x && x < object.GetGraphicX() + object.GetGraphicWidth() &&
        object.GetGraphicY() <= offset &&
        offset < object.GetGraphicY() + object.GetGraphicHeight())) {
    return false;
  }
  IGraphicAdornment& adornment = *object.GetAdornment().Adornment;
  graphicId = object.GetAdornment().Id;
  // An adornment with parts can answer with a part's id instead of its own. A point that hits the
  // graphic but none of its parts keeps the id of the whole graphic.
  if (adornment.GetPartCount() >= 1) {
    const sggui::CPoint inside(m_fenkWindow->PointsToPixelsX(x - object.GetGraphicX()),
                               m_fenkWindow->PointsToPixelsY(offset - object.GetGraphicY()));
    const int32_t part = adornment.GetPartAt(inside);
    if (part != -1) graphicId = adornment.GetPartId(part);
  }
  return true;
}

// Holds one listener at a time. While one is set, any further call throws, even with null or the
// same listener, so a replacement needs RemoveContextMenuListener first. The view registers with
// the window only while it has a listener of its own.
void CAbstractControllableBrowserViewImpl::SetContextMenuListener(
    IBrowserContextMenuListener* listener) {
  if (m_contextMenuListener != nullptr)
    throw sgutil::CTooManyListenersException(abstractview::kSourceFile, 580);
  m_contextMenuListener = listener;
  if (listener != nullptr) m_window->SetContextMenuListener(this);
}

void CAbstractControllableBrowserViewImpl::RemoveContextMenuListener(
    IBrowserContextMenuListener* listener) {
  // The null test matters: with no listener set, null would equal the member, and the view would
  // remove a registration that it never made.
  if (listener == nullptr || listener != m_contextMenuListener) return;
  m_contextMenuListener = nullptr;
  m_window->RemoveContextMenuListener(this);
}

// The new formatter comes first, so that the layout runs over the document's current range and not
// the one read earlier.
void CAbstractControllableBrowserViewImpl::RebuildLayout() {
  NewFormatter();
  Relayout();
  TellLayoutChanged();
}

// The drag, scroll and key listeners follow the same rule of one at a time, but they are merely
// stored, with no registration at the window. Removing a listener other than the stored one does
// nothing.
void CAbstractControllableBrowserViewImpl::SetDragGestureListener(
    sggui::IDragGestureListener* listener) {
  if (m_dragGestureListener != nullptr)
    throw sgutil::CTooManyListenersException(abstractview::kSourceFile, 627);
  m_dragGestureListener = listener;
}

void CAbstractControllableBrowserViewImpl::RemoveDragGestureListener(
    sggui::IDragGestureListener* listener) {
  if (listener == m_dragGestureListener) m_dragGestureListener = nullptr;
}

void CAbstractControllableBrowserViewImpl::SetScrollListener(sggui::IScrollListener* listener) {
  if (m_scrollListener != nullptr)
    throw sgutil::CTooManyListenersException(abstractview::kSourceFile, 663);
  m_scrollListener = listener;
}

void CAbstractControllableBrowserViewImpl::RemoveScrollListener(sggui::IScrollListener* listener) {
  if (listener == m_scrollListener) m_scrollListener = nullptr;
}

void CAbstractControllableBrowserViewImpl::SetKeyListener(IFENKKeyListener* listener) {
  if (m_keyListener != nullptr)
    throw sgutil::CTooManyListenersException(abstractview::kSourceFile, 699);
  m_keyListener = listener;
}

void CAbstractControllableBrowserViewImpl::RemoveKeyListener(IFENKKeyListener* listener) {
  if (listener == m_keyListener) m_keyListener = nullptr;
}

// Growing, ending and shrinking are left wholly to the strategy; without one they do nothing.
void CAbstractControllableBrowserViewImpl::GrowSelection() {
  const sgutil::TMngPointer<IBrowserControllerStrategy> strategy = m_controller;
  if (strategy.Get() != nullptr) strategy->GrowSelection();
}

void CAbstractControllableBrowserViewImpl::EndSelectionGrowth() {
  const sgutil::TMngPointer<IBrowserControllerStrategy> strategy = m_controller;
  if (strategy.Get() != nullptr) strategy->EndSelectionGrowth();
}

void CAbstractControllableBrowserViewImpl::ShrinkSelection() {
  const sgutil::TMngPointer<IBrowserControllerStrategy> strategy = m_controller;
  if (strategy.Get() != nullptr) strategy->ShrinkSelection();
}

// Without a strategy there is no extend mode, and the answer is false.
bool CAbstractControllableBrowserViewImpl::IsSelectionExtendMode() {
  const sgutil::TMngPointer<IBrowserControllerStrategy> strategy = m_controller;
  return strategy.Get() != nullptr && strategy->IsSelectionExtendMode();
}

// Compares the pointers, not the contents, so the same object with changed contents causes no new
// layout. Caret stops depend on this information too; Relayout drops the cached last caret
// position, which would otherwise come from the old one.
void CAbstractControllableBrowserViewImpl::SetCharacterInfo(
    const sgutil::TMngPointer<ISuggestedLineBreakInfo>& info) {
  if (info.Get() == m_characterInfo.Get()) return;
  m_characterInfo = info;
  NewFormatter();
  // Before the first layout the requested top or bottom stays: none would
  // lay out up from beyond the end.
  if (m_firstVisiblePosition != -1) SetRequestedTop(m_firstVisiblePosition);
  Relayout();
  TellLayoutChanged();
}

// Only a repaint is requested, as the background has no influence on the layout.
void CAbstractControllableBrowserViewImpl::SetBackgroundColor(const sggui::CColor& color) {
  m_background = color;
  Invalidate();
}

void CAbstractControllableBrowserViewImpl::SetHideInactiveSelection(bool hide) {
  const bool changed = hide != m_hideInactiveSelection;
  m_hideInactiveSelection = hide;
  // The setting shows only in a window without focus, so a focused one needs no repaint.
  if (changed && !m_window->HasFocus()) Invalidate();
}

// Returns the object's text from the start of its first line to the end of its last, read from the
// document. An object without text or with an empty range gives an empty string.
CFENKString CAbstractControllableBrowserViewImpl::GetObjectText(int32_t objectIndex) {
  const CVisibleObject& object = m_objects.GetAt(objectIndex);
  if (!object.HasText()) return CFENKString();
  const uint32_t start = object.GetLine(0).GetStartPosition();
  const uint32_t end = object.GetLine(std::max(object.GetLineCount() - 1, 0)).GetEndPosition();
  if (end <= start) return CFENKString();
  // Positions count bytes and a code takes two, so a range from 100 to 120 holds 10 codes.
  std::u16string codes((end - start) / 2, u'\0');
  const uint32_t read =
      Document().ReadText(codes.data(), static_cast<uint32_t>(codes.size()), start);
  // A short read shortens the string, so no zero codes remain at its end; the minimum keeps resize
  // from ever lengthening it.
  codes.resize(std::min<size_t>(read, codes.size()));
  return CFENKString(codes);
}

int32_t CAbstractControllableBrowserViewImpl::GetObjectAt(int32_t position) {
  const CLineLocation location = m_objects.FindLocationOfPosition(static_cast<uint32_t>(position));
  return location.objectIndex;
}

// Showing or hiding the mark goes through a new layout, while a change of its color is only
// repainted.
void CAbstractControllableBrowserViewImpl::SetShowEndMark(bool show) {
  if (show == m_showEndMark) return;
  m_showEndMark = show;
  Relayout();
}

void CAbstractControllableBrowserViewImpl::SetEndMarkColor(const sggui::CColor& color) {
  if (color == m_endMarkColor) return;
  m_endMarkColor = color;
  Invalidate();
  Update();
}

// The old strategy is detached before the new one is stored and attached, so two are never
// attached through this method at once. Null leaves the view without a strategy, and input is then
// ignored. Setting the current strategy again does nothing, not even a second Attach.
void CAbstractControllableBrowserViewImpl::SetController(
    const sgutil::TMngPointer<IBrowserControllerStrategy>& strategy) {
  if (strategy.Get() == m_controller.Get()) return;
  if (m_controller.Get() != nullptr) {
    const sgutil::TMngPointer<IBrowserControllerStrategy> old = m_controller;
    old->Detach();
  }
  m_controller = strategy;
  if (strategy.Get() == nullptr) return;
  strategy->Attach(this, this, this, this, m_browserController.Get());
  // A window that already has the focus sends no new focus event for the exchange, so the new
  // strategy is told here.
  if (m_window->HasFocus()) strategy->FocusGained();
}

// Trims the object list to the visible objects plus what is needed to begin and end at paragraph
// boundaries. Say objects 4 to 6 of 0 to 9 are visible, 8 is the first later one to begin a
// paragraph and 2 the nearest earlier one to end one: objects 3 to 7 are kept, and the visible
// indexes become 1 to 3.
void CAbstractControllableBrowserViewImpl::DiscardHiddenObjects() {
  if (!HasLayout()) {
    m_objects.Clear();
    return;
  }
  const auto isGraphicOnly = [](const CVisibleObject& object, uint32_t kind) {
    return !object.HasText() && object.HasGraphic() && object.GetAdornment().Kind == kind;
  };
  // Tail: from the first object after the visible ones that begins a new
  // paragraph (a block graphic above one belongs to the text after it).
  const int32_t last = m_visibleRange.LastLocation.objectIndex;
  // If the last visible object is a graphic above its paragraph, the search skips one more object.
  // The text after the graphic would otherwise count as a new paragraph and be cut from it.
  int32_t from = last + (isGraphicOnly(m_objects.GetAt(last), kGraphicAbove) ? 2 : 1);
  const auto beginsParagraph = [&](const CVisibleObject& object) {
    if (!object.HasText()) return isGraphicOnly(object, kGraphicAbove);
    return object.GetFirstLine().StartsAtBreak() || object.GetLine(0).StartsAtBreak();
  };
  // If no later object begins a paragraph, or the search starts beyond the list, the whole tail is
  // kept.
  int32_t cut = m_objects.GetSize();
  for (int32_t i = from; i < m_objects.GetSize(); ++i) {
    if (beginsParagraph(m_objects.GetAt(i))) {
      cut = i;
      break;
    }
  }
  std::vector<CVisibleObject> kept;
  // Head: back to the first object before the visible ones that ends a
  // paragraph (a graphic below one belongs to the text before it).
  const int32_t first = m_visibleRange.FirstLocation.objectIndex;
  const auto endsParagraph = [&](const CVisibleObject& object) {
    if (!object.HasText()) return isGraphicOnly(object, kGraphicBelow);
    return object.GetLine(std::max(object.GetLineCount() - 1, 0)).IsLastLine();
  };
  int32_t head = -1;
  // The mirror case: a graphic below its paragraph as first visible object makes the search skip
  // the text before it, which itself ends a paragraph. If nothing is found, head stays -1 and
  // nothing is removed in front.
  for (int32_t i = first - (isGraphicOnly(m_objects.GetAt(first), kGraphicBelow) ? 2 : 1); i >= 0;
       --i) {
    if (endsParagraph(m_objects.GetAt(i))) {
      head = i;
      break;
    }
  }
  const int32_t removed = head + 1;
  if (removed == 0 && cut == m_objects.GetSize()) return;
  kept.reserve(static_cast<size_t>(cut - removed));
  // The objects are copied out before Clear empties the list that they come from.
  for (int32_t i = removed; i < cut; ++i) kept.push_back(m_objects.GetAt(i));
  m_objects.Clear();
  m_objects.Append(kept);
  // Both locations hold indexes into the list and must move by the number of objects removed in
  // front, or they would point at later text.
  m_visibleRange.FirstLocation.objectIndex -= removed;
  m_visibleRange.LastLocation.objectIndex -= removed;
}

// A default-made CTextLink stands for no link. On a change of link the old one is repainted plain
// and then the new one hovered; with the same link only changed flags cause a repaint. The two
// flags are shared with the hovered graphic.
void CAbstractControllableBrowserViewImpl::SetHoveredLink(const CTextLink& link, bool highlighted,
                                                          bool pressed) {
  const CTextLink none;
  const auto repaint = [&](const CTextLink& shown) {
    // A link outside the visible positions is not invalidated. Without a layout both positions are
    // -1, which no link meets.
    if (!abstractview::Meets(static_cast<int32_t>(shown.GetStart()),
                             static_cast<int32_t>(shown.GetEnd()), m_firstVisiblePosition,
                             m_lastVisiblePosition)) {
      return;
    }
    InvalidateRange(static_cast<int32_t>(shown.GetStart()), static_cast<int32_t>(shown.GetEnd()));
    Update();
  };
  if (!(link == m_hoveredLink)) {
    if (!(m_hoveredLink == none)) {
      const CTextLink old = m_hoveredLink;
      // The member is cleared before the repaint, so that painting during Update no longer finds
      // the old link hovered. The copy keeps its range for the repaint.
      m_hoveredLink = none;
      repaint(old);
    }
    m_hoveredLink = link;
    m_linkHighlighted = highlighted;
    m_linkPressed = pressed;
    // Leaving a link ends here: the old one is already repainted, and there is no new one to draw.
    if (link == none) return;
  } else {
    if ((highlighted == m_linkHighlighted && pressed == m_linkPressed) || m_hoveredLink == none)
      return;
    m_linkHighlighted = highlighted;
    m_linkPressed = pressed;
  }
  repaint(m_hoveredLink);
}

// An id of -1 means no graphic. With an unchanged id only the flags can change, and the adornment
// passed in is not taken over. With a new id all members are set before the old and the new
// graphic are repainted, so both are drawn in their new state.
void CAbstractControllableBrowserViewImpl::SetHoveredGraphic(
    int32_t graphicId, const sgutil::TMngPointer<IGraphicAdornment>& adornment, bool highlighted,
    bool pressed) {
  if (graphicId == m_hoveredGraphicId) {
    if ((highlighted == m_linkHighlighted && pressed == m_linkPressed) || graphicId == -1) return;
    m_linkHighlighted = highlighted;
    m_linkPressed = pressed;
    InvalidateGraphic(graphicId);
    Update();
    return;
  }
  const int32_t old = m_hoveredGraphicId;
  m_hoveredGraphicId = graphicId;
  m_hoveredGraphic = adornment;
  m_linkHighlighted = highlighted;
  m_linkPressed = pressed;
  // Without visible positions nothing is invalidated, but the hover state is still stored for
  // later painting.
  const bool laidOut = m_firstVisiblePosition != -1 && m_lastVisiblePosition != -1;
  if (old != -1 && laidOut) {
    InvalidateGraphic(old);
    Update();
  }
  if (graphicId != -1 && laidOut) {
    InvalidateGraphic(graphicId);
    Update();
  }
}

// The range is half-open, except that the document's end counts when the view reaches it. With 100
// to 200 visible, position 200 is inside if the document ends at 200, but not if it ends at 300. A
// position of -1 becomes the greatest unsigned value and is outside.
bool CAbstractControllableBrowserViewImpl::IsInVisibleRange(int32_t position) {
  if (m_firstVisiblePosition == -1 || m_lastVisiblePosition == -1) return false;
  const auto p = static_cast<uint32_t>(position);
  if (static_cast<uint32_t>(m_firstVisiblePosition) <= p &&
      p < static_cast<uint32_t>(m_lastVisiblePosition)) {
    return true;
  }
  return position == m_lastVisiblePosition && position == DocumentEnd();
}

// The result can be negative when the insets exceed the window: a width of 10 with insets of 8 on
// both sides gives -6. GetClientRect answers with an empty rectangle in that case, and
// GetTextAreaSize limits each side to 0.
sggui::CSize CAbstractControllableBrowserViewImpl::GetClientSize() {
  const sggui::CInsets insets = m_window->GetInsets();
  return {m_windowSize.cx - insets.left - insets.right,
          m_windowSize.cy - insets.top - insets.bottom};
}

sggui::CRect CAbstractControllableBrowserViewImpl::GetClientRect() {
  const sggui::CInsets insets = m_window->GetInsets();
  if (m_windowSize.cx < insets.left + insets.right || m_windowSize.cy < insets.top + insets.bottom)
    return {};
  const sggui::CSize client = GetClientSize();
  return {insets.left, insets.top, client.cx, client.cy};
}

sggui::CSize CAbstractControllableBrowserViewImpl::GetTextAreaSize() {
  const sggui::CSize client = GetClientSize();
  return {std::max(client.cx - LeftMargin() - RightMargin(), 0),
          std::max(client.cy - TopMargin() - BottomMargin(), 0)};
}

// Only the caret and the location of the hit test are used. A point that hits no text gives the
// last caret position if the document's end is visible, otherwise the last visible position, which
// is -1 without a layout.
int32_t CAbstractControllableBrowserViewImpl::GetCaretPositionAt(const sggui::CPoint& point) {
  int32_t caret = -1;
  int32_t lineStart = -1;
  int32_t lineLength = 0;
  int32_t x = 0;
  CLineLocation location;
  HitTestText(point, caret, lineStart, lineLength, x, location);
  if (location.objectIndex != -1) return caret;
  if (m_lastVisiblePosition == DocumentEnd()) return GetLastCaretPosition();
  return m_lastVisiblePosition;
}

// Turns the two requested ends into positions. A mode of 1 takes the given value as it is;
// otherwise the direction and the mode decide whether the count is added, at two bytes per code:
// position 100 with count 3 gives 106. The ends are forward if the start lies before the end or,
// at the same position, has no greater count.
void CAbstractControllableBrowserViewImpl::ResolveSelectionEnds(CSelectionEndsRequest& request) {
  const CSelectionEndRequest& s = request.start;
  const CSelectionEndRequest& e = request.end;
  const bool forward = s.position < e.position || (s.position == e.position && e.count >= s.count);
  const int32_t end = DocumentEnd();
  // True only at the very end of a document whose last code is 0xFB6A. With the end at 200 and
  // that code at 198, a resolved position of 200 becomes 198. The distance test prevents a read
  // before the document's start.
  const auto closesWithLineEnd = [&](int32_t position) {
    char16_t code = 0;
    return position == end && position - DocumentStart() >= 2 &&
           Document().ReadText(&code, 1, static_cast<uint32_t>(position - 2)) == 1 &&
           code == 0xFB6A;
  };
  if (s.mode == 1) {
    request.resolvedStart = s.value;
  } else if (s.mode == 2 || !forward) {
    int32_t p = s.position + 2 * s.count;
    if (closesWithLineEnd(p)) p -= 2;
    request.resolvedStart = p;
  } else {
    request.resolvedStart = s.position;
  }
  if (e.mode == 1) {
    request.resolvedEnd = e.value;
  } else if (e.mode == 2) {
    int32_t p = e.position + 2 * e.count;
    // This test is wider than closesWithLineEnd: it accepts three codes and applies anywhere in
    // the document.
    if (EndsWithBreak(p)) p -= 2;
    request.resolvedEnd = p;
  } else if (!forward) {
    // For a backward selection the end moves to the visible character found in the object that
    // holds it. If no object holds the position or no character is found, the position stays as
    // requested.
    const int32_t index = m_objects.FindIndexOfPosition(static_cast<uint32_t>(e.position));
    uint32_t found = abstractview::kNone;
    if (index != -1)
      found = FindVisibleCharacter(m_objects.GetAt(index), static_cast<uint32_t>(e.position));
    request.resolvedEnd = found == abstractview::kNone ? e.position : static_cast<int32_t>(found);
  } else {
    int32_t p = e.position + 2 * e.count;
    if (closesWithLineEnd(p)) p -= 2;
    request.resolvedEnd = p;
  }
}

// Starts at the document's end and steps back, then forward. If the forward step finds a stop,
// that is the last one; otherwise it is the stop found by stepping back. The result is cached
// until Relayout, but a result of -1 is looked up again on each call.
int32_t CAbstractControllableBrowserViewImpl::GetLastCaretPosition() {
  if (m_lastCaretPosition != -1) return m_lastCaretPosition;
  CFENKCaretPositionIterator stops(m_characterInfo.Get(), &Document(), Document().GetEndPosition());
  const uint32_t previous = stops.Previous();
  const uint32_t next = stops.Next();
  const uint32_t last = next != CFENKCaretPositionIterator::kNoPosition ? next : previous;
  m_lastCaretPosition =
      last == CFENKCaretPositionIterator::kNoPosition ? -1 : static_cast<int32_t>(last);
  return m_lastCaretPosition;
}

// Looks at the code in the two bytes before the position. A position less than one code behind the
// document's start, or a failed read, gives false.
bool CAbstractControllableBrowserViewImpl::EndsWithBreak(int32_t position) {
  if (position - DocumentStart() < 2) return false;
  char16_t code = 0;
  if (Document().ReadText(&code, 1, static_cast<uint32_t>(position - 2)) != 1) return false;
  return code == 0xFB68 || code == 0xFB6A || code == 0xFB93;
}

// --- Listener faces ---

#define SG_VIEW_FORWARD(call)                                                    \
  const sgutil::TMngPointer<IBrowserControllerStrategy> strategy = m_controller; \
  if (strategy.Get() != nullptr) strategy->call

// This and the following input methods pass their event unchanged to the current strategy and drop
// it if there is none. Each works on a local copy of the pointer, so a strategy that exchanges the
// controller during the call does not change the pointer in use.
void CAbstractControllableBrowserViewImpl::SelectButtonDblClick(int32_t modifiers,
                                                                const sggui::CPoint& point) {
  SG_VIEW_FORWARD(SelectButtonDblClick(modifiers, point));
}
void CAbstractControllableBrowserViewImpl::SelectButtonDown(int32_t modifiers,
                                                            const sggui::CPoint& point) {
  SG_VIEW_FORWARD(SelectButtonDown(modifiers, point));
}
void CAbstractControllableBrowserViewImpl::SelectButtonUp(int32_t modifiers,
                                                          const sggui::CPoint& point) {
  SG_VIEW_FORWARD(SelectButtonUp(modifiers, point));
}
void CAbstractControllableBrowserViewImpl::MenuButtonDblClick(int32_t modifiers,
                                                              const sggui::CPoint& point) {
  SG_VIEW_FORWARD(MenuButtonDblClick(modifiers, point));
}
void CAbstractControllableBrowserViewImpl::MenuButtonDown(int32_t modifiers,
                                                          const sggui::CPoint& point) {
  SG_VIEW_FORWARD(MenuButtonDown(modifiers, point));
}
void CAbstractControllableBrowserViewImpl::MenuButtonUp(int32_t modifiers,
                                                        const sggui::CPoint& point) {
  SG_VIEW_FORWARD(MenuButtonUp(modifiers, point));
}
void CAbstractControllableBrowserViewImpl::MiddleButtonDblClick(int32_t modifiers,
                                                                const sggui::CPoint& point) {
  SG_VIEW_FORWARD(MiddleButtonDblClick(modifiers, point));
}
void CAbstractControllableBrowserViewImpl::MiddleButtonDown(int32_t modifiers,
                                                            const sggui::CPoint& point) {
  SG_VIEW_FORWARD(MiddleButtonDown(modifiers, point));
}
void CAbstractControllableBrowserViewImpl::MiddleButtonUp(int32_t modifiers,
                                                          const sggui::CPoint& point) {
  SG_VIEW_FORWARD(MiddleButtonUp(modifiers, point));
}
void CAbstractControllableBrowserViewImpl::MouseMove(int32_t modifiers,
                                                     const sggui::CPoint& point) {
  SG_VIEW_FORWARD(MouseMove(modifiers, point));
}
void CAbstractControllableBrowserViewImpl::MouseEntered(int32_t modifiers,
                                                        const sggui::CPoint& point) {
  SG_VIEW_FORWARD(MouseEntered(modifiers, point));
}
void CAbstractControllableBrowserViewImpl::MouseExited(int32_t modifiers) {
  SG_VIEW_FORWARD(MouseExited(modifiers));
}
void CAbstractControllableBrowserViewImpl::ScrollTrack(int32_t position) {
  SG_VIEW_FORWARD(ScrollTrack(position));
}
// For this and the four stepping methods below, newPosition is the strategy's answer; without a
// strategy it keeps the caller's value.
void CAbstractControllableBrowserViewImpl::ScrollTo(int32_t position, int32_t& newPosition) {
  SG_VIEW_FORWARD(ScrollTo(position, newPosition));
}
void CAbstractControllableBrowserViewImpl::ScrollBlockIncrement(int32_t position,
                                                                int32_t& newPosition) {
  SG_VIEW_FORWARD(ScrollBlockIncrement(position, newPosition));
}
void CAbstractControllableBrowserViewImpl::ScrollBlockDecrement(int32_t position,
                                                                int32_t& newPosition) {
  SG_VIEW_FORWARD(ScrollBlockDecrement(position, newPosition));
}
void CAbstractControllableBrowserViewImpl::ScrollIncrement(int32_t position, int32_t& newPosition) {
  SG_VIEW_FORWARD(ScrollIncrement(position, newPosition));
}
void CAbstractControllableBrowserViewImpl::ScrollDecrement(int32_t position, int32_t& newPosition) {
  SG_VIEW_FORWARD(ScrollDecrement(position, newPosition));
}
void CAbstractControllableBrowserViewImpl::KeyTyped(const sggui::CKeyEvent& event) {
  SG_VIEW_FORWARD(KeyTyped(event));
}
// The request goes to the strategy; the view's own context menu listener is not called from here.
void CAbstractControllableBrowserViewImpl::ContextMenu(const sggui::CPoint& point) {
  SG_VIEW_FORWARD(ContextMenu(point));
}

#undef SG_VIEW_FORWARD

// The strategy is told first, so the range invalidated afterwards is the selection as the strategy
// leaves it. The repaint is needed only when an inactive selection is hidden, since its look then
// depends on the focus.
void CAbstractControllableBrowserViewImpl::LostFocus() {
  const sgutil::TMngPointer<IBrowserControllerStrategy> strategy = m_controller;
  if (strategy.Get() != nullptr) strategy->FocusLost();
  if (m_hideInactiveSelection) InvalidateRange(m_anchor, m_caret);
}

// Here the selection is invalidated before the strategy is told, so the range that was hidden is
// covered even if the strategy then changes the selection.
void CAbstractControllableBrowserViewImpl::GainedFocus() {
  if (m_hideInactiveSelection) InvalidateRange(m_anchor, m_caret);
  const sgutil::TMngPointer<IBrowserControllerStrategy> strategy = m_controller;
  if (strategy.Get() != nullptr) strategy->FocusGained();
}

}  // namespace fenk

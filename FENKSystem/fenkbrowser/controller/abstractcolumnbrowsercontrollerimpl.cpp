/*
 * Keeps the selection, the caret, the hover state and the scroll reports of a column view while
 * the controller is attached to one. A null m_view marks the detached state. Listeners may detach
 * the controller or attach it anew, so code that goes on after calling them compares an attach
 * token first. Selections are set through the view, and SelectionChanged then brings the window's
 * caret into line. Questions about the text are answered by a caret iterator or word search built
 * over the model's document for each call.
 */
#include "fenkbrowser/controller/abstractcolumnbrowsercontrollerimpl.h"

#include <algorithm>
#include <vector>

#include "fenkbase/document/wordfunctor.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkboimp/languages/suggestedlinebreakinfo.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "fenkbrowser/caret/browserdocumentstream.h"
#include "fenkbrowser/caret/caretpositioniterator.h"
#include "fenkbrowser/controller/ibrowsercontroller.h"
#include "fenkbrowser/model/browserdocument.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/view/ibrowserrenderstate.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "fenkbrowser/view/ibrowserviewport.h"
#include "fenkbrowser/view/ibrowserviewsite.h"
#include "sggui/icaret.h"
#include "sggui/igraphics.h"
#include "sggui/iwindow.h"

namespace fenk {

namespace {

constexpr char16_t kColumnControllerSource[] = u"abstractcolumnbrowsercontrollerimpl";
constexpr uint32_t kColumnNoStop = CFENKCaretPositionIterator::kNoPosition;

// Translates the iterator's value for none, 0xFFFFFFFF, into the -1 that the controller uses.
int32_t ColumnStop(uint32_t position) {
  return position == kColumnNoStop ? -1 : static_cast<int32_t>(position);
}

// The word searches of the text services over a browser document, bounded
// by its window; positions are the document's own.
class CColumnWordSearch {
 public:
  using Iterator = sgutil::TIterator<char>;

  explicit CColumnWordSearch(IBrowserDocument& document)
      : m_stream(document),
        m_context(document.GetProperties() != nullptr ? document.GetProperties()->GetLanguage()
                                                      : 0),
        m_begin(m_stream.Begin() + int64_t{document.GetStartPosition()}),
        m_end(m_stream.End()) {}

  int32_t Start(int32_t position) {
    return Offset(m_context.FindWordStart(m_begin, m_end, At(position), m_functor));
  }
  int32_t End(int32_t position) {
    return Offset(m_context.FindWordEnd(m_begin, m_end, At(position), m_functor));
  }
  int32_t SkipBack(int32_t position) {
    return Offset(m_context.SkipToPreviousWord(m_begin, m_end, At(position), m_functor));
  }
  int32_t TextStart() const { return Offset(m_begin); }

 private:
  // Positions are signed here, so -1 also lands on the start of the window instead of in front of
  // the stream.
  Iterator At(int32_t position) const {
    const int64_t begin = m_begin - m_stream.Begin();
    const int64_t end = m_end - m_stream.Begin();
    return m_stream.Begin() + std::clamp<int64_t>(position, begin, end);
  }
  int32_t Offset(const Iterator& at) const { return static_cast<int32_t>(at - m_stream.Begin()); }

  mutable CBrowserDocumentStream m_stream;
  CTokenizerLanguageContext m_context;
  TWordFunctor<Iterator> m_functor;
  Iterator m_begin;
  Iterator m_end;
};

// Goes from the document's language to that language's script. Whatever is missing on the way, be
// it properties, services, language or script, makes the document count as left to right.
bool IsRightToLeftColumnDocument(IBrowserDocument* document) {
  if (document == nullptr || document->GetProperties() == nullptr) return false;
  ILanguagesInfo* languages = GetLanguagesInfo();
  IScriptsInfo* scripts = GetScriptsInfo();
  if (languages == nullptr || scripts == nullptr) return false;
  const sgutil::TMngPointer<ILanguage> language =
      languages->GetLanguage(document->GetProperties()->GetLanguage());
  if (language == nullptr) return false;
  const sgutil::TMngPointer<IScript> script = scripts->GetScript(language->GetScript());
  return script != nullptr && script->IsRightToLeft();
}

}  // namespace

// A default-built link stands for no link; the hover code compares against it.
const CTextLink CAbstractColumnBrowserControllerImpl::NoLink;

CAbstractColumnBrowserControllerImpl::CAbstractColumnBrowserControllerImpl(bool wordWise)
    : m_wordWise(wordWise) {}

// Covers a controller that is destroyed without a Detach, so that the timer keeps no listener that
// is gone.
CAbstractColumnBrowserControllerImpl::~CAbstractColumnBrowserControllerImpl() {
  m_timer.RemoveListener(this);
}

// --- Attaching ------------------------------------------------------------

void CAbstractColumnBrowserControllerImpl::Attach(IBrowserViewSite* site,
                                                  IBrowserRenderState* renderState,
                                                  IBrowserViewport* viewport, IBrowserView* view,
                                                  IBrowserController* browserController) {
  // The site and the view are used below without a null test, so both must be given. A view
  // without a model is accepted and counts as left to right.
  m_site = site;
  m_renderState = renderState;
  m_viewport = viewport;
  m_view = view;
  m_browserController = browserController;
  // Counts the attachments, so that a second attachment to the same view can be told from the
  // first.
  ++m_attachments;
  const sgutil::TMngPointer<IBrowserModel> model = view->GetModel();
  m_rightToLeft =
      model.Get() != nullptr && IsRightToLeftColumnDocument(model->GetBrowserDocument());
  m_timer.Stop();
  m_timer.SetInterval(10);
  m_timer.SetRepeats(false);
  // Removed before it is added, so that attaching again without a Detach does not register the
  // controller twice.
  m_timer.RemoveListener(this);
  m_timer.AddListener(this);
  m_hoveredLink = NoLink;
  m_hoveredGraphicId = -1;
  m_hoveredGraphic = {};
  m_caretRect = {};
  m_caretAtLineEnd = false;
  // A placeholder of no height. UpdateCaret makes a new caret as soon as the height of the
  // rectangle to be drawn differs.
  if (sggui::IWindow* window = site->GetWindow()) m_caret = window->CreateCaret(0, 0, false);
}

void CAbstractColumnBrowserControllerImpl::Detach() {
  if (m_view == nullptr) return;
  // The exits go out first; a listener may detach the controller itself.
  const uint64_t token = AttachToken();
  if (!(m_hoveredLink == NoLink)) {
    const CTextLink link = m_hoveredLink;
    // Cleared before the event goes out, so that a listener that detaches the controller itself
    // does not cause a second exit. The link is copied first because the event still needs it.
    m_hoveredLink = NoLink;
    FireLinkEvent(link, CTextLinkEventListenerUtil::LinkExitedFirer(link, sggui::CPoint(0, 0)));
  } else if (m_hoveredGraphicId != -1) {
    const int32_t id = m_hoveredGraphicId;
    m_hoveredGraphicId = -1;
    m_hoveredGraphic = {};
    m_browserController->FireGraphicExited(id);
  }
  // When a listener has detached the controller or attached it anew, the fields below no longer
  // belong to this call.
  if (!StillAttached(token)) return;
  m_timer.Stop();
  m_timer.RemoveListener(this);
  // Has to happen while m_site still leads to the window that shows the caret.
  if (m_caret.Get() != nullptr) {
    if (sggui::IWindow* window = m_site->GetWindow()) window->HideCaret(m_caret);
    m_caret->Destroy();
  }
  m_selecting = m_dragPending = m_dragStarted = m_dragSelecting = false;
  m_site = nullptr;
  m_renderState = nullptr;
  m_viewport = nullptr;
  m_view = nullptr;
  m_browserController = nullptr;
}

// --- Selection bookkeeping ---------------------------------------------------

void CAbstractColumnBrowserControllerImpl::SelectRange(int32_t anchor, int32_t caret, bool show,
                                                       bool snap, bool keepGoal) {
  if (m_view == nullptr) return;
  // The old value is put back after the call, so a selection set from within another one leaves
  // the outer setting as it was.
  const bool suppressed = m_goalUpdateSuppressed;
  m_goalUpdateSuppressed = !keepGoal;
  m_view->SetSelection(anchor, caret, show, snap);
  m_goalUpdateSuppressed = suppressed;
}

void CAbstractColumnBrowserControllerImpl::SelectionChanged() {
  if (m_view == nullptr) return;
  // Measured anew because the cached rectangle belongs to the old caret position.
  UpdateCaret(true);
  if (!m_goalUpdateSuppressed) RememberCaretX();
  m_afterLineEndKey = false;
}

void CAbstractColumnBrowserControllerImpl::SelectAndRemember(int32_t anchor, int32_t caret,
                                                             bool show, bool snap) {
  SelectRange(anchor, caret, show, snap, false);
  // The view is tested again because setting a selection can run code that detaches the
  // controller.
  if (m_view != nullptr) RememberCaretX();
}

// --- Hover -------------------------------------------------------------------

void CAbstractColumnBrowserControllerImpl::HoverLink(const CTextLink& link,
                                                     const sggui::CPoint& point, bool highlighted,
                                                     bool pressed) {
  if (m_view == nullptr) return;
  m_linkEventPoint = point;
  // Staying on the same link only refreshes its look; no exit or entry is reported.
  if (link == m_hoveredLink) {
    m_renderState->SetHoveredLink(link, highlighted, pressed);
    return;
  }
  const uint64_t token = AttachToken();
  const CTextLink old = m_hoveredLink;
  // Stored before any event, so that a listener that calls back in finds the new link already
  // current. The old link lives on in a copy for its exit event.
  m_hoveredLink = link;
  if (!(old == NoLink)) {
    if (!FireLinkEvent(old, CTextLinkEventListenerUtil::LinkExitedFirer(old, point))) return;
  }
  // Needed even when no exit was fired or all its listeners ran, because the render state below
  // may only be touched in the same attachment.
  if (!StillAttached(token)) return;
  m_renderState->SetHoveredLink(link, highlighted, pressed);
  if (!(link == NoLink))
    FireLinkEvent(link, CTextLinkEventListenerUtil::LinkEnteredFirer(link, point));
}

// Follows the order of HoverLink: the new id is stored, the old graphic is reported as left, then
// the look is set and the new one is reported as entered. An id of -1 means no graphic, so
// clearing a hover that is already clear only records the point.
void CAbstractColumnBrowserControllerImpl::HoverGraphic(
    int32_t id, const sgutil::TMngPointer<IGraphicAdornment>& adornment, const sggui::CPoint& point,
    bool highlighted, bool pressed) {
  if (m_view == nullptr) return;
  m_graphicEventPoint = point;
  if (id != m_hoveredGraphicId) {
    const uint64_t token = AttachToken();
    const int32_t old = m_hoveredGraphicId;
    m_hoveredGraphicId = id;
    m_hoveredGraphic = adornment;
    if (old != -1) {
      m_browserController->FireGraphicExited(old);
      if (!StillAttached(token)) return;
    }
    m_renderState->SetHoveredGraphic(id, adornment, highlighted, pressed);
    if (id != -1) m_browserController->FireGraphicEntered(id, point);
  } else if (id != -1) {
    m_renderState->SetHoveredGraphic(id, adornment, highlighted, pressed);
  }
}

// Asks for the links that overlap the one code at the position, two bytes, and takes the first
// that the provider lists. The link is reset at the start, so it is NoLink whenever the answer is
// false.
bool CAbstractColumnBrowserControllerImpl::FindLinkAt(int32_t position, CTextLink& link) {
  link = NoLink;
  if (m_view == nullptr || position < 0) return false;
  const sgutil::TMngPointer<IBrowserModel> model = m_view->GetModel();
  ITextLinkProvider* provider = model.Get() != nullptr ? model->GetTextLinkProvider() : nullptr;
  if (provider == nullptr) return false;
  std::vector<CTextLink> links;
  provider->GetLinksOverlappingRange(static_cast<uint32_t>(position),
                                     static_cast<uint32_t>(position) + 2, links);
  if (links.empty()) return false;
  link = links.front();
  return true;
}

// False tells the caller to touch nothing more, because the controller is detached or in another
// attachment. Having no listeners for the link's kind counts as success.
bool CAbstractColumnBrowserControllerImpl::FireLinkEvent(
    const CTextLink& link, const CTextLinkEventListenerUtil::Listeners::Functor& firer) {
  if (m_view == nullptr) return false;
  const uint64_t token = AttachToken();
  std::vector<ITextLinkEventListener*> listeners;
  if (m_browserController->GetListenersFor(link.GetKind(), listeners) <= 0) return true;
  std::vector<ITextLinkEventListener*> live;
  for (ITextLinkEventListener* listener : listeners) {
    // A listener removed by an earlier one (and perhaps destroyed) is not
    // called; the list is asked again because any listener may change it.
    live.clear();
    m_browserController->GetListenersFor(link.GetKind(), live);
    // Only the pointer is compared, so a listener that no longer exists is not called or read.
    if (std::find(live.begin(), live.end(), listener) == live.end()) continue;
    firer(listener);
    if (!StillAttached(token)) return false;
  }
  return true;
}

// Works as FireLinkEvent does, with the same meaning of the result and the same fresh look at the
// list before each call, but without a link kind to choose listeners by.
bool CAbstractColumnBrowserControllerImpl::FireNonLinkEvent(
    const CNonLinkEventListenerUtil::Listeners::Functor& firer) {
  if (m_view == nullptr) return false;
  const uint64_t token = AttachToken();
  std::vector<INonLinkEventListener*> listeners;
  if (m_browserController->GetListeners(listeners) <= 0) return true;
  std::vector<INonLinkEventListener*> live;
  for (INonLinkEventListener* listener : listeners) {
    live.clear();
    m_browserController->GetListeners(live);
    if (std::find(live.begin(), live.end(), listener) == live.end()) continue;
    firer(listener);
    if (!StillAttached(token)) return false;
  }
  return true;
}

// --- The caret -----------------------------------------------------------------

void CAbstractColumnBrowserControllerImpl::HideCaret() {
  if (m_view == nullptr) return;
  if (sggui::IWindow* window = m_site->GetWindow(); window != nullptr && m_caret.Get() != nullptr) {
    window->HideCaret(m_caret);
  }
  // The emptied rectangle makes the next UpdateCaret measure again even without recompute, because
  // it tests for a width of 0.
  m_caretRect = {};
}

// Places the window's caret at the selection's caret, or hides it when the window has no focus or
// the position is not in view. With recompute false the cached rectangle is used again, so a caret
// that ShowCaretAtLineEnd put behind a line stays there through a mere redraw.
void CAbstractColumnBrowserControllerImpl::UpdateCaret(bool recompute) {
  if (m_view == nullptr) return;
  if (recompute) m_caretAtLineEnd = false;
  sggui::IWindow* window = m_site->GetWindow();
  if (window == nullptr || !window->HasFocus()) return HideCaret();
  const int32_t caret = m_view->GetSelectionCaret();
  // No code stands at the document's end, so a caret there is not held to the visibility test for
  // positions; it is enough that some range is visible.
  const bool atEnd = caret == DocumentEnd() && caret == LastCaretPosition();
  if (caret < 0 || !(m_view->IsPositionVisible(caret) || (atEnd && IsVisibleRangeSet())))
    return HideCaret();
  sggui::CRect rect = m_caretRect;
  if (recompute || rect.width == 0) {
    rect = ComputeCaretRect(caret);
    m_caretRect = rect;
  }
  const sggui::CInsets insets = WindowInsets();
  const sggui::CSize client = m_viewport->GetClientSize();
  // With a left inset of 4 and a client width of 300, the caret is shown only if it starts before
  // 304 and ends past 4.
  if (rect.x >= client.cx + insets.left || rect.x + rect.width <= insets.left) return HideCaret();
  // Hides the window's caret directly instead of through HideCaret, which would also empty the
  // cached rectangle.
  if (rect.height < 1) {
    if (m_caret.Get() != nullptr) window->HideCaret(m_caret);
    return;
  }
  // The size is given when a caret is created, so another height needs a new caret, and the old
  // one is hidden and destroyed first. A change of width alone does not replace it.
  if (m_caret.Get() == nullptr || m_caret->GetHeight() != rect.height) {
    if (m_caret.Get() != nullptr) {
      window->HideCaret(m_caret);
      m_caret->Destroy();
    }
    m_caret = window->CreateCaret(rect.width, rect.height, false);
  }
  if (m_caret.Get() == nullptr) return;
  window->PlaceCaret(m_caret, rect.x, rect.y);
  window->ShowCaret(m_caret);
}

// Draws the caret behind the last code of a line instead of in front of the next one. The
// visibility test therefore uses caret - 2, the code that the caret follows, because the caret
// position itself may belong to a following line that is out of view.
void CAbstractColumnBrowserControllerImpl::ShowCaretAtLineEnd() {
  if (m_view == nullptr) return;
  sggui::IWindow* window = m_site->GetWindow();
  const int32_t caret = m_view->GetSelectionCaret();
  if (window == nullptr || !window->HasFocus() || caret <= DocumentStart() ||
      !m_view->IsPositionVisible(caret - 2)) {
    return HideCaret();
  }
  const sggui::CRect rect = ComputeLineEndCaretRect(caret);
  m_caretRect = rect;
  // Stays set until UpdateCaret is asked to recompute, which also drops the rectangle stored here.
  m_caretAtLineEnd = true;
  const sggui::CInsets insets = WindowInsets();
  const sggui::CInsets margins = ViewMargins();
  const sggui::CSize area = m_viewport->GetTextAreaSize();
  // The limits are those of the text area inside the margins, with 2 added on the right so that a
  // caret just behind a full line still shows. An area of 300 with a margin of 10 and an inset of
  // 4 gives a limit of 316.
  if (rect.x >= area.cx + margins.left + insets.left + 2 ||
      rect.x + rect.width <= insets.left + margins.left) {
    if (m_caret.Get() != nullptr) window->HideCaret(m_caret);
    return;
  }
  if (rect.height < 1) {
    if (m_caret.Get() != nullptr) window->HideCaret(m_caret);
    return;
  }
  if (m_caret.Get() == nullptr || m_caret->GetHeight() != rect.height) {
    if (m_caret.Get() != nullptr) {
      window->HideCaret(m_caret);
      m_caret->Destroy();
    }
    m_caret = window->CreateCaret(rect.width, rect.height, false);
  }
  if (m_caret.Get() == nullptr) return;
  window->PlaceCaret(m_caret, rect.x, rect.y);
  window->ShowCaret(m_caret);
}

// --- Selection by pointer --------------------------------------------------------

void CAbstractColumnBrowserControllerImpl::ExtendSelectionTo(const sggui::CPoint& point) {
  if (m_view == nullptr) return;
  CTextHit hit;
  if (!HitText(point, hit)) return;
  // The view resolves the new caret against where the selection began; a
  // point past a line's end stops before the break that closes the line,
  // as a press there does.
  CSelectionEndsRequest request;
  request.start = SelectionEndOf(m_originHit);
  request.end = SelectionEndOf(hit);
  m_viewport->ResolveSelectionEnds(request);
  // Without a resolved end the hit's own caret is used. The next lines hold it at or before the
  // last caret position and move it onto a stop, or leave it where it is if there is none.
  int32_t c = request.resolvedEnd != -1 ? request.resolvedEnd : hit.caret;
  if (c > LastCaretPosition()) c = LastCaretPosition();
  if (const int32_t stop = StepNormalize(c); stop != -1) c = stop;
  int32_t a = m_view->GetSelectionAnchor();
  // In word-wise mode both ends grow to whole words once the pointer has left the word where the
  // selection began. Inside that word the ends stay as they are.
  if (m_wordWise) {
    int32_t o = m_selectionOrigin != -1 ? m_selectionOrigin : a;
    int32_t s = -1;
    int32_t e = -1;
    if (c >= m_selectionOrigin) {
      const bool originInWord = GetWordBounds(o, s, e);
      // With an origin of 14 in the word [10, 20) and a pointer at 26 in [22, 30), the anchor
      // becomes 10 and, on a forward drag, the caret becomes 30.
      if (originInWord && c >= e) a = s;
      // An origin outside a word has no word end to pass, so e is set to the caret and the growth
      // test below can succeed.
      if (!originInWord) e = c;
      int32_t s2 = -1;
      int32_t e2 = -1;
      if (m_dragForward && hit.kind != 2 && c >= e && GetWordBounds(c, s2, e2) && c > s2) c = e2;
    } else {
      // Going backward, an origin at a word's end must count as part of that word, so the word is
      // looked up one stop earlier. With the word [10, 20) and an origin of 20, a stop at 18 finds
      // it.
      if (o > c && o > DocumentStart()) o = StepPrevious(o) != -1 ? StepPrevious(o) : o;
      const bool originInWord = GetWordBounds(o, s, e);
      // The anchor moves to the far end of the origin's word, so that the word stays selected
      // while the caret runs ahead of it. An origin of 20 in [10, 20) and a caret at 4 give an
      // anchor of 20.
      if (originInWord && c < s) a = m_selectionOrigin > s ? e : s;
      if (!originInWord) s = c;
      int32_t s2 = -1;
      int32_t e2 = -1;
      // The caret grows to the start of its word only while the drag runs backward, so that a drag
      // turning round can shrink the selection by less than a word.
      if (!m_dragForward && hit.kind != 2 && c < s && GetWordBounds(c, s2, e2)) c = s2;
    }
  }
  SelectRange(a, c, false, true, false);
}

// --- Scroll bar ------------------------------------------------------------------

void CAbstractColumnBrowserControllerImpl::ScrollAndReport(
    int32_t position, int32_t& newPosition, void (IBrowserViewport::*scroll)(),
    void (sggui::IScrollListener::*report)(int32_t, int32_t&)) {
  if (m_view == nullptr) return;
  const uint64_t token = AttachToken();
  // Set before the scroll, so the caller has a value even when the scroll detaches the controller.
  newPosition = m_view->GetFirstVisiblePosition();
  (m_viewport->*scroll)();
  if (!StillAttached(token)) return;
  // A first position of -1 is not taken over; the position from before the scroll then stands.
  if (IsVisibleRangeSet() && m_view->GetFirstVisiblePosition() != -1)
    newPosition = m_view->GetFirstVisiblePosition();
  // The listener comes last and gets newPosition by reference, so it can still change what the
  // caller receives.
  if (sggui::IScrollListener* listener = m_site->GetScrollListener())
    (listener->*report)(position, newPosition);
}

// Joins the viewport's page step to the listener method for the same direction. The three handlers
// below do so for their own step, and the two arguments must be changed together.
void CAbstractColumnBrowserControllerImpl::ScrollBlockIncrement(int32_t position,
                                                                int32_t& newPosition) {
  ScrollAndReport(position, newPosition, &IBrowserViewport::ScrollPageDown,
                  &sggui::IScrollListener::ScrollBlockIncrement);
}

void CAbstractColumnBrowserControllerImpl::ScrollBlockDecrement(int32_t position,
                                                                int32_t& newPosition) {
  ScrollAndReport(position, newPosition, &IBrowserViewport::ScrollPageUp,
                  &sggui::IScrollListener::ScrollBlockDecrement);
}

void CAbstractColumnBrowserControllerImpl::ScrollIncrement(int32_t position, int32_t& newPosition) {
  ScrollAndReport(position, newPosition, &IBrowserViewport::ScrollLineDown,
                  &sggui::IScrollListener::ScrollIncrement);
}

void CAbstractColumnBrowserControllerImpl::ScrollDecrement(int32_t position, int32_t& newPosition) {
  ScrollAndReport(position, newPosition, &IBrowserViewport::ScrollLineUp,
                  &sggui::IScrollListener::ScrollDecrement);
}

// --- Context menus, focus, leaving -------------------------------------------------

void CAbstractColumnBrowserControllerImpl::ContextMenu(const sggui::CPoint& point) {
  if (m_view == nullptr) return;
  // The site's listener may be of another kind, in which case the cast gives null and no menu is
  // shown.
  auto* listener = dynamic_cast<IBrowserContextMenuListener*>(m_site->GetContextMenuListener());
  if (listener == nullptr) return;
  const uint64_t token = AttachToken();
  const int32_t caret = m_view->GetSelectionCaret();
  // A point of (-1, -1) names no place in the view, so the menu is opened for the caret. Otherwise
  // a hovered link comes before a hovered graphic, and plain text is the last choice.
  if (point.x == -1 && point.y == -1) {
    listener->TextContextMenu(point, static_cast<uint32_t>(caret));
  } else if (!(m_hoveredLink == NoLink)) {
    listener->LinkContextMenu(point, m_hoveredLink);
  } else if (m_hoveredGraphicId != -1) {
    listener->GraphicContextMenu(point, m_hoveredGraphicId);
  } else {
    int32_t position = -1;
    // Falls back to the caret when nothing is visible or no text position belongs to the point.
    if (!IsVisibleRangeSet() || !m_view->GetPositionAt(point, position) || position < 0)
      position = caret;
    listener->TextContextMenu(point, static_cast<uint32_t>(position));
  }
  if (StillAttached(token)) UpdateCaret(false);
}

// Opens no menu itself: it asks the window to raise a context-menu event, and only when the site
// has a listener for it. The selection origin is dropped in any case, even while detached.
void CAbstractColumnBrowserControllerImpl::MenuButtonUp(int32_t, const sggui::CPoint& point) {
  m_selectionOrigin = -1;
  if (m_view == nullptr || m_site->GetContextMenuListener() == nullptr) return;
  if (sggui::IWindow* window = m_site->GetWindow()) window->FireContextMenu(point);
}

// A pressed link or graphic stays the hovered one, merely without its highlight, so the press is
// still known when the pointer comes back. One that is not pressed is left for good.
void CAbstractColumnBrowserControllerImpl::MouseExited(int32_t) {
  m_lastMousePoint = {-1, -1};
  if (m_view == nullptr) return;
  if (!(m_hoveredLink == NoLink)) {
    if (m_renderState->IsLinkPressed(m_hoveredLink)) {
      // Passing the current link takes the same-link path of HoverLink, so no exit is reported.
      HoverLink(m_hoveredLink, {0, 0}, false, true);
    } else {
      HoverLink(NoLink, {0, 0}, false, false);
    }
  } else if (m_hoveredGraphicId != -1) {
    if (m_renderState->IsGraphicPressed(m_hoveredGraphicId, m_hoveredGraphic)) {
      HoverGraphic(m_hoveredGraphicId, m_hoveredGraphic, {0, 0}, false, true);
    } else {
      HoverGraphic(-1, {}, {0, 0}, false, false);
    }
  }
}

// Ends a running selection or a pending drag as a release of the button would, then takes back the
// pressed look of a link or graphic. The hover itself and its highlight are kept.
void CAbstractColumnBrowserControllerImpl::FocusLost() {
  if (m_view == nullptr) return;
  const uint64_t token = AttachToken();
  if (m_selecting || m_dragPending) {
    SelectButtonUp(0, {0, 0});
    if (!StillAttached(token)) return;
  }
  // Read after the release above, because handling it may change what is hovered or pressed.
  const bool linkPressed =
      !(m_hoveredLink == NoLink) && m_renderState->IsLinkPressed(m_hoveredLink);
  const bool graphicPressed = m_hoveredGraphicId != -1 &&
                              m_renderState->IsGraphicPressed(m_hoveredGraphicId, m_hoveredGraphic);
  if (linkPressed) {
    HoverLink(m_hoveredLink, m_linkEventPoint, m_renderState->IsLinkHighlighted(m_hoveredLink),
              false);
  } else if (graphicPressed) {
    HoverGraphic(m_hoveredGraphicId, m_hoveredGraphic, m_graphicEventPoint,
                 m_renderState->IsGraphicHighlighted(m_hoveredGraphicId, m_hoveredGraphic), false);
  }
  if (StillAttached(token)) UpdateCaret(false);
}

// Clears both hovers, and with them any pressed look. Each clearing may report an exit to
// listeners, so the attachment is checked after each one.
void CAbstractColumnBrowserControllerImpl::FocusGained() {
  if (m_view == nullptr) return;
  const uint64_t token = AttachToken();
  HoverGraphic(-1, {}, {0, 0}, false, false);
  if (!StillAttached(token)) return;
  HoverLink(NoLink, {0, 0}, false, false);
  if (StillAttached(token)) UpdateCaret(false);
}

// --- Helpers -----------------------------------------------------------------------

int32_t CAbstractColumnBrowserControllerImpl::Step(int32_t position,
                                                   uint32_t (CFENKCaretPositionIterator::*step)()) {
  // Runs one iterator method on an iterator made for the call. No view, no document, a negative
  // position and a step without a stop all give -1. The model and the line-break information are
  // held in managed pointers here because the iterator owns neither.
  if (m_view == nullptr || position < 0) return -1;
  const sgutil::TMngPointer<IBrowserModel> model = m_view->GetModel();
  IBrowserDocument* document = model.Get() != nullptr ? model->GetBrowserDocument() : nullptr;
  if (document == nullptr) return -1;
  const sgutil::TMngPointer<ISuggestedLineBreakInfo> info = m_view->GetCharacterInfo();
  CFENKCaretPositionIterator iterator(info.Get(), document, static_cast<uint32_t>(position));
  return ColumnStop((iterator.*step)());
}

// Gives -1 when there is no stop, so a caller that wants to keep its position has to test for it,
// as ExtendSelectionTo does.
int32_t CAbstractColumnBrowserControllerImpl::StepNormalize(int32_t position) {
  return Step(position, &CFENKCaretPositionIterator::Normalize);
}
int32_t CAbstractColumnBrowserControllerImpl::StepNext(int32_t position) {
  return Step(position, &CFENKCaretPositionIterator::Next);
}
int32_t CAbstractColumnBrowserControllerImpl::StepPrevious(int32_t position) {
  return Step(position, &CFENKCaretPositionIterator::Previous);
}
// The iterator is thrown away after the call, so a peek gives the same value here as the matching
// step.
int32_t CAbstractColumnBrowserControllerImpl::PeekNextStop(int32_t position) {
  return Step(position, &CFENKCaretPositionIterator::PeekNext);
}
int32_t CAbstractColumnBrowserControllerImpl::PeekPreviousStop(int32_t position) {
  return Step(position, &CFENKCaretPositionIterator::PeekPrevious);
}

// Gives 0 without a document, as DocumentEnd does, so the two then describe an empty range.
int32_t CAbstractColumnBrowserControllerImpl::DocumentStart() {
  if (m_view == nullptr) return 0;
  const sgutil::TMngPointer<IBrowserModel> model = m_view->GetModel();
  IBrowserDocument* document = model.Get() != nullptr ? model->GetBrowserDocument() : nullptr;
  return document != nullptr ? static_cast<int32_t>(document->GetStartPosition()) : 0;
}

int32_t CAbstractColumnBrowserControllerImpl::DocumentEnd() {
  if (m_view == nullptr) return 0;
  const sgutil::TMngPointer<IBrowserModel> model = m_view->GetModel();
  IBrowserDocument* document = model.Get() != nullptr ? model->GetBrowserDocument() : nullptr;
  return document != nullptr ? static_cast<int32_t>(document->GetEndPosition()) : 0;
}

int32_t CAbstractColumnBrowserControllerImpl::LastCaretPosition() {
  return m_viewport != nullptr ? m_viewport->GetLastCaretPosition() : -1;
}

// The range test also covers a missing model or document: both bounds are then 0, and the method
// returns before it reads through them.
char16_t CAbstractColumnBrowserControllerImpl::CodeAt(int32_t position) {
  if (m_view == nullptr || position < DocumentStart() || position >= DocumentEnd()) return 0;
  const sgutil::TMngPointer<IBrowserModel> model = m_view->GetModel();
  char16_t code = 0;
  if (model->GetBrowserDocument()->ReadText(&code, 1, static_cast<uint32_t>(position)) != 1)
    return 0;
  return code;
}

// Both ends must name an object; -1 in either one means that there is no visible range.
bool CAbstractColumnBrowserControllerImpl::IsVisibleRangeSet() {
  if (m_viewport == nullptr) return false;
  const CVisibleRange& range = m_viewport->GetVisibleRange();
  return range.FirstLocation.objectIndex != -1 && range.LastLocation.objectIndex != -1;
}

bool CAbstractColumnBrowserControllerImpl::IsCaretVisible() {
  return m_view != nullptr && m_view->IsPositionVisible(m_view->GetSelectionCaret());
}

void CAbstractColumnBrowserControllerImpl::RevealCaret() {
  if (m_view != nullptr) m_view->ShowPosition(m_view->GetSelectionCaret(), 0);
}

sggui::CInsets CAbstractColumnBrowserControllerImpl::WindowInsets() {
  sggui::IWindow* window = m_site != nullptr ? m_site->GetWindow() : nullptr;
  return window != nullptr ? window->GetInsets() : sggui::CInsets();
}

// The rectangle is only a carrier for four margins. Its width and height become the last two
// insets as they are and are not added to x and y.
sggui::CInsets CAbstractColumnBrowserControllerImpl::ViewMargins() {
  if (m_view == nullptr) return {};
  const sggui::CRect margins = m_view->GetMargins();
  return {margins.x, margins.y, margins.width, margins.height};
}

CSelectionEndRequest CAbstractColumnBrowserControllerImpl::SelectionEndOf(
    const CTextHit& hit) const {
  // Past the line's end in reading direction the view counts the line's
  // codes; elsewhere the hit's own caret stands. A point ahead of a line
  // keeps the line's first stop rather than taking the line whole, which
  // would throw the caret to the line's far end on a drag back along the
  // line it began on.
  const int32_t pastEnd = IsRightToLeft() ? 0 : 2;
  // The kind that means past the end depends on the reading direction: 2 when text runs left to
  // right, 0 when it runs right to left. Only that kind asks the view to use the line's start and
  // length.
  return {hit.kind == pastEnd ? 2 : 1, hit.caret, hit.lineStart, hit.lineLength};
}

// Success is judged by the object index of the location, not by the kind. On a miss the fields of
// hit keep whatever the viewport wrote there.
bool CAbstractColumnBrowserControllerImpl::HitText(const sggui::CPoint& point, CTextHit& hit) {
  if (m_viewport == nullptr) return false;
  CLineLocation location;
  hit.kind = static_cast<int32_t>(
      m_viewport->HitTestText(point, hit.caret, hit.lineStart, hit.lineLength, hit.x, location));
  return location.objectIndex != -1;
}

// Finds the line by a hit test at the caret's x, halfway down its height, so the bounds follow the
// current layout. The length counts codes and is doubled to bytes: a start of 200 and a length of
// 30 give an end of 260.
bool CAbstractColumnBrowserControllerImpl::GetLineBounds(int32_t position, int32_t& start,
                                                         int32_t& end) {
  if (m_view == nullptr || position < 0) return false;
  const sggui::CRect rect = ComputeCaretRect(position);
  if (rect.height <= 0) return false;
  CTextHit hit;
  if (!HitText({rect.x, rect.y + rect.height / 2}, hit) || hit.lineStart < 0) return false;
  start = hit.lineStart;
  end = hit.lineStart + 2 * hit.lineLength;
  return true;
}

// --- Text units ------------------------------------------------------------------------

bool CAbstractColumnBrowserControllerImpl::GetWordBounds(int32_t position, int32_t& start,
                                                         int32_t& end) {
  // The last caret position is refused because no word follows it.
  if (m_view == nullptr || position < 0 || position == LastCaretPosition()) return false;
  const sgutil::TMngPointer<IBrowserModel> model = m_view->GetModel();
  IBrowserDocument* document = model.Get() != nullptr ? model->GetBrowserDocument() : nullptr;
  if (document == nullptr || position >= static_cast<int32_t>(document->GetEndPosition()))
    return false;
  CColumnWordSearch words(*document);
  start = words.Start(position);
  end = words.End(position);
  // A search that does not move past the position means no word there. The bounds have been
  // written by then, so callers must go by the result.
  return end > position;
}

// The range reaches up to the start of the word at the position, blanks included. With words at
// [2, 8) and [10, 20) and position 14, w is 10, the skip lands in the first word, and the result
// is [2, 10).
bool CAbstractColumnBrowserControllerImpl::GetPreviousWordBounds(int32_t position, int32_t& start,
                                                                 int32_t& end) {
  if (m_view == nullptr || position < 0) return false;
  const sgutil::TMngPointer<IBrowserModel> model = m_view->GetModel();
  IBrowserDocument* document = model.Get() != nullptr ? model->GetBrowserDocument() : nullptr;
  if (document == nullptr) return false;
  CColumnWordSearch words(*document);
  if (position <= words.TextStart()) return false;
  const int32_t w = words.End(position) > position ? words.Start(position) : position;
  end = w;
  // In the first word there is nothing before, and the answer is true with an empty range at the
  // start of the text.
  if (w <= words.TextStart()) {
    start = words.TextStart();
    return true;
  }
  start = words.Start(words.SkipBack(w));
  return true;
}

// Requires an attached view whose model has a document, and a position that is not negative.
// Unlike the word bounds it has no false answer.
bool CAbstractColumnBrowserControllerImpl::GetSentenceBounds(int32_t position, int32_t& start,
                                                             int32_t& end) {
  const sgutil::TMngPointer<IBrowserModel> model = m_view->GetModel();
  IBrowserDocument* document = model->GetBrowserDocument();
  start = static_cast<int32_t>(document->GetSentenceStart(static_cast<uint32_t>(position)));
  end = static_cast<int32_t>(document->GetSentenceEnd(static_cast<uint32_t>(position)));
  return true;
}

// Has the same preconditions as GetSentenceBounds; both bounds come from the document's own
// paragraph lookup.
bool CAbstractColumnBrowserControllerImpl::GetParagraphBounds(int32_t position, int32_t& start,
                                                              int32_t& end) {
  const sgutil::TMngPointer<IBrowserModel> model = m_view->GetModel();
  IBrowserDocument* document = model->GetBrowserDocument();
  start = static_cast<int32_t>(document->GetParagraphStart(static_cast<uint32_t>(position)));
  end = static_cast<int32_t>(document->GetParagraphEnd(static_cast<uint32_t>(position)));
  return true;
}

// Throws instead of returning an empty range: 1755 when the controller is detached or something is
// selected, 1766 when no word lies at the caret, which includes the last caret position. Callers
// must therefore check for an empty selection first.
std::pair<int32_t, int32_t> CAbstractColumnBrowserControllerImpl::GetWordRangeAtCaret() {
  if (m_view == nullptr || !m_view->IsSelectionEmpty()) {
    throw sgutil::CException(kColumnControllerSource, 1755);
  }
  int32_t start = -1;
  int32_t end = -1;
  if (!GetWordBounds(m_view->GetSelectionCaret(), start, end)) {
    throw sgutil::CException(kColumnControllerSource, 1766);
  }
  return {start, end};
}

}  // namespace fenk

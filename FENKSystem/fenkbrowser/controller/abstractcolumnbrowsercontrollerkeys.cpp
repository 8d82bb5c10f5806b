// The keys of the column controllers: the dispatch of the FENK codes, the
// caret steps and extensions that do not depend on the view's geometry,
// and the growing and shrinking of the selection by text units.

#include <algorithm>

#include "fenkbrowser/caret/caretpositioniterator.h"
#include "fenkbrowser/controller/abstractcolumnbrowsercontrollerimpl.h"
#include "fenkbrowser/model/browserdocument.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "fenkbrowser/view/ibrowserviewport.h"
#include "fenkbrowser/view/ibrowserviewsite.h"

namespace fenk {

// Picks one member function for the key code, runs it, and then passes the event to the site's key
// listener. Codes without a case also reach the listener, because action stays null and nothing
// returns early.
void CAbstractColumnBrowserControllerImpl::KeyTyped(const sggui::CKeyEvent& event) {
  if (m_view == nullptr) return;
  const auto code = static_cast<char16_t>(event.GetKeyCode());
  // Enter leaves here because FireEnter calls the key listener itself, and does so first. Falling
  // through would deliver the same event to it twice.
  if (code == kEnter) return FireEnter(event);
  // Taken before anything runs, so the later StillAttached calls can tell whether an action has
  // detached or replaced the view this key was meant for.
  const uint64_t token = AttachToken();
  const bool rtl = m_rightToLeft;
  const bool extend = IsSelectionExtendMode();
  using Self = CAbstractColumnBrowserControllerImpl;
  void (Self::*action)() = nullptr;
  switch (code) {
    case kEscape:
      action = &Self::EndSelectionGrowth;
      break;
    case 0xFD35:
    case 0xFD43:
      action = extend ? &Self::ExtendToLineStart : &Self::MoveToLineStart;
      break;
    case 0xFD3C:
    case 0xFD44:
      action = extend ? &Self::ExtendToLineEnd : &Self::MoveToLineEnd;
      break;
    case 0xFD69:
    case 0xFDF0:
      action = extend ? &Self::ExtendToDocumentStart : &Self::MoveToDocumentStart;
      break;
    case 0xFD6B:
      action = extend ? &Self::ExtendToDocumentEnd : &Self::MoveToDocumentEnd;
      break;
    // This code steps backward through the text, but forward when m_rightToLeft is set, so the
    // direction on screen stays the same. The next case mirrors it, and the word codes below
    // follow the same rule.
    case 0xFD38:
      if (extend)
        action = rtl ? &Self::ExtendToNextCharacter : &Self::ExtendToPreviousCharacter;
      else
        action = rtl ? &Self::MoveToNextCharacter : &Self::MoveToPreviousCharacter;
      break;
    case 0xFD39:
      if (extend)
        action = rtl ? &Self::ExtendToPreviousCharacter : &Self::ExtendToNextCharacter;
      else
        action = rtl ? &Self::MoveToPreviousCharacter : &Self::MoveToNextCharacter;
      break;
    case 0xFD36:
      action = extend ? &Self::ExtendToPreviousLine : &Self::MoveToPreviousLine;
      break;
    case 0xFD37:
      action = extend ? &Self::ExtendToNextLine : &Self::MoveToNextLine;
      break;
    case 0xFE1D:
      action = extend ? &Self::ExtendToPreviousParagraph : &Self::MoveToPreviousParagraph;
      break;
    case 0xFE16:
      action = extend ? &Self::ExtendToNextParagraph : &Self::MoveToNextParagraph;
      break;
    case 0xFFAB:
    case 0xFE1B:
      if (extend)
        action = rtl ? &Self::ExtendToNextWord : &Self::ExtendToPreviousWord;
      else
        action = rtl ? &Self::MoveToNextWord : &Self::MoveToPreviousWord;
      break;
    case 0xFFAC:
    case 0xFD77:
      if (extend)
        action = rtl ? &Self::ExtendToPreviousWord : &Self::ExtendToNextWord;
      else
        action = rtl ? &Self::MoveToPreviousWord : &Self::MoveToNextWord;
      break;
    case 0xFFB7:
    case 0xFD3A:
    case 0xFE1E:
      action = extend ? &Self::ExtendPageUp : &Self::MovePageUp;
      break;
    case 0xFFB8:
    case 0xFD3B:
    case 0xFE02:
      action = extend ? &Self::ExtendPageDown : &Self::MovePageDown;
      break;
    // From here down to the scrolling codes the actions extend the selection whatever extend mode
    // says. The character and word steps still swap direction for right-to-left text.
    case 0xFD6F:
      action = rtl ? &Self::ExtendToNextCharacter : &Self::ExtendToPreviousCharacter;
      break;
    case 0xFD70:
      action = rtl ? &Self::ExtendToPreviousCharacter : &Self::ExtendToNextCharacter;
      break;
    case 0xFD75:
    case 0xFFC0:
      action = &Self::ExtendToPreviousLine;
      break;
    case 0xFD78:
    case 0xFFC1:
      action = &Self::ExtendToNextLine;
      break;
    case 0xFF9D:
      action = &Self::ExtendToLineStart;
      break;
    case 0xFF9C:
      action = &Self::ExtendToLineEnd;
      break;
    case 0xFFA6:
      action = &Self::ExtendToDocumentStart;
      break;
    case 0xFFA5:
      action = &Self::ExtendToDocumentEnd;
      break;
    case 0xFFA3:
      action = rtl ? &Self::ExtendToNextWord : &Self::ExtendToPreviousWord;
      break;
    case 0xFFA4:
      action = rtl ? &Self::ExtendToPreviousWord : &Self::ExtendToNextWord;
      break;
    case 0xFF90:
      action = &Self::ExtendToPreviousParagraph;
      break;
    case 0xFF91:
      action = &Self::ExtendToNextParagraph;
      break;
    case 0xFFA2:
      action = &Self::ExtendPageUp;
      break;
    case 0xFFA1:
      action = &Self::ExtendPageDown;
      break;
    // The two scrolling codes act on the viewport at once and leave action null, so neither caret
    // nor selection is set here. The listener still hears the key afterwards.
    case 0xFFC7:
      m_viewport->ScrollLineUp();
      break;
    case 0xFFC8:
      m_viewport->ScrollLineDown();
      break;
    case 0xFFB6:
      action = &Self::GrowSelection;
      break;
    case 0xFFC6:
      action = &Self::ShrinkSelection;
      break;
    default:
      break;
  }
  if (action != nullptr && StillAttached(token)) (this->*action)();
  // The action may have changed the attachment, and m_site is only used while the token still
  // holds.
  if (!StillAttached(token)) return;
  if (IFENKKeyListener* listener = m_site->GetKeyListener()) listener->KeyTyped(event);
}

// Runs the listener first, then reports either the link under the caret or a plain activation at
// the caret position.
void CAbstractColumnBrowserControllerImpl::FireEnter(const sggui::CKeyEvent& event) {
  // The key listener hears Enter first; it may open another document and
  // so replace the view, which ends the key's handling here.
  const uint64_t token = AttachToken();
  if (IFENKKeyListener* listener = m_site->GetKeyListener()) {
    listener->KeyTyped(event);
    if (!StillAttached(token)) return;
  }
  const int32_t caret = m_view->GetSelectionCaret();
  CTextLink link;
  // A link is followed only from a bare caret. With a range selected, Enter is reported as a
  // non-link event even if the caret end lies on a link.
  if (!m_view->IsSelectionEmpty() || !FindLinkAt(caret, link)) {
    FireNonLinkEvent(
        CNonLinkEventListenerUtil::NonLinkInvokedFirer(static_cast<uint32_t>(caret), {-1, -1}));
    return;
  }
  FireLinkEvent(link, CTextLinkEventListenerUtil::LinkSelectedFirer(link));
}

// --- Words, paragraphs and characters -------------------------------------------

void CAbstractColumnBrowserControllerImpl::MoveToNextWord() {
  if (!IsVisibleRangeSet()) return;
  if (!m_view->IsSelectionEmpty()) {
    const int32_t caret = m_view->GetSelectionCaret();
    // The third argument asks for scrolling to the caret, as the scrollToCaret parameter of
    // ExtendToLineEndImpl shows.
    return SelectRange(caret, caret, true, false, false);
  }
  // The caret may have been scrolled out of view, so it is brought back before the step and the
  // user sees where the move starts.
  if (!IsCaretVisible()) RevealCaret();
  const int32_t r = Step(m_view->GetSelectionCaret(), &CFENKCaretPositionIterator::NextWord);
  if (r != -1) SelectAndRemember(r, r);
}

void CAbstractColumnBrowserControllerImpl::MoveToPreviousWord() {
  if (!IsVisibleRangeSet()) return;
  if (!m_view->IsSelectionEmpty()) {
    const int32_t caret = m_view->GetSelectionCaret();
    return SelectRange(caret, caret, true, false, false);
  }
  if (!IsCaretVisible()) RevealCaret();
  const int32_t r = Step(m_view->GetSelectionCaret(), &CFENKCaretPositionIterator::PreviousWord);
  if (r != -1) SelectAndRemember(r, r);
}

void CAbstractColumnBrowserControllerImpl::MoveToNextParagraph() {
  if (!IsVisibleRangeSet()) return;
  if (!m_view->IsSelectionEmpty()) {
    const int32_t caret = m_view->GetSelectionCaret();
    SelectRange(caret, caret, true, false, false);
    // Setting the selection can end with no view, hence the test. The remembered x has to follow
    // the collapsed caret, or later line moves would aim at the old column.
    if (m_view != nullptr) RememberCaretX();
    return;
  }
  if (!IsCaretVisible()) RevealCaret();
  const int32_t caret = m_view->GetSelectionCaret();
  // At or beyond the last caret position there is no further paragraph to go to, so the iterator
  // is not asked.
  if (caret >= LastCaretPosition()) return;
  const int32_t r = Step(caret, &CFENKCaretPositionIterator::NextParagraph);
  if (r != -1) SelectAndRemember(r, r);
}

void CAbstractColumnBrowserControllerImpl::MoveToPreviousParagraph() {
  if (!IsVisibleRangeSet()) return;
  if (!m_view->IsSelectionEmpty()) {
    const int32_t caret = m_view->GetSelectionCaret();
    SelectRange(caret, caret, true, false, false);
    if (m_view != nullptr) RememberCaretX();
    return;
  }
  if (!IsCaretVisible()) RevealCaret();
  const int32_t r =
      Step(m_view->GetSelectionCaret(), &CFENKCaretPositionIterator::PreviousParagraph);
  if (r != -1) SelectAndRemember(r, r);
}

// Moves only the caret end by one stop and passes the anchor on unchanged, so the range grows or
// shrinks depending on which side of the anchor the caret is. The other extensions build on the
// same pattern.
void CAbstractColumnBrowserControllerImpl::ExtendToPreviousCharacter() {
  if (!IsVisibleRangeSet()) return;
  if (!IsCaretVisible()) RevealCaret();
  const int32_t r = PreviousStop(m_view->GetSelectionCaret());
  if (r != -1) SelectAndRemember(m_view->GetSelectionAnchor(), r);
}

void CAbstractColumnBrowserControllerImpl::ExtendToNextCharacter() {
  if (!IsVisibleRangeSet()) return;
  if (!IsCaretVisible()) RevealCaret();
  const int32_t r = NextStop(m_view->GetSelectionCaret());
  if (r != -1) SelectAndRemember(m_view->GetSelectionAnchor(), r);
}

void CAbstractColumnBrowserControllerImpl::ExtendToNextWord() {
  if (!IsVisibleRangeSet()) return;
  if (!IsCaretVisible()) RevealCaret();
  int32_t r = Step(m_view->GetSelectionCaret(), &CFENKCaretPositionIterator::NextWord);
  // When no further word is found, the extension runs to the last caret position, so the final
  // word can still be taken in. The backward counterpart has no such fallback and stays put on -1.
  if (r == -1) r = LastCaretPosition();
  if (r != -1) SelectAndRemember(m_view->GetSelectionAnchor(), r);
}

void CAbstractColumnBrowserControllerImpl::ExtendToPreviousWord() {
  if (!IsVisibleRangeSet()) return;
  if (!IsCaretVisible()) RevealCaret();
  const int32_t r = Step(m_view->GetSelectionCaret(), &CFENKCaretPositionIterator::PreviousWord);
  if (r != -1) SelectAndRemember(m_view->GetSelectionAnchor(), r);
}

void CAbstractColumnBrowserControllerImpl::ExtendToNextParagraph() {
  if (!IsVisibleRangeSet()) return;
  if (!IsCaretVisible()) RevealCaret();
  const int32_t caret = m_view->GetSelectionCaret();
  if (caret >= LastCaretPosition()) return;
  const int32_t r = Step(caret, &CFENKCaretPositionIterator::NextParagraph);
  if (r == -1) return;
  int32_t a = m_view->GetSelectionAnchor();
  int32_t s = -1;
  int32_t e = -1;
  // An extension begun from a bare caret inside a word takes in the whole word. With a word at 10
  // to 20 and the caret at 14, the anchor moves back to 10 and the range runs forward from there.
  if (m_view->IsSelectionEmpty() && GetWordBounds(a, s, e)) a = s;
  SelectAndRemember(a, r);
}

void CAbstractColumnBrowserControllerImpl::ExtendToPreviousParagraph() {
  if (!IsVisibleRangeSet()) return;
  if (!IsCaretVisible()) RevealCaret();
  const int32_t r =
      Step(m_view->GetSelectionCaret(), &CFENKCaretPositionIterator::PreviousParagraph);
  if (r == -1) return;
  int32_t a = m_view->GetSelectionAnchor();
  int32_t s = -1;
  int32_t e = -1;
  // Going backward, the anchor moves to the end of its word instead: for a word at 10 to 20, an
  // anchor at 14 becomes 20. An anchor at 10 stays, since the word then lies wholly behind the
  // extension and would be added for nothing.
  if (m_view->IsSelectionEmpty() && GetWordBounds(a, s, e) && a != s) a = e;
  SelectAndRemember(a, r);
}

// --- Lines --------------------------------------------------------------------------

void CAbstractColumnBrowserControllerImpl::MoveToLineStart() {
  if (!IsVisibleRangeSet()) return;
  if (!m_view->IsSelectionEmpty()) {
    const int32_t m = std::min(m_view->GetSelectionAnchor(), m_view->GetSelectionCaret());
    SelectRange(m, m, true, false, true);
  } else if (!m_view->IsPositionVisible(m_view->GetSelectionCaret(), m_caretAtLineEnd)) {
    RevealCaret();
  }
  if (m_view == nullptr) return;
  const int32_t caret = m_view->GetSelectionCaret();
  // A caret shown at a line's end has the same position as the start of the next line. For a line
  // from 40 to 80 with the caret shown at its end, 80 would find the next line, while 78 finds the
  // right one.
  const int32_t held = m_caretAtLineEnd && caret > DocumentStart() ? caret - 2 : caret;
  int32_t start = -1;
  int32_t end = -1;
  if (!GetLineBounds(held, start, end)) return;
  int32_t p = StepNormalize(start);
  // If no caret stop can be found from the line's start, the raw start is used, so the key still
  // moves the caret.
  if (p == -1) p = start;
  SelectAndRemember(p, p);
}

void CAbstractColumnBrowserControllerImpl::MoveToLineEnd() { MoveToLineEndImpl(false); }

// Makes the caret visible, finds its line and lets LineEndTarget choose the position. The peek
// flag is only handed on, to select which stop functions are used there.
void CAbstractColumnBrowserControllerImpl::MoveToLineEndImpl(bool peek) {
  if (!IsVisibleRangeSet()) return;
  const int32_t caret0 = m_view->GetSelectionCaret();
  if (!m_view->IsSelectionEmpty()) {
    if (m_caretAtLineEnd) {
      SelectRange(caret0, caret0, true, false, false);
      // Asked for again after the collapse, so that a caret drawn at the end of its line is not
      // shown at the start of the next one.
      ShowCaretAtLineEnd();
    } else {
      SelectRange(caret0, caret0, true, false, true);
    }
  } else {
    const int32_t shown = m_caretAtLineEnd && caret0 > DocumentStart() ? caret0 - 2 : caret0;
    if (!m_view->IsPositionVisible(shown)) m_view->ShowPosition(shown, 0);
  }
  if (m_view == nullptr) return;
  const int32_t caret = m_view->GetSelectionCaret();
  // A caret already shown at the line's end is left alone. Its position also belongs to the next
  // line, so looking it up again would let a repeated key run down line by line.
  if (!m_caretAtLineEnd && m_view->IsPositionVisible(caret, false)) {
    int32_t s = -1;
    int32_t e = -1;
    bool found = GetLineBounds(caret, s, e);
    // Behind the last code no line may contain the caret, so the position just before it is tried.
    if (!found && caret > DocumentStart()) found = GetLineBounds(caret - 2, s, e);
    if (found) {
      bool trailing = false;
      const int32_t target = LineEndTarget(s, e, peek, trailing);
      SelectRange(target, target, false, false, false);
      if (m_view == nullptr) return;
      // The order matters: the selection is set first, then the caret is switched to the line's
      // end, and only then is its x remembered, so that the x is the one on screen.
      if (trailing) ShowCaretAtLineEnd();
      RememberCaretX();
    }
  }
  // Set even when the caret was already at the end and did not move. The early returns above leave
  // it unchanged.
  m_afterLineEndKey = true;
}

// Chooses the caret position for the end of the line from s to e, where e is the first position
// behind it. It sets trailing when the caret must be drawn behind the last code instead of at the
// start of the next line. An empty line gives e.
int32_t CAbstractColumnBrowserControllerImpl::LineEndTarget(int32_t s, int32_t e, bool peek,
                                                            bool& trailing) {
  trailing = false;
  if (e <= s) return e;
  const int32_t prev = peek ? PeekPreviousStop(e) : PreviousStop(e);
  // Steps one stop back from the line's end and one forward again. If that lands short of e, this
  // inner stop is the result.
  const int32_t next = prev == -1 ? -1 : (peek ? PeekNextStop(prev) : NextStop(prev));
  const int32_t last = LastCaretPosition();
  if (next != -1 && next < e) return next;
  if (e >= DocumentEnd() || e > last) {
    // On the text's last line the result is the last caret position. It is trailing only if that
    // is the very end of the document, with no code behind it to draw the caret before.
    trailing = last == DocumentEnd();
    return last;
  }
  // A line that ends without a break was wrapped, so its end doubles as the next line's start. For
  // a line from 40 to 80 the result is 80 with trailing set. If the code at 78 is a break, the
  // result is the stop before 80, normally 78, so the caret stays in front of the break.
  if (!IsBreakCode(CodeAt(e - 2))) {
    trailing = true;
    return e;
  }
  return prev != -1 ? prev : e;
}

void CAbstractColumnBrowserControllerImpl::ExtendToLineStart() {
  if (!IsVisibleRangeSet()) return;
  if (!m_view->IsPositionVisible(m_view->GetSelectionCaret(), m_caretAtLineEnd)) RevealCaret();
  if (m_view == nullptr) return;
  const int32_t caret = m_view->GetSelectionCaret();
  // Revealing the caret may not have succeeded. The line is only worked out for a caret that is
  // really visible.
  if (!m_view->IsPositionVisible(caret, m_caretAtLineEnd)) return;
  int32_t a = m_view->GetSelectionAnchor();
  const int32_t held = m_caretAtLineEnd && caret > DocumentStart() ? caret - 2 : caret;
  int32_t start = -1;
  int32_t end = -1;
  if (!GetLineBounds(held, start, end)) return;
  int32_t p = StepNormalize(start);
  if (p == -1) p = start;
  int32_t s = -1;
  int32_t e = -1;
  // In word-wise mode a bare caret inside a word moves the anchor to the word's end, so the
  // backward extension covers the whole word. A caret at the word's start is left out, as is one
  // shown at a line's end, whose position belongs to the next line.
  if (!m_caretAtLineEnd && m_view->IsSelectionEmpty() && m_wordWise && GetWordBounds(a, s, e) &&
      a > s)
    a = e;
  SelectAndRemember(a, p);
}

void CAbstractColumnBrowserControllerImpl::ExtendToLineEnd() { ExtendToLineEndImpl(true); }

void CAbstractColumnBrowserControllerImpl::ExtendToLineEndImpl(bool scrollToCaret) {
  if (!IsVisibleRangeSet()) return;
  if (!IsCaretVisible()) RevealCaret();
  // A caret already shown at the line's end has nothing left to extend over, and its position
  // would find the next line's bounds.
  if (m_view == nullptr || !IsCaretVisible() || m_caretAtLineEnd) return;
  const int32_t caret = m_view->GetSelectionCaret();
  int32_t s = -1;
  int32_t e = -1;
  if (!GetLineBounds(caret, s, e)) return;
  bool trailing = false;
  const int32_t target = LineEndTarget(s, e, false, trailing);
  int32_t a = m_view->GetSelectionAnchor();
  int32_t ws = -1;
  int32_t we = -1;
  if (m_wordWise && GetWordBounds(a, ws, we)) a = ws;
  SelectRange(a, target, scrollToCaret, false, false);
  if (m_view == nullptr) return;
  // Comes after the selection has been set, and before the x is remembered, for the same reasons
  // as in MoveToLineEndImpl.
  if (trailing) ShowCaretAtLineEnd();
  RememberCaretX();
}

// --- Document ends ------------------------------------------------------------------

void CAbstractColumnBrowserControllerImpl::MoveToDocumentStart() {
  if (m_view == nullptr) return;
  const int32_t d = DocumentStart();
  // The raw start is selected first, with scrolling, because this works before the visible range
  // is known. Once it is known, the caret is moved on to the first real caret stop, if there is
  // one.
  SelectRange(d, d, true, true, false);
  if (!IsVisibleRangeSet()) return;
  const int32_t p = StepNormalize(d);
  if (p != -1) SelectAndRemember(p, p);
}

void CAbstractColumnBrowserControllerImpl::MoveToDocumentEnd() {
  if (!IsVisibleRangeSet()) return;
  const int32_t t = LastCaretPosition();
  if (t < 0) return;
  m_view->ShowPosition(t, 3);
  SelectAndRemember(t, t);
  // At the very end of the document the caret is drawn behind the last code, matching the trailing
  // case of LineEndTarget.
  if (m_view != nullptr && t == DocumentEnd()) ShowCaretAtLineEnd();
}

void CAbstractColumnBrowserControllerImpl::ExtendToDocumentStart() {
  if (!IsVisibleRangeSet()) return;
  const int32_t d = DocumentStart();
  // Scrolls before the first caret stop is looked up and before the selection changes. The word
  // rule for the anchor below is that of ExtendToPreviousParagraph, but applies only in word-wise
  // mode.
  m_view->ScrollToTop(d);
  const int32_t p = StepNormalize(d);
  if (p == -1 || m_view == nullptr) return;
  int32_t a = m_view->GetSelectionAnchor();
  int32_t s = -1;
  int32_t e = -1;
  if (m_view->IsSelectionEmpty() && m_wordWise && GetWordBounds(a, s, e) && a != s) a = e;
  SelectAndRemember(a, p);
}

void CAbstractColumnBrowserControllerImpl::ExtendToDocumentEnd() {
  if (!IsVisibleRangeSet()) return;
  const int32_t t = LastCaretPosition();
  if (t < 0) return;
  m_view->ShowPosition(t, 3);
  int32_t a = m_view->GetSelectionAnchor();
  int32_t s = -1;
  int32_t e = -1;
  // Only a bare caret in word-wise mode pulls the anchor back to its word's start. An existing
  // range keeps its anchor.
  if (m_view->IsSelectionEmpty() && m_wordWise && GetWordBounds(a, s, e)) a = s;
  SelectAndRemember(a, t);
}

// --- Pages --------------------------------------------------------------------------------

void CAbstractColumnBrowserControllerImpl::MovePageUp() {
  if (!IsVisibleRangeSet()) return;
  const int32_t d = DocumentStart();
  // With the document's start already on screen there is no page to scroll, so the caret goes to
  // the first stop, or to the raw start if none is found.
  if (m_view->IsPositionVisible(d, m_caretAtLineEnd)) {
    const int32_t p = StepNormalize(d);
    return SelectRange(p != -1 ? p : d, p != -1 ? p : d, false, true, false);
  }
  m_viewport->ScrollPageUp();
  if (m_view == nullptr) return;
  // After scrolling, the caret is set at the stop under the goal point, so it keeps its place on
  // screen while the text moves. Without a stop there the selection is left as it was.
  const int32_t p = m_viewport->GetCaretStopAt(GetGoalPoint());
  if (p != -1) SelectRange(p, p, false, false, false);
}

void CAbstractColumnBrowserControllerImpl::MovePageDown() {
  if (!IsVisibleRangeSet()) return;
  const int32_t t = LastCaretPosition();
  // The mirror of MovePageUp: once the last caret position is visible, the key goes there instead
  // of scrolling.
  if (t >= 0 && m_view->IsPositionVisible(t, m_caretAtLineEnd))
    return SelectRange(t, t, true, false, false);
  m_viewport->ScrollPageDown();
  if (m_view == nullptr) return;
  const int32_t p = m_viewport->GetCaretStopAt(GetGoalPoint());
  if (p != -1) SelectRange(p, p, false, false, false);
}

void CAbstractColumnBrowserControllerImpl::ExtendPageUp() {
  if (!IsVisibleRangeSet()) return;
  // With the caret out of view the key only brings it back, and the selection grows on the next
  // press.
  if (!m_view->IsPositionVisible(m_view->GetSelectionCaret(), m_caretAtLineEnd))
    return RevealCaret();
  const int32_t d = DocumentStart();
  const int32_t anchor = m_view->GetSelectionAnchor();
  if (m_viewport->IsInVisibleRange(d)) {
    const int32_t p = StepNormalize(d);
    return SelectAndRemember(anchor, p != -1 ? p : d, true, true);
  }
  m_viewport->ScrollPageUp();
  if (m_view == nullptr) return;
  ExtendSelectionTo(GetGoalPoint());
  if (m_view == nullptr) return;
  const int32_t p = m_viewport->GetCaretStopAt(GetGoalPoint());
  // Sets the range once more with the anchor saved before scrolling, so the fixed end stays put
  // whatever the steps in between did to the selection.
  if (p != -1) SelectRange(anchor, p, false, true, false);
}

void CAbstractColumnBrowserControllerImpl::ExtendPageDown() {
  if (!IsVisibleRangeSet()) return;
  if (!m_view->IsPositionVisible(m_view->GetSelectionCaret(), m_caretAtLineEnd))
    return RevealCaret();
  const int32_t anchor = m_view->GetSelectionAnchor();
  const int32_t p = PreviousStop(DocumentEnd());
  if (p != -1 && m_view->IsPositionVisible(p)) return SelectAndRemember(anchor, p);
  if (m_view->GetLastVisiblePosition() < DocumentEnd()) {
    m_viewport->ScrollPageDown();
    if (m_view == nullptr) return;
    const int32_t q = m_viewport->GetCaretStopAt(GetGoalPoint());
    // The caret end is only moved forward. If the stop under the goal point lies at or before the
    // caret, the page scrolls and the range stays, so the key cannot shrink it.
    if (q != -1 && m_view->GetSelectionCaret() < q) SelectRange(anchor, q, false, true, false);
    return;
  }
  // The document's end is already within the visible range here, so the remaining scroll is
  // followed by an extension to the last caret position.
  m_viewport->ScrollPageDown();
  if (m_view != nullptr) ExtendToDocumentEnd();
}

// --- Growing and shrinking ------------------------------------------------------------------

void CAbstractColumnBrowserControllerImpl::GrowSelection() {
  if (m_view == nullptr) return;
  m_growthMode = true;
  const int32_t anchor = m_view->GetSelectionAnchor();
  const int32_t caret = m_view->GetSelectionCaret();
  if (m_growthOrigin == -1) m_growthOrigin = anchor;
  int32_t lo = std::min(anchor, caret);
  int32_t hi = std::max(anchor, caret);
  int32_t s = -1;
  int32_t e = -1;
  if (m_view->IsSelectionEmpty()) {
    // A bare caret always starts a new growth, so an origin left from an earlier one is
    // overwritten.
    m_growthOrigin = anchor;
    int32_t p = StepNormalize(caret);
    if (p == -1) p = caret;
    const bool word = GetWordBounds(p, s, e);
    if (word && s != e) return SelectRange(s, e, false, false, false);
    // Between words the word before the caret is taken. If there is none either, growth goes on
    // with the sentence.
    if (!word && GetPreviousWordBounds(caret, s, e)) return SelectRange(s, e, false, false, false);
  }
  // The origin must lie within the selection. If the selection was changed elsewhere in the
  // meantime, the anchor takes its place.
  if (m_growthOrigin < lo || m_growthOrigin > hi) m_growthOrigin = anchor;
  // The sentence around the selection.
  GetSentenceBounds(lo, s, e);
  // The selection runs past the end of the sentence it starts in. For 50 to 90 and a sentence at
  // 40 to 70, taking the sentence would lose 70 to 90, so the selection stands in for it, adds
  // nothing, and the paragraph is tried.
  if (s < lo && e < hi) {
    s = lo;
    e = hi;
  }
  const int32_t s1 = StepNormalize(s);
  if (s1 != -1) {
    int32_t e1 = StepNormalize(e);
    if (e1 == -1) e1 = e;
    const sgutil::TMngPointer<IBrowserModel> model = m_view->GetModel();
    if (static_cast<int32_t>(
            model->GetBrowserDocument()->GetParagraphEnd(static_cast<uint32_t>(s1))) <= e1) {
      const int32_t before = PreviousStop(e1);
      // A sentence that reaches the paragraph's end is cut back by one stop, so the selection does
      // not spill over the paragraph's closing position.
      e1 = before != -1 ? before : e;
    }
    // A unit is selected only if it adds something on at least one side. Otherwise the key would
    // seem dead, so the next larger unit is tried.
    if (s1 < lo || e1 > hi) return SelectRange(s1, e1, false, false, false);
  }
  // The paragraph.
  GetParagraphBounds(lo, s, e);
  const int32_t s2 = StepNormalize(s);
  int32_t e2 = PreviousStop(e);
  if (e2 == -1) e2 = e;
  if (s2 != -1 && (s2 < lo || e2 > hi)) return SelectRange(s2, e2, false, false, false);
  // The whole text, then back to the origin.
  const int32_t d = StepNormalize(DocumentStart());
  if (d == -1) return;
  const int32_t t = LastCaretPosition();
  if (d == lo && t == hi) {
    const int32_t origin = m_growthOrigin;
    // Cleared once the cycle has closed, after a copy was taken for the collapse. ShrinkSelection
    // does nothing while the origin is -1.
    m_growthOrigin = -1;
    return SelectRange(origin, origin, false, false, false);
  }
  SelectRange(d, t, false, false, false);
}

// Walks the units of GrowSelection downward around m_growthOrigin, not around the caret, so it
// returns to the place where growth began. It needs a range and a known origin.
void CAbstractColumnBrowserControllerImpl::ShrinkSelection() {
  if (m_view == nullptr || m_view->IsSelectionEmpty() || m_growthOrigin == -1) return;
  if (StepNormalize(DocumentStart()) == -1) return;
  const int32_t lo = std::min(m_view->GetSelectionAnchor(), m_view->GetSelectionCaret());
  const int32_t hi = std::max(m_view->GetSelectionAnchor(), m_view->GetSelectionCaret());
  const int32_t origin = m_growthOrigin;
  int32_t s = -1;
  int32_t e = -1;
  GetParagraphBounds(origin, s, e);
  int32_t ps = StepNormalize(s);
  if (ps == -1) ps = s;
  int32_t pe = PreviousStop(e);
  if (pe == -1) pe = e;
  // Anything reaching beyond the origin's paragraph is first cut to that paragraph. A selection
  // equal to it passes on to the sentence.
  if (lo < ps || pe < hi) return SelectRange(ps, pe, false, false, false);
  GetSentenceBounds(origin, s, e);
  if (s < lo && hi < e) {
    s = lo;
    e = hi;
  }
  int32_t ss = StepNormalize(s);
  if (ss == -1) ss = s;
  int32_t se = StepNormalize(e);
  if (se == -1) se = e;
  const sgutil::TMngPointer<IBrowserModel> model = m_view->GetModel();
  if (static_cast<int32_t>(
          model->GetBrowserDocument()->GetParagraphEnd(static_cast<uint32_t>(ss))) <= se) {
    const int32_t before = PreviousStop(se);
    if (before != -1) se = before;
  }
  // Taken when the selection sticks out of the sentence on either side. One that equals the
  // sentence or lies inside it goes on to the word.
  if (!(ss <= lo && hi <= se)) return SelectRange(ss, se, false, false, false);
  if (!GetWordBounds(origin, s, e) || s == e) return;
  // The selection is already the word or a part of it, so the last step leaves a bare caret at the
  // origin. With no word there, the line above keeps the selection as it is.
  if (s <= lo && hi <= e) return SelectRange(origin, origin, false, false, false);
  SelectRange(s, e, false, false, false);
}

}  // namespace fenk

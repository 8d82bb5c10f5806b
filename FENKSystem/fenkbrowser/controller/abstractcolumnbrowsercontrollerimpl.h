#pragma once
// CAbstractColumnBrowserControllerImpl: the base of the controller
// strategies of the column views. It turns the events a view hands it into
// caret moves, selections, scrolling, hover feedback on links and
// graphics, the link and graphic events of the browser controller, context
// menus and the window's caret. What depends on how a view arranges its
// lines (caret rectangles, line steps, presses, hover) is left to the
// subclasses.
//
// Lifecycle: constructed by the browser window, attached to a view
// (Attach), detached before the view takes another strategy or goes
// (Detach); a detached controller may be attached again. Between the two
// the view's interfaces are valid. Whenever the controller calls out to a
// listener (the application's key, link, graphic, non-link, context-menu,
// drag and scroll listeners), the listener may replace the view, which
// detaches the controller and perhaps attaches it to another view: the
// controller then stops the operation under way and touches nothing of the
// old view.
//
// Text positions are even byte offsets, -1 for none; points are in window
// coordinates. User-interface thread only; the auto-scroll timer fires on
// that thread.

#include <cstdint>
#include <memory>
#include <utility>

#include "fenkbrowser/controller/ibrowsercontrollerstrategy.h"
#include "fenkbrowser/model/browserlisteners.h"
#include "fenkbrowser/model/textlink.h"
#include "sggui/rect.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/threads/timer.h"

namespace sggui {
class ICaret;
class IWindow;
}  // namespace sggui

namespace fenk {

class IBrowserDocument;
class CFENKCaretPositionIterator;
class IGraphicAdornment;
class ISuggestedLineBreakInfo;
struct CSelectionEndRequest;

class CAbstractColumnBrowserControllerImpl : public IBrowserControllerStrategy,
                                             public sgutil::ITimerListener {
 public:
  // FENK key codes the controller answers.
  static constexpr char16_t kEscape = 0xFD24;
  static constexpr char16_t kEnter = 0xFB68;

  // The no-link value {-1, -1, -1, 0}.
  static const CTextLink NoLink;

  // wordWise: selections made by dragging and by the line keys snap to
  // whole words. The timer needs the thread's message loop.
  explicit CAbstractColumnBrowserControllerImpl(bool wordWise);
  // Does not detach: the view does that before it lets the strategy go.
  ~CAbstractColumnBrowserControllerImpl() override;
  CAbstractColumnBrowserControllerImpl(const CAbstractColumnBrowserControllerImpl&) = delete;
  CAbstractColumnBrowserControllerImpl& operator=(const CAbstractColumnBrowserControllerImpl&) =
      delete;

  // Mouse buttons; SelectButton*, MenuButtonDown are the subclass's.
  void MenuButtonDblClick(int32_t, const sggui::CPoint&) override {}
  void MenuButtonUp(int32_t modifiers, const sggui::CPoint& point) override;
  void MiddleButtonDblClick(int32_t, const sggui::CPoint&) override {}
  void MiddleButtonDown(int32_t, const sggui::CPoint&) override {}
  void MiddleButtonUp(int32_t, const sggui::CPoint&) override {}

  // Strategy operations.
  void Detach() override;
  void Attach(IBrowserViewSite* site, IBrowserRenderState* renderState, IBrowserViewport* viewport,
              IBrowserView* view, IBrowserController* browserController) override;
  void FocusLost() override;
  void FocusGained() override;
  void GrowSelection() override;
  void EndSelectionGrowth() override { m_growthMode = false; }
  void ShrinkSelection() override;
  bool IsSelectionExtendMode() override { return false; }

  // Motion: MouseMove is the subclass's.
  void MouseEntered(int32_t, const sggui::CPoint&) override {}
  void MouseExited(int32_t modifiers) override;

  // Scroll bar: ScrollTrack and ScrollTo are the subclass's.
  void ScrollBlockIncrement(int32_t position, int32_t& newPosition) override;
  void ScrollBlockDecrement(int32_t position, int32_t& newPosition) override;
  void ScrollIncrement(int32_t position, int32_t& newPosition) override;
  void ScrollDecrement(int32_t position, int32_t& newPosition) override;

  // Exactly one of the browser context-menu listener's text, link or
  // graphic operations; (-1, -1) from the keyboard names the caret.
  void ContextMenu(const sggui::CPoint& point) override;
  void KeyTyped(const sggui::CKeyEvent& event) override;
  void SelectionChanged() override;

  // Whether a press of the select button is under way (a selection being
  // made, or a press inside the selection).
  bool IsSelectButtonDown() const { return m_selecting || m_dragPending; }
  // Whether a press inside the selection may become a drag of the selected
  // text (true at construction); otherwise it starts a new selection.
  void SetSelectionDragEnabled(bool enabled) { m_selectionDragEnabled = enabled; }
  bool IsSelectionDragEnabled() const { return m_selectionDragEnabled; }

  // The word around the caret of an empty selection; throws
  // sgutil::CException with a selection or without a word there.
  virtual std::pair<int32_t, int32_t> GetWordRangeAtCaret();

  // Caret steps; those that depend on the view's geometry are pure.
  virtual void MoveToPreviousCharacter() = 0;
  virtual void MoveToNextCharacter() = 0;
  virtual void MoveToPreviousLine() = 0;
  virtual void MoveToNextLine() = 0;
  virtual void MoveToDocumentStart();
  virtual void MoveToDocumentEnd();
  virtual void MoveToLineStart();
  virtual void MoveToLineEnd();
  virtual void MoveToNextWord();
  virtual void MoveToPreviousWord();
  virtual void MoveToNextParagraph();
  virtual void MoveToPreviousParagraph();
  virtual void MovePageUp();
  virtual void MovePageDown();
  virtual void ExtendToPreviousCharacter();
  virtual void ExtendToNextCharacter();
  virtual void ExtendToPreviousLine() = 0;
  virtual void ExtendToNextLine() = 0;
  virtual void ExtendToDocumentStart();
  virtual void ExtendToDocumentEnd();
  virtual void ExtendToLineStart();
  virtual void ExtendToLineEnd();
  virtual void ExtendToNextWord();
  virtual void ExtendToPreviousWord();
  virtual void ExtendPageUp();
  virtual void ExtendPageDown();
  virtual void ExtendToNextParagraph();
  virtual void ExtendToPreviousParagraph();

  // Geometry hooks of the subclass.
  virtual void UpdateHover(const sggui::CPoint& point, bool fireMoved) = 0;
  virtual void RememberCaretX() = 0;
  virtual sggui::CPoint GetGoalPoint() = 0;
  // Window coordinates; empty when the position is not laid out.
  virtual sggui::CRect ComputeCaretRect(int32_t position) = 0;
  // The caret after the code before the position, at the end of its line.
  virtual sggui::CRect ComputeLineEndCaretRect(int32_t position) = 0;

 protected:
  // The text hit of a point as the viewport's HitTestText gives it.
  struct CTextHit {
    int32_t kind = 1;
    int32_t caret = -1;
    int32_t lineStart = -1;
    int32_t lineLength = -1;
    int32_t x = -1;
  };

  // Moves the selection; keepGoal false keeps the goal x where it is.
  void SelectRange(int32_t anchor, int32_t caret, bool show, bool snap, bool keepGoal);
  void HoverLink(const CTextLink& link, const sggui::CPoint& point, bool highlighted, bool pressed);
  void HoverGraphic(int32_t id, const sgutil::TMngPointer<IGraphicAdornment>& adornment,
                    const sggui::CPoint& point, bool highlighted, bool pressed);
  bool FindLinkAt(int32_t position, CTextLink& link);
  // Tells the listeners of the link's kind, each only while it is still
  // registered; false when a listener detached the controller.
  bool FireLinkEvent(const CTextLink& link,
                     const CTextLinkEventListenerUtil::Listeners::Functor& firer);
  bool FireNonLinkEvent(const CNonLinkEventListenerUtil::Listeners::Functor& firer);
  void UpdateCaret(bool recompute);
  void ShowCaretAtLineEnd();
  void HideCaret();
  void ExtendSelectionTo(const sggui::CPoint& point);
  bool GetWordBounds(int32_t position, int32_t& start, int32_t& end);
  bool GetPreviousWordBounds(int32_t position, int32_t& start, int32_t& end);
  bool GetSentenceBounds(int32_t position, int32_t& start, int32_t& end);
  bool GetParagraphBounds(int32_t position, int32_t& start, int32_t& end);

  // Whether the controller is attached to a view at all.
  bool IsAttached() const { return m_view != nullptr; }
  // A token of the current attachment: a listener that detached the
  // controller (and perhaps attached it again elsewhere) changes it.
  uint64_t AttachToken() const { return m_view != nullptr ? m_attachments : 0; }
  bool StillAttached(uint64_t token) const { return token != 0 && AttachToken() == token; }

  // Iterator steps from a position, -1 for none.
  int32_t StepNormalize(int32_t position);
  int32_t StepNext(int32_t position);
  int32_t StepPrevious(int32_t position);
  int32_t PeekNextStop(int32_t position);
  int32_t PeekPreviousStop(int32_t position);
  // The previous and next stops that a subclass may refine (stops drawn
  // at the same point count once in the single-column view).
  virtual int32_t PreviousStop(int32_t position) { return StepPrevious(position); }
  virtual int32_t NextStop(int32_t position) { return StepNext(position); }

  int32_t DocumentStart();
  int32_t DocumentEnd();
  int32_t LastCaretPosition();
  // The code at the position; 0 outside the text.
  char16_t CodeAt(int32_t position);
  static bool IsBreakCode(char16_t code) {
    return code == 0xFB68 || code == 0xFB93 || code == 0xFB6A;
  }
  bool IsVisibleRangeSet();
  bool IsCaretVisible();
  void RevealCaret();
  void SelectAndRemember(int32_t anchor, int32_t caret, bool show = true, bool snap = false);
  // The line that holds the position: its start and end; false when the
  // position lies on no visible line.
  bool GetLineBounds(int32_t position, int32_t& start, int32_t& end);
  // The text hit of a point; false when no line lies there.
  bool HitText(const sggui::CPoint& point, CTextHit& hit);
  // The request end that a text hit stands for.
  CSelectionEndRequest SelectionEndOf(const CTextHit& hit) const;
  // The window's insets and the view's margins.
  sggui::CInsets WindowInsets();
  sggui::CInsets ViewMargins();
  bool IsRightToLeft() const { return m_rightToLeft; }

  // Where the end key puts the caret on the line [start, end); trailing:
  // the caret is drawn at the end of the line.
  int32_t LineEndTarget(int32_t start, int32_t end, bool peek, bool& trailing);
  // The end key's line end, shared with the subclass's override.
  void MoveToLineEndImpl(bool peek);
  void ExtendToLineEndImpl(bool scrollToCaret);

  IBrowserViewSite* m_site = nullptr;
  IBrowserRenderState* m_renderState = nullptr;
  IBrowserViewport* m_viewport = nullptr;
  IBrowserView* m_view = nullptr;
  IBrowserController* m_browserController = nullptr;
  bool m_rightToLeft = false;
  CTextLink m_hoveredLink;
  sggui::CPoint m_linkEventPoint{-1, -1};
  int32_t m_hoveredGraphicId = -1;
  sgutil::TMngPointer<IGraphicAdornment> m_hoveredGraphic;
  sggui::CPoint m_graphicEventPoint{-1, -1};
  CTextHit m_originHit;
  bool m_selecting = false;
  sgutil::CTimer m_timer;
  sggui::CPoint m_lastMousePoint{-1, -1};
  bool m_dragPending = false;
  bool m_dragStarted = false;
  int32_t m_pressPosition = -1;
  CTextHit m_pressHit;
  sggui::CPoint m_pressPoint{0, 0};
  sgutil::TMngPointer<sggui::ICaret> m_caret;
  sggui::CRect m_caretRect{0, 0, 0, 0};
  bool m_caretAtLineEnd = false;
  bool m_afterLineEndKey = false;
  int32_t m_selectionOrigin = -1;
  bool m_wordWise;
  bool m_dragSelecting = false;
  bool m_selectionDragEnabled = true;
  bool m_dragForward = true;
  bool m_inMouseMove = false;
  bool m_growthMode = false;
  int32_t m_growthOrigin = -1;
  bool m_goalUpdateSuppressed = false;

 private:
  // One step of an iterator over the view's document from a position.
  int32_t Step(int32_t position, uint32_t (CFENKCaretPositionIterator::*step)());
  void FireEnter(const sggui::CKeyEvent& event);
  void ScrollAndReport(int32_t position, int32_t& newPosition, void (IBrowserViewport::*scroll)(),
                       void (sggui::IScrollListener::*report)(int32_t, int32_t&));

  uint64_t m_attachments = 0;
};

}  // namespace fenk

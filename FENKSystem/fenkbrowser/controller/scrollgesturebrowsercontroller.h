#pragma once
// CScrollGestureBrowserController: the controller strategy of the
// single-column view. It supplies what the column base leaves to the view's
// geometry: caret rectangles, character and line steps (caret stops drawn
// at the same point count as one), the goal x that vertical moves keep,
// presses, double clicks, the right button, hover over links and graphics,
// dragging a selection with vertical auto-scrolling (one line per tick of
// the base's 10 ms one-shot timer while the pointer is above or below the
// text area), and the drag of a selection (the view's drag-gesture
// listener hears of it once).
//
// The browser window makes one and hands it to every single-column view
// it builds; the lifecycle is the base's.

#include <cstdint>

#include "fenkbrowser/controller/abstractcolumnbrowsercontrollerimpl.h"

namespace fenk {

class CScrollGestureBrowserController : public CAbstractColumnBrowserControllerImpl {
 public:
  // The fling distances of the window are accepted for its sake and not
  // used: nothing in the single-column view recognizes flings.
  CScrollGestureBrowserController(bool wordWise, int32_t horizontalFlingDistance,
                                  int32_t verticalFlingDistance);
  ~CScrollGestureBrowserController() override = default;

  void LayoutChanged() override;
  void UpdateCaretHit() override;
  void ViewResized() override;

  void SelectButtonDblClick(int32_t modifiers, const sggui::CPoint& point) override;
  void SelectButtonDown(int32_t modifiers, const sggui::CPoint& point) override;
  void SelectButtonUp(int32_t modifiers, const sggui::CPoint& point) override;
  void MenuButtonDown(int32_t modifiers, const sggui::CPoint& point) override;
  void MouseMove(int32_t modifiers, const sggui::CPoint& point) override;
  void ContextMenu(const sggui::CPoint& point) override;
  void TimerExpired() override;
  // Scrolls to the first character at or after the thumb's position, or
  // to the end of the text when none follows.
  void ScrollTrack(int32_t position) override;
  void ScrollTo(int32_t position, int32_t& newPosition) override;

  void MoveToPreviousCharacter() override;
  void MoveToNextCharacter() override;
  void MoveToPreviousLine() override;
  void MoveToNextLine() override;
  void ExtendToPreviousLine() override;
  void ExtendToNextLine() override;
  void MoveToLineEnd() override { MoveToLineEndImpl(true); }
  void ExtendToLineEnd() override { ExtendToLineEndImpl(false); }

  void UpdateHover(const sggui::CPoint& point, bool fireMoved) override;
  void RememberCaretX() override;
  sggui::CPoint GetGoalPoint() override { return m_goalPoint; }
  sggui::CRect ComputeCaretRect(int32_t position) override;
  sggui::CRect ComputeLineEndCaretRect(int32_t position) override;

 protected:
  int32_t PreviousStop(int32_t position) override;
  int32_t NextStop(int32_t position) override;

  // Whether a drag at the point runs the auto-scroll timer: above or
  // below the text area here.
  virtual bool IsBeyondScrollEdge(const sggui::CPoint& point);
  // One step of the auto-scroll while a drag lies beyond the edge.
  virtual void AutoScroll(const sggui::CPoint& point);
  // Moves the caret one line up or down at the goal x; extend keeps the
  // anchor.
  void MoveLine(bool down, bool extend);
  // Whether the point lies in the text area (inside insets and margins).
  bool IsInTextArea(const sggui::CPoint& point);
  // The graphic under the point, -1 when none.
  int32_t GraphicAt(const sggui::CPoint& point);
  sggui::CPoint RelativeToGraphic(int32_t id, const sggui::CPoint& point);
  void ClearHovers();
  bool IsLinkPressed();
  bool IsGraphicPressed();
  // A move while the button is down: the drag threshold, the direction,
  // the goal point and the timer.
  void TrackPressedMove(const sggui::CPoint& point);
  sggui::CRect ClipCaretRect(sggui::CRect rect);
  // The view's rectangle of the position (after the code before it for a
  // line end) in window coordinates, unclipped; empty when not laid out.
  sggui::CRect RawCaretRect(int32_t position, bool lineEnd);
  void RefreshHover();

  sggui::CPoint m_goalPoint{0, 0};
};

}  // namespace fenk

#pragma once
// IBrowserViewport: the geometry of a document view as a controller
// strategy needs it: what is laid out, where, and the scrolls. Positions
// are even byte offsets into the document's text, -1 for none; points and
// rectangles are in window coordinates (origin at the canvas window's outer
// top-left corner); offsets and overflows are in layout units. Operations
// that lack a layout end early with -1, false or an empty value.

#include <cstdint>

#include "fenkbrowser/layout/viewportlayout.h"
#include "fenkbrowser/layout/visibleobject.h"
#include "fenkbrowser/layout/visibleobjectlist.h"
#include "sggui/rect.h"

namespace fenk {

// Where a hit fell: before the text of its line, inside it, or after it.
enum class EHitKind : int32_t { kBefore = 0, kInside = 1, kAfter = 2 };

// One end of a selection to be resolved: mode 0 follows the caret stops
// around position (count codes on), mode 1 takes the given value, mode 2
// counts codes from position (not past a closing break).
struct CSelectionEndRequest {
  int32_t mode = 0;
  int32_t value = -1;
  int32_t position = -1;
  int32_t count = 0;
};

// ResolveSelectionEnds fills the two results.
struct CSelectionEndsRequest {
  CSelectionEndRequest start;
  CSelectionEndRequest end;
  int32_t resolvedStart = -1;
  int32_t resolvedEnd = -1;
};

class IBrowserViewport {
 public:
  virtual ~IBrowserViewport() = default;
  virtual bool IsInVisibleRange(int32_t position) = 0;
  virtual double GetTopOffset() = 0;
  virtual double GetTopScroll() = 0;
  virtual double GetBottomOverflow() = 0;
  virtual int32_t GetHorizontalOffset() = 0;
  // Columns of a view with several; nothing in a single-column view.
  virtual void ShiftColumnsBack() = 0;
  virtual void ShiftColumnsForward() = 0;
  // The window's size less its insets.
  virtual sggui::CSize GetClientSize() = 0;
  // {left inset, top inset, client size}; empty when the window is smaller
  // than its insets.
  virtual sggui::CRect GetClientRect() = 0;
  // The client size less the margins, each at least 0.
  virtual sggui::CSize GetTextAreaSize() = 0;
  virtual void ScrollLineUp() = 0;
  virtual void ScrollLineDown() = 0;
  virtual void ScrollPageUp() = 0;
  virtual void ScrollPageDown() = 0;
  virtual void ScrollTo(int32_t position) = 0;
  // The line under the point; location stays {-1, -1} when there is none.
  virtual EHitKind HitTestText(const sggui::CPoint& point, int32_t& caret, int32_t& lineStart,
                               int32_t& lineLength, int32_t& x, CLineLocation& location) = 0;
  virtual int32_t GetCaretStopAt(const sggui::CPoint& point) = 0;
  virtual int32_t GetCaretPositionAt(const sggui::CPoint& point) = 0;
  virtual void ResolveSelectionEnds(CSelectionEndsRequest& request) = 0;
  // The last position the caret can take in the document.
  virtual int32_t GetLastCaretPosition() = 0;
  // Whether the code before the position closes a paragraph or line.
  virtual bool EndsWithBreak(int32_t position) = 0;
  // References into the view, valid until its next layout.
  virtual const CVisibleRange& GetVisibleRange() = 0;
  virtual const CVisibleObjectList& GetVisibleObjects() = 0;

 protected:
  IBrowserViewport() = default;
};

}  // namespace fenk

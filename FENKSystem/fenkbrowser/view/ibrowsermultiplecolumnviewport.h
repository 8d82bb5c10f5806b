#pragma once
// IBrowserMultipleColumnViewport: the column arrangement of a view that
// shows its text in columns of a fixed width side by side, as the
// multi-column controller needs it. Columns are numbered in text order;
// x values are pixels from the left edge of the text area before the
// columns are shifted sideways, except GetColumnAtX, which takes window
// pixels with the horizontal offset added. Column numbers answered are
// always 0 .. count - 1, or -1 for none.

#include <cstdint>
#include <vector>

#include "fenkbrowser/layout/viewportlayout.h"

namespace fenk {

class IBrowserMultipleColumnViewport {
 public:
  virtual ~IBrowserMultipleColumnViewport() = default;
  virtual int32_t GetColumnCount() = 0;
  // The columns wholly on screen with the current horizontal offset.
  virtual int32_t GetFirstShownColumn() = 0;
  virtual int32_t GetLastShownColumn() = 0;
  // Columns whose whole width fits in the text area; at least 1.
  virtual int32_t GetFullColumnCount() = 0;
  virtual int32_t GetColumnWidth() = 0;
  virtual int32_t GetColumnGap() = 0;
  // How far the columns can shift to the left; never below 0.
  virtual int32_t GetMaxHorizontalOffset() = 0;
  // The first column that holds a line of the object; -1 when none.
  virtual int32_t GetColumnOfObject(int32_t objectIndex) = 0;
  // The column that holds the line of the position; the document's end
  // belongs to the last filled column. -1 when the position is not laid
  // out.
  virtual int32_t GetColumnOfPosition(int32_t position) = 0;
  // The first position of the column's first line and the end of its last
  // line; -1 for an empty or missing column.
  virtual int32_t GetColumnStart(int32_t column) = 0;
  virtual int32_t GetColumnEnd(int32_t column) = 0;
  // The last shown column that holds lines; -1 when none.
  virtual int32_t GetLastFilledShownColumn() = 0;
  virtual int32_t GetColumnAtX(int32_t x) = 0;
  virtual int32_t GetColumnX(int32_t column) = 0;
  // One range of visible-object locations per column, {-1, -1} while the
  // column is empty. Valid until the next layout.
  virtual const std::vector<CVisibleRange>& GetColumnRanges() = 0;

 protected:
  IBrowserMultipleColumnViewport() = default;
};

}  // namespace fenk

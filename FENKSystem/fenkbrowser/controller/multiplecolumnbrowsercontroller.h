#pragma once
// CMultipleColumnBrowserController: the controller strategy of the
// multi-column view. It works as the single-column strategy does, and adds
// what the column arrangement needs: Up and Down cross from the last line
// of a column to the first of the next (and back) at the same distance
// from the column's left edge, scrolling the text by a column when the
// column is not shown; Ctrl+Page Up and Down move the caret to the start
// of the previous column and before the last code of the next one (with
// Shift they extend the selection), and go to nobody else; a drag past the
// left or right edge of the client area moves the text by one column per
// tick of the base's 10 ms one-shot timer until the document's start or
// end shows.
//
// A column look-up that finds no column (a position outside the layout)
// ends the operation without a change. The browser window makes one and
// hands it to every multi-column view it builds; the lifecycle is the
// base's. Attached to a view without columns it behaves as the
// single-column strategy.

#include <cstdint>

#include "fenkbrowser/controller/scrollgesturebrowsercontroller.h"

namespace fenk {

class IBrowserMultipleColumnViewport;

class CMultipleColumnBrowserController : public CScrollGestureBrowserController {
 public:
  // FENK codes of the column keys.
  static constexpr char16_t kPreviousColumn = 0xFFC2;
  static constexpr char16_t kNextColumn = 0xFFC3;
  static constexpr char16_t kExtendToPreviousColumn = 0xFFC4;
  static constexpr char16_t kExtendToNextColumn = 0xFFC5;

  explicit CMultipleColumnBrowserController(bool wordWise);
  ~CMultipleColumnBrowserController() override = default;

  void Attach(IBrowserViewSite* site, IBrowserRenderState* renderState, IBrowserViewport* viewport,
              IBrowserView* view, IBrowserController* browserController) override;
  void Detach() override;
  void KeyTyped(const sggui::CKeyEvent& event) override;

  void MoveToPreviousLine() override;
  void MoveToNextLine() override;
  void ExtendToPreviousLine() override;
  void ExtendToNextLine() override;

  virtual void MoveToPreviousColumn();
  virtual void MoveToNextColumn();
  virtual void ExtendToPreviousColumn();
  virtual void ExtendToNextColumn();

  // Shifts the columns so that the column is shown.
  void BringColumnIntoView(int32_t column);

 protected:
  bool IsBeyondScrollEdge(const sggui::CPoint& point) override;
  void AutoScroll(const sggui::CPoint& point) override;

 private:
  // Up or down across a column's edge; false when the caret's line is not
  // at the edge of its column (the move stays in the column).
  bool CrossColumn(bool down, bool extend);
  void MoveColumn(bool next, bool extend);
  // Where Ctrl+Page Down puts the caret in a column: before its last code.
  int32_t ColumnEndTarget(int32_t column);
  // The window x of the column's left edge.
  int32_t ColumnLeft(int32_t column);

  IBrowserMultipleColumnViewport* m_columns = nullptr;
};

}  // namespace fenk

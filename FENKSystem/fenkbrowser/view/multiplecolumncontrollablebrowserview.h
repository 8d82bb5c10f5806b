#pragma once
// CMultipleColumnControllableBrowserView: the document view that shows
// the text in columns of a fixed width side by side, like a newspaper
// page, under a horizontal scroll bar. Each column goes on with the line
// after the last line of the one before; scrolling moves the text by whole
// columns. When the text area is not a whole number of columns wide, the
// last column is cut off, and the columns shift sideways by the maximum
// offset to reveal it (the shift is always 0 or the maximum). In
// right-to-left text column 0 is the rightmost and the start side of the
// shift is the maximum.
//
// Construction attaches the strategy, sets the horizontal bar's range to
// the document's positions and shows the initial position: at the bottom
// of the last column when it is the document's end (or showMode is 3),
// else centred (showMode 2) or as the mode says. Centring lays the text out
// as if the columns were half as high and never touches the window.
//
// The layout's exceptions pass through. User-interface thread only.

#include <cstdint>
#include <vector>

#include "fenkbrowser/view/abstractcontrollablebrowserviewimpl.h"
#include "fenkbrowser/view/ibrowsermultiplecolumnviewport.h"

namespace fenk {

class CMultipleColumnControllableBrowserView : public IBrowserMultipleColumnViewport,
                                               public CAbstractControllableBrowserViewImpl {
 public:
  CMultipleColumnControllableBrowserView(
      sggui::IWindow* window, IFENKWindow* fenkWindow,
      const sgutil::TMngPointer<IBrowserModel>& model,
      const sgutil::TMngPointer<IBrowserController>& browserController,
      const sgutil::TMngPointer<IBrowserControllerStrategy>& controller,
      const sgutil::TMngPointer<IDocumentStyleInfo>& styleSource,
      const sgutil::TMngPointer<ITextLinkStyleInfo>& linkStyleSource,
      const sggui::CColor& background, int32_t initialPosition,
      const sgutil::TMngPointer<IFontInfoDecider>& formattingInputA,
      const sgutil::TMngPointer<ISuggestedLineBreakInfo>& characterInfo, bool redraw,
      const sggui::CRect& margins, int32_t anchor, int32_t caret, int32_t showMode,
      const sgutil::TMngPointer<ITextPresentation>& formattingInputB, int32_t columnWidth,
      int32_t columnGap);
  ~CMultipleColumnControllableBrowserView() override;

  // --- IBrowserMultipleColumnViewport ---
  int32_t GetColumnCount() override { return m_columnCount; }
  int32_t GetFirstShownColumn() override { return m_firstShown; }
  int32_t GetLastShownColumn() override { return m_lastShown; }
  int32_t GetFullColumnCount() override { return m_fullColumnCount; }
  int32_t GetColumnWidth() override { return m_columnWidth; }
  int32_t GetColumnGap() override { return m_columnGap; }
  int32_t GetMaxHorizontalOffset() override;
  int32_t GetColumnOfObject(int32_t objectIndex) override;
  int32_t GetColumnOfPosition(int32_t position) override;
  int32_t GetColumnStart(int32_t column) override;
  int32_t GetColumnEnd(int32_t column) override;
  int32_t GetLastFilledShownColumn() override;
  int32_t GetColumnAtX(int32_t x) override;
  int32_t GetColumnX(int32_t column) override;
  const std::vector<CVisibleRange>& GetColumnRanges() override { return m_columns; }

  // Mode 0: into view; 1: column 0 starts with it; 2: centred; 3: the
  // last column ends with it.
  void ShowPosition(int32_t position, int32_t mode, bool force) override;
  using CAbstractControllableBrowserViewImpl::ShowPosition;
  // Visible means on a whole line of a shown column.
  bool IsPositionVisible(int32_t position, bool adjustHidden) override;
  using CAbstractControllableBrowserViewImpl::IsPositionVisible;
  sggui::CRect GetCaretRect(int32_t position) override;
  sggui::CRect GetGraphicBounds(int32_t graphicId) override;
  bool GetPositionAt(const sggui::CPoint& point, int32_t& position) override;
  bool GetGraphicAt(const sggui::CPoint& point, int32_t& graphicId) override;

  void LayOutFromTop(sggui::IGraphics& graphics, const CRealPoint& area) override;
  void LayOutToBottom(sggui::IGraphics& graphics, const CRealPoint& area) override;
  void DiscardHiddenObjects() override;
  void InvalidateRange(int32_t start, int32_t end) override;
  void InvalidateGraphic(int32_t graphicId) override;
  void PrepareLayout(sggui::IGraphics& graphics) override;

  // Back to offset 0, and to the maximum offset; nothing when already there
  // or when the columns fit.
  void ShiftColumnsBack() override { ShiftTo(0); }
  void ShiftColumnsForward() override { ShiftTo(GetMaxHorizontalOffset()); }
  // One column on; at the end, the cut-off column is revealed instead.
  void ScrollLineDown() override;
  void ScrollLineUp() override;
  void ScrollPageDown() override;
  void ScrollPageUp() override;
  void ScrollTo(int32_t position) override;
  using CAbstractControllableBrowserViewImpl::ScrollTo;
  EHitKind HitTestText(const sggui::CPoint& point, int32_t& caret, int32_t& lineStart,
                       int32_t& lineLength, int32_t& x, CLineLocation& location) override;
  int32_t GetCaretStopAt(const sggui::CPoint& point) override;

  void Paint(sggui::IGraphics& graphics) override;
  void Size(const sggui::CSize& size) override;

 private:
  CScrollBarRegistration m_barRegistration;
  bool IsFilled(int32_t column) const;
  void SetUpColumns(int32_t textWidth);
  int32_t TextWidth();
  int32_t StartSide() { return m_rightToLeft ? GetMaxHorizontalOffset() : 0; }
  int32_t EndSide() { return m_rightToLeft ? 0 : GetMaxHorizontalOffset(); }
  // Moves the columns to the offset and repaints; false when nothing moved.
  bool ShiftTo(int32_t offset);
  void ToggleShift();
  // The offset without repainting, and the columns wholly on screen then.
  void SetOffset(int32_t offset);
  CRealPoint ColumnArea(sggui::IGraphics& graphics, double height);
  // The height of the first object's lines above the column's first line.
  double ColumnSkip(sggui::IGraphics& graphics, int32_t column);
  // The position from which `columns` columns of the height end just
  // before `bottom` (the document's start when they reach it).
  int32_t FindTopFor(sggui::IGraphics& graphics, int32_t bottom, int32_t columns, double height);
  // Lays out the paragraph after the list's last object; false when the
  // text ends there.
  bool AppendParagraph(sggui::IGraphics& graphics, double width);
  // The column whose range holds the location; -1 when none.
  int32_t ColumnOfLocation(const CLineLocation& location);
  void Centre(int32_t position);
  void FinishScroll();

  int32_t m_columnWidth;
  int32_t m_columnGap;
  int32_t m_fullColumnCount = -1;
  int32_t m_columnCount = 0;
  std::vector<CVisibleRange> m_columns;
  int32_t m_firstShown = 0;
  int32_t m_lastShown = 0;
};

}  // namespace fenk

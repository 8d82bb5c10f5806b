#pragma once
// CSingleColumnControllableBrowserView: the document view that shows the
// text in one column under a vertical scroll bar. It lays out only the
// paragraphs that meet the text area, from a requested top or up to a
// requested bottom position; scrolls by lines moving the painted pixels
// (only the uncovered strip paints again) and by pages repainting; and
// answers where positions and graphics are.
//
// Construction attaches the strategy, sets the scroll bar's range to the
// document's positions and shows the initial position: at the bottom when
// it is the document's end (or showMode is 3), else centred (showMode 2) or
// as the mode says. Centring shrinks the window to half its height for a
// moment, with redraw off and the window hidden; size, redraw, visibility
// and focus come back on every path, exceptions included.
//
// The layout's exceptions pass through. User-interface thread only.

#include <cstdint>

#include "fenkbrowser/view/abstractcontrollablebrowserviewimpl.h"
#include "fenkbrowser/view/browserhittestresult.h"

namespace fenk {

class CSingleColumnControllableBrowserView : public CAbstractControllableBrowserViewImpl {
 public:
  CSingleColumnControllableBrowserView(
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
      const sgutil::TMngPointer<ITextPresentation>& formattingInputB);
  ~CSingleColumnControllableBrowserView() override;

  // Mode 0: into view at the nearer edge; 1: at the top; 2: centred;
  // 3: at the bottom.
  void ShowPosition(int32_t position, int32_t mode, bool force) override;
  using CAbstractControllableBrowserViewImpl::ShowPosition;
  bool IsPositionVisible(int32_t position, bool adjustHidden) override;
  using CAbstractControllableBrowserViewImpl::IsPositionVisible;
  sggui::CRect GetCaretRect(int32_t position) override;
  sggui::CRect GetGraphicBounds(int32_t graphicId) override;
  bool GetPositionAt(const sggui::CPoint& point, int32_t& position) override;

  void LayOutFromTop(sggui::IGraphics& graphics, const CRealPoint& area) override;
  void LayOutToBottom(sggui::IGraphics& graphics, const CRealPoint& area) override;
  void InvalidateRange(int32_t start, int32_t end) override;
  void InvalidateGraphic(int32_t graphicId) override;
  void PrepareLayout(sggui::IGraphics& graphics) override;

  void ShiftColumnsBack() override {}
  void ShiftColumnsForward() override {}
  void ScrollLineUp() override;
  void ScrollLineDown() override;
  void ScrollPageUp() override;
  void ScrollPageDown() override;
  void ScrollTo(int32_t position) override;
  using CAbstractControllableBrowserViewImpl::ScrollTo;
  EHitKind HitTestText(const sggui::CPoint& point, int32_t& caret, int32_t& lineStart,
                       int32_t& lineLength, int32_t& x, CLineLocation& location) override;
  int32_t GetCaretStopAt(const sggui::CPoint& point) override;

  void Paint(sggui::IGraphics& graphics) override;
  void Size(const sggui::CSize& size) override;

  // What lies under the point: a graphic (with the hovered graphic's id
  // and adornment), a text position, or nothing.
  virtual sgutil::TMngPointer<CBrowserHitTestResult> HitTest(const sggui::CPoint& point);

 private:
  CScrollBarRegistration m_barRegistration;
  void Centre(int32_t position);
  // The first line of the text area, its hidden part and what lies below
  // it: sets the visible range, the offsets and the visible positions,
  // laying out the paragraphs below that the area needs.
  void FitFrom(sggui::IGraphics& graphics, CLineLocation first, double topScroll);
  // Lays out the paragraph after the list's last object; false at the
  // document's end or when the paragraph would not move on.
  bool AppendParagraph(sggui::IGraphics& graphics);
  // Lays out the paragraph before the list's first object; the number of
  // objects put in front (0 at the document's start).
  int32_t PrependParagraph(sggui::IGraphics& graphics);
  double LineHeight(sggui::IGraphics& graphics, const CLineLocation& location);
  bool IsDocumentStartLine(const CLineLocation& location);
  // Whether the list holds nothing after the location's line.
  bool EndsDocument(const CLineLocation& location);
  // The pixel row a line is painted at, as Paint places it.
  int32_t PaintedTop(sggui::IGraphics& graphics, const CLineLocation& location);
  // Scrolls the contents toward later text (positive) or earlier text
  // (negative) by the amount, line by line; the pixels follow.
  void ScrollByAmount(sggui::IGraphics& graphics, double amount, bool includeTopMargin,
                      bool includeBottomMargin);
  void Finish();
};

}  // namespace fenk

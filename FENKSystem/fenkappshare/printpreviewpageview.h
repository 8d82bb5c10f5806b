#pragma once
// CPrintPreviewPageView: the pages of a print handler on a FENK window, in
// a grid of rows and columns fitted to the window, or at actual size after
// a click on a page (a second click goes back). It scrolls by screens of
// pages, paints each page through the handler on the window's graphics
// scaled from the printer's resolution, and tells page-change listeners
// which page is under the mouse (or first on the screen). Over a page the
// cursor is a magnifier that tells what a click does.
//
// Screen geometry is in device pixels of the window; page geometry in
// tenths of a point (723 an inch).

#include <cstdint>
#include <vector>

#include "fenkbrowser/ifenkkeylistener.h"
#include "fenkbrowser/ifenkwindow.h"
#include "sgappshare/printhandler.h"
#include "sggui/icursor.h"
#include "sggui/igraphics.h"
#include "sggui/listeners.h"
#include "sgutil/core/mngpointer.h"

namespace fenkappshare {

class CPrintPreviewPageView : public sggui::IPaintListener,
                              public sggui::IMouseButtonListener,
                              public sggui::IMouseMotionListener,
                              public sggui::IWindowListener,
                              public fenk::IFENKKeyListener {
 public:
  class IPageChangeListener {
   public:
    virtual ~IPageChangeListener() = default;
    virtual void PageChanged(int32_t page) = 0;
  };

  // Paginates on the printer graphics at once; the requested page 0 is the
  // one that holds the document's current position.
  CPrintPreviewPageView(fenk::IFENKWindow& window, sggui::IGraphics& printer,
                        sgappshare::IPrintHandler& handler, double top, double left, double bottom,
                        double right, bool twoSided, bool shortEdge, double zoomPreset,
                        int32_t rows, int32_t columns, bool fitWidth, bool zoomed,
                        int32_t requestedPage);
  ~CPrintPreviewPageView() override;
  CPrintPreviewPageView(const CPrintPreviewPageView&) = delete;
  CPrintPreviewPageView& operator=(const CPrintPreviewPageView&) = delete;

  int32_t GetFirstPage() const { return m_firstPage; }
  int32_t GetPageCount() const { return m_pageCount; }
  double GetZoomFactor() const { return m_zoom; }
  bool IsZoomed() const { return m_zoomed; }
  void AddPageChangeListener(IPageChangeListener* listener) { m_pageListeners.push_back(listener); }

  void Paint(sggui::IGraphics& graphics) override;
  void SelectButtonDown(int32_t modifiers, const sggui::CPoint& point) override;
  void MenuButtonDown(int32_t, const sggui::CPoint&) override { m_window.SetFocus(); }
  void SelectButtonDblClick(int32_t, const sggui::CPoint&) override {}
  void SelectButtonUp(int32_t, const sggui::CPoint&) override {}
  void MenuButtonDblClick(int32_t, const sggui::CPoint&) override {}
  void MenuButtonUp(int32_t, const sggui::CPoint&) override {}
  void MiddleButtonDblClick(int32_t, const sggui::CPoint&) override {}
  void MiddleButtonDown(int32_t, const sggui::CPoint&) override {}
  void MiddleButtonUp(int32_t, const sggui::CPoint&) override {}
  void MouseMove(int32_t modifiers, const sggui::CPoint& point) override;
  void MouseEntered(int32_t, const sggui::CPoint&) override {
    m_cursorState = -1;
    m_hoverPage = 0;
  }
  void MouseExited(int32_t) override;
  void LostFocus() override {}
  void GainedFocus() override {}
  void Size(const sggui::CSize& size) override;
  void Move(const sggui::CPoint&) override {}
  void Closed() override { m_handler.EndPrinting(); }
  void KeyTyped(const sggui::CKeyEvent& event) override;

  // Scrolling, as the vertical bar asks for it.
  void ScrollVerticallyTo(int32_t position);
  void LineDown() { MoveVertically(LineStep()); }
  void LineUp() { MoveVertically(-LineStep()); }
  void PageDown() { MoveVertically(PageStep()); }
  void PageUp() { MoveVertically(-PageStep()); }

 private:
  class CScrollListener : public sggui::IScrollListener {
   public:
    CScrollListener(CPrintPreviewPageView& view, bool vertical)
        : m_view(view), m_vertical(vertical) {}
    void ScrollTrack(int32_t) override {}
    void ScrollTo(int32_t position, int32_t& newPosition) override;
    void ScrollBlockIncrement(int32_t position, int32_t& newPosition) override;
    void ScrollBlockDecrement(int32_t position, int32_t& newPosition) override;
    void ScrollIncrement(int32_t position, int32_t& newPosition) override;
    void ScrollDecrement(int32_t position, int32_t& newPosition) override;

   private:
    void Horizontal(double share, int32_t& newPosition);
    CPrintPreviewPageView& m_view;
    bool m_vertical;
  };

  int32_t ClientWidth() const;
  int32_t ClientHeight() const;
  int32_t PageWidth() const;
  int32_t PageHeight() const;
  int32_t ShownColumns() const;
  int32_t ShownRows() const;
  int32_t PagesPerScreen() const { return ShownRows() * ShownColumns(); }
  int32_t GridWidth() const;
  int32_t GridHeight() const;
  int32_t ScreenHeight() const { return GridHeight() + m_topBorder + m_bottomBorder; }
  int32_t ScreenCount() const;
  int32_t ScrollPosition() const;
  bool IsTight() const { return (ClientHeight() - GridHeight()) / 2 < 12; }
  double FitZoom(int32_t rows, int32_t columns, bool fitWidth) const;
  void Relayout();
  void ClampGridX();
  void ClampGridY();
  int32_t LineStep() const;
  int32_t PageStep() const;
  void MoveVertically(int32_t delta);
  // The page under the point (its index on the screen, or -1) and where.
  int32_t PageAt(const sggui::CPoint& point, double& relativeX, double& relativeY) const;
  void Hover(const sggui::CPoint& point);
  void ShowCursor(int32_t state, const sgutil::TMngPointer<sggui::ICursor>& cursor);
  void FirePageChanged(int32_t page);
  void ShowHorizontalBar(bool show);

  fenk::IFENKWindow& m_window;
  sggui::IGraphics& m_printer;
  sgappshare::IPrintHandler& m_handler;
  sggui::CSize m_size;
  int32_t m_pageCount = 0;
  int32_t m_requestedPage;
  double m_paperWidth = 0;
  double m_paperHeight = 0;
  double m_top, m_left, m_bottom, m_right;
  bool m_twoSided;
  bool m_shortEdge;
  double m_zoomPreset;
  int32_t m_rows;
  int32_t m_columns;
  bool m_fitWidth;
  double m_zoom = 1.0;
  double m_lastFitZoom = 0;
  int32_t m_gridX = 0;
  int32_t m_gridY = 0;
  int32_t m_border = 0;
  int32_t m_topBorder = 0;
  int32_t m_bottomBorder = 0;
  bool m_zoomed;
  double m_anchorX = 0;
  double m_anchorY = 0;
  bool m_relayoutPending = true;
  int32_t m_firstPage = 1;
  int32_t m_targetPage = 1;
  std::vector<IPageChangeListener*> m_pageListeners;
  CScrollListener m_verticalListener{*this, true};
  CScrollListener m_horizontalListener{*this, false};
  bool m_horizontalShown = false;
  sgutil::TMngPointer<sggui::ICursor> m_zoomInCursor;
  sgutil::TMngPointer<sggui::ICursor> m_zoomOutCursor;
  sgutil::TMngPointer<sggui::ICursor> m_arrowCursor;
  // -1 none yet, 0 over a page while zoomed, 1 over a page while fitted,
  // 2 elsewhere.
  int32_t m_cursorState = -1;
  int32_t m_hoverPage = 0;
};

}  // namespace fenkappshare

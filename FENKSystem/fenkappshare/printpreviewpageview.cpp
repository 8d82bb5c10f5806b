/*
 * Shows the printed pages in a window as a grid of sheets, one screen of pages at a time, and
 * handles zooming and scrolling. The constructor lets the print handler count the pages; Paint
 * later calls it for the pages in view, scaled from printer to window pixels. Input only changes
 * the shared state, namely first page, grid position and zoom, and invalidates the window, so that
 * Paint draws the result and sets the scroll bars. Changes of zoom or size also need Relayout,
 * which m_relayoutPending asks for before the next drawing. Page listeners hear of the first page
 * or the one under the pointer.
 */
#include "fenkappshare/printpreviewpageview.h"

#include <algorithm>
#include <utility>

#include "fenkappshare/internal/previewcursors.h"
#include "platform/graphics/devicecontext.h"
#include "sggui/color.h"
#include "sggui/iscrollbar.h"
#include "sggui/nativewindow/win32graphics.h"

namespace fenkappshare {
namespace {

// In window pixels, like kMinimumBorder: the zoom does not scale them, so they are added after a
// page's size has been converted.
constexpr int32_t kGap = 4;
constexpr int32_t kMinimumBorder = 12;
constexpr int32_t kKeyHome = 64821;
constexpr int32_t kKeyCtrlHome = 64873;
constexpr int32_t kKeyEnd = 64828;
constexpr int32_t kKeyCtrlEnd = 64875;
constexpr int32_t kKeyUp = 64822;
constexpr int32_t kKeyDown = 64823;
constexpr int32_t kKeyLeft = 64824;
constexpr int32_t kKeyRight = 64825;
constexpr int32_t kKeyPageUp = 65463;
constexpr int32_t kKeyPageDown = 65464;

}  // namespace

// Registers with the window, reads the paper size from the printer and has the handler count the
// pages. Window, printer and handler are held by reference and must outlive the view. Layout waits
// for the first Paint.
CPrintPreviewPageView::CPrintPreviewPageView(fenk::IFENKWindow& window, sggui::IGraphics& printer,
                                             sgappshare::IPrintHandler& handler, double top,
                                             double left, double bottom, double right,
                                             bool twoSided, bool shortEdge, double zoomPreset,
                                             int32_t rows, int32_t columns, bool fitWidth,
                                             bool zoomed, int32_t requestedPage)
    : m_window(window),
      m_printer(printer),
      m_handler(handler),
      m_requestedPage(requestedPage),
      m_top(top),
      m_left(left),
      m_bottom(bottom),
      m_right(right),
      m_twoSided(twoSided),
      m_shortEdge(shortEdge),
      m_zoomPreset(zoomPreset),
      m_rows(std::max(rows, 1)),
      m_columns(std::max(columns, 1)),
      m_fitWidth(fitWidth),
      m_zoomed(zoomed) {
  m_window.AddPaintListener(this);
  m_window.AddWindowListener(this);
  m_window.AddMouseButtonListener(this);
  m_window.AddMouseMotionListener(this);
  m_window.AddFENKKeyListener(this);
  m_window.EnableVerticalScrollBar(true);
  m_window.GetVerticalScrollBar().AddScrollListener(&m_verticalListener);
  m_zoomInCursor = internal::MakeZoomInCursor();
  m_zoomOutCursor = internal::MakeZoomOutCursor();
  m_arrowCursor = internal::MakeArrowCursor();
  // A printer without a context has no paper, and so no pages.
  if (const platform::DeviceContext* context = sggui::win32::GetGraphicsHDC(printer)) {
    m_paperWidth = printer.PixelsToPointsX(context->GetDeviceCaps(platform::kPhysicalWidth));
    m_paperHeight = printer.PixelsToPointsY(context->GetDeviceCaps(platform::kPhysicalHeight));
  }
  int32_t currentPage = 0;
  m_handler.BeginPrinting(printer, m_pageCount, currentPage, m_paperWidth, m_paperHeight, top, left,
                          bottom, right, twoSided ? 1 : 0, shortEdge ? 1 : 0);
  // A request of 0 means the page the handler reported as current.
  if (m_requestedPage == 0) m_requestedPage = currentPage;
  // With 10 pages a request for 14 shows page 10. Without pages the result is still 1, so the page
  // arithmetic elsewhere can rely on a first page of at least 1.
  m_firstPage = m_targetPage = std::max(std::min(m_pageCount, m_requestedPage), 1);
  m_size = m_window.GetSize();
  m_relayoutPending = true;
  m_window.Invalidate();
}

// Undoes the constructor's registrations, as the window lives on and would otherwise call a dead
// object. The scroll listener is a member too and leaves its bar before the bar is switched off.
CPrintPreviewPageView::~CPrintPreviewPageView() {
  m_window.RemovePaintListener(this);
  m_window.RemoveWindowListener(this);
  m_window.RemoveMouseButtonListener(this);
  m_window.RemoveMouseMotionListener(this);
  m_window.RemoveFENKKeyListener(this);
  // The window may have lost its bar by now, and then there is no listener to take away.
  if (m_window.HasVerticalScrollBar())
    m_window.GetVerticalScrollBar().RemoveScrollListener(&m_verticalListener);
  ShowHorizontalBar(false);
  m_window.EnableVerticalScrollBar(false);
}

// Uses the size last stored in m_size, not the window's present one, so that one layout reckons
// with a single size. It is never negative, even if the insets exceed the window.
int32_t CPrintPreviewPageView::ClientWidth() const {
  const sggui::CInsets insets = m_window.GetInsets();
  return std::max(m_size.cx - insets.left - insets.right, 0);
}

int32_t CPrintPreviewPageView::ClientHeight() const {
  const sggui::CInsets insets = m_window.GetInsets();
  return std::max(m_size.cy - insets.top - insets.bottom, 0);
}

int32_t CPrintPreviewPageView::PageWidth() const {
  // Zoom 1.0 is actual size: paper 612 points wide takes 816 pixels in a window of 96 dots per
  // inch.
  return m_window.PointsToPixelsX(m_paperWidth * m_zoom);
}
int32_t CPrintPreviewPageView::PageHeight() const {
  return m_window.PointsToPixelsY(m_paperHeight * m_zoom);
}

// The fitted view has the column count it was given. Zoomed, or with a preset zoom, it is as many
// as fit, but at least one.
int32_t CPrintPreviewPageView::ShownColumns() const {
  if (!m_zoomed && m_zoomPreset == 0) return m_columns;
  // The last page needs no gap after it, so one gap is added to the room. Client width 1000,
  // border 12 and pages of 400 give (1000 - 24 + 4) / 404 = 2. The inner maximum keeps the divisor
  // above 0.
  return std::max((ClientWidth() - 2 * m_border + kGap) / std::max(PageWidth() + kGap, 1), 1);
}

int32_t CPrintPreviewPageView::ShownRows() const {
  if (!m_zoomed && m_zoomPreset == 0) return m_rows;
  return std::max(
      (ClientHeight() + m_bottomBorder - m_topBorder + kGap) / std::max(PageHeight() + kGap, 1), 1);
}

int32_t CPrintPreviewPageView::GridWidth() const {
  // Gaps lie only between pages: two pages of 400 take 2 * 404 - 4 = 804.
  return ShownColumns() * (PageWidth() + kGap) - kGap;
}
int32_t CPrintPreviewPageView::GridHeight() const {
  return ShownRows() * (PageHeight() + kGap) - kGap;
}

// Rounds up: 10 pages at 4 a screen give 9 / 4 + 1 = 3 screens, the last one partly filled. No
// pages give 0, since the formula alone would yield 1.
int32_t CPrintPreviewPageView::ScreenCount() const {
  return m_pageCount <= 0 ? 0 : (m_pageCount - 1) / PagesPerScreen() + 1;
}

// The vertical bar counts pixels as if all screens stood below one another. With a screen height
// of 800 and 4 pages a screen, first page 5 and a grid moved up by 100 give 100 + 800 * 1 = 900.
int32_t CPrintPreviewPageView::ScrollPosition() const {
  return (m_topBorder - m_gridY) + ScreenHeight() * ((m_firstPage - 1) / PagesPerScreen());
}

// Finds the zoom at which the grid fills the window along its tighter side, or along the width if
// fitWidth asks for it. It returns 0 if there is no paper or no room; Paint then draws no pages
// and Hover does nothing.
double CPrintPreviewPageView::FitZoom(int32_t rows, int32_t columns, bool fitWidth) const {
  const int32_t width = ClientWidth();
  const int32_t height = ClientHeight();
  if (m_paperWidth <= 0 || m_paperHeight <= 0 || width <= 0 || height <= 0) return 0;
  const double gx = m_window.PixelsToPointsX(kGap);
  const double gy = m_window.PixelsToPointsY(kGap);
  bool byWidth = fitWidth;
  if (!byWidth) {
    // Compares height to width of the grid and of the window, the gaps turned into points to match
    // the paper. A page of 612 by 792 has 1.29, a window of 800 by 600 has 0.75: the page is
    // relatively taller, so the height decides.
    byWidth =
        ((rows - 1) * gy + rows * m_paperHeight) / ((columns - 1) * gx + columns * m_paperWidth) <
        double(height) / width;
  }
  if (byWidth) {
    // The 20 pixels and the one gap too many leave 24 beside the grid, 12 on either side. That is
    // just kMinimumBorder, so a view fitted by width needs no horizontal bar.
    const int32_t reserved = columns * kGap + 20;
    return width > reserved ? m_window.PixelsToPointsX((width - reserved) / columns) / m_paperWidth
                            : 0;
  }
  // For one row in a height of 600, 576 pixels remain, which at 96 dots per inch are 432 points;
  // on paper 792 high that is a zoom of about 0.55.
  const int32_t reserved = rows * kGap + 20;
  return height > reserved ? m_window.PixelsToPointsY((height - reserved) / rows) / m_paperHeight
                           : 0;
}

// Does nothing if the state is already right, so the listener is never added twice. The bar must
// exist while a listener is added or removed, hence the opposite orders in the two branches.
void CPrintPreviewPageView::ShowHorizontalBar(bool show) {
  if (show == m_horizontalShown) return;
  if (show) {
    m_window.EnableHorizontalScrollBar(true);
    m_window.GetHorizontalScrollBar().AddScrollListener(&m_horizontalListener);
  } else {
    m_window.GetHorizontalScrollBar().RemoveScrollListener(&m_horizontalListener);
    m_window.EnableHorizontalScrollBar(false);
  }
  m_horizontalShown = show;
}

// Keeps a wide grid from leaving more than the border free at either side. With width 500, border
// 12 and grid 800, m_gridX stays between 500 - 12 - 800 = -312 and 12.
void CPrintPreviewPageView::ClampGridX() {
  const int32_t width = ClientWidth();
  m_gridX = std::min(m_gridX, m_border);
  if (m_gridX + GridWidth() < width - m_border) m_gridX = width - m_border - GridWidth();
}

void CPrintPreviewPageView::ClampGridY() {
  const int32_t height = ClientHeight();
  m_gridY = std::min(m_gridY, m_topBorder);
  if (m_gridY + GridHeight() + m_bottomBorder < height)
    m_gridY = height - m_bottomBorder - GridHeight();
}

// Works out zoom, first page, borders, grid position and scroll ranges from the window size and
// m_targetPage. The steps build on one another: the zoom sets the page size, that the grid, and
// the grid the borders and ranges. The horizontal bar starts hidden and returns only if the pages
// leave too little border.
void CPrintPreviewPageView::Relayout() {
  ShowHorizontalBar(false);
  if (!m_zoomed && m_zoomPreset == 0)
    m_zoom = m_lastFitZoom = FitZoom(m_rows, m_columns, m_fitWidth);
  const int32_t perScreen = PagesPerScreen();
  // Goes back to the first page of the target's screen: at 4 pages a screen, target 7 gives 7 - 6
  // % 4 = 5.
  m_firstPage = m_targetPage - (m_targetPage - 1) % perScreen;
  const int32_t width = ClientWidth();
  const int32_t height = ClientHeight();
  m_border = m_gridX = (width - GridWidth()) / 2;
  if (m_border < kMinimumBorder) {
    m_border = kMinimumBorder;
    // Brings the clicked spot to the middle of the window as far as the limits allow: with width
    // 500, grid 800 and anchor 0.5 the grid starts at 250 - 400 = -150.
    m_gridX = static_cast<int32_t>(width / 2 - GridWidth() * m_anchorX);
    ClampGridX();
    ShowHorizontalBar(true);
  }
  if (IsTight()) {
    m_topBorder = m_bottomBorder = kMinimumBorder;
    m_gridY = static_cast<int32_t>(height / 2 - GridHeight() * m_anchorY);
    ClampGridY();
  } else {
    m_topBorder = (height - GridHeight()) / 2;
    // Takes what is left instead of half, so that no pixel is lost: height 601 and grid 500 give
    // 50 above and 51 below.
    m_bottomBorder = height - m_topBorder - GridHeight();
    m_gridY = m_topBorder;
  }
  if (m_horizontalShown) {
    sggui::IScrollBar& bar = m_window.GetHorizontalScrollBar();
    // The end of the range is inclusive. Grid 800 and border 12 give 823; with a page size of 500
    // the bar ends at 324, which is m_border - m_gridX at the leftmost grid position of -312.
    bar.SetRange({GridWidth() + 2 * m_border - 1, 0});
    bar.SetPageSize(width);
  }
  sggui::IScrollBar& vertical = m_window.GetVerticalScrollBar();
  vertical.SetRange({std::max(ScreenHeight() * ScreenCount() - 1, 0), 0});
  vertical.SetPageSize(height);
  // An anchor counts for one layout only. A later one, such as after a change of size, starts at
  // the grid's top left corner.
  m_anchorX = m_anchorY = 0;
  m_relayoutPending = false;
}

// Brings the layout up to date if needed, sets the bars to the current position and draws the
// screen's pages. The scroll and key handlers therefore need only change the state and invalidate.
void CPrintPreviewPageView::Paint(sggui::IGraphics& graphics) {
  if (m_relayoutPending) Relayout();
  m_window.GetVerticalScrollBar().SetPosition(ScrollPosition());
  if (m_horizontalShown) m_window.GetHorizontalScrollBar().SetPosition(m_border - m_gridX);
  graphics.FillSolidRectangle(sggui::CRect(0, 0, ClientWidth(), ClientHeight()),
                              sggui::win32::GetSystemColor(1));

  const int32_t paperPixels = graphics.PointsToPixelsX(m_paperWidth);
  const int32_t paperPixelsY = graphics.PointsToPixelsY(m_paperHeight);
  double sx = 0;
  double sy = 0;
  if (m_zoom > 0 && m_pageCount > 0 && paperPixels > 0 && paperPixelsY > 0) {
    // The handler draws in printer pixels, so the factor joins the zoom with the ratio of the two
    // resolutions. A printer of 600 and a window of 96 dots per inch at zoom 0.5 give 0.5 * 96 /
    // 600 = 0.08: 600 printer pixels, one inch, become 48.
    sx = double(PageWidth()) / paperPixels *
         (m_printer.PixelsToPointsX(1) / graphics.PixelsToPointsX(1));
    sy = double(PageHeight()) / paperPixelsY *
         (m_printer.PixelsToPointsY(1) / graphics.PixelsToPointsY(1));
  }
  // Both stay 0 without paper, pages or zoom; then only the background is drawn.
  if (sx > 0 && sy > 0) {
    const sggui::CPen outline(0, sggui::CColor(sggui::kStockBlack), 1, 0, 10.0);
    const sggui::CPen margins(2, sggui::CColor(7), 1, 0, 10.0);
    const int32_t columns = ShownColumns();
    for (int32_t row = 0; row < ShownRows(); ++row) {
      for (int32_t column = 0; column < columns; ++column) {
        const int32_t page = m_firstPage + row * columns + column;
        // The last screen may have fewer pages than places.
        if (page > m_pageCount) continue;
        graphics.SetOrigin(m_gridX + column * (PageWidth() + kGap),
                           m_gridY + row * (PageHeight() + kGap));
        graphics.Scale(sx, sy);
        graphics.SetOpaque(0);
        graphics.SetReferenceGraphics(m_printer);
        const sggui::CRect paper(0, 0, graphics.PointsToPixelsX(m_paperWidth),
                                 graphics.PointsToPixelsY(m_paperHeight));
        graphics.FillSolidRectangle(paper, sggui::CColor(sggui::kStockWhite));
        graphics.SetPen(outline);
        graphics.DrawRectangle(paper);
        double top = m_top;
        double left = m_left;
        double bottom = m_bottom;
        double right = m_right;
        // The back of a sheet has its margins mirrored across the edge it is turned on. Portrait
        // paper turned on the long edge swaps left and right, so 72 and 36 become 36 and 72 on
        // page 2; on the short edge top and bottom change. Landscape is the other way round, as
        // its long edges are at top and bottom.
        if (m_twoSided && page % 2 == 0) {
          const bool portrait = m_paperHeight >= m_paperWidth;
          if (portrait ? m_shortEdge : !m_shortEdge) {
            std::swap(top, bottom);
          } else {
            std::swap(left, right);
          }
        }
        graphics.SetPen(margins);
        graphics.DrawRectangle(
            sggui::CRect(graphics.PointsToPixelsX(left), graphics.PointsToPixelsY(top),
                         graphics.PointsToPixelsX(m_paperWidth - left - right),
                         graphics.PointsToPixelsY(m_paperHeight - top - bottom)));
        m_handler.PrintPage(graphics, page);
        // Scale multiplies onto the scale in force, so it is undone before the next page;
        // otherwise the factors would pile up.
        graphics.Scale(1 / sx, 1 / sy);
        graphics.SetOrigin(0, 0);
      }
    }
  }
  FirePageChanged(m_firstPage);
  // The pages may have moved under a resting pointer, so cursor and page under it are determined
  // anew.
  Hover(m_window.GetMousePosition());
}

void CPrintPreviewPageView::FirePageChanged(int32_t page) {
  // Walks through a copy, so that a listener may add or remove listeners while it is being called.
  const std::vector<IPageChangeListener*> listeners = m_pageListeners;
  for (IPageChangeListener* listener : listeners) listener->PageChanged(page);
}

// Returns the place on the screen, counted from 0, not the page number; -1 means a gap, the border
// or an empty place. The relative position is set only on a hit: in a page of 400 that starts at
// 12, x = 112 gives 0.25.
int32_t CPrintPreviewPageView::PageAt(const sggui::CPoint& point, double& relativeX,
                                      double& relativeY) const {
  const int32_t width = PageWidth();
  const int32_t height = PageHeight();
  if (width <= 0 || height <= 0) return -1;
  const int32_t columns = ShownColumns();
  for (int32_t row = 0; row < ShownRows(); ++row) {
    for (int32_t column = 0; column < columns; ++column) {
      const int32_t index = row * columns + column;
      if (m_firstPage + index > m_pageCount) continue;
      const int32_t x = m_gridX + column * (width + kGap);
      const int32_t y = m_gridY + row * (height + kGap);
      if (sggui::CRect(x, y, width, height).Contains(point)) {
        relativeX = double(point.x - x) / width;
        relativeY = double(point.y - y) / height;
        return index;
      }
    }
  }
  return -1;
}

// Switches between the fitted and the zoomed view. A click on a page in the fitted view makes it
// the target at actual size and keeps the clicked spot as anchor; Relayout, run by the next Paint,
// turns both into a position.
void CPrintPreviewPageView::SelectButtonDown(int32_t /*modifiers*/, const sggui::CPoint& point) {
  m_window.SetFocus();
  if (m_zoomed) {
    // Cursor state 0 means the pointer is on a zoomed page; the way back then leads to the screen
    // with the page now in view.
    if (m_cursorState == 0) m_targetPage = m_firstPage;
  } else {
    double x = 0;
    double y = 0;
    const int32_t index = PageAt(point, x, y);
    if (index >= 0) {
      m_targetPage = m_firstPage + index;
      m_anchorX = x;
      m_anchorY = y;
      m_zoom = 1.0;
    }
  }
  m_zoomed = !m_zoomed;
  m_relayoutPending = true;
  m_window.Invalidate();
}

void CPrintPreviewPageView::MouseMove(int32_t /*modifiers*/, const sggui::CPoint& point) {
  Hover(point);
}

// Chooses the cursor and reports the page under the pointer, in the zoomed view the first page. It
// waits while a layout is pending, because the grid position would not yet match the zoom.
void CPrintPreviewPageView::Hover(const sggui::CPoint& point) {
  if (m_relayoutPending || m_zoom == 0) return;
  double x = 0;
  double y = 0;
  const int32_t index = PageAt(point, x, y);
  // A zoomed page reaches beyond the visible area, so lying on the page does not yet mean lying in
  // the window.
  const bool inside =
      point.x >= 0 && point.y >= 0 && point.x < ClientWidth() && point.y < ClientHeight();
  int32_t page = m_firstPage;
  // A click on a page of a view smaller than actual size zooms in; zoomed,
  // it goes back. A window so large that the fitted view is above actual
  // size turns both round.
  const bool fitEnlarges = m_lastFitZoom > 1.0;
  if (m_zoomed && inside && index >= 0) {
    ShowCursor(0, fitEnlarges ? m_zoomInCursor : m_zoomOutCursor);
  } else if (!m_zoomed && index >= 0) {
    ShowCursor(1, fitEnlarges ? m_zoomOutCursor : m_zoomInCursor);
    page = m_firstPage + index;
  } else {
    ShowCursor(2, m_arrowCursor);
  }
  if (page != m_hoverPage) {
    m_hoverPage = page;
    FirePageChanged(page);
  }
}

// State 0 is a page in the zoomed view, 1 a page in the fitted view and 2 no page. The cursor is
// set only when the state changes, not at every mouse move.
void CPrintPreviewPageView::ShowCursor(int32_t state,
                                       const sgutil::TMngPointer<sggui::ICursor>& cursor) {
  if (state == m_cursorState) return;
  m_cursorState = state;
  m_window.SetCursor(cursor);
}

void CPrintPreviewPageView::MouseExited(int32_t /*modifiers*/) {
  // Set without comparing, so the arrow is shown in any case; state 2 makes the next move onto a
  // page count as a change.
  m_cursorState = 2;
  m_window.SetCursor(m_arrowCursor);
}

void CPrintPreviewPageView::Size(const sggui::CSize& size) {
  // Showing or hiding a bar tells the window's size again, unchanged: a
  // relayout then would show and hide the bars once more, without end.
  if (size == m_size) return;
  // Stored before Relayout, whose bars may report the size again: that call must find it equal and
  // return.
  m_size = size;
  m_targetPage = m_firstPage;
  m_relayoutPending = true;
  Relayout();
  m_window.Invalidate();
}

// Goes to a position of the vertical bar and settles on one screen, since two screens are never
// shown together. The screen under the middle of the window is chosen and the grid is clamped
// within it. The callers read the position really reached from ScrollPosition.
void CPrintPreviewPageView::ScrollVerticallyTo(int32_t position) {
  const int32_t screenHeight = ScreenHeight();
  if (screenHeight <= 0 || m_pageCount <= 0) return;
  const int32_t perScreen = PagesPerScreen();
  const int32_t pageSize = m_window.GetVerticalScrollBar().GetPageSize();
  const int32_t lastFirst = (ScreenCount() - 1) * perScreen + 1;
  // With a screen height of 800, a page size of 600 and 2 pages a screen, position 900 gives (900
  // + 300) / 800 = 1 and so first page 3; the grid then lies 100 above its top position.
  const int32_t first =
      std::min(std::max((position + pageSize / 2) / screenHeight, 0) * perScreen + 1, lastFirst);
  const int32_t current = ScrollPosition();
  const int32_t oldFirst = m_firstPage;
  const int32_t oldGridY = m_gridY;
  m_firstPage = first;
  m_gridY = m_topBorder - (position - screenHeight * ((first - 1) / perScreen));
  ClampGridY();
  const int32_t result = ScrollPosition();
  // Clamping can swallow a small step. With the numbers above, going from 800 to 760 still picks
  // the screen at 800 and clamps back to 800. The step then turns to the previous screen, shown at
  // its lower end; the next branch likewise turns forward to the top of the following screen.
  if (position < current && result >= current && oldFirst > perScreen) {
    m_firstPage = oldFirst - perScreen;
    m_gridY = ClientHeight() - m_bottomBorder - GridHeight();
  } else if (position > current && result <= current && oldFirst + perScreen <= m_pageCount) {
    m_firstPage = oldFirst + perScreen;
    m_gridY = m_topBorder;
  } else if (position == current) {
    // No movement was asked for, so choosing a screen by the middle must not change the view
    // either.
    m_firstPage = oldFirst;
    m_gridY = oldGridY;
  }
  m_targetPage = m_firstPage;
  m_window.Invalidate();
}

// In a tight layout a step is one line of the document at the current zoom; otherwise a step turns
// a whole screen.
int32_t CPrintPreviewPageView::LineStep() const {
  return IsTight() ? m_window.PointsToPixelsY(m_handler.GetLineHeight() * m_zoom) : ScreenHeight();
}

int32_t CPrintPreviewPageView::PageStep() const {
  return IsTight() ? ClientHeight() / 2 : ScreenHeight();
}

// Moves relative to the present position and stays within the bar. With 3 screens of 800 and a
// page size of 600 the last target is 1800. The end is raised to 0 because std::clamp needs its
// bounds in order.
void CPrintPreviewPageView::MoveVertically(int32_t delta) {
  if (ScreenHeight() <= 0 || m_pageCount <= 0) return;
  const int32_t end =
      ScreenHeight() * ScreenCount() - m_window.GetVerticalScrollBar().GetPageSize();
  const int32_t target = std::clamp(ScrollPosition() + delta, 0, std::max(end, 0));
  ScrollVerticallyTo(target);
}

// Home, End and the sideways keys change the state here and leave the switch to invalidate; the
// other handled keys return once their scroll function has run. Without pages or a screen height
// the keys do nothing.
void CPrintPreviewPageView::KeyTyped(const sggui::CKeyEvent& event) {
  if (m_pageCount <= 0 || ScreenHeight() <= 0) return;
  const int32_t width = ClientWidth();
  switch (event.GetKeyCode()) {
    case kKeyHome:
    case kKeyCtrlHome:
      m_firstPage = m_targetPage = 1;
      m_gridY = m_topBorder;
      break;
    case kKeyEnd:
    case kKeyCtrlEnd:
      // Goes to the first page of the last screen: 10 pages at 4 a screen give (3 - 1) * 4 + 1 =
      // 9. The next line moves the grid to its lower end, and the clamp brings it back to the top
      // position if the screen is no taller than the window.
      m_firstPage = m_targetPage = (ScreenCount() - 1) * PagesPerScreen() + 1;
      m_gridY = m_topBorder - (ScreenHeight() - ClientHeight() - 1);
      ClampGridY();
      break;
    case kKeyUp:
      LineUp();
      return;
    case kKeyDown:
      LineDown();
      return;
    case kKeyLeft:
    case kKeyRight:
      if (!m_horizontalShown) return;
      // Left moves the grid to the right, which uncovers what lies to the left: at a width of 500
      // by 100 pixels.
      m_gridX += static_cast<int32_t>((event.GetKeyCode() == kKeyLeft ? 0.2 : -0.2) * width);
      ClampGridX();
      break;
    case kKeyPageUp:
      PageUp();
      return;
    case kKeyPageDown:
      PageDown();
      return;
    default:
      return;
  }
  m_window.Invalidate();
}

// Moves the grid by a share of the window's width; a positive share uncovers what lies to the
// left. The position is returned after the clamp, so that the bar's thumb stops where the pages
// do.
void CPrintPreviewPageView::CScrollListener::Horizontal(double share, int32_t& newPosition) {
  m_view.m_gridX += static_cast<int32_t>(share * m_view.ClientWidth());
  m_view.ClampGridX();
  newPosition = m_view.m_border - m_view.m_gridX;
  m_view.m_window.Invalidate();
}

void CPrintPreviewPageView::CScrollListener::ScrollTo(int32_t position, int32_t& newPosition) {
  if (m_vertical) {
    m_view.ScrollVerticallyTo(position);
    newPosition = m_view.ScrollPosition();
  } else {
    // The reverse of m_border - m_gridX: with border 12, position 100 puts the grid at -88. The
    // call with share 0 then only clamps, reports and invalidates.
    m_view.m_gridX = m_view.m_border - position;
    Horizontal(0, newPosition);
  }
}

void CPrintPreviewPageView::CScrollListener::ScrollBlockIncrement(int32_t, int32_t& newPosition) {
  // Four fifths of the width, so that a strip of the former view stays in sight.
  if (!m_vertical) return Horizontal(-0.8, newPosition);
  m_view.PageDown();
  newPosition = m_view.ScrollPosition();
}

void CPrintPreviewPageView::CScrollListener::ScrollBlockDecrement(int32_t, int32_t& newPosition) {
  if (!m_vertical) return Horizontal(0.8, newPosition);
  m_view.PageUp();
  newPosition = m_view.ScrollPosition();
}

void CPrintPreviewPageView::CScrollListener::ScrollIncrement(int32_t, int32_t& newPosition) {
  // A fifth of the width, the same distance as the arrow keys take in KeyTyped.
  if (!m_vertical) return Horizontal(-0.2, newPosition);
  m_view.LineDown();
  newPosition = m_view.ScrollPosition();
}

void CPrintPreviewPageView::CScrollListener::ScrollDecrement(int32_t, int32_t& newPosition) {
  if (!m_vertical) return Horizontal(0.2, newPosition);
  m_view.LineUp();
  newPosition = m_view.ScrollPosition();
}

}  // namespace fenkappshare

/*
 * Lays a range of a document out in columns and draws it page by page with a footer.
 * CBrowserDocumentAdaptor limits reading to the range, and the handler builds its model, styles
 * and formatter over that adaptor. CountPages and BeginPrinting both measure through Paginate;
 * BeginPrinting also records where each column starts, which PrintPage needs, so it has to run
 * first. PrintPage lays its columns out again from those starts with the same measuring graphics.
 * The paragraph cache is shared by all of them and rebuilt when the column width or pixel size
 * changes.
 */
#include "fenkappshare/printhandler.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "fenkappshare/internal/printstyles.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbrowser/model/additionalstylebrowsermodeladaptor.h"
#include "fenkbrowser/text/fenkpreparedtext.h"
#include "fenkbrowser/text/textpresentations.h"
#include "fenkbrowser/view/drawprocessor.h"
#include "sgutil/core/exception.h"
#include "sgutil/messages/trace.h"

namespace fenkappshare {
namespace {

constexpr char16_t kTraceCategory[] = u"\\\\fenk\\PrintHandler";
constexpr char16_t kEllipsis[] = {0x0843, 0x0843, 0x0843};

// Columns are drawn without a bottom: the layout already cut them to the
// page.
constexpr double kUnboundedColumnHeight = 1e7;

// Converts to device pixels and back, so that the position falls on the device's pixel grid.
double Snap(double points, bool horizontal, const sggui::IGraphics& graphics) {
  return horizontal ? graphics.PixelsToPointsX(graphics.PointsToPixelsX(points))
                    : graphics.PixelsToPointsY(graphics.PointsToPixelsY(points));
}

}  // namespace

CBrowserDocumentAdaptor::CBrowserDocumentAdaptor(fenk::IBrowserDocument& document, uint32_t a,
                                                 uint32_t b)
    : m_document(document) {
  // Equal ends stand for the whole document. Otherwise an end of 0 means the document's end, so
  // 200 and 0 cover everything from byte 200 on.
  if (a == b) {
    m_start = 0;
    m_end = document.GetTextLength();
  } else {
    m_start = a;
    m_end = b == 0 ? document.GetTextLength() : b;
  }
}

uint32_t CBrowserDocumentAdaptor::ReadText(char16_t* buffer, uint32_t count, uint32_t position) {
  // Positions are bytes and counts are codes: with the end at 100, a read at 90 gets at most 5
  // codes. The comparison comes first because the unsigned subtraction would wrap for a position
  // past the end.
  const uint32_t left = position < m_end ? (m_end - position) / 2 : 0;
  return m_document.ReadText(buffer, std::min(count, left), position);
}

// Gives the size of style 27, or 120 when there are no styles, that style is missing or cannot be
// read, or its size is 0.
double BodyTextFontSize(fenk::IDocumentStyleInfo* styleInfo) {
  constexpr int32_t kBodyStyle = 27;
  constexpr double kDefaultFontSize = 120;
  if (styleInfo == nullptr) return kDefaultFontSize;
  try {
    if (!styleInfo->HasStyle(kBodyStyle)) return kDefaultFontSize;
    // The size's top bit is a flag, not part of it.
    const int32_t size =
        styleInfo->GetStyle(kBodyStyle).GetStyleData().Get(fenk::EStyleValue::Value02) & 0x7FFFFFFF;
    return size > 0 ? size : kDefaultFontSize;
  } catch (const sgutil::CException&) {
    return kDefaultFontSize;
  }
}

// The count is in codes and the range in bytes, so start 10 and count 15 end at 40. The document,
// model and style information are not owned and must outlive the handler. The members are built in
// order of use: the range first, then the model and styles, and last the formatter that refers to
// the range and styles.
CPrintHandler::CPrintHandler(fenk::IBrowserModel* model, fenk::IBrowserDocument& document,
                             uint32_t rangeStart, uint32_t count, uint32_t currentPosition,
                             fenk::IDocumentStyleInfo* styleInfo,
                             const sgutil::TMngPointer<fenk::IFontInfoDecider>& decider,
                             const sgutil::TMngPointer<fenk::IFontScriptMap>& map,
                             const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& extraStyles,
                             uint32_t columns, double columnGap, bool pageNumbers,
                             const fenk::CFENKString& title, int32_t lineBetweenColumns,
                             double footerBandHeight, double footerFontSize)
    : m_rangeStart(rangeStart),
      m_rangeEnd(rangeStart + 2 * count),
      m_currentPosition(currentPosition),
      m_styleInfo(styleInfo),
      m_decider(decider),
      m_map(map),
      m_extraStyles(extraStyles),
      m_columns(std::max<uint32_t>(columns, 1)),
      m_columnGap(columnGap),
      m_pageNumbers(pageNumbers),
      m_title(title),
      m_lineBetweenColumns(lineBetweenColumns),
      m_footer(pageNumbers || !title.empty()),
      m_footerBandHeight(footerBandHeight),
      m_footerFontSize(footerFontSize) {
  if (document.GetProperties() != nullptr) m_language = document.GetProperties()->GetLanguage();
  m_rightToLeft = fenk::IsRightToLeftLanguage(m_language);
  m_range = std::make_unique<CBrowserDocumentAdaptor>(document, m_rangeStart, m_rangeEnd);
  // No codes stand for the whole document: the pages are laid out over what
  // the adaptor shows.
  m_rangeStart = m_range->GetStartPosition();
  m_rangeEnd = m_range->GetEndPosition();
  // Paper shows the same attribute colours and markup styles as the views,
  // so the model the pages draw from is wrapped like theirs.
  sgutil::TMngPointer<fenk::IBrowserModel> inner;
  if (model != nullptr) {
    inner = sgutil::TMngPointer<fenk::IBrowserModel>(new CBrowserModelAdaptor(*m_range, *model));
  } else {
    // The deleter does nothing because m_range owns the adaptor; this pointer merely lends it to
    // the model.
    inner = sgutil::TMngPointer<fenk::IBrowserModel>(new fenk::CBrowserModel(
        sgutil::TMngPointer<fenk::IBrowserDocument>(m_range.get(), [](void*) {}),
        sgutil::TMngPointer<fenk::ITextLinkProvider>(new fenk::CTextLinkProviderAdapter())));
  }
  m_model = std::make_unique<fenk::CAdditionalStyleBrowserModelAdaptor>(std::move(inner));
  m_styles = std::make_unique<internal::CPrintStyles>(m_styleInfo, m_map);
  // Paper shows no paragraph ends, style markers or hidden regions.
  m_formatter = std::make_unique<fenk::CLineFormatter>(
      *m_range, *m_styles, fenk::CLineFormatter::kNone, fenk::CLineFormatter::kNone, m_decider,
      sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CPrintTextPresentation()),
      sgutil::TMngPointer<fenk::CFENKPreparedText::IAttributeChange>(),
      fenk::CLineFormatter::kNone);
}

// Takes things down in the reverse order of use: the cache and formatter go before the styles,
// model and range they were built from.
CPrintHandler::~CPrintHandler() {
  m_cache.Clear();
  m_formatter.reset();
  m_styles.reset();
  m_model.reset();
  m_range.reset();
}

// Takes margins and footer band off the paper and shares the remaining width out: 5000 wide with
// two columns and a gap of 120 gives (5000 - 120) / 2 = 2440 each. The paper size must be set
// before the call.
CPrintHandler::Geometry CPrintHandler::ComputeGeometry(double top, double left, double bottom,
                                                       double right) const {
  Geometry geometry;
  geometry.contentWidth = m_paperWidth - left - right;
  geometry.contentHeight = m_paperHeight - top - bottom - (m_footer ? m_footerBandHeight : 0);
  geometry.columnWidth = (geometry.contentWidth - m_columnGap * (m_columns - 1)) / m_columns;
  return geometry;
}

// Refuses columns smaller than one device pixel either way, and sizes that are not finite. The
// callers check this before they lay anything out or divide by the content height.
bool CPrintHandler::IsUsable(const sggui::IGraphics& graphics, const Geometry& geometry) const {
  return std::isfinite(geometry.columnWidth) && std::isfinite(geometry.contentHeight) &&
         geometry.columnWidth >= graphics.PixelsToPointsX(1) &&
         geometry.contentHeight >= graphics.PixelsToPointsY(1);
}

void CPrintHandler::PrepareLayout(const sggui::IGraphics& graphics, const Geometry& geometry) {
  // Counting, printing and the preview may use different devices; the
  // columns of a page must come out as they were counted.
  const double pixelX = graphics.PixelsToPointsX(1);
  const double pixelY = graphics.PixelsToPointsY(1);
  // The column height is not part of the key, since the cache is built from the width alone and
  // the height is passed in with each column.
  if (geometry.columnWidth == m_cacheWidth && pixelX == m_cachePixelX && pixelY == m_cachePixelY)
    return;
  m_cache.Clear();
  fenk::BuildParagraphLayoutCache(graphics, *m_formatter, *m_model, geometry.columnWidth, m_cache);
  m_cacheWidth = geometry.columnWidth;
  m_cachePixelX = pixelX;
  m_cachePixelY = pixelY;
}

// Lays out one column from a byte position and returns the objects that belong to it. The list can
// hold more than the range covers, so callers must go by the range's indexes, and must first test
// the list for being empty.
fenk::CVisibleRange CPrintHandler::LayOutColumn(const sggui::IGraphics& graphics,
                                                const Geometry& geometry, uint32_t start,
                                                fenk::CVisibleObjectList& list) {
  list.Clear();
  // Columns end with whole objects: the next column starts where the last
  // one ends, so that a graphic and the lines that float beside it stay
  // together.
  fenk::CVisibleRange range =
      fenk::LayOutDown(graphics, *m_formatter, *m_model, m_cache, list, start, m_rangeEnd,
                       {geometry.columnWidth, geometry.contentHeight}, false, false);
  if (list.IsEmpty()) return {};
  if (range.FirstLocation.objectIndex < 0) range.FirstLocation = {0, 0};
  // An object taller than the column gets the column to itself.
  if (range.LastLocation.objectIndex < range.FirstLocation.objectIndex) {
    range.LastLocation = {range.FirstLocation.objectIndex, 0};
  }
  // A graphic below a paragraph reports the end of its text, where the next
  // column would start after it: one that does not fit takes the
  // paragraph's last line along into the next column, or, when that line is
  // all the column holds, stays in this one, cut by its bottom, rather than
  // be lost.
  const int32_t last = range.LastLocation.objectIndex;
  if (last + 1 < list.GetSize()) {
    const fenk::CVisibleObject& after = list.GetAt(last + 1);
    if (!after.HasText() && after.GetAdornment().Kind == fenk::kGraphicBelow) {
      range.LastLocation = {last > range.FirstLocation.objectIndex ? last - 1 : last + 1, 0};
    }
  }
  return range;
}

// Walks the range column by column and adds up the height used. Each column before the last counts
// with the full content height, the last one with what it holds. If starts is given, it receives
// the start of each following column; the first start is the caller's to add.
void CPrintHandler::Paginate(sggui::IGraphics& graphics, const Geometry& geometry, double& total,
                             std::vector<uint32_t>* starts, bool dropTrailingEmpty) {
  total = 0;
  PrepareLayout(graphics, geometry);
  fenk::CVisibleObjectList list;
  uint32_t start = m_rangeStart;
  for (;;) {
    const fenk::CVisibleRange range = LayOutColumn(graphics, geometry, start, list);
    if (list.IsEmpty()) return;
    const int32_t first = range.FirstLocation.objectIndex;
    const int32_t last = range.LastLocation.objectIndex;
    const uint32_t next = list.GetAt(last).GetEndPosition();
    // Without this test a column that ends where it began would be laid out again forever. The
    // total so far stands.
    if (next <= start) {
      sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, kTraceCategory,
                            u"The layout made no progress at %u.", start);
      return;
    }
    if (next < m_rangeEnd) {
      total += geometry.contentHeight;
      if (starts != nullptr) starts->push_back(next);
      start = next;
      continue;
    }
    int32_t end = last;
    // Printing leaves out objects of zero width at the very end, so that blank last lines do not
    // add a page of their own.
    if (dropTrailingEmpty) {
      while (end >= first && list.GetAt(end).GetWidth(graphics) == 0) --end;
    }
    // An object taller than the column fills the column, no more.
    double height = 0;
    for (int32_t i = first; i <= end; ++i) height += list.GetAt(i).GetHeight(graphics);
    total += std::min(height, geometry.contentHeight);
    return;
  }
}

void CPrintHandler::CountPages(sggui::IGraphics& graphics, int32_t& pageCount, double paperWidth,
                               double paperHeight, double top, double left, double bottom,
                               double right) {
  pageCount = 0;
  if (m_range->GetTextLength() == 0) return;
  m_paperWidth = paperWidth;
  m_paperHeight = paperHeight;
  const Geometry geometry = ComputeGeometry(top, left, bottom, right);
  if (!IsUsable(graphics, geometry)) return;
  double total = 0;
  Paginate(graphics, geometry, total, nullptr, false);
  // The total is in column heights: 2500 over a height of 1000 and 2 columns is 1.25, plus 1 and
  // rounded down makes 2 pages.
  pageCount = static_cast<int32_t>(std::floor(total / geometry.contentHeight / m_columns + 1));
}

// Prepares everything PrintPage reads: margins, paper, duplex flags, column starts and page count.
// When the range is empty or the geometry unusable, the page count stays 0 and PrintPage draws
// nothing.
void CPrintHandler::BeginPrinting(sggui::IGraphics& graphics, int32_t& pageCount,
                                  int32_t& currentPage, double paperWidth, double paperHeight,
                                  double top, double left, double bottom, double right,
                                  int32_t duplex, int32_t shortEdge) {
  pageCount = 0;
  currentPage = 0;
  m_pageCount = 0;
  m_pageStarts.clear();
  if (m_range->GetTextLength() == 0) return;
  // Kept as a plain pointer for measuring in PrintPage, so this graphics must live until the last
  // page is drawn.
  m_graphics = &graphics;
  m_twoSided = duplex != 0;
  m_shortEdge = shortEdge != 0;
  m_paperWidth = paperWidth;
  m_paperHeight = paperHeight;
  // Each margin grows by one device pixel. The grown values are stored, and PrintPage computes its
  // geometry from them, so its columns have the size that was paginated here.
  m_top = top + graphics.PixelsToPointsY(1);
  m_bottom = bottom + graphics.PixelsToPointsY(1);
  m_left = left + graphics.PixelsToPointsX(1);
  m_right = right + graphics.PixelsToPointsX(1);
  const Geometry geometry = ComputeGeometry(m_top, m_left, m_bottom, m_right);
  if (!IsUsable(graphics, geometry)) return;
  // One entry per column, not per page: with 2 columns, page 2 begins at index 2.
  m_pageStarts.push_back(m_rangeStart);
  double total = 0;
  Paginate(graphics, geometry, total, &m_pageStarts, true);
  // Rounds up, so 1.25 makes 2 pages; the lower limit covers a document whose height is 0 once its
  // trailing empty lines are dropped.
  pageCount =
      std::max(static_cast<int32_t>(std::ceil(total / geometry.contentHeight / m_columns)), 1);
  // Finds the column that holds the current position. With starts 0, 400, 900 and 1300, position
  // 950 gives index 3, and with 2 columns (3 - 1) / 2 + 1 = page 2. The clamp catches positions
  // outside the range.
  const auto above = std::upper_bound(m_pageStarts.begin(), m_pageStarts.end(), m_currentPosition);
  const auto index = static_cast<int32_t>(above - m_pageStarts.begin());
  currentPage = std::clamp((index - 1) / static_cast<int32_t>(m_columns) + 1, 1, pageCount);
  m_pageCount = pageCount;

  // A single page shows no number; when that leaves no footer, the page
  // takes the band's height for its text.
  if (pageCount == 1 && m_pageNumbers) {
    m_pageNumbers = false;
    const bool footer = m_footer;
    m_footer = !m_title.empty();
    if (footer && !m_footer) {
      m_graphics = nullptr;
      // Lays everything out again with the taller column. The page numbers are already off, so
      // this cannot repeat a second time. It passes the original margins, because the stored ones
      // already contain the extra pixel.
      BeginPrinting(graphics, pageCount, currentPage, paperWidth, paperHeight, top, left, bottom,
                    right, duplex, shortEdge);
    }
  }
}

void CPrintHandler::PrintPage(sggui::IGraphics& graphics, int32_t page) {
  if (m_range->GetTextLength() == 0 || m_graphics == nullptr || page < 1 || page > m_pageCount)
    return;
  double top = m_top;
  double left = m_left;
  double bottom = m_bottom;
  double right = m_right;
  const bool portrait = m_paperHeight >= m_paperWidth;
  // Decides how the back of a sheet is mirrored: top and bottom change places for portrait paper
  // bound on the short edge or landscape paper bound on the long edge, left and right in the other
  // two cases.
  const bool flip = portrait ? m_shortEdge : !m_shortEdge;
  const bool mirrored = m_twoSided && page % 2 == 0;
  if (mirrored && flip) std::swap(top, bottom);
  if (mirrored && !flip) std::swap(left, right);
  const bool leftRightMirrored = mirrored && !flip;
  // Uses the margins as stored, not as swapped; a swap leaves their sums, and with them the column
  // size, unchanged.
  const Geometry geometry = ComputeGeometry(m_top, m_left, m_bottom, m_right);
  if (!IsUsable(*m_graphics, geometry)) return;

  const sggui::CPen pen(0, sggui::CColor(sggui::kStockBlack), 1, 0, 10.0);
  PrepareLayout(*m_graphics, geometry);
  fenk::CVisibleObjectList list;
  for (uint32_t i = 0; i < m_columns; ++i) {
    // The second column (i = 1) of page 3 with 2 columns is entry 1 + 2 * 2 = 5. Running past the
    // entries ends the columns of a last page that is not full.
    const size_t k = i + size_t{m_columns} * static_cast<size_t>(page - 1);
    if (k >= m_pageStarts.size()) break;
    const fenk::CVisibleRange range = LayOutColumn(*m_graphics, geometry, m_pageStarts[k], list);
    if (list.IsEmpty()) return;
    // Every column but the document's last is spread to the full height.
    if (k + 1 < m_pageStarts.size())
      fenk::SpreadExtraHeight(*m_graphics, list, range, geometry.contentHeight);
    // Right-to-left text fills the columns from the right: of three, the first in reading order is
    // drawn at place 2.
    const uint32_t visual = m_rightToLeft ? m_columns - 1 - i : i;
    const double x = left + (m_columnGap + geometry.columnWidth) * visual;
    // The views' processor, without selection, hover, link colours or end
    // mark: paper shows the text with its adornments and graphics.
    fenk::CDrawProcessor processor(
        graphics, 0, top, 0, kUnboundedColumnHeight, geometry.columnWidth, kUnboundedColumnHeight,
        x, top, true, -1, -1, false, false, -1, sgutil::TMngPointer<fenk::IGraphicAdornment>(),
        fenk::CTextLink(), nullptr, *m_model, false, false, sggui::CColor());
    // Drawing goes to the page's graphics, but measuring stays with the one from BeginPrinting, so
    // that lines keep the widths they were broken at.
    processor.SetMeasureGraphics(*m_graphics);
    list.ProcessRange(processor, range.FirstLocation.objectIndex, range.LastLocation.objectIndex);
    if (m_lineBetweenColumns != 0 && i > 0) {
      // The middle of the gap before column i: left 500, width 2440 and gap 120 put the first line
      // at 500 + 2560 - 60 = 3000. The gaps lie at the same places for either reading direction.
      const double lineX = (m_columnGap + geometry.columnWidth) * i + left - m_columnGap / 2;
      graphics.SetPen(pen);
      graphics.DrawLine(graphics.PointsToPixelsX(lineX), graphics.PointsToPixelsY(top),
                        graphics.PointsToPixelsX(lineX),
                        graphics.PointsToPixelsY(top + geometry.contentHeight));
    }
  }
  if (m_footer) {
    // Puts the rule above the footer text by half of what the font size leaves of the band: paper
    // 7920, bottom margin 500, band 300 and size 100 give 7120 + 100 = 7220.
    const double ruleY = std::trunc(m_paperHeight - bottom - m_footerBandHeight +
                                    (m_footerBandHeight - m_footerFontSize) / 2);
    graphics.SetPen(pen);
    graphics.DrawLine(graphics.PointsToPixelsX(left), graphics.PointsToPixelsY(ruleY),
                      graphics.PointsToPixelsX(m_paperWidth - right),
                      graphics.PointsToPixelsY(ruleY));
  }
  DrawFooter(graphics, page, leftRightMirrored, top, left, bottom, right, geometry);
}

void CPrintHandler::DrawFooter(sggui::IGraphics& graphics, int32_t page, bool leftRightMirrored,
                               double /*top*/, double left, double bottom, double /*right*/,
                               const Geometry& geometry) {
  // The number is prepared before the title because its width decides how much room the title
  // gets; it stays 0 when no number is shown.
  double numberWidth = 0;
  if (m_pageNumbers) {
    const std::string digits = std::to_string(page);
    fenk::CFENKString codes;
    try {
      codes = fenk::WStringToFENK(std::u16string(digits.begin(), digits.end()), m_language, 0);
    } catch (const sgutil::CException&) {
      // If the digits cannot be converted for the document's language, they are converted with
      // language 0, so that the page still gets its number.
      codes = fenk::WStringToFENK(std::u16string(digits.begin(), digits.end()), 0, 0);
    }
    fenk::CFENKPreparedText number;
    number.Prepare(*m_graphics, m_footerFontSize, codes.data(), static_cast<uint32_t>(codes.size()),
                   0xFFFF, m_rightToLeft, m_decider, geometry.contentWidth,
                   leftRightMirrored ? 2 : 3, nullptr, nullptr, nullptr, 3, nullptr, 0);
    // The line's lower edge sits on the bottom margin. The top is snapped to a pixel before the
    // ascent is added to reach the baseline.
    const double y = Snap(m_paperHeight - bottom - number.GetLineHeight(), false, graphics);
    number.Draw(graphics, Snap(left, true, graphics), y + number.GetAscent(), false);
    numberWidth = number.GetUsedWidth() - number.GetHangingBlankWidth();
  }
  if (!m_title.empty()) {
    fenk::CFENKPreparedText title;
    // The title gets the content width less the number and half a font size of space: 5000 - 50 -
    // 200 = 4750 for size 100 and a number 200 wide.
    title.Prepare(*m_graphics, m_footerFontSize, m_title.data(),
                  static_cast<uint32_t>(m_title.size()), m_language, m_rightToLeft, m_decider,
                  geometry.contentWidth - m_footerFontSize / 2 - numberWidth,
                  leftRightMirrored ? 3 : 2, nullptr, nullptr, nullptr, 1, kEllipsis, 3);
    const double y = Snap(m_paperHeight - bottom - title.GetLineHeight(), false, graphics);
    // On pages mirrored left to right the title starts after the number and the space; on the
    // others it starts at the left margin.
    const double x = left + (leftRightMirrored ? m_footerFontSize / 2 + numberWidth : 0);
    title.Draw(graphics, Snap(x, true, graphics), y + title.GetAscent(), false);
  }
}

}  // namespace fenkappshare

/*
 * Builds the rectangles a page is made of and answers their positions, sizes and line hits. The x
 * of a part that a constructor is not given stays -1.0, which HasText and HasGraphic test and most
 * queries branch on. A one-line object keeps its text in m_firstLine alone; given a vector, the
 * object fills m_lines too, and the line queries then use that. Height and width are worked out on
 * first request and kept, or given at construction, and a height set from outside carries on into
 * GetLinesHeight.
 */
#include "fenkbrowser/layout/visibleobject.h"

#include <stdexcept>

#include "sggui/igraphics.h"

namespace fenk {
namespace {

[[noreturn]] void ThrowBadLineIndex() { throw std::out_of_range("invalid vector<T> subscript"); }

// Runs inside the initializer list, so an empty vector throws before the object exists and front()
// is not reached on it.
const CFormattedLine& FirstOf(const std::vector<CFormattedLine>& lines) {
  if (lines.empty()) ThrowBadLineIndex();
  return lines.front();
}

}  // namespace

CVisibleObject::CVisibleObject(const CFormattedLine& line) : m_textX(0), m_firstLine(line) {}

CVisibleObject::CVisibleObject(const CGraphicAdornmentEntry& entry, double x, double width,
                               double height)
    : m_graphicX(x),
      m_graphicY(0),
      m_graphicWidth(width),
      m_graphicHeight(height),
      m_adornment(entry) {}

CVisibleObject::CVisibleObject(const sggui::IGraphics& graphics, const CFormattedLine& line,
                               double textX, double textY, const CGraphicAdornmentEntry& entry,
                               double graphicX, double graphicY, double graphicWidth,
                               double graphicHeight)
    : m_textX(graphics.SnapPointsX(textX)),
      m_textY(graphics.SnapPointsY(textY)),
      m_firstLine(line),
      m_graphicX(graphicX),
      m_graphicY(graphicY),
      m_graphicWidth(graphicWidth),
      m_graphicHeight(graphicHeight),
      m_adornment(entry) {}

CVisibleObject::CVisibleObject(const sggui::IGraphics& graphics,
                               const std::vector<CFormattedLine>& lines, double textX, double textY,
                               const CGraphicAdornmentEntry& entry, double graphicX,
                               double graphicY, double graphicWidth, double graphicHeight)
    : m_textX(graphics.SnapPointsX(textX)),
      m_textY(graphics.SnapPointsY(textY)),
      m_firstLine(FirstOf(lines)),
      m_graphicX(graphicX),
      m_graphicY(graphicY),
      m_graphicWidth(graphicWidth),
      m_graphicHeight(graphicHeight),
      m_adornment(entry),
      m_lines(lines) {}

// The given width and height go straight into the cached members, so GetWidth and GetHeight answer
// them without measuring the line or the graphic.
CVisibleObject::CVisibleObject(const sggui::IGraphics& graphics,
                               const CGraphicAdornmentEntry& entry, double graphicX,
                               double graphicY, double graphicWidth, double graphicHeight,
                               const CFormattedLine& line, double textX, double textY, double width,
                               double height)
    : m_textX(graphics.SnapPointsX(textX)),
      m_textY(graphics.SnapPointsY(textY)),
      m_firstLine(line),
      m_graphicX(graphicX),
      m_graphicY(graphicY),
      m_graphicWidth(graphicWidth),
      m_graphicHeight(graphicHeight),
      m_width(width),
      m_height(graphics.SnapPointsY(height)),
      m_adornment(entry) {}

const CFormattedLine& CVisibleObject::GetLine(int32_t i) const {
  if (m_lines.empty()) return m_firstLine;
  // Negative indexes come from walks that stepped before the first line.
  if (i < 0 || static_cast<size_t>(i) >= m_lines.size()) ThrowBadLineIndex();
  return m_lines[static_cast<size_t>(i)];
}

// Text decides over the graphic: an object with both starts where its first line starts, whatever
// positions the graphic entry holds.
uint32_t CVisibleObject::GetStartPosition() const {
  if (HasText()) return m_firstLine.GetStartPosition();
  return m_adornment.Kind == kGraphicAbove ? m_adornment.Position : m_adornment.TextPosition;
}

// Without text the end equals the start, so a graphic covers no bytes and a position search cannot
// land on it directly.
uint32_t CVisibleObject::GetEndPosition() const {
  if (!HasText()) return GetStartPosition();
  return m_lines.empty() ? m_firstLine.GetEndPosition() : m_lines.back().GetEndPosition();
}

double CVisibleObject::GetHeight(const sggui::IGraphics& graphics) {
  if (m_height != -1.0) return m_height;
  double a = 0;
  if (HasText()) {
    if (m_lines.empty()) {
      a = graphics.SnapPointsY(m_firstLine.GetHeight()) + m_textY;
    } else {
      int32_t pixels = 0;
      // Rounds each line before adding, which can differ from rounding the total: with rounding to
      // nearest, three lines of 10.4 pixels make 30, not 31.
      for (const CFormattedLine& line : m_lines)
        pixels += graphics.PointsToPixelsY(line.GetHeight());
      a = graphics.PixelsToPointsY(pixels);
    }
  }
  if (HasGraphic()) {
    // The graphic's bottom edge counts only when it lies below the text. With text 240 high and a
    // graphic 300 high at y 10, b is 310 and its snapped value becomes the height.
    const double b = m_graphicHeight + m_graphicY;
    if (a < b) return m_height = graphics.SnapPointsY(b);
  }
  return m_height = a;
}

// Measures the first line only and adds the graphic's own extent, not m_graphicWidth; an entry
// without an adornment adds nothing.
double CVisibleObject::GetWidth(const sggui::IGraphics& graphics) {
  if (m_width != -1.0) return m_width;
  double width = 0;
  if (HasText()) width += m_firstLine.GetWidth();
  if (HasGraphic() && m_adornment.Adornment.Get() != nullptr) {
    CAdornmentExtent extent;
    m_adornment.Adornment->GetExtent(extent, graphics);
    width += extent.width;
  }
  return m_width = width;
}

double CVisibleObject::GetLinesHeight(const sggui::IGraphics& graphics, int32_t first,
                                      int32_t last) {
  const int32_t n = GetLineCount();
  if (n < 2 || (first <= 0 && last >= n - 1)) return GetHeight(graphics);
  if (last == n - 1) {
    double above = 0;
    for (int32_t i = 0; i < first; ++i) above += graphics.SnapPointsY(GetLine(i).GetHeight());
    return GetHeight(graphics) - m_textY - above;
  }
  double sum = first == 0 ? m_textY : 0;
  for (int32_t i = first; i <= last; ++i) sum += graphics.SnapPointsY(GetLine(i).GetHeight());
  return sum;
}

int32_t CVisibleObject::GetLineIndexAtY(const sggui::IGraphics& graphics, double y) const {
  const int32_t n = GetLineCount();
  if (n == 0) return 0;
  double sum = 0;
  for (int32_t i = 0; i + 1 < n; ++i) {
    sum += graphics.SnapPointsY(m_lines[static_cast<size_t>(i)].GetHeight());
    if (sum > y) return i;
  }
  return n - 1;
}

int32_t CVisibleObject::GetLineIndexOfPosition(uint32_t position) const {
  const int32_t n = GetLineCount();
  if (n == 0) return 0;
  for (int32_t i = 0; i + 1 < n; ++i) {
    if (m_lines[static_cast<size_t>(i)].GetEndPosition() > position) return i;
  }
  return n - 1;
}

// An index past the last line gives the bottom of the text, and a one-line object answers its
// text's y for any index.
double CVisibleObject::GetLineTop(int32_t i) const {
  double top = m_textY;
  for (int32_t k = 0; k < i && k < GetLineCount(); ++k)
    top += m_lines[static_cast<size_t>(k)].GetHeight();
  return top;
}

}  // namespace fenk

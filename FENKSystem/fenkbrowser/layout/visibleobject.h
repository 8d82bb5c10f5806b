#pragma once
// CVisibleObject: one rectangle of a laid-out document, holding one or more
// formatted lines, a graphic, or both; CLineLocation: the address of a line
// in a visible-object list. x and y are tenths of a point (723 an inch) from
// the object's top left; snapping rounds through whole device pixels of the
// graphics. An object owns copies of its lines and of its graphic entry (and
// so one reference to the graphic). Copies copy everything.

#include <cstdint>
#include <vector>

#include "fenkbrowser/layout/formattedline.h"
#include "fenkbrowser/model/browsermodel.h"

namespace sggui {
class IGraphics;
}

namespace fenk {

struct CLineLocation {
  // {-1, -1}: none. Line 0 also stands for the line of a one-line object.
  int32_t objectIndex = -1;
  int32_t lineIndex = -1;

  friend bool operator==(const CLineLocation&, const CLineLocation&) = default;
  friend auto operator<=>(const CLineLocation&, const CLineLocation&) = default;
};

class CVisibleObject {
 public:
  // A one-line text object at (0, 0).
  explicit CVisibleObject(const CFormattedLine& line);
  // A graphic-only object at (x, 0).
  CVisibleObject(const CGraphicAdornmentEntry& entry, double x, double width, double height);
  // One line and a graphic; the text's place is snapped.
  CVisibleObject(const sggui::IGraphics& graphics, const CFormattedLine& line, double textX,
                 double textY, const CGraphicAdornmentEntry& entry, double graphicX,
                 double graphicY, double graphicWidth, double graphicHeight);
  // Several lines and a graphic; an empty vector throws std::out_of_range.
  CVisibleObject(const sggui::IGraphics& graphics, const std::vector<CFormattedLine>& lines,
                 double textX, double textY, const CGraphicAdornmentEntry& entry, double graphicX,
                 double graphicY, double graphicWidth, double graphicHeight);
  // A graphic with one line and a given size; the height is snapped.
  CVisibleObject(const sggui::IGraphics& graphics, const CGraphicAdornmentEntry& entry,
                 double graphicX, double graphicY, double graphicWidth, double graphicHeight,
                 const CFormattedLine& line, double textX, double textY, double width,
                 double height);

  bool HasText() const { return m_textX != -1.0; }
  bool HasGraphic() const { return m_graphicX != -1.0; }
  // 0 for a part the object lacks.
  double GetTextX() const { return Stored(m_textX); }
  double GetTextY() const { return m_textY; }
  double GetGraphicX() const { return Stored(m_graphicX); }
  double GetGraphicY() const { return Stored(m_graphicY); }
  double GetGraphicWidth() const { return Stored(m_graphicWidth); }
  double GetGraphicHeight() const { return Stored(m_graphicHeight); }
  const CGraphicAdornmentEntry& GetAdornment() const { return m_adornment; }
  const CFormattedLine& GetFirstLine() const { return m_firstLine; }

  // The size of the line vector: 0 for a one-line object.
  int32_t GetLineCount() const { return static_cast<int32_t>(m_lines.size()); }
  // The first line of a one-line object (i ignored); an index outside the
  // vector throws std::out_of_range.
  const CFormattedLine& GetLine(int32_t i) const;
  uint32_t GetStartPosition() const;
  uint32_t GetEndPosition() const;
  // Cached from the first call on.
  double GetHeight(const sggui::IGraphics& graphics);
  void SetHeight(double height) { m_height = height; }
  double GetWidth(const sggui::IGraphics& graphics);
  double GetLinesHeight(const sggui::IGraphics& graphics, int32_t first, int32_t last);
  int32_t GetLineIndexAtY(const sggui::IGraphics& graphics, double y) const;
  const CFormattedLine& GetLineAtY(const sggui::IGraphics& graphics, double y) const {
    return GetLine(GetLineIndexAtY(graphics, y));
  }
  int32_t GetLineIndexOfPosition(uint32_t position) const;
  const CFormattedLine& GetLineOfPosition(uint32_t position) const {
    return GetLine(GetLineIndexOfPosition(position));
  }
  double GetLineTop(int32_t i) const;

 private:
  static double Stored(double value) { return value == -1.0 ? 0.0 : value; }

  double m_textX = -1.0;
  double m_textY = 0;
  CFormattedLine m_firstLine;
  double m_graphicX = -1.0;
  double m_graphicY = -1.0;
  double m_graphicWidth = -1.0;
  double m_graphicHeight = -1.0;
  double m_width = -1.0;
  double m_height = -1.0;
  CGraphicAdornmentEntry m_adornment;
  std::vector<CFormattedLine> m_lines;
};

}  // namespace fenk

#pragma once
// CFormattedLine: one line that the line formatter cut from a paragraph, with
// its prepared text, its indent and vertical spacing, for the layout to stack
// and the views to draw, measure and hit-test. Lengths are tenths of a point
// (723 an inch), positions byte offsets (two bytes a code). Copies share the
// prepared text.

#include <cstdint>
#include <utility>

#include "fenkbrowser/text/fenkpreparedtext.h"
#include "sggui/color.h"
#include "sgutil/core/mngpointer.h"

namespace sggui {
class IGraphics;
}

namespace fenk {

class CFormattedLine {
 public:
  static constexpr uint32_t kNoPosition = 0xFFFFFFFF;
  // Hit-test results.
  static constexpr int32_t kBeforeLine = 0;
  static constexpr int32_t kOnCluster = 1;
  static constexpr int32_t kAfterLine = 2;

  // No line: start kNoPosition, no prepared text, lengths -1.
  CFormattedLine() = default;
  CFormattedLine(uint32_t start, bool startsAtBreak, bool isLastLine,
                 sgutil::TMngPointer<CFENKPreparedText> text, double indent, double spaceBefore,
                 double width, double height, const sggui::CColor& color)
      : m_start(start),
        m_startsAtBreak(startsAtBreak),
        m_isLastLine(isLastLine),
        m_text(std::move(text)),
        m_indent(indent),
        m_spaceBefore(spaceBefore),
        m_width(width),
        m_height(height),
        m_color(color) {}

  uint32_t GetStartPosition() const { return m_start; }
  // The first line of its paragraph, or the first after a reset of the range.
  bool StartsAtBreak() const { return m_startsAtBreak; }
  // The line ends its paragraph.
  bool IsLastLine() const { return m_isLastLine; }
  sgutil::TMngPointer<CFENKPreparedText> GetPreparedText() const { return m_text; }
  double GetIndent() const { return m_indent; }
  double GetSpaceBefore() const { return m_spaceBefore; }
  double GetWidth() const { return m_width; }
  // Space before, the text's height and space after.
  double GetHeight() const { return m_height; }
  const sggui::CColor& GetColor() const { return m_color; }
  uint32_t GetCodeCount() const { return m_text.Get() != nullptr ? m_text->GetCodesTaken() : 0; }
  uint32_t GetEndPosition() const { return m_start + 2 * GetCodeCount(); }

  // Draws the text with the line's top left at (x, y).
  void Draw(sggui::IGraphics& graphics, double x, double y) const;
  // The width of the codes from position from up to position to.
  double GetWidthBetween(uint32_t from, uint32_t to) const;
  // The x of the caret before the position, from the origin of GetIndent.
  double GetXOfPosition(uint32_t position) const;
  // The code index of the position in the line and the codes of the cluster
  // that starts there, cut to the line.
  void GetClusterAt(uint32_t position, uint32_t& codeIndex, uint32_t& count) const;
  // kBeforeLine, kOnCluster with the cluster's code index and codes, or
  // kAfterLine.
  int32_t HitTest(double x, uint32_t& codeIndex, uint32_t& cluster) const;
  // HitTest, but x in the far half of a cluster answers the next one.
  int32_t HitTestX(double x, uint32_t& codeIndex, uint32_t& cluster) const;

 private:
  uint32_t m_start = kNoPosition;
  bool m_startsAtBreak = false;
  bool m_isLastLine = false;
  sgutil::TMngPointer<CFENKPreparedText> m_text;
  double m_indent = -1.0;
  double m_spaceBefore = -1.0;
  double m_width = -1.0;
  double m_height = -1.0;
  sggui::CColor m_color;
};

}  // namespace fenk

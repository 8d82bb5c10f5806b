/*
 * Paints the visible objects of a document one below the other: text lines with adornment and link
 * colours, the inverted selection, graphics and the end mark. Process is called once per object
 * from top to bottom, because m_currentY carries the pixel position from one call to the next. Its
 * false result tells the caller to stop. Layout values are in points and are converted to pixels
 * here, mostly value by value.
 */
#include "fenkbrowser/view/drawprocessor.h"

#include <algorithm>
#include <vector>

#include "fenkbrowser/layout/lineformatter.h"
#include "fenkbrowser/text/fenkpreparedtext.h"
#include "sggui/igraphics.h"

namespace fenk {
namespace drawprocessor {

// These three are pixels and go into the rectangle unconverted, so the mark does not grow with the
// resolution.
constexpr int32_t kEndMarkWidth = 30;
constexpr int32_t kEndMarkHeight = 2;
constexpr int32_t kEndMarkGap = 4;

// Where a graphic of an object lies among the parts of a composite.
bool HoldsGraphic(const CGraphicAdornmentEntry& entry, int32_t id) {
  // The entry's own id is compared first; only an adornment with parts is then searched, where -1
  // means not found.
  if (entry.Id == id) return true;
  IGraphicAdornment* adornment = entry.Adornment.Get();
  return adornment != nullptr && adornment->GetPartCount() > 0 && adornment->FindPart(id) != -1;
}

}  // namespace drawprocessor

// The horizontal clip values are ignored, so objects are skipped by their vertical place alone.
// originY becomes the starting pixel position, while originX stays in points and is added where an
// x is computed.
CDrawProcessor::CDrawProcessor(sggui::IGraphics& graphics, double /*clipX*/, double clipY,
                               double /*clipWidth*/, double clipHeight, double textWidth,
                               double clientHeight, double originX, double originY, bool drawCutOff,
                               int32_t anchor, int32_t caret, bool linkPressed,
                               bool linkHighlighted, int32_t hoveredGraphicId,
                               const sgutil::TMngPointer<IGraphicAdornment>& hoveredGraphic,
                               const CTextLink& hoveredLink, ITextLinkStyleInfo* linkStyles,
                               IBrowserModel& model, bool showSelection, bool showEndMark,
                               const sggui::CColor& endMarkColor)
    : m_graphics(graphics),
      m_measure(&graphics),
      m_drawCutOff(drawCutOff),
      m_anchor(anchor),
      m_caret(caret),
      m_linkPressed(linkPressed),
      m_linkHighlighted(linkHighlighted),
      m_clipTop(clipY),
      m_clipHeight(clipHeight),
      m_originX(originX),
      m_currentY(graphics.PointsToPixelsY(originY)),
      m_hoveredGraphicId(hoveredGraphicId),
      m_hoveredGraphic(hoveredGraphic),
      m_hoveredLink(hoveredLink),
      m_linkStyles(linkStyles),
      m_model(model),
      m_showSelection(showSelection),
      m_textWidth(textWidth),
      m_clientHeight(clientHeight),
      m_showEndMark(showEndMark),
      m_endMarkColor(endMarkColor) {
  if (IBrowserDocument* document = model.GetBrowserDocument()) {
    m_documentEnd = document->GetEndPosition();
    if (IDocumentProperties* properties = document->GetProperties()) {
      m_rightToLeft = IsRightToLeftLanguage(properties->GetLanguage());
    }
  }
}

bool CDrawProcessor::Process(CVisibleObject& object) {
  using namespace drawprocessor;
  const int32_t y = m_currentY;
  // Later objects lie further down, so nothing after this one can reach the clip area either.
  if (y >= m_graphics.PointsToPixelsY(m_clipTop + m_clipHeight)) return false;
  const int32_t height = m_graphics.PointsToPixelsY(object.GetHeight(*m_measure));
  // With a client height of 100 pixels, an object at 90 that is 20 high is drawn if cut-off
  // objects are allowed (90 < 100); otherwise 110 ends the pass.
  const int32_t cutOff = m_drawCutOff ? 0 : height;
  if (y + cutOff >= m_graphics.PointsToPixelsY(m_clientHeight)) return false;
  const bool last = m_showEndMark && object.GetEndPosition() == m_documentEnd;
  const int32_t clipTop = m_graphics.PointsToPixelsY(m_clipTop);
  // An object above the clip area is not painted, but its height is still added below, or the
  // following objects would move up.
  if (y + height >= clipTop) {
    if (object.HasText()) {
      int32_t lineTop = m_graphics.PointsToPixelsY(object.GetTextY());
      // At least one line is requested, even when the object reports a count of zero.
      for (int32_t i = 0; i < std::max(object.GetLineCount(), 1); ++i) {
        const CFormattedLine& line = object.GetLine(i);
        m_graphics.SetForeground(line.GetColor());
        DrawLine(object.GetTextX(), m_graphics.PixelsToPointsY(lineTop), line);
        // Comes after the text because it inverts what is already painted. Equal anchor and caret
        // mean a bare caret with nothing to invert.
        if (m_showSelection && m_anchor != m_caret) DrawSelection(object, i, line);
        lineTop += m_graphics.PointsToPixelsY(line.GetHeight());
      }
    }
    if (object.HasGraphic() && object.GetAdornment().Adornment.Get() != nullptr) {
      const sggui::CRect rect(m_graphics.PointsToPixelsX(object.GetGraphicX() + m_originX),
                              y + m_graphics.PointsToPixelsY(object.GetGraphicY()),
                              m_graphics.PointsToPixelsX(object.GetGraphicWidth()),
                              m_graphics.PointsToPixelsY(object.GetGraphicHeight()));
      object.GetAdornment().Adornment->Draw(m_graphics, rect, GraphicState(object),
                                            m_hoveredGraphicId);
    }
  }
  // Tested apart from the object, since the mark hangs below it. If the object ends at 95 and the
  // clip area starts at 100, the object is skipped, but 95 + 4 + 2 = 101 still draws the mark.
  if (last && y + height + kEndMarkGap + kEndMarkHeight >= clipTop) {
    // Right-to-left text gets the mark flush with its right edge: an edge at 400 gives x = 370.
    const int32_t x = m_rightToLeft
                          ? m_graphics.PointsToPixelsX(m_textWidth + m_originX) - kEndMarkWidth
                          : m_graphics.PointsToPixelsX(object.GetTextX() + m_originX);
    m_graphics.FillSolidRectangle(
        sggui::CRect(x, y + height + kEndMarkGap, kEndMarkWidth, kEndMarkHeight), m_endMarkColor);
  }
  // Advanced only now, because DrawLine and DrawSelection read m_currentY as the top of this
  // object.
  m_currentY = y + height;
  return true;
}

int32_t CDrawProcessor::GraphicState(const CVisibleObject& object) const {
  // The test for -1 comes first so that an entry whose own id is -1 is not taken for the hovered
  // one.
  if (m_hoveredGraphicId == -1 || !m_linkHighlighted) return kDrawNormal;
  if (!drawprocessor::HoldsGraphic(object.GetAdornment(), m_hoveredGraphicId)) return kDrawNormal;
  return m_linkPressed ? kDrawPressed : kDrawHovered;
}

void CDrawProcessor::DrawSelection(const CVisibleObject& object, int32_t lineIndex,
                                   const CFormattedLine& line) {
  // The caret may lie before the anchor, so the two are put in order before being compared with
  // the line's unsigned positions.
  const auto s1 = static_cast<uint32_t>(std::min(m_anchor, m_caret));
  const auto s2 = static_cast<uint32_t>(std::max(m_anchor, m_caret));
  const uint32_t ls = line.GetStartPosition();
  const uint32_t le = line.GetEndPosition();
  // Ranges that merely touch do not overlap: a selection of 10 to 20 leaves a line of 20 to 40
  // alone, while 10 to 30 inverts 20 to 30.
  if (!(s1 < le && s2 > ls)) return;
  const uint32_t a = std::max(s1, ls);
  const uint32_t b = std::min(s2, le);
  // In right-to-left text the end of the range is its left edge. The indent is the lower bound for
  // x.
  const double x = std::max(line.GetXOfPosition(m_rightToLeft ? b : a), line.GetIndent());
  const double left = object.GetTextX() + m_originX + x;
  const int32_t pixelLeft = m_graphics.PointsToPixelsX(left);
  int32_t width = m_graphics.PointsToPixelsX(left + line.GetWidthBetween(a, b)) - pixelLeft;
  const int32_t edge =
      m_graphics.PointsToPixelsX(m_originX) + m_graphics.PointsToPixelsX(m_textWidth);
  // Keeps the inversion inside the text area: left 380 and width 50 with an edge at 400 give 20,
  // and a left beyond the edge gives 0.
  if (pixelLeft + width > edge) width = std::max(edge - pixelLeft, 0);
  const sggui::CRect rect(pixelLeft,
                          m_currentY + m_graphics.PointsToPixelsY(object.GetLineTop(lineIndex)),
                          width, m_graphics.PointsToPixelsY(line.GetHeight()));
  m_graphics.InvertRectangle(rect);
}

void CDrawProcessor::DrawLine(double textX, double lineY, const CFormattedLine& line) {
  const uint32_t start = line.GetStartPosition();
  const uint32_t codes = line.GetCodeCount();
  // Each code takes two positions, so a line from 100 with 5 codes ends at 110.
  const uint32_t end = start + 2 * codes;
  const double x = m_originX + textX;
  const double y = lineY + m_graphics.PixelsToPointsY(m_currentY);
  const sgutil::TMngPointer<CFENKPreparedText> shared = line.GetPreparedText();
  // An empty line (a paragraph at the range's end) has nothing to draw.
  if (shared.Get() == nullptr) return;
  std::vector<CTextAdornment> ranges;
  m_model.GetTextAdornmentsInRange(start, 2 * codes, ranges);
  if (m_linkStyles != nullptr) {
    if (ITextLinkProvider* provider = m_model.GetBaseTextLinkProvider()) {
      std::vector<CTextLink> links;
      provider->GetLinksOverlappingRange(start, end, links);
      for (const CTextLink& link : links) {
        const sggui::CLinkColors& colors = m_linkStyles->GetLinkColors(link.GetKind());
        const bool hovered = link == m_hoveredLink && m_linkHighlighted;
        CTextAdornment range;
        range.start = link.GetStart();
        range.end = link.GetEnd();
        // Pressed wins over hovered, hovered over flagged, and flagged over normal.
        if (hovered && m_linkPressed) {
          range.colors = colors.GetPressed();
        } else if (hovered) {
          range.colors = colors.GetHovered();
        } else if (link.GetFlag() != 0) {
          range.colors = colors.GetFlagged();
        } else {
          range.colors = colors.GetNormal();
        }
        // Links follow the model's adornments in the list and are therefore merged after them.
        ranges.push_back(range);
      }
    }
  }
  if (ranges.empty()) {
    line.Draw(m_graphics, x, y);
    return;
  }
  CFENKPreparedText& text = *shared;
  // The colours are saved before any merge, so that they can be put back after drawing.
  std::vector<sgutil::TMngPointer<sggui::CColorPair>> kept;
  kept.reserve(text.GetItems().size());
  for (const auto& item : text.GetItems()) kept.push_back(item.colors);
  for (const CTextAdornment& range : ranges) {
    // Cut to the line and turned into code indexes: a link of 90 to 104 on a line from 100 to 110
    // recolours 2 codes from index 0.
    const uint32_t from = std::max(range.start, start);
    const uint32_t to = std::min(range.end, end);
    if (to > from) text.MergeItemColors((from - start) / 2, (to - from) / 2, range.colors);
  }
  line.Draw(m_graphics, x, y);
  // The prepared text is shared with the layout: its colours go back.
  const auto& items = text.GetItems();
  // Saved colours are matched to items by index, which relies on merging to keep the items' number
  // and order.
  for (size_t i = 0; i < items.size() && i < kept.size(); ++i) {
    // An item runs to the start of the next one, and the last to the end of the line: items at 0
    // and 4 in 10 codes cover 4 and 6.
    const uint32_t itemCodes = i + 1 < items.size() ? items[i + 1].codeIndex - items[i].codeIndex
                                                    : codes - items[i].codeIndex;
    text.SetItemColors(items[i].codeIndex, itemCodes,
                       kept[i].Get() != nullptr ? *kept[i] : sggui::CColorPair());
  }
}

}  // namespace fenk

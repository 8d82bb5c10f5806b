#pragma once
// CDrawProcessor: draws laid-out objects one below the other, as a visible-
// object list walks them: each object's lines with the model's text
// adornments and the colours of its links laid over them, the selection
// (inverted), the object's graphic and, after the document's last object,
// the end mark. Views make one per paint, the print engine one per column.
//
// Lengths are tenths of a point unless named pixels; y runs in whole pixels
// from the origin down, so that every object starts on a pixel. The walk
// stops at the first object below the clip or below the client height. The
// graphics, the model and the link colours are not owned and must outlive
// the processor; a null link-colour source leaves links in their text's
// colours. The prepared text of a drawn line is the same afterwards.

#include <cstdint>

#include "fenkbrowser/layout/visibleobjectlist.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/model/textlink.h"
#include "sggui/color.h"
#include "sgutil/core/mngpointer.h"

namespace sggui {
class IGraphics;
}

namespace fenk {

class CDrawProcessor : public CVisibleObjectList::IVisibleObjectProcessor {
 public:
  // clipX and clipWidth are not used: a line is drawn whole and the
  // graphics' clip cuts it. drawCutOff draws an object as long as its top
  // lies above the client height, else only objects that end above it.
  CDrawProcessor(sggui::IGraphics& graphics, double clipX, double clipY, double clipWidth,
                 double clipHeight, double textWidth, double clientHeight, double originX,
                 double originY, bool drawCutOff, int32_t anchor, int32_t caret, bool linkPressed,
                 bool linkHighlighted, int32_t hoveredGraphicId,
                 const sgutil::TMngPointer<IGraphicAdornment>& hoveredGraphic,
                 const CTextLink& hoveredLink, ITextLinkStyleInfo* linkStyles, IBrowserModel& model,
                 bool showSelection, bool showEndMark, const sggui::CColor& endMarkColor);
  CDrawProcessor(const CDrawProcessor&) = delete;
  CDrawProcessor& operator=(const CDrawProcessor&) = delete;

  // Object heights are measured with this graphics instead of the one
  // drawn on (printing draws on one device and lays out for another).
  void SetMeasureGraphics(const sggui::IGraphics& measure) { m_measure = &measure; }

  bool Process(CVisibleObject& object) override;

 private:
  void DrawLine(double textX, double lineY, const CFormattedLine& line);
  void DrawSelection(const CVisibleObject& object, int32_t lineIndex, const CFormattedLine& line);
  int32_t GraphicState(const CVisibleObject& object) const;

  sggui::IGraphics& m_graphics;
  const sggui::IGraphics* m_measure;
  bool m_drawCutOff;
  int32_t m_anchor;
  int32_t m_caret;
  bool m_linkPressed;
  bool m_linkHighlighted;
  double m_clipTop;
  double m_clipHeight;
  double m_originX;
  int32_t m_currentY;
  int32_t m_hoveredGraphicId;
  sgutil::TMngPointer<IGraphicAdornment> m_hoveredGraphic;
  CTextLink m_hoveredLink;
  ITextLinkStyleInfo* m_linkStyles;
  IBrowserModel& m_model;
  bool m_showSelection;
  double m_textWidth;
  double m_clientHeight;
  bool m_rightToLeft = false;
  bool m_showEndMark;
  sggui::CColor m_endMarkColor;
  uint32_t m_documentEnd = 0xFFFFFFFF;
};

}  // namespace fenk

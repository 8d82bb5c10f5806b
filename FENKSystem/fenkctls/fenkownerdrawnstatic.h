#pragma once
// CFENKOwnerDrawnStatic: a static control that draws FENK text itself,
// line by line with prepared text, so that a preview shows the text as a
// document would: in a size, in the fonts a font-information decider
// chooses per script, in text and background colours, with single codes
// coloured apart. Until a colour is set the control follows the system's
// window text and button face colours at every paint. A control with
// kWsExTransparent paints no background.
//
// Lifetime as CControl. User-interface thread only; failures of the
// prepared text propagate out of painting.

#include <cstdint>
#include <vector>

#include "fenkbase/document/itextpresentation.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbrowser/fonts/fontinfodecider.h"
#include "sgctls/controls/control.h"
#include "sggui/color.h"
#include "sggui/igraphics.h"
#include "sgutil/core/mngpointer.h"

namespace fenkctls {

class CFENKOwnerDrawnStatic : public sgctls::controls::CControl {
 public:
  CFENKOwnerDrawnStatic();
  ~CFENKOwnerDrawnStatic() override;

  // Copies the text; the colours of single codes set before are dropped.
  void SetText(const fenk::CFENKString& text);
  // In layout units (723 an inch); 10 points until set.
  void SetTextSize(double size);
  void SetTextColor(const sggui::CColor& color);
  void SetBackgroundColor(const sggui::CColor& color);
  // The prepared text's alignment: 1 justified, 2 line start, 3 line end,
  // 4 centred.
  void SetAlignment(int32_t alignment);
  // Only the first line, centred vertically. Takes effect at the next paint.
  void SetSingleLine(bool singleLine);
  void SetFontInfoDecider(const sgutil::TMngPointer<fenk::IFontInfoDecider>& decider);
  // Gives the codes [first, first + count) of the text the pair, cut to the
  // text; a negative first counts from 0. Nothing before the first SetText.
  void SetCodeColors(int32_t first, int32_t count,
                     const sgutil::TMngPointer<sggui::CColorPair>& colors);

  // Draws the control into the rectangle of the graphics' context.
  void DrawItem(sggui::IGraphics& graphics, const platform::Rect& item);

 protected:
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;

 private:
  void Repaint();

  fenk::CFENKString m_text;
  double m_size;
  bool m_systemTextColor = true;
  bool m_systemBackgroundColor = true;
  sggui::CColor m_textColor;
  sggui::CColor m_backgroundColor;
  int32_t m_alignment = 2;
  bool m_singleLine = false;
  // Insets in pixels: top, left, bottom, right.
  int32_t m_margins[4] = {0, 0, 0, 0};
  sgutil::TMngPointer<fenk::IFontInfoDecider> m_decider;
  sgutil::TMngPointer<fenk::ITextPresentation> m_presentation;
  std::vector<sgutil::TMngPointer<sggui::CColorPair>> m_codeColors;
  uint16_t m_language = 0xFFFF;
};

}  // namespace fenkctls

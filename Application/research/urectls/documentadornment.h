#pragma once
// CDocumentAdornment: the 16 × 16 marker of a media document in a text,
// drawn from the program's icons by its subtype, its highlight and the
// draw state: at rest or pressed the first icon of its pair, highlighted or
// in any other state the second. Immutable.

#include <cstdint>

#include "urectls/abstractgraphicadornment.h"

namespace urectls {

class CDocumentAdornment : public CAbstractGraphicAdornment {
 public:
  explicit CDocumentAdornment(bool highlighted);
  CDocumentAdornment(bool highlighted, uint8_t subtype);

  // 121 × 121 tenths of a point (16 pixels at 96 per inch).
  void GetExtent(fenk::CAdornmentExtent& size, const sggui::IGraphics& graphics) override;
  void Draw(sggui::IGraphics& graphics, const sggui::CRect& rect, int32_t state,
            int32_t graphicId) override;
  virtual fenk::CAdornmentExtent GetSize() const;
  // The icon drawn in the state.
  uint16_t IconFor(int32_t state) const;

 private:
  bool m_highlighted;
  bool m_plain;
  uint8_t m_subtype;
};

}  // namespace urectls

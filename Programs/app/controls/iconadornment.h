#pragma once
// CIconAdornment: one icon of the program's resources (by number) drawn in
// front of an entry of a generated result document. 121 by 121 tenths of a
// point (16 pixels at 96 dpi), to which the 16 by 16 icon is stretched; an
// icon that does not load draws nothing and keeps its place. Never changes
// after construction. User-interface thread only.

#include <cstdint>

#include "urectls/abstractgraphicadornment.h"

class CIconAdornment : public urectls::CAbstractGraphicAdornment {
 public:
  explicit CIconAdornment(uint16_t iconId);

  void GetExtent(fenk::CAdornmentExtent& size, const sggui::IGraphics& graphics) override;
  // The icon with its top-left corner at the rectangle's; the graphics'
  // origin is back at (0, 0) afterwards.
  void Draw(sggui::IGraphics& graphics, const sggui::CRect& rect, int32_t state,
            int32_t graphicId) override;
  fenk::CAdornmentExtent GetSize() const { return m_size; }
  uint16_t GetIconId() const { return static_cast<uint16_t>(m_iconId); }

 private:
  fenk::CAdornmentExtent m_size;
  uint32_t m_iconId;
};

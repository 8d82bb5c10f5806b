#pragma once
// The colours in which the hot-spot links of pictures are framed, chosen by
// the owner of a view per link kind. The image adornment uses colour 0 for
// a pressed link (and a plain picture in the pressed state), colour 1 for
// the current link (and a plain picture hovered), colour 2 for a current
// link whose kind is not framed as a link (and a plain picture at rest).

#include <cstdint>

#include "sggui/color.h"

namespace urectls {

class CImageLinkStyleInfoColors {
 public:
  // All four black.
  CImageLinkStyleInfoColors() = default;
  CImageLinkStyleInfoColors(const sggui::CColor& color0, const sggui::CColor& color1,
                            const sggui::CColor& color2, const sggui::CColor& color3)
      : m_colors{color0, color1, color2, color3} {}

  // Colour 0 to 3; black for another index.
  sggui::CColor GetColor(int32_t index) const {
    return index >= 0 && index < 4 ? m_colors[index] : sggui::CColor();
  }

 private:
  sggui::CColor m_colors[4] = {sggui::CColor(sggui::kStockBlack), sggui::CColor(sggui::kStockBlack),
                               sggui::CColor(sggui::kStockBlack),
                               sggui::CColor(sggui::kStockBlack)};
};

class IImageLinkStyleInfo {
 public:
  virtual ~IImageLinkStyleInfo() = default;
  // The colours for links of the kind; the record belongs to the style
  // object, which may refill it on the next call.
  virtual const CImageLinkStyleInfoColors& GetStyle(int32_t linkKind) = 0;
};

}  // namespace urectls

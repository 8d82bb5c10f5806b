/*
 * Draws a fixed-size document marker by choosing one of four icons from the subtype, the highlight
 * and the draw state.
 */
#include "urectls/documentadornment.h"

#include "urectls/iconresources.h"
#include "urectls/mediaadornments.h"

namespace urectls {

// The subtype is only a filler here, since IconFor does not look at it for a plain marker.
CDocumentAdornment::CDocumentAdornment(bool highlighted)
    : m_highlighted(highlighted), m_plain(true), m_subtype(0) {}

CDocumentAdornment::CDocumentAdornment(bool highlighted, uint8_t subtype)
    : m_highlighted(highlighted), m_plain(false), m_subtype(subtype) {}

void CDocumentAdornment::GetExtent(fenk::CAdornmentExtent& size, const sggui::IGraphics&) {
  size = GetSize();
}

fenk::CAdornmentExtent CDocumentAdornment::GetSize() const { return kMediaMarkerExtent; }

// Subtype 2 without highlight gives 1245 at rest and 1246 in a state other than normal or pressed;
// plain markers and other subtypes use 1222 and 1223.
uint16_t CDocumentAdornment::IconFor(int32_t state) const {
  const bool second = m_highlighted || (state != fenk::kDrawPressed && state != fenk::kDrawNormal);
  if (!m_plain && m_subtype == 2) return second ? 1246 : 1245;
  return second ? 1223 : 1222;
}

void CDocumentAdornment::Draw(sggui::IGraphics& graphics, const sggui::CRect& rect, int32_t state,
                              int32_t) {
  DrawIconAt(graphics, rect.x, rect.y, IconFor(state), kMediaMarkerExtent.width,
             kMediaMarkerExtent.height);
}

}  // namespace urectls

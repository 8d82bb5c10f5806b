/*
 * Reports one fixed size for an icon and draws the icon by its resource number at that size.
 */
#include "app/controls/iconadornment.h"

#include "urectls/iconresources.h"

namespace {
// Shared by all adornments: 16 pixels at 96 dots per inch.
const fenk::CAdornmentExtent& DefaultSize() {
  static const fenk::CAdornmentExtent size{121.0, 121.0};
  return size;
}
}  // namespace

CIconAdornment::CIconAdornment(uint16_t iconId) : m_size(DefaultSize()), m_iconId(iconId) {}

void CIconAdornment::GetExtent(fenk::CAdornmentExtent& size, const sggui::IGraphics&) {
  size = m_size;
}

void CIconAdornment::Draw(sggui::IGraphics& graphics, const sggui::CRect& rect, int32_t, int32_t) {
  // Only the rectangle's corner is used; its width and height do not stretch the icon.
  urectls::DrawIconAt(graphics, rect.x, rect.y, static_cast<uint16_t>(m_iconId), m_size.width,
                      m_size.height);
}

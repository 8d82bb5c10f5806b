/*
 * Draws the icon at the fixed extent whatever the rectangle's size, passing a null name on as an
 * empty one.
 */
#include "ureappframework/content/iconadornment.h"

#include "urectls/iconresources.h"

namespace ureappframework {

void CIconAdornment::Draw(sggui::IGraphics& graphics, const sggui::CRect& rect, int32_t, int32_t) {
  urectls::DrawIconAt(graphics, rect.x, rect.y, m_iconName != nullptr ? m_iconName : u"",
                      kExtent.width, kExtent.height);
}

}  // namespace ureappframework

#include "fenkctls/fenkwndadapter.h"

#include "fenkappframework/systemfonttext.h"

namespace fenkctls {

void CFENKWndAdapter::ToDisplayText(std::u16string& display, const fenk::CFENKString& text) const {
  // Status bars, captions and the controls share the one interface font.
  display = fenkappframework::ToStatusFontText(text, m_language, 0);
}

}  // namespace fenkctls

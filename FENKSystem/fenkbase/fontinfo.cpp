/*
 * Setting an index also derives the state and zeroes the style: 50000 gives state 1, 49999 gives
 * state 0.
 */
#include "fenkbase/fontinfo.h"

namespace fenk {

void CFontInfo::SetFontIndex(int32_t fontIndex) {
  m_fontIndex = fontIndex;
  m_state = fontIndex >= kFirstRunTimeFontIndex ? kValid : kUnknown;
  m_style = 0;
}

bool CFontInfo::operator==(const CFontInfo& other) const {
  return m_state == other.m_state && m_fontIndex == other.m_fontIndex &&
         (m_state == kUnknown || m_style == other.m_style);
}

}  // namespace fenk

/*
 * Holds a font index with a state and style stored beside it and passes questions about the font
 * to the process-wide registry. The setters fill the stored values; the questions hand over
 * m_fontIndex without looking at the state, so an unset description asks about index 0.
 */
#include "fenkbase/fonts/fontinfo.h"

#include "fenkbase/fonts/fontregistry.h"

namespace fenk {

void CFontInfo::SetFontIndex(int32_t fontIndex) {
  m_fontIndex = fontIndex;
  if (IsValidFontIndex(fontIndex)) {
    m_state = kValid;
    std::u16string faceName;
    int32_t style = 0;
    // An index from 50000 up counts as valid even if the registry has no font at it; this call
    // then writes nothing and the style stays 0.
    CFontRegistry::GetInstance().GetFaceName(fontIndex, faceName, style);
    m_style = style;
  } else {
    m_state = kUnknown;
    m_style = 0;
  }
}

int32_t CFontInfo::SetFontByName(const std::u16string& faceName, int32_t style) {
  // The registry may answer with a substitute of the face, so GetFaceName can later give another
  // name than the one passed here.
  m_fontIndex = CFontRegistry::GetInstance().GetFontIndex(faceName, style);
  m_state = kValid;
  m_style = style;
  return m_fontIndex;
}

bool CFontInfo::GetFaceName(std::u16string& faceName, int32_t& style) const {
  return CFontRegistry::GetInstance().GetFaceName(m_fontIndex, faceName, style);
}

bool CFontInfo::CanDisplayText(const char16_t* text) const {
  return CFontRegistry::GetInstance().CanDisplayText(m_fontIndex, text);
}

bool CFontInfo::CanDisplayCodePageText(const char* bytes, uint32_t codePage) const {
  return CFontRegistry::GetInstance().CanDisplayCodePageText(m_fontIndex, bytes, codePage);
}

const char16_t* CFontInfo::GetSubstituteText(const char16_t* text, uint16_t& value) const {
  return CFontRegistry::GetInstance().GetSubstituteText(m_fontIndex, text, value);
}

const char* CFontInfo::GetCodePageSubstitute(const char* bytes, uint32_t codePage) const {
  return CFontRegistry::GetInstance().GetCodePageSubstitute(m_fontIndex, bytes, codePage);
}

bool CFontInfo::operator==(const CFontInfo& other) const {
  return m_state == other.m_state && m_fontIndex == other.m_fontIndex &&
         (m_state == kUnknown || m_style == other.m_style);
}

}  // namespace fenk

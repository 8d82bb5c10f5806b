/*
 * Runs the adjustments over one copied style, so later ones see the results of earlier ones.
 */
#include "fenkbase/styles/adjustabledocumentstyleinfo.h"

namespace fenk {

CDocumentStyle CAdjustableDocumentStyleInfo::GetStyle(int32_t number) {
  CDocumentStyle style = GetStyleCopy(number);
  for (const auto& adjustment : m_adjustments) adjustment->Adjust(style);
  return style;
}

}  // namespace fenk

/*
 * Changes justification values in a copied style and refuses iteration, which would otherwise hand
 * out styles without the replacement.
 */
#include "fenkbase/styles/autojustifyingstyleinfo.h"

namespace fenk {

CDocumentStyle CAutojustifyingStyleInfo::GetStyle(int32_t number) {
  CDocumentStyle style = GetStyleCopy(number);
  CDocumentStyleData& data = style.GetStyleData();
  // Without the flag, a style with Value30 = 2 and Value32 = 3 comes out with 1 and 3.
  const int32_t replaced = m_flag ? 3 : 2;
  for (const EStyleValue value : {EStyleValue::Value30, EStyleValue::Value32}) {
    if (data.Get(value) == replaced) data.Set(value, 1);
  }
  return style;
}

TStyleIterator<CDocumentStyle> CAutojustifyingStyleInfo::FindStyle(int32_t) {
  SG_THROW(sgutil::CNotSupportedException, u"FindStyle");
}

TStyleIterator<CDocumentStyle> CAutojustifyingStyleInfo::BeginStyles() {
  SG_THROW(sgutil::CNotSupportedException, u"BeginStyles");
}

TStyleIterator<CDocumentStyle> CAutojustifyingStyleInfo::EndStyles() {
  SG_THROW(sgutil::CNotSupportedException, u"EndStyles");
}

}  // namespace fenk

#include "ureappframework/content/documentstyleinfofornavigationtext.h"

namespace ureappframework {

namespace {

// The page title's style and the style of the navigation lines.
constexpr int32_t kTitleStyle = 1;
constexpr int32_t kNavigationLineStyle = 36;

// A value changes (and marks the record) only when it differs.
void SetIfDifferent(fenk::CDocumentStyleData& data, fenk::EStyleValue value, int32_t number) {
  if (data.Get(value) != number) data.Set(value, number);
}

}  // namespace

fenk::CDocumentStyle CDocumentStyleInfoForNavigationText::GetStyle(int32_t number) {
  fenk::CDocumentStyle style = CDocumentStyleInfoAdapter::GetStyle(number);
  if (!m_navigationText || number == kTitleStyle) return style;
  fenk::CDocumentStyleData& data = style.GetStyleData();
  if (number == kNavigationLineStyle) {
    SetIfDifferent(data, fenk::EStyleValue::Value28, 144);
    SetIfDifferent(data, fenk::EStyleValue::Value24, 50);
  } else {
    SetIfDifferent(data, fenk::EStyleValue::Value28, 0);
    SetIfDifferent(data, fenk::EStyleValue::Value22, 0);
    SetIfDifferent(data, fenk::EStyleValue::Value20, data.Get(fenk::EStyleValue::Value20) / 2);
  }
  return style;
}

}  // namespace ureappframework

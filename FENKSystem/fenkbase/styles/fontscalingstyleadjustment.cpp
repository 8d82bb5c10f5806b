#include "fenkbase/styles/fontscalingstyleadjustment.h"

namespace fenk {

namespace {

constexpr EStyleValue kScaledValues[] = {
    EStyleValue::Value02, EStyleValue::Value34, EStyleValue::Value36, EStyleValue::Value28,
    EStyleValue::Value16, EStyleValue::Value24, EStyleValue::Value22, EStyleValue::Value20,
};

}  // namespace

void CFontScalingStyleAdjustment::Adjust(CDocumentStyle& style) {
  if (m_percent == 100) return;
  CDocumentStyleData& data = style.GetStyleData();
  for (const EStyleValue value : kScaledValues) {
    // In 64 bits, so that no product overflows; the result is cut back.
    const int64_t scaled = int64_t{m_percent} * data.Get(value) / 100;
    data.Set(value, static_cast<int32_t>(scaled));
  }
}

}  // namespace fenk

#pragma once
// CFontScalingStyleAdjustment: scales the size values of a style (Value02,
// the base size, and Value34, Value36, Value28, Value16, Value24, Value22,
// Value20) by a percentage, truncating toward zero; 100 changes nothing.

#include <cstdint>

#include "fenkbase/styles/idocumentstyleadjustment.h"

namespace fenk {

class CFontScalingStyleAdjustment : public IDocumentStyleAdjustment {
 public:
  explicit CFontScalingStyleAdjustment(int32_t percent) : m_percent(percent) {}

  void Adjust(CDocumentStyle& style) override;

 private:
  int32_t m_percent;
};

}  // namespace fenk

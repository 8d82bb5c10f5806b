#include "fenkapputil/documentstyleinfoadapter.h"

#include <cmath>
#include <limits>

#include "fenkbase/fonts/defaultfontscriptmap.h"
#include "sggui/win32/win32graphics.h"

namespace fenkapputil {
namespace {

using fenk::CDocumentStyle;
using fenk::CDocumentStyleData;
using fenk::EStyleValue;

constexpr int32_t kSizeFlag = std::numeric_limits<int32_t>::min();

// A style of the number with the size, the two percentages 75 and 60,
// every length 0, both justifications 2, the colour and the map.
CDocumentStyle DefaultStyle(int32_t number, int32_t size, const sggui::CColor& colour,
                            const sgutil::TMngPointer<fenk::CFontScriptMap>& map) {
  fenk::SDocumentStyleValues values;
  values.styleNumber = number;
  values.value02 = size;
  return CDocumentStyle(values, colour, map);
}

int32_t Scaled(int32_t value, double ratio) {
  double scaled = std::trunc(static_cast<double>(value) * ratio);
  if (scaled >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  if (scaled <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(scaled);
}

bool IsUncoloured(const CDocumentStyleData& data, const sggui::CColor& stock) {
  return !data.HasColourAndFonts() || data.GetColour() == stock;
}

}  // namespace

CDocumentStyleInfoAdapter::CDocumentStyleInfoAdapter(
    const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& adaptee)
    : m_adaptee(adaptee),
      m_fontScriptMap(new fenk::CDefaultFontScriptMap()),
      m_textColour(sggui::kStockBlack) {}

bool CDocumentStyleInfoAdapter::HasStyle(int32_t number) { return m_adaptee->HasStyle(number); }

CDocumentStyle CDocumentStyleInfoAdapter::GetStyle(int32_t number) {
  const sggui::CColor colour = m_colourSet ? m_textColour : sggui::win32::GetSystemColor(0);
  const auto target = static_cast<int32_t>(m_textSize);
  CDocumentStyle style = DefaultStyle(number, target, colour, m_fontScriptMap);
  if (!m_adaptee->HasStyle(number)) return style;
  style = m_adaptee->GetStyle(number);
  if (m_keepDocumentSizes) return style;

  CDocumentStyleData& data = style.GetStyleData();
  // The size's top bit is a flag, not part of the size; a style without a
  // size only takes the target size.
  const int32_t stored = data.Get(EStyleValue::Value02);
  const int32_t size = stored & ~kSizeFlag;
  const double ratio = size == 0 ? 1.0 : m_textSize / static_cast<double>(size);
  data.Set(EStyleValue::Value02, target | (stored & kSizeFlag));
  if (data.Get(EStyleValue::Value38) == 0) data.Set(EStyleValue::Value38, 75);
  if (data.Get(EStyleValue::Value64) == 0) data.Set(EStyleValue::Value64, 60);
  for (EStyleValue length : {EStyleValue::Value34, EStyleValue::Value28, EStyleValue::Value36,
                             EStyleValue::Value16, EStyleValue::Value24, EStyleValue::Value22,
                             EStyleValue::Value20}) {
    data.Set(length, Scaled(data.Get(length), ratio));
  }
  if (IsUncoloured(data, sggui::CColor(sggui::kStockBlack))) {
    data.SetColour(colour);
    data.SetHasColourAndFonts(true);
  }
  data.SetFontScriptMap(m_fontScriptMap);
  return style;
}

fenk::TStyleIterator<CDocumentStyle> CDocumentStyleInfoAdapter::FindStyle(int32_t number) {
  return m_adaptee->FindStyle(number);
}
fenk::TStyleIterator<CDocumentStyle> CDocumentStyleInfoAdapter::BeginStyles() {
  return m_adaptee->BeginStyles();
}
fenk::TStyleIterator<CDocumentStyle> CDocumentStyleInfoAdapter::EndStyles() {
  return m_adaptee->EndStyles();
}
void CDocumentStyleInfoAdapter::SetStyle(int32_t number, const CDocumentStyle& style) {
  m_adaptee->SetStyle(number, style);
}
uint32_t CDocumentStyleInfoAdapter::GetStyleCount() { return m_adaptee->GetStyleCount(); }
void CDocumentStyleInfoAdapter::RemoveStyle(int32_t number) { m_adaptee->RemoveStyle(number); }

void CDocumentStyleInfoAdapter::SetFontScriptMap(
    const sgutil::TMngPointer<fenk::CFontScriptMap>& map) {
  m_fontScriptMap = map;
}
void CDocumentStyleInfoAdapter::SetTextSizeInPoints(uint32_t points) {
  m_textSize = static_cast<double>(points) / 72.0 * 723.0;
}
void CDocumentStyleInfoAdapter::SetTextSize(uint32_t units) {
  m_textSize = static_cast<double>(units);
}
double CDocumentStyleInfoAdapter::GetTextSize() { return m_textSize; }
void CDocumentStyleInfoAdapter::SetTextColor(const sggui::CColor& colour) {
  m_textColour = colour;
  m_colourSet = true;
}
void CDocumentStyleInfoAdapter::ResetTextColor() { m_colourSet = false; }
sggui::CColor CDocumentStyleInfoAdapter::GetTextColor() { return m_textColour; }
void CDocumentStyleInfoAdapter::SetKeepDocumentSizes(bool keep) { m_keepDocumentSizes = keep; }

CDocumentStyleInfoForPrint::CDocumentStyleInfoForPrint(
    const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styles)
    : m_styles(styles) {}

bool CDocumentStyleInfoForPrint::HasStyle(int32_t number) { return m_styles->HasStyle(number); }

CDocumentStyle CDocumentStyleInfoForPrint::GetStyle(int32_t number) {
  const sggui::CColor black(sggui::kStockBlack);
  CDocumentStyle style = DefaultStyle(
      number, 100, black, sgutil::TMngPointer<fenk::CFontScriptMap>(new fenk::CDefaultFontScriptMap()));
  if (!m_styles->HasStyle(number)) return style;
  style = m_styles->GetStyle(number);
  CDocumentStyleData& data = style.GetStyleData();
  if (IsUncoloured(data, sggui::CColor(sggui::kStockWhite))) {
    data.SetColour(black);
    data.SetHasColourAndFonts(true);
  }
  return style;
}

fenk::TStyleIterator<CDocumentStyle> CDocumentStyleInfoForPrint::FindStyle(int32_t number) {
  return m_styles->FindStyle(number);
}
fenk::TStyleIterator<CDocumentStyle> CDocumentStyleInfoForPrint::BeginStyles() {
  return m_styles->BeginStyles();
}
fenk::TStyleIterator<CDocumentStyle> CDocumentStyleInfoForPrint::EndStyles() {
  return m_styles->EndStyles();
}
void CDocumentStyleInfoForPrint::SetStyle(int32_t number, const CDocumentStyle& style) {
  m_styles->SetStyle(number, style);
}
uint32_t CDocumentStyleInfoForPrint::GetStyleCount() { return m_styles->GetStyleCount(); }
void CDocumentStyleInfoForPrint::RemoveStyle(int32_t number) { m_styles->RemoveStyle(number); }

}  // namespace fenkapputil

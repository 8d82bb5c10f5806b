/*
 * Adjusts document styles as they are fetched, either by the user's text settings or to black for
 * print. Both GetStyle methods take the same path: build a default style, return it if the wrapped
 * object lacks the number, otherwise fetch the wrapped style and change its data before handing it
 * out. The adapter's setters only store state that the next GetStyle reads, so their order is
 * free, except that the later of the two size setters wins.
 */
#include "fenkapputil/documentstyleinfoadapter.h"

#include <cmath>
#include <limits>

#include "fenkbase/fonts/defaultfontscriptmap.h"
#include "sggui/nativewindow/win32graphics.h"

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

// The limits are tested before the cast because converting an out-of-range double to int32_t is
// undefined. Truncation goes toward zero: -7 at ratio 1.205 gives -8.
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

// The stock colour counts as no colour, so a style explicitly set to it is recoloured too.
bool IsUncoloured(const CDocumentStyleData& data, const sggui::CColor& stock) {
  return !data.HasColourAndFonts() || data.GetColour() == stock;
}

}  // namespace

// May be false for a number that GetStyle still answers with a default. Styles reached through the
// iterators are not adapted, and passing a style from GetStyle to SetStyle writes the adapted
// values into the wrapped object.
bool CForwardingDocumentStyleInfo::HasStyle(int32_t number) { return m_wrapped->HasStyle(number); }
fenk::TStyleIterator<CDocumentStyle> CForwardingDocumentStyleInfo::FindStyle(int32_t number) {
  return m_wrapped->FindStyle(number);
}
fenk::TStyleIterator<CDocumentStyle> CForwardingDocumentStyleInfo::BeginStyles() {
  return m_wrapped->BeginStyles();
}
fenk::TStyleIterator<CDocumentStyle> CForwardingDocumentStyleInfo::EndStyles() {
  return m_wrapped->EndStyles();
}
void CForwardingDocumentStyleInfo::SetStyle(int32_t number, const CDocumentStyle& style) {
  m_wrapped->SetStyle(number, style);
}
uint32_t CForwardingDocumentStyleInfo::GetStyleCount() { return m_wrapped->GetStyleCount(); }
void CForwardingDocumentStyleInfo::RemoveStyle(int32_t number) { m_wrapped->RemoveStyle(number); }

CDocumentStyleInfoAdapter::CDocumentStyleInfoAdapter(
    const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& adaptee)
    : CForwardingDocumentStyleInfo(adaptee),
      m_fontScriptMap(new fenk::CDefaultFontScriptMap()),
      m_textColour(sggui::kStockBlack) {}

CDocumentStyle CDocumentStyleInfoAdapter::GetStyle(int32_t number) {
  const sggui::CColor colour = m_colourSet ? m_textColour : sggui::win32::GetSystemColor(0);
  const auto target = static_cast<int32_t>(m_textSize);
  CDocumentStyle style = DefaultStyle(number, target, colour, m_fontScriptMap);
  if (!Wrapped().HasStyle(number)) return style;
  style = Wrapped().GetStyle(number);
  // Also skips the colour and font map steps below, not just the scaling.
  if (m_keepDocumentSizes) return style;

  CDocumentStyleData& data = style.GetStyleData();
  // The size's top bit is a flag, not part of the size; a style without a
  // size only takes the target size.
  const int32_t stored = data.Get(EStyleValue::Value02);
  // With the flag left in, the size would be negative and so would the ratio. A stored 0x80000064
  // gives size 100 and, for target 120, is written back as 0x80000078.
  const int32_t size = stored & ~kSizeFlag;
  const double ratio = size == 0 ? 1.0 : m_textSize / static_cast<double>(size);
  data.Set(EStyleValue::Value02, target | (stored & kSizeFlag));
  // Zero counts as unset here and takes the same percentage a default style has.
  if (data.Get(EStyleValue::Value38) == 0) data.Set(EStyleValue::Value38, 75);
  if (data.Get(EStyleValue::Value64) == 0) data.Set(EStyleValue::Value64, 60);
  // The ratio uses the unrounded target: at 120.5, a style of size 100 becomes 120, but its length
  // of 50 becomes 60 from 60.25.
  for (EStyleValue length :
       {EStyleValue::Value34, EStyleValue::Value28, EStyleValue::Value36, EStyleValue::Value16,
        EStyleValue::Value24, EStyleValue::Value22, EStyleValue::Value20}) {
    data.Set(length, Scaled(data.Get(length), ratio));
  }
  if (IsUncoloured(data, sggui::CColor(sggui::kStockBlack))) {
    data.SetColour(colour);
    data.SetHasColourAndFonts(true);
  }
  // The colour-and-fonts flag is set by now on either path.
  data.SetFontScriptMap(m_fontScriptMap);
  return style;
}

void CDocumentStyleInfoAdapter::SetFontScriptMap(
    const sgutil::TMngPointer<fenk::CFontScriptMap>& map) {
  m_fontScriptMap = map;
}
void CDocumentStyleInfoAdapter::SetTextSizeInPoints(uint32_t points) {
  // Dividing as double keeps the fraction; 10 points give about 100.4, which GetStyle stores as
  // size 100.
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
// Returns the stored colour even while it is not in use, so black before the first SetTextColor.
sggui::CColor CDocumentStyleInfoAdapter::GetTextColor() { return m_textColour; }
void CDocumentStyleInfoAdapter::SetKeepDocumentSizes(bool keep) { m_keepDocumentSizes = keep; }

CDocumentStyleInfoForPrint::CDocumentStyleInfoForPrint(
    const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styles)
    : CForwardingDocumentStyleInfo(styles) {}

CDocumentStyle CDocumentStyleInfoForPrint::GetStyle(int32_t number) {
  const sggui::CColor black(sggui::kStockBlack);
  CDocumentStyle style =
      DefaultStyle(number, 100, black,
                   sgutil::TMngPointer<fenk::CFontScriptMap>(new fenk::CDefaultFontScriptMap()));
  if (!Wrapped().HasStyle(number)) return style;
  style = Wrapped().GetStyle(number);
  CDocumentStyleData& data = style.GetStyleData();
  // Only the colour changes; sizes, lengths and font map stay the document's own.
  if (IsUncoloured(data, sggui::CColor(sggui::kStockWhite))) {
    data.SetColour(black);
    data.SetHasColourAndFonts(true);
  }
  return style;
}

}  // namespace fenkapputil

#include "app/applicationdisplaysettings.h"

#include <algorithm>

#include "platform/devicecontext.h"
#include "platform/font.h"
#include "platform/fonts.h"
#include "platform/printer.h"
#include "sgutil/resources/applicationresources.h"

namespace {

constexpr uint16_t kIdsAccessibilityMode = 32081;
constexpr uint32_t kMaxDigits = 64;

}  // namespace

CApplicationDisplaySettings::CApplicationDisplaySettings()
    : m_printerProbe([] {
        platform::PrinterSettings settings;
        return platform::GetDefaultPrinterSettings(settings);
      }) {}

CApplicationDisplaySettings& CApplicationDisplaySettings::GetInstance() {
  static CApplicationDisplaySettings settings;
  return settings;
}

void CApplicationDisplaySettings::SetAccessibilityMode(bool on) {
  m_accessibilityMode = false;
  const auto text = sgutil::LoadApplicationString(kIdsAccessibilityMode);
  if (text.has_value() && *text != u"0") m_accessibilityMode = on;
}

void CApplicationDisplaySettings::CheckDefaultPrinter() { m_defaultPrinter = m_printerProbe && m_printerProbe(); }

void CApplicationDisplaySettings::SetPrinterProbe(PrinterProbe probe) { m_printerProbe = std::move(probe); }

std::u16string CApplicationDisplaySettings::GetUIFontFace() {
  const std::u16string requested = platform::GetIconTitleFontFace();
  // A face fontconfig replaces is replaced by the face it chose.
  const std::u16string actual = platform::GetActualFontFace(requested, platform::kDefaultCharSet);
  return actual.empty() ? requested : actual;
}

sggui::CSize CApplicationDisplaySettings::GetTextExtent(const platform::DeviceContext& context,
                                                        const std::u16string& label) {
  std::u16string text = label;
  if (const std::size_t mnemonic = text.find(u'&'); mnemonic != std::u16string::npos) text.erase(mnemonic, 1);
  int32_t width = 0;
  int32_t height = 0;
  if (!context.GetTextExtentPoint(text, width, height)) return sggui::CSize(0, 0);
  // A slanted last letter reaches past its advance: the label's box takes
  // in its overhang.
  if (!text.empty()) {
    char32_t last = text.back();
    if (text.size() >= 2 && last >= 0xDC00 && last <= 0xDFFF && text[text.size() - 2] >= 0xD800 &&
        text[text.size() - 2] <= 0xDBFF) {
      last = 0x10000 + ((static_cast<char32_t>(text[text.size() - 2]) - 0xD800) << 10) + (last - 0xDC00);
    }
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    if (context.GetCharABCWidths(last, a, b, c) && c < 0) width += -c;
  }
  return sggui::CSize(width, height);
}

sggui::CSize CApplicationDisplaySettings::GetMaxDigitStringExtent(const platform::DeviceContext& context,
                                                                  uint32_t count) {
  const uint32_t digits = std::min(count, kMaxDigits);
  sggui::CSize widest(0, 0);
  for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
    const sggui::CSize size = GetTextExtent(context, std::u16string(digits, digit));
    if (size.cx > widest.cx) widest = size;
  }
  return widest;
}

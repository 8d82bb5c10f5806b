/*
 * Makes the interface's fonts, measures labels and digit strings on a device context, and keeps
 * two flags, for accessibility mode and for a default printer. The font makers take face and size
 * either from the icon-title font at 9 points or, for dialogs, from string resources. They share
 * the conversion to pixels, the character set of the interface language and CreateVerified, which
 * settles on the face actually obtained.
 */
#include "app/applicationdisplaysettings.h"

#include <algorithm>

#include "fenkappframework/fenklocale.h"
#include "fenkbase/conversion/languagecodepages.h"
#include "platform/devicecontext.h"
#include "platform/display.h"
#include "platform/font.h"
#include "platform/fonts.h"
#include "platform/printer.h"
#include "sgutil/core/platforminfo.h"
#include "sgutil/resources/applicationresources.h"
#include "sgutil/text/stringutil.h"

namespace {

constexpr uint16_t kIdsAccessibilityMode = 32081;
constexpr uint32_t kMaxDigits = 64;
constexpr uint16_t kIdsDialogFace = 32813;
constexpr uint16_t kIdsDialogPointSize = 32814;
// The desktop's interface text is 9 points, as the icon-title font is.
constexpr int32_t kUIFontPointSize = 9;
constexpr std::size_t kMaxFaceName = 31;

// A point is 1/72 inch, and 36 is half of the divisor. At 96 pixels per inch 9 points give (864 +
// 36) / 72 = 12; at 100 the exact 12.5 becomes 936 / 72 = 13. The product is taken in 64 bits so
// that it cannot overflow.
int32_t PointsToPixels(int32_t points, uint32_t pixelsPerInch) {
  const int64_t scaled = int64_t{points} * pixelsPerInch;
  // Rounded half away from zero, as Windows' MulDiv rounds.
  return static_cast<int32_t>((scaled >= 0 ? scaled + 36 : scaled - 36) / 72);
}

// Makes the font; when the face it got is another than the one asked
// for, asks again by the face it got, so that what the font reports and
// what it draws agree.
std::shared_ptr<const platform::Font> CreateVerified(platform::LogFont request,
                                                     uint32_t pixelsPerInch) {
  std::shared_ptr<const platform::Font> font = platform::Font::Create(request, pixelsPerInch);
  if (font == nullptr || font->GetFaceName() == request.faceName) return font;
  request.faceName = font->GetFaceName().substr(0, kMaxFaceName);
  std::shared_ptr<const platform::Font> again = platform::Font::Create(request, pixelsPerInch);
  // If the second request fails, the first font is used after all; the second font's face is not
  // compared again.
  return again != nullptr ? again : font;
}

std::shared_ptr<const platform::Font> CreateUIFontWith(int32_t weight, bool italic,
                                                       bool underline) {
  const uint32_t pixelsPerInch = platform::GetDisplayPixelsPerInch();
  platform::LogFont request;
  request.faceName = platform::GetIconTitleFontFace().substr(0, kMaxFaceName);
  request.height = -PointsToPixels(kUIFontPointSize, pixelsPerInch);
  request.charSet = CApplicationDisplaySettings::GetInterfaceCharSet();
  request.weight = weight;
  request.italic = italic;
  request.underline = underline;
  return CreateVerified(request, pixelsPerInch);
}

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
  // The mode can be on only if the string resource exists and is not "0"; otherwise a request to
  // turn it on leaves it off.
  m_accessibilityMode = false;
  const auto text = sgutil::LoadApplicationString(kIdsAccessibilityMode);
  if (text.has_value() && *text != u"0") m_accessibilityMode = on;
}

void CApplicationDisplaySettings::CheckDefaultPrinter() { m_defaultPrinter = m_printerProbe && m_printerProbe(); }

void CApplicationDisplaySettings::SetPrinterProbe(PrinterProbe probe) { m_printerProbe = std::move(probe); }

uint8_t CApplicationDisplaySettings::GetInterfaceCharSet() {
  const auto locale = fenkappframework::CFENKLocale::GetInstance();
  // The range is checked before the language is narrowed to 16 bits, where a larger number would
  // wrap to another language.
  if (locale.Get() == nullptr || locale->GetLanguage() < 0 || locale->GetLanguage() >= 0xFFFF) {
    return platform::kDefaultCharSet;
  }
  uint32_t codePage = 0;
  try {
    codePage = fenk::GetLanguageCodePage(static_cast<uint16_t>(locale->GetLanguage()));
  } catch (const std::exception&) {
    return platform::kDefaultCharSet;
  }
  // The default character set also serves when the language's code page is the thread's own; a
  // specific one is asked for just when the two differ.
  if (codePage == 0 || codePage == sgutil::GetThreadCodePage()) return platform::kDefaultCharSet;
  return static_cast<uint8_t>(sgutil::CodePageToCharSet(codePage));
}

std::shared_ptr<const platform::Font> CApplicationDisplaySettings::CreateUIFont() {
  return CreateUIFontWith(platform::kFwNormal, false, false);
}

std::shared_ptr<const platform::Font> CApplicationDisplaySettings::CreateBoldUIFont() {
  return CreateUIFontWith(platform::kFwBold, false, false);
}

std::shared_ptr<const platform::Font> CApplicationDisplaySettings::CreateItalicUIFont() {
  return CreateUIFontWith(platform::kFwNormal, true, false);
}

std::shared_ptr<const platform::Font> CApplicationDisplaySettings::CreateUnderlinedUIFont() {
  return CreateUIFontWith(platform::kFwNormal, false, true);
}

std::shared_ptr<const platform::Font> CApplicationDisplaySettings::CreateDialogFont(bool bold) {
  const uint32_t pixelsPerInch = platform::GetDisplayPixelsPerInch();
  platform::LogFont request;
  request.faceName =
      sgutil::LoadApplicationString(kIdsDialogFace).value_or(u"").substr(0, kMaxFaceName);
  // The absolute value of the size's leading number.
  const std::u16string sizeText = sgutil::LoadApplicationString(kIdsDialogPointSize).value_or(u"");
  std::size_t at = 0;
  // One sign is skipped, so "-12" and "12" both give 12. Reading stops at the first character that
  // is no digit: "9pt" gives 9, and text without a leading number gives 0.
  if (at < sizeText.size() && (sizeText[at] == u'-' || sizeText[at] == u'+')) ++at;
  int32_t points = 0;
  for (; at < sizeText.size() && sizeText[at] >= u'0' && sizeText[at] <= u'9'; ++at) {
    // Capped at each digit, not at the end, so that a long number cannot overflow: "99999" goes 9,
    // 99, 999, 1638 and stays there.
    points = std::min(points * 10 + (sizeText[at] - u'0'), 1638);
  }
  request.height = -PointsToPixels(points, pixelsPerInch);
  request.charSet = GetInterfaceCharSet();
  request.weight = bold ? platform::kFwBold : platform::kFwNormal;
  return CreateVerified(request, pixelsPerInch);
}

std::u16string CApplicationDisplaySettings::GetUIFontFace() {
  const std::u16string requested = platform::GetIconTitleFontFace();
  // A face fontconfig replaces is replaced by the face it chose.
  const std::u16string actual = platform::GetActualFontFace(requested, platform::kDefaultCharSet);
  return actual.empty() ? requested : actual;
}

sggui::CSize CApplicationDisplaySettings::GetTextExtent(const platform::DeviceContext& context,
                                                        const std::u16string& label) {
  std::u16string text = label;
  // The first & marks the shortcut letter and takes no room itself, so "Save &As" is measured as
  // "Save As".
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
      // Joins a surrogate pair into one code point, in hex: D83D DE00 gives 10000 + F400 + 200 =
      // 1F600.
      last = 0x10000 + ((static_cast<char32_t>(text[text.size() - 2]) - 0xD800) << 10) +
             (last - 0xDC00);
    }
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    // c is the space after the letter, and a negative one is overhang: c = -2 widens 40 to 42. A
    // failed query leaves the plain width.
    if (context.GetCharABCWidths(last, a, b, c) && c < 0) width += -c;
  }
  return sggui::CSize(width, height);
}

sggui::CSize CApplicationDisplaySettings::GetMaxDigitStringExtent(const platform::DeviceContext& context,
                                                                  uint32_t count) {
  const uint32_t digits = std::min(count, kMaxDigits);
  sggui::CSize widest(0, 0);
  // Digits can differ in width in a proportional font, so each is tried. A count of 100 is
  // measured as 64 digits.
  for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
    const sggui::CSize size = GetTextExtent(context, std::u16string(digits, digit));
    if (size.cx > widest.cx) widest = size;
  }
  return widest;
}

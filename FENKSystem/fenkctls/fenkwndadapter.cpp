/*
 * Carries text between a control's Unicode window text and FENK text. On the way to the control,
 * text first passes FilterDisplayCodes and then one of three converters. The two substitute
 * converters also need m_fontInfo, which the first conversion fills and later ones reuse. GetText
 * goes the other way and needs no font.
 */
#include "fenkctls/fenkwndadapter.h"

#include "fenkbase/conversion/codepagetextconversion.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/fonts/substitutechardatatransform.h"
#include "fenkbase/strings/fenkstring.h"
#include "platform/graphics/font.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/window.h"
#include "sgctls/controls/control.h"

namespace fenkctls {
namespace {

// The converters' mode that marks right-to-left runs for the control.
constexpr int32_t kControlConversionMode = 1;
constexpr char16_t kFirstMarkupCode = 0xFA00;

}  // namespace

CFENKWndAdapter::CFENKWndAdapter(platform::WindowHandle control, int32_t language)
    : m_control(control), m_language(language) {}

fenk::CFENKString CFENKWndAdapter::GetText() {
  return fenk::WStringToFENK(platform::GetWindowText(m_control), Language(), 1);
}

void CFENKWndAdapter::SetText(const fenk::CFENKString& text) {
  platform::SetWindowText(m_control, ToWString(text));
}

std::u16string CFENKWndAdapter::ToWString(const fenk::CFENKString& text) {
  EnsureFontInfo();
  return fenk::FENKToWStringWithSubstitute(FilterDisplayCodes(text), m_fontInfo, Language(),
                                           kControlConversionMode);
}

std::u16string CFENKWndAdapter::ToUnicode(const fenk::CFENKString& text) {
  EnsureFontInfo();
  return fenk::FENKToUnicodeWithSubstitute(FilterDisplayCodes(text), m_fontInfo, Language(),
                                           kControlConversionMode);
}

std::string CFENKWndAdapter::ToCodePage(const fenk::CFENKString& text) {
  EnsureFontInfo();
  return fenk::FENKToCodePage(FilterDisplayCodes(text), Language(), kControlConversionMode);
}

fenk::CFENKString CFENKWndAdapter::FilterDisplayCodes(const fenk::CFENKString& text) const {
  fenk::CFENKString shown;
  shown.reserve(text.size());
  for (const char16_t code : text) {
    // Only codes from 0xFA00 up are touched: a blank becomes one plain space and the rest vanish.
    // The result can therefore be shorter than the input, and positions in it do not match the
    // source.
    if (code < kFirstMarkupCode) {
      shown.push_back(code);
    } else if (fenk::IsWhiteSpaceCode(code) && code != 0xFB57 && code != 0xFB58) {
      shown.push_back(fenk::kRegularSpaceCode);
    }
  }
  return shown;
}

void CFENKWndAdapter::LoadFontInfo() {
  const auto* font = reinterpret_cast<const platform::Font*>(
      platform::SendMessage(m_control, sgctls::controls::kWmGetFont, 0, 0));
  // A control that answers 0 has no font of its own, so the default control font supplies the
  // face.
  if (font == nullptr) font = sgctls::controls::GetDefaultControlFont().get();
  const std::u16string face = font != nullptr ? font->GetFaceName() : std::u16string();
  m_fontInfo.SetFontByName(face, 0);
}

void CFENKWndAdapter::EnsureFontInfo() {
  // The state test makes the lookup lazy. LoadFontInfo has no such test, so calling it directly
  // reads the control's font again.
  if (m_fontInfo.GetState() == fenk::CFontInfo::kUnset) LoadFontInfo();
}

}  // namespace fenkctls

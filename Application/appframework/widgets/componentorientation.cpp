/*
 * Turns a locale's code page into a layout direction, given either as an orientation object or as
 * extended window style bits. One private test decides for both forms, so a code page added there
 * changes them together.
 */
#include "appframework/widgets/componentorientation.h"

#include "appframework/widgets/locale.h"

namespace appframework::ext {

namespace {

bool IsRightToLeftLocale(const sgutil::TMngPointer<CLocale>& locale) {
  if (locale.Get() == nullptr) return false;
  const uint32_t codePage = locale->GetCodePage();
  return codePage == 1255 || codePage == 1256;
}

}  // namespace

sgutil::TMngPointer<CComponentOrientation> CComponentOrientation::GetOrientation(
    const sgutil::TMngPointer<CLocale>& locale) {
  return sgutil::TMngPointer<CComponentOrientation>(
      new CComponentOrientation(!IsRightToLeftLocale(locale)));
}

uint32_t CComponentOrientation::GetWindowExStyle(const sgutil::TMngPointer<CLocale>& locale) {
  return IsRightToLeftLocale(locale) ? kRightToLeftExStyle : 0;
}

uint32_t CComponentOrientation::GetDefaultWindowExStyle() {
  return GetWindowExStyle(CLocale::GetDefault());
}

void CComponentOrientation::ApplyToWindow(platform::WindowHandle window,
                                          const sgutil::TMngPointer<CLocale>& locale) {
  const auto style =
      static_cast<uint32_t>(platform::GetWindowLongPtr(window, platform::kGwlExStyle));
  // The bits are set or cleared together and all others pass through: a style of 0x100 becomes
  // 0x402100 for code page 1255 and goes back to 0x100 for 1252.
  const uint32_t changed =
      GetWindowExStyle(locale) != 0 ? style | kRightToLeftExStyle : style & ~kRightToLeftExStyle;
  if (changed != style) platform::SetWindowLongPtr(window, platform::kGwlExStyle, changed);
}

}  // namespace appframework::ext

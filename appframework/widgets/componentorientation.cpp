/*
 * Derives the layout direction from the locale's code page alone and turns it into extended style
 * bits. The other methods reach that decision through GetOrientation, so a further right-to-left
 * code page is added there only.
 */
#include "appframework/widgets/componentorientation.h"

#include "appframework/widgets/locale.h"

namespace appframework::ext {

uint32_t CComponentOrientation::GetOrientation(const sgutil::TMngPointer<CLocale>& locale) {
  if (locale.Get() == nullptr) return kLeftToRight;
  const uint32_t codePage = locale->GetCodePage();
  return codePage == 1255 || codePage == 1256 ? kRightToLeft : kLeftToRight;
}

uint32_t CComponentOrientation::GetWindowExStyle(const sgutil::TMngPointer<CLocale>& locale) {
  return GetOrientation(locale) == kRightToLeft ? kRightToLeftExStyle : 0;
}

uint32_t CComponentOrientation::GetDefaultWindowExStyle() {
  return GetWindowExStyle(CLocale::GetDefault());
}

void CComponentOrientation::ApplyToWindow(platform::WindowHandle window,
                                          const sgutil::TMngPointer<CLocale>& locale) {
  const auto style = static_cast<uint32_t>(platform::GetWindowLongPtr(window, platform::kGwlExStyle));
  const uint32_t changed = GetWindowExStyle(locale) != 0 ? style | kRightToLeftExStyle
                                                         : style & ~kRightToLeftExStyle;
  // Written only on a difference: a window that already has both bits is left alone, while one
  // with just 0x2000 still gains 0x400000.
  if (changed != style) platform::SetWindowLongPtr(window, platform::kGwlExStyle, changed);
}

}  // namespace appframework::ext

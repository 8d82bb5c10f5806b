#pragma once
// CComponentOrientation: whether a locale lays windows out left to right or
// right to left, and the extended window style bits that say so. Locales of
// the Hebrew (1255) and Arabic (1256) code pages are right to left.

#include <cstdint>

#include "platform/window.h"
#include "sgutil/core/mngpointer.h"

namespace appframework::ext {

class CLocale;

class CComponentOrientation {
 public:
  static constexpr uint32_t kLeftToRight = 0x2000000;
  static constexpr uint32_t kRightToLeft = 0x4000000;
  // Layout mirrored and reading order right to left.
  static constexpr uint32_t kRightToLeftExStyle = 0x402000;

  // kRightToLeft or kLeftToRight; an empty locale is left to right.
  static uint32_t GetOrientation(const sgutil::TMngPointer<CLocale>& locale);
  // kRightToLeftExStyle for a right-to-left locale, else 0.
  static uint32_t GetWindowExStyle(const sgutil::TMngPointer<CLocale>& locale);
  // The same for the default locale; new windows OR it into their style.
  static uint32_t GetDefaultWindowExStyle();
  // Adds or removes kRightToLeftExStyle on the window, nothing else.
  static void ApplyToWindow(platform::WindowHandle window,
                            const sgutil::TMngPointer<CLocale>& locale);
};

}  // namespace appframework::ext

#pragma once
// CComponentOrientation: whether a locale lays windows out left to right or
// right to left, and the extended window style bits that say so. Locales of
// the Hebrew (1255) and Arabic (1256) code pages are right to left.

#include <cstdint>

#include "platform/windows/window.h"
#include "sgutil/core/mngpointer.h"

namespace appframework::ext {

class CLocale;

class CComponentOrientation {
 public:
  // Layout mirrored and reading order right to left.
  static constexpr uint32_t kRightToLeftExStyle = 0x402000;

  explicit CComponentOrientation(bool leftToRight) : m_leftToRight(leftToRight) {}
  virtual ~CComponentOrientation() = default;
  virtual bool IsLeftToRight() const { return m_leftToRight; }

  // A new orientation for the locale; an empty locale is left to right.
  static sgutil::TMngPointer<CComponentOrientation> GetOrientation(
      const sgutil::TMngPointer<CLocale>& locale);
  // kRightToLeftExStyle for a right-to-left locale, else 0.
  static uint32_t GetWindowExStyle(const sgutil::TMngPointer<CLocale>& locale);
  // The same for the default locale; new windows OR it into their style.
  static uint32_t GetDefaultWindowExStyle();
  // Adds or removes kRightToLeftExStyle on the window, nothing else.
  static void ApplyToWindow(platform::WindowHandle window,
                            const sgutil::TMngPointer<CLocale>& locale);

 private:
  bool m_leftToRight;
};

}  // namespace appframework::ext

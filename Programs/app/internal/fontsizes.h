#pragma once
// Font-size arithmetic of the preferences facade, kept apart so that it can
// be checked with any resolution.

#include <cstdint>

namespace fontsizes {

inline constexpr int32_t kDefaultPixelsPerInch = 96;

// A resolution as the arithmetic uses it: 0 or below counts as 96.
inline int32_t UsableResolution(int32_t pixelsPerInch) {
  return pixelsPerInch > 0 ? pixelsPerInch : kDefaultPixelsPerInch;
}

// Points of a font |pixels| high at the resolution, as layout measures them
// (723 units per 72 points): pixels × 723 ÷ dpi ÷ 10, truncated.
inline int64_t PointSizeOfPixelHeight(int32_t pixels, int32_t pixelsPerInch) {
  const double height = pixels < 0 ? -static_cast<double>(pixels) : static_cast<double>(pixels);
  return static_cast<int64_t>(height * 723.0 / UsableResolution(pixelsPerInch) / 10.0);
}

// The desktop has no status-bar font of its own: its interface text is
// 9 points at the display's resolution (12 pixels at 96).
inline int32_t SystemStatusFontPixelHeight(int32_t pixelsPerInch) {
  return static_cast<int32_t>((9 * static_cast<int64_t>(UsableResolution(pixelsPerInch)) + 36) /
                              72);
}

}  // namespace fontsizes

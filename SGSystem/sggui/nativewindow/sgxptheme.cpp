/*
 * Stands in for visual styles with a theme handle that stays zero, so opening reports false and
 * the drawing, measuring and theme-setting calls report failure. Callers can run the same sequence
 * of calls as with real themes and fall back on the results.
 */
#include "sggui/nativewindow/sgxptheme.h"

namespace sggui::win32 {

CSGXPTheme::CSGXPTheme(platform::WindowHandle window, std::u16string_view classList) {
  OpenThemeData(window, classList);
}

CSGXPTheme::~CSGXPTheme() { CloseThemeData(); }

// Both arguments are ignored; closing leaves the handle zero, so the answer is false.
bool CSGXPTheme::OpenThemeData(platform::WindowHandle, std::u16string_view) {
  CloseThemeData();
  return m_theme != 0;
}

void CSGXPTheme::CloseThemeData() { m_theme = 0; }

int32_t CSGXPTheme::DrawThemeBackground(platform::DeviceContext*, int32_t, int32_t,
                                        const platform::Rect&, const platform::Rect*) {
  return kThemeFailure;
}

int32_t CSGXPTheme::DrawThemeText(platform::DeviceContext*, int32_t, int32_t, std::u16string_view,
                                  int32_t, uint32_t, uint32_t, const platform::Rect&) {
  return kThemeFailure;
}

// The extent is left as the caller set it, so the result code must be checked before using it.
int32_t CSGXPTheme::GetThemeBackgroundExtent(platform::DeviceContext*, int32_t, int32_t,
                                             const platform::Rect&, platform::Rect&) {
  return kThemeFailure;
}

int32_t CSGXPTheme::GetThemeTextExtent(platform::DeviceContext*, int32_t, int32_t,
                                       std::u16string_view, int32_t, uint32_t,
                                       const platform::Rect*, platform::Rect&) {
  return kThemeFailure;
}

bool CSGXPTheme::IsAppThemed() const { return false; }

int32_t CSGXPTheme::SetWindowTheme(platform::WindowHandle, std::u16string_view,
                                   std::u16string_view) {
  return kThemeFailure;
}

}  // namespace sggui::win32

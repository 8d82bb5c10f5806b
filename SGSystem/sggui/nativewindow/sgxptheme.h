#pragma once
// CSGXPTheme: the platform's visual styles, reached only when the platform
// has them. This platform has no visual-styles library: every call takes the
// substitute, which opens no theme, answers false, and draws nothing with
// the failure code E_FAIL, so that controls draw their classic look.

#include <cstdint>
#include <string_view>

#include "platform/graphics/devicecontext.h"
#include "platform/graphics/geometry.h"
#include "platform/windows/message.h"

namespace sggui::win32 {

inline constexpr int32_t kThemeFailure = static_cast<int32_t>(0x80004005);  // E_FAIL

class CSGXPTheme {
 public:
  CSGXPTheme() = default;
  CSGXPTheme(platform::WindowHandle window, std::u16string_view classList);
  ~CSGXPTheme();
  CSGXPTheme(const CSGXPTheme&) = delete;
  CSGXPTheme& operator=(const CSGXPTheme&) = delete;

  // Closes an open theme first; true when a theme was opened.
  bool OpenThemeData(platform::WindowHandle window, std::u16string_view classList);
  void CloseThemeData();
  int32_t DrawThemeBackground(platform::DeviceContext* context, int32_t part, int32_t state,
                              const platform::Rect& rect, const platform::Rect* clip);
  int32_t DrawThemeText(platform::DeviceContext* context, int32_t part, int32_t state,
                        std::u16string_view text, int32_t count, uint32_t flags, uint32_t moreFlags,
                        const platform::Rect& rect);
  int32_t GetThemeBackgroundExtent(platform::DeviceContext* context, int32_t part, int32_t state,
                                   const platform::Rect& content, platform::Rect& extent);
  int32_t GetThemeTextExtent(platform::DeviceContext* context, int32_t part, int32_t state,
                             std::u16string_view text, int32_t count, uint32_t flags,
                             const platform::Rect* bounding, platform::Rect& extent);
  // True only with an open theme in a themed application.
  bool IsAppThemed() const;
  int32_t SetWindowTheme(platform::WindowHandle window, std::u16string_view application,
                         std::u16string_view idList);

 private:
  intptr_t m_theme = 0;
};

}  // namespace sggui::win32

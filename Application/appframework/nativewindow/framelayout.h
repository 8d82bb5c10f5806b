#pragma once
// The layout of a workbench frame's control bars. Frames have no native
// bars here: the menu bar, the cool bar and the status line are child
// windows that the frame places itself, by their child ids: the menu bar
// and the cool bar along the top, in that order, the status line along the
// bottom, the page composite in what is left. Hidden bars take no room.
// User-interface thread only.

#include <cstdint>

#include "platform/windows/message.h"

namespace appframework::internal::win32 {

// Child ids of the bars and of the page composite.
inline constexpr int32_t kMenuBarId = 0xE806;
inline constexpr int32_t kCoolBarId = 0xE804;
inline constexpr int32_t kStatusLineId = 0xE801;
inline constexpr int32_t kPageCompositeId = 0xE900;

// Places the frame's bars and page composite in its client area.
void RecalcFrameLayout(platform::WindowHandle frame);

}  // namespace appframework::internal::win32

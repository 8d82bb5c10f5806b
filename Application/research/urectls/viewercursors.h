#pragma once
// The cursors of the picture viewers as window-system cursors, made once
// from the program's cursor resources (iconresources.h) and kept for the
// process: clear pixels leave the screen, dark ones draw black, light ones
// white. A resource that does not load gives the system arrow.
// User-interface thread only.

#include <cstdint>

#include "platform/windows/screen.h"

namespace urectls {

inline constexpr uint16_t kLinkCursor = 1200;
inline constexpr uint16_t kOpenHandCursor = 1212;
inline constexpr uint16_t kClosedHandCursor = 1213;

platform::CursorHandle LoadViewerCursor(uint16_t id);

}  // namespace urectls

#pragma once
// Leave tracking for windows: a timer of the window watches the pointer and
// posts WM_MOUSELEAVE once it has left the window's client area or another
// window lies over it.

#include <cstdint>

#include "platform/windows/message.h"

namespace sggui::win32::internal {

inline constexpr uint32_t kTrackLeave = 0x2;
inline constexpr uintptr_t kLeaveTimerId = 10000;
inline constexpr uint32_t kLeaveTimerPeriodMs = 100;

struct TrackMouseEventRequest {
  uint32_t size = sizeof(TrackMouseEventRequest);
  uint32_t flags = kTrackLeave;
  platform::WindowHandle window = platform::kNoWindow;
  uint32_t hoverTime = 0;
};

// Starts watching; a bad request (no request, a size below 16, no window,
// no leave flag) is told on standard error and starts nothing (false).
bool TrackMouseEvent(const TrackMouseEventRequest* request);

// One look of the watch: whether the pointer still lies over the window's
// client area, with the window on top there.
bool PointerStillInside(platform::WindowHandle window);

}  // namespace sggui::win32::internal

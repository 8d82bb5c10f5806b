#pragma once
// The wheel on a window with scroll bars: a turn becomes the requests a
// click on the bar would make, on the vertical bar, else the horizontal
// one, else nothing.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/windows/screen.h"

namespace sggui::win32 {

// More lines than any window shows are no longer lines: the count is bounded.
inline constexpr int64_t kMostWheelLines = 100;

// Window is an instance of TAbstractWindow; delta as the wheel message
// gives it (120 a notch, down when not above 0).
template <class Window>
void ScrollByWheel(Window& window, int32_t delta) {
  typename Window::ScrollBar* bar = nullptr;
  if (window.HasVerticalScrollBar()) {
    bar = static_cast<typename Window::ScrollBar*>(&window.GetVerticalScrollBar());
  } else if (window.HasHorizontalScrollBar()) {
    bar = static_cast<typename Window::ScrollBar*>(&window.GetHorizontalScrollBar());
  }
  if (bar == nullptr) return;
  const uint32_t lines = platform::GetWheelScrollLines();
  if (lines == platform::kWheelPageScroll) {
    // A page per whole notch, and at least one per message.
    const int32_t pages = std::max(1, std::abs(delta) / platform::kWheelDelta);
    const int32_t pageCode = delta <= 0 ? platform::kSbPageDown : platform::kSbPageUp;
    for (int32_t i = 0; i < pages; ++i) bar->OnScroll(pageCode);
    return;
  }
  // However fast the wheel turns: a single message asks for at most so
  // many lines, each a layout step on the user-interface thread.
  const int64_t bounded = std::min<int64_t>(lines, kMostWheelLines);
  const int64_t count = std::clamp<int64_t>(
      std::abs(int64_t{delta}) * bounded / platform::kWheelDelta, 1, kMostWheelLines);
  const int32_t code = delta <= 0 ? platform::kSbLineDown : platform::kSbLineUp;
  for (int64_t i = 0; i < count; ++i) bar->OnScroll(code);
}

}  // namespace sggui::win32

#pragma once
// Conversions between the toolkit's rectangles and sizes (x, y, width,
// height) and the platform's (left, top, right, bottom).

#include "platform/graphics/geometry.h"
#include "platform/windows/message.h"
#include "sggui/iwindow.h"
#include "sggui/nativewindow/iwin32platformwindow.h"
#include "sggui/rect.h"

namespace appframework::ext::win32 {

inline platform::Rect ToRECT(const sggui::CRect& rect) {
  return {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}
inline sggui::CSize SizeOfRECT(const platform::Rect& rect) {
  return {rect.right - rect.left, rect.bottom - rect.top};
}
// The platform gives sizes as points (cx in x, cy in y).
inline sggui::CSize SizeFromSIZE(const platform::Point& size) { return {size.x, size.y}; }
// The native window behind a toolkit window; sgutil::CException for a
// window that has no platform window.
inline platform::WindowHandle GetWndFromWindow(const sggui::IWindow& window) {
  return sggui::win32::GetWindowHWND(window);
}

}  // namespace appframework::ext::win32

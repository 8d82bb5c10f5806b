#pragma once
// IWindow: a window of the toolkit, as the media players see the window that
// shows their picture: its client area and whether it shows scroll bars.
// Every toolkit window is also a platform window
// (win32/iwin32platformwindow.h), through which messages reach it.

#include "sggui/rect.h"

namespace sggui {

class IWindow {
 public:
  virtual ~IWindow() = default;

  // The client area, at (0, 0).
  virtual CRect GetClientRect() const = 0;
  // Whether the window shows its vertical (or horizontal) scroll bar.
  virtual bool IsScrollBarVisible(bool vertical) const = 0;
};

}  // namespace sggui

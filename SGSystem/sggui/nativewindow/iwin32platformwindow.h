#pragma once
// IWin32PlatformWindow: the platform side of a toolkit window, through which
// messages reach it.

#include "platform/windows/message.h"
#include "sggui/rect.h"

namespace sggui {
class IWindow;
}

namespace sggui::win32 {

class IWin32PlatformWindow {
 public:
  virtual ~IWin32PlatformWindow() = default;
  // The platform window; none before creation.
  virtual platform::WindowHandle GetHWND() const = 0;
  // The border widths of the window's own frame; zero without a window.
  virtual CInsets GetFrameInsets() const = 0;

 protected:
  IWin32PlatformWindow() = default;
};

// The platform window of a toolkit window; throws sgutil::CException (source
// "iwin32platformwindow", no message) for a window that is not also an
// IWin32PlatformWindow.
platform::WindowHandle GetWindowHWND(const IWindow& window);

}  // namespace sggui::win32

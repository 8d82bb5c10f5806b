#pragma once
// IWin32PlatformWindow: the platform window behind a toolkit window.

#include "platform/message.h"

namespace sggui {
class IWindow;
}

namespace sggui::win32 {

class IWin32PlatformWindow {
 public:
  virtual ~IWin32PlatformWindow() = default;
  virtual platform::WindowHandle GetHandle() const = 0;
};

// The platform window of a toolkit window; throws sgutil::CException (source
// "iwin32platformwindow", no message) for a window that has none.
platform::WindowHandle GetNativeWindowHandle(const IWindow* window);

}  // namespace sggui::win32

/*
 * Gets a toolkit window's platform handle by a run-time cast across to the platform interface,
 * which IWindow itself does not expose.
 */
#include "sggui/nativewindow/iwin32platformwindow.h"

#include "sggui/iwindow.h"
#include "sgutil/core/exception.h"

namespace sggui::win32 {

platform::WindowHandle GetWindowHWND(const IWindow& window) {
  const auto* platformWindow = dynamic_cast<const IWin32PlatformWindow*>(&window);
  if (platformWindow == nullptr) throw sgutil::CException(u"iwin32platformwindow", 70);
  return platformWindow->GetHWND();
}

}  // namespace sggui::win32

/*
 * Cross-casts a toolkit window to the interface that knows its handle; a null window fails the
 * cast and throws too.
 */
#include "sggui/win32/iwin32platformwindow.h"

#include "sggui/iwindow.h"
#include "sgutil/exception.h"

namespace sggui::win32 {

platform::WindowHandle GetNativeWindowHandle(const IWindow* window) {
  const auto* platformWindow = dynamic_cast<const IWin32PlatformWindow*>(window);
  if (platformWindow == nullptr) throw sgutil::CException(u"iwin32platformwindow", __LINE__);
  return platformWindow->GetHandle();
}

}  // namespace sggui::win32

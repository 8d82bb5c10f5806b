#pragma once
// CMountWatch: tells a window when a file system is mounted or unmounted in
// this process's view of the mounts (a removable medium that comes or goes,
// a network share). While it lives, a thread of its own waits on the mount
// table (/proc/self/mountinfo, which the kernel marks changed on every
// mount and unmount) and posts kWmDeviceChange to the window: wParam
// kDbtDeviceArrival when the table holds more mounts than before (or as
// many, changed), kDbtDeviceRemoveComplete when it holds fewer; lParam the
// device type kDbtDevTypVolume. It works the same with and without a
// display. Made and destroyed on one thread; the window's thread gets the
// messages. Destroying the watch ends its thread before it returns.

#include <memory>
#include <string>

#include "platform/windows/message.h"

namespace platform {

inline constexpr uint32_t kWmDeviceChange = 0x0219;
inline constexpr WParam kDbtDeviceArrival = 0x8000;
inline constexpr WParam kDbtDeviceRemoveComplete = 0x8004;
inline constexpr LParam kDbtDevTypVolume = 2;

class CMountWatch {
 public:
  // Watches the mount table at that path (the process's own by default).
  explicit CMountWatch(WindowHandle window, std::string mountTable = "/proc/self/mountinfo");
  ~CMountWatch();
  CMountWatch(const CMountWatch&) = delete;
  CMountWatch& operator=(const CMountWatch&) = delete;

  // False when the table cannot be opened or watched: no message comes.
  bool IsWatching() const;

 private:
  struct SState;
  std::unique_ptr<SState> m_state;
};

}  // namespace platform

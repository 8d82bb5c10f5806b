#pragma once
// Steps a test takes in a modal window once it is up: a timer of the
// thread looks for a visible window of the thread with that title, and the
// first time it finds one it runs the steps with it, from inside the modal
// loop. One driver at a time.

#include <functional>
#include <string>
#include <utility>

#include "platform/processes/thread.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace testsupport {

class CWindowDriver {
 public:
  CWindowDriver(std::u16string title, std::function<void(platform::WindowHandle)> steps) {
    s_title = std::move(title);
    s_steps = std::move(steps);
    s_seen = false;
    m_timer = platform::SetTimer(platform::kNoWindow, 0, 10, &Tick);
  }
  ~CWindowDriver() { platform::KillTimer(platform::kNoWindow, m_timer); }
  CWindowDriver(const CWindowDriver&) = delete;
  CWindowDriver& operator=(const CWindowDriver&) = delete;
  // Whether the window came up and the steps ran.
  static bool Seen() { return s_seen; }

 private:
  static void Tick(platform::WindowHandle, uint32_t, uintptr_t id, uint32_t) {
    platform::WindowHandle found = platform::kNoWindow;
    platform::EnumThreadWindows(
        platform::CurrentThreadId(),
        [](platform::WindowHandle window, platform::LParam data) {
          if (platform::IsWindowVisible(window) && platform::GetWindowText(window) == s_title) {
            *reinterpret_cast<platform::WindowHandle*>(data) = window;
            return false;
          }
          return true;
        },
        reinterpret_cast<platform::LParam>(&found));
    if (found == platform::kNoWindow) return;
    platform::KillTimer(platform::kNoWindow, id);
    s_seen = true;
    s_steps(found);
  }

  static inline std::u16string s_title;
  static inline std::function<void(platform::WindowHandle)> s_steps;
  static inline bool s_seen = false;
  uintptr_t m_timer = 0;
};

}  // namespace testsupport

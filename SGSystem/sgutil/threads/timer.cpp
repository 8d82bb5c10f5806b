#include "sgutil/threads/timer.h"

#include <chrono>
#include <mutex>

#include "platform/system/lasterror.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"
#include "sgutil/text/stringutil.h"

namespace sgutil {

namespace {

constexpr uintptr_t kTimerId = 1001;
constexpr char16_t kClassName[] = u"Timer";
// The system colour index of window backgrounds, plus one.
constexpr intptr_t kWindowBackground = 6;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

CTimer* TimerOf(platform::WindowHandle window) {
  return reinterpret_cast<CTimer*>(platform::GetWindowLongPtr(window, 0));
}

}  // namespace

CTimer::CTimer() : CTimer(1) {}

CTimer::CTimer(uint32_t intervalMs)
    : m_interval(intervalMs), m_window(platform::kNoWindow), m_startTime(NowMs()) {
  CreateWindow();
}

CTimer::~CTimer() {
  Stop();
  if (m_window == platform::kNoWindow) return;
  platform::SetWindowLongPtr(m_window, 0, 0);
  // Destroyed by another thread than its own, the window cannot be
  // destroyed here; it closes itself when its thread next looks.
  if (!platform::DestroyWindow(m_window)) {
    platform::PostMessage(m_window, platform::kWmClose, 0, 0);
  }
}

void CTimer::CreateWindow() {
  // Registered by the first timer of the process; a failed registration is
  // tried again by the next.
  static std::mutex registering;
  static bool registered = false;
  {
    std::lock_guard<std::mutex> guard(registering);
    if (!registered) {
      platform::WindowClass windowClass;
      windowClass.procedure = WindowProc;
      windowClass.background = kWindowBackground;
      windowClass.windowExtraBytes = sizeof(CTimer*);
      windowClass.className = kClassName;
      registered = platform::RegisterClass(windowClass) != 0;
    }
  }
  m_window = platform::CreateWindowEx(0, kClassName, u"", 0, 0, 0, 0, 0, platform::kNoWindow, 0, 0,
                                      nullptr);
  if (m_window == platform::kNoWindow) {
    SG_THROW_PLATFORM_FAILURE(CResourceException,
                              u"The timer's window could not be made. GetLastError = " +
                                  UIntToWString(platform::GetLastError(), 10) + u" " +
                                  platform::GetLastErrorCause());
  }
  platform::SetWindowLongPtr(m_window, 0, reinterpret_cast<intptr_t>(this));
}

void CTimer::AddListener(ITimerListener* listener) { m_listeners.Add(listener); }

void CTimer::RemoveListener(ITimerListener* listener) { m_listeners.Remove(listener); }

void CTimer::Start() {
  if (m_running || m_window == platform::kNoWindow) return;
  ++m_changes;
  m_running = true;
  m_startTime = NowMs();
  platform::SetTimer(m_window, kTimerId, m_interval, nullptr);
}

void CTimer::Stop() {
  if (!m_running) return;
  ++m_changes;
  platform::KillTimer(m_window, kTimerId);
  m_running = false;
  m_rearmPending = false;
}

void CTimer::SetRepeats(bool repeats) { m_repeats = repeats; }

void CTimer::SetInterval(uint32_t intervalMs) {
  if (m_running && intervalMs != m_interval) {
    Stop();
    const int64_t elapsed = NowMs() - m_startTime;
    if (elapsed >= intervalMs) {
      m_running = true;
      Fire();
      m_running = false;
    } else {
      m_running = true;
      m_rearmPending = true;
      platform::SetTimer(m_window, kTimerId, static_cast<uint32_t>(intervalMs - elapsed), nullptr);
    }
  }
  m_interval = intervalMs;
}

void CTimer::Fire() { m_listeners.Fire(TimerExpiredFirer()); }

void CTimer::Expired() {
  const bool pending = m_rearmPending;
  const bool repeats = m_repeats;
  if (!repeats) {
    Stop();
    // A listener may destroy a one-shot timer: nothing is touched after.
    Fire();
    return;
  }
  if (pending) {
    // The shortened period is over; the timer runs on a full interval from
    // now, unless a listener stops, restarts or re-times it.
    Stop();
    m_running = true;
  }
  const uint32_t changes = ++m_changes;
  Fire();
  if (changes != m_changes) return;
  if (pending) {
    m_running = false;
    Start();
  } else {
    m_startTime = NowMs();
  }
}

intptr_t CTimer::WindowProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                            intptr_t lParam) {
  switch (message) {
    case platform::kWmDestroy:
      return 0;
    case platform::kWmNcDestroy:
      // The window goes first (its thread ends, or someone destroyed it):
      // the timer is left stopped and without a window. It is not freed
      // here, as it belongs to whoever made it.
      if (CTimer* timer = TimerOf(window)) {
        platform::SetWindowLongPtr(window, 0, 0);
        timer->m_running = false;
        timer->m_rearmPending = false;
        timer->m_window = platform::kNoWindow;
      }
      return 0;
    case platform::kWmTimer:
      if (wParam == kTimerId) {
        if (CTimer* timer = TimerOf(window)) timer->Expired();
      }
      return 0;
    default:
      return platform::DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace sgutil

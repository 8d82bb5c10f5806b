#pragma once
// CTimer calls its listeners on the thread that created it, after an
// interval and then, if it repeats, every interval. It runs on a system
// timer of a hidden window of the class "Timer", so listeners run from that
// thread's message loop (which the thread must run), never concurrently with
// its other window code. Changing the interval of a running timer keeps the
// time already elapsed: the next expiry comes when the new interval, counted
// from the last start, has passed; a new interval already elapsed fires the
// listeners at once and leaves the timer stopped.
//
// Listeners are called over a copy of the list, so they may add or remove
// listeners, or stop, restart or re-time the timer, from inside the call; a
// one-shot timer touches nothing after notifying, so a listener may destroy
// it then. Used on its thread only; no lock is taken.
//
// When the hidden window goes first (its thread ends), the timer is left
// stopped and without a window: starting it does nothing then, and its
// owner still destroys it.

#include <cstdint>

#include "sgutil/core/collection.h"

namespace platform {
enum class WindowHandle : uint32_t;
}

namespace sgutil {

class ITimerListener {
 public:
  virtual ~ITimerListener() = default;
  virtual void TimerExpired() = 0;
};

class CTimer {
 public:
  // Calls TimerExpired on the listener it is given.
  class TimerExpiredFirer : public TCollection<ITimerListener>::Functor {
   public:
    void operator()(ITimerListener* listener) const override { listener->TimerExpired(); }
  };

  // Stopped, repeating, interval 1 ms (or the one given); makes the hidden
  // window on the calling thread. Throws CResourceException when the window
  // cannot be made.
  CTimer();
  explicit CTimer(uint32_t intervalMs);
  // Stops the timer and destroys its window.
  virtual ~CTimer();
  CTimer(const CTimer&) = delete;
  CTimer& operator=(const CTimer&) = delete;

  // Appends; a listener added twice is called twice.
  void AddListener(ITimerListener* listener);
  // Removes the first occurrence.
  void RemoveListener(ITimerListener* listener);

  // When stopped: runs from now with the interval.
  void Start();
  // When running: stops.
  void Stop();
  bool IsRunning() const { return m_running; }

  void SetInterval(uint32_t intervalMs);
  uint32_t GetInterval() const { return m_interval; }
  // False makes a one-shot timer: stopped at its expiry, before the
  // listeners are told.
  void SetRepeats(bool repeats);

 private:
  static intptr_t WindowProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                             intptr_t lParam);
  void CreateWindow();
  void Expired();
  void Fire();

  TCollection<ITimerListener> m_listeners;
  uint32_t m_interval;
  platform::WindowHandle m_window;
  bool m_repeats = true;
  bool m_running = false;
  int64_t m_startTime;  // monotonic milliseconds: the last start or expiry
  bool m_rearmPending = false;
  // Moves with every start, stop and re-timing, so that an expiry sees
  // whether its listeners changed the timer.
  uint32_t m_changes = 0;
};

}  // namespace sgutil

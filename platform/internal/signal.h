#pragma once
// A flag that threads wait for: the state behind events and thread ends.
// Besides the condition variable that plain waits use, a signal can hand out
// a descriptor that is readable exactly while the flag is set, made on first
// demand, so that one poll covers it together with a thread's message queue
// and other descriptors.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {
class Event;
class Thread;
}  // namespace platform

namespace platform::internal {

class Signal {
 public:
  // An auto-reset signal lets one waiter through per Set and clears itself.
  explicit Signal(bool autoReset);
  ~Signal();
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  void Set();
  void Reset();
  // True when the flag was set within timeoutMs (kInfinite: no limit); an
  // auto-reset signal is cleared by the waiter it lets through.
  bool Wait(uint32_t timeoutMs);
  // Wait(0).
  bool TryTake() { return Wait(0); }

  // The descriptor that is readable while the flag is set; -1, with the
  // thread's last error set, when the system refuses one. It belongs to the
  // signal: callers poll it and never read, write or close it.
  int Descriptor();

 private:
  // Keeps the descriptor's state equal to the flag; called under m_lock.
  void Mirror();

  std::mutex m_lock;
  std::condition_variable m_changed;
  const bool m_autoReset;
  bool m_set = false;
  bool m_mirrored = false;  // what the descriptor shows
  int m_descriptor = -1;
};

// The signals behind an event of sync.h and the end of a thread of
// thread.h, for waits over several objects.
Signal& SignalOf(Event& event);
Signal& SignalOf(Thread& thread);

}  // namespace platform::internal

#pragma once
// Native threads. A thread runs on its own once started: dropping the Thread
// object neither waits for it nor stops it, so whoever started it must stop
// it first (and keep what it uses alive until it has ended). A thread has
// ended once its body has returned and what the thread kept for itself (its
// message queue and windows, see messagequeue.h) is gone; then Join returns
// and a wait over several objects (wait.h) sees it signalled.

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class Thread;
namespace internal {
class Signal;
Signal& SignalOf(Thread& thread);
}  // namespace internal

enum class ThreadPriority {
  kLowest,
  kNormal,
  kHighest,
};

class Thread {
 public:
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Runs body on a new thread; null with a Windows error number in error when
  // the system refuses a thread. Priorities other than normal are a request
  // to the scheduler (a per-thread nice value); raising one needs a privilege
  // that ordinary users lack, and is then quietly left at normal.
  static std::unique_ptr<Thread> Start(std::function<uint32_t()> body, ThreadPriority priority,
                                       uint32_t& error);

  // True until the thread has ended.
  bool IsRunning() const;

  // The thread's id, as CurrentThreadId answers on the thread itself.
  uint32_t Id() const;

  // Waits at most timeoutMs (kInfinite: no limit; 0: a test) for the thread
  // to end; true once it has.
  bool Join(uint32_t timeoutMs);

  // The body's result once the thread has ended; kStillActive before.
  uint32_t ExitCode() const;
  static constexpr uint32_t kStillActive = 259;

  struct State;

 private:
  friend internal::Signal& internal::SignalOf(Thread& thread);
  explicit Thread(std::shared_ptr<State> state);
  std::shared_ptr<State> m_state;
};

// The calling thread's id: the kernel's thread id, unique in the system
// while the thread lives (Windows' GetCurrentThreadId).
uint32_t CurrentThreadId();

// Suspends the calling thread; 0 only yields, kInfinite (sync.h) never returns.
void Sleep(uint32_t milliseconds);

}  // namespace platform

#pragma once
// Native threads. A thread runs on its own once started: dropping the Thread
// object neither waits for it nor stops it, so whoever started it must stop
// it first (and keep what it uses alive until it has ended).

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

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

  // True until body has returned (or left with an exception).
  bool IsRunning() const;

  struct State;

 private:
  explicit Thread(std::shared_ptr<State> state);
  std::shared_ptr<State> m_state;
};

// Suspends the calling thread; 0 only yields, kInfinite (sync.h) never returns.
void Sleep(uint32_t milliseconds);

}  // namespace platform

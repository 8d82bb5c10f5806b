#pragma once
// CThread: the base of the system's worker threads. A subclass implements
// Run; Start runs it on a new native thread, under the fault reporter of
// sehtocpptranslator.h. The object may also serve as a plain runnable whose
// Run a caller invokes directly.
//
// Start, IsRunning and the destructor belong to the owning thread. The
// destructor neither waits for nor stops the native thread: each subclass
// has its own stop signal, and its owner stops the thread before the object
// goes.

#include <cstdint>
#include <memory>

namespace platform {
class Thread;
}

namespace sgutil {

class CThread {
 public:
  // 0 lowest, 1 normal, 2 highest; other values act as normal.
  explicit CThread(int32_t priority);
  virtual ~CThread();
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;

  // The thread's work; its result is the exit code. What leaves it as an
  // exception on a started thread ends the process (std::terminate).
  virtual uint32_t Run() = 0;

  // Starts Run on a new native thread. Throws CException "CThread::Start:
  // Thread is still running" while a previous start is still running, and
  // "CThread::Start: Failed to create native thread" when the system refuses
  // one. A thread whose Run has returned may be started again.
  void Start();

  // True from Start until Run has returned.
  bool IsRunning() const;

  // Waits at most timeoutMs milliseconds (kInfinite of waittime.h: no limit)
  // for the thread started last to end: true once it has, or when none was
  // started; false on a time-out, and at once when called on that thread
  // itself (which would wait for ever).
  bool Join(uint32_t timeoutMs);

  // Suspends the calling thread; 0 only yields.
  static void Sleep(uint32_t milliseconds);

 private:
  std::unique_ptr<platform::Thread> m_thread;
  int32_t m_priority;
};

}  // namespace sgutil

#pragma once
// CMutexLock: a scoped lock on a CMutex. It belongs to the thread that made
// it; each successful lock is released once, by Unlock or the destructor.

#include <cstdint>
#include <memory>

namespace sgutil {

class CMutex;

class CMutexLock {
 public:
  // With lockNow, waits for the mutex without a time-out at once.
  explicit CMutexLock(CMutex& mutex, bool lockNow = true);
  ~CMutexLock();
  CMutexLock(const CMutexLock&) = delete;
  CMutexLock& operator=(const CMutexLock&) = delete;

  // LockWithTimeout without a time-out.
  void Lock();
  // Waits at most timeoutMs milliseconds (kInfinite of waittime.h: no
  // limit) for all the lock's mutexes together; false on a time-out. A
  // mutex whose previous holder died without releasing it is taken and
  // counts as locked. Throws CResourceException "Wait for mutex failed" when
  // the wait itself fails.
  bool LockWithTimeout(uint32_t timeoutMs);
  // Releases what this lock holds and restores the thread's lock level;
  // does nothing when not locked.
  void Unlock();
  bool IsLocked() const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace sgutil

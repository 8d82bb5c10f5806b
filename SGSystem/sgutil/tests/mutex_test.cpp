/*
 * Checks that CMutex and CMutexLock exclude other threads, let the holder lock again, work across
 * objects of one name, and track lock levels. Since the holder may lock again, a test cannot probe
 * from its own thread; FreeForOtherThreads starts a CFunctionThread that tries to take the mutex
 * without waiting.
 */
#include "sgutil/threads/mutex.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "sgutil/internal/locklevel.h"
#include "sgutil/threads/event.h"
#include "sgutil/threads/mutexlock.h"
#include "sgutil/threads/thread.h"
#include "sgutil/threads/waittime.h"

namespace {

// Runs a function once on a started CThread and waits for its end.
class CFunctionThread : public sgutil::CThread {
 public:
  explicit CFunctionThread(std::function<void()> function)
      : CThread(1), m_function(std::move(function)) {}
  uint32_t Run() override {
    m_function();
    return 0;
  }
  // Returns once the thread has ended, so the function may capture the caller's locals by
  // reference and the caller may read what it wrote.
  void RunToEnd() {
    Start();
    while (IsRunning()) Sleep(0);
  }

 private:
  std::function<void()> m_function;
};

// Whether another thread could take the mutex at once.
bool FreeForOtherThreads(sgutil::CMutex& mutex) {
  // The lock on the helper thread ends with the lambda, so a successful probe gives the mutex
  // back.
  bool locked = false;
  CFunctionThread([&] {
    sgutil::CMutexLock lock(mutex, false);
    locked = lock.LockWithTimeout(0);
  }).RunToEnd();
  return locked;
}

// The counter gives each call in this process a different name: base "m" yields "m1", then "m2",
// so tests do not share a named mutex.
std::u16string UniqueName(const char16_t* base) {
  static int counter = 0;
  const std::string suffix = std::to_string(++counter);
  return base + std::u16string(suffix.begin(), suffix.end());
}

TEST(Mutex, ALockExcludesOtherThreadsUntilItEnds) {
  sgutil::CMutex mutex(0);
  {
    sgutil::CMutexLock lock(mutex, true);
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_FALSE(FreeForOtherThreads(mutex));
    lock.Unlock();
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_TRUE(FreeForOtherThreads(mutex));
    lock.Lock();
    EXPECT_FALSE(FreeForOtherThreads(mutex));
  }
  EXPECT_TRUE(FreeForOtherThreads(mutex));
}

TEST(Mutex, TheHolderMayLockAgainAndEachLockReleasesItsOwnTake) {
  sgutil::CMutex mutex(0);
  sgutil::CMutexLock outer(mutex, true);
  {
    sgutil::CMutexLock inner(mutex, false);
    EXPECT_TRUE(inner.LockWithTimeout(0));
    // A second Unlock gives nothing away: the outer lock keeps its take.
    inner.Unlock();
    inner.Unlock();
  }
  EXPECT_FALSE(FreeForOtherThreads(mutex));
  outer.Unlock();
  EXPECT_TRUE(FreeForOtherThreads(mutex));
}

TEST(Mutex, NamedMutexesOfOneNameExcludeEachOther) {
  const std::u16string name = UniqueName(u"sgutil mutex test ");
  sgutil::CMutex first(name, 0);
  sgutil::CMutex second(name, 0);
  sgutil::CMutex other(name + u" other", 0);
  sgutil::CMutexLock lock(first, true);
  EXPECT_FALSE(FreeForOtherThreads(second));
  EXPECT_TRUE(FreeForOtherThreads(other));
  lock.Unlock();
  EXPECT_TRUE(FreeForOtherThreads(second));
}

TEST(Mutex, AMutexWhoseHolderEndedIsTakenAndCountsAsLocked) {
  const std::u16string name = UniqueName(u"sgutil abandoned ");
  sgutil::CMutex held(name, 0);
  sgutil::CMutex mine(name, 0);
  // The thread ends while its lock is still held.
  std::optional<sgutil::CMutexLock> forgotten;
  // The optional lives outside the lambda, so the lock is not destroyed, and thus not released,
  // when its thread ends.
  CFunctionThread([&] { forgotten.emplace(held, true); }).RunToEnd();

  sgutil::CMutexLock lock(mine, false);
  // With an infinite timeout, a mutex still counted as held by the ended thread would hang the
  // test here.
  EXPECT_TRUE(lock.LockWithTimeout(sgutil::kInfinite));
  EXPECT_TRUE(lock.IsLocked());
  lock.Unlock();
  EXPECT_TRUE(FreeForOtherThreads(mine));
}

TEST(Mutex, ALockRecordsTheLevelOfItsMutexAndRestoresThePreviousOne) {
  using sgutil::internal::GetThreadLockLevel;
  sgutil::CMutex five(5);
  sgutil::CMutex three(3);
  sgutil::CMutex none(0);
  ASSERT_EQ(GetThreadLockLevel(), 0u);
  sgutil::CMutexLock outer(five, true);
  EXPECT_EQ(GetThreadLockLevel(), 5u);
  {
    sgutil::CMutexLock inner(three, true);
    EXPECT_EQ(GetThreadLockLevel(), 3u);
    // A mutex of level 0 leaves the recorded level at 3.
    sgutil::CMutexLock unlevelled(none, true);
    EXPECT_EQ(GetThreadLockLevel(), 3u);
  }
  // The inner locks end in reverse order, which brings back the 5 that was recorded before them.
  EXPECT_EQ(GetThreadLockLevel(), 5u);
  outer.Unlock();
  EXPECT_EQ(GetThreadLockLevel(), 0u);
}

}  // namespace

/*
 * Drives a thread through starting, a refused second start, finishing and restarting. The thread's
 * run blocks on an event, so a test decides how long it stays running and can check that state
 * without racing its end. Two events carry the handshake: one tells the test that the run has
 * begun, the other lets the run return.
 */
#include "sgutil/threads/thread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

#include "sgutil/core/exception.h"
#include "sgutil/threads/event.h"

namespace thread_test {

// Runs until released; counts its runs.
class CGatedThread : public sgutil::CThread {
 public:
  explicit CGatedThread(int32_t priority) : CThread(priority) {}
  uint32_t Run() override {
    // Counted before the signal, so the count already includes this run once WaitStarted returns.
    ++m_runs;
    m_started.Set();
    sgutil::CEventWaiter(&m_release).WaitForever();
    return 0;
  }
  void WaitStarted() {
    sgutil::CEventWaiter(&m_started).WaitForever();
    // Without the reset, a wait after a restart could return on the signal of the earlier run.
    m_started.Reset();
  }
  void Release() { m_release.Set(); }
  void WaitFinished() {
    while (IsRunning()) Sleep(0);
  }
  int Runs() const { return m_runs; }

 private:
  std::atomic<int> m_runs{0};
  sgutil::CEvent m_started;
  sgutil::CEvent m_release;
};

TEST(Thread, StartRunsOnANewThreadAtEveryPriority) {
  for (int32_t priority : {0, 1, 2, 7, -1}) {
    SCOPED_TRACE(priority);
    CGatedThread thread(priority);
    EXPECT_FALSE(thread.IsRunning());
    thread.Start();
    thread.WaitStarted();
    EXPECT_TRUE(thread.IsRunning());
    thread.Release();
    thread.WaitFinished();
    EXPECT_EQ(thread.Runs(), 1);
  }
}

TEST(Thread, StartingWhileRunningThrowsAndAfterwardsRunsAgain) {
  CGatedThread thread(1);
  thread.Start();
  thread.WaitStarted();
  EXPECT_THAT([&] { thread.Start(); },
              testing::ThrowsMessage<sgutil::CException>(
                  testing::StartsWith("CThread::Start: Thread is still running\r\n")));
  thread.Release();
  thread.WaitFinished();
  EXPECT_FALSE(thread.IsRunning());

  thread.Start();  // the release event stays set: this run ends at once
  thread.WaitStarted();
  thread.WaitFinished();
  EXPECT_EQ(thread.Runs(), 2);
}

}  // namespace thread_test

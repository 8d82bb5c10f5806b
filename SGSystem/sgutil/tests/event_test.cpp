/*
 * A set event stays set for polls and waits alike until Reset, and one Set releases all threads
 * waiting on it. The second test parks two threads on one event and joins them by watching
 * IsRunning.
 */
#include "sgutil/threads/event.h"

#include <gtest/gtest.h>

#include <atomic>

#include "sgutil/threads/thread.h"
#include "sgutil/threads/waittime.h"

namespace {

TEST(Event, PollSeesASetEventUntilItIsReset) {
  sgutil::CEvent event;
  sgutil::CEventWaiter waiter(&event);
  EXPECT_FALSE(waiter.Poll());
  EXPECT_FALSE(waiter.Wait(1));
  EXPECT_TRUE(event.Set());
  EXPECT_TRUE(waiter.Poll());
  EXPECT_TRUE(waiter.Poll());
  EXPECT_TRUE(waiter.Wait(sgutil::kInfinite));
  EXPECT_TRUE(event.Reset());
  EXPECT_FALSE(waiter.Poll());
}

class CWaitingThread : public sgutil::CThread {
 public:
  explicit CWaitingThread(sgutil::CEvent* event) : CThread(1), m_event(event) {}
  uint32_t Run() override {
    m_woke = sgutil::CEventWaiter(m_event).WaitForever();
    return 0;
  }
  std::atomic<bool> m_woke{false};

 private:
  sgutil::CEvent* m_event;
};

TEST(Event, SetReleasesEveryWaitingThread) {
  sgutil::CEvent event;
  CWaitingThread first(&event);
  CWaitingThread second(&event);
  first.Start();
  second.Start();
  // Because the event stays set, a thread that reaches its wait only after this line still wakes,
  // so the start-up order does not matter.
  event.Set();
  sgutil::CEventWaiter(&event, true);  // waits at once; returns as it is set
  while (first.IsRunning() || second.IsRunning()) sgutil::CThread::Sleep(0);
  EXPECT_TRUE(first.m_woke);
  EXPECT_TRUE(second.m_woke);
}

}  // namespace

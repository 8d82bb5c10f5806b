/*
 * Checks that a started thread runs its body, reports its id and exit code, can be joined, and
 * runs on once its object is dropped. Events fix the order of steps between test and thread, so
 * the checks do not depend on timing or priority.
 */
#include "platform/processes/thread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/processes/sync.h"

namespace {

TEST(Thread, RunsTheBodyAndEndsWithItsResult) {
  for (auto priority : {platform::ThreadPriority::kLowest, platform::ThreadPriority::kNormal,
                        platform::ThreadPriority::kHighest}) {
    SCOPED_TRACE(static_cast<int>(priority));
    platform::Event started(true);
    platform::Event finish(true);
    std::atomic<uint32_t> idInside{0};
    // Not zero, so the later check proves that Start stored its result.
    uint32_t error = 1;
    auto thread = platform::Thread::Start(
        [&]() -> uint32_t {
          idInside = platform::CurrentThreadId();
          started.Set();
          finish.Wait(platform::kInfinite);
          return 7;
        },
        priority, error);
    ASSERT_TRUE(thread);
    EXPECT_EQ(error, 0u);
    started.Wait(platform::kInfinite);
    EXPECT_TRUE(thread->IsRunning());
    EXPECT_EQ(thread->Id(), idInside.load());
    EXPECT_NE(thread->Id(), platform::CurrentThreadId());
    EXPECT_EQ(thread->ExitCode(), platform::Thread::kStillActive);
    // The body still waits for finish, so a join without waiting must fail; this has to come
    // before finish is set.
    EXPECT_FALSE(thread->Join(0));
    finish.Set();
    EXPECT_TRUE(thread->Join(platform::kInfinite));
    EXPECT_FALSE(thread->IsRunning());
    EXPECT_EQ(thread->ExitCode(), 7u);
  }
}

TEST(Thread, DroppingTheObjectLeavesTheThreadRunning) {
  platform::Event finish(true);
  platform::Event done(true);
  uint32_t error = 0;
  auto thread = platform::Thread::Start(
      [&]() -> uint32_t {
        finish.Wait(platform::kInfinite);
        done.Set();
        return 0;
      },
      platform::ThreadPriority::kNormal, error);
  ASSERT_TRUE(thread);
  // Dropped while the body is surely still waiting. With no object left to join, the done event is
  // the proof that it ran on.
  thread.reset();
  finish.Set();
  EXPECT_TRUE(done.Wait(platform::kInfinite));
}

}  // namespace

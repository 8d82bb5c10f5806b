#include "platform/thread.h"

#include <gtest/gtest.h>

#include "platform/sync.h"

namespace {

TEST(Thread, RunsTheBodyAndStopsRunningAfterIt) {
  for (auto priority : {platform::ThreadPriority::kLowest, platform::ThreadPriority::kNormal,
                        platform::ThreadPriority::kHighest}) {
    SCOPED_TRACE(static_cast<int>(priority));
    platform::Event started(true);
    platform::Event finish(true);
    uint32_t error = 1;
    auto thread = platform::Thread::Start(
        [&]() -> uint32_t {
          started.Set();
          finish.Wait(platform::kInfinite);
          return 7;
        },
        priority, error);
    ASSERT_TRUE(thread);
    EXPECT_EQ(error, 0u);
    started.Wait(platform::kInfinite);
    EXPECT_TRUE(thread->IsRunning());
    finish.Set();
    while (thread->IsRunning()) platform::Sleep(0);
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
  thread.reset();
  finish.Set();
  EXPECT_TRUE(done.Wait(platform::kInfinite));
}

}  // namespace

// The display tests' pump gives up at its limit even while messages keep
// arriving: a timer that fires faster than the pump's quiet spell once
// kept it pumping for ever.

#include <gtest/gtest.h>

#include <chrono>

#include "guiwindow/testdisplay.h"
#include "platform/windows/messagequeue.h"

namespace {

TEST(TestDisplayPump, GivesUpAtItsLimitWhileATimerKeepsTheQueueBusy) {
  platform::Message message;
  platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmNoRemove);
  const uintptr_t timer = platform::SetTimer(platform::kNoWindow, 0, 1, nullptr);
  ASSERT_NE(timer, 0u);
  int looks = 0;
  EXPECT_FALSE(testsupport::PumpUntil([&looks] { return ++looks < 0; },
                                      std::chrono::milliseconds(300)));
  // The condition was looked at. How many of the timer's messages arrived
  // within the limit depends on how busy the machine is, so it is not
  // counted.
  EXPECT_GT(looks, 0);
  platform::KillTimer(platform::kNoWindow, timer);
  // A condition that holds ends the pump at once.
  EXPECT_TRUE(testsupport::PumpUntil([] { return true; }));
}

}  // namespace

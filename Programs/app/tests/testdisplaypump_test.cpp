// The display tests' pump gives up at its limit even while messages keep
// arriving: a timer that fires faster than the pump's quiet spell once
// kept it pumping for ever.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "guiwindow/testdisplay.h"
#include "platform/windows/messagequeue.h"

namespace {

TEST(TestDisplayPump, GivesUpAtItsLimitWhileATimerKeepsTheQueueBusy) {
  platform::Message message;
  platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmNoRemove);
  const uintptr_t timer = platform::SetTimer(platform::kNoWindow, 0, 1, nullptr);
  ASSERT_NE(timer, 0u);
  int looks = 0;
  EXPECT_FALSE(
      testsupport::PumpUntil([&looks] { return ++looks < 0; }, std::chrono::milliseconds(300)));
  // The condition was looked at. How many of the timer's messages arrived
  // within the limit depends on how busy the machine is, so it is not
  // counted.
  EXPECT_GT(looks, 0);
  platform::KillTimer(platform::kNoWindow, timer);
  // A condition that holds ends the pump at once.
  EXPECT_TRUE(testsupport::PumpUntil([] { return true; }));
}

// The display tests skip without a display, except in CI, where a missing
// display fails them.
TEST(TestDisplay, WithoutADisplayTestsSkipButInCIFail) {
  struct SEnvironment {
    SEnvironment() {
      for (const char* name : {"CI", "SG_TEST_DISPLAY"}) {
        const char* value = std::getenv(name);
        saved.emplace_back(name,
                           value != nullptr ? std::optional<std::string>(value) : std::nullopt);
      }
      unsetenv("SG_TEST_DISPLAY");
    }
    ~SEnvironment() {
      for (const auto& [name, value] : saved) {
        if (value) {
          setenv(name.c_str(), value->c_str(), 1);
        } else {
          unsetenv(name.c_str());
        }
      }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  } environment;
  unsetenv("CI");
  EXPECT_FALSE(testsupport::CTestDisplay().IsNamed());
  setenv("CI", "false", 1);
  EXPECT_FALSE(testsupport::CTestDisplay().IsNamed());
  setenv("CI", "true", 1);
  EXPECT_THROW(testsupport::CTestDisplay().IsNamed(), std::runtime_error);
  setenv("SG_TEST_DISPLAY", ":99", 1);
  EXPECT_TRUE(testsupport::CTestDisplay().IsNamed());
}

}  // namespace

// The mount watch over the process's mount table: it watches while it
// lives, ends its thread when it goes, and watches nothing when the table
// cannot be opened or read. (Mounting needs rights a test does not have;
// the window advisor's tests drive what the messages cause.)

#include "platform/files/mountwatch.h"

#include <gtest/gtest.h>

#include "platform/windows/window.h"

namespace {

platform::LResult Plain(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                        platform::LParam lParam) {
  return platform::DefWindowProc(window, message, wParam, lParam);
}

TEST(MountWatch, WatchesTheProcesssMountTableUntilItGoes) {
  platform::WindowClass windowClass;
  windowClass.className = u"MountWatchTestWindow";
  windowClass.procedure = &Plain;
  platform::RegisterClass(windowClass);
  const platform::WindowHandle window =
      platform::CreateWindowEx(0, u"MountWatchTestWindow", u"", platform::kWsPopup, 0, 0, 10, 10,
                               platform::kNoWindow, 0, 0, nullptr);
  ASSERT_NE(window, platform::kNoWindow);
  for (int round = 0; round < 3; ++round) {
    platform::CMountWatch watch(window);
    EXPECT_TRUE(watch.IsWatching());
  }
  platform::CMountWatch missing(window, "/proc/self/no-such-table");
  EXPECT_FALSE(missing.IsWatching());
  // A table that opens but cannot be read (a directory) watches nothing
  // either: no thread waits on it.
  platform::CMountWatch unreadable(window, "/");
  EXPECT_FALSE(unreadable.IsWatching());
  platform::DestroyWindow(window);
}

}  // namespace

#include "sgutil/threads/timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/windows/messagequeue.h"

namespace sgutil {
namespace timer_test {

using Clock = std::chrono::steady_clock;

// Counts expiries and notes when they came; may act on each.
class CListener : public ITimerListener {
 public:
  void TimerExpired() override {
    times.push_back(Clock::now());
    if (onExpired) onExpired();
  }
  int Count() const { return static_cast<int>(times.size()); }

  std::vector<Clock::time_point> times;
  std::function<void()> onExpired;
};

// Runs the thread's message loop until done says so.
void PumpUntil(const std::function<bool()>& done) {
  platform::Message message;
  while (!done() && platform::GetMessage(message, platform::kNoWindow, 0, 0) > 0) {
    platform::DispatchMessage(message);
  }
}

bool g_markerFired = false;

void Marker(platform::WindowHandle, uint32_t, uintptr_t id, uint32_t) {
  platform::KillTimer(platform::kNoWindow, id);
  g_markerFired = true;
}

// Runs the loop until a thread timer of milliseconds has fired: whatever a
// timer of the test would have done meanwhile, it has done.
void PumpFor(uint32_t milliseconds) {
  g_markerFired = false;
  platform::SetTimer(platform::kNoWindow, 0, milliseconds, Marker);
  PumpUntil([] { return g_markerFired; });
}

// The clock's reading in whole milliseconds, as the timer counts.
int64_t WholeMilliseconds(Clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// Starts the timer with the interval from, runs the loop for after
// milliseconds (none for 0), then changes the interval to to, which leaves
// time to wait, so the timer runs on. A thread descheduled meanwhile for
// all of to (a loaded machine) would see the change fire the listeners at
// once instead; their record is then cleared and it all starts again.
// Returns when the timer was last started, in whole milliseconds.
int64_t StartThenChangeInterval(CTimer& timer, CListener& listener, uint32_t from, uint32_t after,
                                uint32_t to) {
  for (;;) {
    timer.SetInterval(from);
    const int64_t start = WholeMilliseconds(Clock::now());
    timer.Start();
    if (after != 0) PumpFor(after);
    timer.SetInterval(to);
    if (timer.IsRunning()) return start;
    listener.times.clear();
  }
}

TEST(Timer, AOneShotTimerFiresOnceAndStopsAndMayBeStartedAgain) {
  CTimer timer(10);
  timer.SetRepeats(false);
  CListener listener;
  timer.AddListener(&listener);
  timer.Start();
  PumpUntil([&] { return listener.Count() == 1; });
  EXPECT_FALSE(timer.IsRunning());
  PumpFor(40);
  EXPECT_EQ(listener.Count(), 1);
  timer.Start();
  PumpUntil([&] { return listener.Count() == 2; });
  EXPECT_FALSE(timer.IsRunning());
}

TEST(Timer, ARepeatingTimerFiresUntilStoppedAndEveryListenerHearsEachExpiry) {
  CTimer timer(10);
  CListener stopper;
  CListener other;
  timer.AddListener(&stopper);
  timer.AddListener(&other);
  stopper.onExpired = [&] {
    if (stopper.Count() == 3) timer.Stop();
  };
  timer.Start();
  PumpUntil([&] { return other.Count() == 3; });
  EXPECT_FALSE(timer.IsRunning());
  PumpFor(40);
  EXPECT_EQ(stopper.Count(), 3);
  EXPECT_EQ(other.Count(), 3);  // heard the expiry whose listener stopped it
}

TEST(Timer, ShorteningBelowTheElapsedTimeFiresAtOnceAndStops) {
  CTimer timer(100000);
  CListener listener;
  timer.AddListener(&listener);
  timer.Start();
  PumpFor(30);
  timer.SetInterval(10);
  EXPECT_EQ(listener.Count(), 1);
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_EQ(timer.GetInterval(), 10u);
}

TEST(Timer, LengtheningKeepsTheElapsedTimeThenRunsAtTheNewInterval) {
  CTimer timer(20);
  CListener listener;
  timer.AddListener(&listener);
  const int64_t start = StartThenChangeInterval(timer, listener, 20, 0, 60);
  PumpUntil([&] { return listener.Count() == 2; });
  // In whole milliseconds, as the timer counts: a finer clock may see it
  // fire up to one tick before 60 ms have passed.
  EXPECT_GE(WholeMilliseconds(listener.times[0]) - start, 60);
  EXPECT_GE(WholeMilliseconds(listener.times[1]) - WholeMilliseconds(listener.times[0]), 60);
  EXPECT_TRUE(timer.IsRunning());
}

TEST(Timer, AListenerThatStopsTheTimerAtTheEndOfAShortenedPeriodIsObeyed) {
  CTimer timer(100000);
  CListener listener;
  listener.onExpired = [&] { timer.Stop(); };
  timer.AddListener(&listener);
  StartThenChangeInterval(timer, listener, 100000, 20, 40);  // 20 ms left of the new interval
  PumpUntil([&] { return listener.Count() == 1; });
  EXPECT_FALSE(timer.IsRunning());
  PumpFor(80);
  EXPECT_EQ(listener.Count(), 1);
}

TEST(Timer, AListenerMayDestroyAOneShotTimer) {
  auto* timer = new CTimer(10);
  timer->SetRepeats(false);
  CListener listener;
  listener.onExpired = [&] { delete timer; };
  timer->AddListener(&listener);
  timer->Start();
  PumpUntil([&] { return listener.Count() == 1; });
}

TEST(Timer, ATimerWhoseThreadEndedIsLeftStoppedForItsOwnerToDestroy) {
  std::unique_ptr<CTimer> timer;
  std::thread([&] {
    timer = std::make_unique<CTimer>(10);
    timer->Start();
  }).join();  // the thread's end destroys the hidden window
  EXPECT_FALSE(timer->IsRunning());
  timer->Start();
  EXPECT_FALSE(timer->IsRunning());
  timer.reset();
}

}  // namespace timer_test
}  // namespace sgutil

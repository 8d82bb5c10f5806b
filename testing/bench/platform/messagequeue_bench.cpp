// The message queue's costs: a posted message's round trip on one thread,
// and the latency of SendMessage to a window of another thread, beside the
// floor that any wake-up between two threads pays, a ping-pong over two
// eventfds.

#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/processes/sync.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/window.h"

namespace {

constexpr uint32_t kPing = platform::kWmUser;
constexpr uint32_t kStop = platform::kWmUser + 1;

platform::LResult Answer(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                         platform::LParam lParam) {
  if (message == kPing) return static_cast<platform::LResult>(wParam + 1);
  return platform::DefWindowProc(window, message, wParam, lParam);
}

const char16_t* AnswerClass() {
  static const bool registered = [] {
    platform::WindowClass windowClass;
    windowClass.procedure = Answer;
    windowClass.className = u"Bench answer";
    return platform::RegisterClass(windowClass) != 0;
  }();
  return registered ? u"Bench answer" : u"";
}

platform::WindowHandle MakeWindow() {
  return platform::CreateWindowEx(0, AnswerClass(), u"", 0, 0, 0, 0, 0, platform::kNoWindow, 0, 0,
                                  nullptr);
}

void BM_PostedRoundTrip(benchmark::State& state) {
  const platform::WindowHandle window = MakeWindow();
  platform::Message message;
  for (auto _ : state) {
    platform::PostMessage(window, kPing, 1, 0);
    platform::GetMessage(message, platform::kNoWindow, 0, 0);
    benchmark::DoNotOptimize(platform::DispatchMessage(message));
  }
  platform::DestroyWindow(window);
}
BENCHMARK(BM_PostedRoundTrip);

void BM_CrossThreadSendMessage(benchmark::State& state) {
  std::atomic<platform::WindowHandle> window{platform::kNoWindow};
  platform::Event ready(true);
  std::thread owner([&] {
    window = MakeWindow();
    ready.Set();
    platform::Message message;
    while (platform::GetMessage(message, platform::kNoWindow, 0, 0) > 0) {
      if (message.message == kStop) break;
      platform::DispatchMessage(message);
    }
    platform::DestroyWindow(window);
  });
  ready.Wait(platform::kInfinite);
  platform::WParam value = 0;
  for (auto _ : state)
    value = static_cast<platform::WParam>(platform::SendMessage(window, kPing, value, 0));
  benchmark::DoNotOptimize(value);
  platform::PostMessage(window, kStop, 0, 0);
  owner.join();
}
BENCHMARK(BM_CrossThreadSendMessage)->UseRealTime();

// Each side sleeps in poll on its own eventfd and wakes the other: the least
// that a send to another thread, which wakes the owner and is woken by the
// answer, can cost.
void BM_EventfdPingPong(benchmark::State& state) {
  const int ping = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  const int pong = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  const auto wait = [](int descriptor) {
    pollfd wake{descriptor, POLLIN, 0};
    poll(&wake, 1, -1);
    uint64_t value;
    return read(descriptor, &value, sizeof value) == sizeof value ? value : 0;
  };
  const uint64_t one = 1;
  const uint64_t stop = 2;
  std::thread other([&] {
    while (wait(ping) == one) (void)!write(pong, &one, sizeof one);
  });
  for (auto _ : state) {
    (void)!write(ping, &one, sizeof one);
    wait(pong);
  }
  (void)!write(ping, &stop, sizeof stop);
  other.join();
  close(ping);
  close(pong);
}
BENCHMARK(BM_EventfdPingPong)->UseRealTime();

}  // namespace

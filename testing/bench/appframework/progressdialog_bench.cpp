// Responsiveness of the progress dialog: the user-interface thread's CPU
// time (the CPU column) while a forked job of one second reports progress
// 1,000 times, beside the yardstick, a plain message loop of the platform
// waiting through the same second for a message from a worker.

#include <benchmark/benchmark.h>

#include <thread>

#include "appframework/dialogs/progressmonitordialog.h"
#include "appframework/widgets/display.h"
#include "platform/processes/thread.h"
#include "platform/windows/messagequeue.h"
#include "testing/bench/fixediterations.h"

namespace {

constexpr int kReports = 1000;
constexpr uint32_t kDoneMessage = platform::kWmUser + 77;

// Sleeps a millisecond 1,000 times, reporting after each of the first
// `reports` sleeps.
class CReportingJob : public appframework::IRunnableWithProgress {
 public:
  explicit CReportingJob(int reports) : m_reports(reports) {}
  void Run(const sgutil::TMngPointer<appframework::IProgressMonitor>& monitor) override {
    monitor->BeginTask(u"Reading aloud", kReports);
    for (int i = 0; i < kReports; ++i) {
      platform::Sleep(1);
      if (i < m_reports) monitor->Worked(1);
    }
    monitor->Done();
  }

 private:
  int m_reports;
};

void BM_ForkedJobReportingProgress(benchmark::State& state) {
  appframework::CDisplay::GetDefault();
  for (auto _ : state) {
    appframework::CProgressMonitorDialog dialog(platform::kNoWindow);
    dialog.Run(true, true,
               sgutil::TMngPointer<appframework::IRunnableWithProgress>(
                   new CReportingJob(static_cast<int>(state.range(0)))));
  }
  state.counters["reports"] = static_cast<double>(state.range(0));
}
// 0 reports: what opening, showing and closing the dialog cost alone.
BENCHMARK(BM_ForkedJobReportingProgress)
    ->Arg(0)
    ->Arg(kReports)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::FixedIterations(5));

// The same second, with a worker that sleeps as the job does and then
// posts one message to a thread waiting in its message loop.
void BM_PlainMessageLoopThroughTheSameSecond(benchmark::State& state) {
  const uint32_t userInterface = platform::CurrentThreadId();
  for (auto _ : state) {
    std::thread worker([userInterface] {
      for (int i = 0; i < kReports; ++i) platform::Sleep(1);
      platform::PostThreadMessage(userInterface, kDoneMessage, 0, 0);
    });
    platform::Message message;
    while (platform::GetMessage(message, platform::kNoWindow, 0, 0) > 0) {
      if (message.message == kDoneMessage) break;
      platform::DispatchMessage(message);
    }
    worker.join();
  }
}
BENCHMARK(BM_PlainMessageLoopThroughTheSameSecond)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::FixedIterations(5));

}  // namespace

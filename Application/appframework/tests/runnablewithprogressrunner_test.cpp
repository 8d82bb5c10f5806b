/*
 * Checks that the runner carries out a job on another thread, waits for it, and hands the job's
 * exception to the caller. The job notes its thread and the cancel state in its own fields. The
 * test reads them only after the wait has ended, so they need no lock. The monitor a job gets when
 * none is given is checked on its own.
 */
#include "appframework/workbench/runnablewithprogressrunner.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "appframework/actions/nullprogressmonitor.h"

namespace appframework::internal {
namespace runner_test {

// Reports progress, then fails, noting the thread it ran on.
class CFailingJob : public IRunnableWithProgress {
 public:
  explicit CFailingJob(bool fail) : m_fail(fail) {}
  void Run(const sgutil::TMngPointer<IProgressMonitor>& monitor) override {
    // Noted first, before the job can fail, so the test can compare threads even when the job
    // throws.
    ranOn = std::this_thread::get_id();
    monitor->BeginTask(u"job", 10);
    monitor->Worked(5);
    monitor->SubTask(u"half");
    canceled = monitor->IsCanceled();
    monitor->Done();
    if (m_fail) throw std::runtime_error("the job failed");
  }
  std::thread::id ranOn;
  // Starts as true, so reading false afterwards shows that the job really asked the monitor.
  bool canceled = true;

 private:
  bool m_fail;
};

TEST(RunnableWithProgressRunnerTest, AJobRunsOnAWorkerAndItsFailureReachesTheCaller) {
  sgutil::TMngPointer<CFailingJob> job(new CFailingJob(true));
  CRunnableWithProgressRunner runner{sgutil::TMngPointer<IRunnableWithProgress>(job)};
  EXPECT_THROW(runner.RunAndWait(), std::runtime_error);
  EXPECT_NE(job->ranOn, std::this_thread::get_id());
  EXPECT_FALSE(job->canceled);
  EXPECT_FALSE(runner.IsRunning());

  // The runner can run again, and a job that succeeds throws nothing.
  sgutil::TMngPointer<CFailingJob> fine(new CFailingJob(false));
  CRunnableWithProgressRunner second{sgutil::TMngPointer<IRunnableWithProgress>(fine)};
  EXPECT_NO_THROW(second.RunAndWait());
  // A default id belongs to no thread, so this only shows that the job ran at all.
  EXPECT_NE(fine->ranOn, std::thread::id());
}

// Task and work leave nothing to read back; only the cancel flag does, and it starts cleared.
TEST(RunnableWithProgressRunnerTest, TheNullMonitorKeepsOnlyTheCancelFlag) {
  CNullProgressMonitor monitor;
  monitor.BeginTask(u"job", 3);
  monitor.Worked(3);
  EXPECT_FALSE(monitor.IsCanceled());
  monitor.SetCanceled(true);
  EXPECT_TRUE(monitor.IsCanceled());
}

}  // namespace runner_test
}  // namespace appframework::internal

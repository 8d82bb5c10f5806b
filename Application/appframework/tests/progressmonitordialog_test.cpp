/*
 * Runs jobs through the progress dialog, on a worker thread and on the user-interface thread, and
 * checks what its windows showed and how Run ended. A job is a lambda wrapped as a runnable. A
 * forked job that wants a look at the dialog posts a step through the default display, so the look
 * is taken on the thread that owns the windows, and the step usually flushes the queued monitor
 * calls first. What a step sees is copied into locals of the test and checked after Run, when the
 * shell is gone. The lambdas hold those locals by reference, so the tests rely on Run not
 * returning while the job or its steps still need them.
 */
#include "appframework/dialogs/progressmonitordialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "appframework/widgets/display.h"
#include "platform/processes/sync.h"
#include "platform/processes/thread.h"
#include "platform/windows/message.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"

namespace appframework {
namespace progress_test {

// Adapts a lambda to the interface the dialog runs. The monitor is dereferenced without a check,
// so Run must be given one.
class CJob : public IRunnableWithProgress {
 public:
  explicit CJob(std::function<void(IProgressMonitor&)> body) : m_body(std::move(body)) {}
  void Run(const sgutil::TMngPointer<IProgressMonitor>& monitor) override { m_body(*monitor); }

 private:
  std::function<void(IProgressMonitor&)> m_body;
};

// Lets a test write its job in place as an argument of Run; the managed pointer owns the job and,
// with it, the lambda.
sgutil::TMngPointer<IRunnableWithProgress> Job(std::function<void(IProgressMonitor&)> body) {
  return sgutil::TMngPointer<IRunnableWithProgress>(new CJob(std::move(body)));
}

// A step for the user-interface thread, posted through the display as the
// monitor posts its calls, so it runs after every call posted before it.
class CStep : public sgutil::CThread {
 public:
  explicit CStep(std::function<void()> step) : CThread(1), m_step(std::move(step)) {}
  uint32_t Run() override {
    // Nothing is caught here: what the step throws goes on to whoever runs the posted threads,
    // which the test of the throwing handler needs.
    m_step();
    return 0;
  }

 private:
  std::function<void()> m_step;
};

// The calls the worker queued, run now: a step sees what they did.
void FlushMonitor(CProgressMonitorDialog& dialog) {
  // The cast is unchecked, so it holds only while the dialog's monitor is a CProgressMonitorImpl.
  static_cast<CProgressMonitorImpl&>(*dialog.GetProgressMonitor()).FlushQueuedCalls();
}

// Returns without waiting for the step. What the step captures by reference must still exist when
// the display gets to run it.
void PostStep(std::function<void()> step) {
  CDisplay::GetDefault()->RunLater(
      sgutil::TMngPointer<sgutil::CThread>(new CStep(std::move(step))));
}

// Every window of the tree and the thread that made it.
void CollectThreads(platform::WindowHandle window, std::vector<uint32_t>& threads) {
  // The window itself comes first, then each child with its own subtree before the next sibling: a
  // shell with two children, one of them with a child of its own, gives four entries. The process
  // id is not wanted, hence the null.
  threads.push_back(platform::GetWindowThreadProcessId(window, nullptr));
  for (platform::WindowHandle child = platform::GetWindow(window, platform::kGwChild);
       child != platform::kNoWindow; child = platform::GetWindow(child, platform::kGwHwndNext)) {
    CollectThreads(child, threads);
  }
}

// Gives each test a real, visible parent window, because the tests check whether the dialog
// disables it and enables it again.
class ProgressDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Asked for here so that a display made on first use belongs to the test's thread and not to a
    // worker that posts the first step.
    CDisplay::GetDefault();
    m_parent = platform::CreateWindowEx(0, u"Static", u"frame", platform::kWsVisible, 100, 100, 900,
                                        600, platform::kNoWindow, 0, 0, nullptr);
    ASSERT_NE(m_parent, platform::kNoWindow);
  }
  // Runs after the test body, so the dialog, a local there, is gone before its parent.
  void TearDown() override { platform::DestroyWindow(m_parent); }

  platform::WindowHandle m_parent = platform::kNoWindow;
};

TEST_F(ProgressDialogTest, AForkedJobFillsTheBarAndShowsItsTaskWhileTheParentIsDisabled) {
  CProgressMonitorDialog dialog(m_parent);
  // The results start with values the checks below refuse, so a step that never ran fails the test
  // instead of passing unseen.
  int32_t selection = -1;
  int32_t maximum = -1;
  std::u16string label;
  bool parentEnabledDuringRun = true;
  bool closedDuringRun = true;
  dialog.Run(true, true, Job([&](IProgressMonitor& monitor) {
               monitor.BeginTask(u"t", 10);
               for (int i = 0; i < 10; ++i) monitor.Worked(1);
               // Posted after BeginTask and the ten Worked calls, so after the flush the bar has
               // to stand at 10 of 10.
               PostStep([&] {
                 FlushMonitor(dialog);
                 CProgressBar* bar = dialog.GetProgressIndicator()->GetProgressBar();
                 selection = bar->GetSelection();
                 maximum = bar->GetMaximum();
                 label = platform::GetWindowText(dialog.GetTaskLabel()->GetHandle());
                 parentEnabledDuringRun = platform::IsWindowEnabled(m_parent);
                 // Closing is tried while the job's run is still on; the dialog has to refuse and
                 // answer false.
                 closedDuringRun = dialog.Close();
               });
             }));
  EXPECT_EQ(maximum, 10);
  EXPECT_EQ(selection, 10);
  EXPECT_EQ(label, u"t");
  EXPECT_FALSE(parentEnabledDuringRun);
  EXPECT_FALSE(closedDuringRun);
  EXPECT_TRUE(platform::IsWindowEnabled(m_parent));
  EXPECT_EQ(dialog.GetShell(), platform::kNoWindow);
}

TEST_F(ProgressDialogTest, ACancelClickDuringAForkedRunSetsTheFlagTheJobReads) {
  CProgressMonitorDialog dialog(m_parent);
  platform::Event clicked(true);
  // Atomic because the worker writes it and the test's thread reads it.
  std::atomic<bool> sawCancel{false};
  bool dialogShown = false;
  dialog.Run(true, true, Job([&](IProgressMonitor& monitor) {
               // Checked before the click is posted, so the flag read later can only come from the
               // click.
               EXPECT_FALSE(monitor.IsCanceled());
               PostStep([&] {
                 dialogShown = platform::IsWindowVisible(dialog.GetShell());
                 const platform::WindowHandle button = dialog.GetCancelButton()->GetHandle();
                 // The last argument packs the point as y in the high word and x in the low one:
                 // (5 << 16) | 5 is the client point 5, 5 of the button. A click needs both the
                 // press and the release.
                 platform::SendMessage(button, platform::kWmLButtonDown, 1, (5 << 16) | 5);
                 platform::SendMessage(button, platform::kWmLButtonUp, 0, (5 << 16) | 5);
                 // Sent messages are handled before SendMessage returns, so the click has had its
                 // effect by the time the worker wakes and reads the flag.
                 clicked.Set();
               });
               // The job waits for the user, as a real one checks between its steps.
               clicked.Wait(platform::kInfinite);
               sawCancel = monitor.IsCanceled();
             }));
  EXPECT_TRUE(dialogShown);
  EXPECT_TRUE(sawCancel);
  // The flag outlives the run: the monitor still reports it once the dialog is closed.
  EXPECT_TRUE(dialog.GetProgressMonitor()->IsCanceled());
  EXPECT_EQ(dialog.GetShell(), platform::kNoWindow);
}

TEST_F(ProgressDialogTest,
       AThrowingJobLeavesRunOnThisThreadWithTheParentEnabledAndTheDialogClosed) {
  // Both ways of running must end alike: the exception comes out of Run on the calling thread,
  // whether the job threw there or on a worker.
  for (const bool fork : {true, false}) {
    SCOPED_TRACE(fork ? "forked" : "on the user-interface thread");
    CProgressMonitorDialog dialog(m_parent);
    EXPECT_THROW(dialog.Run(fork, true, Job([](IProgressMonitor& monitor) {
                              monitor.BeginTask(u"failing", 3);
                              monitor.Worked(1);
                              throw std::runtime_error("job failed");
                            })),
                 std::runtime_error);
    EXPECT_TRUE(platform::IsWindowEnabled(m_parent));
    EXPECT_EQ(dialog.GetShell(), platform::kNoWindow);
    // The dialog runs again.
    bool ran = false;
    dialog.Run(fork, false, Job([&](IProgressMonitor&) { ran = true; }));
    EXPECT_TRUE(ran);
    // No operation at all is refused without a trace.
    EXPECT_THROW(dialog.Run(fork, true, {}), sgutil::CLogicException);
    // Run without an operation throws too, and must leave neither a disabled parent nor an open
    // shell behind.
    EXPECT_TRUE(platform::IsWindowEnabled(m_parent));
    EXPECT_EQ(dialog.GetShell(), platform::kNoWindow);
  }
}

TEST_F(ProgressDialogTest, AHandlerThrowingWhileAForkedJobRunsLeavesRunOnlyAfterTheJob) {
  CProgressMonitorDialog dialog(m_parent);
  platform::Event release(true);
  std::atomic<bool> jobEnded{false};
  // Posted before Run, so the step waits in the display until Run handles posted work, and then
  // throws in the middle of the job.
  PostStep([&] {
    // Has to come before the throw: the job waits on this event without a time limit, and Run
    // could not end without it.
    release.Set();
    throw std::runtime_error("handler failed");
  });
  EXPECT_THROW(dialog.Run(true, true, Job([&](IProgressMonitor& monitor) {
                            release.Wait(platform::kInfinite);
                            // These calls come after the release, so the worker is still using the
                            // monitor around the time the handler fails.
                            for (int i = 0; i < 100; ++i) monitor.Worked(1);
                            jobEnded = true;
                          })),
               std::runtime_error);
  // Shows that Run held the exception back until the worker was done. Leaving earlier would
  // destroy the event and the dialog under the running job.
  EXPECT_TRUE(jobEnded);
  EXPECT_TRUE(platform::IsWindowEnabled(m_parent));
  EXPECT_EQ(dialog.GetShell(), platform::kNoWindow);
}

TEST_F(ProgressDialogTest, AThousandCallsFromTheWorkerMakeEveryWindowOnTheUserInterfaceThread) {
  CProgressMonitorDialog dialog(m_parent);
  const uint32_t userInterfaceThread = platform::CurrentThreadId();
  std::vector<uint32_t> threads;
  std::u16string label;
  bool busy = false;
  dialog.Run(
      true, true, Job([&](IProgressMonitor& monitor) {
        // Of the thousand calls 10 begin a task (0, 100, up to 900), 490 report work (the other
        // even numbers) and 500 set a name (the odd ones, "step 1" to "step 9").
        for (int i = 0; i < 1000; ++i) {
          if (i % 100 == 0) {
            monitor.BeginTask(u"busy", -1);
          } else if (i % 2 == 0) {
            monitor.Worked(1);
          } else {
            monitor.SetTaskName(u"step " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)));
          }
        }
        // The calls must take effect in their order, so after the flush the label shows this name
        // and none of the earlier ones.
        monitor.SetTaskName(u"last");
        PostStep([&] {
          FlushMonitor(dialog);
          CollectThreads(dialog.GetShell(), threads);
          label = platform::GetWindowText(dialog.GetTaskLabel()->GetHandle());
          busy = dialog.GetProgressIndicator()->GetProgressBar()->IsIndeterminate();
        });
      }));
  // Guards the loop below, which would pass on an empty or nearly empty list without having
  // checked the dialog's controls.
  ASSERT_GT(threads.size(), 5U);
  for (const uint32_t thread : threads) EXPECT_EQ(thread, userInterfaceThread);
  EXPECT_EQ(label, u"last");
  EXPECT_TRUE(busy);
}

TEST_F(ProgressDialogTest, OnTheUserInterfaceThreadABusyTaskStepsOncePerWorkedAndCancelStillWorks) {
  CProgressMonitorDialog dialog(m_parent);
  std::vector<int32_t> offsets;
  bool runningBefore = true;
  int32_t stepSize = 0;
  bool canceled = false;
  dialog.Run(false, true, Job([&](IProgressMonitor& monitor) {
               monitor.BeginTask(u"busy", -1);
               // The job runs on the thread that owns the windows, so it may look at the controls
               // directly, without a posted step or a flush.
               CProgressBar* bar = dialog.GetProgressIndicator()->GetProgressBar();
               // A failure here leaves only the lambda, not the test; the check of the number of
               // offsets after Run then stops the test.
               ASSERT_TRUE(bar->IsIndeterminate());
               sgctls::CSGBusyGradientBar* busy = bar->GetBusyBar();
               runningBefore = busy->IsRunning();
               // A total given later leaves the busy bar in place.
               dialog.GetProgressIndicator()->BeginTask(10);
               const platform::WindowHandle button = dialog.GetCancelButton()->GetHandle();
               // Posted, not sent: the click waits in this thread's queue while the job occupies
               // the thread. The flag can be set only if one of the monitor calls below handles
               // waiting messages.
               platform::PostMessage(button, platform::kWmLButtonDown, 1, (5 << 16) | 5);
               platform::PostMessage(button, platform::kWmLButtonUp, 0, (5 << 16) | 5);
               monitor.Worked(5);
               offsets.push_back(busy->GetOffset());
               monitor.Worked(5);
               offsets.push_back(busy->GetOffset());
               stepSize = busy->GetStepSize();
               canceled = monitor.IsCanceled();
             }));
  EXPECT_FALSE(runningBefore);
  ASSERT_EQ(offsets.size(), 2U);
  // Each Worked call moves the busy bar one step, whatever amount it is given: with a step size of
  // 4 the two calls of 5 would leave offsets 1 and 5.
  EXPECT_EQ(offsets[0], 1);
  EXPECT_EQ(offsets[1], 1 + stepSize);
  EXPECT_TRUE(canceled);
}

TEST_F(ProgressDialogTest, WorkedTruncatesTheSumAndDoneEmptiesTheBar) {
  CProgressMonitorDialog dialog(m_parent);
  // Makes the controls without running a job, so the indicator can be driven directly.
  dialog.Create();
  CProgressIndicator* indicator = dialog.GetProgressIndicator();
  indicator->BeginTask(10);
  indicator->Worked(3);
  // The sum is 3.9 and the bar shows 3; rounding would show 4.
  indicator->Worked(0.9);
  EXPECT_EQ(indicator->GetProgressBar()->GetSelection(), 3);
  indicator->ShowComplete();
  EXPECT_EQ(indicator->GetProgressBar()->GetSelection(), 10);
  indicator->Done();
  EXPECT_EQ(indicator->GetProgressBar()->GetSelection(), 0);
  // The width of -1 leaves the choice to the bar, which takes 100; the given height of 10 is kept.
  EXPECT_EQ(indicator->GetProgressBar()->ComputeSize(-1, 10, true), sggui::CSize(100, 10));
}

}  // namespace progress_test
}  // namespace appframework

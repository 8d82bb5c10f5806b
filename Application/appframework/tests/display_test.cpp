/*
 * Checks that work handed to a CDisplay runs on the thread that made the display, once for each
 * time it was handed over, and that it is released whether it ran or not. Runnables go in through
 * RunLater or RunAfter, wait with the display, and run when that thread dispatches its messages,
 * through DispatchPending or a plain message loop. A static count of live runnables ties the tests
 * together: the fixture sets it to zero before a test and expects zero after draining the queue. A
 * dialog, a quit message and a child process cover the display's dealings with its surroundings.
 */
#include "appframework/widgets/display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "childprocess/childprogram.h"
#include "platform/processes/thread.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/dialog.h"

namespace appframework {
namespace display_test {

// Records its runs and, with it, the thread it ran on; counts the live
// objects so that a test sees every runnable released.
class CRecordingRunnable : public sgutil::CThread {
 public:
  // Atomic because runnables are made and dropped on worker threads as well as on the test's own.
  static inline std::atomic<int> alive{0};

  // The list is borrowed and must outlive the runnable's last run. It has no lock, so runs must
  // not overlap on two threads.
  CRecordingRunnable(std::vector<int>* runs, int id, std::function<void()> action = {})
      : CThread(1), m_runs(runs), m_id(id), m_action(std::move(action)) {
    ++alive;
  }
  ~CRecordingRunnable() override { --alive; }

  uint32_t Run() override {
    // Recorded before the action, so a runnable whose action throws still shows in the list.
    m_runs->push_back(m_id);
    ranOn = std::this_thread::get_id();
    if (m_action) m_action();
    return 0;
  }

  // Names no thread until the first run, so comparing it with a live thread's id also proves that
  // the runnable ran.
  std::thread::id ranOn;

 private:
  std::vector<int>* m_runs;
  int m_id;
  std::function<void()> m_action;
};

// A caller that passes the result straight on keeps no reference, so the live count then shows
// what the display alone holds.
sgutil::TMngPointer<sgutil::CThread> Runnable(std::vector<int>* runs, int id,
                                              std::function<void()> action = {}) {
  return sgutil::TMngPointer<sgutil::CThread>(new CRecordingRunnable(runs, id, std::move(action)));
}

// Pumps until the runs reach the count, on the thread's real message loop;
// timers need their own retrieval, which WaitMessage gives.
void PumpUntil(CDisplay& display, const std::vector<int>& runs, size_t count) {
  while (runs.size() < count) {
    ASSERT_TRUE(display.DispatchPending());
    // The count is checked again because the dispatch may have brought the last run; waiting then
    // could block with no message to come.
    if (runs.size() < count) platform::WaitMessage();
  }
}

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { CRecordingRunnable::alive = 0; }
  void TearDown() override {
    // Nothing is left in the queue for the next test, quit flag included.
    platform::Message message;
    while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
      // A quit belongs to no window, so it is taken out without being dispatched.
      if (message.message != platform::kWmQuit) platform::DispatchMessage(message);
    }
    // The test body's locals, its display among them, are gone by now, so a runnable still alive
    // was leaked.
    EXPECT_EQ(CRecordingRunnable::alive.load(), 0);
  }
};

TEST_F(DisplayTest, PostedRunnablesRunOnceEachInOrderAndAreReleased) {
  CDisplay display;
  std::vector<int> runs;
  EXPECT_TRUE(display.RunLater(Runnable(&runs, 1)));
  EXPECT_TRUE(display.RunLater(Runnable(&runs, 2)));
  // RunLater only queues, even when called on the display's own thread.
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(CRecordingRunnable::alive.load(), 2) << "held by the queue";
  EXPECT_TRUE(display.DispatchPending());
  EXPECT_EQ(runs, (std::vector<int>{1, 2}));
  EXPECT_EQ(CRecordingRunnable::alive.load(), 0);
  EXPECT_TRUE(display.DispatchPending());
  EXPECT_EQ(runs, (std::vector<int>{1, 2}));
}

// The run-later message of any sender, with any parameters, to every
// window of the thread.
bool DisplaySendStrayWakeUp(platform::WindowHandle window, platform::LParam) {
  // Sent to a window of the same thread, the message goes straight to its window procedure, past
  // the queue. The parameters are junk on purpose: a window that took them for a pointer would
  // fail here. Returning true keeps the enumeration going.
  platform::SendMessage(window, CDisplay::kRunnableMessage, 0xDEADBEEF, 0x1234);
  return true;
}

TEST_F(DisplayTest, AStrayRunLaterMessageRunsNothingButWhatWasQueuedAndThatOnce) {
  CDisplay display;
  std::vector<int> runs;
  platform::EnumThreadWindows(platform::CurrentThreadId(), &DisplaySendStrayWakeUp, 0);
  EXPECT_TRUE(runs.empty());
  EXPECT_TRUE(display.RunLater(Runnable(&runs, 1)));
  // The stray message finds the queued runnable and runs it early, leaving the posted wake-up with
  // nothing to do.
  platform::EnumThreadWindows(platform::CurrentThreadId(), &DisplaySendStrayWakeUp, 0);
  EXPECT_EQ(runs, std::vector<int>{1});
  EXPECT_TRUE(display.DispatchPending());  // the runnable's own wake-up finds nothing left
  EXPECT_EQ(runs, std::vector<int>{1});
}

TEST_F(DisplayTest, RunLaterFromAWorkerThreadRunsOnTheInterfaceThread) {
  CDisplay display;
  std::vector<int> runs;
  auto runnable = Runnable(&runs, 7);
  // The test's own reference in runnable keeps this plain pointer valid after the display has let
  // the runnable go.
  auto* recording = static_cast<CRecordingRunnable*>(runnable.Get());
  bool posted = false;
  std::thread worker([&] { posted = display.RunLater(runnable); });
  // The join makes posted readable here and shows that the worker's part is over before anything
  // has run.
  worker.join();
  ASSERT_TRUE(posted);
  EXPECT_TRUE(runs.empty());
  PumpUntil(display, runs, 1);
  EXPECT_TRUE(display.DispatchPending());
  EXPECT_EQ(runs, std::vector<int>{7});
  EXPECT_EQ(recording->ranOn, std::this_thread::get_id());
}

TEST_F(DisplayTest, DestroyingTheDisplayReleasesQueuedAndDelayedRunnablesUnrun) {
  std::vector<int> runs;
  {
    CDisplay display;
    EXPECT_TRUE(display.RunLater(Runnable(&runs, 1)));
    EXPECT_TRUE(display.RunLater(Runnable(&runs, 2)));
    display.RunAfter(0, Runnable(&runs, 3));
    EXPECT_EQ(CRecordingRunnable::alive.load(), 3);
  }
  EXPECT_EQ(CRecordingRunnable::alive.load(), 0);
  platform::Message message;
  // Wake-ups of the destroyed display that might still be queued are dispatched as well, to show
  // that they run nothing.
  while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    platform::DispatchMessage(message);
  }
  EXPECT_TRUE(runs.empty());
}

TEST_F(DisplayTest, AfterTheInterfaceThreadEndedPostingFailsAndReleasesTheRunnable) {
  std::vector<int> runs;
  std::unique_ptr<CDisplay> display;
  std::thread interfaceThread([&] {
    display = std::make_unique<CDisplay>();
    // The display's window belongs to the thread that made it and goes when that thread ends,
    // while the CDisplay object lives on in the test.
    EXPECT_TRUE(display->RunLater(Runnable(&runs, 1)));  // never pumped
  });
  interfaceThread.join();
  EXPECT_EQ(CRecordingRunnable::alive.load(), 0) << "the queued runnable went with the thread";
  EXPECT_FALSE(display->RunLater(Runnable(&runs, 2)));
  EXPECT_EQ(CRecordingRunnable::alive.load(), 0);
  display.reset();
  EXPECT_TRUE(runs.empty());
}

// A worker keeps posting while the interface thread ends and its window
// goes: every post either lands before the window releases its queue or
// fails, so no runnable is left behind.
TEST_F(DisplayTest, PostsRacingTheEndOfTheInterfaceThreadLeaveNothingBehind) {
  std::vector<int> runs;
  for (int round = 0; round < 100; ++round) {
    std::unique_ptr<CDisplay> display;
    std::atomic<bool> made{false};
    std::atomic<int> posted{0};
    // The flag is set after the pointer is stored, so the worker sees a complete display. Its
    // posting loop ends only when RunLater fails, which is also what lets the join below return.
    std::thread worker([&] {
      while (!made.load()) std::this_thread::yield();
      while (display->RunLater(Runnable(&runs, round))) ++posted;
    });
    // The number of posts waited for changes with the round, from 1 in round 0 to 8 in round 7 and
    // back to 1 in round 8, so the thread ends at different points of the worker's loop.
    std::thread interfaceThread([&] {
      display = std::make_unique<CDisplay>();
      made = true;
      while (posted.load() < 1 + round % 8) std::this_thread::yield();
    });
    interfaceThread.join();
    worker.join();
    ASSERT_EQ(CRecordingRunnable::alive.load(), 0) << "round " << round;
    display.reset();
  }
  EXPECT_TRUE(runs.empty());
}

TEST_F(DisplayTest, DelayedRunnablesRunOnceAfterTheCall) {
  CDisplay display;
  std::vector<int> runs;
  const auto shared = Runnable(&runs, 5);
  // A zero and a negative delay both wait for the timer; the same runnable
  // given twice runs twice.
  display.RunAfter(0, Runnable(&runs, 1));
  display.RunAfter(-5, shared);
  display.RunAfter(0, shared);
  EXPECT_TRUE(runs.empty()) << "never inside the call";
  PumpUntil(display, runs, 3);
  // The order in which separate timers fire is not part of the check, so the runs are compared
  // sorted.
  std::vector<int> sorted = runs;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 5, 5}));
  EXPECT_EQ(CRecordingRunnable::alive.load(), 1) << "only the test's reference is left";
}

TEST_F(DisplayTest, ADelayedRunnableThatThrowsStillLeavesTheList) {
  std::vector<int> runs;
  {
    CDisplay display;
    display.RunAfter(0, Runnable(&runs, 1, [] { throw std::runtime_error("failed"); }));
    platform::Message message;
    bool thrown = false;
    while (!thrown) {
      // GetMessage gives 0 for a quit and -1 for an error; both end the test instead of looping
      // on.
      ASSERT_TRUE(platform::GetMessage(message, platform::kNoWindow, 0, 0) > 0);
      try {
        platform::DispatchMessage(message);
      } catch (const std::runtime_error&) {
        thrown = true;
      }
    }
    // Checked while the display still lives, so the release is owed to the unwinding and not to
    // the display's destructor.
    EXPECT_EQ(CRecordingRunnable::alive.load(), 0) << "the runner and its runnable went";
  }
  EXPECT_EQ(runs, std::vector<int>{1});
}

TEST_F(DisplayTest, DispatchPendingLeavesAQuitToTheMainLoop) {
  CDisplay display;
  std::vector<int> runs;
  EXPECT_TRUE(display.RunLater(Runnable(&runs, 1)));
  platform::PostQuitMessage(3);
  // False reports the quit, which has to stay available: the GetMessage below still receives it
  // with its exit code 3.
  EXPECT_FALSE(display.DispatchPending());
  EXPECT_EQ(runs, std::vector<int>{1}) << "posted work comes before the quit";
  platform::Message message;
  EXPECT_EQ(platform::GetMessage(message, platform::kNoWindow, 0, 0), 0);
  EXPECT_EQ(message.message, platform::kWmQuit);
  EXPECT_EQ(message.wParam, 3u);
}

TEST_F(DisplayTest, DisposeDropsOnlyTheImplementation) {
  CDisplay display;
  std::vector<int> runs;
  EXPECT_TRUE(display.IsValid());
  display.Dispose();
  EXPECT_FALSE(display.IsValid());
  // Posting and dispatching go on working after Dispose; only IsValid changes.
  EXPECT_TRUE(display.RunLater(Runnable(&runs, 1)));
  EXPECT_TRUE(display.DispatchPending());
  EXPECT_EQ(runs, std::vector<int>{1});
  EXPECT_TRUE(display.Yield());
}

// Pumping while a long job runs treats a dialog's messages as its own loop
// would: the dialog filters them first, and Tab moves between its controls
// instead of reaching the control that has the focus.
constexpr uint32_t kFilteredMessage = platform::kWmUser + 7;

TEST_F(DisplayTest, DispatchPendingGivesADialogItsMessagesFirst) {
  class CFilteringDialog : public sgctls::controls::CDialog {
   public:
    CFilteringDialog()
        : CDialog(
              {u"T",
               200,
               100,
               {{sgctls::controls::EDialogItemKind::kEdit, 11, {10, 10, 150, 30}, u"", true},
                {sgctls::controls::EDialogItemKind::kEdit, 12, {10, 40, 150, 60}, u"", true}}}) {}
    // True means that the message is used up and goes no further; other messages are left to the
    // usual handling.
    bool PreTranslateMessage(const platform::Message& message) override {
      if (message.message != kFilteredMessage) return false;
      ++filtered;
      return true;
    }
    int filtered = 0;
  };
  CDisplay display;
  CFilteringDialog dialog;
  // Shown without a modal loop, so only DispatchPending can give the dialog its messages.
  ASSERT_TRUE(dialog.Create(platform::kNoWindow));
  const platform::WindowHandle first = dialog.GetDlgItem(11);
  const platform::WindowHandle second = dialog.GetDlgItem(12);
  platform::SetFocus(first);
  ASSERT_EQ(platform::GetFocus(), first);
  // Posted to the edit control itself, as a key press with the focus there would be. Moving on to
  // the second control takes the dialog handling in between.
  platform::PostMessage(first, platform::kWmKeyDown,
                        static_cast<platform::WParam>(platform::kVkTab), 0);
  platform::PostMessage(first, kFilteredMessage, 0, 0);
  EXPECT_TRUE(display.DispatchPending());
  EXPECT_EQ(platform::GetFocus(), second);
  EXPECT_EQ(dialog.filtered, 1);
  dialog.DestroyControl();
}

// A worker may post to the process-wide display to the very end: the
// display outlives the program's globals.
TEST_F(DisplayTest, TheDefaultDisplayIsThereWhileTheProcessEnds) {
  // The end of a process can't be watched from inside it, so a child program goes through it and
  // its exit code 0 is the verdict.
  childprocess::ChildProgram peer(SG_DISPLAY_PEER, {});
  ASSERT_TRUE(peer.Started());
  EXPECT_EQ(peer.Wait(), 0);
}

TEST_F(DisplayTest, TheDefaultDisplayIsMadeOnce) {
  CDisplay* display = CDisplay::GetDefault();
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(CDisplay::GetDefault(), display);
  EXPECT_TRUE(display->IsValid());
}

}  // namespace display_test
}  // namespace appframework

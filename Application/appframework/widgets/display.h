#pragma once
// CDisplay: the workbench's one handle on the user-interface thread. Any
// thread hands it a runnable to run later on that thread; the
// user-interface thread also runs a runnable once after a delay, pumps its
// pending messages while a long job runs, and reads the cursor position.
//
// A runnable is an sgutil::CThread whose Run is called directly on the
// user-interface thread; the thread object is never started.
//
// The display is made on the user-interface thread (GetDefault, or a test's
// own object) and posts to a hidden window it makes there, so posting works
// from any thread and before any workbench window exists. Posted runnables
// run one at a time, in posting order, whenever that thread next pumps
// messages (the main loop, a modal loop or DispatchPending). Destroying the
// display releases every runnable still queued or waiting for its delay
// without running it. RunLater may be called from any thread, also while
// the user-interface thread ends or destroys the display (it then answers
// false), as long as the object itself is still there; everything else
// belongs to the user-interface thread.

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/windows/message.h"
#include "sggui/rect.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/threads/thread.h"

namespace appframework {

class CDisplay {
 public:
  // The message that wakes the display's window for the next queued
  // runnable. It carries nothing: the runnables stay in the display's own
  // queue, so a stray message of this number runs at most what was queued.
  static constexpr uint32_t kRunnableMessage = 0x8000;

  // Makes the hidden window on the calling thread. Throws sgutil::CException
  // when it cannot be made.
  CDisplay();
  virtual ~CDisplay();
  CDisplay(const CDisplay&) = delete;
  CDisplay& operator=(const CDisplay&) = delete;

  // Queues the runnable for the user-interface thread; false (and the
  // runnable released) when the post fails. Any thread.
  virtual bool RunLater(const sgutil::TMngPointer<sgutil::CThread>& runnable);
  // Pumps the calling thread's messages until none waits, each through the
  // pre-translation the main loop gives it (a dialog's own and its keyboard
  // navigation for messages of a dialog, else the active workbench
  // window's shell): true. When it meets the quit message it posts it
  // again, with its exit code, and answers false at once, so that the main
  // loop still ends.
  virtual bool DispatchPending();
  // Gives up the rest of the time slice: true.
  virtual bool Yield();
  // Runs the runnable once, after the delay (a negative one counts as 0),
  // from the thread's timers: never inside this call.
  virtual void RunAfter(int32_t delayMs, const sgutil::TMngPointer<sgutil::CThread>& runnable);
  // Drops the implementation object; posting keeps working.
  virtual void Dispose();
  // The mouse cursor in screen coordinates.
  virtual sggui::CPoint GetCursorLocation();
  // True until Dispose.
  virtual bool IsValid();

  // The process-wide display, made on the first call (user-interface thread
  // only) and kept until the process ends, so that workers may post to it
  // to the last.
  static CDisplay* GetDefault();

 private:
  class CDisplayImpl;
  class CTimerThreadRunner;

  static platform::LResult WindowProc(platform::WindowHandle window, uint32_t message,
                                      platform::WParam wParam, platform::LParam lParam);
  // Runs the queue's first runnable, if any.
  void RunNextPosted();
  // Releases every queued runnable without running it.
  void DrainPosted();
  void RemoveRunner(const CTimerThreadRunner* runner);
  platform::WindowHandle TakeWindow();

  sgutil::TMngPointer<CDisplayImpl> m_impl;
  std::vector<sgutil::TMngPointer<CTimerThreadRunner>> m_runners;
  // Cleared, under the lock, before the window drains the queue: a post
  // either lands before the drain or fails, and never leaves a runnable
  // queued for a window that is gone. The lock guards the queue too.
  std::mutex m_windowLock;
  platform::WindowHandle m_window = platform::kNoWindow;
  std::deque<sgutil::TMngPointer<sgutil::CThread>> m_posted;
};

}  // namespace appframework

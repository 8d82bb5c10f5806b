#pragma once
// CProgressMonitorDialog: runs an operation with progress, on a worker
// thread (fork) or on the user-interface thread, while it shows a task
// label, a progress indicator and a Cancel button. Run disables the parent
// while the operation runs, and gives the parent its enabled state back and
// closes the dialog on every way out; what the operation throws leaves Run
// afterwards, on the user-interface thread.
//
// Forked, the user-interface thread waits for its messages or for the
// worker's end, and handles the messages, so the program keeps responding.
// The monitor never touches a window from the worker: it queues each call
// for the user-interface thread, which the display wakes to run the queue,
// in order, at most once per kCoalesceMs (a job reporting every millisecond
// would otherwise cost a wake-up each); every call queued has run when Run
// returns. Cancel only sets the monitor's canceled
// flag (atomic); the operation reads it and stops by itself.
//
// Construction, Run and every window operation belong to the
// user-interface thread; the monitor may be called from the operation's.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "appframework/dialogs/dialog.h"
#include "appframework/dialogs/progressbar.h"
#include "appframework/dialogs/progressmonitor.h"
#include "sgctls/controls/simplecontrols.h"

namespace appframework {

class CDisplay;
class CProgressMonitorDialog;

// The monitor of a progress dialog.
class CProgressMonitorImpl : public IProgressMonitor {
 public:
  CProgressMonitorImpl(CProgressMonitorDialog& dialog, CDisplay& display,
                       std::shared_ptr<bool> dialogAlive);

  void BeginTask(const std::u16string& name, int32_t totalWork) override;
  void Done() override;
  void InternalWorked(double work) override;
  bool IsCanceled() override { return m_canceled.load(); }
  void SetCanceled(bool canceled) override { m_canceled.store(canceled); }
  void SetTaskName(const std::u16string& name) override;
  // Shown nowhere: the dialog has no line for sub-tasks.
  void SubTask(const std::u16string& name) override;
  void Worked(int32_t work) override;

  int32_t GetTotalWork() const { return m_totalWork.load(); }
  // Runs the calls queued by the worker now. User-interface thread only.
  void FlushQueuedCalls();

  // The shortest time between two runs of the queue.
  static constexpr int32_t kCoalesceMs = 40;

 private:
  using Step = std::function<void(CProgressMonitorDialog&)>;
  // The calls queued by the worker, shared with the runnables that run them.
  struct SQueue {
    std::mutex lock;
    std::vector<Step> steps;
    bool scheduled = false;  // a run of the queue is posted or timed
  };
  class CQueueRun;
  // Runs the step now on the user-interface thread, else queues it there;
  // a step whose dialog has gone meanwhile is dropped.
  void OnUserInterfaceThread(Step step);
  static void RunQueued(SQueue& queue, CProgressMonitorDialog& dialog, const bool& alive);

  CProgressMonitorDialog& m_dialog;
  CDisplay& m_display;
  std::shared_ptr<bool> m_dialogAlive;  // read and cleared on the user-interface thread only
  std::shared_ptr<SQueue> m_queue = std::make_shared<SQueue>();
  uint32_t m_userInterfaceThread;
  std::atomic<bool> m_canceled{false};
  std::atomic<int32_t> m_totalWork{-1};
};

class CProgressMonitorDialog : public CIconAndMessageDialog, public IRunnableContext {
 public:
  static constexpr int32_t kTaskLabelId = 1001;
  static constexpr int32_t kCancelButtonId = 2;

  // Uses the process-wide display.
  explicit CProgressMonitorDialog(platform::WindowHandle parentShell);
  ~CProgressMonitorDialog() override;

  bool GetOpenOnRun() const { return m_openOnRun; }
  void SetOpenOnRun(bool open) { m_openOnRun = open; }
  sgutil::TMngPointer<IProgressMonitor> GetProgressMonitor() const { return m_monitor; }
  virtual void SetCancelable(bool cancelable);
  // Opens the dialog when open on run is set.
  virtual void AboutToRun();
  // Sets the monitor's canceled flag; nothing is stopped by force.
  virtual void CancelPressed();
  virtual sgutil::TMngPointer<sgctls::controls::CButton> CreateCancelButton(
      ext::win32::CWin32Composite& parent);
  virtual void FinishedRun();
  virtual void EnableCancelButton(bool enable);

  // False while an operation runs.
  bool Close() override;
  sggui::CSize GetInitialSize() override { return {300, 140}; }
  void CreateButtonsForButtonBar(ext::win32::CWin32Composite& parent) override;
  ext::win32::CWin32Composite* CreateDialogArea(ext::win32::CWin32Composite& parent) override;
  void Run(bool fork, bool cancelable,
           const sgutil::TMngPointer<IRunnableWithProgress>& runnable) override;

  sgctls::controls::CStaticText* GetTaskLabel() const { return m_taskLabel.Get(); }
  CProgressIndicator* GetProgressIndicator() const { return m_indicator.Get(); }
  sgctls::controls::CButton* GetCancelButton() const { return m_cancelButton.Get(); }
  bool IsForked() const { return m_fork; }

 private:
  class CCancelButton;
  class CRunnableWithProgressRunner;
  // The operation on a worker, the messages handled meanwhile.
  void RunForked(const sgutil::TMngPointer<IRunnableWithProgress>& runnable);

  sgutil::TMngPointer<sgctls::controls::CStaticText> m_taskLabel;
  sgutil::TMngPointer<sgctls::controls::CButton> m_cancelButton;
  sgutil::TMngPointer<CProgressIndicator> m_indicator;
  bool m_cancelable = false;
  bool m_openOnRun = true;
  CDisplay& m_display;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  sgutil::TMngPointer<IProgressMonitor> m_monitor;
  sgutil::TMngPointer<IRunnableWithProgress> m_runnable;
  bool m_fork = false;
};

}  // namespace appframework

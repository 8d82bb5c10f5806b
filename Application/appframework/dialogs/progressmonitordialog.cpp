#include "appframework/dialogs/progressmonitordialog.h"

#include <exception>
#include <utility>

#include "appframework/dialogs/dialogfont.h"
#include "appframework/widgets/display.h"
#include "platform/processes/sync.h"
#include "platform/processes/thread.h"
#include "platform/processes/wait.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"
#include "sgutil/threads/thread.h"

namespace appframework {

// Runs the queue on the user-interface thread; while it found calls it
// runs again after kCoalesceMs, so that calls arriving meanwhile wait for
// it instead of waking the thread each.
class CProgressMonitorImpl::CQueueRun : public sgutil::CThread {
 public:
  CQueueRun(std::shared_ptr<SQueue> queue, CProgressMonitorDialog& dialog,
            std::shared_ptr<bool> alive, CDisplay& display)
      : CThread(1),
        m_queue(std::move(queue)),
        m_dialog(dialog),
        m_alive(std::move(alive)),
        m_display(display) {}
  uint32_t Run() override {
    {
      const std::lock_guard<std::mutex> guard(m_queue->lock);
      if (m_queue->steps.empty()) {
        m_queue->scheduled = false;
        return 0;
      }
    }
    RunQueued(*m_queue, m_dialog, *m_alive);
    m_display.RunAfter(kCoalesceMs, sgutil::TMngPointer<sgutil::CThread>(
                                        new CQueueRun(m_queue, m_dialog, m_alive, m_display)));
    return 0;
  }

 private:
  std::shared_ptr<SQueue> m_queue;
  CProgressMonitorDialog& m_dialog;
  std::shared_ptr<bool> m_alive;
  CDisplay& m_display;
};

CProgressMonitorImpl::CProgressMonitorImpl(CProgressMonitorDialog& dialog, CDisplay& display,
                                           std::shared_ptr<bool> dialogAlive)
    : m_dialog(dialog),
      m_display(display),
      m_dialogAlive(std::move(dialogAlive)),
      m_userInterfaceThread(platform::CurrentThreadId()) {}

void CProgressMonitorImpl::RunQueued(SQueue& queue, CProgressMonitorDialog& dialog,
                                     const bool& alive) {
  std::vector<Step> steps;
  {
    const std::lock_guard<std::mutex> guard(queue.lock);
    steps.swap(queue.steps);
  }
  for (const Step& step : steps) {
    if (alive) step(dialog);
  }
}

void CProgressMonitorImpl::FlushQueuedCalls() { RunQueued(*m_queue, m_dialog, *m_dialogAlive); }

void CProgressMonitorImpl::OnUserInterfaceThread(Step step) {
  if (platform::CurrentThreadId() == m_userInterfaceThread) {
    // Calls the worker queued before come first.
    FlushQueuedCalls();
    if (*m_dialogAlive) step(m_dialog);
    return;
  }
  bool post = false;
  {
    const std::lock_guard<std::mutex> guard(m_queue->lock);
    m_queue->steps.push_back(std::move(step));
    if (!m_queue->scheduled) post = m_queue->scheduled = true;
  }
  if (post && !m_display.RunLater(sgutil::TMngPointer<sgutil::CThread>(
                  new CQueueRun(m_queue, m_dialog, m_dialogAlive, m_display)))) {
    // The display is going: the queue is run when the run ends.
    const std::lock_guard<std::mutex> guard(m_queue->lock);
    m_queue->scheduled = false;
  }
}

void CProgressMonitorImpl::BeginTask(const std::u16string& name, int32_t totalWork) {
  m_totalWork.store(totalWork);
  SetTaskName(name);
  OnUserInterfaceThread([totalWork](CProgressMonitorDialog& dialog) {
    CProgressIndicator* indicator = dialog.GetProgressIndicator();
    if (indicator == nullptr) return;
    if (totalWork == -1) {
      indicator->BeginAnimatedTask();
    } else {
      indicator->BeginTask(totalWork);
    }
  });
}

void CProgressMonitorImpl::Done() {
  OnUserInterfaceThread([](CProgressMonitorDialog& dialog) {
    if (dialog.GetProgressIndicator() != nullptr) dialog.GetProgressIndicator()->Done();
  });
}

void CProgressMonitorImpl::InternalWorked(double /*work*/) {}

void CProgressMonitorImpl::SetTaskName(const std::u16string& name) {
  OnUserInterfaceThread([name](CProgressMonitorDialog& dialog) {
    if (dialog.GetTaskLabel() != nullptr)
      platform::SetWindowText(dialog.GetTaskLabel()->GetHandle(), name);
  });
}

void CProgressMonitorImpl::SubTask(const std::u16string& /*name*/) {}

void CProgressMonitorImpl::Worked(int32_t work) {
  OnUserInterfaceThread([work](CProgressMonitorDialog& dialog) {
    if (dialog.GetProgressIndicator() != nullptr) dialog.GetProgressIndicator()->Worked(work);
  });
  // On the user-interface thread the operation blocks the message loop, so
  // its progress reports keep the dialog (and its Cancel button) alive.
  if (platform::CurrentThreadId() == m_userInterfaceThread && *m_dialogAlive &&
      !m_dialog.IsForked()) {
    m_display.DispatchPending();
  }
}

// Cancel's click reaches the dialog before the button bar would see it.
class CProgressMonitorDialog::CCancelButton : public sgctls::controls::CButton {
 public:
  explicit CCancelButton(CProgressMonitorDialog& dialog) : m_dialog(dialog) {}

 protected:
  bool OnCommandReflect(uint32_t code) override {
    if (code != sgctls::controls::kBnClicked) return false;
    m_dialog.CancelPressed();
    return true;
  }

 private:
  CProgressMonitorDialog& m_dialog;
};

// Runs the operation on the worker thread. What it throws is kept for the
// user-interface thread; the end event is set on every way out.
class CProgressMonitorDialog::CRunnableWithProgressRunner : public sgutil::CThread {
 public:
  CRunnableWithProgressRunner(sgutil::TMngPointer<IRunnableWithProgress> runnable,
                              sgutil::TMngPointer<IProgressMonitor> monitor, platform::Event& ended)
      : CThread(1),
        m_runnable(std::move(runnable)),
        m_monitor(std::move(monitor)),
        m_ended(ended) {}

  uint32_t Run() override {
    try {
      m_runnable->Run(m_monitor);
    } catch (...) {
      m_failure = std::current_exception();
    }
    m_ended.Set();
    return 0;
  }
  // Read after the thread has been joined.
  std::exception_ptr GetFailure() const { return m_failure; }

 private:
  sgutil::TMngPointer<IRunnableWithProgress> m_runnable;
  sgutil::TMngPointer<IProgressMonitor> m_monitor;
  platform::Event& m_ended;
  std::exception_ptr m_failure;
};

CProgressMonitorDialog::CProgressMonitorDialog(platform::WindowHandle parentShell)
    : CIconAndMessageDialog(parentShell), m_display(*CDisplay::GetDefault()) {
  m_monitor =
      sgutil::TMngPointer<IProgressMonitor>(new CProgressMonitorImpl(*this, m_display, m_alive));
  SetBlockOnOpen(false);
}

CProgressMonitorDialog::~CProgressMonitorDialog() {
  *m_alive = false;
  m_runnable.Release();
  m_taskLabel.Release();
  m_cancelButton.Release();
  m_indicator.Release();
  ReleaseDialogWindow();
}

void CProgressMonitorDialog::SetCancelable(bool cancelable) {
  m_cancelable = cancelable;
  if (m_cancelButton != nullptr) EnableCancelButton(cancelable);
}

void CProgressMonitorDialog::AboutToRun() {
  if (m_openOnRun) Open();
}

void CProgressMonitorDialog::CancelPressed() { m_monitor->SetCanceled(true); }

sgutil::TMngPointer<sgctls::controls::CButton> CProgressMonitorDialog::CreateCancelButton(
    ext::win32::CWin32Composite& parent) {
  sgutil::TMngPointer<sgctls::controls::CButton> button(new CCancelButton(*this));
  if (!button->CreateControl(0, platform::kWsChild | platform::kWsVisible, platform::Rect{},
                             parent.GetHWND(), kCancelButtonId, u"Cancel")) {
    SG_THROW(sgutil::CException);
  }
  button->SetDefault(true);
  button->SetFont(GetDialogFont(), true);
  // The row layout places the button at its text's size.
  platform::MoveWindow(button->GetHandle(), 0, 0, 75, 23, false);
  return button;
}

void CProgressMonitorDialog::FinishedRun() { Close(); }

void CProgressMonitorDialog::EnableCancelButton(bool enable) {
  if (m_cancelButton != nullptr) platform::EnableWindow(m_cancelButton->GetHandle(), enable);
}

bool CProgressMonitorDialog::Close() {
  if (GetShell() == platform::kNoWindow) return true;
  if (m_runnable != nullptr) return false;
  m_taskLabel.Release();
  m_cancelButton.Release();
  m_indicator.Release();
  return CIconAndMessageDialog::Close();
}

void CProgressMonitorDialog::CreateButtonsForButtonBar(ext::win32::CWin32Composite& parent) {
  m_cancelButton = CreateCancelButton(parent);
  EnableCancelButton(m_cancelable);
}

ext::win32::CWin32Composite* CProgressMonitorDialog::CreateDialogArea(
    ext::win32::CWin32Composite& parent) {
  ext::win32::CWin32Composite* area = CIconAndMessageDialog::CreateDialogArea(parent);
  m_taskLabel =
      sgutil::TMngPointer<sgctls::controls::CStaticText>(new sgctls::controls::CStaticText);
  if (!m_taskLabel->CreateControl(0, platform::kWsChild | platform::kWsVisible,
                                  platform::Rect{0, 0, 100, 30}, area->GetHWND(), kTaskLabelId)) {
    SG_THROW(sgutil::CException);
  }
  m_taskLabel->SetFont(GetDialogFont(), true);
  platform::SetWindowText(m_taskLabel->GetHandle(), u"Operation in progress...");
  m_indicator = sgutil::TMngPointer<CProgressIndicator>(new CProgressIndicator(area));
  area->SetLayout(sgutil::TMngPointer<CLayout>(new CFillLayout(kLayoutVertical)));
  return area;
}

namespace {

// The top-level window the parent lies in.
platform::WindowHandle FrameOf(platform::WindowHandle window) {
  while (window != platform::kNoWindow &&
         (platform::GetWindowLongPtr(window, platform::kGwlStyle) & platform::kWsChild) != 0) {
    window = platform::GetParent(window);
  }
  return window;
}

// Runs the restoring steps when it goes, on every way out of Run.
template <typename Steps>
class TScopeExit {
 public:
  explicit TScopeExit(Steps steps) : m_steps(std::move(steps)) {}
  ~TScopeExit() { m_steps(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  Steps m_steps;
};

}  // namespace

void CProgressMonitorDialog::Run(bool fork, bool cancelable,
                                 const sgutil::TMngPointer<IRunnableWithProgress>& runnable) {
  // Refused before anything is shown or disabled.
  if (runnable == nullptr) SG_THROW(sgutil::CLogicException);
  m_runnable = runnable;
  m_fork = fork;
  const platform::WindowHandle parent = GetParentShell();
  const platform::WindowHandle frame = FrameOf(parent);
  const bool parentEnabled = parent != platform::kNoWindow && platform::IsWindowEnabled(parent);
  const bool frameEnabled = frame != platform::kNoWindow && platform::IsWindowEnabled(frame);
  const TScopeExit restore([&] {
    m_runnable.Release();
    if (GetShell() != platform::kNoWindow) platform::EnableWindow(GetShell(), false);
    if (parent != platform::kNoWindow) platform::EnableWindow(parent, parentEnabled);
    if (frame != platform::kNoWindow && frame != parent)
      platform::EnableWindow(frame, frameEnabled);
    if (frame != platform::kNoWindow) platform::SetForegroundWindow(frame);
    FinishedRun();
  });
  SetCancelable(cancelable);
  AboutToRun();
  if (frame != platform::kNoWindow) platform::EnableWindow(frame, false);
  if (parent != platform::kNoWindow) platform::EnableWindow(parent, false);
  if (GetShell() != platform::kNoWindow) platform::EnableWindow(GetShell(), true);
  if (fork) {
    RunForked(runnable);
  } else {
    runnable->Run(m_monitor);
  }
}

void CProgressMonitorDialog::RunForked(const sgutil::TMngPointer<IRunnableWithProgress>& runnable) {
  platform::Event ended(true);
  CRunnableWithProgressRunner runner(runnable, m_monitor, ended);
  runner.Start();
  try {
    bool pumping = true;
    while (pumping) {
      // A quit message is posted again for the loops outside; the wait then
      // goes on without handling messages, since the operation never needs
      // this thread.
      if (!m_display.DispatchPending()) break;
      if (ended.Wait(0)) break;
      const platform::WaitObject objects[] = {ended};
      const uint32_t woke = platform::MsgWaitForMultipleObjectsEx(
          objects, platform::kInfinite, platform::kQsAllInput, platform::kMwmoInputAvailable);
      pumping = woke != platform::kWaitObject0 && woke != platform::kWaitFailed;
    }
  } catch (...) {
    // A message handler threw while the operation runs: the runner and the
    // end event live in this frame, so the operation is waited for before
    // the handler's exception leaves Run.
    runner.Join(platform::kInfinite);
    throw;
  }
  runner.Join(platform::kInfinite);
  // What the operation posted and queued last, before the dialog closes.
  m_display.DispatchPending();
  static_cast<CProgressMonitorImpl&>(*m_monitor).FlushQueuedCalls();
  if (runner.GetFailure()) std::rethrow_exception(runner.GetFailure());
}

}  // namespace appframework

#include "appframework/widgets/display.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "appframework/nativewindow/win32shell.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/platformui.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/dialog.h"
#include "sgutil/core/exception.h"
#include "sgutil/threads/timer.h"

namespace appframework {

namespace {

constexpr char16_t kDisplayClassName[] = u"SGDisplayRunnables";

}  // namespace

class CDisplay::CDisplayImpl {
 public:
  virtual ~CDisplayImpl() = default;
};

// Runs one delayed runnable when its one-shot timer expires, then leaves the
// display's list, which destroys it and its timer.
class CDisplay::CTimerThreadRunner : public sgutil::ITimerListener {
 public:
  CTimerThreadRunner(CDisplay* display, uint32_t delayMs,
                     const sgutil::TMngPointer<sgutil::CThread>& runnable)
      : m_display(display), m_runnable(runnable), m_timer(delayMs) {
    m_timer.SetRepeats(false);
    m_timer.AddListener(this);
  }

  void Start() { m_timer.Start(); }

  void TimerExpired() override {
    // The entry goes even when Run throws; after the removal this object is
    // gone, so only locals are touched from here on.
    const sgutil::TMngPointer<sgutil::CThread> runnable = m_runnable;
    struct SRemoval {
      CDisplay* display;
      const CTimerThreadRunner* runner;
      ~SRemoval() { display->RemoveRunner(runner); }
    } removal{m_display, this};
    runnable->Run();
  }

 private:
  CDisplay* m_display;
  sgutil::TMngPointer<sgutil::CThread> m_runnable;
  sgutil::CTimer m_timer;
};

CDisplay::CDisplay() : m_impl(new CDisplayImpl) {
  static std::mutex registering;
  static bool registered = false;
  {
    std::lock_guard<std::mutex> guard(registering);
    if (!registered) {
      platform::WindowClass windowClass;
      windowClass.procedure = WindowProc;
      windowClass.windowExtraBytes = sizeof(CDisplay*);
      windowClass.className = kDisplayClassName;
      registered = platform::RegisterClass(windowClass) != 0;
    }
  }
  const platform::WindowHandle window = platform::CreateWindowEx(
      0, kDisplayClassName, u"", 0, 0, 0, 0, 0, platform::kNoWindow, 0, 0, nullptr);
  if (window == platform::kNoWindow) SG_THROW(sgutil::CException);
  platform::SetWindowLongPtr(window, 0, reinterpret_cast<intptr_t>(this));
  const std::lock_guard<std::mutex> guard(m_windowLock);
  m_window = window;
}

CDisplay::~CDisplay() {
  // Pending delayed runnables never run: their timers stop with them.
  m_runners.clear();
  const platform::WindowHandle window = TakeWindow();
  if (window != platform::kNoWindow) {
    platform::SetWindowLongPtr(window, 0, 0);
    platform::DestroyWindow(window);
  }
}

bool CDisplay::RunLater(const sgutil::TMngPointer<sgutil::CThread>& runnable) {
  sgutil::TMngPointer<sgutil::CThread> refused;
  {
    // Held across the post, so that the window cannot drain the queue
    // between the look at the handle and the post.
    const std::lock_guard<std::mutex> guard(m_windowLock);
    if (m_window != platform::kNoWindow) {
      m_posted.push_back(runnable);
      // One wake-up per runnable; the message itself carries nothing.
      if (platform::PostMessage(m_window, kRunnableMessage, 0, 0)) return true;
      refused = std::move(m_posted.back());
      m_posted.pop_back();
    }
  }
  // Released outside the lock: its destructor may post again.
  return false;
}

namespace {

// What the main loop does before it dispatches: a dialog takes the keys
// that move between its controls (and may filter its messages itself); the
// active workbench window's shell then sees every other message
// (accelerators, the keys its window advisor answers). True when one of
// them consumed the message.
bool PreTranslatePending(const platform::Message& message) {
  for (platform::WindowHandle at = message.window; at != platform::kNoWindow;) {
    if (auto* dialog =
            dynamic_cast<sgctls::controls::CDialog*>(sgctls::controls::CControl::FromHandle(at))) {
      if (dialog->PreTranslateMessage(message)) return true;
      return platform::IsDialogMessage(at, message);
    }
    if ((platform::GetWindowLongPtr(at, platform::kGwlStyle) & platform::kWsChild) == 0) break;
    at = platform::GetParent(at);
  }
  const sgutil::TMngPointer<IWorkbench> workbench = CPlatformUI::GetWorkbench();
  if (workbench.Get() == nullptr) return false;
  const sgutil::TMngPointer<IWorkbenchWindow> window = workbench->GetActiveWorkbenchWindow();
  ext::win32::CWin32Shell* shell = window.Get() != nullptr ? window->GetShell() : nullptr;
  return shell != nullptr && shell->PreTranslateMessage(message);
}

}  // namespace

bool CDisplay::DispatchPending() {
  platform::Message message;
  while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    if (message.message == platform::kWmQuit) {
      // Taken here, the quit would be lost to the main loop.
      platform::PostQuitMessage(static_cast<int32_t>(message.wParam));
      return false;
    }
    if (PreTranslatePending(message)) continue;
    platform::DispatchMessage(message);
  }
  return true;
}

bool CDisplay::Yield() {
  sgutil::CThread::Sleep(0);
  return true;
}

void CDisplay::RunAfter(int32_t delayMs, const sgutil::TMngPointer<sgutil::CThread>& runnable) {
  const sgutil::TMngPointer<CTimerThreadRunner> runner(
      new CTimerThreadRunner(this, static_cast<uint32_t>(std::max(delayMs, 0)), runnable));
  m_runners.push_back(runner);
  runner->Start();
}

void CDisplay::Dispose() { m_impl = sgutil::TMngPointer<CDisplayImpl>(); }

sggui::CPoint CDisplay::GetCursorLocation() {
  platform::Point point;
  platform::GetCursorPos(point);
  return {point.x, point.y};
}

bool CDisplay::IsValid() { return m_impl.Get() != nullptr; }

CDisplay* CDisplay::GetDefault() {
  // Kept for the process's life: a worker may still post to it while the
  // program's globals go, and a display destroyed with them would be gone
  // under its feet.
  static CDisplay* const display = new CDisplay;
  return display;
}

platform::WindowHandle CDisplay::TakeWindow() {
  const std::lock_guard<std::mutex> guard(m_windowLock);
  const platform::WindowHandle window = m_window;
  m_window = platform::kNoWindow;
  return window;
}

void CDisplay::RemoveRunner(const CTimerThreadRunner* runner) {
  const auto it = std::find_if(m_runners.begin(), m_runners.end(),
                               [&](const auto& entry) { return entry.Get() == runner; });
  if (it != m_runners.end()) m_runners.erase(it);
}

void CDisplay::RunNextPosted() {
  sgutil::TMngPointer<sgutil::CThread> runnable;
  {
    const std::lock_guard<std::mutex> guard(m_windowLock);
    if (m_posted.empty()) return;
    runnable = std::move(m_posted.front());
    m_posted.pop_front();
  }
  if (runnable.Get() != nullptr) runnable->Run();
}

void CDisplay::DrainPosted() {
  std::deque<sgutil::TMngPointer<sgutil::CThread>> drained;
  {
    const std::lock_guard<std::mutex> guard(m_windowLock);
    drained.swap(m_posted);
  }
}

platform::LResult CDisplay::WindowProc(platform::WindowHandle window, uint32_t message,
                                       platform::WParam wParam, platform::LParam lParam) {
  switch (message) {
    case kRunnableMessage: {
      // Whatever the parameters say: the runnable comes from the queue.
      auto* display = reinterpret_cast<CDisplay*>(platform::GetWindowLongPtr(window, 0));
      if (display != nullptr) display->RunNextPosted();
      return 0;
    }
    case platform::kWmDestroy: {
      // No post reaches the window after this; those queued are released
      // without running.
      auto* display = reinterpret_cast<CDisplay*>(platform::GetWindowLongPtr(window, 0));
      if (display != nullptr) {
        display->TakeWindow();
        display->DrainPosted();
      }
      return 0;
    }
    default:
      return platform::DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace appframework

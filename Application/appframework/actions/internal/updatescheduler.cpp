/*
 * Gathers update requests and runs them together from the message loop. Schedule queues a manager
 * and Post keeps at most one message on its way to a hidden window, whose Procedure calls
 * RunPending. Waiting managers sit in m_pending, those of the batch under way in m_running; the
 * pointers are not owned, so a manager must be cancelled before it is gone.
 */
#include "appframework/actions/internal/updatescheduler.h"

#include <algorithm>

#include "appframework/actions/icontributionmanager.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/window.h"

namespace appframework::internal {

namespace {

constexpr char16_t kUpdateWindowClass[] = u"SGAppFrameworkUpdateScheduler";
constexpr uint32_t kRunPendingUpdates = platform::kWmApp + 1;

}  // namespace

CUpdateScheduler& CUpdateScheduler::GetInstance() {
  // Never destroyed: managers that go at exit still cancel themselves.
  static CUpdateScheduler* const instance = new CUpdateScheduler;
  return *instance;
}

platform::LResult CUpdateScheduler::Procedure(platform::WindowHandle window, uint32_t message,
                                              platform::WParam wParam, platform::LParam lParam) {
  if (message == kRunPendingUpdates) {
    // Cleared before the batch runs: a manager scheduled by an update needs a new message, and
    // Post sends none while the flag is set.
    GetInstance().m_posted = false;
    GetInstance().RunPending();
    return 0;
  }
  return platform::DefWindowProc(window, message, wParam, lParam);
}

bool CUpdateScheduler::Post() {
  // A message posted to a window that went since is never handled.
  if (m_window != platform::kNoWindow && !platform::IsWindow(m_window)) {
    m_window = platform::kNoWindow;
    m_posted = false;
  }
  if (m_posted) return true;
  if (m_window == platform::kNoWindow) {
    // Registration is tried once; if it fails, later calls return false here too and Schedule runs
    // the updates at once.
    static const bool registered = [] {
      platform::WindowClass windowClass;
      windowClass.procedure = &CUpdateScheduler::Procedure;
      windowClass.className = kUpdateWindowClass;
      return platform::RegisterClass(windowClass) != 0;
    }();
    if (!registered) return false;
    m_window = platform::CreateWindowEx(0, kUpdateWindowClass, u"", platform::kWsPopup, 0, 0, 0, 0,
                                        platform::kNoWindow, 0, 0, nullptr);
    if (m_window == platform::kNoWindow) return false;
  }
  m_posted = platform::PostMessage(m_window, kRunPendingUpdates, 0, 0);
  return m_posted;
}

void CUpdateScheduler::Schedule(IContributionManager* manager) {
  if (IsScheduled(manager)) return;
  m_pending.push_back(manager);
  // Without a queue to post to, the refresh cannot wait.
  if (!Post()) RunPending();
}

void CUpdateScheduler::Cancel(IContributionManager* manager) {
  std::erase(m_pending, manager);
  // The manager may also be waiting in the batch that is running now.
  std::erase(m_running, manager);
}

bool CUpdateScheduler::IsScheduled(const IContributionManager* manager) const {
  return std::find(m_pending.begin(), m_pending.end(), manager) != m_pending.end();
}

void CUpdateScheduler::RunPending() {
  m_running.insert(m_running.end(), m_pending.begin(), m_pending.end());
  m_pending.clear();
  // A manager's update may destroy another; its destructor takes it out.
  while (!m_running.empty()) {
    IContributionManager* manager = m_running.front();
    // Taken out before the call, as Update may change the list through Cancel; if A schedules
    // itself again, it lands in m_pending for the next batch.
    m_running.erase(m_running.begin());
    manager->Update(false);
  }
}

}  // namespace appframework::internal

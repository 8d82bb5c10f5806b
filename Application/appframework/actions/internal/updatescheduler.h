#pragma once
// Runs Update (false) of contribution managers whose actions changed, once
// per manager, after the message under way has been handled: a part
// switch that re-enables dozens of actions refreshes each bar once, not
// once per action. A hidden window of the user-interface thread receives
// the one message posted for a batch. A manager that goes is cancelled.
// User-interface thread only.

#include <cstddef>
#include <vector>

#include "platform/windows/message.h"

namespace appframework {
class IContributionManager;
}

namespace appframework::internal {

class CUpdateScheduler {
 public:
  static CUpdateScheduler& GetInstance();

  CUpdateScheduler(const CUpdateScheduler&) = delete;
  CUpdateScheduler& operator=(const CUpdateScheduler&) = delete;

  // Nothing when the manager is scheduled already.
  void Schedule(IContributionManager* manager);
  void Cancel(IContributionManager* manager);
  bool IsScheduled(const IContributionManager* manager) const;
  // Runs what is scheduled now; the posted message does this too. A manager
  // scheduled again while it runs waits for the next batch.
  void RunPending();

 private:
  CUpdateScheduler() = default;
  static platform::LResult Procedure(platform::WindowHandle window, uint32_t message,
                                     platform::WParam wParam, platform::LParam lParam);
  bool Post();

  std::vector<IContributionManager*> m_pending;
  std::vector<IContributionManager*> m_running;
  platform::WindowHandle m_window = platform::kNoWindow;
  bool m_posted = false;
};

}  // namespace appframework::internal

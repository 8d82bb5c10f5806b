#pragma once
// Keeps a part listener registered with the pages of one window: the
// window's active page when attached, and every page the window activates
// later, until the page closes or the follower is detached. The follower
// does not own the window, the pages or the listener; Detach must run
// while the window lives (the window's advisor disposes its actions before
// the window lets its page go). Destroying a follower detaches nothing.
// User-interface thread only.

#include <functional>
#include <vector>

#include "appframework/parts/ipartlistener.h"

namespace appframework {
class IWorkbenchWindow;
}

namespace appframework::internal {

class CWindowPageFollower : public IPageListener {
 public:
  // pageActivated runs after the listener was added to a page the window
  // activated (also for the active page at Attach).
  CWindowPageFollower(IPartListener* listener, std::function<void(IWorkbenchPage*)> pageActivated);
  CWindowPageFollower(const CWindowPageFollower&) = delete;
  CWindowPageFollower& operator=(const CWindowPageFollower&) = delete;

  // A null window attaches nothing; a second Attach does nothing.
  void Attach(IWorkbenchWindow* window);
  // Removes the listener from every page it was added to and the follower
  // from the window; a second call does nothing.
  void Detach();
  IWorkbenchWindow* GetWindow() const { return m_window; }

  void PageActivated(IWorkbenchPage* page) override;
  void PageClosed(IWorkbenchPage* page) override;
  void PageOpened(IWorkbenchPage* /*page*/) override {}

 private:
  IPartListener* m_listener;
  std::function<void(IWorkbenchPage*)> m_pageActivated;
  IWorkbenchWindow* m_window = nullptr;
  std::vector<IWorkbenchPage*> m_pages;
};

}  // namespace appframework::internal

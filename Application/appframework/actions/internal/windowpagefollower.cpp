/*
 * Spreads one part listener over the pages a window activates and takes it back when a page closes
 * or on Detach. m_pages records the pages that still carry the listener; a page must leave it on
 * closing, since Detach calls into each page listed.
 */
#include "appframework/actions/internal/windowpagefollower.h"

#include <algorithm>
#include <utility>

#include "appframework/parts/iworkbenchpage.h"
#include "appframework/workbench/iworkbenchwindow.h"

namespace appframework::internal {

CWindowPageFollower::CWindowPageFollower(IPartListener* listener,
                                         std::function<void(IWorkbenchPage*)> pageActivated)
    : m_listener(listener), m_pageActivated(std::move(pageActivated)) {}

void CWindowPageFollower::Attach(IWorkbenchWindow* window) {
  if (window == nullptr || m_window != nullptr) return;
  m_window = window;
  window->AddPageListener(this);
  const sgutil::TMngPointer<IWorkbenchPage> page = window->GetActivePage();
  // This page became active before the follower was registered, so its activation is passed on by
  // hand.
  if (page != nullptr) PageActivated(page.Get());
}

void CWindowPageFollower::Detach() {
  if (m_window == nullptr) return;
  for (IWorkbenchPage* page : m_pages) page->RemovePartListener(m_listener);
  m_pages.clear();
  m_window->RemovePageListener(this);
  m_window = nullptr;
}

void CWindowPageFollower::PageActivated(IWorkbenchPage* page) {
  if (page == nullptr) return;
  page->AddPartListener(m_listener);
  // A page can be activated repeatedly; one entry is enough for Detach.
  if (std::find(m_pages.begin(), m_pages.end(), page) == m_pages.end()) m_pages.push_back(page);
  if (m_pageActivated) m_pageActivated(page);
}

void CWindowPageFollower::PageClosed(IWorkbenchPage* page) {
  if (page == nullptr) return;
  page->RemovePartListener(m_listener);
  std::erase(m_pages, page);
}

}  // namespace appframework::internal

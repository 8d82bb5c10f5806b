/*
 * Keeps one window's token in the synchronizer's shared listener list; when a synchronize message
 * arrives, the sequence number it carries selects the event to read from the shared block and hand
 * to the callback.
 */
#include "ureappshare/synchronizationlistener.h"

#include "ureappshare/synchronizer.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace ureappshare {

namespace listenerdetail {

sgutil::TMngPointer<ureapputil::ISynchronizable> ListenerOf(uint32_t token) {
  return CWin32MessagePostingSynchronizable::FromToken(token);
}

}  // namespace listenerdetail

using namespace listenerdetail;

CSynchronizationListener::CSynchronizationListener(CSynchronizer& synchronizer,
                                                   platform::WindowHandle window, FOpen open)
    : m_synchronizer(synchronizer),
      m_token(CWin32MessagePostingSynchronizable(window).GetToken()),
      m_open(std::move(open)) {
  m_synchronizer.AddListener(ListenerOf(m_token));
}

CSynchronizationListener::~CSynchronizationListener() {
  // The list is searched by token, so a newly made object finds the entry that the constructor
  // added.
  m_synchronizer.RemoveListener(ListenerOf(m_token));
}

bool CSynchronizationListener::HandleMessage(uint32_t message, platform::WParam wParam,
                                             platform::LParam lParam) {
  const uint32_t number = GetSynchronizeMessage();
  // The number is 0 if registering the message failed; without this test WM_NULL, also 0, would
  // match.
  if (number == 0 || message != number) return false;
  if (static_cast<uint32_t>(wParam) == m_token) return true;
  const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event =
      m_synchronizer.GetEventForSequence(static_cast<int32_t>(lParam));
  // The block's lock was released when the read returned, so a slow callback does not hold up
  // other instances.
  if (event.Get() != nullptr) m_open(*event);
  return true;
}

}  // namespace ureappshare

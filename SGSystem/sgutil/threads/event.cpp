/*
 * Wraps a manual-reset platform event; every form of waiting comes down to CEventWaiter::Wait with
 * a different time-out.
 */
#include "sgutil/threads/event.h"

#include "platform/processes/sync.h"
#include "sgutil/threads/waittime.h"

namespace sgutil {

CEvent::CEvent() : m_event(std::make_unique<platform::Event>(true)) {}

CEvent::~CEvent() = default;

bool CEvent::Set() {
  m_event->Set();
  return true;
}

bool CEvent::Reset() {
  m_event->Reset();
  return true;
}

CEventWaiter::CEventWaiter(CEvent* event, bool waitNow) : m_event(event) {
  // The result is dropped: a wait without a limit has no time-out to report.
  if (waitNow) WaitForever();
}

bool CEventWaiter::Wait(uint32_t timeoutMs) { return m_event->m_event->Wait(timeoutMs); }

bool CEventWaiter::Poll() { return Wait(0); }

bool CEventWaiter::WaitForever() { return Wait(kInfinite); }

}  // namespace sgutil

#pragma once
// CEvent: a manual-reset event of the process, created clear; it stays set
// from Set until Reset. CEventWaiter waits for one. Any thread may set,
// reset and wait.

#include <cstdint>
#include <memory>

#include "sgutil/core/exception.h"

namespace platform {
class Event;
}

namespace sgutil {

// "CreateEvent failed.\n GetLastError = " and the error number. Events of
// this platform need no system object, so creating one does not fail; the
// class stays for the callers that handle it.
SG_DECLARE_EXCEPTION(CEventCreateFailedException, CResourceException);

class CEvent {
 public:
  CEvent();
  virtual ~CEvent();
  CEvent(const CEvent&) = delete;
  CEvent& operator=(const CEvent&) = delete;

  // Both always succeed here.
  bool Set();
  bool Reset();

 private:
  friend class CEventWaiter;
  std::unique_ptr<platform::Event> m_event;
};

class CEventWaiter {
 public:
  // The event is not owned. With waitNow, waits for it without a time-out.
  explicit CEventWaiter(CEvent* event, bool waitNow = false);

  // True when the event is set within timeoutMs (kInfinite of waittime.h:
  // no limit); false on a time-out.
  bool Wait(uint32_t timeoutMs);
  // Wait(0): whether the event is set now.
  bool Poll();
  bool WaitForever();

 private:
  CEvent* m_event;
};

}  // namespace sgutil

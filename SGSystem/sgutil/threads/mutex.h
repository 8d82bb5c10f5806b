#pragma once
// CMutex: a mutex that the holding thread may take again (each take is
// released once). Unnamed, it belongs to the process; named, it is one lock
// for every process of the user that opens the same name, and a holder that
// dies lets the next waiter in (see platform/processes/sync.h). Taken and released
// only through CMutexLock.

#include <cstdint>
#include <memory>
#include <string>

#include "sgutil/core/exception.h"

namespace platform {
class Mutex;
}

namespace sgutil {

// "CreateMutex failed.\n GetLastError = " and the error number.
SG_DECLARE_EXCEPTION(CMutexCreateFailedException, CResourceException);

class CMutex {
 public:
  // An unnamed mutex. The lock level (0: none) is what a lock on it records
  // for the thread.
  explicit CMutex(uint32_t lockLevel);
  // The mutex of that name, created when no process has; throws
  // CMutexCreateFailedException when it cannot be opened.
  CMutex(const std::u16string& name, uint32_t lockLevel);
  virtual ~CMutex();
  CMutex(const CMutex&) = delete;
  CMutex& operator=(const CMutex&) = delete;

 private:
  friend class CMutexLock;

  std::unique_ptr<platform::Mutex> m_mutex;
  uint32_t m_lockLevel;
  std::u16string m_name;
};

}  // namespace sgutil

#include "sgutil/threads/mutexlock.h"

#include <optional>
#include <vector>

#include "platform/processes/sync.h"
#include "sgutil/core/exception.h"
#include "sgutil/internal/locklevel.h"
#include "sgutil/threads/mutex.h"
#include "sgutil/threads/waittime.h"

namespace sgutil {

struct CMutexLock::State {
  std::vector<CMutex*> mutexes;
  bool locked = false;
  // The thread's lock level before this lock changed it.
  std::optional<uint32_t> savedLevel;
};

CMutexLock::CMutexLock(CMutex& mutex, bool lockNow) : m_state(std::make_unique<State>()) {
  m_state->mutexes.push_back(&mutex);
  if (lockNow) Lock();
}

CMutexLock::~CMutexLock() {
  if (m_state->locked) Unlock();
}

void CMutexLock::Lock() { LockWithTimeout(kInfinite); }

bool CMutexLock::LockWithTimeout(uint32_t timeoutMs) {
  std::vector<platform::Mutex*> natives;
  natives.reserve(m_state->mutexes.size());
  uint32_t lowestLevel = 0;
  for (CMutex* mutex : m_state->mutexes) {
    natives.push_back(mutex->m_mutex.get());
    const uint32_t level = mutex->m_lockLevel;
    if (level != 0 && (lowestLevel == 0 || level < lowestLevel)) lowestLevel = level;
  }

  const platform::WaitResult result = platform::LockAll(natives, timeoutMs);
  if (result == platform::WaitResult::kFailed) {
    SG_THROW_PLATFORM_FAILURE(CResourceException, u"Wait for mutex failed");
  }
  // An abandoned mutex is ours once the wait returns: counting it as not
  // locked would leave it held by this thread forever.
  m_state->locked =
      result == platform::WaitResult::kAcquired || result == platform::WaitResult::kAbandoned;

  m_state->savedLevel.reset();
  if (m_state->locked && lowestLevel != 0) {
    m_state->savedLevel = internal::GetThreadLockLevel();
    internal::SetThreadLockLevel(lowestLevel);
  }
  return m_state->locked;
}

void CMutexLock::Unlock() {
  // Releasing without holding would give away a take that another lock of
  // this thread holds on the same mutex.
  if (!m_state->locked) return;
  for (CMutex* mutex : m_state->mutexes) mutex->m_mutex->Unlock();
  if (m_state->savedLevel) {
    internal::SetThreadLockLevel(*m_state->savedLevel);
    m_state->savedLevel.reset();
  }
  m_state->locked = false;
}

bool CMutexLock::IsLocked() const { return m_state->locked; }

}  // namespace sgutil

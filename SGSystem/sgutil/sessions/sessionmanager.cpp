#include "sgutil/sessions/sessionmanager.h"

#include <atomic>
#include <memory>

#include "sgutil/internal/sessiondata.h"
#include "sgutil/threads/mutex.h"
#include "sgutil/threads/mutexlock.h"

namespace sgutil {

namespace {

std::atomic<int> g_sessionInitializerCount{0};

}  // namespace

// Records are only ever added at the front, by one pointer store published
// with release order, and never removed before exit: a reader that loads the
// head with acquire order can walk the list without a lock.
struct CSessionManager::State {
  std::atomic<CSessionData*> head{nullptr};
  std::atomic<CSession*> defaultSession{nullptr};
  CMutex mutex{0};

  ~State() {
    CSessionData* record = head.exchange(nullptr);
    while (record != nullptr) {
      CSessionData* next = record->next;
      delete record;
      record = next;
    }
    defaultSession.store(nullptr);
  }

  CSession* Find(const std::u16string& identifier) const {
    for (CSessionData* record = head.load(std::memory_order_acquire); record != nullptr;
         record = record->next) {
      if (record->identifier == identifier) return &record->handle;
    }
    return nullptr;
  }
};

CSessionManager& CSessionManager::GetInstance() {
  // The state is built inside the manager's constructor, so it is destroyed
  // after the manager.
  static CSessionManager manager;
  return manager;
}

CSessionManager::CSessionManager() {
  static State state;
  m_state = &state;
}

CSessionManager::~CSessionManager() = default;

CSession* CSessionManager::GetSession(const std::u16string& identifier) {
  if (CSession* session = m_state->Find(identifier)) return session;

  CMutexLock lock(m_state->mutex);
  if (CSession* session = m_state->Find(identifier)) return session;
  if (identifier.empty()) {
    SG_THROW(CSessionInvalidSessionIDException, u"The session ID must not be an empty string.");
  }
  CUuid uuid;
  uuid.Generate();
  auto record = std::make_unique<CSessionData>(identifier, uuid);
  record->next = m_state->head.load(std::memory_order_relaxed);
  CSessionData* published = record.release();
  m_state->head.store(published, std::memory_order_release);
  return &published->handle;
}

void CSessionManager::SetDefaultSession(CSession* session) {
  m_state->defaultSession.store(session, std::memory_order_release);
}

bool CSessionManager::HasDefaultSession() const {
  return m_state->defaultSession.load(std::memory_order_acquire) != nullptr;
}

CSession* CSessionManager::GetDefaultSession() const {
  CSession* session = m_state->defaultSession.load(std::memory_order_acquire);
  if (session == nullptr) {
    SG_THROW(CSessionManagerNoDefaultSessionException, u"No default session set.");
  }
  return session;
}

CSessionManagerInitializer::CSessionManagerInitializer() {
  if (g_sessionInitializerCount.fetch_add(1) == 0) CSessionManager::GetInstance();
}

}  // namespace sgutil

#pragma once
// TSessionServiceRegistry<TService>: the service object of each session whose
// services run, held as shared pointers in registration order, with the one
// found last cached so that repeated look-ups for one session skip the scan.
//
// Contract:
// - TService provides GetSession(), returning the session the object serves
//   (may be null). Sessions are compared as handles compare: two non-null
//   handles match when they refer to the same session; null matches only null.
// - Register replaces the entry of the object's session (the replaced object
//   is dropped without the release action, and the new one becomes the
//   cached one) or appends a new entry. The object must not be null.
// - Find returns the object registered for the session, or null; it does not
//   take a reference, so the pointer stays valid while the entry is kept.
// - Release drops the cache when it matches the session, applies TRelease
//   (by default the object's Clear()) to every entry of the session before
//   erasing it, and returns whether any entry was released.
// - Entries still registered at destruction are dropped without the release
//   action. Not thread safe: callers serialise access.

#include <utility>
#include <vector>

#include "sgutil/core/mngpointer.h"
#include "sgutil/sessions/session.h"

namespace sgutil {

// The default release action: empties the service object before it is
// dropped, so that holders of further references see it released.
struct CClearOnRelease {
  template <class TService>
  void operator()(TService& service) const {
    service.Clear();
  }
};

template <class TService, class TRelease = CClearOnRelease>
class TSessionServiceRegistry {
 public:
  TSessionServiceRegistry() = default;
  explicit TSessionServiceRegistry(TRelease release) : m_release(std::move(release)) {}
  TSessionServiceRegistry(const TSessionServiceRegistry&) = delete;
  TSessionServiceRegistry& operator=(const TSessionServiceRegistry&) = delete;

  void Register(TMngPointer<TService> service) {
    for (TMngPointer<TService>& entry : m_entries) {
      if (SameSession(entry->GetSession(), service->GetSession())) {
        m_cache = service.Get();
        entry = std::move(service);
        return;
      }
    }
    m_entries.push_back(std::move(service));
  }

  TService* Find(const CSession* session) {
    if (m_cache != nullptr && SameSession(m_cache->GetSession(), session)) return m_cache;
    for (const TMngPointer<TService>& entry : m_entries) {
      if (SameSession(entry->GetSession(), session)) {
        m_cache = entry.Get();
        return m_cache;
      }
    }
    return nullptr;
  }

  bool Release(const CSession* session) {
    if (m_cache != nullptr && SameSession(m_cache->GetSession(), session)) m_cache = nullptr;
    bool released = false;
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
      if (SameSession((*entry)->GetSession(), session)) {
        m_release(**entry);
        entry = m_entries.erase(entry);
        released = true;
      } else {
        ++entry;
      }
    }
    return released;
  }

 private:
  static bool SameSession(const CSession* a, const CSession* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return *a == *b;
  }

  std::vector<TMngPointer<TService>> m_entries;
  TService* m_cache = nullptr;
  TRelease m_release;
};

}  // namespace sgutil

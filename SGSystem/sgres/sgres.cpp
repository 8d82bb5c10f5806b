#include "sgres/sgres.h"

#include <vector>

#include "sgres/internal/resourcemanagerloader.h"
#include "sgutil/dynamicmoduleloader.h"
#include "sgutil/mngpointer.h"
#include "sgutil/session.h"
#include "sgutil/trace.h"

namespace sgres {

SG_DEFINE_EXCEPTION(CSGRESSessionNotFoundException, sgutil::CResourceException,
                    u"Requested resource supplier session was not found.")

namespace {

constexpr char16_t kSource[] = u"sgres";

bool SameSession(const sgutil::CSession* a, const sgutil::CSession* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return *a == *b;
}

// The resource manager of every session whose services run, with the one
// found last cached. Destroyed at exit, releasing the managers still
// registered.
class CResourceManagerRegistry {
 public:
  // Replaces the entry of the manager's session (and caches the new
  // manager), or appends it.
  void Register(sgutil::TMngPointer<CResourceManager> manager) {
    for (sgutil::TMngPointer<CResourceManager>& entry : m_entries) {
      if (SameSession(entry->GetSession(), manager->GetSession())) {
        m_cache = manager.Get();
        entry = std::move(manager);
        return;
      }
    }
    m_entries.push_back(std::move(manager));
  }

  CResourceManager* Find(sgutil::CSession* session) {
    if (m_cache != nullptr && SameSession(m_cache->GetSession(), session)) return m_cache;
    for (const sgutil::TMngPointer<CResourceManager>& entry : m_entries) {
      if (SameSession(entry->GetSession(), session)) {
        m_cache = entry.Get();
        return m_cache;
      }
    }
    return nullptr;
  }

  bool Release(sgutil::CSession* session) {
    if (m_cache != nullptr && SameSession(m_cache->GetSession(), session)) m_cache = nullptr;
    bool released = false;
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
      if (SameSession((*entry)->GetSession(), session)) {
        (*entry)->Clear();
        entry = m_entries.erase(entry);
        released = true;
      } else {
        ++entry;
      }
    }
    return released;
  }

 private:
  std::vector<sgutil::TMngPointer<CResourceManager>> m_entries;
  CResourceManager* m_cache = nullptr;
};

CResourceManagerRegistry& Managers() {
  static CResourceManagerRegistry registry;
  return registry;
}

}  // namespace

namespace internal {

bool InitializeResourceServices(const std::u16string& pluginLocation, sgutil::CSession* session,
                                const std::vector<std::u16string>& moduleNames) {
  sgutil::CTrace::Trace(kSource, 172, u"\\\\sgres\\ResourceServicesInitialization\\Begin", u"%s",
                        u"Resource services initialization started.");
  if (sgutil::CTrace::IsEnabled()) {
    const std::u16string id = session != nullptr ? session->GetID() : std::u16string();
    sgutil::CTrace::Trace(kSource, 176, u"\\\\sgres\\ResourceServicesInitialization\\Session",
                          u"Using session id: %s.", id.c_str());
  }

  sgutil::TMngPointer<CResourceManager> manager(new CResourceManager(session));
  bool examined = false;
  for (const std::u16string& name : moduleNames) {
    LoadResourceModule(*manager, name);
    examined = true;
  }
  if (examined) {
    Managers().Register(std::move(manager));
  } else {
    sgutil::CTrace::Trace(
        kSource, 227, u"\\\\sgres\\ResourceServicesInitialization\\LocatingPlugIns",
        u"No resource services Plug-Ins were found at: %s", pluginLocation.c_str());
  }
  sgutil::CTrace::Trace(kSource, 256, u"\\\\sgres\\ResourceServicesInitialization\\End", u"%s",
                        u"Resource services initialization finished.");
  return examined;
}

}  // namespace internal

bool InitializeResourceServices(const std::u16string& pluginLocation, sgutil::CSession* session) {
  return internal::InitializeResourceServices(pluginLocation, session,
                                              sgutil::CDynamicModuleLoader::GetStaticModuleNames());
}

bool ReleaseResourceServices(sgutil::CSession* session) { return Managers().Release(session); }

CResourceManager* GetResourceManager(sgutil::CSession* session) {
  CResourceManager* manager = Managers().Find(session);
  if (manager == nullptr) throw CSGRESSessionNotFoundException(kSource, 350);
  return manager;
}

}  // namespace sgres

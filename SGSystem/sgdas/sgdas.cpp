#include "sgdas/sgdas.h"

#include <vector>

#include "sgdas/filestreambuffercreator.h"
#include "sgdas/internal/redirectorloader.h"
#include "sgutil/dynamicmoduleloader.h"
#include "sgutil/mngpointer.h"
#include "sgutil/session.h"
#include "sgutil/trace.h"

namespace sgdas {

SG_DEFINE_EXCEPTION(CSGDASSessionNotFoundException, sgutil::CResourceException,
                    u"Requested data access service session was not found.")

namespace {

constexpr char16_t kSource[] = u"sgdas";

bool SameSession(const sgutil::CSession* a, const sgutil::CSession* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return *a == *b;
}

// The redirector of every session whose services run, with the one found
// last cached.
class CRedirectorRegistry {
 public:
  // Replaces the entry of the redirector's session (and caches the new
  // redirector), or appends it.
  void Register(sgutil::TMngPointer<CRedirector> redirector) {
    for (sgutil::TMngPointer<CRedirector>& entry : m_entries) {
      if (SameSession(entry->GetSession(), redirector->GetSession())) {
        m_cache = redirector.Get();
        entry = std::move(redirector);
        return;
      }
    }
    m_entries.push_back(std::move(redirector));
  }

  CRedirector* Find(sgutil::CSession* session) {
    if (m_cache != nullptr && SameSession(m_cache->GetSession(), session)) return m_cache;
    for (const sgutil::TMngPointer<CRedirector>& entry : m_entries) {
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
  std::vector<sgutil::TMngPointer<CRedirector>> m_entries;
  CRedirector* m_cache = nullptr;
};

CRedirectorRegistry& Redirectors() {
  static CRedirectorRegistry registry;
  return registry;
}

}  // namespace

namespace internal {

bool InitializeDataAccessServices(const std::u16string& pluginLocation, sgutil::CSession* session,
                                  const std::vector<std::u16string>& moduleNames) {
  sgutil::CTrace::Trace(kSource, 174, u"\\\\sgdas\\DataAccessServicesInitialization\\Begin", u"%s",
                        u"Data access services initialization started.");
  if (sgutil::CTrace::IsEnabled()) {
    const std::u16string id = session != nullptr ? session->GetID() : std::u16string();
    sgutil::CTrace::Trace(kSource, 178, u"\\\\sgdas\\DataAccessServicesInitialization\\Session",
                          u"Using session id: %s.", id.c_str());
  }

  sgutil::TMngPointer<CRedirector> redirector(new CRedirector(session));
  const CRedirector::CCreatorInfo fileSystem(kFileSystemCreatorName);
  redirector->AddCreator(fileSystem,
                         sgutil::TMngPointer<IStreamBufferCreator>(new CFileStreamBufferCreator));
  sgutil::CTrace::Trace(kSource, 196, u"\\\\sgdas\\InstalledCreators",
                        u"Installed default creator: %s", kFileSystemCreatorName);
  redirector->AddAssociation(kFileSystemAssociationKey, fileSystem);
  sgutil::CTrace::Trace(kSource, 204, u"\\\\sgdas\\InstalledCreators",
                        u"Installed default association: %s", kFileSystemAssociationKey);

  bool examined = false;
  for (const std::u16string& name : moduleNames) {
    LoadRedirectorModule(*redirector, name);
    examined = true;
  }
  if (!examined) {
    sgutil::CTrace::Trace(
        kSource, 251, u"\\\\sgdas\\DataAccessServicesInitialization\\LocatingPlugIns",
        u"No data access services Plug-Ins were found at: %s", pluginLocation.c_str());
  }
  Redirectors().Register(std::move(redirector));
  sgutil::CTrace::Trace(kSource, 278, u"\\\\sgdas\\DataAccessServicesInitialization\\End", u"%s",
                        u"Data access services initialization finished.");
  return examined;
}

}  // namespace internal

bool InitializeDataAccessServices(const std::u16string& pluginLocation, sgutil::CSession* session) {
  return internal::InitializeDataAccessServices(
      pluginLocation, session, sgutil::CDynamicModuleLoader::GetStaticModuleNames());
}

bool ReleaseDataAccessServices(sgutil::CSession* session) { return Redirectors().Release(session); }

CRedirector* GetRedirector(sgutil::CSession* session) {
  CRedirector* redirector = Redirectors().Find(session);
  if (redirector == nullptr) throw CSGDASSessionNotFoundException(kSource, 372);
  return redirector;
}

}  // namespace sgdas

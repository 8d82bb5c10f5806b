#include "sgres/sgres.h"

#include <vector>

#include "sgres/internal/resourcemanagerloader.h"
#include "sgutil/dynamicmoduleloader.h"
#include "sgutil/mngpointer.h"
#include "sgutil/session.h"
#include "sgutil/sessionserviceregistry.h"
#include "sgutil/trace.h"

namespace sgres {

SG_DEFINE_EXCEPTION(CSGRESSessionNotFoundException, sgutil::CResourceException,
                    u"Requested resource supplier session was not found.")

namespace {

constexpr char16_t kSource[] = u"sgres";

// The resource manager of every session whose services run. Destroyed at
// exit, releasing the managers still registered.
using CResourceManagerRegistry = sgutil::TSessionServiceRegistry<CResourceManager>;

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

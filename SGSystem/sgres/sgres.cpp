/*
 * Starts, finds and releases one resource manager per session. A start fills a fresh manager by
 * passing the module names one after another to the loader and registers it only afterwards, so
 * lookups never reach a half-filled manager. Start, release and lookup share one registry, so a
 * lookup succeeds only between a session's start and its release.
 */
#include "sgres/sgres.h"

#include <vector>

#include "sgres/internal/resourcemanagerloader.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/files/dynamicmoduleloader.h"
#include "sgutil/sessions/session.h"
#include "sgutil/sessions/sessionserviceregistry.h"
#include "sgutil/sessions/sessionservicestart.h"

namespace sgres {

SG_DEFINE_EXCEPTION(CSGRESSessionNotFoundException, sgutil::CResourceException,
                    u"Requested resource supplier session was not found.")

namespace {

constexpr char16_t kSgresSource[] = u"sgres";

// The resource manager of every session whose services run. Destroyed at
// exit, releasing the managers still registered.
using CResourceManagerRegistry = sgutil::TSessionServiceRegistry<CResourceManager>;

CResourceManagerRegistry& Managers() {
  // Built on the first call, so code running during static initialization can already use it.
  static CResourceManagerRegistry registry;
  return registry;
}

}  // namespace

namespace internal {

bool InitializeResourceServices(const std::u16string& pluginLocation, sgutil::CSession* session,
                                const std::vector<std::u16string>& moduleNames) {
  static constexpr sgutil::SSessionServiceTrace kStart = {
      kSgresSource,
      u"\\\\sgres\\ResourceServicesInitialization",
      u"Resource services",
      172,
      176,
      227,
      256};
  sgutil::CSessionServiceStart start(kStart, session);
  // Owned locally until registration, so an exception from a module drops the manager and leaves
  // the registry untouched.
  sgutil::TMngPointer<CResourceManager> manager(new CResourceManager(session));
  const bool examined =
      start.LoadModules(moduleNames, pluginLocation,
                        [&](const std::u16string& name) { LoadResourceModule(*manager, name); });
  // The move hands ownership to the registry, and manager must not be used after it.
  if (examined) Managers().Register(std::move(manager));
  return start.Finish(examined);
}

}  // namespace internal

bool InitializeResourceServices(const std::u16string& pluginLocation, sgutil::CSession* session) {
  return internal::InitializeResourceServices(pluginLocation, session,
                                              sgutil::CDynamicModuleLoader::GetStaticModuleNames());
}

bool ReleaseResourceServices(sgutil::CSession* session) { return Managers().Release(session); }

CResourceManager* GetResourceManager(sgutil::CSession* session) {
  CResourceManager* manager = Managers().Find(session);
  // Turns the registry's null into an exception, so callers need no null check.
  if (manager == nullptr) throw CSGRESSessionNotFoundException(kSgresSource, 350);
  return manager;
}

}  // namespace sgres

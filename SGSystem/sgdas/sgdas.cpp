/*
 * Builds a redirector for a session, keeps it in one registry for the whole process and hands it
 * out by session. A start gives the redirector the file system's creator and association first,
 * then lets the built-in modules add theirs, and registers it last, so a module that throws leaves
 * the registry as it was. GetRedirector therefore finds a session only between a completed start
 * and its release.
 */
#include "sgdas/sgdas.h"

#include <vector>

#include "sgdas/filestreambuffercreator.h"
#include "sgdas/internal/redirectorloader.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/files/dynamicmoduleloader.h"
#include "sgutil/messages/trace.h"
#include "sgutil/sessions/session.h"
#include "sgutil/sessions/sessionserviceregistry.h"
#include "sgutil/sessions/sessionservicestart.h"

namespace sgdas {

SG_DEFINE_EXCEPTION(CSGDASSessionNotFoundException, sgutil::CResourceException,
                    u"Requested data access service session was not found.")

namespace {

constexpr char16_t kSgdasSource[] = u"sgdas";

// The redirector of every session whose services run.
using CRedirectorRegistry = sgutil::TSessionServiceRegistry<CRedirector>;

// The local static is built on the first call, so it doesn't depend on the order in which static
// objects elsewhere are built.
CRedirectorRegistry& Redirectors() {
  static CRedirectorRegistry registry;
  return registry;
}

}  // namespace

namespace internal {

bool InitializeDataAccessServices(const std::u16string& pluginLocation, sgutil::CSession* session,
                                  const std::vector<std::u16string>& moduleNames) {
  static constexpr sgutil::SSessionServiceTrace kStart = {
      kSgdasSource,
      u"\\\\sgdas\\DataAccessServicesInitialization",
      u"Data access services",
      174,
      178,
      251,
      278};
  sgutil::CSessionServiceStart start(kStart, session);
  sgutil::TMngPointer<CRedirector> redirector(new CRedirector(session));
  const CRedirector::CCreatorInfo fileSystem(kFileSystemCreatorName);
  // The defaults go in before any module runs, so a module offering the same name with
  // skipExisting leaves this creator in place.
  redirector->AddCreator(fileSystem,
                         sgutil::TMngPointer<IStreamBufferCreator>(new CFileStreamBufferCreator));
  sgutil::CTrace::Trace(kSgdasSource, 196, u"\\\\sgdas\\InstalledCreators",
                        u"Installed default creator: %s", kFileSystemCreatorName);
  redirector->AddAssociation(kFileSystemAssociationKey, fileSystem);
  sgutil::CTrace::Trace(kSgdasSource, 204, u"\\\\sgdas\\InstalledCreators",
                        u"Installed default association: %s", kFileSystemAssociationKey);

  // The lambda uses the local redirector, so loading has to end before the pointer is moved into
  // the registry.
  const bool examined = start.LoadModules(
      moduleNames, pluginLocation,
      [&](const std::u16string& name) { LoadRedirectorModule(*redirector, name); });
  // Without modules the file system's defaults still serve the session.
  Redirectors().Register(std::move(redirector));
  return start.Finish(examined);
}

}  // namespace internal

bool InitializeDataAccessServices(const std::u16string& pluginLocation, sgutil::CSession* session) {
  return internal::InitializeDataAccessServices(
      pluginLocation, session, sgutil::CDynamicModuleLoader::GetStaticModuleNames());
}

bool ReleaseDataAccessServices(sgutil::CSession* session) { return Redirectors().Release(session); }

CRedirector* GetRedirector(sgutil::CSession* session) {
  CRedirector* redirector = Redirectors().Find(session);
  // Turns the registry's null into an exception, so callers need no null test.
  if (redirector == nullptr) throw CSGDASSessionNotFoundException(kSgdasSource, 372);
  return redirector;
}

}  // namespace sgdas

#include "sgdas/sgdas.h"

#include <vector>

#include "sgdas/filestreambuffercreator.h"
#include "sgdas/internal/redirectorloader.h"
#include "sgutil/dynamicmoduleloader.h"
#include "sgutil/mngpointer.h"
#include "sgutil/session.h"
#include "sgutil/sessionserviceregistry.h"
#include "sgutil/trace.h"

namespace sgdas {

SG_DEFINE_EXCEPTION(CSGDASSessionNotFoundException, sgutil::CResourceException,
                    u"Requested data access service session was not found.")

namespace {

constexpr char16_t kSource[] = u"sgdas";

// The redirector of every session whose services run.
using CRedirectorRegistry = sgutil::TSessionServiceRegistry<CRedirector>;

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

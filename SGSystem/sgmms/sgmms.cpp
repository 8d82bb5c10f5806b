#include "sgmms/sgmms.h"

#include "sgmms/internal/mmconductorloader.h"
#include "sgmms/mmconductor.h"
#include "sgmms/mmexceptions.h"
#include "sgutil/dynamicmoduleloader.h"
#include "sgutil/session.h"
#include "sgutil/sessionserviceregistry.h"
#include "sgutil/trace.h"

namespace sgmms {

namespace {

constexpr char16_t kSource[] = u"sgmms";

sgutil::TSessionServiceRegistry<CMMConductor>& Conductors() {
  static sgutil::TSessionServiceRegistry<CMMConductor> registry;
  return registry;
}

}  // namespace

bool InitializeMultimediaServices(const std::u16string& pluginLocation, sgutil::CSession* session) {
  sgutil::CTrace::Trace(kSource, 171, u"\\\\sgmms\\MultimediaServicesInitialization\\Begin", u"%s",
                        u"Multimedia services initialization started.");
  if (sgutil::CTrace::IsEnabled()) {
    const std::u16string id = session != nullptr ? session->GetID() : std::u16string();
    sgutil::CTrace::Trace(kSource, 175, u"\\\\sgmms\\MultimediaServicesInitialization\\Session",
                          u"Using session id: %s.", id.c_str());
  }

  sgutil::TMngPointer<CMMConductor> conductor(new CMMConductor(session));
  bool found = false;
  for (const std::u16string& name : sgutil::CDynamicModuleLoader::GetStaticModuleNames()) {
    internal::LoadPlayerCreators(*conductor, name);
    found = true;
  }
  if (found) {
    Conductors().Register(std::move(conductor));
  } else {
    sgutil::CTrace::Trace(kSource, 226,
                          u"\\\\sgmms\\MultimediaServicesInitialization\\LocatingPlugIns",
                          u"No multimedia services Plug-Ins were found at: %s",
                          pluginLocation.c_str());
  }
  sgutil::CTrace::Trace(kSource, 255, u"\\\\sgmms\\MultimediaServicesInitialization\\End", u"%s",
                        u"Multimedia services initialization finished.");
  return found;
}

bool ReleaseMultimediaServices(sgutil::CSession* session) { return Conductors().Release(session); }

CMMConductor* GetMMConductor(sgutil::CSession* session) {
  CMMConductor* conductor = Conductors().Find(session);
  if (conductor == nullptr) throw CSGMMSSessionNotFoundException(kSource, 349);
  return conductor;
}

}  // namespace sgmms

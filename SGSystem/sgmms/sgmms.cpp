/*
 * Starts, finds and releases the multimedia conductor of a session. Initialization builds a
 * conductor, lets LoadPlayerCreators fill it from the named modules and only then puts it into the
 * registry that release and lookup share.
 */
#include "sgmms/sgmms.h"

#include <vector>

#include "sgmms/internal/mmconductorloader.h"
#include "sgmms/mmconductor.h"
#include "sgmms/mmexceptions.h"
#include "sgutil/files/dynamicmoduleloader.h"
#include "sgutil/sessions/session.h"
#include "sgutil/sessions/sessionserviceregistry.h"
#include "sgutil/sessions/sessionservicestart.h"

namespace sgmms {

namespace {

constexpr char16_t kSgmmsSource[] = u"sgmms";

// Created at the first call and shared by the functions below.
sgutil::TSessionServiceRegistry<CMMConductor>& Conductors() {
  static sgutil::TSessionServiceRegistry<CMMConductor> registry;
  return registry;
}

}  // namespace

namespace internal {

bool InitializeMultimediaServices(const std::u16string& pluginLocation, sgutil::CSession* session,
                                  const std::vector<std::u16string>& moduleNames) {
  static constexpr sgutil::SSessionServiceTrace kStart = {
      kSgmmsSource,
      u"\\\\sgmms\\MultimediaServicesInitialization",
      u"Multimedia services",
      171,
      175,
      226,
      255};
  sgutil::CSessionServiceStart start(kStart, session);
  sgutil::TMngPointer<CMMConductor> conductor(new CMMConductor(session));
  // The lambda drops the answer of LoadPlayerCreators, so examined does not tell whether any
  // module supplied creators.
  const bool examined =
      start.LoadModules(moduleNames, pluginLocation,
                        [&](const std::u16string& name) { LoadPlayerCreators(*conductor, name); });
  // Registered last: if a module throws while loading, the registry is left as it was and the
  // partly filled conductor is discarded.
  if (examined) Conductors().Register(std::move(conductor));
  return start.Finish(examined);
}

}  // namespace internal

bool InitializeMultimediaServices(const std::u16string& pluginLocation, sgutil::CSession* session) {
  return internal::InitializeMultimediaServices(
      pluginLocation, session, sgutil::CDynamicModuleLoader::GetStaticModuleNames());
}

bool ReleaseMultimediaServices(sgutil::CSession* session) { return Conductors().Release(session); }

CMMConductor* GetMMConductor(sgutil::CSession* session) {
  CMMConductor* conductor = Conductors().Find(session);
  // Turns a failed lookup into an exception, so callers never receive null.
  if (conductor == nullptr) throw CSGMMSSessionNotFoundException(kSgmmsSource, 349);
  return conductor;
}

}  // namespace sgmms

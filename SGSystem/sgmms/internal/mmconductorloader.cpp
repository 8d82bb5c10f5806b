/*
 * Fills a conductor with the player creators that one module offers. LoadPlayerCreators first
 * decides whether the module qualifies, then runs Enumerate once for each of the six creator
 * kinds. Enumerate looks up the kind's export and passes it a short-lived loader, whose AddCreator
 * forwards what the module offers to the matching Register method of the conductor. Nothing is
 * kept here between calls: the results live in the conductor, and exceptions pass through to the
 * caller.
 */
#include "sgmms/internal/mmconductorloader.h"

#include "sgmms/mmconductor.h"
#include "sgmms/sgmms.h"
#include "sgutil/files/dynamicmoduleloader.h"
#include "sgutil/messages/moduleprotocol.h"
#include "sgutil/messages/trace.h"

namespace sgmms {

using CVideoLinkPlayerCreatorLoader =
    internal::TCreatorLoader<IEnumerateVideoLinkPlayerCreatorCallback, IVideoLinkPlayerCreator,
                             &CMMConductor::RegisterVideoLinkPlayerCreator>;
using CVideoStreamPlayerCreatorLoader =
    internal::TCreatorLoader<IEnumerateVideoStreamPlayerCreatorCallback, IVideoStreamPlayerCreator,
                             &CMMConductor::RegisterVideoStreamPlayerCreator>;
using CAudioLinkPlayerCreatorLoader =
    internal::TCreatorLoader<IEnumerateAudioLinkPlayerCreatorCallback, IAudioLinkPlayerCreator,
                             &CMMConductor::RegisterAudioLinkPlayerCreator>;
using CAudioStreamPlayerCreatorLoader =
    internal::TCreatorLoader<IEnumerateAudioStreamPlayerCreatorCallback, IAudioStreamPlayerCreator,
                             &CMMConductor::RegisterAudioStreamPlayerCreator>;
using CImageLinkPlayerCreatorLoader =
    internal::TCreatorLoader<IEnumerateImageLinkPlayerCreatorCallback, IImageLinkPlayerCreator,
                             &CMMConductor::RegisterImageLinkPlayerCreator>;
using CImageStreamPlayerCreatorLoader =
    internal::TCreatorLoader<IEnumerateImageStreamPlayerCreatorCallback, IImageStreamPlayerCreator,
                             &CMMConductor::RegisterImageStreamPlayerCreator>;

namespace internal {

namespace {

constexpr char16_t kSource[] = u"mmconductorloader";
constexpr char16_t kInstalledCategory[] = u"\\\\sgmms\\InstalledCreators";

// Calls the module's enumeration export, when it has one, with a loader
// bound to the conductor; then traces, when a text is given.
template <class Loader>
bool Enumerate(const sgutil::CDynamicModuleLoader& module, const std::u16string& moduleName,
               const char16_t* exportName, CMMConductor& conductor, const char16_t* traceFormat,
               int traceLine) {
  // A missing export is not an error: a module may offer only some kinds, and the answer false
  // just leaves the caller's result unchanged.
  if (!module.HasProcedure(exportName)) return false;
  // The loader lives on the stack, so the module may use the callback only during the call and
  // must not keep the pointer.
  Loader loader(conductor);
  using FEnumerate = void (*)(typename Loader::CallbackType*);
  // The cast cannot be checked by the compiler: exportName and Loader must belong to the same
  // kind, or the module would treat the callback as another interface. Calling through FEnumerate
  // converts &loader to the callback base that the module expects.
  reinterpret_cast<FEnumerate>(module.GetProcedure(exportName))(&loader);
  // Reached only when the enumeration returned normally; if AddCreator throws for a duplicate, no
  // trace is written.
  if (traceFormat != nullptr) {
    sgutil::CTrace::Trace(kSource, traceLine, kInstalledCategory, traceFormat, moduleName.c_str());
  }
  // True means that the export was run, even if it offered no creator.
  return true;
}

}  // namespace

bool LoadPlayerCreators(CMMConductor& conductor, const std::u16string& moduleName) {
  const sgutil::SModuleKind& kind = sgutil::kMultimediaModuleKind;
  // Asked by name, so that a module without the version export is turned away before a loader
  // object is made for it.
  if (!sgutil::CDynamicModuleLoader::ModuleHasProcedure(moduleName, kind.versionExport)) {
    return false;
  }
  sgutil::CDynamicModuleLoader module(moduleName);
  // Both checks come before any enumeration, so a refused module adds nothing to the conductor.
  if (!sgutil::HasModuleKindVersion(module, kind) || !sgutil::AcceptsPlatformVersion(module)) {
    return false;
  }

  bool enumerated = false;
  enumerated |= Enumerate<CVideoLinkPlayerCreatorLoader>(
      module, moduleName, kEnumerateVideoLinkPlayerCreatorsExport, conductor, nullptr, 0);
  enumerated |= Enumerate<CVideoStreamPlayerCreatorLoader>(
      module, moduleName, kEnumerateVideoStreamPlayerCreatorsExport, conductor,
      u"Installed video stream player creators from component: %s", 356);
  enumerated |= Enumerate<CAudioLinkPlayerCreatorLoader>(
      module, moduleName, kEnumerateAudioLinkPlayerCreatorsExport, conductor,
      u"Installed audio link player creators from component: %s", 380);
  enumerated |= Enumerate<CAudioStreamPlayerCreatorLoader>(
      module, moduleName, kEnumerateAudioStreamPlayerCreatorsExport, conductor,
      u"Installed audio stream player creators from component: %s", 404);
  enumerated |= Enumerate<CImageLinkPlayerCreatorLoader>(
      module, moduleName, kEnumerateImageLinkPlayerCreatorsExport, conductor,
      u"Installed image link player creators from component: %s", 428);
  enumerated |= Enumerate<CImageStreamPlayerCreatorLoader>(
      module, moduleName, kEnumerateImageStreamPlayerCreatorsExport, conductor,
      u"Installed image stream player creators from component: %s", 452);
  return enumerated;
}

}  // namespace internal
}  // namespace sgmms

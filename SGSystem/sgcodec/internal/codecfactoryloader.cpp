/*
 * Moves the creators that a codec module exports into a session's factory. The three loaders share
 * one template, Load, and differ in the callback type, the export they ask for and whether the
 * platform check applies. Load works through a chain of checks and returns quietly at the first
 * that fails, so a module that offers nothing of a kind is passed over without an error. When the
 * checks pass, the module calls back into AddCreator, which fills the factory.
 */
#include "sgcodec/internal/codecfactoryloader.h"

#include <cstdint>

#include "sgcodec/codeccompressorfactory.h"
#include "sgcodec/codeccontextfactory.h"
#include "sgcodec/codecdecompressorfactory.h"
#include "sgcodec/sgcodec.h"
#include "sgutil/core/platforminfo.h"
#include "sgutil/files/dynamicmoduleloader.h"
#include "sgutil/messages/moduleprotocol.h"
#include "sgutil/messages/trace.h"

namespace sgcodec::internal {

namespace {

constexpr char16_t kSource[] = u"codecfactoryloader";
constexpr char16_t kInstalledCategory[] = u"\\\\sgcodec\\InstalledCreators";

// Each callback adds what a module offers to the factory being filled.
template <class Callback, class Factory, class Creator>
class TLoaderCallback : public Callback {
 public:
  explicit TLoaderCallback(Factory& factory) : m_factory(factory) {}
  void AddCreator(CodecNumber number, sgutil::TMngPointer<Creator> creator) override {
    m_factory.AddCreator(number, std::move(creator));
  }

 private:
  // Held by reference, so the factory must outlive the callback. The callback itself lives on the
  // loader's stack, and its address is good only while the enumeration export runs.
  Factory& m_factory;
};

using CCODECContextLoader =
    TLoaderCallback<IEnumerateContextCreatorCallback, CCODECContextFactory, ICODECContextCreator>;
using CCODECDecompressorLoader =
    TLoaderCallback<IEnumerateDecompressorCreatorCallback, CCODECDecompressorFactory,
                    ICODECDecompressorCreator>;
using CCODECCompressorLoader = TLoaderCallback<IEnumerateCompressorCreatorCallback,
                                               CCODECCompressorFactory, ICODECCompressorCreator>;

struct SLoad {
  const char16_t* enumerateExport;
  bool mustBeCompatible;
  const char16_t* traceFormat;
  // A fixed number handed to the trace as its source line; it does not follow the position of the
  // call in this file.
  int traceLine;
};

template <class Callback>
void Load(const std::u16string& moduleName, const SLoad& load, Callback& callback) {
  const sgutil::SModuleKind& kind = sgutil::kCodecModuleKind;
  // Asked by name before the module is opened, so a module without the version export is skipped
  // here.
  if (!sgutil::CDynamicModuleLoader::ModuleHasProcedure(moduleName, kind.versionExport)) return;
  sgutil::CDynamicModuleLoader module(moduleName);
  // Both start at 0, so an export that writes nothing does not match the expected 1.2.
  int32_t major = 0;
  int32_t minor = 0;
  reinterpret_cast<sgutil::FGetModuleVersion>(module.GetProcedure(kind.versionExport))(&major,
                                                                                       &minor);
  // Both parts must be equal; a higher minor version is turned away as well.
  if (major != kind.major || minor != kind.minor) return;
  if (load.mustBeCompatible) {
    // A module that cannot answer the question counts as incompatible.
    if (!module.HasProcedure(sgutil::kIsSystemCompatibleExport)) return;
    int platformMajor = 0;
    int platformMinor = 0;
    sgutil::GetPlatformVersion(platformMajor, platformMinor);
    const auto isCompatible = reinterpret_cast<sgutil::FIsSystemCompatible>(
        module.GetProcedure(sgutil::kIsSystemCompatibleExport));
    if (isCompatible(platformMajor, platformMinor) == 0) return;
  }
  if (!module.HasProcedure(load.enumerateExport)) return;
  // The creators are added during this call. If the factory throws on a duplicate number, the
  // exception leaves through here and the trace below is not written.
  reinterpret_cast<void (*)(Callback*)>(module.GetProcedure(load.enumerateExport))(&callback);
  sgutil::CTrace::Trace(kSource, load.traceLine, kInstalledCategory, load.traceFormat,
                        moduleName.c_str());
}

}  // namespace

void LoadContextCreators(CCODECContextFactory& factory, const std::u16string& moduleName) {
  CCODECContextLoader callback(factory);
  // The interface is named explicitly because deduction would pick the derived loader class, and
  // Load would then cast the export to a function taking the wrong pointer type.
  Load<IEnumerateContextCreatorCallback>(moduleName,
                                         {kEnumerateContextCreatorsExport, false,
                                          u"Installed context creators from component: %s", 474},
                                         callback);
}

void LoadDecompressorCreators(CCODECDecompressorFactory& factory,
                              const std::u16string& moduleName) {
  CCODECDecompressorLoader callback(factory);
  Load<IEnumerateDecompressorCreatorCallback>(
      moduleName,
      {kEnumerateDecompressorCreatorsExport, false,
       u"Installed decompressor creators from component: %s", 392},
      callback);
}

void LoadCompressorCreators(CCODECCompressorFactory& factory, const std::u16string& moduleName) {
  CCODECCompressorLoader callback(factory);
  // The true asks for the platform check, so one module can give its contexts and decompressors
  // while its compressors are left out.
  Load<IEnumerateCompressorCreatorCallback>(
      moduleName,
      {kEnumerateCompressorCreatorsExport, true,
       u"Installed compressor creators from component: %s", 309},
      callback);
}

}  // namespace sgcodec::internal

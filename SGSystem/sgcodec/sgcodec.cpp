/*
 * Keeps the codec factories of running sessions in three registries, one per kind, and looks them
 * up by session. A start builds three unregistered factories, lets the loaders fill them from each
 * module name, and registers them together only after the modules were examined. Release takes a
 * session out of all three registries, after which the public getters throw for it. The registries
 * are shared by the whole process and the code here takes no lock around them.
 */
#include "sgcodec/sgcodec.h"

#include <vector>

#include "sgcodec/codeccompressorfactory.h"
#include "sgcodec/codeccontextfactory.h"
#include "sgcodec/codecdecompressorfactory.h"
#include "sgcodec/codecexceptions.h"
#include "sgcodec/internal/codecfactoryloader.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/files/dynamicmoduleloader.h"
#include "sgutil/sessions/session.h"
#include "sgutil/sessions/sessionserviceregistry.h"
#include "sgutil/sessions/sessionservicestart.h"

namespace sgcodec {

namespace {

constexpr char16_t kSgcodecSource[] = u"sgcodec";

// The factories of one kind for every session whose services run.
template <class Factory>
using TFactoryRegistry = sgutil::TSessionServiceRegistry<Factory>;

// The registry is a function-local static, built on first use, so a caller does not depend on the
// order in which globals of different source files are initialized.
TFactoryRegistry<CCODECContextFactory>& ContextFactories() {
  static TFactoryRegistry<CCODECContextFactory> registry;
  return registry;
}

TFactoryRegistry<CCODECDecompressorFactory>& DecompressorFactories() {
  static TFactoryRegistry<CCODECDecompressorFactory> registry;
  return registry;
}

TFactoryRegistry<CCODECCompressorFactory>& CompressorFactories() {
  static TFactoryRegistry<CCODECCompressorFactory> registry;
  return registry;
}

}  // namespace

namespace internal {

bool InitializeCodecServices(const std::u16string& pluginLocation, sgutil::CSession* session,
                             const std::vector<std::u16string>& moduleNames) {
  static constexpr sgutil::SSessionServiceTrace kStart = {
      kSgcodecSource,
      u"\\\\sgcodec\\CodecServicesInitialization",
      u"Codec services",
      198,
      202,
      260,
      338};
  sgutil::CSessionServiceStart start(kStart, session);
  // The factories stay local while modules are loaded. An exception from a module leaves before
  // any Register call, so the factories of an earlier start remain registered as they were.
  sgutil::TMngPointer<CCODECContextFactory> contexts(new CCODECContextFactory(session));
  sgutil::TMngPointer<CCODECDecompressorFactory> decompressors(
      new CCODECDecompressorFactory(session));
  sgutil::TMngPointer<CCODECCompressorFactory> compressors(new CCODECCompressorFactory(session));
  const bool examined =
      start.LoadModules(moduleNames, pluginLocation, [&](const std::u16string& name) {
        // The three loaders are independent: a module that lacks one export, or fails the
        // compressors' platform check, still contributes what the others accept.
        LoadContextCreators(*contexts, name);
        LoadDecompressorCreators(*decompressors, name);
        LoadCompressorCreators(*compressors, name);
      });
  if (examined) {
    // Register takes over the pointers, so contexts, decompressors and compressors must not be
    // used below.
    ContextFactories().Register(std::move(contexts));
    DecompressorFactories().Register(std::move(decompressors));
    CompressorFactories().Register(std::move(compressors));
  }
  return start.Finish(examined);
}

}  // namespace internal

bool InitializeCodecServices(const std::u16string& pluginLocation, sgutil::CSession* session) {
  return internal::InitializeCodecServices(pluginLocation, session,
                                           sgutil::CDynamicModuleLoader::GetStaticModuleNames());
}

bool ReleaseCodecServices(sgutil::CSession* session) {
  // Each result is stored before they are combined. Calling Release inside the || expression would
  // stop at the first true and leave the other two factories registered.
  const bool contexts = ContextFactories().Release(session);
  const bool decompressors = DecompressorFactories().Release(session);
  const bool compressors = CompressorFactories().Release(session);
  return contexts || decompressors || compressors;
}

CCODECContextFactory* GetContextFactory(sgutil::CSession* session) {
  CCODECContextFactory* factory = ContextFactories().Find(session);
  // The registry reports an unknown session as null; callers of the public getters get an
  // exception instead and need no null check.
  if (factory == nullptr) throw CSGCODECSessionNotFoundException(kSgcodecSource, 511);
  return factory;
}

CCODECDecompressorFactory* GetDecompressorFactory(sgutil::CSession* session) {
  CCODECDecompressorFactory* factory = DecompressorFactories().Find(session);
  if (factory == nullptr) throw CSGCODECSessionNotFoundException(kSgcodecSource, 543);
  return factory;
}

namespace internal {

// Unlike the two getters above, this passes the null on, so a test can check that a session has no
// factory.
CCODECCompressorFactory* FindCompressorFactory(sgutil::CSession* session) {
  return CompressorFactories().Find(session);
}

}  // namespace internal

}  // namespace sgcodec

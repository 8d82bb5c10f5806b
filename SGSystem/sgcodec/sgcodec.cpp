#include "sgcodec/sgcodec.h"

#include <vector>

#include "sgcodec/codeccompressorfactory.h"
#include "sgcodec/codeccontextfactory.h"
#include "sgcodec/codecdecompressorfactory.h"
#include "sgcodec/codecexceptions.h"
#include "sgcodec/internal/codecfactoryloader.h"
#include "sgutil/dynamicmoduleloader.h"
#include "sgutil/mngpointer.h"
#include "sgutil/session.h"
#include "sgutil/sessionserviceregistry.h"
#include "sgutil/trace.h"

namespace sgcodec {

namespace {

constexpr char16_t kSource[] = u"sgcodec";

// The factories of one kind for every session whose services run.
template <class Factory>
using TFactoryRegistry = sgutil::TSessionServiceRegistry<Factory>;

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

bool InitializeCodecServices(const std::u16string& pluginLocation, sgutil::CSession* session) {
  sgutil::CTrace::Trace(kSource, 198, u"\\\\sgcodec\\CodecServicesInitialization\\Begin", u"%s",
                        u"Codec services initialization started.");
  if (sgutil::CTrace::IsEnabled()) {
    const std::u16string id = session != nullptr ? session->GetID() : std::u16string();
    sgutil::CTrace::Trace(kSource, 202, u"\\\\sgcodec\\CodecServicesInitialization\\Session",
                          u"Using session id: %s.", id.c_str());
  }

  sgutil::TMngPointer<CCODECContextFactory> contexts(new CCODECContextFactory(session));
  sgutil::TMngPointer<CCODECDecompressorFactory> decompressors(
      new CCODECDecompressorFactory(session));
  sgutil::TMngPointer<CCODECCompressorFactory> compressors(new CCODECCompressorFactory(session));
  bool examined = false;
  for (const std::u16string& name : sgutil::CDynamicModuleLoader::GetStaticModuleNames()) {
    internal::LoadContextCreators(*contexts, name);
    internal::LoadDecompressorCreators(*decompressors, name);
    internal::LoadCompressorCreators(*compressors, name);
    examined = true;
  }

  if (examined) {
    ContextFactories().Register(std::move(contexts));
    DecompressorFactories().Register(std::move(decompressors));
    CompressorFactories().Register(std::move(compressors));
  } else {
    sgutil::CTrace::Trace(kSource, 260,
                          u"\\\\sgcodec\\CodecServicesInitialization\\LocatingPlugIns",
                          u"No codec services Plug-Ins were found at: %s", pluginLocation.c_str());
  }
  sgutil::CTrace::Trace(kSource, 338, u"\\\\sgcodec\\CodecServicesInitialization\\End", u"%s",
                        u"Codec services initialization finished.");
  return examined;
}

bool ReleaseCodecServices(sgutil::CSession* session) {
  const bool contexts = ContextFactories().Release(session);
  const bool decompressors = DecompressorFactories().Release(session);
  const bool compressors = CompressorFactories().Release(session);
  return contexts || decompressors || compressors;
}

CCODECContextFactory* GetContextFactory(sgutil::CSession* session) {
  CCODECContextFactory* factory = ContextFactories().Find(session);
  if (factory == nullptr) throw CSGCODECSessionNotFoundException(kSource, 511);
  return factory;
}

CCODECDecompressorFactory* GetDecompressorFactory(sgutil::CSession* session) {
  CCODECDecompressorFactory* factory = DecompressorFactories().Find(session);
  if (factory == nullptr) throw CSGCODECSessionNotFoundException(kSource, 543);
  return factory;
}

namespace internal {

CCODECCompressorFactory* FindCompressorFactory(sgutil::CSession* session) {
  return CompressorFactories().Find(session);
}

}  // namespace internal

}  // namespace sgcodec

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
#include "sgutil/trace.h"

namespace sgcodec {

namespace {

constexpr char16_t kSource[] = u"sgcodec";

bool SameSession(const sgutil::CSession* a, const sgutil::CSession* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return *a == *b;
}

// The factories of one kind for every session whose services run, with the
// one found last cached.
template <class Factory>
class TFactoryRegistry {
 public:
  // Replaces the entry of the factory's session (and caches the new
  // factory), or appends it.
  void Register(sgutil::TMngPointer<Factory> factory) {
    for (sgutil::TMngPointer<Factory>& entry : m_entries) {
      if (SameSession(entry->GetSession(), factory->GetSession())) {
        m_cache = factory.Get();
        entry = std::move(factory);
        return;
      }
    }
    m_entries.push_back(std::move(factory));
  }

  Factory* Find(sgutil::CSession* session) {
    if (m_cache != nullptr && SameSession(m_cache->GetSession(), session)) return m_cache;
    for (const sgutil::TMngPointer<Factory>& entry : m_entries) {
      if (SameSession(entry->GetSession(), session)) {
        m_cache = entry.Get();
        return m_cache;
      }
    }
    return nullptr;
  }

  bool Release(sgutil::CSession* session) {
    if (m_cache != nullptr && SameSession(m_cache->GetSession(), session)) m_cache = nullptr;
    bool released = false;
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
      if (SameSession((*entry)->GetSession(), session)) {
        (*entry)->Clear();
        entry = m_entries.erase(entry);
        released = true;
      } else {
        ++entry;
      }
    }
    return released;
  }

 private:
  std::vector<sgutil::TMngPointer<Factory>> m_entries;
  Factory* m_cache = nullptr;
};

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

/*
 * The service answers typed reads by walking scope contexts in order and asking each scope's node
 * whether it holds the key as the wanted type; the first that does supplies the value. An explicit
 * context list wins over a stored lookup order, which wins over the default order. The service and
 * its shutdown flag live in function-local statics. Shutdown flushes the tree and sets the flag
 * but keeps the service, while ReleaseForNextTest also drops the service and clears the flag.
 */
#include "appframework/preferences/preferencesservice.h"

#include "appframework/preferences/preferenceexceptions.h"
#include "appframework/preferences/preferencesextensions.h"
#include "appframework/preferences/product.h"
#include "appframework/preferences/rootpreferences.h"
#include "appframework/preferences/typedpresence.h"

namespace appframework::internal {

namespace {

sgutil::TMngPointer<CPreferencesService>& ServiceHolder() {
  static sgutil::TMngPointer<CPreferencesService> service;
  return service;
}

// Kept apart from the service, so that asking for it never makes one.
bool& ShutDownFlag() {
  static bool shutDown = false;
  return shutDown;
}

// Flushes a node and everything below it that the tree holds.
class CFlushVisitor : public IEclipsePreferences::IPreferenceNodeVisitor {
 public:
  // The visitor relies on Accept showing it the node that Accept was called on as well as the
  // children. The start node is flushed, and each child gets a visitor of its own with that child
  // as start, which carries the walk down level by level.
  explicit CFlushVisitor(IEclipsePreferences* start) : m_start(start) {}
  bool Visit(IEclipsePreferences* node) override {
    // This comparison ends the recursion: without it the start node would call Accept on itself
    // again and again.
    if (node == m_start) {
      node->Flush();
      return true;
    }
    // A removed node has nothing to write.
    if (!node->NodeExists(u"")) return true;
    CFlushVisitor below(node);
    node->Accept(below);
    return true;
  }

 private:
  IEclipsePreferences* m_start;
};

}  // namespace

CPreferencesService::CPreferencesService() {
  // A product must be registered before the preferences are used.
  ext::CProductExtensions::GetInstance()->GetProducts().at(0)->GetProperty(
      u"InstancePreferencesProfileKey");
  // Must be filled before the loop below, which makes one context for each name in the same order.
  // All three names are registered by the constructor of CPreferencesExtensions, so the factory is
  // used without a test.
  m_defaultLookupOrder = {u"instance", u"configuration", u"default"};
  for (const auto& name : m_defaultLookupOrder) {
    m_defaultLookupContexts.push_back(
        ext::CPreferencesExtensions::GetInstance()->GetScopeContextFactory(name)->Create());
  }
  m_root.Reset(new CRootPreferences());
}

CPreferencesService::~CPreferencesService() = default;

sgutil::TMngPointer<CPreferencesService> CPreferencesService::GetPreferencesService() {
  auto& service = ServiceHolder();
  if (service == nullptr) service.Reset(new CPreferencesService());
  return service;
}

void CPreferencesService::Shutdown() {
  auto& service = ServiceHolder();
  // Without a service there is no tree to write, and the flag stays as it is.
  if (service == nullptr) return;
  try {
    service->FlushTree();
  } catch (const sgutil::CException&) {
    // The nodes keep what they could not write; a later put writes through.
  }
  // Set after the flush, so code that runs during it still sees the flag as it was before. A
  // caught registry failure does not keep it from being set.
  ShutDownFlag() = true;
}

bool CPreferencesService::IsShutDown() { return ShutDownFlag(); }

void CPreferencesService::ReleaseForNextTest() {
  Shutdown();
  // The service must go while the flag is still set, so that nodes destroyed with the tree find
  // IsShutDown true. Clearing the flag first would make them look like nodes of a running program.
  ServiceHolder().Release();
  ShutDownFlag() = false;
}

void CPreferencesService::FlushTree() {
  CFlushVisitor visitor(m_root.Get());
  m_root->Accept(visitor);
}

TScopeContexts CPreferencesService::LookupContexts(const std::u16string& qualifier,
                                                   const std::u16string& key) {
  // For qualifier "q" and key "k" the search tries ("q", "k"), then ("q", ""), then falls back to
  // the default contexts. GetLookupOrder follows the same steps with names, so the two must change
  // together.
  auto found = m_lookupOrders.find({qualifier, key});
  if (found == m_lookupOrders.end()) found = m_lookupOrders.find({qualifier, std::u16string()});
  if (found == m_lookupOrders.end()) return m_defaultLookupContexts;
  TScopeContexts contexts;
  for (const auto& name : found->second) {
    const auto factory = ext::CPreferencesExtensions::GetInstance()->GetScopeContextFactory(name);
    // SetDefaultLookupOrder refuses names without a factory; the test here skips such a name
    // instead of using an empty pointer. These contexts are made anew on each call, unlike the
    // default ones.
    if (factory.Get() != nullptr) contexts.push_back(factory->Create());
  }
  return contexts;
}

// The holds function tests for one value type, so a node that has the key only as another type is
// passed over and the walk goes on. If only the "default" node holds an int, GetInt passes
// "instance" and "configuration" and reads it there. The caller does not own the returned node.
IEclipsePreferences* CPreferencesService::FindHolder(
    const std::u16string& qualifier, const std::u16string& key, const TScopeContexts& contexts,
    bool (*holds)(IEclipsePreferences*, const std::u16string&)) {
  const TScopeContexts walked = contexts.empty() ? LookupContexts(qualifier, key) : contexts;
  for (const auto& context : walked) {
    IEclipsePreferences* node = context->GetNode(qualifier);
    if (node != nullptr && holds(node, key)) return node;
  }
  return nullptr;
}

// Walks the given nodes in their own order; scopes and lookup orders play no part.
std::u16string CPreferencesService::Get(const std::u16string& key,
                                        const std::u16string& defaultValue,
                                        const TPreferenceNodes& nodes) {
  for (const auto& node : nodes) {
    if (node.Get() != nullptr && ContainsString(node.Get(), key))
      return node->Get(key, defaultValue);
  }
  return defaultValue;
}

bool CPreferencesService::GetBoolean(const std::u16string& qualifier, const std::u16string& key,
                                     bool defaultValue, const TScopeContexts& contexts) {
  // Presence is tested before the read because the read alone cannot tell a stored false from the
  // default false. Without the test, a false stored in an earlier scope could not hide a true in a
  // later one. The other typed getters work the same way.
  IEclipsePreferences* node = FindHolder(qualifier, key, contexts, ContainsBoolean);
  return node ? node->GetBoolean(key, defaultValue) : defaultValue;
}

std::vector<uint8_t> CPreferencesService::GetByteArray(const std::u16string& qualifier,
                                                       const std::u16string& key,
                                                       const std::vector<uint8_t>& defaultValue,
                                                       const TScopeContexts& contexts) {
  IEclipsePreferences* node = FindHolder(qualifier, key, contexts, ContainsByteArray);
  return node ? node->GetByteArray(key, defaultValue) : defaultValue;
}

double CPreferencesService::GetDouble(const std::u16string& qualifier, const std::u16string& key,
                                      double defaultValue, const TScopeContexts& contexts) {
  IEclipsePreferences* node = FindHolder(qualifier, key, contexts, ContainsDouble);
  return node ? node->GetDouble(key, defaultValue) : defaultValue;
}

float CPreferencesService::GetFloat(const std::u16string& qualifier, const std::u16string& key,
                                    float defaultValue, const TScopeContexts& contexts) {
  IEclipsePreferences* node = FindHolder(qualifier, key, contexts, ContainsFloat);
  return node ? node->GetFloat(key, defaultValue) : defaultValue;
}

int32_t CPreferencesService::GetInt(const std::u16string& qualifier, const std::u16string& key,
                                    int32_t defaultValue, const TScopeContexts& contexts) {
  IEclipsePreferences* node = FindHolder(qualifier, key, contexts, ContainsInt);
  return node ? node->GetInt(key, defaultValue) : defaultValue;
}

int32_t CPreferencesService::GetLong(const std::u16string& qualifier, const std::u16string& key,
                                     int32_t defaultValue, const TScopeContexts& contexts) {
  // The value has the same 32 bits as in GetInt, but ContainsLong decides which node holds it.
  IEclipsePreferences* node = FindHolder(qualifier, key, contexts, ContainsLong);
  return node ? node->GetLong(key, defaultValue) : defaultValue;
}

std::u16string CPreferencesService::GetString(const std::u16string& qualifier,
                                              const std::u16string& key,
                                              const std::u16string& defaultValue,
                                              const TScopeContexts& contexts) {
  IEclipsePreferences* node = FindHolder(qualifier, key, contexts, ContainsString);
  return node ? node->Get(key, defaultValue) : defaultValue;
}

std::vector<std::u16string> CPreferencesService::GetDefaultLookupOrder(
    const std::u16string& qualifier, const std::u16string& key) {
  // There is no fallback to the empty key here, so an empty result means that this exact pair has
  // no entry.
  const auto found = m_lookupOrders.find({qualifier, key});
  return found == m_lookupOrders.end() ? std::vector<std::u16string>() : found->second;
}

std::vector<std::u16string> CPreferencesService::GetLookupOrder(const std::u16string& qualifier,
                                                                const std::u16string& key) {
  auto found = m_lookupOrders.find({qualifier, key});
  if (found == m_lookupOrders.end()) found = m_lookupOrders.find({qualifier, std::u16string()});
  return found == m_lookupOrders.end() ? m_defaultLookupOrder : found->second;
}

void CPreferencesService::SetDefaultLookupOrder(const std::u16string& qualifier,
                                                const std::u16string& key,
                                                const std::vector<std::u16string>& order) {
  // An empty order must not be stored: LookupContexts would find it and return no contexts, and
  // reads would then give the caller's default. Erasing the entry brings the fallbacks back.
  if (order.empty()) {
    m_lookupOrders.erase({qualifier, key});
    return;
  }
  // Every name is checked before anything is stored, so a throw leaves the earlier order in force.
  for (const auto& name : order) {
    if (ext::CPreferencesExtensions::GetInstance()->GetScopeContextFactory(name).Get() == nullptr) {
      SG_THROW(sgutil::CLogicException, u"No preference scope \"" + name + u"\"");
    }
  }
  // An order stored with an empty key serves every key of the qualifier that has no entry of its
  // own.
  m_lookupOrders[{qualifier, key}] = order;
}

}  // namespace appframework::internal

/*
 * The constructor fills two maps under the same four scope names, one with context factories and
 * one with scopes, and the lookups afterwards only read them. Preference initializers take a
 * second route: a registered instantiator waits in its own map until the first request for its
 * qualifier, and the object it makes is then cached. A name that is not found gives an empty
 * pointer, so callers must test before use.
 */
#include "appframework/preferences/preferencesextensions.h"

#include "appframework/preferences/profilepreferences.h"
#include "appframework/preferences/rootpreferences.h"
#include "appframework/preferences/scopecontexts.h"

namespace appframework::ext {

namespace {

// Uses find rather than operator[], so asking for an unknown name adds no empty entry to the map.
template <class Value>
sgutil::TMngPointer<Value> ExtensionsFindOrEmpty(
    const std::map<std::u16string, sgutil::TMngPointer<Value>>& map, const std::u16string& key) {
  const auto found = map.find(key);
  return found == map.end() ? sgutil::TMngPointer<Value>() : found->second;
}

}  // namespace

CPreferencesExtensions::CPreferencesExtensions() {
  using internal::IScopeContextFactory;
  // "project" is kept in memory like "default": it has no registry location
  // of its own, and a scope without one must not write to the user's store.
  m_contextFactories[u"project"].Reset(new CProjectScopeContextFactory());
  m_scopes[u"project"].Reset(new internal::CDefaultPreferences());
  m_contextFactories[u"instance"].Reset(new TScopeContextSingletonFactory<CInstanceScope>());
  m_scopes[u"instance"].Reset(new internal::CProfilePreferences::CScope());
  m_contextFactories[u"configuration"].Reset(
      new TScopeContextSingletonFactory<CConfigurationScope>());
  m_scopes[u"configuration"].Reset(new internal::CProfilePreferences::CScope());
  m_contextFactories[u"default"].Reset(new TScopeContextSingletonFactory<CDefaultScope>());
  m_scopes[u"default"].Reset(new internal::CDefaultPreferences());
}

CPreferencesExtensions::~CPreferencesExtensions() = default;

CPreferencesExtensions* CPreferencesExtensions::GetInstance() {
  static sgutil::TMngPointer<CPreferencesExtensions> instance;
  // The pointer is still null while the constructor runs, so nothing the constructor calls may
  // come back to GetInstance.
  if (instance == nullptr) instance.Reset(new CPreferencesExtensions());
  return instance.Get();
}

void CPreferencesExtensions::RegisterPreferenceInitializer(
    const std::u16string& qualifier,
    const sgutil::TMngPointer<TDynamicInstantiator<CAbstractPreferenceInitializer>>& instantiator) {
  m_initializerFactories[qualifier] = instantiator;
}

sgutil::TMngPointer<CAbstractPreferenceInitializer>
CPreferencesExtensions::GetPreferenceInitializer(const std::u16string& qualifier) {
  auto made = ExtensionsFindOrEmpty(m_initializers, qualifier);
  if (made.Get() != nullptr) return made;
  const auto factory = ExtensionsFindOrEmpty(m_initializerFactories, qualifier);
  // Nothing is cached for a qualifier without a factory, so one registered later still takes
  // effect.
  if (factory.Get() == nullptr) return made;
  made.Reset(factory->Create());
  // Stored only once Create has returned; if it throws, the next request tries again.
  m_initializers[qualifier] = made;
  return made;
}

sgutil::TMngPointer<IScope> CPreferencesExtensions::GetScope(const std::u16string& name) {
  return ExtensionsFindOrEmpty(m_scopes, name);
}

sgutil::TMngPointer<internal::IScopeContextFactory> CPreferencesExtensions::GetScopeContextFactory(
    const std::u16string& name) {
  return ExtensionsFindOrEmpty(m_contextFactories, name);
}

}  // namespace appframework::ext

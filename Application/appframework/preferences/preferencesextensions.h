#pragma once
// The registry through which the preference layer finds its pluggable pieces
// by name: the scope that makes the root node of each scope, the scope
// contexts' factories, and the preference initializers of the qualifiers.
// One per program, made on first use. User-interface thread only.

#include <map>
#include <string>

#include "appframework/preferences/dynamicinstantiator.h"
#include "appframework/preferences/ipreferences.h"
#include "appframework/preferences/preferenceinitializer.h"
#include "sgutil/core/mngpointer.h"

namespace appframework::internal {
class IScopeContextFactory;
}

namespace appframework::ext {

class CPreferencesExtensions {
 public:
  CPreferencesExtensions();
  virtual ~CPreferencesExtensions();
  CPreferencesExtensions(const CPreferencesExtensions&) = delete;
  CPreferencesExtensions& operator=(const CPreferencesExtensions&) = delete;

  static CPreferencesExtensions* GetInstance();

  // Replaces an earlier instantiator of the qualifier; an initializer made
  // already stays.
  void RegisterPreferenceInitializer(
      const std::u16string& qualifier,
      const sgutil::TMngPointer<TDynamicInstantiator<CAbstractPreferenceInitializer>>&
          instantiator);
  // Made on the first request and kept; empty when none is registered.
  sgutil::TMngPointer<CAbstractPreferenceInitializer> GetPreferenceInitializer(
      const std::u16string& qualifier);
  // For tests that give every test a preference tree of its own: drops the
  // initializers made so far (they filled the old tree's default scope), so
  // the next tree runs its initializers again. Registrations stay.
  void ReleaseInitializersForNextTest() { m_initializers.clear(); }
  // Empty for a name that is not registered.
  sgutil::TMngPointer<IScope> GetScope(const std::u16string& name);
  sgutil::TMngPointer<internal::IScopeContextFactory> GetScopeContextFactory(
      const std::u16string& name);

 private:
  std::map<std::u16string, sgutil::TMngPointer<IScope>> m_scopes;
  std::map<std::u16string, sgutil::TMngPointer<internal::IScopeContextFactory>> m_contextFactories;
  std::map<std::u16string,
           sgutil::TMngPointer<TDynamicInstantiator<CAbstractPreferenceInitializer>>>
      m_initializerFactories;
  std::map<std::u16string, sgutil::TMngPointer<CAbstractPreferenceInitializer>> m_initializers;
};

}  // namespace appframework::ext

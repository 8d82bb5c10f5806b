#pragma once
// Every plug-in of the program by id: its factory, display name and whether
// it starts at start-up (eager) or on first use. GetPlugin starts a plug-in
// on first use through a bundle and keeps it for the rest of the process.
// One process-wide instance; user-interface thread only.

#include <map>
#include <string>
#include <vector>

#include "appframework/plugins/plugin.h"
#include "appframework/preferences/dynamicinstantiator.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

namespace internal {
class CBundleImpl;
}

namespace ext {

class CPluginRegistry {
 public:
  using Instantiator = sgutil::TMngPointer<TDynamicInstantiator<CPlugin>>;

  static CPluginRegistry* GetInstance();

  CPluginRegistry();
  virtual ~CPluginRegistry();
  CPluginRegistry(const CPluginRegistry&) = delete;
  CPluginRegistry& operator=(const CPluginRegistry&) = delete;

  // Replaces the factory and name of an id; a started plug-in of that id
  // stays. An eager id is listed once per such registration.
  void RegisterPlugin(const std::u16string& id, const std::u16string& name,
                      const Instantiator& instantiator, bool activateOnDemand);
  bool IsPluginAvailable(const std::u16string& id) const;

  // The started plug-in of the id, started now when it is not yet; empty
  // when no factory is registered under the id. A plug-in that looks itself
  // up from inside its own Start gets itself. When the plug-in's Start
  // throws, the exception passes on and nothing is kept: the next call makes
  // a new object and starts it again.
  sgutil::TMngPointer<CPlugin> GetPlugin(const std::u16string& id);

  // The id under which the registry made that object; empty when none.
  std::u16string GetPluginId(const CPlugin* plugin) const;

  // GetPlugin for each eager id in registration order. A plug-in whose
  // start throws does not keep the others from starting; the first failure
  // is thrown again once all were tried.
  void StartEagerPlugins();

  // The ids of the started plug-ins, in ascending order.
  std::vector<std::u16string> GetStartedPluginIds() const;

  // For tests that give every test a preference tree of its own: forgets
  // every registration and destroys the started plug-ins (and the stores
  // they hold over the tree), so the next test starts them afresh. Call it
  // while the tree the stores were made over still exists.
  void ReleaseForNextTest();

 private:
  std::map<std::u16string, Instantiator> m_instantiators;
  std::map<std::u16string, sgutil::TMngPointer<CPlugin>> m_startedPlugins;
  std::map<std::u16string, sgutil::TMngPointer<internal::CBundleImpl>> m_bundles;
  std::map<std::u16string, std::u16string> m_names;
  std::vector<std::u16string> m_eagerIds;
};

}  // namespace ext
}  // namespace appframework

#include "ureappframework/ureappframeworkplugin.h"

#include "appframework/plugins/pluginregistry.h"

namespace ureappframework {

void RegisterUREAppFrameworkPlugin() {
  appframework::ext::CPluginRegistry::GetInstance()->RegisterPlugin(
      kUREAppFrameworkPluginId, kUREAppFrameworkPluginName,
      appframework::ext::CPluginRegistry::Instantiator(
          new appframework::ext::TDynamicInstantiatorImpl<CUREAppFrameworkPlugin, appframework::CPlugin>()),
      false);
}

}  // namespace ureappframework

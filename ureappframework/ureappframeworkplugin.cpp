/*
 * Hands the process's plug-in registry a factory for CUREAppFrameworkPlugin instead of a finished
 * object, and registers the context text providers in the same call, so one call at program start
 * sets up both.
 */
#include "ureappframework/ureappframeworkplugin.h"

#include "appframework/plugins/pluginregistry.h"
#include "ureappframework/contexttext/contexttextproviders.h"

namespace ureappframework {

void RegisterUREAppFrameworkPlugin() {
  appframework::ext::CPluginRegistry::GetInstance()->RegisterPlugin(
      kUREAppFrameworkPluginId, kUREAppFrameworkPluginName,
      appframework::ext::CPluginRegistry::Instantiator(
          new appframework::ext::TDynamicInstantiatorImpl<CUREAppFrameworkPlugin, appframework::CPlugin>()),
      false);
  // The research browsers' link tooltips.
  RegisterContextTextProviders();
}

}  // namespace ureappframework

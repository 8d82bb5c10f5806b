#include "ureappframework/ureappframeworkplugin.h"

#include "appframework/plugins/pluginregistry.h"
#include "ureappframework/contexttext/contexttextproviders.h"

namespace ureappframework {

namespace {

CUREAppFrameworkPlugin*& Instance() {
  static CUREAppFrameworkPlugin* instance = nullptr;
  return instance;
}

}  // namespace

CUREAppFrameworkPlugin::CUREAppFrameworkPlugin() { Instance() = this; }

// Cleared so that a caller after shut-down finds nothing rather than a
// dangling plug-in.
CUREAppFrameworkPlugin::~CUREAppFrameworkPlugin() {
  if (Instance() == this) Instance() = nullptr;
}

CUREAppFrameworkPlugin* CUREAppFrameworkPlugin::GetInstance() { return Instance(); }

void RegisterUREAppFrameworkPlugin() {
  appframework::ext::CPluginRegistry::GetInstance()->RegisterPlugin(
      kUREAppFrameworkPluginId, kUREAppFrameworkPluginName,
      appframework::ext::CPluginRegistry::Instantiator(
          new appframework::ext::TDynamicInstantiatorImpl<CUREAppFrameworkPlugin,
                                                          appframework::CPlugin>()),
      false);
  // The research browsers' link tooltips.
  RegisterContextTextProviders();
}

}  // namespace ureappframework

/*
 * Makes the plug-in available in two ways: GetDefault returns the instance constructed last, or
 * null once that one is destroyed, and the registration function gives the plug-in registry an
 * instantiator for the class.
 */
#include "researchbrowserplugin/researchbrowserplugin.h"

#include "appframework/plugins/pluginregistry.h"

namespace researchbrowserplugin {

namespace {

CResearchBrowserPlugin* g_default = nullptr;

}  // namespace

CResearchBrowserPlugin::CResearchBrowserPlugin() { g_default = this; }

CResearchBrowserPlugin::~CResearchBrowserPlugin() {
  // An older instance destroyed after a newer one was constructed leaves the newer one's pointer
  // in place.
  if (g_default == this) g_default = nullptr;
}

CResearchBrowserPlugin* CResearchBrowserPlugin::GetDefault() { return g_default; }

void RegisterResearchBrowserPlugin() {
  appframework::ext::CPluginRegistry::GetInstance()->RegisterPlugin(
      kPluginId, kPluginName,
      appframework::ext::CPluginRegistry::Instantiator(
          new appframework::ext::TDynamicInstantiatorImpl<CResearchBrowserPlugin, appframework::CPlugin>()),
      true);
}

}  // namespace researchbrowserplugin

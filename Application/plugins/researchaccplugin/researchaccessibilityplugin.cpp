/*
 * Keeps a file-local pointer to the plug-in object, set by its constructor and cleared by its
 * destructor, so that GetInstance answers it without asking the registry.
 */
#include "researchaccplugin/researchaccessibilityplugin.h"

#include "appframework/plugins/pluginregistry.h"

namespace researchaccplugin {

namespace {

CResearchAccessibilityPlugin* g_instance = nullptr;

}  // namespace

CResearchAccessibilityPlugin::CResearchAccessibilityPlugin() { g_instance = this; }

CResearchAccessibilityPlugin::~CResearchAccessibilityPlugin() {
  // An older object destroyed after a newer one was made must not clear the newer one's entry.
  if (g_instance == this) g_instance = nullptr;
}

CResearchAccessibilityPlugin* CResearchAccessibilityPlugin::GetInstance() { return g_instance; }

void RegisterResearchAccessibilityPlugin() {
  appframework::ext::CPluginRegistry::GetInstance()->RegisterPlugin(
      kPluginId, kPluginName,
      appframework::ext::CPluginRegistry::Instantiator(
          new appframework::ext::TDynamicInstantiatorImpl<CResearchAccessibilityPlugin,
                                                          appframework::CPlugin>()),
      true);
}

}  // namespace researchaccplugin

/*
 * Connects preference nodes with the code that fills them and with plug-ins that own them.
 * RegisterApplicationPreferenceExtensions registers the application's plug-in first, then one
 * initializer for each qualifier, and last the placeholder plug-ins for stores whose ids are still
 * free. Plug-ins and initializers are handed over as instantiators, so none of them is constructed
 * here.
 */
#include "app/preferences/preferenceregistration.h"

#include "app/preferences/applicationpreferenceinitializer.h"
#include "app/preferences/researchbrowserpreferenceinitializer.h"
#include "app/preferences/workbenchpreferenceinitializer.h"
#include "app/shell/applicationids.h"
#include "app/shell/applicationplugin.h"
#include "appframework/plugins/pluginregistry.h"
#include "appframework/preferences/preferencesextensions.h"

namespace {

using appframework::CAbstractPreferenceInitializer;
using appframework::ext::TDynamicInstantiator;
using appframework::ext::TDynamicInstantiatorImpl;

// The qualifier must be the id under which the initializer looks up its node;
// CResearchBrowserPreferenceInitializer, for instance, writes to the node of
// kResearchBrowserPluginId.
template <class Initializer>
void RegisterInitializer(const char16_t* qualifier) {
  appframework::ext::CPreferencesExtensions::GetInstance()->RegisterPreferenceInitializer(
      qualifier, sgutil::TMngPointer<TDynamicInstantiator<CAbstractPreferenceInitializer>>(
                     new TDynamicInstantiatorImpl<Initializer, CAbstractPreferenceInitializer>()));
}

// The plug-ins that own these stores register themselves with their own
// modules; until one has, a plain UI plug-in keeps the store reachable.
void RegisterStoreHoldingPlugin(const char16_t* id) {
  auto* registry = appframework::ext::CPluginRegistry::GetInstance();
  // A plug-in already registered under the id stays in place, so the placeholder never displaces
  // the real owner of a store.
  if (registry->IsPluginAvailable(id)) return;
  registry->RegisterPlugin(
      id, id,
      appframework::ext::CPluginRegistry::Instantiator(
          new TDynamicInstantiatorImpl<appframework::CAbstractUIPlugin, appframework::CPlugin>()),
      true);
}

}  // namespace

void RegisterApplicationPreferenceExtensions() {
  appframework::ext::CPluginRegistry::GetInstance()->RegisterPlugin(
      kApplicationPluginId, kApplicationPluginName,
      appframework::ext::CPluginRegistry::Instantiator(
          new TDynamicInstantiatorImpl<CSorrelgateLibraryPlugin, appframework::CPlugin>()),
      false);
  RegisterInitializer<CApplicationPreferenceInitializer>(kApplicationPluginId);
  RegisterInitializer<CApplicationWorkbenchPreferenceInitializer>(kWorkbenchPreferenceQualifier);
  RegisterInitializer<CResearchBrowserPreferenceInitializer>(kResearchBrowserPluginId);
  // Same id as the initializer registered just above: that one supplies the default values, this
  // plug-in makes the store reachable.
  RegisterStoreHoldingPlugin(kResearchBrowserPluginId);
  RegisterStoreHoldingPlugin(kResearchAccPluginId);
  RegisterStoreHoldingPlugin(kUREAppFrameworkPluginId);
}

/*
 * Offers the plug-in as a module whose entries are found by name: a version report, a platform
 * check and an enumeration. The enumeration fills three registries, for the plug-in, the part and
 * the editor, and hands each a factory instead of a finished object, so nothing heavy is made
 * until it is asked for.
 */
#include "researchaccplugin/researchaccpluginmodule.h"

#include "appframework/plugins/editorregistry.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/plugins/pluginloader.h"
#include "appframework/plugins/pluginregistry.h"
#include "researchaccplugin/accessiblebrowsermatchingstrategy.h"
#include "researchaccplugin/browserpart/accessiblebrowserpart.h"
#include "researchaccplugin/researchaccessibilityplugin.h"
#include "sgutil/messages/moduleprotocol.h"

namespace researchaccplugin {

void GetFrameworkPluginVersion(int32_t* major, int32_t* minor) {
  // Either pointer may be null when the caller wants one number only.
  if (major != nullptr) *major = sgutil::kWorkbenchPluginModuleKind.major;
  if (minor != nullptr) *minor = sgutil::kWorkbenchPluginModuleKind.minor;
}

int32_t IsSystemCompatible(int32_t major, int32_t minor) {
  return sgutil::IsSystemCompatible(major, minor);
}

void EnumerateFrameworkPlugins() {
  RegisterResearchAccessibilityPlugin();
  appframework::ext::CWorkbenchPartExtensions::GetInstance()->RegisterPart(
      kEditorId, kPartName, kPluginId,
      appframework::ext::CWorkbenchPartExtensions::Instantiator(
          new appframework::ext::TDynamicInstantiatorImpl<CAccessibleBrowserPart,
                                                          appframework::IWorkbenchPart>()));
  // The part above and this editor share kEditorId; the common id joins the editor's entry to the
  // factory of its part.
  appframework::ext::CEditorRegistry::GetInstance()->RegisterEditor(
      kEditorId, {}, kEditorLabel, true, false, false, appframework::ext::ContributorInstantiator(),
      appframework::ext::MatchingStrategyInstantiator(
          new appframework::ext::TDynamicInstantiatorImpl<
              CAccessibleBrowserMatchingStrategy, appframework::IEditorMatchingStrategy>()));
}

namespace {

// Its constructor runs during static initialization and ties the names the loader looks up to the
// functions above.
const sgutil::CBuiltInModuleRegistrar s_registrar(
    kModuleName,
    {{appframework::ext::kGetFrameworkPluginVersionExport, &GetFrameworkPluginVersion},
     {sgutil::kIsSystemCompatibleExport, &IsSystemCompatible},
     {appframework::ext::kEnumerateFrameworkPluginsExport, &EnumerateFrameworkPlugins}});

}  // namespace

}  // namespace researchaccplugin

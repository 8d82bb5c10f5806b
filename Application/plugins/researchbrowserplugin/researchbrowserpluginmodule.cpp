// The research browser plug-in's entry in the built-in module table, where
// the workbench's plug-in loader finds it at start.

#include "appframework/plugins/pluginloader.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "sgutil/messages/moduleprotocol.h"

namespace {

const sgutil::CBuiltInModuleRegistrar s_registrar(
    researchbrowserplugin::kModuleName,
    {{appframework::ext::kGetFrameworkPluginVersionExport,
      &researchbrowserplugin::GetFrameworkPluginVersion},
     {sgutil::kIsSystemCompatibleExport, &researchbrowserplugin::IsSystemCompatible},
     {appframework::ext::kEnumerateFrameworkPluginsExport,
      &researchbrowserplugin::EnumerateFrameworkPlugins}});

}  // namespace

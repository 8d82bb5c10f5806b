/*
 * Walks the built-in module table and puts each module through its checks in turn: protocol
 * version, system compatibility, then dependencies; the module's enumerate entry runs last. The
 * walk happens in the constructor of a function-local static that LoadPlugins reaches.
 * Dependencies are tested against the plug-in registry, which the enumerate entries of earlier
 * modules fill, so table order decides what a later module can rely on.
 */
#include "appframework/plugins/pluginloader.h"

#include "appframework/plugins/pluginregistry.h"
#include "sgutil/core/platforminfo.h"
#include "sgutil/files/dynamicmoduleloader.h"
#include "sgutil/messages/moduleprotocol.h"

namespace appframework::ext {

namespace {

class CBasePluginValidator : public CPluginLoader::IPluginValidator {
 public:
  bool Validate(const std::u16string& moduleName, sgutil::CDynamicModuleLoader& loader) override {
    // Asked by name before Load, so a module without the version entry is not loaded here.
    if (!sgutil::CDynamicModuleLoader::ModuleHasProcedure(moduleName,
                                                          kGetFrameworkPluginVersionExport)) {
      return false;
    }
    loader.Load(moduleName);
    const auto getVersion = reinterpret_cast<FGetFrameworkPluginVersion>(
        loader.GetProcedure(kGetFrameworkPluginVersionExport));
    if (getVersion == nullptr) return false;
    int32_t major = 0;
    int32_t minor = 0;
    getVersion(&major, &minor);
    // Both numbers must match exactly: with 2.4 expected, 2.5 is refused, and so is an entry that
    // writes nothing and leaves 0.0.
    return major == sgutil::kWorkbenchPluginModuleKind.major &&
           minor == sgutil::kWorkbenchPluginModuleKind.minor;
  }
};

bool g_pluginsLoaded = false;

std::vector<std::u16string>& EnumeratedModules() {
  static std::vector<std::u16string> modules;
  return modules;
}

void LoadPluginModule(const std::u16string& moduleName,
                      CPluginLoader::IPluginValidator& validator) {
  sgutil::CDynamicModuleLoader loader;
  if (!validator.Validate(moduleName, loader)) return;

  bool compatible = true;
  if (loader.HasProcedure(sgutil::kIsSystemCompatibleExport)) {
    int major = 0;
    int minor = 0;
    sgutil::GetPlatformVersion(major, minor);
    const auto isCompatible = reinterpret_cast<sgutil::FIsSystemCompatible>(
        loader.GetProcedure(sgutil::kIsSystemCompatibleExport));
    compatible = isCompatible(major, minor) != 0;
  }
  if (!compatible) return;

  if (loader.HasProcedure(kGetFrameworkPluginDependenciesExport)) {
    CFrameworkPluginDependencies dependencies;
    const auto getDependencies = reinterpret_cast<FGetFrameworkPluginDependencies>(
        loader.GetProcedure(kGetFrameworkPluginDependenciesExport));
    getDependencies(&dependencies);
    // Runs before this module's own enumerate entry, so a required id that this same module would
    // register does not count yet.
    if (!dependencies.AreSatisfied()) return;
  }

  if (loader.HasProcedure(kEnumerateFrameworkPluginsExport)) {
    const auto enumerate = reinterpret_cast<FEnumerateFrameworkPlugins>(
        loader.GetProcedure(kEnumerateFrameworkPluginsExport));
    enumerate();
    // Recorded after the entry returned; a module whose entry throws, or that has no such entry,
    // is not listed.
    EnumeratedModules().push_back(moduleName);
  }
}

}  // namespace

void CFrameworkPluginDependencies::AddDependencies(const std::u16string& pluginId,
                                                   const std::vector<std::u16string>& requiredIds) {
  m_dependencies[pluginId] = requiredIds;
}

bool CFrameworkPluginDependencies::AreSatisfied() const {
  const CPluginRegistry* registry = CPluginRegistry::GetInstance();
  for (const auto& [pluginId, requiredIds] : m_dependencies) {
    for (const std::u16string& required : requiredIds) {
      // One missing id refuses the whole module, even when its other plug-ins have all they need.
      if (!registry->IsPluginAvailable(required)) return false;
    }
  }
  return true;
}

CPluginLoader::CPluginLoader() {
  CBasePluginValidator validator;
  // Drops the names left by an earlier loading that an exception ended.
  EnumeratedModules().clear();
  for (const std::u16string& moduleName : sgutil::CDynamicModuleLoader::GetStaticModuleNames()) {
    LoadPluginModule(moduleName, validator);
  }
}

void CPluginLoader::LoadPlugins(const std::u16string& /*pluginLocation*/) {
  if (g_pluginsLoaded) return;
  // Set before the loading, so that a LoadPlugins call from inside a module's entry returns at
  // once instead of entering the static's initialization again.
  g_pluginsLoaded = true;
  try {
    // A static whose constructor throws counts as not initialized, so the next call runs the
    // constructor again; after a success it does not run again.
    static CPluginLoader loader;
  } catch (...) {
    // The next call starts again from the first module.
    g_pluginsLoaded = false;
    throw;
  }
}

void CPluginLoader::LoadPlugins(const std::u16string& /*configurationFile*/,
                                const std::u16string& pluginLocation) {
  LoadPlugins(pluginLocation);
}

std::vector<std::u16string> CPluginLoader::GetEnumeratedModules() { return EnumeratedModules(); }

}  // namespace appframework::ext

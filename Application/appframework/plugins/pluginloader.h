#pragma once
// Loads the plug-in modules of the program's built-in module table once per
// process. A plug-in module exports (see sgutil/messages/moduleprotocol.h):
//
//   "GetFrameworkPluginVersion"       required; must write 2.4
//   "IsSystemCompatible"              optional; absent means compatible
//   "GetFrameworkPluginDependencies"  optional; declares the plug-in ids each
//                                     of its plug-ins needs
//   "EnumerateFrameworkPlugins"       optional; registers the module's
//                                     plug-ins and extensions
//
// Modules are taken in table order. A module is enumerated only when it is
// compatible and every id it needs is already registered (by a module before
// it, or by code that ran before the loading). Modules without the version
// entry, of another version, incompatible or with missing dependencies are
// passed over silently. An exception from the module loader or from an
// entry ends the loading and reaches the caller; a later call then starts
// again from the first module. User-interface thread only.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sgutil {
class CDynamicModuleLoader;
}

namespace appframework::ext {

// Handed to a module's "GetFrameworkPluginDependencies".
class IFrameworkPluginDependencies {
 public:
  virtual ~IFrameworkPluginDependencies() = default;
  // The ids the plug-in needs; a second call for one id replaces its list.
  virtual void AddDependencies(const std::u16string& pluginId,
                               const std::vector<std::u16string>& requiredIds) = 0;
};

// The entries' types.
using FGetFrameworkPluginVersion = void (*)(int32_t* major, int32_t* minor);
using FGetFrameworkPluginDependencies = void (*)(IFrameworkPluginDependencies* dependencies);
using FEnumerateFrameworkPlugins = void (*)();

inline constexpr char16_t kGetFrameworkPluginVersionExport[] = u"GetFrameworkPluginVersion";
inline constexpr char16_t kGetFrameworkPluginDependenciesExport[] =
    u"GetFrameworkPluginDependencies";
inline constexpr char16_t kEnumerateFrameworkPluginsExport[] = u"EnumerateFrameworkPlugins";

class CFrameworkPluginDependencies : public IFrameworkPluginDependencies {
 public:
  void AddDependencies(const std::u16string& pluginId,
                       const std::vector<std::u16string>& requiredIds) override;
  // Whether every required id is available in the plug-in registry; true
  // without entries. The declaring ids themselves are not tested.
  bool AreSatisfied() const;

 private:
  std::map<std::u16string, std::vector<std::u16string>> m_dependencies;
};

class CPluginLoader {
 public:
  class IPluginValidator {
   public:
    virtual ~IPluginValidator() = default;
    // Whether the module speaks the plug-in protocol's version; loads it
    // into `loader` on the way.
    virtual bool Validate(const std::u16string& moduleName,
                          sgutil::CDynamicModuleLoader& loader) = 0;
  };

  // The loading; every later call returns at once. The arguments are not
  // read: only modules of the built-in table are considered.
  static void LoadPlugins(const std::u16string& pluginLocation);
  static void LoadPlugins(const std::u16string& configurationFile,
                          const std::u16string& pluginLocation);

  // The modules the last loading enumerated, in table order.
  static std::vector<std::u16string> GetEnumeratedModules();

 private:
  CPluginLoader();
};

}  // namespace appframework::ext

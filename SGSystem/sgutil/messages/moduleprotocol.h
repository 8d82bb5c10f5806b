#pragma once
// The protocol every module follows, built-in or library. A module of a kind
// exports the kind's version procedure, which writes the protocol version it
// implements, and "IsSystemCompatible", which accepts the platform version
// only; then the kind's loader calls its enumeration or registration
// procedures (named in the services that load each kind).

#include <cstdint>
#include <initializer_list>

#include "sgutil/files/dynamicmoduleloader.h"

namespace sgutil {

// A kind's version export: writes the version the module implements.
using FGetModuleVersion = void (*)(int32_t* major, int32_t* minor);
// "IsSystemCompatible": non-zero exactly for the platform version.
using FIsSystemCompatible = int32_t (*)(int32_t major, int32_t minor);

inline constexpr char16_t kIsSystemCompatibleExport[] = u"IsSystemCompatible";

// A kind of module: the name of its version export, and the version that
// its loader accepts and its modules write.
struct SModuleKind {
  const char16_t* versionExport;
  int32_t major;
  int32_t minor;
};

inline constexpr SModuleKind kDataAccessModuleKind{u"GetDASVersion", 1, 3};
inline constexpr SModuleKind kResourceModuleKind{u"GetRESVersion", 1, 3};
inline constexpr SModuleKind kCodecModuleKind{u"GetCODECVersion", 1, 2};
inline constexpr SModuleKind kMultimediaModuleKind{u"GetMMSVersion", 1, 0};
inline constexpr SModuleKind kFenkConfigurationModuleKind{u"GetFENKConfigVersion", 1, 1};
inline constexpr SModuleKind kResearchConfigurationModuleKind{u"GetUREConfigVersion", 1, 1};
inline constexpr SModuleKind kWorkbenchPluginModuleKind{u"GetFrameworkPluginVersion", 2, 4};

// The system's one "IsSystemCompatible": 1 exactly when (major, minor) is
// the platform version of GetPlatformVersion (2.4), else 0.
int32_t IsSystemCompatible(int32_t major, int32_t minor);

// The checks that the loaders of the kinds make of a loaded module: whether
// its version export writes exactly the kind's version (false without the
// export)...
bool HasModuleKindVersion(const CDynamicModuleLoader& module, const SModuleKind& kind);
// ...and whether it exports "IsSystemCompatible" and that accepts the
// platform version.
bool AcceptsPlatformVersion(const CDynamicModuleLoader& module);

// A built-in module's registration object, defined at namespace scope in the
// module's own source:
//
//   const sgutil::CBuiltInModuleRegistrar s_registrar(
//       u"mteccodec", {{u"GetCODECVersion", &GetCODECVersion}, ...});
//
// Its constructor runs before main and registers every export under the
// module's file title, then the shared IsSystemCompatible unless the module
// exports its own. Nothing else refers to a built-in module's code, so a
// linker that takes from a static library only the objects something refers
// to would drop the registrar with the module: build module libraries with
// the CMake helper sg_module_library, which links them whole.
class CBuiltInModuleRegistrar {
 public:
  struct SExport {
    template <class Result, class... Arguments>
    SExport(const char16_t* exportName, Result (*function)(Arguments...))
        : name(exportName), address(reinterpret_cast<ProcedureAddress>(function)) {}

    const char16_t* name;
    ProcedureAddress address;
  };

  // An export registered twice (one named twice, or two modules of one name
  // with the same export) is a build fault: debug builds stop on it.
  CBuiltInModuleRegistrar(const char16_t* moduleName, std::initializer_list<SExport> exports);
};

}  // namespace sgutil

/*
 * Checks whether a loaded module fits this program and registers the modules that are built in.
 * Both checks look an export up by name, cast its address to the agreed signature and call it, so
 * a module whose export has another signature breaks them. The registrar fills the loader's static
 * table, through which built-in modules can answer the same lookups.
 */
#include "sgutil/messages/moduleprotocol.h"

#include <cassert>

#include "sgutil/core/platforminfo.h"

namespace sgutil {

int32_t IsSystemCompatible(int32_t major, int32_t minor) {
  int platformMajor = 0;
  int platformMinor = 0;
  GetPlatformVersion(platformMajor, platformMinor);
  return major == platformMajor && minor == platformMinor ? 1 : 0;
}

bool HasModuleKindVersion(const CDynamicModuleLoader& module, const SModuleKind& kind) {
  if (!module.HasProcedure(kind.versionExport)) return false;
  // An export that writes nothing leaves 0.0, which does not match a kind such as 1.3.
  int32_t major = 0;
  int32_t minor = 0;
  reinterpret_cast<FGetModuleVersion>(module.GetProcedure(kind.versionExport))(&major, &minor);
  return major == kind.major && minor == kind.minor;
}

bool AcceptsPlatformVersion(const CDynamicModuleLoader& module) {
  if (!module.HasProcedure(kIsSystemCompatibleExport)) return false;
  int platformMajor = 0;
  int platformMinor = 0;
  GetPlatformVersion(platformMajor, platformMinor);
  const auto isCompatible =
      reinterpret_cast<FIsSystemCompatible>(module.GetProcedure(kIsSystemCompatibleExport));
  return isCompatible(platformMajor, platformMinor) != 0;
}

CBuiltInModuleRegistrar::CBuiltInModuleRegistrar(const char16_t* moduleName,
                                                 std::initializer_list<SExport> exports) {
  const std::u16string module(moduleName);
  for (const SExport& entry : exports) {
    // The registration stands outside the assert, because builds with NDEBUG drop the assert's
    // whole expression and would register nothing.
    [[maybe_unused]] const bool added =
        CDynamicModuleLoader::RegisterStaticProcedure(module, entry.name, entry.address, true);
    assert(added && "a built-in module's name or export is registered twice");
  }
  // False when the module brought its own.
  CDynamicModuleLoader::RegisterStaticProcedure(
      module, kIsSystemCompatibleExport, reinterpret_cast<ProcedureAddress>(&IsSystemCompatible),
      true);
}

}  // namespace sgutil

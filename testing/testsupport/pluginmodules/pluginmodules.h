#pragma once
// Built-in plug-in modules made at run time, for the plug-in loader's tests.
//
// The fixture table, registered in this order by RegisterFixturePluginModules:
//   m1  version 2.4; registers the eager plug-in "p1" and the editor "ed"
//       (with a contributor factory and a matching-strategy factory)
//   m2  version 2.5
//   m3  version 2.4; "IsSystemCompatible" answers false
//   m4  version 2.4; its "p4" needs "p1"; registers the on-demand "p4"
//   m5  version 2.4; needs "zzz"
// Every module has an enumeration entry that records that it ran.

#include <string>
#include <vector>

#include "appframework/plugins/pluginloader.h"
#include "sgutil/messages/moduleprotocol.h"

namespace pluginmodules {

struct SPluginModuleEntries {
  appframework::ext::FGetFrameworkPluginVersion getVersion = nullptr;
  sgutil::FIsSystemCompatible isSystemCompatible = nullptr;
  appframework::ext::FGetFrameworkPluginDependencies getDependencies = nullptr;
  appframework::ext::FEnumerateFrameworkPlugins enumerate = nullptr;
};

// Adds a built-in module (under its file title) with the entries that are
// not null; none is added for it.
void RegisterPluginModule(const std::u16string& moduleName, const SPluginModuleEntries& entries);

// The fixture table; a second call adds nothing.
void RegisterFixturePluginModules();
// Adds, after the fixture table, m6: version 2.4, whose enumeration entry
// records that it ran and throws std::runtime_error the first time. A second
// call adds nothing.
void RegisterPluginModuleFailingOnce();
// The fixture modules whose enumeration entry ran, in order.
std::vector<std::u16string> FixtureModulesEnumerated();
// How often the fixture plug-in of that id was made, and started.
int FixturePluginsMade(const std::u16string& id);
int FixturePluginStarts(const std::u16string& id);

}  // namespace pluginmodules

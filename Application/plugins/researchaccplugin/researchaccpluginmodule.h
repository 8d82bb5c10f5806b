#pragma once
// The accessibility plug-in as a built-in module "ResearchAccPlugin": its
// registrar, linked whole into the program, registers the module's entries
// before main; the workbench's plug-in loader checks the version (2.4) and
// the platform and calls the enumeration, which registers the plug-in (made
// only when first asked for), the accessible browser part and its editor
// with the matching strategy. The entries are declared here for tests.

#include <cstdint>

namespace researchaccplugin {

void GetFrameworkPluginVersion(int32_t* major, int32_t* minor);
// Non-zero exactly for the platform version 2.4.
int32_t IsSystemCompatible(int32_t major, int32_t minor);
void EnumerateFrameworkPlugins();

}  // namespace researchaccplugin

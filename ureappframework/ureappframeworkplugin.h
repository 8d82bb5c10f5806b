#pragma once
// The research application framework's plug-in: its preference store holds
// the framework's settings. Registered at program start, started with the
// workbench.

#include "appframework/plugins/plugin.h"

namespace ureappframework {

inline constexpr char16_t kUREAppFrameworkPluginId[] = u"sg.ui.UREAppFrameworkPlugin";
inline constexpr char16_t kUREAppFrameworkPluginName[] = u"URE App Framework Plugin";

class CUREAppFrameworkPlugin : public appframework::CAbstractUIPlugin {};

// Registers the plug-in's factory under its id in the process's plug-in
// registry, started at start-up (not on demand).
void RegisterUREAppFrameworkPlugin();

}  // namespace ureappframework

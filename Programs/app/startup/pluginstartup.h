#pragma once
// The start-up step of the plug-ins: the built-in plug-in modules are loaded
// once, the eager plug-ins started, and what was accepted and started is
// printed.

#include <cstdio>
#include <functional>

// False, with the failure printed to `errors`, when a module or a plug-in's
// start failed; the plug-ins that did start stay started. `beforeStart`
// runs between the modules' enumeration and the start of the eager
// plug-ins (the application registers its own there).
bool StartPlugins(std::FILE* out, std::FILE* errors, const std::function<void()>& beforeStart = {});

// The program's plug-in start-up over the fixture module table m1 to m5
// (testsupport/pluginmodules): prints the accepted modules and the started
// plug-ins as the program does.

#include <cstdio>

#include "pluginmodules/pluginmodules.h"
#include "pluginstartup.h"

int main() {
  pluginmodules::RegisterFixturePluginModules();
  return StartPlugins(stdout, stderr) ? 0 : 1;
}

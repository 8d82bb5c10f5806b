// The program's plug-in start-up over the fixture module table m1 to m5
// (testing/testsupport/pluginmodules): prints the accepted modules and the started
// plug-ins as the program does.
//
// With --module-failing-once, m6 follows the table and fails its first
// enumeration: the start-up is run twice, and the enumeration entries that
// ran are printed at the end.

#include <cstdio>
#include <cstring>
#include <string>

#include "app/startup/pluginstartup.h"
#include "platform/system/utf.h"
#include "pluginmodules/pluginmodules.h"

int main(int argc, char** argv) {
  pluginmodules::RegisterFixturePluginModules();
  if (argc < 2 || std::strcmp(argv[1], "--module-failing-once") != 0) {
    return StartPlugins(stdout, stderr) ? 0 : 1;
  }
  pluginmodules::RegisterPluginModuleFailingOnce();
  if (StartPlugins(stdout, stderr)) return 1;  // the failure must reach the caller
  const bool started = StartPlugins(stdout, stderr);
  std::string ran;
  for (const std::u16string& module : pluginmodules::FixtureModulesEnumerated()) {
    ran += (ran.empty() ? "" : ", ") + platform::ToUtf8(module);
  }
  std::printf("Enumeration entries run: %s.\n", ran.c_str());
  return started ? 0 : 1;
}

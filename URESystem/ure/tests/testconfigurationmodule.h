#pragma once
// Research configuration modules in the program's built-in module table,
// whose answers the tests set: the version it
// writes (0.0 by default, so that it is passed over as if it were not
// there), whether it is compatible, and the creators and associations it
// hands over. A creator named here makes a fresh closed configuration.

#include <string>
#include <utility>
#include <vector>

namespace uretest {

inline constexpr char16_t kTestModuleName[] = u"uretestconfiguration";
// The same module without "EnumerateResearchConfigurationCreators".
inline constexpr char16_t kAssociationsOnlyModuleName[] = u"uretestassociations";

struct STestModule {
  int major = 0;
  int minor = 0;
  bool compatible = true;
  // Names of creators to register, each supporting the id "<name>.id".
  std::vector<std::u16string> creators;
  // (configuration id, creator name) pairs.
  std::vector<std::pair<std::u16string, std::u16string>> associations;
};

// Registers the module (once) and sets its answers.
void SetTestModule(const STestModule& module);

// The state of a module that is passed over, for the end of a test.
struct CTestModuleReset {
  ~CTestModuleReset() { SetTestModule(STestModule()); }
};

}  // namespace uretest

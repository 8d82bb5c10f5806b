/*
 * Builds small plug-in modules from plain functions and registers them with the static module
 * loader, so that no real module files are needed. Each module is a set of entry points: a
 * version, and optionally a compatibility answer, dependencies and an enumeration. Enumerating a
 * module, making its plug-in and starting that plug-in each leave a trace in process-wide records,
 * which the query functions at the end read. Nothing here resets those records, so they add up
 * over all tests in one process.
 */
#include "pluginmodules.h"

#include <map>
#include <stdexcept>

#include "appframework/plugins/editorregistry.h"
#include "appframework/plugins/pluginregistry.h"

namespace pluginmodules {

namespace {

// Held in a function so that it is built on first use and does not depend on the order in which
// static objects are initialised. Made and Starts work the same way.
std::vector<std::u16string>& Enumerated() {
  static std::vector<std::u16string> modules;
  return modules;
}

std::map<std::u16string, int>& Made() {
  static std::map<std::u16string, int> counts;
  return counts;
}

std::map<std::u16string, int>& Starts() {
  static std::map<std::u16string, int> counts;
  return counts;
}

// The id is a template argument because the instantiator is given a type and no constructor
// arguments. Each id thus makes its own class, counted under its own name.
template <const char16_t* Id>
class CFixturePlugin : public appframework::CPlugin {
 public:
  // Made and started are counted apart, so a test can tell a plug-in that was created from one
  // that was also started.
  CFixturePlugin() { ++Made()[Id]; }
  void Start(appframework::IBundleContext* /*context*/) override { ++Starts()[Id]; }
};

// Named arrays are needed here: a string literal cannot be a template argument.
constexpr char16_t kP1[] = u"p1";
constexpr char16_t kP4[] = u"p4";

class CFixtureContributor : public appframework::IEditorActionBarContributor {
 public:
  void Init(appframework::IActionBars*, appframework::IWorkbenchPage*) override {}
  void Dispose() override {}
  void SetActiveEditor(appframework::IEditorPart*) override {}
};

class CFixtureMatchingStrategy : public appframework::IEditorMatchingStrategy {
 public:
  bool Matches(appframework::IEditorReference*, appframework::IEditorInput*) override {
    return false;
  }
};

template <int32_t Major, int32_t Minor>
void GetVersion(int32_t* major, int32_t* minor) {
  *major = Major;
  *minor = Minor;
}

// Zero is the "not compatible" answer, whatever version is asked about.
int32_t Incompatible(int32_t /*major*/, int32_t /*minor*/) { return 0; }

template <const char16_t* Module>
void RecordEnumeration() {
  Enumerated().push_back(Module);
}

constexpr char16_t kM1[] = u"m1";
constexpr char16_t kM2[] = u"m2";
constexpr char16_t kM3[] = u"m3";
constexpr char16_t kM4[] = u"m4";
constexpr char16_t kM5[] = u"m5";

void EnumerateM1() {
  RecordEnumeration<kM1>();
  appframework::ext::CPluginRegistry::GetInstance()->RegisterPlugin(
      kP1, u"Plug-in one",
      appframework::ext::CPluginRegistry::Instantiator(
          new appframework::ext::TDynamicInstantiatorImpl<CFixturePlugin<kP1>,
                                                          appframework::CPlugin>()),
      false);
  appframework::ext::CEditorRegistry::GetInstance()->RegisterEditor(
      u"ed", {}, u"Editor", true, false, false,
      appframework::ext::ContributorInstantiator(
          new appframework::ext::TDynamicInstantiatorImpl<
              CFixtureContributor, appframework::IEditorActionBarContributor>()),
      appframework::ext::MatchingStrategyInstantiator(
          new appframework::ext::TDynamicInstantiatorImpl<
              CFixtureMatchingStrategy, appframework::IEditorMatchingStrategy>()));
}

// Declares a plug-in that m3's enumeration never registers; that entry just records that it ran.
void DependenciesOfM3(appframework::ext::IFrameworkPluginDependencies* dependencies) {
  dependencies->AddDependencies(u"p3", {});
}

void DependenciesOfM4(appframework::ext::IFrameworkPluginDependencies* dependencies) {
  // The needed plug-in comes from another module, m1, so this dependency crosses modules.
  dependencies->AddDependencies(kP4, {kP1});
}

void EnumerateM4() {
  RecordEnumeration<kM4>();
  appframework::ext::CPluginRegistry::GetInstance()->RegisterPlugin(
      kP4, u"Plug-in four",
      appframework::ext::CPluginRegistry::Instantiator(
          new appframework::ext::TDynamicInstantiatorImpl<CFixturePlugin<kP4>,
                                                          appframework::CPlugin>()),
      true);
}

void DependenciesOfM5(appframework::ext::IFrameworkPluginDependencies* dependencies) {
  // No fixture module declares or registers "zzz", so this dependency cannot be met from the
  // table.
  dependencies->AddDependencies(u"p5", {u"zzz"});
}

constexpr char16_t kM6[] = u"m6";

void EnumerateM6() {
  static bool failed = false;
  // Recorded before the throw, so the failed run counts as well: after a failure and a second run
  // the list holds m6 twice.
  RecordEnumeration<kM6>();
  if (!failed) {
    // Set before throwing; otherwise every later run would throw too.
    failed = true;
    throw std::runtime_error("m6 fails the first time");
  }
}

}  // namespace

void RegisterPluginModule(const std::u16string& moduleName, const SPluginModuleEntries& entries) {
  const auto add = [&](const char16_t* name, sgutil::ProcedureAddress address) {
    // An entry that is null is left unregistered instead of being registered as a null address, so
    // a lookup can tell that the module lacks it.
    if (address != nullptr)
      sgutil::CDynamicModuleLoader::RegisterStaticProcedure(moduleName, name, address, true);
  };
  // The entries have different signatures but are stored as one generic function pointer. Whoever
  // fetches one must cast it back to its exact type before calling it.
  add(appframework::ext::kGetFrameworkPluginVersionExport,
      reinterpret_cast<sgutil::ProcedureAddress>(entries.getVersion));
  add(sgutil::kIsSystemCompatibleExport,
      reinterpret_cast<sgutil::ProcedureAddress>(entries.isSystemCompatible));
  add(appframework::ext::kGetFrameworkPluginDependenciesExport,
      reinterpret_cast<sgutil::ProcedureAddress>(entries.getDependencies));
  add(appframework::ext::kEnumerateFrameworkPluginsExport,
      reinterpret_cast<sgutil::ProcedureAddress>(entries.enumerate));
}

void RegisterFixturePluginModules() {
  static bool registered = false;
  // The flag lasts for the process, so several tests can each ask for the table without
  // registering a module twice.
  if (registered) return;
  registered = true;
  RegisterPluginModule(kM1, {&GetVersion<2, 4>, nullptr, nullptr, &EnumerateM1});
  RegisterPluginModule(kM2, {&GetVersion<2, 5>, nullptr, nullptr, &RecordEnumeration<kM2>});
  RegisterPluginModule(
      kM3, {&GetVersion<2, 4>, &Incompatible, &DependenciesOfM3, &RecordEnumeration<kM3>});
  RegisterPluginModule(kM4, {&GetVersion<2, 4>, nullptr, &DependenciesOfM4, &EnumerateM4});
  RegisterPluginModule(kM5,
                       {&GetVersion<2, 4>, nullptr, &DependenciesOfM5, &RecordEnumeration<kM5>});
}

// Does not register the fixture table itself: m6 follows m1 to m5 only when
// RegisterFixturePluginModules was called first.
void RegisterPluginModuleFailingOnce() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterPluginModule(kM6, {&GetVersion<2, 4>, nullptr, nullptr, &EnumerateM6});
}

// Returns a copy, so a list taken before a load can be compared with one taken after it.
std::vector<std::u16string> FixtureModulesEnumerated() { return Enumerated(); }

int FixturePluginsMade(const std::u16string& id) {
  // Looks the id up with find, since operator[] would add an entry for an id that was never made.
  const auto found = Made().find(id);
  return found == Made().end() ? 0 : found->second;
}

int FixturePluginStarts(const std::u16string& id) {
  const auto found = Starts().find(id);
  return found == Starts().end() ? 0 : found->second;
}

}  // namespace pluginmodules

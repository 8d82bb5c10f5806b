/*
 * Enters two fake research configuration modules in the dynamic module loader's static procedure
 * table, so that code looking up their exports reaches the functions here. Those functions read
 * one shared state at the moment they are called, so a test changes their answers by replacing the
 * state, without registering again.
 */
#include "testconfigurationmodule.h"

#include "sgutil/files/dynamicmoduleloader.h"
#include "sgutil/messages/moduleprotocol.h"
#include "ure/config/researchconfiguration.h"
#include "ure/config/ureconfiguration.h"

namespace uretest {

namespace {

STestModule g_module;

class CTestCreator : public ure::IResearchConfigurationCreator {
 public:
  CTestCreator(sgutil::CSession* session, std::u16string id)
      : m_session(session), m_id(std::move(id)) {}
  std::u16string GetId() override { return m_id; }
  bool IsConfigurationSupported(const std::u16string& id) override { return id == m_id; }
  sgutil::TMngPointer<ure::IResearchConfiguration> CreateResearchConfiguration(
      const std::u16string&) override {
    return sgutil::TMngPointer<ure::IResearchConfiguration>(
        new ure::CResearchConfiguration(m_session, true, false));
  }

 private:
  sgutil::CSession* m_session;
  std::u16string m_id;
};

void Version(int32_t* major, int32_t* minor) {
  *major = g_module.major;
  *minor = g_module.minor;
}

int32_t Compatible(int32_t major, int32_t minor) {
  // Zero means not compatible whatever version is passed; otherwise the program's own check
  // decides.
  return g_module.compatible ? sgutil::IsSystemCompatible(major, minor) : 0;
}

void EnumerateCreators(sgutil::CSession* session,
                       ure::IEnumerateResearchConfigurationCreatorCallback* callback) {
  for (const std::u16string& name : g_module.creators) {
    // The name "a" is handed over with a creator that supports just the id "a.id".
    callback->AddResearchConfigurationCreator(
        name,
        sgutil::TMngPointer<ure::IResearchConfigurationCreator>(
            new CTestCreator(session, name + u".id")),
        false);
  }
}

void EnumerateAssociations(sgutil::CSession*,
                           ure::IEnumerateConfigurationIdAssociationCallback* callback) {
  for (const auto& [id, creator] : g_module.associations) {
    callback->AddConfigurationIdAssociation(id, creator);
  }
}

void Register() {
  // The initializer of a function-local static runs once, so later calls of SetTestModule replace
  // the answers without adding entries to the table.
  static const bool registered = [] {
    const auto add = [](const char16_t* module, const char16_t* exportName, auto function) {
      // The cast drops the signature, so each function must keep the parameters that callers of
      // its export expect; the compiler no longer checks them.
      sgutil::CDynamicModuleLoader::RegisterStaticProcedure(
          module, exportName, reinterpret_cast<sgutil::ProcedureAddress>(function), true);
    };
    for (const char16_t* module : {kTestModuleName, kAssociationsOnlyModuleName}) {
      add(module, sgutil::kResearchConfigurationModuleKind.versionExport, &Version);
      add(module, sgutil::kIsSystemCompatibleExport, &Compatible);
      add(module, ure::kEnumerateConfigurationIdAssociationsExport, &EnumerateAssociations);
    }
    add(kTestModuleName, ure::kEnumerateResearchConfigurationCreatorsExport, &EnumerateCreators);
    return true;
  }();
  (void)registered;
}

}  // namespace

void SetTestModule(const STestModule& module) {
  Register();
  g_module = module;
}

}  // namespace uretest

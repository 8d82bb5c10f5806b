/*
 * Exercises a registry that joins two tables: creators under their names, and configuration ids
 * associated with those names. An id leads to a configuration when it has an association and the
 * creator named there is registered, so the tests fill both sides and then query. The module tests
 * describe a module with SetTestModule, let LoadUREConfigurationModule apply it to a registry and
 * check what arrived; a refused module must leave nothing behind. The default id stays empty until
 * the session's own id is associated.
 */
#include "ure/config/ureconfiguration.h"

#include <gtest/gtest.h>

#include "sgutil/sessions/sessionmanager.h"
#include "testconfigurationmodule.h"
#include "testenvironment/messageof.h"
#include "testenvironment/tracecollector.h"
#include "ure/config/uresystem.h"
#include "ure/config/uresystemresearchconfigurationcreator.h"

namespace {

using testenvironment::MessageOf;
using uretest::STestModule;

class ResearchConfigurationRegistry : public testing::Test {
 protected:
  // Declared before m_registry because members are initialised in declaration order and the
  // registry's initialiser reads this pointer.
  sgutil::CSession* m_session = sgutil::CSessionManager::GetInstance().GetSession(u"registry");
  ure::CUREConfiguration m_registry{m_session};
  uretest::CTestModuleReset m_moduleReset;

  // Gives a new creator on each call, and each creator hands out its own configuration object; the
  // first test tells two creators apart by that.
  sgutil::TMngPointer<ure::IResearchConfigurationCreator> BuiltInCreator() {
    return sgutil::TMngPointer<ure::IResearchConfigurationCreator>(
        new ure::CURESystemResearchConfigurationCreator(
            m_session, ure::MakeSessionConfigurationId(*m_session)));
  }
};

TEST_F(ResearchConfigurationRegistry, NamesAndIdsAreRegisteredOnce) {
  m_registry.RegisterCreator(ure::kURESystemCreatorName, BuiltInCreator(), true);
  const sgutil::TMngPointer<ure::IResearchConfigurationCreator> second = BuiltInCreator();
  EXPECT_EQ(MessageOf<ure::CUREConfigurationCreatorExistsException>(
                [&] { m_registry.RegisterCreator(ure::kURESystemCreatorName, second, true); }),
            "URESystemRsConfigCreator creator already exists.");
  const std::u16string id = ure::MakeSessionConfigurationId(*m_session);
  EXPECT_EQ(id, u"[RESEARCH_FROM_SESSION]:registry");
  EXPECT_EQ(m_registry.GetDefaultConfigurationId(), u"");
  m_registry.AddAssociation(id, ure::kURESystemCreatorName);
  EXPECT_EQ(MessageOf<ure::CUREConfigurationAssocExistsException>(
                [&] { m_registry.AddAssociation(id, u"other"); }),
            "[RESEARCH_FROM_SESSION]:registry association already exists.");
  EXPECT_EQ(m_registry.GetDefaultConfigurationId(), id);
  EXPECT_TRUE(m_registry.HasResearchConfiguration(id));
  // The first creator stayed: it hands out its one configuration.
  const auto configuration = m_registry.GetResearchConfiguration(id);
  EXPECT_EQ(m_registry.GetResearchConfiguration(id).Get(), configuration.Get());
  // For the same id the second creator makes another object, so unequal pointers show that the
  // registry did not switch creators.
  EXPECT_NE(second->CreateResearchConfiguration(id).Get(), configuration.Get());
}

TEST_F(ResearchConfigurationRegistry, AnIdOfAnUnknownCreatorIsNoConfiguration) {
  // An association may name a creator that is not registered. The gap shows at lookup: the Has
  // call answers false, while the Get call throws with the id in its message.
  m_registry.AddAssociation(u"orphan", u"never registered");
  EXPECT_FALSE(m_registry.HasResearchConfiguration(u"orphan"));
  EXPECT_FALSE(m_registry.HasResearchConfiguration(u"never associated"));
  EXPECT_EQ(MessageOf<ure::CUREConfigurationResearchConfigurationNotFoundException>(
                [&] { m_registry.GetResearchConfiguration(u"orphan"); }),
            "orphan research configuration was not found.");
  // Other ids do not make the session's own the default.
  EXPECT_EQ(m_registry.GetDefaultConfigurationId(), u"");
}

TEST_F(ResearchConfigurationRegistry, OnlyAModuleOfVersionOnePointOneThatIsCompatibleIsUsed) {
  struct SRow {
    const char* name;
    int major;
    int minor;
    bool compatible;
    bool used;
  };
  // Each row after the first departs from it in one respect. The 1.2 row shows that 1.1 is not a
  // minimum: a higher minor number is refused as well.
  const SRow rows[] = {
      {"1.1", 1, 1, true, true},
      {"1.2", 1, 2, true, false},
      {"2.1", 2, 1, true, false},
      {"incompatible", 1, 1, false, false},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row needs a registry of its own; in a shared one, Test.id from the 1.1 row would still
    // be found in the rows that expect false.
    ure::CUREConfiguration registry(m_session);
    STestModule module;
    module.major = row.major;
    module.minor = row.minor;
    module.compatible = row.compatible;
    module.creators = {u"Test"};
    module.associations = {{u"Test.id", u"Test"}};
    uretest::SetTestModule(module);
    EXPECT_EQ(ure::LoadUREConfigurationModule(registry, uretest::kTestModuleName), row.used);
    EXPECT_EQ(registry.HasResearchConfiguration(u"Test.id"), row.used);
  }
  // A module without the version export is no research module.
  ure::CUREConfiguration registry(m_session);
  EXPECT_FALSE(ure::LoadUREConfigurationModule(registry, u"no such built-in module"));
}

TEST_F(ResearchConfigurationRegistry, AModuleMayAssociateIdsWithOtherCreators) {
  m_registry.RegisterCreator(ure::kURESystemCreatorName, BuiltInCreator(), true);
  STestModule module;
  module.major = module.minor = 1;
  const std::u16string id = ure::MakeSessionConfigurationId(*m_session);
  // The module brings no creator, so its id resolves through the built-in one registered above;
  // without that step the lookup below would answer false.
  module.associations = {{id, ure::kURESystemCreatorName}};
  uretest::SetTestModule(module);
  EXPECT_TRUE(ure::LoadUREConfigurationModule(m_registry, uretest::kAssociationsOnlyModuleName));
  EXPECT_TRUE(m_registry.HasResearchConfiguration(id));
  EXPECT_EQ(m_registry.GetDefaultConfigurationId(), id);
}

TEST_F(ResearchConfigurationRegistry, AModuleThatFailsHalfwayLeavesTheRegistryAsBefore) {
  m_registry.RegisterCreator(ure::kURESystemCreatorName, BuiltInCreator(), true);
  const std::u16string id = ure::MakeSessionConfigurationId(*m_session);
  // An entry made before the load lets the test tell undoing the module's additions from emptying
  // the registry.
  m_registry.AddAssociation(id, ure::kURESystemCreatorName);
  STestModule module;
  module.major = module.minor = 1;
  // Its second creator takes the built-in creator's name.
  module.creators = {u"Test", ure::kURESystemCreatorName};
  module.associations = {{u"Test.id", u"Test"}};
  uretest::SetTestModule(module);
  // Test is free but the built-in creator's name is taken, so the load fails on the second name.
  // Test.id must be unknown afterwards, and the earlier id still known.
  EXPECT_FALSE(ure::LoadUREConfigurationModule(m_registry, uretest::kTestModuleName));
  EXPECT_FALSE(m_registry.HasResearchConfiguration(u"Test.id"));
  EXPECT_TRUE(m_registry.HasResearchConfiguration(id));
  // The names it took are free again.
  m_registry.RegisterCreator(u"Test", BuiltInCreator(), false);
  // No EXPECT is needed: had the name or the id stayed behind, these calls would throw their
  // exists exception and fail the test.
  m_registry.AddAssociation(u"Test.id", u"Test");
}

// The library stays loaded while the registry and the configurations hold
// code of it: with the library unloaded, these calls would run freed code.
TEST_F(ResearchConfigurationRegistry, CreatorsOfALibraryModuleStayUsable) {
  const std::string path = URE_TEST_PLUGIN;
  ASSERT_TRUE(
      ure::LoadUREConfigurationModule(m_registry, std::u16string(path.begin(), path.end())));
  ASSERT_TRUE(m_registry.HasResearchConfiguration(u"plugin.id"));
  sgutil::TMngPointer<ure::IResearchConfiguration> configuration =
      m_registry.GetResearchConfiguration(u"plugin.id");
  EXPECT_TRUE(configuration->GetCreationFlag());
  EXPECT_TRUE(configuration->Open(ure::GetCollectionIDProvider()));
  EXPECT_TRUE(configuration->IsOpen());
}

TEST_F(ResearchConfigurationRegistry, AModulePassedOverIsTracedWithItsNameAndReason) {
  testenvironment::CTracingSandbox tracing;
  testenvironment::CTraceCollector collector;
  STestModule module;
  module.major = 1;
  module.minor = 2;
  uretest::SetTestModule(module);
  ure::LoadUREConfigurationModule(m_registry, uretest::kTestModuleName);
  // Each load removes the reason of the one before: 1.2 becomes 1.1 but incompatible, then
  // compatible with the creator name Test given twice. That way each load gets as far as the next
  // check.
  module.minor = 1;
  module.compatible = false;
  uretest::SetTestModule(module);
  ure::LoadUREConfigurationModule(m_registry, uretest::kTestModuleName);
  module.compatible = true;
  module.creators = {u"Test", u"Test"};
  uretest::SetTestModule(module);
  ure::LoadUREConfigurationModule(m_registry, uretest::kTestModuleName);
  const std::vector<std::u16string> expected = {
      u"\\\\ure\\Initialization: Research configuration component uretestconfiguration was "
      u"not used: its version is not 1.1.",
      u"\\\\ure\\Initialization: Research configuration component uretestconfiguration was "
      u"not used: it is not compatible with this system.",
      u"\\\\ure\\Initialization: Research configuration component uretestconfiguration was "
      u"not used: Test creator already exists.",
  };
  // The whole list is compared, so an extra trace or another order fails as well.
  EXPECT_EQ(collector.Collect(), expected);
}

}  // namespace

/*
 * Starts the research engine for a session and checks what the lookup functions answer afterwards.
 * A start gathers configurations from the library list in the session's research data and from the
 * test module; if it finds some, a registry is stored for the session and lookups go there,
 * otherwise they throw. Tests of the fixture call Open first, then prepare data and module, and
 * start last, because a start works with what is there at that moment.
 */
#include "ure/config/uresystem.h"

#include <gtest/gtest.h>

#include <optional>

#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenksystem/sessionunit.h"
#include "fenkunit/systemfiles.h"
#include "platform/system/utf.h"
#include "sgutil/sessions/session.h"
#include "sgutil/sessions/sessionmanager.h"
#include "testconfigurationmodule.h"
#include "testenvironment/messageof.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/config/ureconfiguration.h"
#include "ureformats/publication/parsekeys.h"

namespace {

using testenvironment::MessageOf;

// A started FENK session with research data. The engine keeps a registry
// per session for the rest of the process, so each session name serves one
// kind of test: kTestSessionName starts that find configurations,
// kSecondTestSessionName a start that finds none.
class ResearchEngineStart : public testing::Test {
 protected:
  // The body runs after the members are constructed, so the unit is in place before the system is
  // initialised, and both precede the session that Open opens.
  ResearchEngineStart() { fenk::InitializeFENKSystem(); }

  sgutil::CSession* Open(const std::u16string& name) {
    m_holder.Open(name);
    m_research.emplace(m_holder.GetSession());
    return m_holder.GetSession();
  }
  // Valid after Open; until then the optional is empty and must not be dereferenced.
  testenvironment::CResearchDataAccess& Research() { return *m_research; }

  // Destruction runs in reverse order: the data access goes before the session it was built on,
  // and the session holder before the unit.
  fenksystem::CSessionFENKUnit m_unit;
  uretest::CTestModuleReset m_moduleReset;
  fenk::CFENKSystemSession m_holder;
  std::optional<testenvironment::CResearchDataAccess> m_research;
};

// A module that associates an id with the built-in creator.
void SetAssociatingModule() {
  uretest::STestModule module;
  module.major = module.minor = 1;
  module.associations = {{u"module.id", ure::kURESystemCreatorName}};
  uretest::SetTestModule(module);
}

TEST_F(ResearchEngineStart, ALibraryListGivesTheSessionsConfigurationSharedByAllCallers) {
  sgutil::CSession* session = Open(fenksystem::kTestSessionName);
  // Stored on Windows, the name's case is the file system's business.
  Research().Put("RESEARCH", "LIBRARIES.LIST", "");
  SetAssociatingModule();
  ASSERT_TRUE(ure::InitializeResearchConfigurations(session));

  const std::u16string id = ure::GetDefaultResearchConfigurationId(session);
  EXPECT_EQ(id, u"[RESEARCH_FROM_SESSION]:" + session->GetID());
  EXPECT_TRUE(ure::HasResearchConfiguration(session, id));
  EXPECT_TRUE(ure::HasResearchConfiguration(id));
  EXPECT_FALSE(ure::HasResearchConfiguration(session, u"named by no association"));
  const auto first = ure::GetResearchConfiguration(session, id, true);
  // Found by the id alone, without the session, and still the same object.
  const auto second = ure::GetResearchConfiguration(id, true);
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_TRUE(first->IsOpen());
  EXPECT_FALSE(first->GetCreationFlag());
  EXPECT_EQ(MessageOf<ure::CUREConfigurationResearchConfigurationNotFoundException>(
                [&] { ure::GetResearchConfiguration(session, u"other", false); }),
            "other research configuration was not found.");

  // A second start replaces the registry; what was handed out stays valid.
  Research().Remove("RESEARCH", "LIBRARIES.LIST");
  // True although the list is gone, since the module's id is still found. The session's own id
  // came with the list, so the default is now empty.
  EXPECT_TRUE(ure::InitializeResearchConfigurations(session));
  EXPECT_EQ(ure::GetDefaultResearchConfigurationId(session), u"");
  EXPECT_FALSE(ure::HasResearchConfiguration(session, id));
  EXPECT_TRUE(first->IsOpen());
}

TEST_F(ResearchEngineStart, WithoutListAndModuleNothingIsStored) {
  sgutil::CSession* session = Open(fenksystem::kSecondTestSessionName);
  EXPECT_FALSE(ure::InitializeResearchConfigurations(session));
  EXPECT_EQ(MessageOf<ure::CUREConfigurationResearchConfigurationNotFoundException>(
                [&] { ure::GetDefaultResearchConfigurationId(session); }),
            platform::ToUtf8(session->GetID()) + " did not contain any research configurations.");
  // With no registry stored, even this question throws; with one, an unknown id gives false, as in
  // the test above.
  EXPECT_THROW(ure::HasResearchConfiguration(session, u"x"),
               ure::CUREConfigurationResearchConfigurationNotFoundException);
}

TEST_F(ResearchEngineStart, TheUnitShipsTheResearchKeywords) {
  Open(fenksystem::kTestSessionName);
  const std::vector<fenk::CFENKString>& keys = ure::GetParseKeys();
  ASSERT_EQ(keys.size(), ure::kParseKeyCount);
  EXPECT_EQ(keys[1], fenkunit::LatinCodes("Title"));
  EXPECT_EQ(keys[138], fenkunit::LatinCodes("Collection symbol"));
}

TEST(ResearchEngineStartOutsideASession, ASessionThatIsNotStartedHasNoEngine) {
  sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetSession(u"never started");
  EXPECT_FALSE(ure::InitializeResearchConfigurations(session));
  EXPECT_THROW(ure::GetUREConfiguration(session),
               ure::CUREConfigurationResearchConfigurationNotFoundException);
}

TEST(CollectionIDProvider, CountsFromOneAndIsSharedByTheProcess) {
  const auto provider = ure::GetCollectionIDProvider();
  EXPECT_EQ(provider.Get(), ure::GetCollectionIDProvider().Get());
  // The provider serves the whole process, so other tests may have taken ids before. The test
  // therefore asks for at least 1 and for a step of one, not for exact numbers.
  const uint32_t first = provider->GetNextID();
  EXPECT_GE(first, 1u);
  EXPECT_EQ(provider->GetNextID(), first + 1);
}

}  // namespace

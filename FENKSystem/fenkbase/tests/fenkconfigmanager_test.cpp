#include "fenkbase/system/fenkconfigmanager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "childprocess/childprogram.h"
#include "configtestutil.h"
#include "fenkbase/internal/sessionkeyreplacement.h"
#include "fenkunit/fenkunit.h"
#include "sgutil/registry/registry.h"

namespace {

using fenk::CFENKConfigManager;
using fenkbase::tests::Expand;
using fenkunit::CFENKUnit;
using fenkunit::SSession;
using sgutil::kRegistryMachine;
using sgutil::kRegistryUser;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// A session as an installer writes it: its modification id and the data
// folder of the system files.
SSession InstalledSession(const std::u16string& name, const std::u16string& id) {
  SSession session(name, id);
  session.locations = {{u"DAS Location", u"das"}};
  session.dasKeys = {{u"SYSTEM_TEXT", u"FENKFileCreator (Single)", u"system"}};
  return session;
}

std::vector<std::u16string> SessionNames(const CFENKConfigManager& manager,
                                         std::initializer_list<std::u16string> candidates) {
  std::vector<std::u16string> present;
  for (const std::u16string& name : candidates) {
    if (manager.HasSession(name)) present.push_back(name);
  }
  return present;
}

std::u16string UserAutoLoad() {
  std::u16string name;
  sgutil::CRegistry(kRegistryUser, u"Software\\Sorrelgate\\FENK\\System\\2.4\\Configurations",
                    sgutil::kRegistryRead)
      .GetStringValue(u"AutoLoad", name);
  return name;
}

class FENKConfigManagerTest : public testing::Test {
 protected:
  // Machine sessions "A" (with the unit's folder) and "B", both with DAS
  // keys, and "B" the installed default; the user has no FENK
  // configuration.
  void InstallAAndB() {
    SSession a = InstalledSession(u"A", u"1");
    a.dasKeys->push_back({u"UNIT", u"FENKFileCreator (Single)", m_unit.GetUnitFolder()});
    m_unit.WriteSession(kRegistryMachine, a);
    m_unit.WriteSession(kRegistryMachine, InstalledSession(u"B", u"7"));
    m_unit.SetAutoLoad(kRegistryMachine, u"B");
  }

  static std::string Dump(int compartment, const std::u16string& session) {
    return CFENKUnit::DumpRegistry(compartment, CFENKUnit::SessionKeyPath(session));
  }
  static std::string DumpBoth() {
    return CFENKUnit::DumpRegistry(kRegistryMachine) + "--\n" +
           CFENKUnit::DumpRegistry(kRegistryUser);
  }

  CFENKUnit m_unit;
};

TEST_F(FENKConfigManagerTest, CopiesEveryMachineSessionForANewUser) {
  InstallAAndB();
  const CFENKConfigManager manager;

  EXPECT_EQ(manager.GetDefaultSessionName(), u"B");
  EXPECT_EQ(UserAutoLoad(), u"B");
  EXPECT_THAT(SessionNames(manager, {u"A", u"B", u"a", u"b"}), ElementsAre(u"A", u"B"));
  EXPECT_EQ(Dump(kRegistryUser, u"A"), Expand(R"x(key "$CONFIG\A"
  "DAS Location" = "das"
  "" = "1"
key "$CONFIG\A\DAS Keys"
key "$CONFIG\A\DAS Keys\PERSONAL"
  "Creator" = "FENKFileCreator (Single)"
  "Value" = "$UNIT\USER\$USER"
key "$CONFIG\A\DAS Keys\SYSTEM_TEXT"
  "Creator" = "FENKFileCreator (Single)"
  "Value" = "system"
key "$CONFIG\A\DAS Keys\TEMP_CACHE_FILE"
  "Creator" = "FENKFileCreator (Single)"
  "Value" = "$TMP\FENK\Cache"
key "$CONFIG\A\DAS Keys\TEMP_FILE"
  "Creator" = "FENKFileCreator (Single)"
  "Value" = "$TMP\FENK"
key "$CONFIG\A\DAS Keys\UNIT"
  "Creator" = "FENKFileCreator (Single)"
  "Value" = "$UNIT"
)x",
                                              m_unit));
  EXPECT_EQ(Dump(kRegistryUser, u"B"), Expand(R"x(key "$CONFIG\B"
  "DAS Location" = "das"
  "" = "7"
key "$CONFIG\B\DAS Keys"
key "$CONFIG\B\DAS Keys\PERSONAL"
  "Creator" = "FENKFileCreator (Single)"
  "Value" = "$DATA\Sorrelgate\USER\$USER"
key "$CONFIG\B\DAS Keys\SYSTEM_TEXT"
  "Creator" = "FENKFileCreator (Single)"
  "Value" = "system"
key "$CONFIG\B\DAS Keys\TEMP_CACHE_FILE"
  "Creator" = "FENKFileCreator (Single)"
  "Value" = "$TMP\FENK\Cache"
key "$CONFIG\B\DAS Keys\TEMP_FILE"
  "Creator" = "FENKFileCreator (Single)"
  "Value" = "$TMP\FENK"
)x",
                                              m_unit));
  // The machine compartment is the installer's: nothing was added to it.
  EXPECT_THAT(CFENKUnit::DumpRegistry(kRegistryMachine), Not(HasSubstr("PERSONAL")));
  EXPECT_THAT(CFENKUnit::DumpRegistry(kRegistryMachine), Not(HasSubstr("DeleteSessions")));
  EXPECT_THAT(CFENKUnit::DumpRegistry(kRegistryUser), Not(HasSubstr("Backups")));

  std::vector<std::u16string> folders = {u"kept"};
  EXPECT_EQ(manager.GetUserDASFolders(u"A", folders), 4u);
  const std::u16string unit = m_unit.GetUnitFolder();
  const std::u16string temp = m_unit.GetTempFolder();
  EXPECT_THAT(folders, ElementsAre(u"kept", unit + u"\\USER\\" + sgutil::GetCurrentUserName(),
                                   temp + u"\\FENK\\Cache", temp + u"\\FENK", unit));
  EXPECT_EQ(manager.GetUserDASFolders(u"a", folders), 0u);
  EXPECT_EQ(folders.size(), 5u);
}

TEST_F(FENKConfigManagerTest, ASecondConstructionChangesNothing) {
  InstallAAndB();
  { const CFENKConfigManager first; }
  const std::string before = DumpBoth();
  const CFENKConfigManager second;
  EXPECT_EQ(DumpBoth(), before);
  EXPECT_EQ(second.GetDefaultSessionName(), u"B");
  EXPECT_THAT(SessionNames(second, {u"A", u"B"}), ElementsAre(u"A", u"B"));
}

TEST_F(FENKConfigManagerTest, CarriesOutPendingDeletionsOfTheMachine) {
  InstallAAndB();
  m_unit.WriteSession(kRegistryUser, InstalledSession(u"Mine", u"3"));
  m_unit.WriteSession(kRegistryUser, InstalledSession(u"Kept", u"3"));
  { const CFENKConfigManager first; }
  m_unit.RequestSessionDeletion(u"A", u"1");     // the current id: deleted
  m_unit.RequestSessionDeletion(u"B", u"6");     // changed since: request dropped
  m_unit.RequestSessionDeletion(u"Mine", u"3");  // only the user's, same id: deleted
  m_unit.RequestSessionDeletion(u"Kept", u"4");  // only the user's, other id: stays

  const CFENKConfigManager manager;
  EXPECT_THAT(SessionNames(manager, {u"A", u"B", u"Mine", u"Kept"}), ElementsAre(u"B", u"Kept"));
  EXPECT_EQ(Dump(kRegistryMachine, u"A"), "");
  EXPECT_EQ(Dump(kRegistryUser, u"A"), "");
  EXPECT_NE(Dump(kRegistryMachine, u"B"), "");
  const std::string requests = CFENKUnit::DumpRegistry(
      kRegistryMachine, u"Software\\Sorrelgate\\FENK\\System\\2.4\\DeleteSessions");
  EXPECT_THAT(requests, HasSubstr("\"A\" = \"1\""));
  EXPECT_THAT(requests, Not(HasSubstr("\"B\"")));
  EXPECT_THAT(requests, HasSubstr("\"Mine\" = \"3\""));
  EXPECT_THAT(requests, HasSubstr("\"Kept\" = \"4\""));
}

TEST_F(FENKConfigManagerTest, ANewMachineCopyReplacesTheUsersCopy) {
  m_unit.WriteSession(kRegistryMachine, InstalledSession(u"A", u"1"));
  m_unit.WriteSession(kRegistryMachine, InstalledSession(u"B", u"7"));
  m_unit.SetAutoLoad(kRegistryMachine, u"A");
  { const CFENKConfigManager first; }
  const std::string copyOfA = Dump(kRegistryUser, u"A");
  // The user changes the copy and picks another default.
  sgutil::CRegistry(kRegistryUser, CFENKUnit::SessionKeyPath(u"A"), sgutil::kRegistryWrite)
      .SetStringValue(u"DAS Location", u"mine");
  m_unit.SetAutoLoad(kRegistryUser, u"B");
  EXPECT_EQ(CFENKConfigManager().GetDefaultSessionName(), u"B");

  m_unit.WriteSession(kRegistryMachine, InstalledSession(u"A", u"2"));
  const CFENKConfigManager manager;
  EXPECT_EQ(manager.GetDefaultSessionName(), u"A");
  EXPECT_EQ(UserAutoLoad(), u"A");
  std::string expected = copyOfA;
  expected.replace(expected.find("\"\" = \"1\""), 8, "\"\" = \"2\"");
  EXPECT_EQ(Dump(kRegistryUser, u"A"), expected);
}

TEST_F(FENKConfigManagerTest, ChoosesTheDefaultSession) {
  struct SInstalled {
    int compartment;
    std::u16string name;
    std::u16string id;
  };
  // clang-format off
  const struct {
    const char* name;
    std::vector<SInstalled> sessions;
    std::u16string machineAutoLoad;
    std::u16string userAutoLoad;
    std::u16string expected;
    bool listed;
  } cases[] = {
      {"the user's default while the machine's default is current",
       {{kRegistryMachine, u"A", u"1"}, {kRegistryUser, u"A", u"1"}, {kRegistryUser, u"Mine", u"5"}},
       u"A", u"Mine", u"Mine", true},
      {"the machine's default when the user lacks it",
       {{kRegistryMachine, u"A", u"1"}, {kRegistryUser, u"Mine", u"5"}},
       u"A", u"Mine", u"A", true},
      {"the machine's default when the user's copy of it is outdated",
       {{kRegistryMachine, u"A", u"2"}, {kRegistryUser, u"A", u"1"}, {kRegistryUser, u"Mine", u"5"}},
       u"A", u"Mine", u"A", true},
      {"the first session when neither names one",
       {{kRegistryMachine, u"Second", u"1"}, {kRegistryUser, u"First", u"1"}},
       u"", u"", u"First", true},
      {"none without sessions", {}, u"", u"", u"", false},
      {"a user's default that is gone stays without a machine default",
       {{kRegistryMachine, u"A", u"1"}},
       u"", u"Gone", u"Gone", false},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CFENKUnit unit;
    for (const SInstalled& session : c.sessions) {
      unit.WriteSession(session.compartment, InstalledSession(session.name, session.id));
    }
    if (!c.machineAutoLoad.empty()) unit.SetAutoLoad(kRegistryMachine, c.machineAutoLoad);
    if (!c.userAutoLoad.empty()) unit.SetAutoLoad(kRegistryUser, c.userAutoLoad);
    const CFENKConfigManager manager;
    EXPECT_EQ(manager.GetDefaultSessionName(), c.expected);
    EXPECT_EQ(manager.HasSession(c.expected), c.listed);
  }
}

TEST_F(FENKConfigManagerTest, KeepsUserSessionsAndCopiesThatNoIdMakesOutdated) {
  m_unit.WriteSession(kRegistryMachine, InstalledSession(u"NoId", u""));
  SSession mine = InstalledSession(u"NoId", u"user's");
  mine.locations = {{u"DAS Location", u"mine"}};
  m_unit.WriteSession(kRegistryUser, mine);
  m_unit.WriteSession(kRegistryUser, InstalledSession(u"Own", u"1"));
  const std::string before = CFENKUnit::DumpRegistry(kRegistryUser);

  const CFENKConfigManager manager;
  EXPECT_THAT(SessionNames(manager, {u"NoId", u"Own"}), ElementsAre(u"NoId", u"Own"));
  EXPECT_FALSE(manager.IsUserSessionOutdated(u"NoId"));
  EXPECT_EQ(CFENKUnit::DumpRegistry(kRegistryUser), before);
}

TEST_F(FENKConfigManagerTest, KnowsMachineSessionsByTheirExactName) {
  InstallAAndB();
  CFENKConfigManager manager;
  EXPECT_TRUE(manager.MachineSessionExists(u"A"));
  EXPECT_FALSE(manager.MachineSessionExists(u"a"));
  EXPECT_FALSE(manager.IsUserSessionOutdated(u"a"));
  for (const std::u16string name : {u"a", u"C"}) {
    EXPECT_THAT(
        [&] { manager.GetMachineSessionConfiguration(name); },
        testing::Throws<fenk::CFENKConfigManagerSessionIDUnavailableException>(testing::Property(
            &std::exception::what, HasSubstr("The session ID was unavailable."))));
    EXPECT_THROW(manager.CopyMachineSessionToUser(name),
                 fenk::CFENKConfigManagerSessionIDUnavailableException);
  }
  EXPECT_FALSE(manager.HasSession(u"C"));
}

TEST_F(FENKConfigManagerTest, WriteUserSessionListsTheSessionOnce) {
  CFENKConfigManager manager;
  sgutil::TMngPointer<sgutil::CConfigEntry> tree(new sgutil::CConfigEntry(u"Session"));
  tree->AddAttribute(u"name", u"New");
  tree->AddAttribute(u"modid", u"1");
  manager.WriteUserSession(*tree);
  manager.WriteUserSession(*tree);
  EXPECT_TRUE(manager.HasSession(u"New"));
  EXPECT_EQ(Dump(kRegistryUser, u"New"), Expand(R"x(key "$CONFIG\New"
  "" = "1"
)x",
                                                m_unit));
  tree->SetAttribute(u"name", u"");
  EXPECT_THROW(manager.WriteUserSession(*tree), fenk::CFENKConfigManagerException);
  EXPECT_FALSE(manager.HasSession(u""));
}

// A process that ended while replacing a copy left it set aside and marked:
// the next manager puts it back before anything else, then brings it up to
// date as usual.
TEST_F(FENKConfigManagerTest, PutsBackACopyThatAnEndedWriterLeftHalfReplaced) {
  InstallAAndB();
  { const CFENKConfigManager first; }
  const std::string copyOfA = Dump(kRegistryUser, u"A");
  const std::u16string backups = fenk::internal::SessionBackupsKeyPath();
  sgutil::CopyRegistryRecursive(kRegistryUser, CFENKUnit::SessionKeyPath(u"A"), kRegistryUser,
                                backups + u"\\A");
  sgutil::CRegistry(kRegistryUser, backups, sgutil::kRegistryWrite).SetStringValue(u"A", u"");
  // Half of the new copy: no id yet, one value.
  sgutil::CRegistry(kRegistryUser, fenk::GetConfigurationsKeyPath(), sgutil::kRegistryWrite)
      .DeleteRegistryRecursive(u"A");
  sgutil::CRegistry(kRegistryUser, CFENKUnit::SessionKeyPath(u"A"),
                    sgutil::kRegistryWrite | sgutil::kRegistryCreate)
      .SetStringValue(u"DAS Location", u"half");
  // An unmarked copy is a leftover of a writer that ended while setting
  // one aside.
  sgutil::CopyRegistryRecursive(kRegistryUser, CFENKUnit::SessionKeyPath(u"B"), kRegistryUser,
                                backups + u"\\B");

  const CFENKConfigManager manager;
  EXPECT_EQ(Dump(kRegistryUser, u"A"), copyOfA);
  EXPECT_EQ(CFENKUnit::DumpRegistry(kRegistryUser, backups), "");
}

// Programs of the user starting at the same moment (four, to make a meeting
// of their writes likely).
TEST_F(FENKConfigManagerTest, ProcessesBuildingManagersAtOnceLeaveOneConsistentCopy) {
  InstallAAndB();
  // More keys make a longer write, for the other process to meet.
  SSession large = InstalledSession(u"A", u"1");
  large.dasKeys->push_back({u"UNIT", u"FENKFileCreator (Single)", m_unit.GetUnitFolder()});
  for (int key = 0; key < 20; ++key) {
    large.dasKeys->push_back({u"KEY" + std::u16string(1, u'A' + key), u"C", u"v"});
  }
  m_unit.WriteSession(kRegistryMachine, large);

  // The children meet in a runtime folder of their own: this process keeps
  // the named mutexes it opened in earlier tests.
  const std::string runtime = (m_unit.GetRoot() / "runtime").string();
  std::filesystem::create_directory(runtime);

  // All are started before any is let go, so that they build at once.
  std::vector<std::unique_ptr<childprocess::ChildProgram>> children;
  for (int child = 0; child < 4; ++child) {
    children.push_back(std::make_unique<childprocess::ChildProgram>(
        FENK_CONFIG_MANAGER_CHILD, std::vector<std::string>{},
        std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime}));
    ASSERT_TRUE(children.back()->Started());
  }
  for (const auto& child : children) EXPECT_TRUE(child->Send("g"));
  for (const auto& child : children) EXPECT_EQ(child->Wait(), 0);

  const std::string after = DumpBoth();
  EXPECT_THAT(after, Not(HasSubstr("Backups")));
  const CFENKConfigManager check;
  EXPECT_EQ(DumpBoth(), after);
  EXPECT_THAT(SessionNames(check, {u"A", u"B"}), ElementsAre(u"A", u"B"));
  const std::string copyOfA = Dump(kRegistryUser, u"A");
  for (const char* key : {"KEYA", "KEYT", "PERSONAL", "TEMP_FILE", "TEMP_CACHE_FILE", "UNIT"}) {
    EXPECT_THAT(copyOfA, HasSubstr(std::string("DAS Keys\\") + key + "\"")) << key;
  }
  EXPECT_THAT(copyOfA, HasSubstr("\"\" = \"1\""));
}

// A test program, or an installation running beside the program, configures
// a session after the manager read the list: the manager still finds it.
TEST_F(FENKConfigManagerTest, ASessionConfiguredAfterTheListWasReadIsFound) {
  CFENKConfigManager manager;
  EXPECT_FALSE(manager.HasSession(u"Late"));
  m_unit.WriteSession(kRegistryUser, InstalledSession(u"Late", u"1"));
  EXPECT_TRUE(manager.HasSession(u"Late"));
  EXPECT_FALSE(manager.HasSession(u"late"));
}

}  // namespace

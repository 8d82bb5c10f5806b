// The session tree: reading a session key, writing a tree back, and the
// completion with the user's own folders.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "configtestutil.h"
#include "fenkbase/system/fenkconfigmanager.h"
#include "fenkunit/fenkunit.h"
#include "platform/files/filesystem.h"
#include "sgutil/registry/profile.h"
#include "sgutil/registry/registry.h"
#include "testenvironment/throwsat.h"

namespace {

using fenk::CFENKConfigManager;
using fenkbase::tests::Expand;
using fenkbase::tests::TreeText;
using fenkunit::SDASKey;
using fenkunit::SSession;
using sgutil::CConfigEntry;
using sgutil::kRegistryMachine;
using sgutil::kRegistryUser;
using sgutil::TMngPointer;

using Attributes = std::vector<std::pair<std::u16string, std::u16string>>;

// Builds session trees by hand or reads them from a registry key, runs the configuration manager's
// read, write and defaults calls on them, and compares the outcome as text. A fixture supplies the
// registry and folders of a FENK unit, so a test first stores a session or changes the unit, then
// makes the call, then dumps the tree or the user's session key. Placeholders such as $UNIT and
// $USER in the expected texts are expanded against that same unit. Child and attribute order
// matters throughout, because the dumps are compared literally and nodes keep the order in which
// they were given.
TMngPointer<CConfigEntry> Node(const std::u16string& name, const Attributes& attributes = {},
                               const std::vector<TMngPointer<CConfigEntry>>& children = {}) {
  TMngPointer<CConfigEntry> node(new CConfigEntry(name));
  for (const auto& [attribute, value] : attributes) node->AddAttribute(attribute, value);
  for (const auto& child : children) node->InsertChild(node->GetChildCount(), child);
  return node;
}

// The missing-key test relies on this throwing rather than returning an empty tree when the user
// has no such session.
TMngPointer<CConfigEntry> ReadUserSession(const std::u16string& name) {
  return CFENKConfigManager::ReadSessionConfiguration(
      kRegistryUser, fenkunit::CFENKUnit::SessionKeyPath(name), name);
}

// Googletest constructs a new fixture object for each test, so registry contents and folders made
// through the unit belong to one test. The cases looped over inside a test do share them, and have
// to overwrite or clean up what an earlier case left.
class SessionConfigurationTest : public testing::Test {
 protected:
  // Covers only the one session's key with its subkeys and values. A session that does not exist
  // gives an empty string, which the failed-write test uses to prove that no partial key stays.
  std::string Dump(const std::u16string& session) const {
    return fenkunit::CFENKUnit::DumpRegistry(kRegistryUser,
                                             fenkunit::CFENKUnit::SessionKeyPath(session));
  }
  std::string Expanded(const std::string& text) const { return Expand(text, m_unit); }

  fenkunit::CFENKUnit m_unit;
};

// Mixes complete entries with ones that lack a creator, a supplier or a value. Reading must keep
// all of them, while writing must drop the DAS, font and table keys without a creator or supplier,
// so changing an entry here affects both kinds of test.
SSession FullSession() {
  SSession session(u"S", u"9");
  session.locations = {{u"DAS Location", u"x;y"}, {u"MMS Location", u""}};
  session.dasKeys = {{u"UNIT", u"C", u"V"}, {u"EMPTY", u"", u"W"}, {u"BARE", u"", u""}};
  session.fontKeys = {{u"F1", u"S", u"v"}};
  session.tableKeys = {{u"T1", u"", u""}};
  return session;
}

// An empty DAS key creator or value gives no attribute at all, so EMPTY becomes name and value
// only and BARE name only. An empty plug-in path is different: it stays as an empty pathlist, so
// that MMS Location remains a known location. An empty default value gives no modid. The DAS keys
// come back as BARE, EMPTY, UNIT although they were stored as UNIT, EMPTY, BARE.
TEST_F(SessionConfigurationTest, ReadsASessionKeyIntoTheTree) {
  SSession bare(u"S");
  bare.resourceKeys = true;
  const struct {
    const char* name;
    SSession session;
    std::string tree;
  } cases[] = {
      {"only a default value", SSession(u"S", u"5"),
       "Session(name=S platform=2.4 modid=5){Plugins}"},
      {"an empty default value", SSession(u"S", u""), "Session(name=S platform=2.4){Plugins}"},
      {"resource keys without font or table keys", bare,
       "Session(name=S platform=2.4){Plugins ResourceKeys}"},
      {"everything", FullSession(),
       "Session(name=S platform=2.4 modid=9){"
       "Plugins{Plugin(name=DAS Location pathlist=x;y) Plugin(name=MMS Location pathlist=)} "
       "DASKeys{DASKey(name=BARE) DASKey(name=EMPTY value=W) DASKey(name=UNIT creator=C value=V)} "
       "ResourceKeys{FontKeys{FontKey(name=F1 supplier=S value=v)} TableKeys{TableKey(name=T1)}}}"},
  };
  // All cases are stored under the same name S in the machine's registry, so each one has to
  // replace what the case before it stored.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_unit.WriteSession(kRegistryMachine, c.session);
    // Taken after the session is stored and compared after the read, this shows that reading
    // changes nothing anywhere in the machine's registry, not just below the session key.
    const std::string before = fenkunit::CFENKUnit::DumpRegistry(kRegistryMachine);
    EXPECT_EQ(TreeText(*CFENKConfigManager::ReadSessionConfiguration(
                  kRegistryMachine, fenkunit::CFENKUnit::SessionKeyPath(u"S"), u"S")),
              c.tree);
    EXPECT_EQ(fenkunit::CFENKUnit::DumpRegistry(kRegistryMachine), before);
  }
}

TEST_F(SessionConfigurationTest, ReadingAMissingKeyFails) {
  EXPECT_THROW(ReadUserSession(u"Missing"), sgutil::CProfileLogicException);
}

// UNIT has creator C and F1 has supplier S, so they are written. EMPTY, BARE and T1 have neither
// and disappear, and as T1 was the only table key, no Table Keys key is made either. The modid 9
// becomes the unnamed default value, and the platform attribute is not stored.
TEST_F(SessionConfigurationTest, WritesWhatTheSystemReadsBackAndDropsKeysWithoutOwner) {
  m_unit.WriteSession(kRegistryMachine, FullSession());
  // The user's old copy goes whole, extra values and keys with it.
  SSession old(u"S", u"1");
  // These names occur nowhere in the new tree, so a write that merged into the old key instead of
  // replacing it would leave them in the dump.
  old.locations = {{u"Old Location", u"o"}};
  old.dasKeys = {{u"OLD", u"C", u"o"}};
  m_unit.WriteSession(kRegistryUser, old);

  // The tree comes from the machine's registry and goes to the user's, so the expected text below
  // covers a full round from one to the other.
  const TMngPointer<CConfigEntry> tree = CFENKConfigManager::ReadSessionConfiguration(
      kRegistryMachine, fenkunit::CFENKUnit::SessionKeyPath(u"S"), u"S");
  CFENKConfigManager::WriteSessionConfiguration(*tree, kRegistryUser);

  EXPECT_EQ(Dump(u"S"), Expanded(R"x(key "$CONFIG\S"
  "DAS Location" = "x;y"
  "MMS Location" = ""
  "" = "9"
key "$CONFIG\S\DAS Keys"
key "$CONFIG\S\DAS Keys\UNIT"
  "Creator" = "C"
  "Value" = "V"
key "$CONFIG\S\Resource Keys"
key "$CONFIG\S\Resource Keys\Font Keys"
key "$CONFIG\S\Resource Keys\Font Keys\F1"
  "Supplier" = "S"
  "Value" = "v"
)x"));
  // Nothing is left aside once the copy is complete.
  EXPECT_THAT(fenkunit::CFENKUnit::DumpRegistry(kRegistryUser),
              testing::Not(testing::HasSubstr("Backups")));
}

// A plug-in without a pathlist attribute is still written, with an empty value, so its name is not
// lost. A child of an unknown kind is passed over without an error, and a missing modid leaves the
// default value unset instead of storing an empty one.
TEST_F(SessionConfigurationTest, WritesNoDefaultValueForATreeWithoutModificationId) {
  const auto tree = Node(u"Session", {{u"name", u"S"}, {u"platform", u"2.4"}},
                         {Node(u"Plugins", {}, {Node(u"Plugin", {{u"name", u"DAS Location"}})}),
                          Node(u"Ignored", {{u"name", u"X"}})});
  CFENKConfigManager::WriteSessionConfiguration(*tree, kRegistryUser);
  EXPECT_EQ(Dump(u"S"), Expanded(R"x(key "$CONFIG\S"
  "DAS Location" = ""
)x"));
}

// The root must be named Session and have a name attribute that is not empty. All three violations
// give the same exception text, even the wrong root that does have a name.
TEST_F(SessionConfigurationTest, RefusesATreeThatIsNoSessionBeforeTouchingTheOldCopy) {
  m_unit.WriteSession(kRegistryUser, FullSession());
  const std::string before = Dump(u"S");
  // Two of the cases carry a well-formed plug-in, so there is something that could have been
  // written had the root been accepted.
  const Attributes plugin = {{u"name", u"P"}, {u"pathlist", u"p"}};
  const struct {
    const char* name;
    TMngPointer<CConfigEntry> root;
  } cases[] = {
      {"another root",
       Node(u"Sessions", {{u"name", u"S"}}, {Node(u"Plugins", {}, {Node(u"Plugin", plugin)})})},
      {"no name",
       Node(u"Session", {{u"modid", u"2"}}, {Node(u"Plugins", {}, {Node(u"Plugin", plugin)})})},
      {"an empty name", Node(u"Session", {{u"name", u""}, {u"modid", u"2"}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT([&] { CFENKConfigManager::WriteSessionConfiguration(*c.root, kRegistryUser); },
                testing::Throws<fenk::CFENKConfigManagerException>(testing::Property(
                    &std::exception::what,
                    testing::HasSubstr("An invalid configuration entry was used. No session name "
                                       "was specified."))));
    // Checked after each refusal, since the cases share one old copy and damage done by one of
    // them would otherwise show up only in a later one.
    EXPECT_EQ(Dump(u"S"), before);
  }
}

// A write that fails half-way, here at a DAS key name longer than the
// registry allows, after the plug-in values were written.
TEST_F(SessionConfigurationTest, AWriteThatFailsHalfWayLeavesTheOldCopy) {
  m_unit.WriteSession(kRegistryUser, FullSession());
  const std::string before = Dump(u"S");
  // The order of the children makes the failure late: the plug-in and the GOOD key come before the
  // 300-character name, so new data already exists when the write throws and has to be undone.
  const auto tree = Node(
      u"Session", {{u"name", u"S"}, {u"modid", u"10"}},
      {Node(u"Plugins", {}, {Node(u"Plugin", {{u"name", u"New Location"}, {u"pathlist", u"n"}})}),
       Node(u"DASKeys", {},
            {Node(u"DASKey", {{u"name", u"GOOD"}, {u"creator", u"C"}}),
             Node(u"DASKey", {{u"name", std::u16string(300, u'K')}, {u"creator", u"C"}})})});
  EXPECT_THROW(CFENKConfigManager::WriteSessionConfiguration(*tree, kRegistryUser),
               sgutil::CProfileLogicException);
  EXPECT_EQ(Dump(u"S"), before);

  // Without an old copy, nothing of the new one stays.
  tree->SetAttribute(u"name", u"New");
  // The same failing tree now goes to a session name the user never had. There is no old copy to
  // bring back, so undoing the write means removing the new key entirely.
  EXPECT_THROW(CFENKConfigManager::WriteSessionConfiguration(*tree, kRegistryUser),
               sgutil::CProfileLogicException);
  EXPECT_EQ(Dump(u"New"), "");
  EXPECT_THAT(fenkunit::CFENKUnit::DumpRegistry(kRegistryUser),
              testing::Not(testing::HasSubstr("Backups")));
}

// The per-user DAS keys of a tree, as text.
std::string UserKeys(const TMngPointer<CConfigEntry>& tree) {
  // FindChild hands the node back through its last argument, which is used only when the call
  // reports success. The text "(none)" keeps a tree without the node apart from one whose DASKeys
  // node is empty.
  TMngPointer<sgutil::IConfigEntry> dasKeys;
  return tree->FindChild(u"DASKeys", false, dasKeys) ? TreeText(*dasKeys) : "(none)";
}

// Missing keys are appended after the existing ones in the order PERSONAL, TEMP_CACHE_FILE,
// TEMP_FILE. On existing nodes only the gaps are filled: TEMP_FILE with value t keeps it and gains
// a creator behind it. Forcing replaces folders but never creators, so PERSONAL with creator X and
// value p becomes X with the unit's folder. Without a unit, forcing leaves p as it is.
TEST_F(SessionConfigurationTest, CompletesThePerUserDASKeys) {
  const std::u16string unit = m_unit.GetUnitFolder();
  // An ordinary file standing where the unit folder should be makes it impossible to create USER
  // below it, which pushes the personal folder back to the application data.
  const std::u16string unitFile = m_unit.WriteFile(u"file", "not a folder");
  const struct {
    const char* name;
    std::vector<SDASKey> keys;
    bool force;
    std::string expected;
  } cases[] = {
      {"no unit: the user's application data",
       {},
       false,
       "DASKeys{DASKey(name=PERSONAL creator=FENKFileCreator (Single) "
       "value=$DATA\\Sorrelgate\\USER\\$USER) "
       "DASKey(name=TEMP_CACHE_FILE creator=FENKFileCreator (Single) value=$TMP\\FENK\\Cache) "
       "DASKey(name=TEMP_FILE creator=FENKFileCreator (Single) value=$TMP\\FENK)}"},
      {"the unit's USER folder",
       {{u"UNIT", u"", unit}},
       false,
       "DASKeys{DASKey(name=UNIT value=$UNIT) "
       "DASKey(name=PERSONAL creator=FENKFileCreator (Single) value=$UNIT\\USER\\$USER) "
       "DASKey(name=TEMP_CACHE_FILE creator=FENKFileCreator (Single) value=$TMP\\FENK\\Cache) "
       "DASKey(name=TEMP_FILE creator=FENKFileCreator (Single) value=$TMP\\FENK)}"},
      {"a unit whose USER folder cannot be made",
       {{u"UNIT", u"", unitFile}},
       false,
       "DASKeys{DASKey(name=UNIT value=$UNIT\\file) "
       "DASKey(name=PERSONAL creator=FENKFileCreator (Single) "
       "value=$DATA\\Sorrelgate\\USER\\$USER) "
       "DASKey(name=TEMP_CACHE_FILE creator=FENKFileCreator (Single) value=$TMP\\FENK\\Cache) "
       "DASKey(name=TEMP_FILE creator=FENKFileCreator (Single) value=$TMP\\FENK)}"},
      {"names compare exactly",
       {{u"unit", u"", unit}, {u"temp_file", u"", u"t"}},
       false,
       "DASKeys{DASKey(name=unit value=$UNIT) DASKey(name=temp_file value=t) "
       "DASKey(name=PERSONAL creator=FENKFileCreator (Single) "
       "value=$DATA\\Sorrelgate\\USER\\$USER) "
       "DASKey(name=TEMP_CACHE_FILE creator=FENKFileCreator (Single) value=$TMP\\FENK\\Cache) "
       "DASKey(name=TEMP_FILE creator=FENKFileCreator (Single) value=$TMP\\FENK)}"},
      {"set folders and creators stay",
       {{u"PERSONAL", u"X", u"p"}, {u"TEMP_FILE", u"", u"t"}, {u"TEMP_CACHE_FILE", u"Y", u"c"}},
       false,
       "DASKeys{DASKey(name=PERSONAL creator=X value=p) "
       "DASKey(name=TEMP_FILE value=t creator=FENKFileCreator (Single)) "
       "DASKey(name=TEMP_CACHE_FILE creator=Y value=c)}"},
      {"forced: the folders are found again",
       {{u"UNIT", u"", unit}, {u"PERSONAL", u"X", u"p"}, {u"TEMP_FILE", u"", u"t"}},
       true,
       "DASKeys{DASKey(name=UNIT value=$UNIT) "
       "DASKey(name=PERSONAL creator=X value=$UNIT\\USER\\$USER) "
       "DASKey(name=TEMP_FILE value=$TMP\\FENK creator=FENKFileCreator (Single)) "
       "DASKey(name=TEMP_CACHE_FILE creator=FENKFileCreator (Single) value=$TMP\\FENK\\Cache)}"},
      {"forced without a unit: the personal folder stays",
       {{u"PERSONAL", u"X", u"p"}},
       true,
       "DASKeys{DASKey(name=PERSONAL creator=X value=p) "
       "DASKey(name=TEMP_CACHE_FILE creator=FENKFileCreator (Single) value=$TMP\\FENK\\Cache) "
       "DASKey(name=TEMP_FILE creator=FENKFileCreator (Single) value=$TMP\\FENK)}"},
      {"the last of two nodes counts",
       {{u"TEMP_FILE", u"C", u"first"}, {u"TEMP_FILE", u"C", u""}},
       false,
       "DASKeys{DASKey(name=TEMP_FILE creator=C value=first) "
       "DASKey(name=TEMP_FILE creator=C value=$TMP\\FENK) "
       "DASKey(name=PERSONAL creator=FENKFileCreator (Single) "
       "value=$DATA\\Sorrelgate\\USER\\$USER) "
       "DASKey(name=TEMP_CACHE_FILE creator=FENKFileCreator (Single) value=$TMP\\FENK\\Cache)}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TMngPointer<CConfigEntry>> keys;
    for (const SDASKey& key : c.keys) {
      Attributes attributes = {{u"name", key.name}};
      // Empty strings are left out rather than set as empty attributes. The second TEMP_FILE node
      // therefore has no value and receives the temporary folder, while the first keeps "first".
      if (!key.creator.empty()) attributes.emplace_back(u"creator", key.creator);
      if (!key.value.empty()) attributes.emplace_back(u"value", key.value);
      keys.push_back(Node(u"DASKey", attributes));
    }
    const auto tree = Node(u"Session", {{u"name", u"S"}}, {Node(u"DASKeys", {}, keys)});
    CFENKConfigManager::ApplyUserDASDefaults(*tree, c.force);
    EXPECT_EQ(UserKeys(tree), Expanded(c.expected));
  }
  // The defaults are more than text: the folders they name are created on the way. The checks
  // follow the loop because different cases create different folders, unit/USER only in those with
  // a usable unit.
  for (const char* folder : {"tmp/FENK/Cache", "data/Sorrelgate/USER", "unit/USER"}) {
    EXPECT_TRUE(std::filesystem::is_directory(m_unit.GetRoot() / folder)) << folder;
  }
}

// The assignment for someone else is there to be ignored; only the one for the current user name
// may replace $USER. The personal folder thus ends in Reader, and it is created under that name.
TEST_F(SessionConfigurationTest, TheMachineMayGiveTheUserAnotherFENKUser) {
  m_unit.AssignFENKUser(u"someone else", u"Other");
  m_unit.AssignFENKUser(sgutil::GetCurrentUserName(), u"Reader");
  const auto tree =
      Node(u"Session", {{u"name", u"S"}},
           {Node(u"DASKeys", {},
                 {Node(u"DASKey", {{u"name", u"UNIT"}, {u"value", m_unit.GetUnitFolder()}})})});
  CFENKConfigManager::ApplyUserDASDefaults(*tree, false);
  EXPECT_THAT(UserKeys(tree),
              testing::HasSubstr(Expanded("name=PERSONAL creator=FENKFileCreator (Single) "
                                          "value=$UNIT\\USER\\Reader)")));
  EXPECT_TRUE(std::filesystem::is_directory(m_unit.GetRoot() / "unit/USER/Reader"));
}

// Without a unit the personal folder comes from the user's application data:
// the roaming folder, else the local one; that folder itself when its
// Sorrelgate\USER\<user> cannot be made; none when neither can be had.
TEST_F(SessionConfigurationTest, FallsBackThroughTheApplicationDataFolders) {
  const std::filesystem::path root = m_unit.GetRoot();
  const std::string notAFolder = (root / "not a folder").string();
  // The temporary stream closes at the end of the statement, so the file exists before any case
  // uses its path as an application data folder that cannot be had.
  std::ofstream(notAFolder) << "x";
  const std::string data = (root / "data").string();
  const std::string state = (root / "state").string();
  const std::string user = platform::ToUtf8(sgutil::GetCurrentUserName());
  const std::string stateFolder = platform::ToUtf8(platform::FromNativePath(state));
  const struct {
    const char* name;
    std::string dataHome;
    std::string stateHome;
    bool blockSorrelgate;
    std::string personal;
  } cases[] = {
      {"the roaming folder", data, state, false, "$DATA\\Sorrelgate\\USER\\$USER"},
      {"the local folder", notAFolder, state, false, stateFolder + "\\Sorrelgate\\USER\\" + user},
      {"the folder itself", data, state, true, "$DATA"},
      {"none", notAFolder, notAFolder, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The unit puts the variables back when it ends.
    setenv("XDG_DATA_HOME", c.dataHome.c_str(), 1);
    setenv("XDG_STATE_HOME", c.stateHome.c_str(), 1);
    // Earlier cases may have left a folder here. It has to go before the blocking file can take
    // its name, and the other cases must start without that file.
    std::filesystem::remove_all(root / "data/Sorrelgate");
    if (c.blockSorrelgate) std::ofstream(root / "data/Sorrelgate") << "x";
    // The empty DASKeys node is needed, as the defaults are only added below an existing one.
    const auto tree = Node(u"Session", {{u"name", u"S"}}, {Node(u"DASKeys")});
    CFENKConfigManager::ApplyUserDASDefaults(*tree, false);
    // The closing bracket in the expected text pins the end of the value. Without it, "$DATA"
    // would also match the longer "$DATA\Sorrelgate\USER\..." and the case of the folder itself
    // would prove nothing. In the last case the key is still added, with its creator and an empty
    // value.
    EXPECT_THAT(
        UserKeys(tree),
        testing::HasSubstr(Expanded(
            "DASKey(name=PERSONAL creator=FENKFileCreator (Single) value=" + c.personal + ")")));
  }
}

TEST_F(SessionConfigurationTest, ATreeWithoutDASKeysIsLeftAlone) {
  const auto tree = Node(u"Session", {{u"name", u"S"}}, {Node(u"Plugins")});
  // Forced on purpose: even then no DASKeys node is created.
  CFENKConfigManager::ApplyUserDASDefaults(*tree, true);
  EXPECT_EQ(TreeText(*tree), "Session(name=S){Plugins}");
}

}  // namespace

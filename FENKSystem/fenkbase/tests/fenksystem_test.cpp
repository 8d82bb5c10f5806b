// The FENK system's start, its sessions and their release, the session
// holder and the direct accessors, over a unit written for the start with
// registry sessions served by the built-in modules.

#include "fenkbase/system/fenksystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fenkbase/conversion/codepagetextconversion.h"
#include "fenkbase/conversion/ifenknormalize.h"
#include "fenkbase/system/fenkconfiguration.h"
#include "fenkbase/system/fenkconfigurationmodule.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkbase/system/fenksystemstatenotifier.h"
#include "fenkboimp/bible/ibibleinfo.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenksystem/sessionunit.h"
#include "platform/files/filesystem.h"
#include "platform/system/registry.h"
#include "platform/system/utf.h"
#include "sgdas/sgdas.h"
#include "sgres/sgres.h"
#include "sgutil/files/dynamicmoduleloader.h"
#include "sgutil/files/systemdirectoryiteminfo.h"
#include "sgutil/messages/moduleprotocol.h"
#include "sgutil/registry/registry.h"
#include "sgutil/sessions/sessionmanager.h"
#include "sgutil/text/fenktextconversion.h"
#include "testenvironment/messageof.h"

namespace {

using fenksystem::CSessionFENKUnit;
using fenksystem::kSecondTestSessionName;
using fenksystem::kTestSessionName;
using testing::HasSubstr;

// Looks a session up without starting it, so a test can still examine its state after the holder
// has let it go.
sgutil::CSession* Session(const std::u16string& name) {
  return sgutil::CSessionManager::GetInstance().GetSession(name);
}

using testenvironment::MessageOf;

// Asks whether the resource services of a session are running. Just the exception for an unknown
// session means no; any other failure passes through and fails the test.
bool HasResourceServices(sgutil::CSession* session) {
  try {
    sgres::GetResourceManager(session);
    return true;
  } catch (const sgres::CSGRESSessionNotFoundException&) {
    return false;
  }
}

class FENKSystemTest : public testing::Test {
 protected:
  FENKSystemTest() {
    // Other tests of the program register their own callbacks; a start
    // registers the system's again.
    fenk::InitializeFENKSystem();
    // A start makes its session the default one for the whole process, so the earlier default is
    // kept here and set again at the end.
    m_previousDefault = sgutil::CSessionManager::GetInstance().HasDefaultSession()
                            ? sgutil::CSessionManager::GetInstance().GetDefaultSession()
                            : nullptr;
  }
  // Runs before the unit is destroyed. Without an earlier default there is nothing to put back,
  // and the current one is left alone.
  ~FENKSystemTest() override {
    if (m_previousDefault != nullptr) {
      sgutil::CSessionManager::GetInstance().SetDefaultSession(m_previousDefault);
    }
  }

  // Writes the sessions and files the tests start from. As a member it is ready before the
  // constructor's body runs.
  CSessionFENKUnit unit;

 private:
  sgutil::CSession* m_previousDefault = nullptr;
};

// Follows one session from opening to closing: it becomes the default, its services run, the
// accessors reach them, and closing takes them down again.
TEST_F(FENKSystemTest, OpensVerifiesAndClosesARegisteredSession) {
  fenk::CFENKSystemSession holder;
  holder.Open(kTestSessionName);
  ASSERT_TRUE(holder.IsOpen());
  EXPECT_EQ(holder.GetSession()->GetID(), kTestSessionName);
  // Accessors called without a session use the default, so the ones below depend on Open having
  // set it.
  EXPECT_EQ(fenk::GetDefaultSession(), Session(kTestSessionName));
  EXPECT_TRUE(fenk::IsFENKSystemInitialized());
  EXPECT_TRUE(fenk::IsSessionInitialized(holder.GetSession()));
  EXPECT_TRUE(HasResourceServices(holder.GetSession()));
  EXPECT_NO_THROW(holder.VerifyCoreFiles());
  EXPECT_TRUE(holder.TryVerifyCoreFiles());
  // The provider answers with the session's own services.
  EXPECT_EQ(fenk::CFENKSystemObjectsProvider::GetScriptsInfo(), fenk::GetScriptsInfo());
  EXPECT_EQ(fenk::GetLanguagesInfo(holder.GetSession()), fenk::GetLanguagesInfo());
  // The utility library's code-page text wrappers now convert through the
  // default session's tables, not their stand-in.
  sgutil::IFENKTextConversion* installed = sgutil::SetFENKTextConversion(nullptr);
  EXPECT_NE(dynamic_cast<fenk::CFENKTextConversion*>(installed), nullptr);
  sgutil::SetFENKTextConversion(installed);

  EXPECT_TRUE(holder.Close());
  EXPECT_FALSE(holder.IsOpen());
  // The holder no longer knows the session once it is closed, so it is looked up by name.
  EXPECT_FALSE(fenk::IsSessionInitialized(Session(kTestSessionName)));
  EXPECT_FALSE(HasResourceServices(Session(kTestSessionName)));
  // Closing a holder that has nothing open returns false and does not throw.
  EXPECT_FALSE(holder.Close());
}

TEST_F(FENKSystemTest, HolderRefusesASecondOpenAndUnknownSessions) {
  fenk::CFENKSystemSession holder;
  holder.Open(kTestSessionName);
  // Even the same session is refused. The failed call must leave the open one untouched, which the
  // next check confirms.
  EXPECT_EQ(MessageOf<fenk::CFENKSystemSessionException>([&] { holder.Open(kTestSessionName); }),
            "A session is currently already open. The current session must be closed.");
  EXPECT_EQ(holder.GetSession()->GetID(), kTestSessionName);
  holder.Close();

  EXPECT_EQ(MessageOf<fenk::CFENKSystemSessionUnavailableException>(
                [&] { holder.Open(u"NOT A REGISTERED SESSION"); }),
            "The specified FENK session is not available.");
  EXPECT_FALSE(holder.IsOpen());
  // A closed holder throws where it would have to hand out or verify a session, but the plain
  // question about a language below answers false.
  EXPECT_EQ(MessageOf<fenk::CFENKSystemSessionUnavailableException>([&] { holder.GetSession(); }),
            "A FENK session is not yet available.");
  EXPECT_EQ(MessageOf<fenk::CFENKSystemSessionInvalidException>([&] { holder.VerifyCoreFiles(); }),
            "A FENK session has not been initialized yet.");
  EXPECT_FALSE(holder.IsLanguageAvailable(0));
  // Needs no open holder: it looks at what is registered, and an empty name counts as not
  // registered.
  EXPECT_TRUE(fenk::CFENKSystemSession::IsSessionConfigured(kTestSessionName));
  EXPECT_FALSE(fenk::CFENKSystemSession::IsSessionConfigured(u"NOT A REGISTERED SESSION"));
  EXPECT_FALSE(fenk::CFENKSystemSession::IsSessionConfigured(u""));
}

TEST_F(FENKSystemTest, VerifyingNamesTheFirstMissingCoreFile) {
  // Each row names a file to remove, the sentence the message starts with and the detail that must
  // appear in it. Files are named with backslashes in the unit but appear with slashes in the
  // details.
  const struct {
    const char16_t* file;
    const char* message;
    const char* detail;
  } kCases[] = {
      {u"SYSTEM_TEXT\\SCRIPTS", "The core FENK system files are not available from the FENK unit.",
       "SYSTEM_TEXT/SCRIPTS is missing)"},
      {u"SYSTEM_TEXT\\LANGUAGES.XML",
       "The FENK system file LANGUAGES.XML is missing or out-of-date.",
       "SYSTEM_TEXT/LANGUAGES.XML is missing)"},
      {u"SYSTEM_TEXT\\LANGUAGESENVIRONMENT.XML",
       "The FENK system file LANGUAGESENVIRONMENT.XML is missing or out-of-date.",
       "SYSTEM_TEXT/LANGUAGESENVIRONMENT.XML is missing)"},
      {u"CONVERSION\\M2U.TXT",
       "The FENK system FENK-Unicode conversion .DAT files are not available.", "M2U.TXT"},
  };
  for (const auto& testCase : kCases) {
    SCOPED_TRACE(platform::ToUtf8(testCase.file));
    // A unit of its own for each row, so that exactly one file is missing and the first failure
    // reported is the one under test.
    CSessionFENKUnit caseUnit;
    caseUnit.RemoveFile(testCase.file);
    fenk::CFENKSystemSession holder;
    // Opening succeeds with the file gone; the check of the core files is a step of its own that
    // the caller has to ask for.
    holder.Open(kTestSessionName);
    // The Part's text, then the file or the cause.
    const std::string message =
        MessageOf<fenk::CFENKSystemSessionInvalidException>([&] { holder.VerifyCoreFiles(); });
    EXPECT_THAT(message, testing::StartsWith(testCase.message));
    EXPECT_THAT(message, HasSubstr(testCase.detail));
    // The variant that does not throw turns the same failure into false.
    EXPECT_FALSE(holder.TryVerifyCoreFiles());
  }
}

// A core file that is there but cannot be read (here a folder in its place,
// which no user may read as a file) is named with the system's cause, not
// reported as missing.
TEST_F(FENKSystemTest, VerifyingNamesACoreFileThatCannotBeRead) {
  for (const char16_t* file : {u"SYSTEM_TEXT\\SCRIPTS", u"SYSTEM_TEXT\\LANGUAGES.XML"}) {
    SCOPED_TRACE(platform::ToUtf8(file));
    CSessionFENKUnit caseUnit;
    caseUnit.RemoveFile(file);
    const std::filesystem::path path =
        caseUnit.Unit().GetRoot() / "unit" / platform::ToNativePath(file);
    // A folder under the file's name exists but cannot be opened as a file, which gives a read
    // error whatever rights the user running the test has.
    std::filesystem::create_directory(path);
    fenk::CFENKSystemSession holder;
    holder.Open(kTestSessionName);
    const std::string message =
        MessageOf<fenk::CFENKSystemSessionInvalidException>([&] { holder.VerifyCoreFiles(); });
    // The cause after the colon comes from the system and may differ between machines, so the text
    // is compared up to that point.
    EXPECT_THAT(message, HasSubstr(path.string() + " cannot be read: "));
    EXPECT_THAT(message, testing::Not(HasSubstr("missing)")));
  }
}

// A damaged registry store hides every session in it: the start names the
// store and the cause instead of only saying that no session was found.
TEST_F(FENKSystemTest, ADamagedRegistryStoreIsNamedWhenNoDefaultSessionIsFound) {
  sgutil::CSessionManager& sessions = sgutil::CSessionManager::GetInstance();
  // Kept because the test empties the default to force a search for one.
  sgutil::CSession* previous =
      sessions.HasDefaultSession() ? sessions.GetDefaultSession() : nullptr;
  // With a readable store the message is the plain sentence. This is the baseline for the longer
  // message that the damaged store gives below.
  EXPECT_EQ(MessageOf<fenk::CFENKSystemSessionUnavailableException>([&] {
              sessions.SetDefaultSession(nullptr);
              fenk::GetDefaultSession();
            }),
            "A default FENK session is not available.");
  const std::string store = platform::RegistryDirectory(sgutil::kRegistryUser);
  // The log goes as well, so that the text file written next is what the store is read from.
  std::filesystem::remove(store + "/registry.log");
  // The stream is a temporary that closes at the end of the statement, so the content is on disk
  // before the next lookup reads it.
  std::ofstream(store + "/registry.txt", std::ios::trunc) << "not a registry store\n";
  const std::string message =
      MessageOf<fenk::CFENKSystemSessionUnavailableException>([] { fenk::GetDefaultSession(); });
  sessions.SetDefaultSession(previous);
  EXPECT_THAT(message, HasSubstr("user's registry store in " + store));
  EXPECT_THAT(message, HasSubstr("error 1015, the store is damaged: " + store + "/registry.txt"));
}

// Two starts need two releases. The first release leaves the services running for the other user,
// the second stops them.
TEST_F(FENKSystemTest, UsesAreCountedAndTheLastReleaseShutsDown) {
  sgutil::CSession* session = Session(kTestSessionName);
  fenk::InitializeSession(session);
  fenk::InitializeSession(session);
  EXPECT_TRUE(fenk::ReleaseSession(session));
  EXPECT_TRUE(fenk::IsSessionInitialized(session));
  EXPECT_TRUE(HasResourceServices(session));
  fenk::ReleaseSession(session);
  EXPECT_FALSE(fenk::IsSessionInitialized(session));
  EXPECT_FALSE(HasResourceServices(session));
  // The count does not go below zero: a release without a start throws, and a later start begins
  // again from one.
  EXPECT_EQ(MessageOf<fenk::CFENKSystemSessionReleaseFailedException>(
                [&] { fenk::ReleaseSession(session); }),
            "The FENK session release failed because the session was never initialized.");
  // A session shut down can start again.
  fenk::InitializeSession(session);
  EXPECT_TRUE(HasResourceServices(session));
  fenk::ReleaseSession(session);
}

TEST_F(FENKSystemTest, ShutDownForMaintenanceEndsEveryUse) {
  sgutil::CSession* session = Session(kTestSessionName);
  fenk::InitializeSession(session);
  fenk::InitializeSession(session);
  // One call ends both uses, whatever the count, so users who still hold the session can no longer
  // release it, as the check below shows.
  EXPECT_TRUE(fenk::ShutDownSession(session, true));
  EXPECT_FALSE(fenk::IsSessionInitialized(session));
  EXPECT_FALSE(HasResourceServices(session));
  EXPECT_EQ(MessageOf<fenk::CFENKSystemSessionReleaseFailedException>(
                [&] { fenk::ReleaseSession(session); }),
            "The FENK session release failed because the session was never initialized.");
  // A second shutdown fails too, but with a different message from the release: it reports a
  // session that was not found.
  EXPECT_EQ(MessageOf<fenk::CFENKSystemSessionReleaseFailedException>(
                [&] { fenk::ShutDownSession(session, true); }),
            "The FENK session release failed because the session was not found.");
}

// A failed start stops what it started and leaves no entry behind, and the
// holder puts the earlier default session back.
TEST_F(FENKSystemTest, FailedStartsRollBack) {
  // Each row spoils one part of an otherwise complete session key, so that the start fails at a
  // different step and has a different amount to undo.
  const struct {
    const char* name;
    void (*change)(fenkunit::SSession&);
    const char* message;
  } kCases[] = {
      {"no multimedia location", [](fenkunit::SSession& key) { key.locations.pop_back(); },
       "The FENK session initialization failed because the necessary plugin paths are not "
       "available."},
      {"no conversion tables", [](fenkunit::SSession& key) { key.tableKeys->clear(); },
       "The FENK session initialization failed because the Resource Service does not have "
       "conversion information."},
      {"no system files", [](fenkunit::SSession& key) { key.dasKeys->erase(key.dasKeys->begin()); },
       "The FENK session initialization failed because the DAS Service cannot locate the FENK "
       "system files."},
  };
  for (const auto& testCase : kCases) {
    SCOPED_TRACE(testCase.name);
    // Open during the failing start, to show that the failure neither shuts this session down nor
    // takes its place as default.
    fenk::CFENKSystemSession first;
    first.Open(kTestSessionName);
    fenkunit::SSession key = unit.SessionKey(kSecondTestSessionName);
    testCase.change(key);
    // The start reads the session's key from the registry, so the spoiled key has to be written
    // before the holder opens it.
    unit.WriteSession(key);
    sgutil::CSession* second = Session(kSecondTestSessionName);

    fenk::CFENKSystemSession holder;
    EXPECT_EQ(MessageOf<fenk::CFENKSystemSessionInitializationFailedException>(
                  [&] { holder.Open(kSecondTestSessionName); }),
              testCase.message);
    // The holder keeps the session whose start failed, so being open does not mean that the
    // session runs. Closing it then throws further below, because there is no use left to release.
    EXPECT_TRUE(holder.IsOpen());
    EXPECT_FALSE(fenk::IsSessionInitialized(second));
    EXPECT_FALSE(HasResourceServices(second));
    // Both service libraries must have forgotten the session, the one for files as well as the one
    // for resources.
    EXPECT_THROW(sgdas::GetRedirector(second), sgdas::CSGDASSessionNotFoundException);
    // Open had to change the default before the start could fail; here it is the first session
    // again.
    EXPECT_EQ(fenk::GetDefaultSession(), Session(kTestSessionName));
    EXPECT_TRUE(fenk::IsFENKSystemInitialized());
    EXPECT_THROW(holder.Close(), fenk::CFENKSystemSessionReleaseFailedException);
    // Writes the complete key back, so that the next row starts from a whole session and spoils
    // just its own part.
    unit.WriteSession(unit.SessionKey(kSecondTestSessionName));
  }
}

// An accessor that reaches a session before its start creates its
// configuration; the start then still starts the services and keeps that
// configuration.
TEST_F(FENKSystemTest, AStartAfterAnAccessorStartsTheServices) {
  sgutil::CSession* session = Session(kSecondTestSessionName);
  // Asking for the configuration creates it without starting any service, so the accessor for the
  // scripts still fails on the next line.
  fenk::CFENKConfiguration* early = fenk::GetConfiguration(session);
  EXPECT_THROW(fenk::GetScriptsInfo(session), sgdas::CSGDASSessionNotFoundException);
  // From here on the session counts as initialized although no service runs. A start must not take
  // this answer as a reason to skip its work.
  EXPECT_TRUE(fenk::IsSessionInitialized(session));
  EXPECT_FALSE(HasResourceServices(session));

  fenk::InitializeSession(session);
  EXPECT_TRUE(HasResourceServices(session));
  // Pointers handed out before the start stay valid, because the configuration is kept and not
  // replaced.
  EXPECT_EQ(fenk::GetConfiguration(session), early);
  EXPECT_NE(fenk::GetScriptsInfo(session), nullptr);
  // A single release ends the session: the accessor's creation of the configuration was not
  // counted as a use.
  EXPECT_TRUE(fenk::ReleaseSession(session));
  EXPECT_FALSE(fenk::IsSessionInitialized(session));
  EXPECT_FALSE(HasResourceServices(session));
}

TEST_F(FENKSystemTest, TwoSessionsOpenAndReleaseInAnyOrder) {
  sgutil::CSession* first = Session(kTestSessionName);
  sgutil::CSession* second = Session(kSecondTestSessionName);
  // Runs both orders, since services shared between the sessions might be taken down with
  // whichever goes first.
  for (const bool firstGoesFirst : {true, false}) {
    SCOPED_TRACE(firstGoesFirst ? "first released first" : "second released first");
    fenk::InitializeSession(first);
    fenk::InitializeSession(second);
    EXPECT_NE(fenk::GetScriptsInfo(first), fenk::GetScriptsInfo(second));
    fenk::ReleaseSession(firstGoesFirst ? first : second);
    // The session that is left must still answer after the other one is gone.
    EXPECT_NE(fenk::GetLanguagesInfo(firstGoesFirst ? second : first), nullptr);
    fenk::ReleaseSession(firstGoesFirst ? second : first);
    EXPECT_FALSE(fenk::IsSessionInitialized(first));
    EXPECT_FALSE(fenk::IsSessionInitialized(second));
  }
}

TEST_F(FENKSystemTest, AccessorsHandOutTheConfigurationsObjects) {
  // The version looked up below is read from these files.
  unit.Unit().WriteStandardBibleFiles();
  fenk::CFENKSystemSession holder;
  holder.Open(kTestSessionName);
  sgutil::CSession* session = holder.GetSession();
  // Asking twice gives the same object, and leaving the session out means the default one. Callers
  // may compare the pointers.
  EXPECT_EQ(fenk::GetLanguagesInfo(session), fenk::GetLanguagesInfo(session));
  EXPECT_EQ(fenk::GetEncodingConversion(), fenk::GetEncodingConversion(session));
  EXPECT_EQ(fenk::GetBibleInfo(u"ELQ"), fenk::GetBibleInfo(u"ELQ", session));

  // Version names are matched with their case: ELQ is supported and elq is not.
  EXPECT_EQ(MessageOf<fenk::CFENKConfigurationUnsupportedBibleVersionException>(
                [] { fenk::GetBibleInfo(u"elq"); }),
            "The FENK configuration does not support a bible version named 'elq'.");
  EXPECT_EQ(MessageOf<fenk::CFENKConfigurationInvalidException>(
                [] { fenk::GetNormalize(u"find.other"); }),
            "The configuration for the FENK system is missing functionality.");
  // The bare kind and the full name lead to the same object. The kind alone stands for its
  // standard version, whereas an unknown ending such as "find.other" throws.
  for (const char16_t* name : {u"find", u"find.standard"}) {
    fenk::IFENKNormalize* normalize = fenk::GetNormalize(name);
    // A null would crash the lines that follow, so the test stops here instead of going on.
    ASSERT_NE(normalize, nullptr);
    EXPECT_EQ(normalize->GetName(), u"find.standard");
    EXPECT_EQ(normalize->GetKind(), u"find");
  }
  EXPECT_EQ(fenk::GetNormalize(u"indexedword")->GetName(), u"indexedword.standard");

  // Valid indexes run from 0 to count - 1, so the count itself is the first one not supported.
  // That is a different failure from a known language without its files, which has a message of
  // its own below.
  const int count = fenk::GetLanguagesInfo()->GetLanguageCount();
  EXPECT_EQ(MessageOf<fenk::CFENKConfigurationInvalidException>(
                [&] { fenk::GetLanguageCharacterInfo(static_cast<uint16_t>(count)); }),
            "Language index '" + std::to_string(count) + "' is not supported by the system.");
  // The unit has no ALPHABET files: no language is available.
  EXPECT_FALSE(fenk::IsLanguageAvailable(0));
  EXPECT_FALSE(holder.IsLanguageAvailable(0));
  EXPECT_EQ(MessageOf<fenk::CFENKConfigurationInvalidException>(
                [] { fenk::GetLanguageCharacterInfo(0); }),
            "Language index '0' is not available currently in the system.");
  // The single letter is enough: the file's presence makes the language available. The same open
  // session answered false before and true now, so the earlier answer was not kept.
  unit.Unit().WriteLanguageFile(u"ENG", u"ALPHABET", "x");
  EXPECT_TRUE(fenk::IsLanguageAvailable(0));
  EXPECT_NE(fenk::GetLanguageCharacterInfo(0), nullptr);
  EXPECT_EQ(fenk::GetLanguageCharacterInfo(0),
            fenk::CFENKSystemObjectsProvider::GetLanguageCharacterInfo(0));
}

// The system's own handler of the state notifier shuts a session that is
// blocked for maintenance down on the checking thread.
TEST_F(FENKSystemTest, ASessionBlockedForMaintenanceIsShutDown) {
  sgutil::CSession* session = Session(kTestSessionName);
  fenk::InitializeSession(session);
  // A second use, to show that blocking the session does not wait until its users have released
  // it.
  fenk::InitializeSession(session);
  // An empty file does: it is there, and that is the signal. It is created through the native path
  // and registered below through the unit's own path with a backslash.
  std::ofstream(unit.Unit().GetRoot() / "unit" / "stopunit.fenkadmin") << "";
  fenk::CFENKSystemStateNotifier* notifier = fenk::GetSystemStateNotifier();
  notifier->RegisterStopUnitFile(*session, unit.Unit().GetUnitFolder() + u"\\stopunit.fenkadmin");
  // Checks at once on the calling thread, so the results can be tested on the next line without
  // waiting.
  notifier->CheckFilesNow();
  EXPECT_FALSE(fenk::IsSessionInitialized(session));
  EXPECT_FALSE(HasResourceServices(session));
  // Both uses ended with the shutdown, so a user's late release throws.
  EXPECT_THROW(fenk::ReleaseSession(session), fenk::CFENKSystemSessionReleaseFailedException);
}

TEST_F(FENKSystemTest, ReadsTheSessionsKeyOfTheUser) {
  sgutil::CSession* session = Session(kTestSessionName);
  const std::u16string folder = unit.Unit().GetUnitFolder();
  // Starts with text in it to show that the call replaces the value.
  std::u16string location = u"old";
  fenk::GetSessionResourceLocation(session, location);
  EXPECT_EQ(location, folder);
  fenk::GetSessionMMSLocation(session, location);
  EXPECT_EQ(location, folder);
  // An unknown session empties the location. It does not keep the folder found just before, which
  // a caller could mistake for an answer.
  fenk::GetSessionMMSLocation(Session(u"NOT A REGISTERED SESSION"), location);
  EXPECT_EQ(location, u"");
  std::vector<std::u16string> folders;
  // The return value is the number of keys, while the folders themselves go into the list.
  EXPECT_EQ(fenk::GetSessionDASKeys(session, folders), 5u);
  EXPECT_THAT(folders, testing::Contains(folder + u"\\SYSTEM_TEXT"));

  uint32_t value = 7;
  // A setting that does not exist leaves the caller's value alone, so a caller puts its default in
  // beforehand. This differs from the location above, which is emptied.
  fenk::GetRTFConversionSetting(sgutil::kRegistryUser, u"RTF Major Version", value);
  EXPECT_EQ(value, 7u);
  // A temporary object creates the key and writes the value, then closes the key at the end of the
  // statement.
  sgutil::CRegistry(sgutil::kRegistryUser,
                    u"Software\\Sorrelgate\\FENK\\System\\2.4\\Settings\\RTF Conversion",
                    sgutil::kRegistryRead | sgutil::kRegistryWrite | sgutil::kRegistryCreate)
      .SetNumberValue(u"RTF Major Version", 2);
  fenk::GetRTFConversionSetting(sgutil::kRegistryUser, u"RTF Major Version", value);
  EXPECT_EQ(value, 2u);
}

// A configuration module registered by the tests below: its version, its
// answer to "Initialize" and what its "RegisterBibleInfo" does are set by
// the test. It stays in the process's module table, so it is left with a
// version that no start accepts.
struct STestModule {
  // The version's second number. 1 is accepted and 2 is not, so the default keeps the module out
  // of the starts of other tests.
  int32_t minor = 2;
  bool initializes = true;
  // Counts the calls, so that a test can tell a module never asked from one that was asked and
  // agreed.
  int initializeCalls = 0;
  int releaseCalls = 0;
};
// Global because the exports are plain functions without a parameter for state of the test's own.
STestModule g_module;

// The smallest possible service object. Its values do not matter; the tests recognise it by its
// type.
class CTestBible : public fenk::IBibleInfo {
 public:
  uint32_t GetBookCount() const override { return 1; }
  uint32_t GetChapterCount(uint32_t) const override { return 1; }
  uint32_t GetVerseCount(uint32_t, uint32_t) const override { return 1; }
  uint32_t GetSuperscriptionBook() const override { return 0; }
  bool HasSuperscription(uint32_t) const override { return false; }
};

void TestModuleVersion(int32_t* major, int32_t* minor) {
  *major = 1;
  *minor = g_module.minor;
}
// Counts first and then answers, so a refusal counts as a call as well.
bool TestModuleInitialize(sgutil::CSession*) {
  ++g_module.initializeCalls;
  return g_module.initializes;
}
void TestModuleRelease(sgutil::CSession*) { ++g_module.releaseCalls; }
// "TESTBIBLE" is supplied; "EMPTY" is claimed but nothing is registered.
bool TestModuleRegisterBibleInfo(fenk::IRegisterBibleInfo* registrar, sgutil::CSession*,
                                 const std::u16string* version) {
  // The new object goes straight into the managed pointer and is handed to the registrar, so
  // nothing here has to delete it. The return value merely claims the version; the registration is
  // what supplies it.
  if (*version == u"TESTBIBLE") {
    registrar->Register(sgutil::TMngPointer<fenk::IBibleInfo>(new CTestBible), *version);
    return true;
  }
  return *version == u"EMPTY";
}

void RegisterTestModule() {
  // The static's initializer runs once in the process, however many tests call this, so the
  // exports are not added again.
  static const bool registered = [] {
    const std::u16string name = u"fenkbasetestconfiguration";
    const auto add = [&](const char16_t* exportName, auto function) {
      // The table holds one general pointer type for all exports. Whoever fetches an export has to
      // cast it back to its real signature, so the functions above must match the types the system
      // expects under each name.
      sgutil::CDynamicModuleLoader::RegisterStaticProcedure(
          name, exportName, reinterpret_cast<sgutil::ProcedureAddress>(function), true);
    };
    add(sgutil::kFenkConfigurationModuleKind.versionExport, &TestModuleVersion);
    add(sgutil::kIsSystemCompatibleExport, &sgutil::IsSystemCompatible);
    add(fenk::kInitializeExport, &TestModuleInitialize);
    add(fenk::kReleaseExport, &TestModuleRelease);
    add(fenk::kRegisterBibleInfoExport, &TestModuleRegisterBibleInfo);
    return true;
  }();
  (void)registered;
}

class ConfigurationModuleTest : public FENKSystemTest {
 protected:
  // The base constructor has run by now and started no session, so the module is in the table
  // before a session looks for modules.
  ConfigurationModuleTest() { RegisterTestModule(); }
  // Back to the defaults, including the version that is turned down. Otherwise the next test's
  // session would load the module left in the table.
  ~ConfigurationModuleTest() override { g_module = STestModule(); }
};

TEST_F(ConfigurationModuleTest, AModuleThatRefusesToInitializeFailsTheStart) {
  // Sets the version and the answer; the two counters not listed start at 0 again.
  g_module = {1, false};
  sgutil::CSession* session = Session(kTestSessionName);
  EXPECT_EQ(MessageOf<fenk::CFENKSystemSessionInitializationFailedException>(
                [&] { fenk::InitializeSession(session); }),
            "The initialization of the FENK session failed.");
  // The module was asked once, and its refusal undoes the whole start: the checks below find
  // neither the session nor its resource services.
  EXPECT_EQ(g_module.initializeCalls, 1);
  EXPECT_FALSE(fenk::IsSessionInitialized(session));
  EXPECT_FALSE(HasResourceServices(session));
}

TEST_F(ConfigurationModuleTest, OnlyVersionOnePointOneIsUsed) {
  // Would refuse if it were asked. The start succeeding shows that the version is examined before
  // the module is initialized.
  g_module = {2, false};
  sgutil::CSession* session = Session(kTestSessionName);
  fenk::InitializeSession(session);
  EXPECT_EQ(g_module.initializeCalls, 0);
  EXPECT_TRUE(fenk::GetConfigurationModules().empty());
  fenk::ReleaseSession(session);
}

// A module found in a folder (by its file title, in the built-in table
// here) is examined like a built-in one: only version 1.1 is kept.
TEST_F(ConfigurationModuleTest, TheProcessorKeepsAcceptedModulesOfAFolder) {
  // A folder entry made up for the test: its name is the module's name in the built-in table, so
  // no file has to exist.
  class CItem : public sgutil::ISystemDirectoryItemInfo {
   public:
    std::u16string GetName() const override { return u"fenkbasetestconfiguration"; }
    std::u16string GetDirectoryPath() const override { return u"plugins\\"; }
    std::u16string GetShortName() const override { return {}; }
    uint32_t GetSize() const override { return 0; }
    bool IsArchive() const override { return false; }
    bool IsDirectory() const override { return false; }
    bool IsHidden() const override { return false; }
    bool IsReadOnly() const override { return false; }
    bool IsSystem() const override { return false; }
    bool IsTemporary() const override { return false; }
  };
  for (const int32_t minor : {1, 2}) {
    SCOPED_TRACE(minor);
    g_module = {minor, true};
    fenk::ConfigurationModuleList accepted;
    // Accepted modules are added to the list given here, which must outlive the processor's use of
    // it.
    fenk::CFENKConfigDLLProcessor processor(&accepted);
    // The result is true for both versions, so it does not tell whether the module was accepted.
    // The list does.
    EXPECT_TRUE(processor.ProcessItem(CItem()));
    processor.ExamineModule(u"fenkbasetestconfiguration");
    // The module was examined twice, once as a folder entry and once by name. An accepted one is
    // listed both times, giving 2, and a rejected one never, giving 0.
    EXPECT_EQ(accepted.size(), minor == 1 ? 2u : 0u);
  }
}

TEST_F(ConfigurationModuleTest, ModulesSupplyServicesBeforeTheStandardOnes) {
  g_module = {1, true};
  sgutil::CSession* session = Session(kTestSessionName);
  fenk::InitializeSession(session);
  EXPECT_EQ(g_module.initializeCalls, 1);
  // Stops the test if the module was not loaded, as the lookups below would then fail for a less
  // obvious reason.
  ASSERT_EQ(fenk::GetConfigurationModules().size(), 1u);
  fenk::IBibleInfo* bible = fenk::GetBibleInfo(u"TESTBIBLE", session);
  EXPECT_NE(dynamic_cast<CTestBible*>(bible), nullptr);
  // The second request returns the object registered the first time.
  EXPECT_EQ(fenk::GetBibleInfo(u"TESTBIBLE", session), bible);
  // The module claims this version but registers nothing, and that ends in an exception and not in
  // a null pointer.
  EXPECT_EQ(MessageOf<fenk::CFENKConfigurationInvalidException>(
                [&] { fenk::GetBibleInfo(u"EMPTY", session); }),
            "The configuration for the FENK system is missing functionality.");
  // The module is released when the session's last use ends and not before. The count of 1
  // afterwards shows that this happens once.
  EXPECT_EQ(g_module.releaseCalls, 0);
  fenk::ReleaseSession(session);
  EXPECT_EQ(g_module.releaseCalls, 1);
}

}  // namespace

/*
 * Checks how a session gets its redirector, from initialisation through lookup to release. The
 * first tests fill it through the public entry point and through an internal call with an empty
 * module list. The traits then plug the same functions into a typed contract suite. The loader
 * tests work on local redirectors, where adding entries and loading a single module can be watched
 * without registering a service. Services belong to a session, so the tests use separate session
 * names and release what they start.
 */
#include "sgdas/sgdas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "sgdas/internal/redirectorloader.h"
#include "sgdas/tests/modules/testcreators.h"
#include "sgutil/sessions/sessionmanager.h"
#include "testenvironment/sessionservicecontract.h"
#include "testenvironment/throwsat.h"

namespace sgdas::tests {
namespace {

using sgutil::CSession;
using sgutil::TMngPointer;
using testenvironment::ThrowsAt;
using Info = CRedirector::CCreatorInfo;

// The prefix keeps these sessions apart from those of other tests; "fill" becomes "sgdas_test
// fill".
CSession* NewSession(const char16_t* name) {
  return sgutil::CSessionManager::GetInstance().GetSession(std::u16string(u"sgdas_test ") + name);
}

// The test modules (tests/modules/testdasmodules.cpp) offer "ECHO" and
// "ORPHAN" from a module of the version, "OLD" from one of version 1.2 and
// "INCOMPATIBLE" from one that refuses the platform.
TEST(DataAccessServices, FillTheRedirectorFromTheDefaultsAndTheModulesOfTheVersion) {
  CSession* session = NewSession(u"fill");
  ASSERT_TRUE(InitializeDataAccessServices(u"/nowhere", session));
  CRedirector* redirector = GetRedirector(session);
  EXPECT_EQ(redirector->GetSession(), session);
  EXPECT_TRUE(redirector->HasCreator(Info(u"FileSystemCreator")));
  EXPECT_TRUE(redirector->HasCreator(Info(u"EchoCreator")));
  // Spare comes from a second module that brings creators only, so more than one module has been
  // loaded.
  EXPECT_TRUE(redirector->HasCreator(Info(u"Spare")));
  EXPECT_TRUE(redirector->HasAssociation(u"ECHO"));
  EXPECT_TRUE(redirector->HasAssociation(u"ORPHAN"));
  EXPECT_FALSE(redirector->HasAssociation(u"OLD"));
  EXPECT_FALSE(redirector->HasAssociation(u"INCOMPATIBLE"));
  // Covers the whole route: the association and the creator it names both came from a module.
  EXPECT_EQ(ReadAll(*redirector->CreateStreamBuffer(u"ECHO", u"p", OpenRead)), "ECHO|p");

  // The module offered "FILE_SYSTEM" and "FileSystemCreator" too, skipping
  // existing ones: the defaults stay.
  std::u16string key;
  std::u16string path;
  // An unresolved key would give this same pair, so the open below is the check that tells the two
  // cases apart.
  redirector->MakeRelativePath(u"FILE_SYSTEM", u"C:\\a.txt", key, path);
  EXPECT_EQ(key, u"FILE_SYSTEM");
  EXPECT_EQ(path, u"C:\\a.txt");
  // This is not one of the redirector's lookup exceptions: key and creator were found, and opening
  // the missing file is what failed.
  EXPECT_THROW(redirector->CreateStreamBuffer(u"FILE_SYSTEM", u"/nowhere/missing.txt", OpenRead),
               CStreamBufferCreatorBufferNotAvailableException);
  EXPECT_TRUE(ReleaseDataAccessServices(session));
}

// Without modules the file system's defaults still serve the session (the
// answer is false all the same).
TEST(DataAccessServices, WithoutAnyModuleTheDefaultsAreRegistered) {
  CSession* session = NewSession(u"no modules");
  EXPECT_FALSE(internal::InitializeDataAccessServices(u"/plugins", session, {}));
  CRedirector* redirector = GetRedirector(session);
  EXPECT_TRUE(redirector->HasAssociation(u"FILE_SYSTEM"));
  EXPECT_FALSE(redirector->HasAssociation(u"ECHO"));
  // The false answer above still left a redirector registered, so there is one to release.
  EXPECT_TRUE(ReleaseDataAccessServices(session));
}

// The contract of the per-session services, over the redirector.
struct CDataAccessServiceTraits {
  // Goes with StartWithoutModules, which answers false and yet leaves a redirector that Find can
  // return.
  static constexpr bool kRegistersWithoutModules = true;

  static bool Start(CSession* session) { return InitializeDataAccessServices(u"", session); }
  static bool StartWithoutModules(CSession* session) {
    return internal::InitializeDataAccessServices(u"/plugins", session, {});
  }
  static bool Release(CSession* session) { return ReleaseDataAccessServices(session); }
  static const void* Find(CSession* session) { return GetRedirector(session); }
  static CSession* ServedSession(CSession* session) { return GetRedirector(session)->GetSession(); }
  // Leaves a trace in the redirector itself, so IsMarked can tell whether a later lookup reaches
  // the same content. Marking the same redirector twice throws, because the association then
  // exists.
  static void Mark(CSession* session) {
    GetRedirector(session)->AddAssociation(u"MARK", Info(kFileSystemCreatorName));
  }
  static bool IsMarked(CSession* session) {
    return GetRedirector(session)->HasAssociation(u"MARK");
  }
  static void ExpectNotFound(CSession* session) {
    // The lookup reports an unknown session by throwing, not by a null pointer, so Find and
    // ServedSession need a started session.
    EXPECT_THAT([&] { GetRedirector(session); },
                ThrowsAt<CSGDASSessionNotFoundException>(
                    u"sgdas", 372, "Requested data access service session was not found."));
  }
};

// The loaders return true when the entry existed already and was skipped, and false when it was
// added. Without the skip flag a duplicate throws, as it does on the redirector itself.
TEST(RedirectorLoaders, SkipExistingEntriesOnlyWhenAsked) {
  CRedirector redirector(NewSession(u"loaders"));
  CRedirectorCreatorLoader creators(&redirector);
  CRedirectorAssociationLoader associations(&redirector);
  const TMngPointer<IStreamBufferCreator> creator(new CEchoCreator);

  EXPECT_FALSE(creators.AddCreator(Info(u"Echo"), creator, true));
  EXPECT_FALSE(associations.AddAssociation(u"ECHO", Info(u"Echo"), true));
  EXPECT_TRUE(creators.AddCreator(Info(u"Echo"), creator, true));
  // Skipping leaves the first target in place: ECHO still leads to Echo, which the read at the end
  // confirms.
  EXPECT_TRUE(associations.AddAssociation(u"ECHO", Info(u"Other"), true));
  EXPECT_THROW(creators.AddCreator(Info(u"Echo"), creator, false),
               CRedirectorCreatorExistsException);
  EXPECT_THROW(associations.AddAssociation(u"ECHO", Info(u"Other"), false),
               CRedirectorAssocExistsException);
  EXPECT_EQ(ReadAll(*redirector.CreateStreamBuffer(u"ECHO", u"p", OpenRead)), "ECHO|p");
}

TEST(RedirectorLoaders, ExamineOnlyDataAccessModulesOfTheVersionThatAcceptThePlatform) {
  // The field enumerated is the expected result of the load. The second row loads a module with a
  // creator but no ECHO key; the last two are turned down and must add nothing.
  const struct {
    const char16_t* module;
    bool enumerated;
    const char16_t* creator;
    bool hasCreator;
    const char16_t* key;
    bool hasKey;
  } cases[] = {
      {u"sgtestdas", true, u"EchoCreator", true, u"ECHO", true},
      {u"sgtestdascreators", true, u"Spare", true, u"ECHO", false},
      {u"sgtestolddas", false, u"EchoCreator", false, u"OLD", false},
      {u"sgtestincompatibledas", false, u"EchoCreator", false, u"INCOMPATIBLE", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.module));
    // A new redirector for each row, or EchoCreator from the first module would still be found in
    // the rows that expect it to be absent.
    CRedirector redirector(NewSession(u"loader"));
    EXPECT_EQ(internal::LoadRedirectorModule(redirector, c.module), c.enumerated);
    EXPECT_EQ(redirector.HasCreator(Info(c.creator)), c.hasCreator);
    EXPECT_EQ(redirector.HasAssociation(c.key), c.hasKey);
  }
}

}  // namespace
}  // namespace sgdas::tests

namespace testenvironment {
// The macro refers to names generated beside the suite, so it has to stand in the suite's own
// namespace.
INSTANTIATE_TYPED_TEST_SUITE_P(DataAccess, SessionServiceContract,
                               sgdas::tests::CDataAccessServiceTraits);
}  // namespace testenvironment

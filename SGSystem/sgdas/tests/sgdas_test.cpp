#include "sgdas/sgdas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "sgdas/internal/redirectorloader.h"
#include "sgdas/tests/modules/testcreators.h"
#include "sgutil/sessionmanager.h"
#include "testenvironment/throwsat.h"

namespace sgdas::tests {
namespace {

using sgutil::CSession;
using sgutil::TMngPointer;
using testenvironment::ThrowsAt;
using Info = CRedirector::CCreatorInfo;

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
  EXPECT_TRUE(redirector->HasCreator(Info(u"Spare")));
  EXPECT_TRUE(redirector->HasAssociation(u"ECHO"));
  EXPECT_TRUE(redirector->HasAssociation(u"ORPHAN"));
  EXPECT_FALSE(redirector->HasAssociation(u"OLD"));
  EXPECT_FALSE(redirector->HasAssociation(u"INCOMPATIBLE"));
  EXPECT_EQ(ReadAll(*redirector->CreateStreamBuffer(u"ECHO", u"p", OpenRead)), "ECHO|p");

  // The module offered "FILE_SYSTEM" and "FileSystemCreator" too, skipping
  // existing ones: the defaults stay.
  std::u16string key;
  std::u16string path;
  redirector->MakeRelativePath(u"FILE_SYSTEM", u"C:\\a.txt", key, path);
  EXPECT_EQ(key, u"FILE_SYSTEM");
  EXPECT_EQ(path, u"C:\\a.txt");
  EXPECT_THROW(redirector->CreateStreamBuffer(u"FILE_SYSTEM", u"/nowhere/missing.txt", OpenRead),
               CStreamBufferCreatorBufferNotAvailableException);
  EXPECT_TRUE(ReleaseDataAccessServices(session));
}

TEST(DataAccessServices, WithoutAnyModuleTheDefaultsAreRegisteredButTheAnswerIsFalse) {
  CSession* session = NewSession(u"no modules");
  EXPECT_FALSE(internal::InitializeDataAccessServices(u"/plugins", session, {}));
  CRedirector* redirector = GetRedirector(session);
  EXPECT_TRUE(redirector->HasAssociation(u"FILE_SYSTEM"));
  EXPECT_FALSE(redirector->HasAssociation(u"ECHO"));
  EXPECT_TRUE(ReleaseDataAccessServices(session));
}

TEST(DataAccessServices, KeepOneRedirectorPerSession) {
  CSession* first = NewSession(u"first");
  CSession* second = NewSession(u"second");
  ASSERT_TRUE(InitializeDataAccessServices(u"", first));
  ASSERT_TRUE(InitializeDataAccessServices(u"", second));
  EXPECT_NE(GetRedirector(first), GetRedirector(second));
  EXPECT_EQ(GetRedirector(second)->GetSession(), second);

  // A second start of a session replaces its redirector.
  GetRedirector(first)->AddAssociation(u"MARK", Info(u"EchoCreator"));
  ASSERT_TRUE(InitializeDataAccessServices(u"", first));
  EXPECT_FALSE(GetRedirector(first)->HasAssociation(u"MARK"));

  // A copy of a session's handle finds the same redirector.
  CSession copy = *second;
  EXPECT_EQ(GetRedirector(&copy), GetRedirector(second));

  // The release takes the session's one entry, also while it is the one
  // found last.
  ASSERT_NE(GetRedirector(first), nullptr);
  EXPECT_TRUE(ReleaseDataAccessServices(first));
  EXPECT_FALSE(ReleaseDataAccessServices(first));
  EXPECT_THAT([&] { GetRedirector(first); },
              ThrowsAt<CSGDASSessionNotFoundException>(
                  u"sgdas", 372, "Requested data access service session was not found."));
  // The other session keeps its own.
  EXPECT_TRUE(GetRedirector(second)->HasAssociation(u"ECHO"));
  EXPECT_TRUE(ReleaseDataAccessServices(second));
}

TEST(DataAccessServices, ASessionWithoutServicesHasNoRedirector) {
  CSession* session = NewSession(u"never");
  EXPECT_THROW(GetRedirector(session), CSGDASSessionNotFoundException);
  EXPECT_FALSE(ReleaseDataAccessServices(session));
}

TEST(RedirectorLoaders, SkipExistingEntriesOnlyWhenAsked) {
  CRedirector redirector(NewSession(u"loaders"));
  CRedirectorCreatorLoader creators(&redirector);
  CRedirectorAssociationLoader associations(&redirector);
  const TMngPointer<IStreamBufferCreator> creator(new CEchoCreator);

  EXPECT_FALSE(creators.AddCreator(Info(u"Echo"), creator, true));
  EXPECT_FALSE(associations.AddAssociation(u"ECHO", Info(u"Echo"), true));
  EXPECT_TRUE(creators.AddCreator(Info(u"Echo"), creator, true));
  EXPECT_TRUE(associations.AddAssociation(u"ECHO", Info(u"Other"), true));
  EXPECT_THROW(creators.AddCreator(Info(u"Echo"), creator, false),
               CRedirectorCreatorExistsException);
  EXPECT_THROW(associations.AddAssociation(u"ECHO", Info(u"Other"), false),
               CRedirectorAssocExistsException);
  EXPECT_EQ(ReadAll(*redirector.CreateStreamBuffer(u"ECHO", u"p", OpenRead)), "ECHO|p");
}

TEST(RedirectorLoaders, ExamineOnlyDataAccessModulesOfTheVersionThatAcceptThePlatform) {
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
    CRedirector redirector(NewSession(u"loader"));
    EXPECT_EQ(internal::LoadRedirectorModule(redirector, c.module), c.enumerated);
    EXPECT_EQ(redirector.HasCreator(Info(c.creator)), c.hasCreator);
    EXPECT_EQ(redirector.HasAssociation(c.key), c.hasKey);
  }
}

}  // namespace
}  // namespace sgdas::tests

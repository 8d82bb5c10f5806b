// The built-in module "fenkdas" as the data-access services meet it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sgdas/internal/redirectorloader.h"
#include "sgdas/sgdas.h"
#include "sgutil/dynamicmoduleloader.h"
#include "sgutil/moduleprotocol.h"
#include "sgutil/sessionmanager.h"

namespace {

using sgdas::CRedirector;

sgutil::CSession* TestSession() {
  return sgutil::CSessionManager::GetInstance().GetSession(u"fenkdas tests");
}

class CCountingCallbacks : public sgdas::IEnumerateRedirectorCreatorCallback,
                           public sgdas::IEnumerateRedirectorAssociationCallback {
 public:
  bool AddCreator(const CRedirector::CCreatorInfo&,
                  const sgutil::TMngPointer<sgdas::IStreamBufferCreator>&, bool) override {
    ++m_calls;
    return false;
  }
  bool AddAssociation(const std::u16string&, const CRedirector::CCreatorInfo&, bool) override {
    ++m_calls;
    return false;
  }
  int m_calls = 0;
};

TEST(FenkdasModule, IsADataAccessModuleOfTheVersionThatAcceptsThePlatform) {
  sgutil::CDynamicModuleLoader module(u"fenkdas");
  int32_t major = 0;
  int32_t minor = 0;
  reinterpret_cast<sgutil::FGetModuleVersion>(module.GetProcedure(u"GetDASVersion"))(&major,
                                                                                     &minor);
  EXPECT_EQ(major, 1);
  EXPECT_EQ(minor, 3);
  const auto isCompatible = reinterpret_cast<sgutil::FIsSystemCompatible>(
      module.GetProcedure(sgutil::kIsSystemCompatibleExport));
  EXPECT_NE(isCompatible(2, 4), 0);
  EXPECT_EQ(isCompatible(2, 3), 0);
  EXPECT_TRUE(module.HasProcedure(u"EnumerateRedirectorCreators"));
  EXPECT_TRUE(module.HasProcedure(u"EnumerateRedirectorAssociations"));
}

TEST(FenkdasModule, HandsOverNothingWithoutAFenkConfiguration) {
  sgutil::CDynamicModuleLoader module(u"fenkdas");
  CCountingCallbacks callbacks;
  reinterpret_cast<sgdas::FEnumerateRedirectorCreators>(
      module.GetProcedure(u"EnumerateRedirectorCreators"))(TestSession(), &callbacks);
  reinterpret_cast<sgdas::FEnumerateRedirectorAssociations>(
      module.GetProcedure(u"EnumerateRedirectorAssociations"))(TestSession(), &callbacks);
  EXPECT_EQ(callbacks.m_calls, 0);
}

TEST(FenkdasModule, StartsTheDataAccessServicesOfASession) {
  CRedirector redirector(TestSession());
  EXPECT_TRUE(sgdas::internal::LoadRedirectorModule(redirector, u"fenkdas"));

  ASSERT_TRUE(sgdas::InitializeDataAccessServices(u"", TestSession()));
  CRedirector* sessionRedirector = sgdas::GetRedirector(TestSession());
  EXPECT_TRUE(sessionRedirector->HasAssociation(sgdas::kFileSystemAssociationKey));
  EXPECT_TRUE(sessionRedirector->HasCreator(CRedirector::CCreatorInfo(u"FileSystemCreator")));
  EXPECT_TRUE(sgdas::ReleaseDataAccessServices(TestSession()));
}

}  // namespace

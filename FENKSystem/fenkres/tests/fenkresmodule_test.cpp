// The built-in module "fenkres" as the resource services meet it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sgres/sgres.h"
#include "sgutil/dynamicmoduleloader.h"
#include "sgutil/moduleprotocol.h"
#include "sgutil/sessionmanager.h"

namespace {

sgutil::CSession* TestSession() {
  return sgutil::CSessionManager::GetInstance().GetSession(u"fenkres tests");
}

class CCountingCallbacks : public sgres::IEnumerateResourceManagerFontSupplierCallback,
                           public sgres::IEnumerateResourceManagerTableSupplierCallback,
                           public sgres::IEnumerateResourceManagerAssociationCallback {
 public:
  void AddFontSupplier(const std::u16string&,
                       const sgutil::TMngPointer<sgres::IFontResourceSupplier>&, bool) override {
    ++m_calls;
  }
  void AddTableSupplier(const std::u16string&,
                        const sgutil::TMngPointer<sgres::ITableResourceSupplier>&, int32_t,
                        bool) override {
    ++m_calls;
  }
  void AddAssociation(const std::u16string&, const std::u16string&, bool) override { ++m_calls; }
  int m_calls = 0;
};

TEST(FenkresModule, IsAResourceModuleOfTheVersionThatAcceptsThePlatform) {
  sgutil::CDynamicModuleLoader module(u"fenkres");
  int32_t major = 0;
  int32_t minor = 0;
  reinterpret_cast<sgutil::FGetModuleVersion>(module.GetProcedure(u"GetRESVersion"))(&major,
                                                                                     &minor);
  EXPECT_EQ(major, 1);
  EXPECT_EQ(minor, 3);
  const auto isCompatible = reinterpret_cast<sgutil::FIsSystemCompatible>(
      module.GetProcedure(sgutil::kIsSystemCompatibleExport));
  EXPECT_NE(isCompatible(2, 4), 0);
  EXPECT_EQ(isCompatible(3, 4), 0);
}

TEST(FenkresModule, HandsOverNothingWithoutAFenkConfiguration) {
  sgutil::CDynamicModuleLoader module(u"fenkres");
  CCountingCallbacks callbacks;
  reinterpret_cast<sgres::FEnumerateResourceManagerFontSuppliers>(
      module.GetProcedure(u"EnumerateResourceManagerFontSuppliers"))(TestSession(), &callbacks);
  reinterpret_cast<sgres::FEnumerateResourceManagerTableSuppliers>(
      module.GetProcedure(u"EnumerateResourceManagerTableSuppliers"))(TestSession(), &callbacks);
  reinterpret_cast<sgres::FEnumerateResourceManagerAssociations>(
      module.GetProcedure(u"EnumerateResourceManagerAssociations"))(TestSession(), &callbacks);
  EXPECT_EQ(callbacks.m_calls, 0);
}

TEST(FenkresModule, StartsTheResourceServicesOfASession) {
  ASSERT_TRUE(sgres::InitializeResourceServices(u"", TestSession()));
  EXPECT_EQ(sgres::GetResourceManager(TestSession())->GetSession(), TestSession());
  EXPECT_TRUE(sgres::ReleaseResourceServices(TestSession()));
}

}  // namespace

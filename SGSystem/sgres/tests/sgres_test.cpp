#include "sgres/sgres.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sgres/internal/resourcemanagerloader.h"
#include "sgres/tests/modules/testsuppliers.h"
#include "sgres/tests/tracecapture.h"
#include "sgutil/sessionmanager.h"
#include "testenvironment/throwsat.h"

namespace sgres::tests {
namespace {

using sgutil::CSession;
using testenvironment::ThrowsAt;

CSession* NewSession(const char16_t* name) {
  return sgutil::CSessionManager::GetInstance().GetSession(std::u16string(u"sgres_test ") + name);
}

// The test modules (tests/modules/testresmodules.cpp) offer "TestFonts",
// "TestTables" and their keys from a module of the version, "OLD_KEY" from
// one of version 1.2 and "INCOMPATIBLE_KEY" from one that refuses the
// platform.
TEST(ResourceServices, ATestSupplierServesABlockThroughTheSessionsManager) {
  CSession* session = NewSession(u"block");
  ASSERT_TRUE(InitializeResourceServices(u"/nowhere", session));
  CResourceManager* manager = GetResourceManager(session);
  EXPECT_EQ(manager->GetSession(), session);

  const auto* block = static_cast<const uint8_t*>(manager->GetTable(u"TABLE_KEY", u"block"));
  ASSERT_EQ(block, TestBlock());
  for (int i = 0; i < 256; ++i) ASSERT_EQ(block[i], i ^ 0x5A) << i;
  EXPECT_THROW(manager->GetTable(u"TABLE_KEY", u"unknown"),
               CResourceManagerTableUnavailableException);
  EXPECT_TRUE(ReleaseResourceServices(session));
}

TEST(ResourceServices, TakeOnlyModulesOfTheVersionThatAcceptThePlatformAndKeepTheFirstOfAName) {
  CSession* session = NewSession(u"fill");
  ASSERT_TRUE(InitializeResourceServices(u"", session));
  CResourceManager* manager = GetResourceManager(session);
  EXPECT_TRUE(manager->HasFontSupplier(u"TestFonts"));
  EXPECT_TRUE(manager->HasTableSupplier(u"TestTables"));
  EXPECT_FALSE(manager->HasAssociation(u"OLD_KEY"));
  EXPECT_FALSE(manager->HasAssociation(u"INCOMPATIBLE_KEY"));
  // The module offered a second "TestFonts" and a second association of
  // "TABLE_KEY", both skipped.
  EXPECT_EQ(manager->InstallFont(u"FONT_KEY", u"serif.ttf"), u"first:FONT_KEY|serif.ttf");
  EXPECT_EQ(manager->GetTable(u"TABLE_KEY", u"block"), TestBlock());
  EXPECT_THROW(manager->GetTable(u"FONT_AS_TABLE", u"block"),
               CResourceManagerSupplierMissingException);
  EXPECT_TRUE(ReleaseResourceServices(session));
}

TEST(ResourceServices, WithoutAnyModuleNothingIsRegistered) {
  CSession* session = NewSession(u"no modules");
  EXPECT_FALSE(internal::InitializeResourceServices(u"/plugins", session, {}));
  EXPECT_THROW(GetResourceManager(session), CSGRESSessionNotFoundException);
  EXPECT_FALSE(ReleaseResourceServices(session));
}

TEST(ResourceServices, KeepOneManagerPerSession) {
  CSession* first = NewSession(u"first");
  CSession* second = NewSession(u"second");
  ASSERT_TRUE(InitializeResourceServices(u"", first));
  ASSERT_TRUE(InitializeResourceServices(u"", second));
  EXPECT_NE(GetResourceManager(first), GetResourceManager(second));

  // A second start of a session replaces its manager.
  GetResourceManager(first)->AddAssociation(u"MARK", u"TestTables");
  ASSERT_TRUE(InitializeResourceServices(u"", first));
  EXPECT_FALSE(GetResourceManager(first)->HasAssociation(u"MARK"));

  CSession copy = *second;
  EXPECT_EQ(GetResourceManager(&copy), GetResourceManager(second));

  EXPECT_TRUE(ReleaseResourceServices(first));
  EXPECT_FALSE(ReleaseResourceServices(first));
  EXPECT_THAT([&] { GetResourceManager(first); },
              ThrowsAt<CSGRESSessionNotFoundException>(
                  u"sgres", 350, "Requested resource supplier session was not found."));
  EXPECT_TRUE(GetResourceManager(second)->HasAssociation(u"TABLE_KEY"));
  EXPECT_TRUE(ReleaseResourceServices(second));
}

TEST(ResourceManagerLoader, TracesWhatItAddsAndWhatItSkips) {
  CResourceManager manager(NewSession(u"traced"));
  CTraceCapture capture;
  internal::LoadResourceModule(manager, u"sgtestres");
  internal::LoadResourceModule(manager, u"sgtestoldres");
  const std::vector<std::string> expected = {
      "\\\\sgres\\InstallFontSuppliers: Installing font suppliers from component: sgtestres",
      "\\\\sgres\\InstallFontSuppliers: Added font supplier: TestFonts",
      "\\\\sgres\\InstallFontSuppliers: Ignored duplicated attempt to add font supplier: "
      "TestFonts",
      "\\\\sgres\\InstallTableSuppliers: Installing table suppliers from component: sgtestres",
      "\\\\sgres\\InstallTableSuppliers: Added table supplier: TestTables",
      "\\\\sgres\\InstallTableSuppliers: Ignored duplicated attempt to add table supplier: "
      "TestTables",
      "\\\\sgres\\InstallAssociations: Installing associations from component: sgtestres",
      "\\\\sgres\\InstallAssociations: Added association of key(TABLE_KEY) to "
      "supplier(TestTables)",
      "\\\\sgres\\InstallAssociations: Added association of key(FONT_KEY) to supplier(TestFonts)",
      "\\\\sgres\\InstallAssociations: Added association of key(FONT_AS_TABLE) to "
      "supplier(TestFonts)",
      "\\\\sgres\\InstallAssociations: Added association of key(NOWHERE) to "
      "supplier(MissingSupplier)",
      "\\\\sgres\\InstallAssociations: Ignored duplicated attempt to associate key(TABLE_KEY) to "
      "supplier(TestFonts)",
  };
  EXPECT_EQ(capture.Collect(), expected);
  EXPECT_FALSE(manager.HasAssociation(u"OLD_KEY"));
}

}  // namespace
}  // namespace sgres::tests

/*
 * Runs the resource services from start to release against the linked-in test modules. The first
 * two tests use the public functions directly, and the traits struct maps the steps of the shared
 * session-service contract onto the same functions. The loader test goes around the registry and
 * loads modules into a manager of its own to check the traces. Tests use differently named
 * sessions, so that one test's registration does not disturb another's.
 */
#include "sgres/sgres.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sgres/internal/resourcemanagerloader.h"
#include "sgres/tests/modules/testsuppliers.h"
#include "sgutil/sessions/sessionmanager.h"
#include "testenvironment/sessionservicecontract.h"
#include "testenvironment/throwsat.h"
#include "testenvironment/tracecollector.h"

namespace sgres::tests {
namespace {

using sgutil::CSession;
using testenvironment::ThrowsAt;

// The prefix keeps these sessions apart from those that other tests name.
CSession* NewSession(const char16_t* name) {
  return sgutil::CSessionManager::GetInstance().GetSession(std::u16string(u"sgres_test ") + name);
}

// The test modules (tests/modules/testresmodules.cpp) offer "TestFonts",
// "TestTables" and their keys from a module of the version, "OLD_KEY" from
// one of version 1.2 and "INCOMPATIBLE_KEY" from one that refuses the
// platform.
TEST(ResourceServices, ATestSupplierServesABlockThroughTheSessionsManager) {
  CSession* session = NewSession(u"block");
  // Succeeds although the location holds nothing, because the modules come from the built-in table
  // and the location serves only for a trace.
  ASSERT_TRUE(InitializeResourceServices(u"/nowhere", session));
  // The pointer is valid only until the release at the end, so every use of it comes before that.
  CResourceManager* manager = GetResourceManager(session);
  EXPECT_EQ(manager->GetSession(), session);

  const auto* block = static_cast<const uint8_t*>(manager->GetTable(u"TABLE_KEY", u"block"));
  // Stops the test on a wrong pointer before the loop reads through it.
  ASSERT_EQ(block, TestBlock());
  // Recomputes the pattern independently of TestBlock: index 0 gives 0x5A and index 255 gives
  // 0xA5. The value stays within 0 to 255, so comparing int with a byte is exact.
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
  // The modules do export these two keys, so their absence shows that a refused module's
  // enumeration has no effect on the manager.
  EXPECT_FALSE(manager->HasAssociation(u"OLD_KEY"));
  EXPECT_FALSE(manager->HasAssociation(u"INCOMPATIBLE_KEY"));
  // The module offered a second "TestFonts" and a second association of
  // "TABLE_KEY", both skipped.
  EXPECT_EQ(manager->InstallFont(u"FONT_KEY", u"serif.ttf"), u"first:FONT_KEY|serif.ttf");
  EXPECT_EQ(manager->GetTable(u"TABLE_KEY", u"block"), TestBlock());
  // "TestFonts" exists, but not as a table supplier, so the supplier is what is missing here, not
  // the association.
  EXPECT_THROW(manager->GetTable(u"FONT_AS_TABLE", u"block"),
               CResourceManagerSupplierMissingException);
  EXPECT_TRUE(ReleaseResourceServices(session));
}

// The contract of the per-session services, over the resource manager.
struct CResourceServiceTraits {
  // Tells the contract that a start with no modules returns false and leaves the session without a
  // manager.
  static constexpr bool kRegistersWithoutModules = false;

  static bool Start(CSession* session) { return InitializeResourceServices(u"", session); }
  static bool StartWithoutModules(CSession* session) {
    // The public function takes its names from the built-in table, which is not empty here, so the
    // empty case needs the internal overload.
    return internal::InitializeResourceServices(u"/plugins", session, {});
  }
  static bool Release(CSession* session) { return ReleaseResourceServices(session); }
  // Throws for a session without a manager and does not return null.
  static const void* Find(CSession* session) { return GetResourceManager(session); }
  static CSession* ServedSession(CSession* session) {
    return GetResourceManager(session)->GetSession();
  }
  static void Mark(CSession* session) {
    // No test module offers this key, so finding it later proves that the lookup returned the
    // marked manager and not a newly built one. Marking the same manager twice would throw,
    // because the key is then taken.
    GetResourceManager(session)->AddAssociation(u"MARK", u"TestTables");
  }
  static bool IsMarked(CSession* session) {
    return GetResourceManager(session)->HasAssociation(u"MARK");
  }
  static void ExpectNotFound(CSession* session) {
    EXPECT_THAT([&] { GetResourceManager(session); },
                ThrowsAt<CSGRESSessionNotFoundException>(
                    u"sgres", 350, "Requested resource supplier session was not found."));
  }
};

TEST(ResourceManagerLoader, TracesWhatItAddsAndWhatItSkips) {
  // Never registered, so it needs no release and ends with the test.
  CResourceManager manager(NewSession(u"traced"));
  testenvironment::CTracingSandbox tracing;
  testenvironment::CTraceCollector collector;
  internal::LoadResourceModule(manager, u"sgtestres");
  // The expected list has no line for this module: it is turned away for its version before its
  // associations are enumerated.
  internal::LoadResourceModule(manager, u"sgtestoldres");
  // The order is part of the check: fonts, then tables, then associations, and within each group
  // the order of the module's own calls. A skipped duplicate leaves a line too, and the line for
  // an association names the supplier that was refused, here "TestFonts" for "TABLE_KEY".
  const std::vector<std::u16string> expected = {
      u"\\\\sgres\\InstallFontSuppliers: Installing font suppliers from component: sgtestres",
      u"\\\\sgres\\InstallFontSuppliers: Added font supplier: TestFonts",
      u"\\\\sgres\\InstallFontSuppliers: Ignored duplicated attempt to add font supplier: "
      u"TestFonts",
      u"\\\\sgres\\InstallTableSuppliers: Installing table suppliers from component: sgtestres",
      u"\\\\sgres\\InstallTableSuppliers: Added table supplier: TestTables",
      u"\\\\sgres\\InstallTableSuppliers: Ignored duplicated attempt to add table supplier: "
      u"TestTables",
      u"\\\\sgres\\InstallAssociations: Installing associations from component: sgtestres",
      u"\\\\sgres\\InstallAssociations: Added association of key(TABLE_KEY) to "
      u"supplier(TestTables)",
      u"\\\\sgres\\InstallAssociations: Added association of key(FONT_KEY) to supplier(TestFonts)",
      u"\\\\sgres\\InstallAssociations: Added association of key(FONT_AS_TABLE) to "
      u"supplier(TestFonts)",
      u"\\\\sgres\\InstallAssociations: Added association of key(NOWHERE) to "
      u"supplier(MissingSupplier)",
      u"\\\\sgres\\InstallAssociations: Ignored duplicated attempt to associate key(TABLE_KEY) to "
      u"supplier(TestFonts)",
  };
  EXPECT_EQ(collector.Collect(), expected);
  EXPECT_FALSE(manager.HasAssociation(u"OLD_KEY"));
}

}  // namespace
}  // namespace sgres::tests

namespace testenvironment {
// Has to stand in the namespace that defines the contract suite, because the macro refers to names
// generated there. This is why the traits are named with their full path.
INSTANTIATE_TYPED_TEST_SUITE_P(Resource, SessionServiceContract,
                               sgres::tests::CResourceServiceTraits);
}  // namespace testenvironment

/*
 * Exercises a resource manager that is filled by hand, without modules or session services. The
 * fixture gives it one supplier of each kind and five associations, some of which lead nowhere on
 * purpose. The tests follow the path from key to supplier name to supplier of the requested kind,
 * then break it at each step and check which exception results. The last ones cover duplicate
 * names and clearing.
 */
#include "sgres/resourcemanager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "sgres/tests/modules/testsuppliers.h"
#include "sgutil/sessions/sessionmanager.h"
#include "testenvironment/throwsat.h"

namespace sgres::tests {
namespace {

using sgutil::TMngPointer;
using testenvironment::ThrowsAt;

// Asking twice for this name must give the same session, since a test compares the manager's
// session with the result of a second call.
sgutil::CSession* TestSession() {
  return sgutil::CSessionManager::GetInstance().GetSession(u"resource manager tests");
}

class ResourceManagerTest : public testing::Test {
 protected:
  // GoogleTest builds the fixture anew for each test, so suppliers added or cleared in one test do
  // not show in another.
  ResourceManagerTest() : m_manager(TestSession()) {
    m_manager.AddFontSupplier(u"Fonts",
                              TMngPointer<IFontResourceSupplier>(new CTaggedFontSupplier(u"f")));
    m_manager.AddTableSupplier(u"Tables",
                               TMngPointer<ITableResourceSupplier>(new CBlockTableSupplier));
    m_manager.AddAssociation(u"FONT", u"Fonts");
    m_manager.AddAssociation(u"TABLE", u"Tables");
    // This key and the next cross the kinds: each names a supplier that exists, but only for the
    // other kind of resource.
    m_manager.AddAssociation(u"FONT_AS_TABLE", u"Fonts");
    m_manager.AddAssociation(u"TABLE_AS_FONT", u"Tables");
    // Accepted although no supplier has this name; the failure comes at the lookup.
    m_manager.AddAssociation(u"NOWHERE", u"Missing");
  }

  CResourceManager m_manager;
};

TEST_F(ResourceManagerTest, KnowsItsSessionSuppliersAndAssociations) {
  EXPECT_EQ(m_manager.GetSession(), TestSession());
  EXPECT_TRUE(m_manager.HasFontSupplier(u"Fonts"));
  EXPECT_FALSE(m_manager.HasFontSupplier(u"Tables"));
  EXPECT_TRUE(m_manager.HasTableSupplier(u"Tables"));
  EXPECT_FALSE(m_manager.HasTableSupplier(u"Fonts"));
  // Only the key is looked at, so an association whose supplier is missing still counts.
  EXPECT_TRUE(m_manager.HasAssociation(u"NOWHERE"));
  // Keys are case-sensitive: "FONT" is registered, "font" is not.
  EXPECT_FALSE(m_manager.HasAssociation(u"font"));
}

TEST_F(ResourceManagerTest, HandsKeyAndNameToTheAssociatedSupplier) {
  // The result holds the fixture's tag "f", then the key and the file name, which shows that both
  // arrive unchanged at the right supplier.
  EXPECT_EQ(m_manager.InstallFont(u"FONT", u"serif.ttf"), u"f:FONT|serif.ttf");
  EXPECT_TRUE(m_manager.IsFontAvailable(u"FONT", u"present.ttf"));
  EXPECT_FALSE(m_manager.IsFontAvailable(u"FONT", u"absent.ttf"));
  // Compares addresses, so the manager must hand on the supplier's own pointer and not a copy of
  // the block.
  EXPECT_EQ(m_manager.GetTable(u"TABLE", u"block"), TestBlock());
  // The supplier's own failures pass through.
  EXPECT_THAT([&] { m_manager.GetTable(u"TABLE", u"other"); },
              testing::ThrowsMessage<CResourceManagerTableUnavailableException>(
                  testing::HasSubstr("No table other.")));
}

TEST_F(ResourceManagerTest, EveryLookupThatFindsNothingThrows) {
  // Each lookup has its own pair of numbers, one for a missing association and one for a missing
  // supplier: 766 and 776 for InstallFont, 796 and 806 for IsFontAvailable, 826 and 836 for
  // GetTable. The number therefore tells which lookup failed and at which step.
  EXPECT_THAT([&] { m_manager.InstallFont(u"NONE", u"a.ttf"); },
              ThrowsAt<CResourceManagerAssocMissingException>(u"resourcemanager", 766,
                                                              "NONE association missing."));
  EXPECT_THAT([&] { m_manager.IsFontAvailable(u"NONE", u"a.ttf"); },
              ThrowsAt<CResourceManagerAssocMissingException>(u"resourcemanager", 796));
  EXPECT_THAT([&] { m_manager.GetTable(u"NONE", u"block"); },
              ThrowsAt<CResourceManagerAssocMissingException>(u"resourcemanager", 826));
  // A supplier name registered only for the other kind is missing too.
  EXPECT_THAT([&] { m_manager.InstallFont(u"TABLE_AS_FONT", u"a.ttf"); },
              ThrowsAt<CResourceManagerSupplierMissingException>(u"resourcemanager", 776,
                                                                 "Tables supplier is missing."));
  EXPECT_THAT([&] { m_manager.IsFontAvailable(u"NOWHERE", u"a.ttf"); },
              ThrowsAt<CResourceManagerSupplierMissingException>(u"resourcemanager", 806,
                                                                 "Missing supplier is missing."));
  EXPECT_THAT([&] { m_manager.GetTable(u"FONT_AS_TABLE", u"block"); },
              ThrowsAt<CResourceManagerSupplierMissingException>(u"resourcemanager", 836,
                                                                 "Fonts supplier is missing."));
}

TEST_F(ResourceManagerTest, NamesTakenTwiceThrowAndKeepTheFirst) {
  EXPECT_THAT(
      [&] {
        m_manager.AddFontSupplier(
            u"Fonts", TMngPointer<IFontResourceSupplier>(new CTaggedFontSupplier(u"g")));
      },
      ThrowsAt<CResourceManagerSupplierExistsException>(u"resourcemanager", 708,
                                                        "Fonts supplier already exists."));
  EXPECT_THAT(
      [&] {
        m_manager.AddTableSupplier(u"Tables",
                                   TMngPointer<ITableResourceSupplier>(new CBlockTableSupplier));
      },
      ThrowsAt<CResourceManagerSupplierExistsException>(u"resourcemanager", 737));
  // A taken key is refused even when the new supplier name differs from the old one.
  EXPECT_THAT([&] { m_manager.AddAssociation(u"FONT", u"Tables"); },
              ThrowsAt<CResourceManagerAssocExistsException>(u"resourcemanager", 679,
                                                             "FONT association already exists."));
  // The "f" in front shows that the rejected supplier tagged "g" replaced nothing and that "FONT"
  // still leads to "Fonts".
  EXPECT_EQ(m_manager.InstallFont(u"FONT", u"a.ttf"), u"f:FONT|a.ttf");
  // One name may serve both kinds.
  m_manager.AddTableSupplier(u"Fonts",
                             TMngPointer<ITableResourceSupplier>(new CBlockTableSupplier));
  // The association was made before this table supplier existed, and the same key fails without
  // it. Supplier names are thus resolved at each lookup, not when the association is added.
  EXPECT_EQ(m_manager.GetTable(u"FONT_AS_TABLE", u"block"), TestBlock());
}

TEST_F(ResourceManagerTest, ClearForgetsEverythingAndReleasesTheSuppliers) {
  TMngPointer<ITableResourceSupplier> supplier(new CBlockTableSupplier);
  const sgutil::TWeakPointer<ITableResourceSupplier> watch(supplier);
  m_manager.AddTableSupplier(u"Watched", supplier);
  // Gives up the test's own reference, so the manager's is the one that keeps the supplier alive.
  // Otherwise the supplier would outlive Clear and the check after it would fail.
  supplier.Release();
  // Without this check, a supplier that the manager never kept would also pass the test for null
  // below.
  ASSERT_NE(watch.Lock().Get(), nullptr);

  m_manager.Clear();
  EXPECT_EQ(watch.Lock().Get(), nullptr);
  EXPECT_FALSE(m_manager.HasFontSupplier(u"Fonts"));
  EXPECT_FALSE(m_manager.HasTableSupplier(u"Tables"));
  EXPECT_FALSE(m_manager.HasAssociation(u"TABLE"));
}

}  // namespace
}  // namespace sgres::tests

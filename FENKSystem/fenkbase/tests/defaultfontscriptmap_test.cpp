// Font-to-script maps: their bounds, and the default map read from the
// session's default-font tables.

#include "fenkbase/fonts/defaultfontscriptmap.h"

#include <gtest/gtest.h>

#include <memory>

#include "fenkunit/fontresources.h"
#include "sgres/sgres.h"
#include "sgutil/sessions/sessionmanager.h"
#include "tablesystem.h"

namespace fenk {
namespace {

using fenk::testkit::CTableSystem;

// A map of the first ten scripts only, as one built when the FENK system
// had ten scripts; its entries are the fonts 100 + 4 × script + variant.
class CTenScriptMap : public IFontScriptMap {
 public:
  // Every call answers with the same member, so a reference got earlier changes with the next call
  // and its value must be used or copied before that.
  const CFontInfo& GetFontInfo(uint32_t script, uint32_t variant) const override {
    if (script >= 10 || variant > 3) SG_THROW(CInvalidScriptNumberException);
    m_answer = CFontInfo(static_cast<int32_t>(100 + 4 * script + variant));
    return m_answer;
  }
  void SetFontInfo(uint32_t, uint32_t, const CFontInfo&) override {}
  void Assign(const IFontScriptMap&) override {}

 private:
  mutable CFontInfo m_answer;
};

TEST(FontScriptMap, RefusesScriptsAndVariantsPastItsEntries) {
  // The system comes first because the map takes its number of scripts from it.
  CTableSystem system;
  CFontScriptMap map;
  const uint32_t scripts = map.GetScriptCount();
  ASSERT_EQ(scripts, 44u) << "the standard unit's scripts 0 to 43";
  EXPECT_EQ(map.GetFontInfo(scripts - 1, 3), CFontInfo());
  // The three cases are the first script past the end, and the first variant past the end for the
  // first and the last script.
  for (const auto& [script, variant] : {std::pair{scripts, 0u}, {0u, 4u}, {scripts - 1, 4u}}) {
    SCOPED_TRACE(::testing::Message() << script << "/" << variant);
    EXPECT_THROW(map.GetFontInfo(script, variant), CInvalidScriptNumberException);
    EXPECT_THROW(map.SetFontInfo(script, variant, CFontInfo(5)), CInvalidScriptNumberException);
  }
  EXPECT_EQ(map.GetFontInfo(1, 0), CFontInfo()) << "variant 4 of script 0 is not script 1's";

  // Set before Assign, at a script the ten-script map does not have.
  map.SetFontInfo(20, 2, CFontInfo(7));
  // The other map throws from script 10 on, and Assign has to finish without letting that
  // exception out.
  map.Assign(CTenScriptMap());
  // The last entry the other map has: 100 + 4 × 9 + 3 = 139.
  EXPECT_EQ(map.GetFontInfo(9, 3), CFontInfo(139));
  EXPECT_EQ(map.GetFontInfo(20, 2), CFontInfo(7)) << "scripts the other map lacks stay";
}

TEST(DefaultFontScriptMap, ReadsTheTablesOncePerSession) {
  CTableSystem system;
  auto tables = std::make_shared<fenkunit::CScriptDefaultFontTables>();
  fenkunit::ServeFontResources(system.Session(), tables,
                               std::make_shared<fenkunit::CGlyphFontFiles>());
  system.WriteFontDatabase({{.id = 3, .systemFont = false, .faceName = u"Fenk"},
                            {.id = 4, .faceName = u"DejaVu Sans", .styleCode = 2}});
  // Script 9 gets one font for each variant 0 to 3. Font 60000 is not in the database, yet its
  // index must come through unchanged.
  tables->Set(9, fenkunit::ScriptDefaultFontTable(3, 0, 4, 60000));
  // The tables read are kept beyond a single map, so they are dropped here; otherwise an earlier
  // test's tables could answer and the request count would be off.
  CDefaultFontScriptMap::Reset();

  CDefaultFontScriptMap first;
  const int requests = tables->GetRequestCount();
  EXPECT_EQ(requests, 44) << "one table a script";
  EXPECT_EQ(first.GetFontInfo(9, 0).GetState(), CFontInfo::kUnknown) << "a FENK font";
  EXPECT_EQ(first.GetFontInfo(9, 0).GetFontIndex(), 3);
  EXPECT_EQ(first.GetFontInfo(9, 2), CFontInfo(4));
  EXPECT_EQ(first.GetFontInfo(9, 2).GetState(), CFontInfo::kValid);
  EXPECT_EQ(first.GetFontInfo(9, 3).GetFontIndex(), 60000);
  EXPECT_EQ(first.GetFontInfo(8, 0), CFontInfo()) << "a script without table stays unset";

  // Changes the first map's own entry, which must not reach the kept tables that the second map is
  // filled from.
  first.SetFontInfo(9, 0, CFontInfo(4));
  CDefaultFontScriptMap second;
  EXPECT_EQ(tables->GetRequestCount(), requests) << "the same session's tables are kept";
  EXPECT_EQ(second.GetFontInfo(9, 0).GetFontIndex(), 3) << "each map has entries of its own";

  // A changed table is not noticed by itself; it takes the Reset below for the next map to ask
  // again.
  tables->Set(9, fenkunit::ScriptDefaultFontTable(4, 4, 4, 4));
  CDefaultFontScriptMap::Reset();
  CDefaultFontScriptMap third;
  // 44 requests for the first map, none for the second and 44 for the third.
  EXPECT_EQ(tables->GetRequestCount(), 2 * requests);
  EXPECT_EQ(third.GetFontInfo(9, 0), CFontInfo(4));
}

TEST(DefaultFontScriptMap, ASessionOfAnotherIdentityReadsItsOwnTables) {
  CTableSystem system;
  auto tables = std::make_shared<fenkunit::CScriptDefaultFontTables>();
  fenkunit::ServeFontResources(system.Session(), tables,
                               std::make_shared<fenkunit::CGlyphFontFiles>());
  system.WriteFontDatabase({{.id = 3, .systemFont = false, .faceName = u"Fenk"},
                            {.id = 5, .systemFont = false, .faceName = u"Fenk"}});
  tables->Set(9, fenkunit::ScriptDefaultFontTable(3, 3, 3, 3));
  CDefaultFontScriptMap::Reset();
  EXPECT_EQ(CDefaultFontScriptMap().GetFontInfo(9, 0).GetFontIndex(), 3);
  const int requests = tables->GetRequestCount();

  sgutil::CSessionManager& sessions = sgutil::CSessionManager::GetInstance();
  sgutil::CSession* other = sessions.GetSession(u"default font map test");
  // The map reads through the default session, so switching it is what changes the tables.
  sessions.SetDefaultSession(other);
  // Without resource services the map cannot be built, each time it is
  // tried.
  EXPECT_THROW(CDefaultFontScriptMap(), sgres::CSGRESSessionNotFoundException);
  // The second try must fail like the first: a failed read may not leave something behind that
  // passes for tables already read.
  EXPECT_THROW(CDefaultFontScriptMap(), sgres::CSGRESSessionNotFoundException);

  ASSERT_TRUE(sgres::InitializeResourceServices(u"", other));
  auto otherTables = std::make_shared<fenkunit::CScriptDefaultFontTables>();
  fenkunit::ServeFontResources(other, otherTables, std::make_shared<fenkunit::CGlyphFontFiles>());
  otherTables->Set(9, fenkunit::ScriptDefaultFontTable(5, 5, 5, 5));
  EXPECT_EQ(CDefaultFontScriptMap().GetFontInfo(9, 0).GetFontIndex(), 5);
  // Counted on the other session's own tables, so the whole set was read there and nothing was
  // taken over from the first session.
  EXPECT_EQ(otherTables->GetRequestCount(), requests);

  // The default session is shared by the whole process and must be put back before the test ends.
  sessions.SetDefaultSession(system.Session());
  EXPECT_EQ(CDefaultFontScriptMap().GetFontInfo(9, 0).GetFontIndex(), 3);
  // Coming back costs a full second read: the tables of the first session were not kept while the
  // other one was in use.
  EXPECT_EQ(tables->GetRequestCount(), 2 * requests) << "read again for the first session";
  // Released once the default session no longer points to it.
  sgres::ReleaseResourceServices(other);
}

}  // namespace
}  // namespace fenk

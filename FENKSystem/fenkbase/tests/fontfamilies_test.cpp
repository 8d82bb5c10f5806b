/*
 * Groups the records of a font database into families by script and asks in both directions: which
 * fonts a family has for its four styles, and which family holds given fonts. The tests write a
 * database file through a CTableSystem and then ask the shared instance, which loads it. Missing
 * variants, name order, odd records, reloading and lookups during a reload are covered.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "fenkbase/fonts/fenkfontdatabase.h"
#include "fenkunit/fontdatabasewriter.h"
#include "sgutil/core/exception.h"
#include "tablesystem.h"

namespace fenk {
namespace {

using fenk::testkit::CTableSystem;
using fenkunit::SFontRecord;

// Family names in the codes that the standard conversion tables turn into
// "Ab", "Abc" and "cab".
const std::u16string kAb = {0x0800, 0x081B};
const std::u16string kAbc = {0x0800, 0x081B, 0x081C};
const std::u16string kCab = {0x081C, 0x081A, 0x081B};

// The face name is the same in each record because family lookups go by script, family name and
// style code.
SFontRecord Member(uint16_t id, uint16_t script, const std::u16string& family, uint8_t code) {
  return {.id = id, .script = script, .faceName = u"Face", .familyName = family, .styleCode = code};
}

std::array<int32_t, 4> Fonts(const std::u16string& family, uint32_t script, bool noFill,
                             bool* found = nullptr) {
  // The slots start at -1, so a 0 in a result was written by the lookup and is its answer for no
  // font.
  std::array<int32_t, 4> fonts{-1, -1, -1, -1};  // regular, italic, bold, bold italic
  const bool answer = CFENKFontDatabase::GetInstance().GetFamilyFonts(
      family, script, noFill, fonts[0], fonts[1], fonts[2], fonts[3]);
  if (found != nullptr) *found = answer;
  return fonts;
}

TEST(FENKFontFamilies, FillMissingVariantsUnlessAskedNotTo) {
  CTableSystem system;
  system.WriteFontDatabase({
      Member(10, 2, kAb, 0), Member(11, 2, kAb, 4),  // regular and italic
      Member(20, 2, kAbc, 2),                        // bold alone
      // The odd code of a pair is preferred, whatever the record order.
      Member(31, 3, kAb, 1), Member(30, 3, kAb, 0), Member(32, 3, kAb, 6),
      Member(40, 4, u"", 0),  // no family name: in no family
  });
  using Ids = std::array<int32_t, 4>;
  // Bold and bold italic are missing here, and both are filled from the regular font 10, not from
  // the italic 11.
  EXPECT_EQ(Fonts(u"Ab", 2, false), (Ids{10, 11, 10, 10}));
  // With noFill the empty slots stay 0, so a caller can tell which variants really exist.
  EXPECT_EQ(Fonts(u"Ab", 2, true), (Ids{10, 11, 0, 0}));
  // A family with a single member uses it for all four styles, even though that member is bold.
  EXPECT_EQ(Fonts(u"Abc", 2, false), (Ids{20, 20, 20, 20}));
  EXPECT_EQ(Fonts(u"Ab", 3, true), (Ids{31, 0, 0, 32}));
  // Starts as true, so the false expected below has to come from the lookup.
  bool found = true;
  EXPECT_EQ(Fonts(u"Ab", 4, false, &found), (Ids{0, 0, 0, 0})) << "another script";
  EXPECT_FALSE(found);
  EXPECT_EQ(Fonts(u"", 4, false, &found), (Ids{0, 0, 0, 0}));
  EXPECT_FALSE(found);
}

TEST(FENKFontFamilies, FindTheFirstFamilyByItsFonts) {
  CTableSystem system;
  // The records of "cab" come first, so the results show that families are searched in name order
  // and not in file order. Font 2 is a member of both families.
  system.WriteFontDatabase({
      Member(1, 5, kCab, 0),
      Member(2, 5, kCab, 2),
      Member(3, 5, kAb, 0),
      Member(2, 5, kAb, 3),
      Member(4, 5, kAb, 4),
      Member(5, 5, kAb, 6),
  });
  const CFENKFontDatabase& database = CFENKFontDatabase::GetInstance();
  std::u16string name;
  // "Ab" comes before "cab" in name order, and holds bold 2 as well.
  ASSERT_TRUE(database.FindFamilyName(5, false, 0, 0, 2, 0, name));
  EXPECT_EQ(name, u"Ab");
  // Font 1 is in "cab" only, so "Ab" is passed over although it comes first. The four ids are
  // given in the order regular, italic, bold, bold italic.
  ASSERT_TRUE(database.FindFamilyName(5, false, 1, 0, 0, 0, name));
  EXPECT_EQ(name, u"cab") << "ids of 0 ask for nothing";
  // With true all four slots must agree with one family. Font 1 is in "cab" and font 5 in "Ab", so
  // no family fits.
  EXPECT_FALSE(database.FindFamilyName(5, true, 1, 0, 2, 5, name));
  ASSERT_TRUE(database.FindFamilyName(5, true, 3, 4, 2, 5, name));
  EXPECT_EQ(name, u"Ab");
  // "cab" has a regular and a bold font only. The exact comparison therefore needs 0 for the two
  // others, while in the loose one a 0 is ignored.
  ASSERT_TRUE(database.FindFamilyName(5, true, 1, 0, 2, 0, name)) << "empty slots hold 0";
  EXPECT_EQ(name, u"cab");
  name = u"untouched";
  EXPECT_FALSE(database.FindFamilyName(6, false, 3, 4, 2, 5, name));
  // A failed search leaves the caller's string as it was.
  EXPECT_EQ(name, u"untouched");

  int32_t id = 0;
  // Script 44 is refused with an exception and not answered as an unknown family. Script 43 is
  // still accepted, as the next test shows.
  EXPECT_THROW(database.GetFamilyFonts(u"Ab", 44, false, id, id, id, id), sgutil::CLogicException);
  EXPECT_THROW(database.FindFamilyName(44, false, 1, 1, 1, 1, name), sgutil::CLogicException);
}

TEST(FENKFontFamilies, BadRecordsStayOutOfTheFamilies) {
  CTableSystem system;
  // Script 60 has no family map; a family name that fills its field
  // without a 0 ends at the field, before the style code.
  system.WriteFontDatabase(
      {Member(7, 60, kAb, 0), Member(8, 43, std::u16string(40, 0x081A), 1), Member(9, 43, kAb, 9)});
  EXPECT_EQ(Fonts(u"Ab", 43, true)[0], 0) << "style code 9 has no slot";
  // The name was written with 40 codes but is found under 32 letters, the length of its field. The
  // style code behind it still reads as 1, so font 8 is regular.
  EXPECT_EQ(Fonts(std::u16string(32, u'a'), 43, true)[0], 8);
  EXPECT_EQ(CFENKFontDatabase::GetInstance().IsSystemFont(7), 1) << "still found by its id";
}

TEST(FENKFontFamilies, ALoadForgetsTheFamiliesOfTheOneBefore) {
  CTableSystem system;
  system.WriteFontDatabase({Member(10, 2, kAb, 0)});
  EXPECT_EQ(Fonts(u"Ab", 2, false)[0], 10);
  // No explicit reset is needed after this write: the next lookup already answers from the new
  // file.
  system.WriteFontDatabase({Member(11, 2, kAbc, 0)});
  bool found = true;
  Fonts(u"Ab", 2, false, &found);
  EXPECT_FALSE(found);
  std::u16string name;
  // Both directions must forget the old load, so font 10 may no longer lead to a family name.
  EXPECT_FALSE(CFENKFontDatabase::GetInstance().FindFamilyName(2, false, 10, 0, 0, 0, name));
}

TEST(FENKFontFamilies, LookupsRunWhileAnotherThreadReloads) {
  CTableSystem system;
  system.WriteFontDatabase({Member(10, 2, kAb, 0), {.id = 12, .faceName = u"Race Face"}});
  // Loads the database once before the threads start, so they begin with one already in place.
  CFENKFontDatabase::GetInstance();
  std::atomic<bool> done{false};
  std::atomic<int> wrong{0};
  std::thread reloader([&] {
    for (int round = 0; round < 200; ++round) {
      // Each round drops the instance and loads the same file again. The right answers never
      // change, so any other answer comes from a lookup that met a reload.
      CFENKFontDatabase::Reset();
      CFENKFontDatabase::GetInstance();
    }
    done = true;
  });
  const auto ask = [&](bool byFace) {
    while (!done) {
      // The instance is fetched anew for each lookup, so the loop keeps meeting fresh loads.
      const CFENKFontDatabase& database = CFENKFontDatabase::GetInstance();
      if (byFace) {
        if (database.FindFontId(u"Race Face", 0) != 12) ++wrong;
      } else if (Fonts(u"Ab", 2, false)[2] != 10) {
        // Slot 2 is bold, which the file lacks. The answer 10 is the filled-in regular font, so
        // this also checks that a reload never shows a family before it is filled.
        ++wrong;
      }
    }
  };
  std::thread faces(ask, true);
  std::thread families(ask, false);
  // The reloader is joined first because it sets done, and without that the two asking loops would
  // not end.
  reloader.join();
  faces.join();
  families.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace fenk

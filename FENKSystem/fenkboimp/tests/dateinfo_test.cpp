// The date and ordinal texts over files of a test unit. The texts of a
// language are cached for the process, so every test uses languages of its
// own.

#include "fenkboimp/languages/dateinfo.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fenkboimp/internal/languagetextfile.h"
#include "fenkboimp/languages/ordinalsinfo.h"
#include "fenkdocument/stringfilewriter.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/alphabetwriter.h"
#include "fenkunit/systemfiles.h"
#include "sgutil/core/exception.h"

namespace dateinfo_test {

using fenk::CFENKString;
using fenkunit::LatinCodes;
using Entries = std::vector<std::optional<std::u16string>>;

// The tests put this code between the forms of one entry, and alone in entry 40 of TEXT_TIM.E and
// entry 0 of ORDINALS.
constexpr char16_t kSeparator = 0x021C;
constexpr char16_t kOddBlank = 0xFB5D;

std::u16string L(const char* ascii) { return LatinCodes(ascii); }

class DateInfoTest : public testing::Test {
 protected:
  // The texts stay cached for the process: each test starts without those
  // of the units before it.
  DateInfoTest() { fenk::internal::ForgetSharedLanguageTexts(); }

  // An entry's index is its number in the file, and nullopt leaves it without text. Call this
  // before constructing the CDateInfo or COrdinalsInfo of the language: with neither a file nor
  // cached texts the constructor throws.
  void Write(const char16_t* symbol, const char16_t* file, const Entries& entries) {
    system.Unit().WriteLanguageFile(symbol, file, fenkdocument::StringFile(entries));
  }

  // Members are built before the constructor's body runs, so the new unit is already in place when
  // the cached texts are dropped.
  fenksystem::CStandardFENKSystem system;
};

// Month n is read from entry n and weekday d, counted from 0, from entry 20 + d. The 41 entries
// just reach the separator in entry 40.
TEST_F(DateInfoTest, SplitsMonthsIntoFormsAndKeepsWeekdaysWhole) {
  Entries entries(41);
  entries[1] = L("A") + kSeparator + L("B");
  entries[2] = L("Feb") + kOddBlank + L("x");
  for (int day = 0; day < 7; ++day) entries[20 + day] = L("Day") + kSeparator + L("d");
  entries[40] = std::u16string(1, kSeparator);
  Write(u"DEU", u"TEXT_TIM.E", entries);
  const fenk::CDateInfo dates(1);
  CFENKString name;
  ASSERT_TRUE(dates.GetMonthName(1, 0, name));
  EXPECT_EQ(name, L("A"));
  ASSERT_TRUE(dates.GetMonthName(1, 1, name));
  EXPECT_EQ(name, L("B"));
  // Forms count from 0: A and B are forms 0 and 1, so asking for 2 or 4 fails.
  EXPECT_FALSE(dates.GetMonthName(1, 2, name));
  EXPECT_FALSE(dates.GetMonthName(1, 4, name));
  // Blank codes become the regular space.
  ASSERT_TRUE(dates.GetMonthName(2, 0, name));
  EXPECT_EQ(name, L("Feb x"));
  EXPECT_FALSE(dates.GetMonthName(3, 0, name));
  EXPECT_FALSE(dates.GetMonthName(13, 0, name));
  // Weekday 6 comes from entry 26 with the separator still inside, since only months are split.
  ASSERT_TRUE(dates.GetWeekdayName(6, name));
  EXPECT_EQ(name, L("Day") + kSeparator + L("d"));
  EXPECT_FALSE(dates.GetWeekdayName(7, name));
}

TEST_F(DateInfoTest, FindsMonthsByAnyFormUnderTheCollation) {
  system.Unit().WriteSystemFile(u"ALPHASOR", fenkunit::AlphasorDocument());
  // FindMonth compares by the collation, which is why the unit gets the ALPHASOR headings and an
  // English alphabet with one line per letter, upper and lower case together.
  fenkunit::SAlphabet alphabet;
  for (char c = 'A'; c <= 'Z'; ++c) {
    const std::string upper(1, c), lower(1, static_cast<char>(c - 'A' + 'a'));
    alphabet.letters.push_back(fenkunit::ItemLine({L(upper.c_str()), L(lower.c_str())}));
  }
  system.Unit().WriteLanguageFile(u"ENG", u"ALPHABET",
                                  fenkunit::TextDocument(fenkunit::AlphabetText(alphabet)));
  // With 53 entries, entry 40 + month adds a further form of that month: entry 43 makes "Mar" form
  // 1 of month 3.
  Entries entries(53);
  entries[1] = L("January");
  entries[3] = L("March");
  entries[43] = L("Mar");
  entries[40] = std::u16string(1, kSeparator);
  Write(u"ENG", u"TEXT_TIM.E", entries);
  const fenk::CDateInfo dates(0);
  EXPECT_EQ(dates.FindMonth(L("January")), 1);
  EXPECT_EQ(dates.FindMonth(L("Mar")), 3);
  EXPECT_EQ(dates.FindMonth(L("Feb")), 0);
  CFENKString name;
  ASSERT_TRUE(dates.GetMonthName(3, 1, name));
  EXPECT_EQ(name, L("Mar"));
  // Entry 20 is empty: no weekday is read.
  EXPECT_FALSE(dates.GetWeekdayName(0, name));
}

TEST_F(DateInfoTest, ReadsFurtherMonthFormsOnlyFromShortFiles) {
  // This is one entry more than the 53 above, and entry 41 no longer counts as a form of month 1.
  Entries entries(54);
  entries[1] = L("May");
  entries[41] = L("Mai");
  entries[40] = std::u16string(1, kSeparator);
  Write(u"HEB", u"TEXT_TIM.E", entries);
  const fenk::CDateInfo dates(82);
  CFENKString name;
  EXPECT_TRUE(dates.GetMonthName(1, 0, name));
  EXPECT_FALSE(dates.GetMonthName(1, 1, name));
}

TEST_F(DateInfoTest, CountsOrdinalsAsTheFileSays) {
  // The count is separate from the file's length: CES has 40 entries and a count of 66, while TUR
  // has 80 entries and a count of 79, the number of its last entry.
  struct {
    const char16_t* symbol;
    uint16_t language;
    std::size_t entries;
    int count;
  } const cases[] = {{u"CES", 11, 40, 66}, {u"TUR", 250, 80, 79}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    Entries entries(c.entries);
    entries[0] = std::u16string(1, kSeparator);
    for (std::size_t n = 1; n < c.entries; ++n) entries[n] = L("th") + kSeparator + L("nd");
    Write(c.symbol, u"ORDINALS", entries);
    const fenk::COrdinalsInfo ordinals(c.language);
    CFENKString word;
    const int last = static_cast<int>(c.entries) - 1;
    ASSERT_TRUE(ordinals.GetOrdinal(last, 0, word));
    EXPECT_EQ(word, L("th"));
    ASSERT_TRUE(ordinals.GetOrdinal(1, 1, word));
    EXPECT_EQ(word, L("nd"));
    EXPECT_FALSE(ordinals.GetOrdinal(1, 2, word));
    EXPECT_FALSE(ordinals.GetOrdinal(0, 0, word));
    // Within the count but past the entries: empty.
    EXPECT_FALSE(ordinals.GetOrdinal(last + 1, 0, word));
    // This asks for 67 in CES and for 80 in TUR, where last + 1 was already 80.
    EXPECT_FALSE(ordinals.GetOrdinal(c.count + 1, 0, word));
  }
}

TEST_F(DateInfoTest, ReadsAFileOncePerLanguageAndCachesNoFailure) {
  // No file exists yet, so the constructor throws. If that failure were cached, the construction
  // after the first Write would throw too.
  EXPECT_THROW(fenk::COrdinalsInfo(207), sgutil::CException);
  Write(u"RUS", u"ORDINALS", {std::u16string(1, kSeparator), L("one")});
  const fenk::COrdinalsInfo first(207);
  // The rewritten text must not show: the second object takes what the first one left in the
  // cache.
  Write(u"RUS", u"ORDINALS", {std::u16string(1, kSeparator), L("changed")});
  const fenk::COrdinalsInfo second(207);
  CFENKString word;
  ASSERT_TRUE(second.GetOrdinal(1, 0, word));
  EXPECT_EQ(word, L("one"));
  EXPECT_THROW(fenk::CDateInfo(2), sgutil::CException);
}

}  // namespace dateinfo_test

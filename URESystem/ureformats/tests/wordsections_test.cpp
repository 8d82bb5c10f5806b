// The library index sections beside the word list: word character lengths,
// composite words, visible words, synonyms, dated texts with their day
// numbers, the character set and the Bible citation index.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "codecwriters/bitwriter.h"
#include "librarywriter/btecencoder.h"
#include "librarywriter/streams.h"
#include "librarywriter/wordlistwriter.h"
#include "librarywriter/wordsectionwriter.h"
#include "sgutil/time/calendar.h"
#include "ureformats/libraryindex/daynumber.h"
#include "ureformats/libraryindex/indexedbiblecitationinfoset.h"
#include "ureformats/libraryindex/indexedcharacterset.h"
#include "ureformats/libraryindex/indexedcompositewordtable.h"
#include "ureformats/libraryindex/indexeddatedtextinfo.h"
#include "ureformats/libraryindex/indexedsynonyminfo.h"
#include "ureformats/libraryindex/indexedwordcharacterlengthtable.h"
#include "ureformats/libraryindex/visiblewordindex.h"

namespace ure::tests {
namespace {

using librarywriter::SSectionFile;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// Every proper prefix of a section (but the empty one, a missing section)
// is refused, by the constructor or by the look-ups that the function runs.
template <class Read>
void ExpectEveryCutRefused(const std::string& section, Read read) {
  // The whole section is left out because it is valid. A section of 6 bytes gives cuts of 1 to 5
  // bytes, one at each byte boundary.
  for (size_t cut = 1; cut < section.size(); ++cut) {
    SCOPED_TRACE(cut);
    const SSectionFile file(section.substr(0, cut));
    // The check names the general format exception, so each section's own exception type must
    // derive from it to be accepted here.
    EXPECT_THROW(read(file), sgutil::CFormatException);
  }
}

// ---- Word character lengths -------------------------------------------------

TEST(WordCharacterLengths, MainValuesAndExceptionsAboveTheMainWidth) {
  // Width 4: up to 15 in the main table; 19 is exception 3; 0 has no entry.
  const std::vector<uint32_t> lengths = {3, 19, 0, 15, 16, 1000, 7};
  // Both sides of the boundary are in the list: 15 is the largest value four bits can hold, and 16
  // is the first that needs an exception.
  const SSectionFile file(librarywriter::CharacterLengthSection(lengths, 4));
  CIndexedWordCharacterLengthTable table(*file.buffer, file.position, file.length);
  EXPECT_EQ(table.GetWordCount(), 7u);
  for (uint32_t n = 0; n < lengths.size(); ++n) {
    EXPECT_EQ(table.GetCharacterLength(n), lengths[n]) << n;
    // The same word is asked for twice in a row, so an answer kept from the first call is compared
    // as well.
    EXPECT_EQ(table.GetCharacterLength(n), lengths[n]) << n << " cached";
  }
  // Word 7 is the first past the seven. With 0xFFFFFFFF, a range test written as n + 1 would wrap
  // to 0 and let the number through.
  EXPECT_EQ(table.GetCharacterLength(7), 0u);
  EXPECT_EQ(table.GetCharacterLength(0xFFFFFFFF), 0u);
}

TEST(WordCharacterLengths, AnEmptyExceptionTableIsNotRead) {
  // Word 1's main value is 0 and there are no exceptions: the search must
  // test its range before reading a key, which would lie past the section.
  const SSectionFile file(librarywriter::CharacterLengthSection({5, 0}, 8));
  CIndexedWordCharacterLengthTable table(*file.buffer, file.position, file.length);
  // Word 1 is asked for first, so the search of the empty exception table runs before any other
  // look-up has left state in the table object.
  EXPECT_EQ(table.GetCharacterLength(1), 0u);
  EXPECT_EQ(table.GetCharacterLength(0), 5u);
}

TEST(WordCharacterLengths, RefusesOtherVersionsAndCutSections) {
  // The trailing 2 gives the section a version the decoder does not take. The two values before it
  // have defaults elsewhere and are written out here to reach it.
  const SSectionFile other(librarywriter::CharacterLengthSection({1}, 4, 16, 16, 2));
  EXPECT_THAT(
      [&] { CIndexedWordCharacterLengthTable(*other.buffer, other.position, other.length); },
      ThrowsMessage<CIndexedWordCharacterLengthDataFormatException>(
          HasSubstr("Indexed word character length table decoder has encountered data of a "
                    "different version.")));
  // With width 4, the value 3 fits the main table while 19 and 40 do not, so the cuts run through
  // a section with both kinds of value. The constructor alone must refuse them, as no look-up
  // follows.
  ExpectEveryCutRefused(
      librarywriter::CharacterLengthSection({3, 19, 40}, 4), [](const SSectionFile& file) {
        CIndexedWordCharacterLengthTable(*file.buffer, file.position, file.length);
      });
}

// ---- Composite words --------------------------------------------------------

TEST(CompositeWords, OneBitPerWordFromByteFive) {
  // Nine flags are one more than a byte holds, so the last word's flag has to come from a second
  // byte.
  const std::string section = librarywriter::CompositeWordSection(
      {true, false, false, true, true, false, false, false, true});
  // This pins the bit order. Word 0 is true and word 7 is false, so a section that filled its
  // bytes from the highest bit down would have 0 in this place.
  EXPECT_EQ(static_cast<uint8_t>(section[5]) & 1, 1);
  const SSectionFile file(section);
  const CIndexedCompositeWordTable table(*file.buffer, file.position, file.length);
  EXPECT_EQ(table.GetWordCount(), 9u);
  std::vector<bool> flags;
  // The loop goes one past the nine words: word 9 must read as false and must not throw.
  for (uint32_t n = 0; n < 10; ++n) flags.push_back(table.IsComposite(n));
  EXPECT_THAT(flags, ElementsAre(true, false, false, true, true, false, false, false, true, false));

  std::string tooMany = section;
  // Byte 1 lies ahead of the flags, which begin at byte 5. With 100 written there the section
  // claims more words than its flags cover, and the constructor must notice.
  tooMany[1] = 100;
  const SSectionFile damaged(tooMany);
  EXPECT_THROW(CIndexedCompositeWordTable(*damaged.buffer, damaged.position, damaged.length),
               CIndexedCompositeWordDataFormatException);
  // The second argument, 3, is the version here.
  const SSectionFile other(librarywriter::CompositeWordSection({true}, 3));
  EXPECT_THAT([&] { CIndexedCompositeWordTable(*other.buffer, other.position, other.length); },
              ThrowsMessage<CIndexedCompositeWordDataFormatException>(HasSubstr(
                  "Composite word table decoder has encountered data of a different version.")));
}

// ---- Visible words ----------------------------------------------------------

TEST(VisibleWords, PositionsAndTheWordAtAPosition) {
  // Neighbours such as 40, 41, 42 and wide gaps such as 100 to 250 are mixed, so that both small
  // and large differences are stored.
  const std::vector<uint32_t> positions = {0, 2, 3, 10, 11, 40, 41, 42, 100, 250};
  // Ten words in groups of 1 fill each group; groups of 3 leave one word in the last group and
  // groups of 4 leave two; a group of 20 is larger than the whole list.
  for (const uint32_t groupSize : {1u, 3u, 4u, 20u}) {
    SCOPED_TRACE(groupSize);
    const SSectionFile file(librarywriter::VisibleWordSection(positions, groupSize));
    CVisibleWordIndex index(*file.buffer, file.position, file.length);
    ASSERT_EQ(index.GetCount(), positions.size());
    for (uint32_t n = 0; n < positions.size(); ++n) EXPECT_EQ(index.GetPosition(n), positions[n]);
    // The model: the last word whose position is not above x.
    for (uint64_t x = 0; x < 260; ++x) {
      uint32_t expected = 0;
      for (uint32_t n = 0; n < positions.size(); ++n) {
        // The positions ascend, so the last assignment wins. For x = 39 that is word 4 at position
        // 11, and the match is not exact; for x = 40 it is word 5, exact.
        if (positions[n] <= x) expected = n;
      }
      // 99 is no index of the list, so a look-up that left its output unset would show.
      uint32_t word = 99;
      const bool exact = index.GetVisibleWord(x, word);
      EXPECT_EQ(word, expected) << x;
      EXPECT_EQ(exact, positions[expected] == x) << x;
    }
    // Index 10 is the first past the list. It is answered with a logic exception, as a caller's
    // mistake, and not with the format exception used for bad data.
    EXPECT_THROW(index.GetPosition(10), sgutil::CLogicException);
  }
  // The group size 2 is valid; the final 0 is the version that has to be refused.
  const SSectionFile other(librarywriter::VisibleWordSection(positions, 2, 0));
  EXPECT_THAT([&] { CVisibleWordIndex(*other.buffer, other.position, other.length); },
              ThrowsMessage<CVisibleWordIndexDataFormatException>(
                  HasSubstr("The format of the encoded visible word index data is invalid.")));
}

// ---- Synonyms ---------------------------------------------------------------

TEST(Synonyms, UnionOfTheSelectedKindsInTableOrder) {
  // Each table gives its kind, its first word and one list per word from there on. This one covers
  // words 10 to 17, and the list 1, 7, 3 is unsorted on purpose of the check that order is kept.
  librarywriter::SSynonymTable kind0{0, 10, {{11, 12}, {}, {}, {}, {}, {40}, {}, {1, 7, 3}}};
  // Kind 2 covers words 12 to 15 and is selected by mask bit 2, the value 4. Its last list shares
  // the word 40 with the list of kind 0 for word 15.
  librarywriter::SSynonymTable kind2{2, 12, {{30}, {}, {}, {12, 40, 41}}};
  // Kind 7 is stored in the section, yet mask bit 7 must not select it: the cases below expect no
  // list for 0xFFFFFFE0, and HasKinds(0x80) is false.
  librarywriter::SSynonymTable kind7{7, 10, {{99}}};
  const SSectionFile file(librarywriter::SynonymSection({kind0, kind2, kind7}));
  const CIndexedSynonymInfo info(*file.buffer, file.position, file.length);
  struct SCase {
    uint32_t mask;
    uint32_t word;
    std::vector<uint32_t> expected;
  };
  // Mask 5 selects kinds 0 and 2. For word 15 their lists are 40 and then 12, 40, 41; the second
  // 40 is dropped, which leaves 40, 12, 41. Words 9 and 18 lie just outside the range of kind 0,
  // and word 16 just past that of kind 2.
  const SCase cases[] = {
      {1, 10, {11, 12}},    {5, 10, {11, 12}}, {4, 12, {30}}, {5, 15, {40, 12, 41}}, {1, 15, {40}},
      {1, 17, {1, 7, 3}},   {1, 11, {}},       {1, 13, {}},   {0, 10, {}},           {32, 10, {}},
      {0xFFFFFFE0, 10, {}}, {1, 9, {}},        {1, 18, {}},   {4, 16, {}},
  };
  for (const SCase& c : cases) {
    EXPECT_EQ(info.GetSynonyms(c.mask, c.word), c.expected) << c.mask << " " << c.word;
  }
  // The argument is a mask and not a kind number: 4 asks for kind 2, which has a table, and 2 asks
  // for kind 1, which has none.
  EXPECT_TRUE(info.HasKinds(4));
  EXPECT_FALSE(info.HasKinds(2));
  EXPECT_FALSE(info.HasKinds(0x80));

  const SSectionFile none(librarywriter::SynonymSection({}));
  EXPECT_THAT([&] { CIndexedSynonymInfo(*none.buffer, none.position, none.length); },
              ThrowsMessage<CIndexedSynonymInfoDataFormatException>(
                  HasSubstr("Indexed synonym info decoder has encountered zero tag count.")));
  const SSectionFile other(librarywriter::SynonymSection({kind0}, 2));
  EXPECT_THAT([&] { CIndexedSynonymInfo(*other.buffer, other.position, other.length); },
              ThrowsMessage<CIndexedSynonymInfoDataFormatException>(HasSubstr(
                  "Indexed synonym info decoder has encountered data of a different version.")));
  // A length of 0 stands for an absent section. It is accepted and holds no synonyms, whereas a
  // section that is present with no tables was refused above.
  const CIndexedSynonymInfo empty(*file.buffer, file.position, 0);
  EXPECT_TRUE(empty.GetSynonyms(31, 10).empty());
}

// ---- Dated texts ------------------------------------------------------------

TEST(DayNumbers, CountDaysFromTheFirstOfJanuaryOfYearOne) {
  // Python's date(y, m, d).toordinal() - 1; past year 9999, 365 days a year
  // and the leap days before it.
  const std::tuple<int, int, int, int64_t> dates[] = {
      {1, 1, 1, 0},           {1600, 2, 29, 584081},   {1970, 1, 1, 719162},
      {1999, 12, 31, 730118}, {2000, 1, 1, 730119},    {2000, 3, 1, 730179},
      {2024, 2, 29, 738944},  {9999, 12, 31, 3652058}, {65535, 12, 31, 23936165},
      {1899, 12, 30, 693593}, {555, 7, 3, 202527},     {832, 10, 30, 303819},
      {1733, 4, 18, 632707},  {3719, 10, 10, 1358253}, {4535, 1, 1, 1656009},
      {7476, 1, 31, 2730217},
  };
  for (const auto& [year, month, day, number] : dates) {
    SCOPED_TRACE(year);
    EXPECT_EQ(DayNumberFromDate(year, month, day), number);
    uint16_t y = 0;
    uint16_t m = 0;
    uint16_t d = 0;
    // The way back must give the same date. The assertion stops the test on failure, since the
    // outputs would then hold nothing worth comparing.
    ASSERT_TRUE(DateFromDayNumber(number, y, m, d));
    EXPECT_EQ(std::make_tuple(int{y}, int{m}, int{d}), std::make_tuple(year, month, day));
  }
  // The value 7 marks the outputs, so the check after the two failed conversions can tell that the
  // year was left alone.
  uint16_t y = 7;
  uint16_t m = 7;
  uint16_t d = 7;
  EXPECT_FALSE(DateFromDayNumber(-1, y, m, d));
  // The day after 65535-12-31 would need the year 65536, which a 16-bit year cannot hold.
  EXPECT_FALSE(DateFromDayNumber(DayNumberFromDate(65535, 12, 31) + 1, y, m, d));
  EXPECT_EQ(y, 7);
  EXPECT_THROW(DayNumberFromDate(0, 1, 1), sgutil::CInvalidDateException);
  EXPECT_THROW(DayNumberFromDate(2000, 13, 1), sgutil::CInvalidDateException);
  EXPECT_THROW(DayNumberFromDate(2000, 1, 32), sgutil::CInvalidDateException);
  // Days up to 31 are taken for February too and run on into the next month: 2001 has 28 days in
  // February, so day 31 is 3 March.
  EXPECT_EQ(DayNumberFromDate(2001, 2, 31), DayNumberFromDate(2001, 3, 3));
}

TEST(DayNumbers, AgreeWithADayByDayCountOverYearsOneTo9999) {
  // A calendar walked one day at a time, with the leap rule spelled out.
  const auto daysInMonth = [](int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // By this rule 1900 is a common year and 2000 a leap year.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
  };
  int64_t number = 0;
  for (int year = 1; year <= 9999; ++year) {
    for (int month = 1; month <= 12; ++month) {
      // The day number advances together with the day and is not reset at the end of a month or
      // year, so it counts without a break from 0 for 0001-01-01.
      for (int day = 1; day <= daysInMonth(year, month); ++day, ++number) {
        // An assertion is used so that the first mismatch ends the test and does not repeat for
        // millions of days.
        ASSERT_EQ(DayNumberFromDate(year, month, day), number)
            << year << '-' << month << '-' << day;
        uint16_t y = 0;
        uint16_t m = 0;
        uint16_t d = 0;
        ASSERT_TRUE(DateFromDayNumber(number, y, m, d));
        ASSERT_EQ(std::make_tuple(int{y}, int{m}, int{d}), std::make_tuple(year, month, day));
      }
    }
  }
  // The counter ends one past the last day: 9999 * 365 = 3649635, plus 2499 - 99 + 24 = 2424 leap
  // days.
  EXPECT_EQ(number, 3652059);
}

// 1999-12-30 to 2000-01-05: two texts on 12-31, one on 01-01, one on 01-04.
std::string Calendar(uint32_t version = 1) {
  // 730117 is 1999-12-30, so the seven days end with 730123, 2000-01-05.
  const uint32_t first = 730117;
  // An entry holds the day number, the publication, the document and the locator. Document 40 of
  // publication 3 is listed on two days with different locators, and neither the first nor the
  // last day of the range has a text.
  return librarywriter::DatedTextSection(
      first, 7, {{730118, 3, 40, 100}, {730118, 5, 41, 0}, {730119, 3, 42, 77}, {730122, 3, 40, 9}},
      version);
}

// Month and day are written without leading zeros, so expected dates must be spelled like
// 2000-1-5.
std::string Date(uint16_t y, uint16_t m, uint16_t d) {
  return std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d);
}

TEST(DatedTexts, TheTextsOfADayAndItsNeighboursWithTexts) {
  const SSectionFile file(Calendar());
  CIndexedDatedTextInfo info(*file.buffer, file.position, file.length);
  uint16_t y = 0;
  uint16_t m = 0;
  uint16_t d = 0;
  // The first and last dates are the ends of the covered range and not the nearest days with
  // texts: neither 12-30 nor 01-05 has one.
  ASSERT_TRUE(info.GetFirstDate(y, m, d));
  EXPECT_EQ(Date(y, m, d), "1999-12-30");
  ASSERT_TRUE(info.GetLastDate(y, m, d));
  EXPECT_EQ(Date(y, m, d), "2000-1-5");

  std::vector<CDocumentDatedTextReference> texts;
  EXPECT_TRUE(info.GetTexts(2000, 1, 1, texts));
  ASSERT_EQ(texts.size(), 1u);
  // The document comes first in the reference and the publication second, the reverse of the order
  // in the calendar entry.
  EXPECT_EQ(texts[0], CDocumentReference(42, 3));
  EXPECT_EQ(texts[0].GetLocator(), 77);
  texts.clear();
  EXPECT_TRUE(info.GetTexts(1999, 12, 31, texts));
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1], CDocumentReference(41, 5));
  // A day in the range without texts and the days just outside it on either side get the same
  // answer, false.
  EXPECT_FALSE(info.GetTexts(1999, 12, 30, texts));
  EXPECT_FALSE(info.GetTexts(2000, 1, 6, texts));
  EXPECT_FALSE(info.GetTexts(1999, 12, 29, texts));
  // The two texts of 12-31 are still there: the failed look-ups neither clear the vector nor add
  // to it.
  EXPECT_EQ(texts.size(), 2u);

  struct SStep {
    std::string from;
    bool next;
    bool found;
    std::string to;
  };
  // Where no neighbour is found, the date asked about comes back. The outputs still hold the
  // previous step's result on entry, so the step from 2000-1-5 shows that they are written:
  // 2000-1-4 was left there before it.
  const SStep steps[] = {
      {"1999-12-30", true, true, "1999-12-31"},   {"1999-12-31", true, true, "2000-1-1"},
      {"2000-1-1", true, true, "2000-1-4"},       {"2000-1-4", true, false, "2000-1-4"},
      {"2000-1-5", true, false, "2000-1-5"},      {"2000-1-6", true, false, "2000-1-6"},
      {"2000-1-5", false, true, "2000-1-4"},      {"2000-1-4", false, true, "2000-1-1"},
      {"2000-1-3", false, true, "2000-1-1"},      {"1999-12-31", false, false, "1999-12-31"},
      {"1999-12-30", false, false, "1999-12-30"},
  };
  for (const SStep& step : steps) {
    SCOPED_TRACE(step.from + (step.next ? " next" : " previous"));
    const uint16_t fy = static_cast<uint16_t>(std::stoi(step.from.substr(0, 4)));
    // The year has four digits, so the month starts at index 5. In 2000-1-4 the second dash is at
    // index 6 and the month is one character long; in 1999-12-31 it is at index 7.
    const size_t dash = step.from.find('-', 5);
    const uint16_t fm = static_cast<uint16_t>(std::stoi(step.from.substr(5, dash - 5)));
    const uint16_t fd = static_cast<uint16_t>(std::stoi(step.from.substr(dash + 1)));
    const bool found = step.next ? info.GetNextDate(fy, fm, fd, y, m, d)
                                 : info.GetPreviousDate(fy, fm, fd, y, m, d);
    EXPECT_EQ(found, step.found);
    EXPECT_EQ(Date(y, m, d), step.to);
  }
}

TEST(DatedTexts, RefusesOtherVersionsCutSectionsAndMissingReferences) {
  const SSectionFile other(Calendar(2));
  EXPECT_THAT([&] { CIndexedDatedTextInfo(*other.buffer, other.position, other.length); },
              ThrowsMessage<CIndexedDatedTextInfoDataFormatException>(HasSubstr(
                  "Indexed dated text info decoder has encountered data of a different version.")));
  // The constructor alone must find each cut, as no text is asked for.
  ExpectEveryCutRefused(Calendar(), [](const SSectionFile& file) {
    CIndexedDatedTextInfo(*file.buffer, file.position, file.length);
  });
  // The same buffer was refused above for its version. With length 0 that version does not matter,
  // and the object simply holds no dates.
  CIndexedDatedTextInfo empty(*other.buffer, other.position, 0);
  uint16_t y = 0;
  uint16_t m = 0;
  uint16_t d = 0;
  EXPECT_FALSE(empty.GetFirstDate(y, m, d));
  std::vector<CDocumentDatedTextReference> texts;
  EXPECT_FALSE(empty.GetTexts(2000, 1, 1, texts));
}

// A dated text section of one text entry, field by field: N days from D0
// with the day table (entries of dayWidth bits), one publication, one
// reference (publication list entry a) and the entry's reference index r.
std::string OneTextCalendar(uint32_t days, uint32_t firstDay, std::vector<uint32_t> dayTable,
                            uint32_t a, uint32_t r, uint32_t dayWidth = 4) {
  codecwriters::CBitWriter bits;
  // The header comes first: an 8-bit version, the counts in BTEC1 form and the entry widths in 5
  // bits each. The tables follow in the same order, so header and table writes must be changed
  // together.
  bits.Write(1, 8);
  librarywriter::WriteBTEC1(bits, days);
  librarywriter::WriteBTEC1(bits, firstDay);
  bits.Write(dayWidth, 5);
  // One publication with 4-bit numbers, then one reference with two 4-bit fields, then one text
  // with two 4-bit fields.
  librarywriter::WriteBTEC1(bits, 1);
  bits.Write(4, 5);
  librarywriter::WriteBTEC1(bits, 1);
  bits.Write(4, 5);
  bits.Write(4, 5);
  librarywriter::WriteBTEC1(bits, 1);
  bits.Write(4, 5);
  bits.Write(4, 5);
  // The day table holds the number of texts per day. With dayWidth 0 the caller passes no entries
  // and nothing is written.
  for (const uint32_t entry : dayTable) bits.Write(entry, dayWidth);
  // Publication 3, the reference (a, document 5) and the text (r, locator 7). With a and r both 0
  // they read back as CDocumentReference(5, 3) with locator 7.
  bits.Write(3, 4);
  bits.Write(a, 4);
  bits.Write(5, 4);
  bits.Write(r, 4);
  bits.Write(7, 4);
  return bits.GetBytes();
}

TEST(DatedTexts, RefusesReferencesAndDayCountsThatNameNothing) {
  const uint32_t day = 730119;
  {
    // The valid section comes first, to show that the refusals below are due to the changed fields
    // and not to the layout written by hand.
    const SSectionFile good(OneTextCalendar(1, day, {1}, 0, 0));
    CIndexedDatedTextInfo info(*good.buffer, good.position, good.length);
    std::vector<CDocumentDatedTextReference> texts;
    ASSERT_TRUE(info.GetTexts(2000, 1, 1, texts));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], CDocumentReference(5, 3));
    EXPECT_EQ(texts[0].GetLocator(), 7);
  }
  // A reference to publication list entry 1 of 1.
  const SSectionFile publication(OneTextCalendar(1, day, {1}, 1, 0));
  EXPECT_THROW(CIndexedDatedTextInfo(*publication.buffer, publication.position, publication.length),
               CIndexedDatedTextInfoDataFormatException);
  // A range whose second day would fall in year 65536.
  const SSectionFile late(OneTextCalendar(2, 23936165, {1, 1}, 0, 0));
  EXPECT_THROW(CIndexedDatedTextInfo(*late.buffer, late.position, late.length),
               CIndexedDatedTextInfoDataFormatException);
  // A million days of 0-bit entries, which would take no room: more
  // entries than the section has bits.
  const SSectionFile empty(OneTextCalendar(1 << 20, day, {}, 0, 0, 0));
  EXPECT_THROW(CIndexedDatedTextInfo(*empty.buffer, empty.position, empty.length),
               CIndexedDatedTextInfoDataFormatException);
  // A text entry naming reference 1 of 1, and a day table counting two
  // entries of 1: refused when the day's texts are asked for.
  for (const auto& [dayTable, r] : {std::pair<std::vector<uint32_t>, uint32_t>{{1}, 1},
                                    std::pair<std::vector<uint32_t>, uint32_t>{{2}, 0}}) {
    const SSectionFile file(OneTextCalendar(1, day, dayTable, 0, r));
    // Construction must succeed for both sections. It stands outside the expected throw, so an
    // exception here would fail the test.
    CIndexedDatedTextInfo info(*file.buffer, file.position, file.length);
    std::vector<CDocumentDatedTextReference> texts;
    EXPECT_THROW(info.GetTexts(2000, 1, 1, texts), CIndexedDatedTextInfoDataFormatException);
  }
}

// ---- Character set ----------------------------------------------------------

TEST(CharacterSet, FindsKeysThroughTheirBucketsAndWalksTheirPairs) {
  // The key of two characters begins with one that is not a key by itself, and one key has no
  // pairs. Both are looked up below.
  std::map<std::u16string, std::vector<librarywriter::SCharacterPair>> keys = {
      {u"\x0800", {{0, 3}, {0, 4}, {2, 1}, {2, 9}, {300, 5000}}},
      {u"\x0801", {{1, 0}}},
      {u"\x0802\x0860", {{0, 30}, {20, 7}}},
      {u"\x0803", {}},
  };
  // A list long enough to be read many records at a time, its records of
  // all four sizes in turn (5, 10, 16 and 35 bits).
  auto& mixed = keys[u"\x0805"];
  // The first four pairs are (0, 1), (3, 1), (22, 22) and (1025, 40003). The fifth keeps item 1025
  // and adds 1 + 4 to the offset, which gives 40008.
  for (uint32_t k = 0, item = 0, offset = 0; k < 64; ++k) {
    switch (k % 4) {
      case 0:
        offset += 1 + k % 8;
        break;
      case 1:
        // When the item changes, the offset is set afresh and may fall; it counts on from the last
        // one just for the same item.
        item += 3, offset = k % 16;
        break;
      case 2:
        item += 17 + k, offset = 20 + k % 8;
        break;
      default:
        item += 1000 + k, offset = 40000 + k;
        break;
    }
    mixed.push_back({item, offset});
  }
  // There are five keys. One bucket holds them all, two buckets force some to share, and seven
  // leave at least two buckets empty.
  for (const uint32_t buckets : {1u, 2u, 7u}) {
    SCOPED_TRACE(buckets);
    const SSectionFile file(librarywriter::CharacterSetSection(keys, buckets));
    CIndexedCharacterSet set(file.buffer, file.position, file.length);
    for (const auto& [key, pairs] : keys) {
      const auto cursor = set.GetCharacterInfo(fenk::CFENKString(key));
      std::vector<std::pair<uint32_t, uint32_t>> walked;
      uint32_t item = 0;
      uint32_t offset = 0;
      // For the key without pairs, First must return false at once, so that the walked list stays
      // empty like the expected one.
      for (bool more = cursor->First(item, offset); more; more = cursor->Next(item, offset)) {
        walked.emplace_back(item, offset);
      }
      std::vector<std::pair<uint32_t, uint32_t>> expected;
      for (const auto& pair : pairs) expected.emplace_back(pair.item, pair.offset);
      EXPECT_EQ(walked, expected);
    }
    uint32_t item = 0;
    uint32_t offset = 0;
    // An absent key still yields a cursor, one whose First finds nothing; the call goes through
    // the result without a null test.
    EXPECT_FALSE(set.GetCharacterInfo(fenk::CFENKString(u"\x0804"))->First(item, offset));
    // This is the first character of the two-character key. A look-up that compared just the
    // beginning of a key would wrongly find it.
    EXPECT_FALSE(set.GetCharacterInfo(fenk::CFENKString(u"\x0802"))->First(item, offset));
  }
  // A list of 5 bits holds one short record: (0, 1) when item 0's offset
  // counts on from 0.
  const SSectionFile single(librarywriter::CharacterSetSection({{u"a", {{0, 1}}}}, 3));
  CIndexedCharacterSet set(single.buffer, single.position, single.length);
  const auto cursor = set.GetCharacterInfo(fenk::CFENKString(u"a"));
  // Both outputs start at 9, so the pair (0, 1) must really have been written by First.
  uint32_t item = 9;
  uint32_t offset = 9;
  ASSERT_TRUE(cursor->First(item, offset));
  EXPECT_EQ(std::make_pair(item, offset), std::make_pair(0u, 1u));
  EXPECT_FALSE(cursor->Next(item, offset));
}

TEST(CharacterSet, ABucketTableOfNoBucketsHoldsNothing) {
  // There is no bucket to pick for a key here, so the look-up has to give an empty cursor without
  // touching the bucket table.
  const SSectionFile file(librarywriter::CharacterSetSection({}, 0));
  CIndexedCharacterSet set(file.buffer, file.position, file.length);
  uint32_t item = 0;
  uint32_t offset = 0;
  EXPECT_FALSE(set.GetCharacterInfo(fenk::CFENKString(u"a"))->First(item, offset));
  const SSectionFile other(librarywriter::CharacterSetSection({}, 1, 2));
  // The two blanks in the expected message are compared as they stand; joining them into one would
  // break the match.
  EXPECT_THAT([&] { CIndexedCharacterSet(other.buffer, other.position, other.length); },
              ThrowsMessage<CIndexedCharacterSetDataFormatException>(HasSubstr(
                  "Indexed character set decoder has encountered  data of a different version.")));
}

// ---- Bible citations --------------------------------------------------------

// Books 40 (chapters 1 to 3: 1:1-3, 3:5-6) and 42 (chapter 2: 2:1); book 41
// has none. Lists (byte-aligned in section 5) in tree order.
struct SCitations {
  SCitations() {
    // The lists are written before the tree, because the tree stores the position at which each
    // list starts.
    const auto lists = librarywriter::OccurrenceSection(
        {{COccurrence{1, 2, 0, 0, 0, 0, 1, 0}},
         {COccurrence{1, 3, 0, 1, 0, 4, 1, 0}, COccurrence{2, 0, 0, 0, 0, 1, 1, 0}},
         {COccurrence{0, 9, 0, 0, 0, 0, 1, 0}},
         {COccurrence{5, 5, 0, 0, 0, 0, 1, 0}},
         {COccurrence{6, 6, 0, 0, 0, 0, 1, 0}}});
    occurrences = {{1, 2, 0, 0, 0, 0, 1, 0}};
    const auto& s = lists.starts;
    using C = librarywriter::SCitationChapter;
    // The tree starts at book 40. Each book names its first chapter and each chapter its first
    // verse, so book 42 begins at chapter 2 and chapter 3 of book 40 at verse 5. A start of 0
    // marks a verse without a list, here 1:3.
    const std::string tree = librarywriter::BibleCitationSection(
        40, {{1,
              {C{1, {uint32_t(s[0]), uint32_t(s[1]), 0}}, C{1, {}},
               C{5, {uint32_t(s[2]), uint32_t(s[3])}}}},
             {1, {}},
             {2, {C{1, {uint32_t(s[4])}}}}});
    starts = s;
    section5 = lists.bytes;
    // The 16 filler bytes put the tree away from position 0, so a reader that ignored its base
    // position would read filler.
    buffer = librarywriter::BufferOver(std::string(16, 'h') + tree + lists.bytes);
    // The tree's size is passed twice: as its length, and as the place of the lists counted from
    // the end of the filler.
    set = std::make_unique<CIndexedBibleCitationInfoSet>(
        buffer, 16, static_cast<uint32_t>(tree.size()), static_cast<uint32_t>(tree.size()),
        static_cast<uint32_t>(lists.bytes.size()));
  }
  std::vector<uint64_t> starts;
  std::string section5;
  std::vector<COccurrence> occurrences;
  // Members are destroyed in reverse order, so the buffer declared here outlives the set that
  // reads from it.
  sgutil::TMngPointer<sgutil::IStreamBuffer> buffer;
  std::unique_ptr<CIndexedBibleCitationInfoSet> set;
};

TEST(BibleCitations, ListRangesRunToTheNextListInTreeOrder) {
  SCitations c;
  CIndexedBibleCitationInfoSet& set = *c.set;
  EXPECT_TRUE(set.HasBook(40));
  EXPECT_FALSE(set.HasBook(41));
  EXPECT_TRUE(set.HasBook(42));
  EXPECT_FALSE(set.HasBook(39));
  EXPECT_FALSE(set.HasBook(43));
  // 296 would turn into 40 if the book number were cut to eight bits.
  EXPECT_FALSE(set.HasBook(40 + 256));
  EXPECT_TRUE(set.HasChapter(40, 3));
  // Chapter 2 of book 40 has a place in the tree but no lists; chapter 1 of book 42 lies before
  // that book's first chapter. Both count as absent.
  EXPECT_FALSE(set.HasChapter(40, 2));
  EXPECT_FALSE(set.HasChapter(42, 1));

  // List positions are counted in bits. The last list has no successor, so it runs to the end of
  // the section.
  const uint64_t end5 = c.section5.size() * 8;
  struct SCase {
    uint32_t book, chapter, verse;
    bool found;
    uint64_t start, end;
  };
  const auto& s = c.starts;
  // The end of a list is found across gaps: 1:2 ends where 3:5 starts, past an empty verse and an
  // empty chapter, and 3:6 ends where book 42 starts. The first case is repeated last, so that
  // earlier look-ups are seen not to change the answer.
  const SCase cases[] = {
      {40, 1, 1, true, s[0], s[1]}, {40, 1, 2, true, s[1], s[2]}, {40, 1, 3, false, 0, 0},
      {40, 3, 5, true, s[2], s[3]}, {40, 3, 6, true, s[3], s[4]}, {42, 2, 1, true, s[4], end5},
      {40, 3, 4, false, 0, 0},      {40, 3, 7, false, 0, 0},      {40, 2, 1, false, 0, 0},
      {41, 1, 1, false, 0, 0},      {40, 1, 1, true, s[0], s[1]},
  };
  for (const SCase& k : cases) {
    SCOPED_TRACE(testing::Message() << k.book << ":" << k.chapter << ":" << k.verse);
    uint64_t start = 77;
    uint64_t length = 77;
    EXPECT_EQ(set.GetListRange(k.book, k.chapter, k.verse, start, length), k.found);
    if (k.found) {
      EXPECT_EQ(start, k.start);
      EXPECT_EQ(start + length, k.end);
    } else {
      // When nothing is found, the start must keep the value it had before the call.
      EXPECT_EQ(start, 77u);
    }
  }
  const auto list = set.GetOccurrences(40, 1, 1);
  ASSERT_NE(list.Get(), nullptr);
  EXPECT_EQ(list->GetListKind(), 1u);
  COccurrence o;
  ASSERT_TRUE(list->First(o));
  EXPECT_EQ(o, c.occurrences[0]);
  EXPECT_FALSE(list->Next(o));
  // Here a verse without a list gives a null pointer and not an empty cursor, so callers must test
  // the result before using it.
  EXPECT_EQ(set.GetOccurrences(41, 1, 1).Get(), nullptr);
}

TEST(BibleCitations, RefusesOtherVersionsAndTablesOutsideTheSection) {
  const std::string tree = librarywriter::BibleCitationSection(1, {{1, {{1, {8}}}}}, 2);
  const auto buffer = librarywriter::BufferOver(std::string(16, 'h') + tree);
  EXPECT_THAT(
      [&] { CIndexedBibleCitationInfoSet(buffer, 16, static_cast<uint32_t>(tree.size()), 0, 0); },
      ThrowsMessage<CBibleCitationInfoFormatException>(
          HasSubstr("Bible citation info decoder has encountered data of a different version.")));
  std::string damaged = librarywriter::BibleCitationSection(1, {{1, {{1, {8}}}}});
  damaged[3] = 100;  // the book's chapter table
  const auto buffer2 = librarywriter::BufferOver(std::string(16, 'h') + damaged);
  // Construction must accept the damaged tree. The bad chapter table comes to light when a chapter
  // is asked for, and the book itself can still be found afterwards.
  CIndexedBibleCitationInfoSet set(buffer2, 16, static_cast<uint32_t>(damaged.size()), 0, 0);
  EXPECT_THROW(set.HasChapter(1, 1), CBibleCitationInfoFormatException);
  EXPECT_TRUE(set.HasBook(1));
  // A tree that runs past the file's end is refused when the set is made,
  // though only its head is read then.
  EXPECT_THAT(
      [&] {
        // The file ends exactly with the tree, so one byte more is the smallest length that runs
        // past it.
        CIndexedBibleCitationInfoSet(buffer2, 16, static_cast<uint32_t>(damaged.size()) + 1, 0, 0);
      },
      ThrowsMessage<CBibleCitationInfoFormatException>(HasSubstr("does not lie inside the file")));
}

}  // namespace
}  // namespace ure::tests

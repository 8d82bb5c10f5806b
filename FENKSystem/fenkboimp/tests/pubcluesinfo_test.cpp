#include "fenkboimp/languages/pubcluesinfo.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fenkbase/document/documentstringdata.h"
#include "fenkboimp/languageexceptions.h"
#include "fenkdocument/stringfilewriter.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"
#include "sgutil/core/exception.h"

namespace {

using fenk::CFENKString;
using fenkunit::LatinCodes;

constexpr char16_t kSeparator = 0x0845;
constexpr char16_t kOrderSeparator = 0x0842;

// The standard unit's languages.
constexpr uint16_t kEnglish = 0;
constexpr uint16_t kGerman = 1;
constexpr uint16_t kArmenian = 5;
constexpr uint16_t kJapanese = 7;
constexpr uint16_t kCzech = 11;
constexpr uint16_t kArabic = 14;
constexpr uint16_t kGreek = 72;
constexpr uint16_t kTurkish = 250;
// An index inside the languages file's range that it does not define.
constexpr uint16_t kNoLanguage = 8;

std::u16string Fields(const std::vector<const char*>& fields) {
  std::u16string entry;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) entry += kSeparator;
    entry += LatinCodes(fields[i]);
  }
  return entry;
}

// A clue file: records from entry 40, three of them (Date, Number,
// String); general entries e holding the fields "ge a" and "ge b" (entry
// 11: "Vol", "Vols"); the clue order 3;12;13;0 in the common digits.
std::string ClueFile(uint32_t secondaryValue) {
  std::vector<std::optional<std::u16string>> entries(100, std::u16string());
  entries[0] = std::u16string(1, kSeparator);
  entries[1] = LatinCodes("40");
  entries[2] = LatinCodes(std::to_string(secondaryValue));
  for (const uint32_t entry : {5u, 6u, 7u, 8u, 10u, 12u, 13u, 16u, 17u, 18u, 19u}) {
    const std::string name = "g" + std::to_string(entry);
    entries[entry] = Fields({(name + " a").c_str(), (name + " b").c_str()});
  }
  entries[11] = Fields({"Vol", "Vols"});
  entries[15] = fenk::UnsignedToFENKDigits(3) + kOrderSeparator + fenk::UnsignedToFENKDigits(12) +
                kOrderSeparator + fenk::UnsignedToFENKDigits(13) + kOrderSeparator +
                fenk::UnsignedToFENKDigits(0);
  // Record 0: " Date " between regular spaces; its field entry 2 is empty.
  entries[40] = LatinCodes(" Date ");
  entries[41] = Fields({"day", "month"});
  // Record 1: a number record; field entry 1 has fields, 2 and 5 none.
  entries[60] = LatinCodes("Page");
  entries[61] = Fields({"p", "pp", "ppp"});
  // Record 2: a text record.
  entries[80] = LatinCodes("String");
  return fenkdocument::StringFile(entries);
}

class PubCluesInfoTest : public testing::Test {
 protected:
  // The clue readers stay cached for the process: each test starts without
  // the readers of the units before it.
  PubCluesInfoTest() { fenk::internal::ForgetClueFiles(); }

  void WriteClues(const std::u16string& symbol, uint32_t secondaryValue) {
    standard.Unit().WriteLanguageFile(symbol, u"PUB_CLUE.S", ClueFile(secondaryValue));
  }

  fenksystem::CStandardFENKSystem standard;
};

CFENKString Field(fenk::IPubCluesInfo& clues, int kind, uint32_t index) {
  CFENKString field;
  clues.GetClueField(field, kind, index);
  return field;
}

CFENKString RecordField(fenk::IPubCluesInfo& clues, int record, int entry, uint32_t index) {
  CFENKString field;
  clues.GetRecordField(field, record, entry, index);
  return field;
}

TEST_F(PubCluesInfoTest, FindsGeneralCluesTheirOrderAndRecords) {
  WriteClues(u"ENG", 60);
  fenk::CPubCluesInfo clues(kEnglish);

  // Kinds 0 to 11 name entries 5-8, 10-13 and 16-19; other kinds are
  // entry numbers.
  EXPECT_EQ(Field(clues, 0, 0), LatinCodes("g5 a"));
  EXPECT_EQ(Field(clues, 4, 1), LatinCodes("g10 b"));
  EXPECT_EQ(Field(clues, 11, 0), LatinCodes("g19 a"));
  EXPECT_EQ(Field(clues, 12, 1), LatinCodes("g12 b"));
  EXPECT_EQ(clues.GetClueFieldCount(5), 2u);
  EXPECT_EQ(clues.GetClueFieldCount(20), 0u);

  std::vector<int> order;
  clues.GetClueOrder(order);
  EXPECT_EQ(order, (std::vector<int>{3, 12}));

  EXPECT_EQ(clues.GetRecordCount(), 3);
  EXPECT_EQ(clues.GetRecordKind(0), fenk::kDateClueRecord);
  EXPECT_EQ(clues.GetRecordKind(1), fenk::kNumberClueRecord);
  EXPECT_EQ(clues.GetRecordKind(2), fenk::kStringClueRecord);

  EXPECT_EQ(clues.GetRecordFieldCount(0, 1), 2u);
  EXPECT_EQ(RecordField(clues, 0, 1, 1), LatinCodes("month"));
  EXPECT_EQ(clues.GetRecordFieldCount(1, 1), 3u);
  EXPECT_EQ(RecordField(clues, 1, 1, 2), LatinCodes("ppp"));
  // An empty field entry 1 to 4 of a number record stands for a general
  // entry (2 -> clue kind 5, entry 11); of other records, or past 4, it
  // stays empty.
  EXPECT_EQ(clues.GetRecordFieldCount(1, 2), 2u);
  EXPECT_EQ(RecordField(clues, 1, 2, 1), LatinCodes("Vols"));
  EXPECT_EQ(clues.GetRecordFieldCount(1, 4), 2u);
  EXPECT_EQ(RecordField(clues, 1, 4, 0), LatinCodes("g13 a"));
  EXPECT_EQ(clues.GetRecordFieldCount(1, 5), 0u);
  EXPECT_EQ(clues.GetRecordFieldCount(0, 2), 0u);
  EXPECT_EQ(clues.GetRecordFieldCount(2, 2), 0u);

  EXPECT_EQ(clues.GetSecondaryRecordCount(), 2);
  const int columns[][2] = {{1, 0}, {2, 1}, {7, 6}, {11, 10}, {12, 11}, {13, 0}, {-1, 0}};
  for (const auto& [part, column] : columns) {
    SCOPED_TRACE(part);
    EXPECT_EQ(clues.GetColumnOfPart(part), column);
  }
}

TEST_F(PubCluesInfoTest, ASecondaryValueOf241MovesPartTwelveToColumnEight) {
  WriteClues(u"CES", 241);
  fenk::CPubCluesInfo clues(kCzech);
  EXPECT_EQ(clues.GetColumnOfPart(12), 8);
  EXPECT_EQ(clues.GetColumnOfPart(11), 10);
  EXPECT_EQ(clues.GetSecondaryRecordCount(), 11);
}

TEST_F(PubCluesInfoTest, ALanguageWithoutItsOwnFileUsesLanguageZerosAndKeepsIt) {
  WriteClues(u"ENG", 60);
  EXPECT_EQ(fenk::CPubCluesInfo(kGerman).GetSecondaryRecordCount(), 2);
  // The reader of the first object serves every later one: a file of its
  // own, written now, is not read.
  WriteClues(u"DEU", 241);
  EXPECT_EQ(fenk::CPubCluesInfo(kGerman).GetSecondaryRecordCount(), 2);
}

TEST_F(PubCluesInfoTest, NoFileForTheLanguageNorLanguageZeroFailsAndCachesNothing) {
  EXPECT_THROW(fenk::CPubCluesInfo{kJapanese}, sgutil::CException);
  WriteClues(u"JPN", 241);
  EXPECT_EQ(fenk::CPubCluesInfo(kJapanese).GetSecondaryRecordCount(), 11);
}

TEST_F(PubCluesInfoTest, QuestionsPastTheFileOrAnEntrysFieldsThrow) {
  WriteClues(u"ARA", 60);
  fenk::CPubCluesInfo clues(kArabic);
  CFENKString field;
  EXPECT_THROW(clues.GetClueField(field, 0, 2), std::out_of_range);
  EXPECT_THROW(clues.GetRecordField(field, 0, 1, 2), std::out_of_range);
  EXPECT_THROW(clues.GetRecordKind(3), fenk::CDocumentStringEntryNumberInvalidException);
  EXPECT_THROW(clues.GetRecordKind(-3), fenk::CDocumentStringEntryNumberInvalidException);
  EXPECT_THROW(clues.GetRecordFieldCount(0x7FFFFFFF, 1),
               fenk::CDocumentStringEntryNumberInvalidException);
  EXPECT_THROW(clues.GetClueFieldCount(-1), fenk::CDocumentStringEntryNumberInvalidException);
}

TEST_F(PubCluesInfoTest, AFirstRecordEntryPastTheFileGivesNoRecords) {
  // Entry 1 names entry 500 of a file of three; entry 2 is empty (S = 0).
  standard.Unit().WriteLanguageFile(
      u"TUR", u"PUB_CLUE.S",
      fenkdocument::StringFile(
          {std::u16string(1, kSeparator), LatinCodes("500"), std::u16string()}));
  fenk::CPubCluesInfo clues(kTurkish);
  EXPECT_EQ(clues.GetRecordCount(), 0);
  EXPECT_EQ(clues.GetSecondaryRecordCount(), -1);
}

// Entries 1 and 2 hold their numbers in a script's digits (the Latin
// digits in every clue file). The fixed digits, which only the clue order
// of entry 15 uses, are no number there: they read as 0, as an entry
// without digits does, and do not move the records.
TEST_F(PubCluesInfoTest, EntriesOneAndTwoAreReadInAScriptsDigitsOnly) {
  const struct {
    const char* name;
    std::u16string first;
    std::u16string second;
    int records;
    int secondary;
  } cases[] = {
      {"a script's digits", LatinCodes("3"), LatinCodes("60"), 1, 2},
      {"a script's digits, then a separator", LatinCodes("3") + kSeparator + LatinCodes("x"),
       LatinCodes("241"), 1, 11},
      // F = 0: records from entry 0, one of them in 23 entries; S = 0.
      {"fixed digits", fenk::UnsignedToFENKDigits(10), fenk::UnsignedToFENKDigits(60), 1, -1},
      {"fixed digits before a script's", fenk::UnsignedToFENKDigits(1) + LatinCodes("0"),
       fenk::UnsignedToFENKDigits(241), 1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fenk::internal::ForgetClueFiles();
    std::vector<std::optional<std::u16string>> entries(23, std::u16string());
    entries[0] = std::u16string(1, kSeparator);
    entries[1] = c.first;
    entries[2] = c.second;
    entries[3] = LatinCodes("Date");
    standard.Unit().WriteLanguageFile(u"ENG", u"PUB_CLUE.S", fenkdocument::StringFile(entries));
    fenk::CPubCluesInfo clues(kEnglish);
    EXPECT_EQ(clues.GetRecordCount(), c.records);
    EXPECT_EQ(clues.GetSecondaryRecordCount(), c.secondary);
    EXPECT_EQ(clues.GetColumnOfPart(12), c.secondary == 11 ? 8 : 11);
  }
}

TEST_F(PubCluesInfoTest, AFileWithoutEntriesOneAndTwoHasNoRecords) {
  standard.Unit().WriteLanguageFile(u"HYE", u"PUB_CLUE.S",
                                    fenkdocument::StringFile({std::u16string(1, kSeparator)}));
  fenk::CPubCluesInfo clues(kArmenian);
  EXPECT_EQ(clues.GetRecordCount(), 0);
  EXPECT_EQ(clues.GetSecondaryRecordCount(), -1);
  EXPECT_EQ(clues.GetColumnOfPart(12), 11);
}

// Without a separator no entry has fields, but entries 1 and 2 still give
// their numbers and the records their kinds; the fields alone are refused.
TEST_F(PubCluesInfoTest, AFileWithoutASeparatorReadsItsNumbersFromWholeEntries) {
  std::vector<std::optional<std::u16string>> entries(23, std::u16string());
  entries[0] = std::nullopt;
  entries[1] = LatinCodes("3");
  entries[2] = LatinCodes("241");
  entries[3] = LatinCodes("Date");
  entries[4] = LatinCodes("day");
  entries[5] = LatinCodes("a") + kSeparator + LatinCodes("b");
  standard.Unit().WriteLanguageFile(u"ENG", u"PUB_CLUE.S", fenkdocument::StringFile(entries));
  fenk::CPubCluesInfo clues(kEnglish);
  EXPECT_EQ(clues.GetRecordCount(), 1);
  EXPECT_EQ(clues.GetRecordKind(0), fenk::kDateClueRecord);
  EXPECT_EQ(clues.GetSecondaryRecordCount(), 11);
  EXPECT_EQ(clues.GetColumnOfPart(12), 8);
  CFENKString field;
  EXPECT_THROW(clues.GetClueFieldCount(0), std::out_of_range);
  EXPECT_THROW(clues.GetClueField(field, 0, 0), std::out_of_range);
  EXPECT_THROW(clues.GetRecordFieldCount(0, 1), std::out_of_range);
}

TEST_F(PubCluesInfoTest, ALanguageIndexThatNamesNoLanguageIsRefused) {
  WriteClues(u"ENG", 60);
  EXPECT_THROW(fenk::CPubCluesInfo{kNoLanguage}, fenk::CInvalidLanguageIndexException);
}

// Objects of one language share one reader, which moves in its document
// on every read: they may still be asked on several threads at once.
TEST_F(PubCluesInfoTest, ObjectsOfOneLanguageAreAskedOnSeveralThreads) {
  WriteClues(u"ELL", 60);
  constexpr int kThreads = 4;
  constexpr int kRounds = 100;
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&mismatches, t] {
      for (int round = 0; round < kRounds; ++round) {
        fenk::CPubCluesInfo clues(kGreek);
        std::vector<int> order;
        clues.GetClueOrder(order);
        if (clues.GetRecordKind(0) != fenk::kDateClueRecord ||
            RecordField(clues, 1, 2, 1) != LatinCodes("Vols") ||
            Field(clues, 11, 0) != LatinCodes("g19 a") || order != std::vector<int>{3, 12}) {
          ++mismatches[t];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

}  // namespace

/*
 * Builds small keyword files in memory and checks the binary conversion tables made from them,
 * both the Unicode pair and the code page tables kept by slot. The fixture's File turns paragraphs
 * into a document stream, a table object reads that stream in its constructor, and the tests
 * compare the resulting block word by word or byte by byte. A section's start opens a table,
 * ranges and rules fill it, and its end stores it under the direction named at the start.
 * Misplaced keywords, unfinished sections and oversized contents must surface as exceptions from
 * the constructor.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fenkbase/conversion/codepageconversionoverridetables.h"
#include "fenkbase/conversion/extraconversiontable.h"
#include "fenkbase/conversion/unicodeconversionoverridetables.h"
#include "fenkbase/system/fenkconfigurationfileparser.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/keywordfiles.h"
#include "fenkunit/systemfiles.h"
#include "sgutil/streams/memstream.h"

namespace {

using fenkunit::LatinCodes;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::ThrowsMessage;

// The paragraph end code, for tests that put one more behind the last paragraph.
constexpr char16_t kEnd = 0xFB68;
// The rule that writes FENK 0x0041 as 0x0800: <41h> -> A.
const std::u16string kRule = {0x0874, 0x0837, 0x0834, 0x0807, 0x0875, 0x0185, 0x0800};
// 22 blanks stand between "in" and "the" in the placement messages.
const std::string kGap(22, ' ');

std::u16string L(const char* ascii) { return LatinCodes(ascii); }

// A range paragraph: "Range" and the codes of <first>-<last>.
std::u16string Range(const std::u16string& first, const std::u16string& last) {
  // 0x0874 and 0x0875 are the angle brackets, as in kRule, and 0x084E is the hyphen between the
  // two bounds.
  return L("Range ") + u'\x0874' + first + u'\x0875' + u'\x084E' + u'\x0874' + last + u'\x0875';
}

// The little-endian words of a block, as many as asked.
std::vector<uint16_t> Words(const fenk::ExtraConversionTable& block, std::size_t count) {
  // The block carries no length here, so the caller must not ask for more words than the table
  // holds.
  std::vector<uint16_t> words;
  for (std::size_t i = 0; i < count; ++i) {
    words.push_back(static_cast<uint16_t>(block.Get()[2 * i] | (block.Get()[2 * i + 1] << 8)));
  }
  return words;
}

class ConversionOverrideTablesTest : public testing::Test {
 protected:
  // A file of the paragraphs, and its stream.
  sgutil::TMemStream<char>& File(const std::vector<std::u16string>& paragraphs,
                                 const std::u16string& after = u"") {
    return FileOfText(fenkunit::KeywordText(paragraphs) + after);
  }
  // The stream belongs to the fixture and is replaced by the next call, so a returned reference is
  // good only until then.
  sgutil::TMemStream<char>& FileOfText(const std::u16string& text) {
    const std::string bytes = fenkunit::KeywordFileOfText(text);
    m_stream = std::make_unique<sgutil::TMemStream<char>>();
    m_stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return *m_stream;
  }

  // Declared before the stream, so the system is up first and goes down after the stream is gone.
  fenksystem::CStandardFENKSystem standard;
  std::unique_ptr<sgutil::TMemStream<char>> m_stream;
};

TEST_F(ConversionOverrideTablesTest, ASectionBecomesAnExtraTable) {
  // The file ends with an extra paragraph end here; the next test does without it.
  const fenk::CUnicodeConversionOverrideTables tables(
      File({L("Header 0"), L("Section FENK to Unicode"), kRule, L("End")}, {kEnd}));
  ASSERT_NE(tables.GetFENKToUnicodeTable(), nullptr);
  EXPECT_EQ(tables.GetUnicodeToFENKTable(), nullptr);
  // In order: header 0, direction 1, a reserved word, two empty strings of a length and a
  // terminator each, no range, one entry. The entry is its key (length 1, 0x0041, terminator),
  // then one replacement (length 1, 0x0800, terminator).
  const uint16_t expected[] = {0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0x0041, 0, 1, 1, 0x0800, 0};
  EXPECT_THAT(Words(tables.GetFENKToUnicodeTable(), std::size(expected)),
              ElementsAreArray(expected));

  // Reading the block back through the lookup class shows that the layout is usable. The size is
  // in bytes: 16 words make 32.
  const fenk::CCodeSequenceTable table(tables.GetFENKToUnicodeTable().Get(), sizeof expected);
  const char16_t key = 0x0041;
  ASSERT_NE(table.Lookup(&key, 1), nullptr);
  EXPECT_EQ(*table.Lookup(&key, 1), u"\x0800");
}

TEST_F(ConversionOverrideTablesTest, TheLastSectionNeedsNoExtraParagraphEnd) {
  const fenk::CUnicodeConversionOverrideTables tables(
      File({L("Header 0"), L("Section Unicode to FENK"), {0x0800, 0x0185, 0x0801}, L("End")}));
  EXPECT_EQ(tables.GetFENKToUnicodeTable(), nullptr);
  ASSERT_NE(tables.GetUnicodeToFENKTable(), nullptr);
  // Direction 2 stands for Unicode to FENK, where the section above had 1.
  EXPECT_THAT(Words(tables.GetUnicodeToFENKTable(), 3), ElementsAreArray({0, 2, 0}));
}

TEST_F(ConversionOverrideTablesTest, KeepsRangesAndRulesInFileOrder) {
  // Options and marks inside a section leave nothing in the table, and an invalid range or rule is
  // passed over without an exception, so what follows it still counts.
  const fenk::CUnicodeConversionOverrideTables tables(File({
      L("Header 0"),
      L("Section FENK to Unicode"),
      L("Option anything"),
      // 5h to 20: valid.
      Range({0x0838, 0x0807}, {0x0835, 0x083D}),
      // Second below first: skipped.
      Range({0x0836}, {0x0835}),
      L("Mark"),
      {0x0800, 0x0801, 0x0185, 0x0802, 0x0217, 0x0803},
      {0x0217, 0x0185, 0x0800},  // invalid: skipped
      L("Unmark"),
      Range({0x081A}, {0x0800, 0x0807}),  // a (10) to Ah (10)
      L("End"),
  }));
  // After the two empty strings come 2 ranges, 5 to 20 and 10 to 10, then 1 entry. Its key has the
  // two units before 0x0185, and 0x0217 parts the right side into two replacements of one unit
  // each. The rule that begins with 0x0217 has no key and adds no entry.
  const uint16_t expected[] = {0, 1, 0,      0,      0, 0, 0, 2,      5, 20, 10,     10,
                               1, 2, 0x0800, 0x0801, 0, 2, 1, 0x0802, 0, 1,  0x0803, 0};
  EXPECT_THAT(Words(tables.GetFENKToUnicodeTable(), std::size(expected)),
              ElementsAreArray(expected));
}

TEST_F(ConversionOverrideTablesTest, TheHeaderLeadsEveryLaterTable) {
  const fenk::CUnicodeConversionOverrideTables tables(File({
      L("Header 0"),
      L("Section FENK to Unicode"),
      L("End"),
      L("Header 7"),
      L("Section Unicode to FENK"),
      kRule,
      L("End"),
      // A second end writes the section again, into the same place.
      L("End"),
      L("Section nothing known"),
      L("End"),
  }));
  // The first section was ended before "Header 7" was read, so its table keeps header 0.
  EXPECT_THAT(Words(tables.GetFENKToUnicodeTable(), 2), ElementsAreArray({0, 1}));
  // The unknown name's table (direction 0) went last to the other place.
  EXPECT_THAT(Words(tables.GetUnicodeToFENKTable(), 3), ElementsAreArray({7, 0, 0}));
}

TEST_F(ConversionOverrideTablesTest, CodePageSectionsGoToTheirSlot) {
  const fenk::CCodePageConversionOverrideTables tables(File({
      L("Header 0"),
      L("Section FENK to 1252"),
      {0x0123, 0x0185, 0x0041, 0x0123},
      L("End"),
      L("Section 1252 to FENK"),
      L("End"),
      L("Section 932 to FENK"),
      L("End"),
  }));
  // Code page 1252 has slot 6 and 932 has slot 1. The file names 932 in one direction only, so the
  // other direction's slot 1 must stay empty.
  for (std::size_t slot = 0; slot < fenk::kCodePageSlotCount; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(tables.GetFENKToCodePageTables()[slot] != nullptr, slot == 6);
    EXPECT_EQ(tables.GetCodePageToFENKTables()[slot] != nullptr, slot == 6 || slot == 1);
  }
  // FENK to code page: header strings and replacements are bytes (a unit
  // of 0x0100 or more as two, high first), keys 16-bit.
  const uint8_t expected[] = {0, 0, 1,    0,    0,    0,   // header, direction, reserved
                              0, 0, 0,    0,    0,    0,   // two empty byte strings
                              0, 0,                        // no range
                              1, 0,                        // one entry
                              1, 0, 0x23, 0x01, 0,    0,   // key 0x0123
                              1, 0,                        // one replacement
                              3, 0, 0x41, 0x01, 0x23, 0};  // bytes 41 01 23
  const uint8_t* block = tables.GetFENKToCodePageTables()[6].Get();
  EXPECT_THAT(std::vector<uint8_t>(block, block + sizeof expected), ElementsAreArray(expected));
  // A section without rules still makes a table, here with direction 2 and empty strings.
  EXPECT_THAT(Words(tables.GetCodePageToFENKTables()[6], 6), ElementsAreArray({0, 2, 0, 0, 0, 0}));
}

TEST_F(ConversionOverrideTablesTest, CodePageToFENKKeysAreBytes) {
  const fenk::CCodePageConversionOverrideTables tables(
      File({L("Header 0"), L("Section 949 to FENK"), {0x0123, 0x0185, 0x0801}, L("End")}));
  // Key and replacement differ in width and byte order. The key unit 0x0123 becomes the two bytes
  // 01 23, high byte first, with a terminator of one byte. The replacement 0x0801 stays one 16-bit
  // word, stored low byte first as 01 08, with a terminator of two bytes.
  const uint8_t expected[] = {0, 0, 2,    0,    0, 0,        // header, direction, reserved
                              0, 0, 0,    0,    0, 0, 0, 0,  // two empty 16-bit strings
                              0, 0,                          // no range
                              1, 0,                          // one entry
                              2, 0, 0x01, 0x23, 0,           // key: bytes 01 23
                              1, 0,                          // one replacement
                              1, 0, 0x01, 0x08, 0, 0};       // 16-bit 0x0801
  const uint8_t* block = tables.GetCodePageToFENKTables()[4].Get();
  EXPECT_THAT(std::vector<uint8_t>(block, block + sizeof expected), ElementsAreArray(expected));
}

TEST_F(ConversionOverrideTablesTest, RefusesMisplacedKeywords) {
  const std::string start = "The start keyword is in an invalid location in" + kGap + "the ";
  const std::string option = "The option keyword is in an invalid location in" + kGap + "the ";
  struct {
    const char* name;
    std::vector<std::u16string> paragraphs;
    std::string message;
  } const cases[] = {
      {"a start first", {L("Section FENK to Unicode"), L("End")}, start},
      {"a start after a range", {L("Header 0"), Range({0x0834}, {0x0835}), L("Section x")}, start},
      {"a start inside a section",
       {L("Header 0"), L("Section x"), L("Section y"), L("End")},
       start},
      {"an option after a range",
       {L("Header 0"), L("Section x"), Range({0x0834}, {0x0835}), L("Option y"), L("End")},
       option},
      {"an option before any start", {L("Option y")}, option},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The tables are built inside the lambda because the constructor is what throws. Both classes
    // get the same paragraphs and must differ only in exception type and in the file kind their
    // message names.
    EXPECT_THAT([&] { fenk::CUnicodeConversionOverrideTables tables(File(c.paragraphs)); },
                ThrowsMessage<fenk::CUnicodeConversionOverrideFormatException>(
                    HasSubstr(c.message + "unicode extra conversion file")));
    EXPECT_THAT([&] { fenk::CCodePageConversionOverrideTables tables(File(c.paragraphs)); },
                ThrowsMessage<fenk::CCodePageConversionOverrideFormatException>(
                    HasSubstr(c.message + "codepage extra conversion file")));
  }
  // An option right after a start is in its place.
  EXPECT_NO_THROW(fenk::CUnicodeConversionOverrideTables(
      File({L("Header 0"), L("Section x"), L("Option y"), L("End")})));
}

// A section cut off before its end would otherwise vanish without a word.
TEST_F(ConversionOverrideTablesTest, RefusesAFileThatEndsInsideASection) {
  // The second file has one finished section before the open one, which must not excuse the
  // missing end. The first element spells out its type so that the list's element type can be
  // deduced.
  for (const std::vector<std::u16string>& paragraphs :
       {std::vector<std::u16string>{L("Header 0"), L("Section FENK to Unicode"), kRule},
        {L("Header 0"), L("Section FENK to Unicode"), L("End"), L("Section Unicode to FENK")}}) {
    EXPECT_THAT([&] { fenk::CUnicodeConversionOverrideTables tables(File(paragraphs)); },
                ThrowsMessage<fenk::CUnicodeConversionOverrideFormatException>(
                    HasSubstr("A section has no end keyword in the unicode extra conversion "
                              "file")));
  }
  EXPECT_THROW(
      fenk::CCodePageConversionOverrideTables(File({L("Header 0"), L("Section FENK to 1252")})),
      fenk::CCodePageConversionOverrideFormatException);
}

// A table stores its counts and string lengths in 16 bits: a section past
// them must not become a table whose counts no longer match its contents.
TEST_F(ConversionOverrideTablesTest, RefusesASectionTooLargeForATable) {
  // 0x10000 units are one more than 16 bits can count; stored as a length they would read as 0.
  const std::u16string longKey = std::u16string(0x10000, u'\x0800') + u'\x0185' + u'\x0801';
  EXPECT_THAT(
      [&] {
        fenk::CUnicodeConversionOverrideTables tables(
            File({L("Header 0"), L("Section FENK to Unicode"), longKey, L("End")}));
      },
      ThrowsMessage<fenk::CUnicodeConversionOverrideFormatException>(
          HasSubstr("too large for a table in the unicode extra conversion file")));
  // Code-page replacements are bytes: a unit past 0xFF takes two of them.
  const std::u16string longBytes = u"\x0800\x0185" + std::u16string(0x8000, u'\x0123');
  // 0x8000 units would fit as a count of units, but each 0x0123 takes two bytes, which makes
  // 0x10000 bytes and is one too many.
  EXPECT_THROW(fenk::CCodePageConversionOverrideTables(
                   File({L("Header 0"), L("Section FENK to 1252"), longBytes, L("End")})),
               fenk::CCodePageConversionOverrideFormatException);
  std::vector<std::u16string> manyRules = {L("Header 0"), L("Section FENK to Unicode")};
  // The limit holds for the number of entries too. The rule is the same each time, so equal rules
  // must be counted one by one for this file to be refused.
  manyRules.insert(manyRules.end(), 0x10000, {0x0800, 0x0185, 0x0801});
  manyRules.push_back(L("End"));
  EXPECT_THROW(fenk::CUnicodeConversionOverrideTables{File(manyRules)},
               fenk::CUnicodeConversionOverrideFormatException);
}

TEST_F(ConversionOverrideTablesTest, PassesTheParsersErrorsOn) {
  // The parser's exception comes through with its own type and is not turned into the override
  // format exception, so a caller has to expect both.
  EXPECT_THROW(fenk::CUnicodeConversionOverrideTables(
                   FileOfText(L("Header 0") + kEnd + u'\xFB50' + L("no comment end"))),
               fenk::CFENKConfigurationFileInvalidFormat);
  // Five plain bytes are no FENK document, which fails before there is any keyword to parse.
  sgutil::TMemStream<char> notADocument;
  notADocument.Write("plain", 5);
  EXPECT_THROW(fenk::CUnicodeConversionOverrideTables{notADocument}, sgutil::CException);
}

// A rule and a range outside a section are tolerated and build nothing. The refusal in the
// placement test comes from the start that follows such a range, not from the range itself.
TEST_F(ConversionOverrideTablesTest, AFileWithoutSectionsHasNoTables) {
  const fenk::CCodePageConversionOverrideTables tables(
      File({L("Header 0"), kRule, Range({0x0834}, {0x0835})}));
  for (std::size_t slot = 0; slot < fenk::kCodePageSlotCount; ++slot) {
    EXPECT_EQ(tables.GetFENKToCodePageTables()[slot], nullptr);
    EXPECT_EQ(tables.GetCodePageToFENKTables()[slot], nullptr);
  }
}

}  // namespace

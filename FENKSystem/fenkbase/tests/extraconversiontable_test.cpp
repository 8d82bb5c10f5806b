#include "fenkbase/conversion/extraconversiontable.h"

#include <gtest/gtest.h>

#include <string>

#include "fenkunit/conversiontables.h"

namespace fenk {
namespace extraconversiontable_test {

using fenkunit::ExtraConversionTableBlock;
using fenkunit::SExtraGroup;

// What a table answers for a key: "-" for none.
std::u16string Answer(const CCodeSequenceTable& table, const std::u16string& key) {
  const std::u16string* found = table.Lookup(key.data(), key.size());
  return found == nullptr ? u"-" : *found;
}

TEST(ExtraConversionTable, RangesConvertToNothingAndGroupsToTheirFirstCandidate) {
  const std::string block =
      ExtraConversionTableBlock({{0x0300, 0x0302}, {0x0310, 0x030F}}, {{u"\x0301", {u"X"}},
                                                                       {u"A", {u"", u"never"}},
                                                                       {u"B", {u"b1", u"b2"}},
                                                                       {u"B", {u"b3"}},
                                                                       {u"AB", {u"first"}},
                                                                       {u"AB", {u"second"}},
                                                                       {u"\xFFFF", {u"top"}}});
  const CCodeSequenceTable table(block.data(), block.size());
  const struct {
    std::u16string key;
    std::u16string answer;
  } cases[] = {
      {u"\x0300", u""},  {u"\x0302", u""},   {u"\x0303", u"-"},   {u"\x0301", u"X"},
      {u"\x0310", u"-"}, {u"A", u"-"},       {u"B", u"b3"},       {u"AB", u"first"},
      {u"ABC", u"-"},    {u"A\x0000", u"-"}, {u"\xFFFF", u"top"}, {u"", u"-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string_view(c.key)));
    EXPECT_EQ(Answer(table, c.key), c.answer);
  }
}

TEST(ExtraConversionTable, TheLanguageAwareBuildChoosesByTheScriptOfTheLastCode) {
  const std::string block = ExtraConversionTableBlock(
      {}, {{u"A", {u"\x0101", u"\x0201", u"\x0202"}}, {u"AB", {u"\x0101", u"\x0201"}}});
  // Codes 0x01xx are of script 1, 0x02xx of script 2.
  const auto scriptOf = [](char16_t code) { return code >> 8; };
  const CCodeSequenceTable one(block.data(), block.size(), 1, scriptOf);
  const CCodeSequenceTable two(block.data(), block.size(), 2, scriptOf);
  EXPECT_EQ(Answer(one, u"A"), u"\x0101");
  EXPECT_EQ(Answer(two, u"A"), u"\x0202") << "the last counted wins for one unit";
  EXPECT_EQ(Answer(two, u"AB"), u"\x0101") << "the first counted wins for longer keys";
  EXPECT_EQ(Answer(two, u"AC"), u"-") << "whole keys are compared";
}

TEST(ExtraConversionTable, TheLanguageAwareBuildAsksScriptsOnlyForCandidatesItCouldTake) {
  // Codes 0xFFxx belong to no script. A longer key's later candidates can
  // never be taken once its first is filed, so their scripts are not asked;
  // a one-unit key's later candidates are.
  const auto scriptOf = [](char16_t code) {
    if (code >= 0xFF00) SG_THROW(sgutil::CFormatException, u"no script");
    return code >> 8;
  };
  const std::string longKey = ExtraConversionTableBlock({}, {{u"AB", {u"\x0101", u"\xFF01"}}});
  const CCodeSequenceTable table(longKey.data(), longKey.size(), 1, scriptOf);
  EXPECT_EQ(Answer(table, u"AB"), u"\x0101");
  // The first candidate was empty, so the key is still free: the later
  // candidate's script decides.
  const std::string freeKey = ExtraConversionTableBlock({}, {{u"AB", {u"", u"\xFF01"}}});
  EXPECT_THROW(CCodeSequenceTable(freeKey.data(), freeKey.size(), 1, scriptOf),
               sgutil::CFormatException);
  const std::string oneUnit = ExtraConversionTableBlock({}, {{u"A", {u"\x0101", u"\xFF01"}}});
  EXPECT_THROW(CCodeSequenceTable(oneUnit.data(), oneUnit.size(), 1, scriptOf),
               sgutil::CFormatException);
}

TEST(ExtraConversionTable, ByteKeysWithLeadBytesUseTheArray) {
  // Key and candidate bytes for a code-page-to-FENK table: keys are byte
  // strings, candidates 16-bit.
  using namespace std::string_literals;
  const std::string block =
      "\0\0\2\0\0\0"s                   // header 0, direction 2, reserved
      "\0\0\0\0\0\0\0\0"s               // two empty 16-bit header strings
      "\0\0\2\0"s                       // no ranges, two groups
      "\2\0\x81\x40\0\1\0\1\0A\0\0\0"s  // 81 40 -> "A"
      "\1\0A\0\1\0\1\0B\0\0\0"s;        // 41 -> "B"
  const CCodePageToFENKExtraConversionTable table(block.data(), block.size(),
                                                  [](uint8_t byte) { return byte >= 0x81; });
  const char twoBytes[] = "\x81\x40";
  ASSERT_NE(table.Lookup(twoBytes, 2), nullptr);
  EXPECT_EQ(*table.Lookup(twoBytes, 2), u"A");
  ASSERT_NE(table.Lookup("A", 1), nullptr);
  EXPECT_EQ(*table.Lookup("A", 1), u"B");
  EXPECT_EQ(table.Lookup("\x81", 1), nullptr);
}

TEST(ExtraConversionTable, HeaderDecidesWhetherABlockIsATable) {
  EXPECT_TRUE(CCodeSequenceTable::IsTable(ExtraConversionTableBlock({}, {}).data(), 4));
  EXPECT_FALSE(CCodeSequenceTable::IsTable(ExtraConversionTableBlock({}, {}, 0).data(), 16));
  EXPECT_FALSE(CCodeSequenceTable::IsTable(std::string("\1\0\1\0", 4).data(), 4));
  EXPECT_FALSE(CCodeSequenceTable::IsTable(nullptr, 100));
  EXPECT_FALSE(CCodeSequenceTable::IsTable(std::string("\0\0\1", 3).data(), 3));
}

TEST(ExtraConversionTable, EveryTruncationIsRefused) {
  const std::string block =
      ExtraConversionTableBlock({{0x10, 0x12}}, {{u"AB", {u"x", u"yz"}}, {u"C", {u"w"}}});
  EXPECT_EQ(CCodeSequenceTable::GetBlockSize(block.data(), block.size()), block.size());
  for (std::size_t size = 0; size < block.size(); ++size) {
    SCOPED_TRACE(size);
    const std::string prefix = block.substr(0, size);
    EXPECT_THROW(CCodeSequenceTable(prefix.data(), prefix.size()), sgutil::CFormatException);
    EXPECT_THROW(CCodeSequenceTable::GetBlockSize(prefix.data(), prefix.size()),
                 sgutil::CFormatException);
  }
}

}  // namespace extraconversiontable_test
}  // namespace fenk

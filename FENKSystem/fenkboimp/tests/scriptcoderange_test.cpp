// The code ranges, their code names and the numeric code table.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>

#include "fenkboimp/scripts/scriptcoderangefactory.h"
#include "fenkboimp/scripts/scriptnumericcodetable.h"
#include "sgutil/core/exception.h"

namespace scriptcoderange_test {

using fenk::CreateScriptCodeRange;
using fenk::IScriptCodeRange;
using testing::HasSubstr;
using Range = sgutil::TMngPointer<IScriptCodeRange>;

// Codes are checked as this base plus an offset: the digit 1 lies at offset 52, so 2048 + 52 =
// 2100.
constexpr char16_t kLatinFirst = 2048;

// The range a scripts file would give the script: its own base, 256 codes.
Range OwnRange(int script, char16_t first) {
  // Passing the script as its own base too makes this a range in its own right. A base that
  // differs from the script, as in 43 with base 9, marks an extension range, which gets no code
  // names.
  return CreateScriptCodeRange(u"", u"", script, script, 256, first);
}

// Matches the type and the whole text, so an out_of_range thrown with any other message does not
// pass.
auto ThrowsOutOfRange() {
  return testing::Throws<std::out_of_range>(
      testing::Property(&std::exception::what, testing::StrEq("invalid vector<T> subscript")));
}

// Only a part of the message has to match, so the exception may add text around it.
auto ThrowsLogic(const std::string& text) {
  return testing::ThrowsMessage<sgutil::CLogicException>(HasSubstr(text));
}

TEST(ScriptCodeNames, LatinDigitsAndPunctuationLieAtTheirOffsets) {
  const Range latin = OwnRange(9, kLatinFirst);
  // The digits run from 1 to 9 and then 0: 1 is 2100, 9 is 2108 and 0 comes last at 2109. Adding
  // the digit to the code of 0 would give wrong codes.
  EXPECT_EQ(latin->GetDigitCode(0), 2109);
  EXPECT_EQ(latin->GetDigitCode(1), 2100);
  EXPECT_EQ(latin->GetDigitCode(9), 2108);
  // A digit outside 0 to 9 is answered with the code 0, not with an exception.
  EXPECT_EQ(latin->GetDigitCode(10), 0);
  EXPECT_EQ(latin->GetDigitCode(-1), 0);
  EXPECT_TRUE(latin->IsDigitCode(2109));
  EXPECT_TRUE(latin->IsDigitCode(2100));
  // 2110 and 2099 are the neighbours just outside the ten digit codes, so they catch a bound that
  // is off by one.
  EXPECT_FALSE(latin->IsDigitCode(2110));
  EXPECT_FALSE(latin->IsDigitCode(2099));

  // Each code is 2048 plus the offset of its name: name 12 lies at 64, name 29 at 128 and name 32
  // at 252. The gaps show that an offset cannot be computed from the name.
  const std::map<int, char16_t> named = {{12, 2112}, {14, 2114}, {18, 2118}, {19, 2119},
                                         {20, 2120}, {25, 2125}, {26, 2126}, {29, 2176},
                                         {30, 2183}, {31, 2299}, {32, 2300}};
  for (const auto& [name, code] : named) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(latin->HasCodeName(name));
    EXPECT_EQ(latin->GetCodeOfName(name), code);
    // Starting from -1, which is no name, shows that the call really wrote its result.
    int found = -1;
    EXPECT_TRUE(latin->GetNameOfCode(code, found));
    EXPECT_EQ(found, name);
  }
  int name = -1;
  EXPECT_FALSE(latin->GetNameOfCode(2099, name));
  // Offset 52 of a code outside the range is no name of it.
  EXPECT_FALSE(OwnRange(9, 3000)->GetNameOfCode(2100, name));
  // Names run from 0 to 32, so 33 is the first one past the end. A lookup of a name that does not
  // exist gives 0.
  EXPECT_FALSE(latin->HasCodeName(33));
  EXPECT_EQ(latin->GetCodeOfName(-1), 0);
}

TEST(ScriptCodeNames, OffsetsAndTheirReverseIndexAgree) {
  std::set<uint16_t> offsets;
  for (int name = 0; name < fenk::kCodeNameCount; ++name) {
    const auto offset = fenk::GetCodeNameOffset(name);
    // The test must stop here if there is no offset, because the next line dereferences it.
    ASSERT_TRUE(offset.has_value());
    offsets.insert(*offset);
    int found = -1;
    EXPECT_TRUE(fenk::FindCodeNameOfOffset(*offset, found));
    EXPECT_EQ(found, name);
  }
  // A set drops duplicates, so 33 entries mean that no two names share an offset. Without that the
  // reverse lookup could not be unique.
  EXPECT_EQ(offsets.size(), 33u);
  int found = -1;
  EXPECT_FALSE(fenk::FindCodeNameOfOffset(51, found));
  EXPECT_FALSE(fenk::FindCodeNameOfOffset(81, found));
  EXPECT_FALSE(fenk::GetCodeNameOffset(33).has_value());
}

TEST(ScriptCodeRangeFactory, AdjustsTheScriptsThatKeepNamesElsewhere) {
  const char16_t first = 0x1000;
  const Range script5 = OwnRange(5, first);
  // Latin keeps name 31 at offset 251 (2299 - 2048); script 5 has it at 255 instead, and the
  // reverse lookup has to follow the move.
  EXPECT_EQ(script5->GetCodeOfName(31), first + 255);
  int name = -1;
  EXPECT_TRUE(script5->GetNameOfCode(first + 255, name));
  EXPECT_EQ(name, 31);

  const Range script6 = OwnRange(6, first);
  // Script 6 loses names 12 and 14 but keeps 13 between them, and losing names does not cost it
  // its digits.
  EXPECT_FALSE(script6->HasCodeName(12));
  EXPECT_EQ(script6->GetCodeOfName(12), 0);
  EXPECT_FALSE(script6->HasCodeName(14));
  EXPECT_TRUE(script6->HasCodeName(13));
  EXPECT_TRUE(script6->HasDigits());

  // Which names each script lacks.
  const std::map<int, std::set<int>> removed = {{11, {31, 32}}, {32, {31}}, {38, {31}}, {9, {}}};
  for (const auto& [script, names] : removed) {
    SCOPED_TRACE(script);
    const Range range = OwnRange(script, first);
    // Going through every name checks both sides: the listed names are gone and no other name went
    // with them. Script 9, with an empty set, is the unadjusted case.
    for (int i = 0; i < fenk::kCodeNameCount; ++i) {
      EXPECT_EQ(range->HasCodeName(i), !names.contains(i)) << i;
    }
  }
}

TEST(ScriptCodeRangeFactory, ExtensionRangesAndScripts28And37HaveNoCodeNames) {
  // The first two pairs are extensions, whose script and base differ. Scripts 28 and 37 are their
  // own base and still have no names.
  const std::vector<std::tuple<int, int>> recordsWithoutNames = {
      {43, 9}, {29, 23}, {28, 28}, {37, 37}};
  for (const auto& [script, base] : recordsWithoutNames) {
    SCOPED_TRACE(script);
    const Range range = CreateScriptCodeRange(u"", u"", script, base, 100, 0x3000);
    EXPECT_FALSE(range->HasCodeNames());
    EXPECT_FALSE(range->HasDigits());
    EXPECT_FALSE(range->HasCodeName(0));
    EXPECT_EQ(range->GetCodeOfName(14), 0);
    EXPECT_EQ(range->GetDigitCode(1), 0);
    // Offset 52 is the digit 1 in a range with names; here the same offset must mean nothing.
    EXPECT_FALSE(range->IsDigitCode(0x3000 + 52));
    int name = -1;
    EXPECT_FALSE(range->GetNameOfCode(0x3000 + 52, name));
    EXPECT_EQ(range->GetScriptNumber(), script);
  }
  // Numeric questions work as for any range: script 22's digits belong to
  // the script however its range was made.
  const Range extension = CreateScriptCodeRange(u"", u"", 22, 9, 100, 0x3000);
  int system = -1;
  int value = -1;
  // The base given is 9, yet the answer comes from the rows of script 22: the numeric table is
  // asked by script number and not by base.
  EXPECT_TRUE(extension->GetNumericValue(47797, system, value));
  EXPECT_EQ(system, 1);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(extension->GetNumericCode(2, 3), 47960);
}

TEST(ScriptCodeRange, ContainsItsCodesUpToTheLastCode) {
  // 0xFFF0 + 16 is 0x10000, which does not fit in 16 bits. An end computed as a char16_t would
  // wrap to 0 and the range would contain nothing, so the last code 0xFFFF must be tested.
  const Range range = CreateScriptCodeRange(u"", u"", 9, 9, 16, 0xFFF0);
  EXPECT_TRUE(range->Contains(0xFFF0));
  EXPECT_TRUE(range->Contains(0xFFFF));
  EXPECT_FALSE(range->Contains(0xFFEF));
  EXPECT_EQ(range->GetCodeCount(), 16);
  EXPECT_EQ(range->GetFirstCode(), 0xFFF0);
  // A range of no codes does not contain even its first code.
  EXPECT_FALSE(CreateScriptCodeRange(u"", u"", 9, 9, 0, 0x100)->Contains(0x100));
}

TEST(ScriptCodeRange, NamesInUnicodeKeepLettersUnderscoreAndHyphenOnly) {
  // Capitals count from 2048, so 2065 is R (17) and 2062 is O (14). 524 becomes the underscore and
  // 2126 the hyphen, while 2100, a digit, is dropped.
  EXPECT_EQ(fenk::ScriptNameToUnicode(fenk::CFENKString{2065, 2062, 524, 2126, 2100}), u"RO_-");
  // Small letters follow the capitals directly: 2048 and 2073 are A and Z, 2074 and 2099 are a and
  // z. 2047 and 2100 lie just outside and vanish.
  EXPECT_EQ(fenk::ScriptNameToUnicode(fenk::CFENKString{2048, 2073, 2074, 2099, 2047, 2100}),
            u"AZaz");
  const Range range = CreateScriptCodeRange({2059, 2074}, {2051, 2077}, 9, 9, 10, 2048);
  EXPECT_EQ(range->GetName(), u"La");
  EXPECT_EQ(range->GetDisplayName(), u"Dd");
  EXPECT_EQ(range->GetFENKName(), (fenk::CFENKString{2059, 2074}));
}

TEST(ScriptNumericCodes, AnswerByValueAndByCode) {
  const Range arabic = OwnRange(31, 51000);
  EXPECT_EQ(arabic->GetNumericCode(3, 20), 51164);
  EXPECT_EQ(arabic->GetNumericCode(3, 10000), 51176);
  // In system 0 the digit 1 is at 51124 and 0 comes after 9, at 51124 + 9 = 51133.
  EXPECT_EQ(arabic->GetNumericCode(0, 0), 51133);
  EXPECT_EQ(arabic->GetNumericCode(0, 1), 51124);
  EXPECT_EQ(arabic->GetNumericCode(3, 0x8000), 0);
  EXPECT_EQ(arabic->GetNumericCode(3, 15), 0);
  EXPECT_EQ(arabic->GetNumericCode(5, 1), 0);
  int system = -1;
  int value = -1;
  // 51214 and 51164 both stand for 20 in system 3. Asking by code finds either, whereas asking by
  // value gives 51164 only, so value to code is not a full inverse.
  EXPECT_TRUE(arabic->GetNumericValue(51214, system, value));
  EXPECT_EQ(system, 3);
  EXPECT_EQ(value, 20);
  EXPECT_EQ(arabic->GetNumericCodeCount(), 39);
  EXPECT_EQ(arabic->GetNumericCodeAt(0), 51124);
  EXPECT_EQ(arabic->GetNumericCodeAt(38), 51216);

  // Script 22's digits are not the Latin script's.
  EXPECT_FALSE(OwnRange(9, kLatinFirst)->GetNumericValue(47796, system, value));

  // The positional systems give digit values; additive ones do not.
  EXPECT_TRUE(arabic->GetPositionalDigitValue(51126, value));
  EXPECT_EQ(value, 3);
  // The odd start value shows that a refusal leaves the output untouched.
  value = -7;
  EXPECT_FALSE(arabic->GetPositionalDigitValue(51214, value));
  EXPECT_EQ(value, -7);
  EXPECT_FALSE(arabic->IsPositionalDigit(51154));
  EXPECT_TRUE(arabic->IsPositionalDigit(51133));
}

TEST(ScriptNumericCodes, ListTheSystemsOfTheScriptInTableOrder) {
  // The order matters and is not ascending: script 13 lists system 6 before 0. Script 26 is known
  // but has no system at all.
  const std::map<int, std::vector<int>> systems = {
      {5, {5, 0}}, {13, {6, 0}}, {31, {0, 3}}, {22, {1, 2}}, {40, {17}}, {26, {}}, {9, {0}}};
  for (const auto& [script, expected] : systems) {
    SCOPED_TRACE(script);
    const Range range = OwnRange(script, 0x2000);
    // The loop indexes by the expected size, so a shorter list has to end the test before
    // GetNumericSystem throws.
    ASSERT_EQ(range->GetNumericSystemCount(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(range->GetNumericSystem(static_cast<int>(i)), expected[i]);
      EXPECT_TRUE(range->SupportsNumericSystem(expected[i]));
    }
    EXPECT_FALSE(range->SupportsNumericSystem(99));
  }
}

TEST(ScriptNumericCodes, RefuseBadIndexes) {
  const Range latin = OwnRange(9, kLatinFirst);
  EXPECT_THAT([&] { latin->GetNumericSystem(1); }, ThrowsOutOfRange());
  EXPECT_THAT([&] { latin->GetNumericSystem(-1); }, ThrowsOutOfRange());
  // A script number past the table has no systems and no system list.
  const Range beyond = OwnRange(41, 0x2000);
  EXPECT_EQ(beyond->GetNumericSystemCount(), 0);
  EXPECT_THAT([&] { beyond->GetNumericSystem(0); }, ThrowsOutOfRange());

  // Latin has ten numeric codes, so 10 is the first bad index. A bad index in a script with rows
  // and a script without rows give different messages.
  EXPECT_THAT([&] { latin->GetNumericCodeAt(10); }, ThrowsLogic("Index out of bounds!"));
  EXPECT_THAT([&] { latin->GetNumericCodeAt(-1); }, ThrowsLogic("Index out of bounds!"));
  const Range withoutRows = OwnRange(26, 0x2000);
  EXPECT_EQ(withoutRows->GetNumericCodeCount(), 0);
  EXPECT_THAT([&] { withoutRows->GetNumericCodeAt(0); },
              ThrowsLogic("Script does not support numeric codes!"));
  EXPECT_THAT([&] { beyond->GetNumericCodeAt(0); },
              ThrowsLogic("Script does not support numeric codes!"));
}

// The index against a search of the rows themselves.
TEST(ScriptNumericCodeTable, IndexesEveryRowAsASearchOfTheRowsFindsIt) {
  const fenk::CScriptNumericCodeTable& table = fenk::GetScriptNumericCodeTable();
  ASSERT_EQ(fenk::GetNumericCodeTableSize(), 419u);
  std::set<char16_t> codes;
  std::map<int, std::pair<uint32_t, uint32_t>> spans;
  for (uint32_t row = 0; row < 419; ++row) {
    const fenk::SNumericCodeRow& entry = fenk::GetNumericCodeTableRow(row);
    // A code may occur in one row only, or FindRowOfCode could not lead back to each row. The
    // braces print the code as a number.
    EXPECT_TRUE(codes.insert(entry.code).second) << "code twice: " << int{entry.code};
    EXPECT_EQ(table.FindRowOfCode(entry.code), row);
    uint32_t first = 0;
    // Finds the first row with the same script, system and value. It needs no bound, since it
    // stops at this row at the latest. Where several rows agree in all three, FindRow has to name
    // the first.
    while (!(fenk::GetNumericCodeTableRow(first).script == entry.script &&
             fenk::GetNumericCodeTableRow(first).system == entry.system &&
             fenk::GetNumericCodeTableRow(first).value == entry.value)) {
      ++first;
    }
    EXPECT_EQ(table.FindRow(entry.script, entry.system, entry.value), first);
    // The first row of a script opens its span, and each later one must follow the previous
    // directly. GetRowSpan describes a script by first and last row alone, which works only while
    // its rows stay together.
    auto [span, inserted] = spans.try_emplace(entry.script, row, row);
    if (!inserted) {
      EXPECT_EQ(span->second.second + 1, row) << "rows of script " << entry.script << " apart";
      span->second.second = row;
    }
  }
  for (const auto& [script, span] : spans) {
    const auto found = table.GetRowSpan(script);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->first, span.first);
    EXPECT_EQ(found->last, span.second);
  }
  // Only 29 of the 41 script slots own rows, so a slot without rows is a normal case.
  EXPECT_EQ(spans.size(), 29u);
  EXPECT_EQ(table.GetScriptSlotCount(), 41);
  EXPECT_FALSE(table.FindRowOfCode(2110).has_value());
  EXPECT_THAT([] { fenk::GetNumericCodeTableCode(419); }, ThrowsOutOfRange());
}

}  // namespace scriptcoderange_test

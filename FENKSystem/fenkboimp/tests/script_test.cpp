// Script objects over code ranges, linked as the scripts information links
// them.

#include "fenkboimp/scripts/script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "fenkboimp/scripts/scriptcoderangefactory.h"
#include "sgutil/core/exception.h"

namespace {

using fenk::CreateScriptCodeRange;
using fenk::CScript;
using fenk::IScript;
using fenk::IScriptCodeRange;
using testing::HasSubstr;
using Range = sgutil::TMngPointer<IScriptCodeRange>;
using Script = sgutil::TMngPointer<IScript>;

constexpr char16_t kLatinFirst = 2048;
constexpr int kLatinCount = 256;
constexpr char16_t kRange43First = 0x6C80;
constexpr int kRange43Count = 512;

Script MakeScript(const Range& range) { return Script(new CScript(range)); }

// Script 9 with range 43 added, and script 43 (the extension range) with
// script 9 as its base, as the scripts information links them.
struct SLatin {
  // Both scripts hold the same range43 object, latin as a further range and extension as its
  // primary one. The link to the base does not keep latin alive, so it must stay in this struct
  // for as long as extension is asked about it.
  SLatin() {
    latin->AddCodeRange(range43);
    extension->SetBaseScript(latin);
  }
  // The ranges are declared ahead of the scripts because members are initialised in declaration
  // order and the scripts are built from them.
  Range range9 = CreateScriptCodeRange(u"", u"", 9, 9, kLatinCount, kLatinFirst);
  Range range43 = CreateScriptCodeRange(u"", u"", 43, 9, kRange43Count, kRange43First);
  Script latin = MakeScript(range9);
  Script extension = MakeScript(range43);
};

TEST(Script, ReportsItsPrimaryRange) {
  // The names are spelled in script 9's codes: 2059 is 2048 + 11, the L, 2074 is a and 2051 is D.
  // GetName and GetDisplayName turn them into ordinary text.
  const Range range = CreateScriptCodeRange({2059, 2074}, {2051}, 22, 22, 300, 0x3000);
  const Script script = MakeScript(range);
  EXPECT_EQ(script->GetNumber(), 22);
  EXPECT_EQ(script->GetName(), u"La");
  EXPECT_EQ(script->GetFENKName(), (fenk::CFENKString{2059, 2074}));
  EXPECT_EQ(script->GetDisplayName(), u"D");
  EXPECT_EQ(script->GetFirstCode(), 0x3000);
  EXPECT_EQ(script->GetCodeCount(true), 300);
  EXPECT_EQ(script->GetCodeRange().Get(), range.Get());
  EXPECT_EQ(script->GetBaseScript(), nullptr);
}

TEST(Script, ClassifiesByNumber) {
  // Running through all numbers up to 45 catches one wrongly added to a group as well as one left
  // out. Group B is group A with 24 added.
  for (int number = 0; number <= 45; ++number) {
    SCOPED_TRACE(number);
    const Script script = MakeScript(CreateScriptCodeRange(u"", u"", number, number, 1, 0x100));
    EXPECT_EQ(script->IsScript26(), number == 26);
    EXPECT_EQ(script->IsRightToLeft(),
              number == 7 || number == 22 || number == 31 || number == 34 || number == 40);
    EXPECT_EQ(script->IsInScriptGroupA(), number == 23 || number == 25 || number == 29);
    EXPECT_EQ(script->IsInScriptGroupB(),
              number == 23 || number == 24 || number == 25 || number == 29);
  }
}

TEST(Script, WithAFurtherRangeCountsItsCodesAfterThePrimaryOnes) {
  SLatin scripts;
  const Script& latin = scripts.latin;
  // The false leaves out included scripts only; a further range still counts as the script's own.
  EXPECT_TRUE(latin->Contains(kLatinFirst, false));
  EXPECT_TRUE(latin->Contains(kRange43First + 511, false));
  EXPECT_FALSE(latin->Contains(kRange43First + 512, false));
  EXPECT_EQ(latin->GetCodeCount(false), kLatinCount + kRange43Count);
  EXPECT_EQ(latin->GetOrdinalOfCode(kRange43First), kLatinCount);
  EXPECT_EQ(latin->GetOrdinalOfCode(kLatinFirst + 5), 5);
  EXPECT_EQ(latin->GetOrdinalOfCode(0x100), -1);
  // These are the first and last ordinals of both ranges. 256 is 0x6C80 and 767 is 0x6E7F, the
  // last of 256 + 512 codes; 768 and -1 lie outside and give 0xFFFF.
  for (const int ordinal : {0, 255, 256, 767}) {
    EXPECT_EQ(latin->GetOrdinalOfCode(latin->GetCodeAtOrdinal(ordinal)), ordinal);
  }
  EXPECT_EQ(latin->GetCodeAtOrdinal(768), 0xFFFF);
  EXPECT_EQ(latin->GetCodeAtOrdinal(-1), 0xFFFF);
  ASSERT_EQ(latin->GetExtraCodeRangeCount(), 1);
  EXPECT_EQ(latin->GetExtraCodeRange(0).Get(), scripts.range43.Get());
  EXPECT_THAT([&] { latin->GetExtraCodeRange(1); },
              testing::Throws<std::out_of_range>(testing::Property(
                  &std::exception::what, testing::StrEq("invalid vector<T> subscript"))));

  // Adding a range that is there already changes nothing.
  latin->AddCodeRange(scripts.range43);
  latin->AddCodeRange(scripts.range9);
  EXPECT_EQ(latin->GetExtraCodeRangeCount(), 1);
  EXPECT_EQ(latin->GetNumericSystemCount(false), 1);
}

TEST(Script, ExtensionAsksItsBaseForWhatItsRangeLacks) {
  SLatin scripts;
  const Script& extension = scripts.extension;
  EXPECT_EQ(extension->GetBaseScript().Get(), scripts.latin.Get());
  // The last argument says whether the base may answer. Range 43 has no names or digits of its
  // own, so with false the answer is 0 or false, and with true it comes from script 9.
  EXPECT_EQ(extension->GetCodeOfName(14, true), 2114);
  EXPECT_EQ(extension->GetCodeOfName(14, false), 0);
  EXPECT_TRUE(extension->HasCodeNames(true));
  EXPECT_FALSE(extension->HasCodeNames(false));
  EXPECT_TRUE(extension->HasCodeName(26, true));
  EXPECT_FALSE(extension->HasCodeName(26, false));
  EXPECT_TRUE(extension->HasDigits(true));
  // Digit 0 comes last in script 9: 1 to 9 are 2100 to 2108 and 0 is 2109.
  EXPECT_EQ(extension->GetDigitCode(0, true), 2109);
  EXPECT_EQ(extension->GetDigitCode(0, false), 0);
  EXPECT_TRUE(extension->IsDigitCode(2100, true));
  EXPECT_FALSE(extension->IsDigitCode(2100, false));
  int name = -1;
  EXPECT_TRUE(extension->GetNameOfCode(2126, name, true));
  EXPECT_EQ(name, 26);
  EXPECT_FALSE(extension->GetNameOfCode(2126, name, false));
}

TEST(Script, CountsTheNumericCodesOfItsBaseAfterItsOwn) {
  // Script 22 (two systems of its own) extending script 9.
  const Script arabic = MakeScript(CreateScriptCodeRange(u"", u"", 22, 22, 256, 47700));
  SLatin scripts;
  arabic->SetBaseScript(scripts.latin);

  // Indexes 0 to 19 are script 22's own codes and 20 to 29 the ten digits of script 9, from 2100
  // to 2109. Index 30 is past both and gives 0.
  EXPECT_EQ(arabic->GetNumericCodeCount(false), 20);
  EXPECT_EQ(arabic->GetNumericCodeCount(true), 30);
  EXPECT_EQ(arabic->GetNumericCodeAt(0), 47796);
  EXPECT_EQ(arabic->GetNumericCodeAt(20), 2100);
  EXPECT_EQ(arabic->GetNumericCodeAt(29), 2109);
  EXPECT_EQ(arabic->GetNumericCodeAt(30), 0);

  EXPECT_EQ(arabic->GetNumericSystemCount(true), 3);
  // Index 2 is the first after script 22's two own systems and gives script 9's system 0. Past the
  // end this call throws, unlike GetNumericCodeAt.
  EXPECT_EQ(arabic->GetNumericSystem(2), 0);
  EXPECT_THAT([&] { arabic->GetNumericSystem(3); },
              testing::ThrowsMessage<sgutil::CLogicException>(
                  HasSubstr("Script does not support numeric codes!")));

  EXPECT_TRUE(arabic->SupportsNumericSystem(0, true));
  EXPECT_FALSE(arabic->SupportsNumericSystem(0, false));
  // System 0 comes from the base, so it needs true: 7 is 2100 + 6. System 2 is script 22's own and
  // answers with false as well.
  EXPECT_EQ(arabic->GetNumericCode(0, 7, true), 2106);
  EXPECT_EQ(arabic->GetNumericCode(2, 7, false), 47964);
  EXPECT_THAT([&] { arabic->GetNumericCode(0, 7, false); },
              testing::ThrowsMessage<sgutil::CLogicException>(
                  HasSubstr("Unsupported numeric system for this script.")));
  int system = -1;
  int value = -1;
  EXPECT_TRUE(arabic->GetNumericValue(2101, system, value, true));
  EXPECT_EQ(value, 2);
  EXPECT_FALSE(arabic->GetNumericValue(2101, system, value, false));
  EXPECT_TRUE(arabic->IsPositionalDigit(47960, false));
  EXPECT_TRUE(arabic->GetPositionalDigitValue(2109, value, true));
  EXPECT_EQ(value, 0);
}

TEST(Script, FurtherRangeBringsItsNumericSystemsOnce) {
  // Script 11 has systems 0 and 7; a second range of script 31 adds 3 but
  // not 0, which script 11's own range supplies.
  const Script script = MakeScript(CreateScriptCodeRange(u"", u"", 11, 11, 512, 2600));
  script->AddCodeRange(CreateScriptCodeRange(u"", u"", 31, 31, 256, 51100));
  ASSERT_EQ(script->GetNumericSystemCount(false), 3);
  EXPECT_EQ(script->GetNumericSystem(0), 0);
  EXPECT_EQ(script->GetNumericSystem(1), 7);
  EXPECT_EQ(script->GetNumericSystem(2), 3);
  EXPECT_EQ(script->GetNumericCode(0, 1, false), 2612);
  EXPECT_EQ(script->GetNumericCode(3, 20, false), 51164);
  // The codes of the two ranges are joined end to end: indexes 0 to 29 belong to the first, and 30
  // is the first of the second, 51124.
  EXPECT_EQ(script->GetNumericCodeCount(false), 30 + 39);
  EXPECT_EQ(script->GetNumericCodeAt(30), 51124);
}

TEST(Script, IncludedScriptCountsOnlyWhenAsked) {
  const Script han = MakeScript(CreateScriptCodeRange(u"", u"", 23, 23, 1000, 0x4000));
  const Script extension = MakeScript(CreateScriptCodeRange(u"", u"", 29, 23, 100, 0x8000));
  han->AddIncludedScript(extension);
  // Adding the same script twice leaves a single entry, so its 100 codes are counted once.
  han->AddIncludedScript(extension);
  EXPECT_EQ(han->GetIncludedScriptCount(), 1);
  EXPECT_EQ(han->GetIncludedScript(0).Get(), extension.Get());
  EXPECT_TRUE(han->Contains(0x8000, true));
  EXPECT_FALSE(han->Contains(0x8000, false));
  EXPECT_EQ(han->GetCodeCount(true), 1100);
  EXPECT_EQ(han->GetCodeCount(false), 1000);
  // The ordinal calls take no flag and count the included script: 0x8001 is the second code after
  // the first 1000, giving 1001.
  EXPECT_EQ(han->GetOrdinalOfCode(0x8001), 1001);
  EXPECT_EQ(han->GetCodeAtOrdinal(1001), 0x8001);
  EXPECT_EQ(han->GetCodeAtOrdinal(1100), 0xFFFF);
}

TEST(Script, AnswersAloneOnceItsBaseIsGone) {
  const Script extension = MakeScript(CreateScriptCodeRange(u"", u"", 43, 9, 512, kRange43First));
  {
    // This is the only reference to the base, so it is destroyed when the block ends. The
    // extension must then answer as if no base had been set, even with true.
    const Script latin = MakeScript(CreateScriptCodeRange(u"", u"", 9, 9, 256, kLatinFirst));
    extension->SetBaseScript(latin);
    EXPECT_EQ(extension->GetCodeOfName(14, true), 2114);
  }
  EXPECT_EQ(extension->GetBaseScript(), nullptr);
  EXPECT_EQ(extension->GetCodeOfName(14, true), 0);
  EXPECT_EQ(extension->GetNumericCodeCount(true), 0);
  EXPECT_EQ(extension->GetNumericSystemCount(true), 0);
  EXPECT_THAT([&] { extension->GetNumericCode(0, 1, true); },
              testing::Throws<sgutil::CLogicException>());
}

}  // namespace

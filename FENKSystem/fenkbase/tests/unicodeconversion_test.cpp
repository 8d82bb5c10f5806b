// Whole-text and character conversions between FENK codes and Unicode over
// the standard unit's ten-line conversion tables.

#include "fenkbase/unicodeconversion.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "fenkbase/fenkstringdatasource.h"
#include "fenkbase/unicodecharacterconversion.h"
#include "fenkbase/unicodestringcharacterdatasource.h"
#include "fenkboimp/languageexceptions.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/systemfiles.h"
#include "sgutil/exception.h"

namespace fenk {
namespace {

constexpr uint16_t kEnglish = 0;
constexpr uint16_t kGerman = 1;
constexpr uint16_t kArabic = 14;
constexpr char16_t kRightToLeftMark = 0x200F;

using fenkunit::LatinCodes;

class UnicodeConversion : public ::testing::Test {
 protected:
  fenksystem::CConversionFENKSystem system;
};

TEST_F(UnicodeConversion, LatinTextRoundTrips) {
  const CFENKString codes = LatinCodes("Abc a") + u"\x0848";
  EXPECT_EQ(FENKToUnicode(codes, kEnglish, 0), u"Abc a!");
  EXPECT_EQ(UnicodeToFENK(u"Abc a!", kEnglish, 0), codes);
  EXPECT_EQ(UnicodeToFENK(FENKToUnicode(codes, kEnglish, 0), kEnglish, 0), codes);
  EXPECT_EQ(WStringToFENK(u"", kEnglish, 0), CFENKString());
  EXPECT_EQ(FENKToWString(CFENKString(), kEnglish, 0), u"");
}

TEST_F(UnicodeConversion, ALanguageTheSystemDoesNotHoldIsRefused) {
  // Index 2 lies between the standard unit's languages.
  EXPECT_THROW(FENKToUnicode(LatinCodes("A"), 2, 0), CInvalidLanguageIndexException);
  EXPECT_THROW(UnicodeToFENK(u"A", 2, 0), CInvalidLanguageIndexException);
}

TEST_F(UnicodeConversion, CandidatesAreChosenByLanguage) {
  EXPECT_EQ(FENKToUnicode(LatinCodes("a"), kEnglish, 0), u"a");
  EXPECT_EQ(FENKToUnicode(LatinCodes("a"), kGerman, 0), u"\u00E4");
  EXPECT_EQ(FENKToUnicode(LatinCodes("a"), kNoLanguageIndex, 0), u"a");
}

TEST_F(UnicodeConversion, MultiCodeCharactersConvertWhole) {
  const CFENKString accented = std::u16string(u"\x0861\x0800");
  EXPECT_EQ(FENKToUnicode(accented + LatinCodes("b"), kEnglish, 0), u"A\u0301b");
  EXPECT_EQ(UnicodeToFENK(u"A\u0301b", kEnglish, 0), accented + LatinCodes("b"));
}

TEST_F(UnicodeConversion, LongKeysMatchWhole) {
  fenkunit::SConversionTables tables = fenkunit::StandardConversionTables();
  tables.fenkToUnicode.push_back("800h,800h,800h,800h,800h,800h,800h,800h,800h,800h = 5Ah");
  system.WriteTables(tables);
  system.ReloadTables();
  EXPECT_EQ(FENKToUnicode(LatinCodes("AAAAAAAAAAb"), kEnglish, 0), u"Zb");
  EXPECT_EQ(FENKToUnicode(LatinCodes("AAAAAAAAA"), kEnglish, 0), u"AAAAAAAAA");
}

TEST_F(UnicodeConversion, AttributeAndStyleCodesAreSkippedInsideKeys) {
  // Bold (0xFC40) before A: the table's key for A still matches.
  EXPECT_EQ(FENKToUnicode(std::u16string(u"\xFC40\x0800"), kEnglish, 0), u"A");
  EXPECT_EQ(FENKToUnicode(std::u16string(u"\x0861\xFB53\x0800"), kEnglish, 0), u"A\u0301");
}

TEST_F(UnicodeConversion, UnconvertibleCharactersAreDropped) {
  // "z" has no mapping in either direction.
  EXPECT_EQ(FENKToUnicode(LatinCodes("AzA"), kEnglish, 0), u"AA");
  EXPECT_EQ(UnicodeToFENK(u"AzA", kEnglish, 0), LatinCodes("AA"));
  CFENKString output;
  ConvertUnicodeBufferToFENK(u"zb", 2, kEnglish, 0, output);
  EXPECT_EQ(output, LatinCodes("b"));
}

TEST_F(UnicodeConversion, RightToLeftTextGetsMarksInModeOne) {
  const CFENKString text = std::u16string(u"\xBA80\x0848");  // alef "!"
  EXPECT_EQ(FENKToUnicode(text, kArabic, 1).back(), kRightToLeftMark);
  EXPECT_NE(FENKToUnicode(text, kArabic, 0).back(), kRightToLeftMark);
  EXPECT_EQ(FENKToUnicode(LatinCodes("A") + u"\x0848", kEnglish, 1), u"A!");
}

TEST_F(UnicodeConversion, ArabicLettersGetAMarkBeforeAJoiningLetter) {
  // Beh (first set) followed by initial beh (second set).
  std::u16string output;
  const std::u16string codes = u"\xBA82\xBA85";
  ConvertFENKBufferToUnicode(codes.data(), 2, kArabic, 0, output);
  EXPECT_EQ(output, u"\u0628\u200F\u0628");
  output.clear();
  const std::u16string plain = u"\xBA85\xBA82";
  ConvertFENKBufferToUnicode(plain.data(), 2, kArabic, 0, output);
  EXPECT_EQ(output, u"\u0628\u0628");
}

TEST_F(UnicodeConversion, ArabicWithoutTableEntriesIsShaped) {
  struct SCase {
    std::u16string unicode;
    std::u16string fenk;
  };
  const SCase cases[] = {
      {u"\u0628\u0644\u0627", u"\xBA85\xBCB7\xBCB6"},  // lam-alef after a joining letter
      {u"\u0644\u0627", u"\xBCB5\xBCB4"},              // lam-alef alone
      {u"\u0644\u0623", u"\xBCB5\xBB33\xBCB4"},
      {u"\u0628", u"\xBA82"},                          // isolated
      {u"\u0628\u0628\u0628", u"\xBA85\xBA84\xBA83"},  // initial, medial, final
      {u"\u0628\u064E", u"\xBB2D\xBA82"},              // a mark folds into its code first
      {u"\u0627\u0628", u"\xBA80\xBA82"},              // alef does not join the next letter
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string_view(c.unicode)));
    CFENKString output;
    ConvertUnicodeBufferToFENK(c.unicode.data(), static_cast<uint32_t>(c.unicode.size()), kArabic,
                               0, output);
    EXPECT_EQ(output, CFENKString(c.fenk));
  }
}

TEST_F(UnicodeConversion, ArabicDiacriticsBeforeAKnownBaseBecomeMarksAfterIt) {
  // Make 0xBB26-0xBB3E diacritics of the Arabic script.
  std::vector<fenkunit::SScriptEntry> scripts = fenkunit::StandardScripts();
  scripts[22].diacritics = {{0xA7, 0x0808, 0xBF}};
  system.Standard().Unit().WriteSystemFile(u"SCRIPTS", fenkunit::ScriptsFile(scripts));
  system.Standard().Reload();
  std::u16string output;
  const std::u16string codes = u"\xBB2D\xBB3A\xBA82";  // fatha, shadda, beh
  ConvertFENKBufferToUnicode(codes.data(), 3, kArabic, 0, output);
  EXPECT_EQ(output, u"\u0628\u064E\u0651");
}

TEST_F(UnicodeConversion, CharacterConversionsReportWhatTheyConsumed) {
  const std::u16string unicode = u"\u0644\u0627b";
  CUnicodeStringCharacterDataSource source(unicode.data(), 3, kArabic, true);
  CFENKString output;
  uint32_t consumed = 99;
  ConvertUnicodeCharacterToFENK(source, 0, 3, kArabic, 0, output, consumed);
  EXPECT_EQ(consumed, 2u) << "lam-alef takes the alef along";
  ConvertUnicodeCharacterToFENK(source, 3, 3, kArabic, 0, output, consumed);
  EXPECT_EQ(consumed, 0u);

  const CFENKString codes = LatinCodes("z");
  CFENKStringDataSource fenkSource(codes, kEnglish, true);
  std::u16string unicodeOutput;
  ConvertFENKCharacterToUnicode(fenkSource, 0, 1, kEnglish, 0, unicodeOutput, consumed);
  EXPECT_EQ(consumed, 0u);
  EXPECT_EQ(unicodeOutput, u"");
}

TEST_F(UnicodeConversion, AFailedLoadPublishesNothingAndTheNextConversionRetries) {
  fenkunit::SConversionTables broken = fenkunit::StandardConversionTables();
  broken.fenkToUnicode = {"800h = 41h | [L:NOSUCH]42h"};
  system.WriteTables(broken);
  system.ReloadTables();
  EXPECT_ANY_THROW(FENKToUnicode(LatinCodes("A"), kEnglish, 0));
  EXPECT_ANY_THROW(FENKToUnicode(LatinCodes("A"), kEnglish, 0)) << "still not loaded";
  system.WriteTables(fenkunit::StandardConversionTables());
  EXPECT_EQ(FENKToUnicode(LatinCodes("Ab"), kEnglish, 0), u"Ab");
}

TEST_F(UnicodeConversion, ReloadedTablesAreUsedAfterInvalidation) {
  EXPECT_EQ(FENKToUnicode(LatinCodes("b"), kEnglish, 0), u"b");
  fenkunit::SConversionTables changed = fenkunit::StandardConversionTables();
  changed.fenkToUnicode[1] = "81Bh = 42h";
  system.WriteTables(changed);
  EXPECT_EQ(FENKToUnicode(LatinCodes("b"), kEnglish, 0), u"b") << "not reloaded yet";
  system.ReloadTables();
  EXPECT_EQ(FENKToUnicode(LatinCodes("b"), kEnglish, 0), u"B");
}

TEST_F(UnicodeConversion, ThreadsConvertAlikeWhileTablesReload) {
  const CFENKString latin = LatinCodes("Abc ab") + u"\x0848";
  const std::u16string arabic = u"\u0628\u0644\u0627 \u0628\u0628";
  const std::u16string expectedLatin = FENKToUnicode(latin, kGerman, 0);
  const CFENKString expectedArabic = UnicodeToFENK(arabic, kArabic, 0);
  const CFENKString expectedBack = UnicodeToFENK(expectedLatin, kGerman, 0);

  std::atomic<bool> stop{false};
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        if (FENKToUnicode(latin, kGerman, 0) != expectedLatin) ++mismatches;
        if (UnicodeToFENK(arabic, kArabic, 0) != expectedArabic) ++mismatches;
        if (UnicodeToFENK(expectedLatin, kGerman, 0) != expectedBack) ++mismatches;
      }
    });
  }
  std::thread reloader([&] {
    while (!stop.load()) system.ReloadTables();
  });
  for (std::thread& thread : threads) thread.join();
  stop = true;
  reloader.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace fenk

// Whole-text and character conversions between FENK codes and Unicode over
// the standard unit's ten-line conversion tables.

#include "fenkbase/conversion/unicodeconversion.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fenkbase/conversion/resourcetables.h"
#include "fenkbase/conversion/unicodecharacterconversion.h"
#include "fenkbase/strings/fenkstringdatasource.h"
#include "fenkbase/strings/namedconstants.h"
#include "fenkbase/strings/unicodestringcharacterdatasource.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languageexceptions.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/conversiontables.h"
#include "fenkunit/systemfiles.h"
#include "sgres/resourcemanager.h"
#include "sgres/sgres.h"
#include "sgutil/core/exception.h"
#include "sgutil/registry/registry.h"

namespace fenk {
namespace unicodeconversion_test {

constexpr uint16_t kEnglish = 0;
constexpr uint16_t kGerman = 1;
constexpr uint16_t kArabic = 14;
constexpr char16_t kRightToLeftMark = 0x200F;

using fenkunit::LatinCodes;

class UnicodeConversion : public ::testing::Test {
 protected:
  fenksystem::CConversionFENKSystem system;
};

// Serves the session's binary tables together with the given extra-table
// blocks, in place of the run-time supplier (whose extra tables come from
// override files).
class CExtraTableSupplier : public sgres::ITableResourceSupplier {
 public:
  CExtraTableSupplier(sgres::CResourceManager& resources, std::string fenkToUnicode,
                      std::string unicodeToFENK)
      : m_fenkToUnicodeExtra(std::move(fenkToUnicode)),
        m_unicodeToFENKExtra(std::move(unicodeToFENK)) {
    for (const char16_t* name :
         {kFENKToUnicodeBinaryConversionTableName, kUnicodeToFENKBinaryConversionTableName}) {
      m_binary[name] = *static_cast<const SBinaryConversionTable*>(
          resources.GetTable(kUnicodeConversionTableKey, name));
    }
  }
  const void* GetTable(const std::u16string&, const std::u16string& name) override {
    if (name == kFENKToUnicodeExtraConversionTableName) return m_fenkToUnicodeExtra.data();
    if (name == kUnicodeToFENKExtraConversionTableName) return m_unicodeToFENKExtra.data();
    return &m_binary.at(name);
  }

 private:
  std::map<std::u16string, SBinaryConversionTable> m_binary;
  std::string m_fenkToUnicodeExtra;
  std::string m_unicodeToFENKExtra;
};

void ServeExtraTables(const std::string& fenkToUnicode, const std::string& unicodeToFENK) {
  sgres::CResourceManager* resources =
      sgres::GetResourceManager(CFENKSystemObjectsProvider::GetDefaultSession());
  const sgutil::TMngPointer<sgres::ITableResourceSupplier> supplier(
      new CExtraTableSupplier(*resources, fenkToUnicode, unicodeToFENK));
  resources->Clear();
  resources->AddTableSupplier(u"ExtraTables", supplier);
  resources->AddAssociation(kUnicodeConversionTableKey, u"ExtraTables");
  fenksystem::CConversionFENKSystem::ReloadTables();
}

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

TEST_F(UnicodeConversion, CandidatesAreSelectedInTheFiveStepOrder) {
  // Mode 1 is the text kind DI. Each candidate names one selection key:
  // B (language), C (script), D (language and mode), E (script and mode),
  // F (mode); A is the plain value. The second and third codes leave out
  // the winners of the first, so that each step is seen to come before
  // the next.
  fenkunit::SConversionTables tables = fenkunit::StandardConversionTables();
  tables.fenkToUnicode.push_back(
      "802h = 41h | [L:DEU]42h | [S:Latin]43h | [L:DEU;T:DI]44h | [S:Latin;T:DI]45h | [T:DI]46h");
  tables.fenkToUnicode.push_back("803h = 41h | [L:DEU]42h | [S:Latin;T:DI]45h | [T:DI]46h");
  tables.fenkToUnicode.push_back("804h = 41h | [S:Latin]43h | [T:DI]46h");
  system.WriteTables(tables);
  system.ReloadTables();
  const struct {
    char16_t code;
    uint16_t language;
    int32_t mode;
    std::u16string expected;
  } cases[] = {
      {0x0802, kGerman, 1, u"D"},           {0x0802, kEnglish, 1, u"E"},
      {0x0803, kGerman, 1, u"E"},           {0x0802, kGerman, 0, u"B"},
      {0x0802, kEnglish, 0, u"C"},          {0x0804, kEnglish, 1, u"C"},
      {0x0802, kArabic, 1, u"F"},           {0x0802, kArabic, 0, u"A"},
      {0x0802, kNoLanguageIndex, 1, u"F"},   // any language, so any script
      {0x0802, kNoLanguageIndex, -1, u"A"},  // any of all three: the plain value
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << static_cast<int>(c.code) << std::dec << " "
                                    << c.language << " mode " << c.mode);
    const CFENKString code(std::u16string(1, c.code));
    CFENKStringDataSource source(code, kNoLanguageIndex, true);
    std::u16string output;
    uint32_t consumed = 0;
    ConvertFENKCharacterToUnicode(source, 0, 1, c.language, c.mode, output, consumed);
    EXPECT_EQ(output, c.expected);
  }
  // A data source reports language 0 where none was given.
  const std::u16string code = u"\x0802";
  std::u16string output;
  ConvertFENKBufferToUnicode(code.data(), 1, kNoLanguageIndex, 1, output);
  EXPECT_EQ(output, u"E");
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

TEST_F(UnicodeConversion, AMatchThatEndsInsideACharacterIsNotUsed) {
  // The key A + diacritic ends inside the character diacritic + A that
  // follows the first A; the longest match is then refused, not shortened.
  fenkunit::SConversionTables tables = fenkunit::StandardConversionTables();
  tables.fenkToUnicode.push_back("800h,861h = 51h");
  system.WriteTables(tables);
  system.ReloadTables();
  const CFENKString text = std::u16string(u"\x0800\x0861\x0800\x081B");
  EXPECT_EQ(FENKToUnicode(text, kEnglish, 0), u"A\u0301b");
  EXPECT_EQ(FENKToUnicode(std::u16string(u"\x0800\x0861"), kEnglish, 0), u"Q")
      << "at the end of the text the match is used";
}

// A thread remembers the characters of several units it converted; where a
// longer key goes on past such a character into the next one, what
// follows still decides, wherever the character was met first.
TEST_F(UnicodeConversion, ARememberedCharacterStillMatchesALongerKeyIntoTheNextOne) {
  fenkunit::SConversionTables tables = fenkunit::StandardConversionTables();
  tables.fenkToUnicode.push_back("861h,800h,81Bh = 51h");
  tables.unicodeToFENK.push_back("41h,301h,62h = 848h");
  system.WriteTables(tables);
  system.ReloadTables();
  const CFENKString accented = std::u16string(u"\x0861\x0800");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(FENKToUnicode(accented + LatinCodes("c"), kEnglish, 0), u"A\u0301c");
    EXPECT_EQ(FENKToUnicode(accented + LatinCodes("b"), kEnglish, 0), u"Q");
    EXPECT_EQ(UnicodeToFENK(u"A\u0301c", kEnglish, 0), accented + LatinCodes("c"));
    EXPECT_EQ(UnicodeToFENK(u"A\u0301b", kEnglish, 0), std::u16string(u"\x0848"));
  }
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

TEST_F(UnicodeConversion, RightToLeftLanguagesReorderTheText) {
  // FENK text of a right-to-left language is kept in display order: a
  // Latin run in it is reversed on the way to Unicode and back.
  const CFENKString display = LatinCodes("bA");
  EXPECT_EQ(FENKToUnicode(display, kArabic, 0), u"Ab");
  EXPECT_EQ(UnicodeToFENK(u"Ab", kArabic, 0), display);
  EXPECT_EQ(FENKToUnicode(display, kEnglish, 0), u"bA");
  EXPECT_EQ(UnicodeToFENK(u"Ab", kEnglish, 0), LatinCodes("Ab"));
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
      {u"\u0628\u064E\u0628", u"\xBB2D\xBA85\xBA83"},  // the same letter, now joining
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
  // The same letter before a joining letter takes the mark between them.
  output.clear();
  const std::u16string joined = codes + u"\xBA85";
  ConvertFENKBufferToUnicode(joined.data(), 4, kArabic, 0, output);
  EXPECT_EQ(output, u"\u0628\u064E\u0651\u200F\u0628");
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

TEST_F(UnicodeConversion, ExtraTablesAnswerBeforeTheBinaryTables) {
  using fenkunit::ExtraConversionTableBlock;
  ServeExtraTables(ExtraConversionTableBlock({{0x081B, 0x081B}},  // "b" converts to nothing
                                             {{u"\x0861\x0800", {u"X"}}, {u"\x081C", {u"C"}}}),
                   // "A": Latin for a Latin language, alef (script 22) for Arabic.
                   ExtraConversionTableBlock({}, {{u"A", {u"\x0800", u"\xBA80"}}}, 2));
  const CFENKString styledB = std::u16string(u"\xFC40\x081B");
  const struct {
    CFENKString fenk;
    std::u16string unicode;
  } cases[] = {
      {LatinCodes("A") + styledB + LatinCodes("A"), u"AA"},  // consumed whole, style code too
      {std::u16string(u"\x0861\x0800") + LatinCodes("b"), u"X"},
      {LatinCodes("cA"), u"CA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string_view(c.fenk)));
    EXPECT_EQ(FENKToUnicode(c.fenk, kEnglish, 0), c.unicode);
  }
  // The candidates depend on the language of each conversion, whichever
  // came first.
  EXPECT_EQ(UnicodeToFENK(u"A", kArabic, 0), CFENKString(std::u16string(u"\xBA80")));
  EXPECT_EQ(UnicodeToFENK(u"A", kEnglish, 0), LatinCodes("A"));
  EXPECT_EQ(UnicodeToFENK(u"A", kGerman, 0), LatinCodes("A"));
  CFENKString buffer;
  ConvertUnicodeBufferToFENK(u"A", 1, kArabic, 0, buffer);
  EXPECT_EQ(buffer, CFENKString(std::u16string(u"\xBA80")));
}

TEST_F(UnicodeConversion, PrivateUseUnitsOfTheNineScripts) {
  // Script 0 of the standard unit starts at code 0x0000, script 1 at 0x0100.
  const struct {
    char16_t code;
    bool mapped;
    char16_t unit;
  } cases[] = {
      {0x0001, true, 0xF281}, {0x007F, true, 0xF2FF}, {0x0101, true, 0xF301},
      {0x0080, false, 0},  // beyond script 0's 128 units: not script 1's first unit
      {0x0800, false, 0},  // Latin has no private-use range
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    char16_t unit = 0;
    EXPECT_EQ(GetPrivateAreaUnicode(c.code, unit), c.mapped);
    EXPECT_EQ(unit, c.unit);
  }
  char16_t unit = 0;
  EXPECT_THROW(GetPrivateAreaUnicode(0x8000, unit), CInvalidScriptException);
}

// The private-area setting is read once per process, so each case runs in
// a process of its own: the user's value replaces the machine's.
TEST(UnicodeConversionDeathTest, PrivateUseUnitsConvertBackWhenTheSettingIsOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    std::optional<uint32_t> machine;
    std::optional<uint32_t> user;
    std::u16string expected;
  } cases[] = {
      {std::nullopt, 1, u"\x0001"},  // the second code of script 0
      {1, std::nullopt, u"\x0001"},
      {1, 0, u""},
      {std::nullopt, std::nullopt, u""},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          fenksystem::CConversionFENKSystem system;
          const std::u16string key =
              u"Software\\Sorrelgate\\FENK\\System\\2.4\\Settings\\RTF Conversion";
          for (auto [compartment, value] :
               {std::pair{sgutil::kRegistryMachine, c.machine}, {sgutil::kRegistryUser, c.user}}) {
            if (!value) continue;
            sgutil::CRegistry(compartment, key, sgutil::kRegistryWrite | sgutil::kRegistryCreate)
                .SetNumberValue(u"Unicode Private Area Conversion", *value);
          }
          CFENKString output;
          ConvertUnicodeBufferToFENK(u"\xF281", 1, kEnglish, 0, output);
          std::exit(output == c.expected ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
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

TEST_F(UnicodeConversion, ThreadsBuildTheExtraTablesOfTheirLanguagesAlike) {
  ServeExtraTables(fenkunit::ExtraConversionTableBlock({}, {}),
                   fenkunit::ExtraConversionTableBlock({}, {{u"A", {u"\x0800", u"\xBA80"}}}, 2));
  const CFENKString latin = LatinCodes("A");
  const CFENKString arabic = std::u16string(u"\xBA80");
  // One conversion first: the test system builds its services on first
  // use without a lock (a session's configuration takes one).
  ASSERT_EQ(UnicodeToFENK(u"A", kEnglish, 0), latin);
  std::atomic<bool> stop{false};
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        const bool inArabic = (i + t) % 2 == 0;
        if (UnicodeToFENK(u"A", inArabic ? kArabic : kEnglish, 0) != (inArabic ? arabic : latin)) {
          ++mismatches;
        }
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

}  // namespace unicodeconversion_test
}  // namespace fenk

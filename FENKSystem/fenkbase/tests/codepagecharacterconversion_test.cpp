/*
 * Checks the conversion of single characters between FENK codes and code-page bytes, in both
 * directions, over a few mapping lines put into a table system. The fixture fills the tables
 * before a test body runs. Its whole-text helpers step through a data source by the consumed count
 * that each call reports, and its single-character helpers call the converters directly. The extra
 * tables answer before the main ones, and for 1250 the platform converts through Unicode. The last
 * test converts on several threads while the tables are replaced under them.
 */
#include "fenkbase/conversion/codepagecharacterconversion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fenkbase/strings/codepagestringdatasource.h"
#include "fenkbase/strings/fenkstringdatasource.h"
#include "sgutil/text/unicodecodepageconvert.h"
#include "tablesystem.h"

namespace fenk {
namespace {

using fenk::testkit::CTableSystem;
using fenkunit::CUnitTables;
using fenkunit::SCodePageMapping;
using EDirection = fenkunit::SCodePageMapping::EDirection;

constexpr char16_t kA = 0x0800, kB = 0x081B, kC = 0x081C, kSmallA = 0x081A;
constexpr char16_t kDiacritic = 0x0861;    // before its base letter
constexpr char16_t kOnlyInMode2 = 0x0802;  // to "C", usage 4
constexpr char16_t kFromEuro = 0x089F;     // from 0x80, usage 4
constexpr char16_t kJapanese = 0xCA80, kJapaneseWide = 0xCA81;
constexpr char16_t kArabicAlef = 0xBA80;  // U+0627 in the Unicode tables
constexpr char16_t kBoldStyle = 0xFC41, kPlainStyle = 0xFC40;

// Ten mapping lines: the 1252 row 0 with a two-code character and entries
// usable in mode 2 only, and two characters of 932, one in the row of the
// lead byte 0x82. 1250 has no lines and lets the platform convert.
void FillTables(CUnitTables& tables) {
  // A line gives the code page, the bytes and the codes, then optionally a usage and a direction.
  // Lines without a direction serve both ways.
  const SCodePageMapping lines[] = {
      {1252, "A", {kA}},
      {1252, "b", {kB}},
      {1252, "a", {kSmallA}},
      {1252, " ", {0xFB61}},
      {1252, "!", {0x0848}},
      {1252, "\xC1", {kDiacritic, kA}},
      {1252, "\x80", {kFromEuro}, 4, EDirection::kToFENK},
      {1252, "C", {kOnlyInMode2}, 4, EDirection::kFromFENK},
      {932, "\xA0", {kJapanese}},
      {932, "\x82\xA0", {kJapaneseWide}},
  };
  for (const SCodePageMapping& line : lines) tables.AddCodePageMapping(line);
  // This sets 1250 apart from 1252: a character missing from the 1252 lines gives nothing, one
  // missing here goes to the platform.
  tables.SetCodePageFlags(1250, 1);
}

class CodePageConversion : public ::testing::Test {
 protected:
  CodePageConversion() { FillTables(*system.tables); }

  std::string ToCodePage(const std::u16string& codes, uint32_t codePage, int32_t mode = 0) {
    CFENKStringDataSource source(codes, 0xFFFF, true);
    std::string bytes = "";
    uint32_t total = 0;
    // The position moves on by what the converter reports, since one character may take several
    // codes, as kDiacritic with kA does.
    for (uint32_t position = 0; position < source.GetLength();) {
      uint32_t consumed = 0;
      ConvertFENKCharacterToCodePage(source, position, source.GetLength(), codePage, 0xFFFF, mode,
                                     bytes, consumed);
      EXPECT_GT(consumed, 0u);
      // EXPECT does not end the loop, and with nothing consumed the position would stay where it
      // is for ever.
      if (consumed == 0) break;
      position += consumed;
      total += consumed;
    }
    // A character that has no bytes must still be consumed, so the total covers the whole text
    // even where the result is shorter.
    EXPECT_EQ(total, codes.size());
    return bytes;
  }

  std::u16string ToFENK(const std::string& bytes, int32_t mode = 0) {
    // Language 0 reads 1252.
    CCodePageStringDataSource source(system.Session(), bytes, 0, true);
    CFENKString codes;
    for (uint32_t position = 0; position < source.GetLength();) {
      uint32_t consumed = 0;
      // The codes are appended to what earlier calls left, unlike in CodePageCharacterToFENK
      // below, which replaces its target.
      ConvertCodePageCharacterToFENK(source, position, source.GetLength(), 1252, 0, mode, codes,
                                     consumed);
      EXPECT_GT(consumed, 0u);
      // As in ToCodePage, this keeps a converter that consumes nothing from looping endlessly.
      if (consumed == 0) break;
      position += consumed;
    }
    return codes;
  }

  static std::u16string CharacterToFENK(uint32_t codePage, const std::string& bytes,
                                        int32_t mode = 0) {
    // The old content must be gone afterwards, also when nothing converts: the tests then expect
    // an empty string and not "stale".
    CFENKString codes = u"stale";
    CodePageCharacterToFENK(codePage, 0xFFFF, mode, bytes.data(),
                            static_cast<uint32_t>(bytes.size()), codes);
    return codes;
  }

  static std::string CharacterToCodePage(uint32_t codePage, const std::u16string& codes,
                                         int32_t mode = 0) {
    std::string bytes = "stale";
    FENKCharacterToCodePage(codePage, 0xFFFF, mode, codes.data(),
                            static_cast<uint32_t>(codes.size()), bytes);
    return bytes;
  }

  CTableSystem system;
};

TEST_F(CodePageConversion, LatinTextRoundTripsThroughTheTables) {
  const std::u16string codes = {kA, kB, 0xFB61, kDiacritic, kA, kSmallA, 0x0848};
  // kDiacritic and kA together match the two-code line and give the single byte 0xC1, not the A of
  // the one-code line. The literal is split because \xC1a would be read as one escape.
  EXPECT_EQ(ToCodePage(codes, 1252),
            "Ab \xC1"
            "a!");
  EXPECT_EQ(ToFENK("Ab \xC1"
                   "a!"),
            codes);
  // Nothing converts what the tables lack while the platform may not.
  EXPECT_EQ(ToCodePage({kC, kA}, 1252), "A");
  EXPECT_EQ(ToFENK("zA"), std::u16string{kA});
}

TEST_F(CodePageConversion, SingleBytesReadRowZeroAndPairsTheLeadBytesRow) {
  // The byte 0xA0 has two meanings: alone it is looked up in row 0 and gives kJapanese, after 0x82
  // it is looked up in that lead byte's row and gives kJapaneseWide.
  EXPECT_EQ(CharacterToFENK(932, "\xA0"), std::u16string{kJapanese});
  EXPECT_EQ(CharacterToFENK(932, "\x82\xA0"), std::u16string{kJapaneseWide});
  EXPECT_EQ(CharacterToFENK(932, "\x82"), u"") << "row 0 has nothing at 0x82";
  EXPECT_EQ(CharacterToFENK(932, "\x83\xA0"), u"") << "no row for 0x83";
  EXPECT_EQ(CharacterToCodePage(932, {kJapaneseWide}), "\x82\xA0");
  EXPECT_EQ(CharacterToCodePage(932, {kJapanese}), "\xA0");
}

TEST_F(CodePageConversion, UsageBytesChooseTheModes) {
  // Of the modes tried, mode 2 alone accepts an entry of usage 4. The values -1 and 3 on either
  // side of 0 to 2 behave like 0 and 1.
  const struct {
    int32_t mode;
    bool usage4;
  } modes[] = {{-1, false}, {0, false}, {1, false}, {2, true}, {3, false}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.mode);
    EXPECT_EQ(CharacterToFENK(1252, "\x80", m.mode), m.usage4 ? std::u16string{kFromEuro} : u"");
    EXPECT_EQ(CharacterToCodePage(1252, {kOnlyInMode2}, m.mode), m.usage4 ? "C" : "");
    // Usage 0 serves every mode.
    EXPECT_EQ(CharacterToFENK(1252, "A", m.mode), std::u16string{kA});
    EXPECT_EQ(CharacterToCodePage(1252, {kDiacritic, kA}, m.mode), "\xC1");
  }
}

TEST_F(CodePageConversion, StyleCodesDoNotChangeTheBytes) {
  // ToCodePage also checks that the style codes are consumed, so they are stepped over without
  // adding a byte, and both sides come out as "Ab".
  EXPECT_EQ(ToCodePage({kBoldStyle, kA, kPlainStyle, kB}, 1252), ToCodePage({kA, kB}, 1252));
  EXPECT_EQ(CharacterToCodePage(1252, {kA}), "A");
}

TEST_F(CodePageConversion, NothingHappensAtTheEndOfTheSource) {
  CFENKStringDataSource codes(CFENKString{kA}, 0xFFFF, true);
  std::string bytes = "kept";
  // Preset to 9, so that the 0 expected below must have been written by the call. The target, in
  // contrast, must be left alone.
  uint32_t consumed = 9;
  ConvertFENKCharacterToCodePage(codes, 1, 1, 1252, 0xFFFF, 0, bytes, consumed);
  EXPECT_EQ(consumed, 0u);
  EXPECT_EQ(bytes, "kept");

  CCodePageStringDataSource text(system.Session(), "A", 0, true);
  CFENKString fenk = u"kept";
  consumed = 9;
  ConvertCodePageCharacterToFENK(text, 1, 1, 1252, 0, 0, fenk, consumed);
  EXPECT_EQ(consumed, 0u);
  EXPECT_EQ(fenk, u"kept");
}

TEST_F(CodePageConversion, CodePageZeroAndUnknownPagesAreTheThreadsPage) {
  // Neither 0 nor 12345 is a page with tables here, so both fall back to the thread's page, which
  // is 1252 at this point. A page that lets the platform convert would have given "Ac".
  for (const uint32_t codePage : {0u, 12345u}) {
    SCOPED_TRACE(codePage);
    EXPECT_EQ(ToCodePage({kA, kC}, codePage), "A") << "1252: c is in no table";
  }
  // Set after the loop, which relies on the thread's page still being 1252.
  const testkit::CThreadLocale czech(0x0405);  // 1250
  EXPECT_EQ(ToCodePage({kA, kC}, 0), "Ac") << "1250 lets the platform convert through Unicode";
}

TEST_F(CodePageConversion, ThePlatformConvertsThroughUnicodeUnlessItNeedsItsDefault) {
  // There are no lines for 1250, so kA goes to its Unicode character and from there to a byte.
  // Either step may fail, and the way back may end at a character without a FENK code; each such
  // failure gives an empty result, never a substitute.
  EXPECT_EQ(CharacterToCodePage(1250, {kA}), "A");
  EXPECT_EQ(CharacterToCodePage(1250, {kArabicAlef}), "") << "1250 has no alef: not '?'";
  EXPECT_EQ(CharacterToCodePage(1250, {0x0850}), "") << "no Unicode for the code";
  EXPECT_EQ(CharacterToFENK(1250, "b"), std::u16string{kB});
  EXPECT_EQ(CharacterToFENK(1250, "\x80"), u"") << "the euro sign has no FENK code here";
  EXPECT_EQ(CharacterToFENK(1250, "\x81"), u"") << "no 1250 character";
}

TEST_F(CodePageConversion, ConvertibilityLoadsWhatItNeeds) {
  // Asked before any conversion of these tables.
  const struct {
    uint32_t codePage;
    std::u16string codes;
    bool convertible;
  } cases[] = {
      {1252, {kA}, true},
      {1252, {kDiacritic, kA}, true},
      {1252, {kOnlyInMode2}, false},  // usage 4 is not mode 1
      {1252, {kC}, true},             // unknown where the platform may not convert
      {1250, {kA}, false},            // unknown where the platform converts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    SCOPED_TRACE(c.codes.size());
    // The answer is no promise about the bytes: kC is reported as convertible to 1252 although
    // converting it gives none, and kA as not convertible to 1250 although the platform turns it
    // into "A".
    EXPECT_EQ(IsFENKCharacterConvertibleToCodePage(c.codePage, c.codes.data(),
                                                   static_cast<uint32_t>(c.codes.size())),
              c.convertible);
  }
}

TEST_F(CodePageConversion, ALaterMultiCodeRecordReplacesTheEarlierOne) {
  system.tables->AddCodePageMapping({1252, "P", {kDiacritic, kC}, 0, EDirection::kFromFENK});
  system.tables->AddCodePageMapping({1252, "Q", {kDiacritic, kC}, 4, EDirection::kFromFENK});
  // The bytes and the usage both come from the later record.
  EXPECT_EQ(CharacterToCodePage(1252, {kDiacritic, kC}, 2), "Q");
  // Had the earlier record survived next to the later one, mode 0 would still find "P" with its
  // usage 0. The later record's usage 4 shuts out every mode tried but 2.
  EXPECT_EQ(CharacterToCodePage(1252, {kDiacritic, kC}, 0), "");
  // The question is asked as for mode 1, which usage 4 does not serve. The temporary string lives
  // until the call has returned, so its data pointer stays valid.
  EXPECT_FALSE(
      IsFENKCharacterConvertibleToCodePage(1252, std::u16string{kDiacritic, kC}.data(), 2));
}

TEST_F(CodePageConversion, APlatformResultLongerThanTwentyBytesIsAnOverrun) {
  // 1250 lets the platform convert; 21 letters need 21 bytes.
  const std::u16string codes(21, kA);
  using E = sgutil::CConverterInternalOverrunException;
  // The file and line are those the exception reports about the converter, compared with literal
  // values, so a change to either fails this test.
  EXPECT_THAT(
      [&] { CharacterToCodePage(1250, codes); },
      ::testing::Throws<E>(::testing::AllOf(
          ::testing::Property(
              &E::what, ::testing::HasSubstr("Internal buffer overrun occurred in the converter.")),
          ::testing::ResultOf([](const E& e) { return e.GetSourceFile(); },
                              ::testing::Eq(u"..\\..\\..\\win32\\codepageconvert")),
          ::testing::ResultOf([](const E& e) { return e.GetLine(); }, 729))));
  // Twenty bytes still fit, which puts the limit between 20 and 21.
  EXPECT_EQ(CharacterToCodePage(1250, std::u16string(20, kA)), std::string(20, 'A'));
}

TEST(CodePageConversionExtraTables, AnswerBeforeTheMainTables) {
  CTableSystem system;
  FillTables(*system.tables);
  system.tables->AddExtraMapping({1252, "X", {kA}, 0, EDirection::kFromFENK});
  system.tables->AddExtraMapping({1252, "Yz", {kDiacritic, kC}, 0, EDirection::kFromFENK});
  // A range of one code that is answered with nothing. Without it kB would fall through to the
  // main table and give "b".
  system.tables->AddExtraEmptyRange(1252, kB, kB);
  system.tables->AddExtraMapping({1252, "Q", {kC, kC}, 0, EDirection::kToFENK});
  // This contradicts the main table, where the byte A reads as kA, to show which of the two is
  // asked first.
  system.tables->AddExtraMapping({1252, "A", {kSmallA}, 0, EDirection::kToFENK});

  const auto toCodePage = [](const std::u16string& codes) {
    std::string bytes = "stale";
    FENKCharacterToCodePage(1252, 0xFFFF, 0, codes.data(), static_cast<uint32_t>(codes.size()),
                            bytes);
    return bytes;
  };
  const auto toFENK = [](const std::string& bytes) {
    CFENKString codes = u"stale";
    CodePageCharacterToFENK(1252, 0xFFFF, 0, bytes.data(), static_cast<uint32_t>(bytes.size()),
                            codes);
    return std::u16string(codes);
  };
  // The main table has "A" for this code; the extra table's "X" wins.
  EXPECT_EQ(toCodePage({kA}), "X");
  EXPECT_EQ(toCodePage({kDiacritic, kC}), "Yz");
  EXPECT_EQ(toCodePage({kB}), "") << "an empty range converts to nothing";
  EXPECT_EQ(toCodePage({kSmallA}), "a") << "the main table still serves the rest";
  EXPECT_EQ(toFENK("Q"), (std::u16string{kC, kC}));
  EXPECT_EQ(toFENK("A"), std::u16string{kSmallA});
  // The empty range for kB holds from FENK codes to bytes only, so the byte b is still read
  // through the main table.
  EXPECT_EQ(toFENK("b"), std::u16string{kB});
  // What the extra table holds is convertible (as usage 2), whatever the
  // main tables say.
  EXPECT_TRUE(IsFENKCharacterConvertibleToCodePage(1252, std::u16string{kB}.data(), 1));
}

TEST(CodePageConversionThreads, GiveOneThreadsResultsWhileTheTablesReload) {
  CTableSystem system;
  FillTables(*system.tables);
  // kC and kJapanese have no line for 1252. They are here so that the threads also meet characters
  // that convert to nothing.
  const std::u16string codes = {kA, kB, 0xFB61, kDiacritic, kA, kSmallA, kC, kJapanese};
  const std::string bytes =
      "Ab \xC1"
      "a!";
  const auto convert = [&](std::string& toBytes, std::u16string& toCodes) {
    CFENKStringDataSource source(codes, 0xFFFF, true);
    // Starting consumed at 1 lets the loop begin; a call that consumes nothing ends it.
    for (uint32_t position = 0, consumed = 1; position < codes.size() && consumed > 0;
         position += consumed) {
      ConvertFENKCharacterToCodePage(source, position, source.GetLength(), 1252, 0xFFFF, 0, toBytes,
                                     consumed);
    }
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      // Each byte is converted alone into a fresh string, because the call replaces its target and
      // the results have to be collected separately.
      CFENKString character;
      CodePageCharacterToFENK(1252, 0xFFFF, 0, bytes.data() + at, 1, character);
      toCodes += character;
    }
  };
  std::string expectedBytes;
  std::u16string expectedCodes;
  // The reference is made on one thread before any reload starts, and the threads compare with it.
  convert(expectedBytes, expectedCodes);
  ASSERT_EQ(expectedBytes,
            "Ab \xC1"
            "a");

  std::atomic<bool> done{false};
  // The threads count their mismatches here, and the one check is made after they have been
  // joined.
  std::atomic<int> differing{0};
  std::vector<std::thread> threads;
  for (int thread = 0; thread < 8; ++thread) {
    threads.emplace_back([&] {
      for (int round = 0; round < 200; ++round) {
        std::string toBytes;
        std::u16string toCodes;
        convert(toBytes, toCodes);
        if (toBytes != expectedBytes || toCodes != expectedCodes) ++differing;
      }
    });
  }
  // The session's supplier hands out new tables of the same lines: every
  // conversion after that rebuilds its cache while others still read.
  std::thread reloader([&] {
    // The reloading ends after 2000 rounds or as soon as the converting threads are done,
    // whichever comes first.
    for (int reload = 0; reload < 2000 && !done; ++reload) {
      auto tables = std::make_shared<CUnitTables>();
      // Filled before they are served, so that no thread can meet half of the lines. As the lines
      // are the same every time, a differing result can come only from the exchange itself.
      FillTables(*tables);
      fenkunit::ServeUnitTables(tables);
      std::this_thread::yield();
    }
  });
  // The converting threads are joined before done is set; setting it earlier would stop the
  // reloads while they still convert.
  for (std::thread& thread : threads) thread.join();
  done = true;
  reloader.join();
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace fenk

/*
 * Checks the conversions between code pages and UTF-16 in both directions, together with the
 * queries about pages and lead bytes. Most tests go through two helpers that first ask for the
 * needed size with an empty output and then convert into a buffer of exactly that size, so each
 * use also checks that the two calls agree. Tests of errors and of short buffers call the
 * conversion functions directly, because the helpers expect success. Page 0 stands for the page of
 * the thread's locale, which the last test changes and puts back.
 */
#include "platform/system/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/system/errors.h"
#include "platform/system/systeminfo.h"

namespace platform {
namespace {

using namespace std::string_literals;

constexpr uint32_t kSingleBytePages[] = {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};

std::string Hex(std::string_view bytes) {
  // The cast to an unsigned byte is needed because char may be signed: 0xE9 would otherwise give a
  // negative index. It prints as E9, from 0xE9 >> 4 = 14 and 0xE9 & 0xF = 9.
  std::string text;
  for (char byte : bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    if (!text.empty()) text += ' ';
    text += kDigits[static_cast<uint8_t>(byte) >> 4];
    text += kDigits[static_cast<uint8_t>(byte) & 0xF];
  }
  return text;
}

std::string Encode(uint32_t codePage, std::u16string_view text) {
  // An empty output asks for the count alone, and nothing is written.
  const ConversionResult needed = WideCharToMultiByte(codePage, text, {});
  EXPECT_EQ(needed.error, kErrorSuccess);
  std::string out(needed.count, '\0');
  const ConversionResult written = WideCharToMultiByte(codePage, text, out);
  EXPECT_EQ(written.error, kErrorSuccess);
  EXPECT_EQ(written.count, needed.count);
  return out;
}

// Strict by default, so an expected mapping cannot pass by way of a replacement character; tests
// of lossy decoding pass false.
std::u16string Decode(uint32_t codePage, std::string_view bytes, bool failOnInvalid = true) {
  const ConversionResult needed = MultiByteToWideChar(codePage, bytes, {}, failOnInvalid);
  EXPECT_EQ(needed.error, kErrorSuccess);
  std::u16string out(needed.count, u'\0');
  const ConversionResult written = MultiByteToWideChar(codePage, bytes, out, failOnInvalid);
  EXPECT_EQ(written.error, kErrorSuccess);
  EXPECT_EQ(written.count, needed.count);
  return out;
}

// Every byte of a single-byte page either fails to decode or decodes to one
// unit that encodes back to the same byte.
TEST(CodePageTest, SingleBytePagesRoundTripEveryDefinedByte) {
  for (uint32_t codePage : kSingleBytePages) {
    SCOPED_TRACE(codePage);
    // Counts the defined bytes, so that a page whose bytes all failed to decode could not pass the
    // loop unnoticed.
    int defined = 0;
    for (int b = 0; b < 256; ++b) {
      SCOPED_TRACE(b);
      const std::string byte(1, static_cast<char>(b));
      char16_t unit = 0;
      // Room for exactly one unit: a byte that decoded to more would show up as an error here.
      const ConversionResult decoded = MultiByteToWideChar(codePage, byte, {&unit, 1}, true);
      if (decoded.error == kErrorNoUnicodeTranslation) {
        EXPECT_EQ(decoded.count, 0u);
        // The same undefined byte, decoded without the strict flag, must become one question mark.
        EXPECT_EQ(Decode(codePage, byte, false), u"?");
        continue;
      }
      ASSERT_EQ(decoded.error, kErrorSuccess);
      ASSERT_EQ(decoded.count, 1u);
      EXPECT_EQ(Encode(codePage, std::u16string(1, unit)), byte);
      ++defined;
    }
    // ASCII and most of the upper half are defined in every page.
    EXPECT_GE(defined, 128 + 90);
  }
}

struct KnownMapping {
  uint32_t codePage;
  std::string bytes;
  std::u16string text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type. It prints the bytes in hex where raw ones would be unreadable.
void PrintTo(const KnownMapping& mapping, std::ostream* os) {
  *os << mapping.codePage << ": " << Hex(mapping.bytes);
}

class KnownMappingTest : public testing::TestWithParam<KnownMapping> {};

TEST_P(KnownMappingTest, ConvertsBothWays) {
  const KnownMapping& mapping = GetParam();
  EXPECT_EQ(Decode(mapping.codePage, mapping.bytes), mapping.text);
  EXPECT_EQ(Encode(mapping.codePage, mapping.text), mapping.bytes);
}

// The s suffix keeps the embedded 0, which a plain literal would end at. In page 932 the byte B1
// is a complete character, so the 5C after it is a backslash and not a trail byte.
INSTANTIATE_TEST_SUITE_P(
    Windows, KnownMappingTest,
    testing::Values(KnownMapping{1252, "\x80", u"\u20AC"}, KnownMapping{1252, "\x9F", u"\u0178"},
                    KnownMapping{1252, "A\xE9\x00z"s, u"A\u00E9\0z"s},
                    KnownMapping{1250, "\x8A", u"\u0160"}, KnownMapping{1251, "\xC0", u"\u0410"},
                    KnownMapping{1253, "\xC1", u"\u0391"}, KnownMapping{1254, "\xD0", u"\u011E"},
                    KnownMapping{1255, "\xE0", u"\u05D0"}, KnownMapping{1256, "\xC7", u"\u0627"},
                    KnownMapping{1257, "\xC0", u"\u0104"}, KnownMapping{1258, "\xC3", u"\u0102"},
                    KnownMapping{874, "\xA1", u"\u0E01"}, KnownMapping{932, "\x82\xA0", u"\u3042"},
                    KnownMapping{932, "\xB1\x5C", u"\uFF71\\"},
                    KnownMapping{936, "\xB0\xA1", u"\u554A"},
                    KnownMapping{949, "\xB0\xA1", u"\uAC00"},
                    KnownMapping{950, "\xA4\x40", u"\u4E00"},
                    KnownMapping{65001, "a\xE2\x82\xAC\xF0\x9F\x98\x80", u"a\u20AC\U0001F600"}));

// An end-user-defined area: the pairs of its leads and trail ranges, in
// order, map to consecutive private-use units from firstUnit to lastUnit.
struct UserArea {
  uint32_t codePage;
  uint8_t firstLead;
  uint8_t lastLead;
  std::vector<std::pair<uint8_t, uint8_t>> trails;
  char16_t firstUnit;
  char16_t lastUnit;
};

TEST(CodePageTest, EndUserDefinedAreasMapToThePrivateUseAreaBothWays) {
  // For the first row, 10 leads times 63 + 125 trails make 1880 pairs, and 0xE000 + 1880 - 1 is
  // 0xE757. The page 950 areas do not follow the order of their lead bytes: the units begin at
  // lead FA, not at 81.
  const UserArea areas[] = {
      {932, 0xF0, 0xF9, {{0x40, 0x7E}, {0x80, 0xFC}}, 0xE000, 0xE757},
      {936, 0xAA, 0xAF, {{0xA1, 0xFE}}, 0xE000, 0xE233},
      {936, 0xF8, 0xFE, {{0xA1, 0xFE}}, 0xE234, 0xE4C5},
      {936, 0xA1, 0xA7, {{0x40, 0x7E}, {0x80, 0xA0}}, 0xE4C6, 0xE765},
      {949, 0xC9, 0xC9, {{0xA1, 0xFE}}, 0xE000, 0xE05D},
      {949, 0xFE, 0xFE, {{0xA1, 0xFE}}, 0xE05E, 0xE0BB},
      {950, 0xFA, 0xFE, {{0x40, 0x7E}, {0xA1, 0xFE}}, 0xE000, 0xE310},
      {950, 0x8E, 0xA0, {{0x40, 0x7E}, {0xA1, 0xFE}}, 0xE311, 0xEEB7},
      {950, 0x81, 0x8D, {{0x40, 0x7E}, {0xA1, 0xFE}}, 0xEEB8, 0xF6B0},
      {950, 0xC6, 0xC6, {{0xA1, 0xFE}}, 0xF6B1, 0xF70E},
      {950, 0xC7, 0xC8, {{0x40, 0x7E}, {0xA1, 0xFE}}, 0xF70F, 0xF848},
  };
  for (const UserArea& area : areas) {
    SCOPED_TRACE(testing::Message()
                 << area.codePage << " from U+" << std::hex << int{area.firstUnit});
    std::string bytes;
    // Lead outside, trail inside: this order has to match the consecutive units built below, since
    // the two strings are compared as a whole.
    for (int lead = area.firstLead; lead <= area.lastLead; ++lead) {
      for (const auto& [first, last] : area.trails) {
        for (int trail = first; trail <= last; ++trail) {
          bytes += static_cast<char>(lead);
          bytes += static_cast<char>(trail);
        }
      }
    }
    std::u16string units;
    for (char32_t unit = area.firstUnit; unit <= area.lastUnit; ++unit) {
      units += static_cast<char16_t>(unit);
    }
    // Tests the table row itself: if ranges and units differ in number, the comparisons below
    // would mean nothing.
    ASSERT_EQ(bytes.size(), 2 * units.size());
    EXPECT_EQ(Decode(area.codePage, bytes), units);
    EXPECT_EQ(Encode(area.codePage, units), bytes);
  }
  // Past the last area the private-use area has no characters.
  EXPECT_EQ(Encode(936, u"\uE766"), "?");
  EXPECT_EQ(Encode(949, u"\uE0BC"), "?");
  EXPECT_EQ(Encode(950, u"\uF849"), "?");
}

TEST(CodePageTest, DuplicateMappingEncodesToThePreferredCode) {
  // 932 has U+2252 twice; Windows writes the first.
  EXPECT_EQ(Decode(932, "\x87\x90"), u"\u2252");
  EXPECT_EQ(Decode(932, "\x81\xE0"), u"\u2252");
  // The round trip is therefore not exact for 87 90: it decodes to U+2252 and encodes back as 81
  // E0.
  EXPECT_EQ(Encode(932, u"\u2252"), "\x81\xE0");
}

TEST(CodePageTest, UnmappableCharactersBecomeTheDefaultCharacter) {
  EXPECT_EQ(Encode(1252, u"a\u0410b"), "a?b");
  EXPECT_EQ(Encode(932, u"\u0E01"), "?");
  // A surrogate pair is one character; a lone surrogate is one too.
  EXPECT_EQ(Encode(1252, u"\U0001F600x"), "?x");
  // D800 is followed by x and not by a low surrogate, so it stands alone, as does DC00 at the end:
  // two question marks around the x.
  EXPECT_EQ(Encode(949, u"\xD800x\xDC00"), "?x?");
  // UTF-8 has every character but no lone surrogates.
  EXPECT_EQ(Encode(65001, u"\xDC00\xD800"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(CodePageTest, ReportsWhetherTheDefaultCharacterWasUsed) {
  // A question mark in the text itself does not count as the default character. Neither does the
  // U+FFFD that UTF-8 writes for a lone surrogate.
  const struct {
    uint32_t codePage;
    std::u16string text;
    bool usedDefault;
  } cases[] = {{1252, u"ab\u20AC", false}, {1252, u"a\u0410", true},    {1252, u"?", false},
               {932, u"\u0E01", true},     {1252, u"\U0001F600", true}, {65001, u"\xD800", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    char buffer[16];
    // Starts as the opposite of the expected value, so a call that leaves the flag untouched
    // fails.
    bool usedDefault = !c.usedDefault;
    const ConversionResult result = WideCharToMultiByte(c.codePage, c.text, buffer, usedDefault);
    EXPECT_EQ(result.error, kErrorSuccess);
    EXPECT_EQ(usedDefault, c.usedDefault);
  }
}

struct InvalidInput {
  uint32_t codePage;
  std::string bytes;
  std::u16string lossy;  // the result without failOnInvalid
};

void PrintTo(const InvalidInput& input, std::ostream* os) {
  *os << input.codePage << ": " << Hex(input.bytes);
}

class InvalidInputTest : public testing::TestWithParam<InvalidInput> {};

TEST_P(InvalidInputTest, FailsOrBecomesReplacement) {
  const InvalidInput& input = GetParam();
  char16_t buffer[16];
  const ConversionResult failed = MultiByteToWideChar(input.codePage, input.bytes, buffer, true);
  EXPECT_EQ(failed.error, kErrorNoUnicodeTranslation);
  // The count is 0 even where valid characters came before the bad byte, as in "a\x81": a failed
  // call reports no partial result.
  EXPECT_EQ(failed.count, 0u);
  EXPECT_EQ(Decode(input.codePage, input.bytes, false), input.lossy);
}

// In UTF-8 a truncated but well-begun sequence becomes one U+FFFD: E2 82 41 gives U+FFFD and A.
// Bytes that cannot begin or continue a valid form are replaced one by one, so ED A0 80 gives
// three.
INSTANTIATE_TEST_SUITE_P(
    Sequences, InvalidInputTest,
    testing::Values(InvalidInput{1252, "a\x81", u"a?"},
                    // A lone lead byte at the end, and one whose trail byte
                    // makes no pair: the byte after it stays a character.
                    InvalidInput{932, "a\x82", u"a?"}, InvalidInput{932, "\x82\x41", u"?A"},
                    InvalidInput{936, "\xFF", u"?"},
                    // Overlong form, encoded surrogate, beyond U+10FFFF,
                    // truncated sequence, stray continuation byte.
                    InvalidInput{65001, "\xC0\x80", u"\uFFFD\uFFFD"},
                    InvalidInput{65001, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                    InvalidInput{65001, "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                    InvalidInput{65001, "\xE2\x82\x41", u"\uFFFDA"},
                    InvalidInput{65001, "\x80", u"\uFFFD"}));

TEST(CodePageTest, UnknownCodePageIsAnInvalidParameter) {
  char bytes[4];
  char16_t units[4];
  for (uint32_t codePage : {1u, 437u, 1249u, 1259u, 65000u}) {
    SCOPED_TRACE(codePage);
    EXPECT_FALSE(IsValidCodePage(codePage));
    EXPECT_EQ(WideCharToMultiByte(codePage, u"a", bytes).error, kErrorInvalidParameter);
    EXPECT_EQ(MultiByteToWideChar(codePage, "a", units, true).error, kErrorInvalidParameter);
  }
  // Page 0 is not a valid page to this query, although the conversions accept it as the thread's
  // page.
  EXPECT_FALSE(IsValidCodePage(0));
  for (uint32_t codePage : {874u, 932u, 936u, 949u, 950u, 1250u, 1258u, 65001u}) {
    EXPECT_TRUE(IsValidCodePage(codePage)) << codePage;
  }
}

TEST(CodePageTest, ShortOutputIsAnInsufficientBuffer) {
  char bytes[2];
  // Both characters need two bytes each, 4 in all, against room for 2. The count is 0, although
  // the first would have fitted.
  const ConversionResult encoded = WideCharToMultiByte(932, u"\u3042\u3044", bytes);
  EXPECT_EQ(encoded.error, kErrorInsufficientBuffer);
  EXPECT_EQ(encoded.count, 0u);
  char16_t units[1];
  // One character outside the basic plane needs two units, so a single unit of room is too little.
  const ConversionResult decoded = MultiByteToWideChar(65001, "\xF0\x9F\x98\x80", units, true);
  EXPECT_EQ(decoded.error, kErrorInsufficientBuffer);
  EXPECT_EQ(decoded.count, 0u);
  // An exact fit is no error.
  EXPECT_EQ(WideCharToMultiByte(932, u"\u3042", bytes).count, 2u);
}

// Single-byte pages convert whole texts at once; the errors come as if byte
// by byte: an invalid byte fails the call when it comes before the output is
// full, or is the byte that finds it full.
TEST(CodePageTest, SingleBytePagesReportErrorsInTextOrder) {
  struct Case {
    std::string bytes;
    std::size_t room;  // 0: count only
    bool failOnInvalid;
    uint32_t error;
    std::size_t count;
  };
  const Case cases[] = {
      {"abc", 0, true, kErrorSuccess, 3},
      {"abc", 3, true, kErrorSuccess, 3},
      {"abc", 2, true, kErrorInsufficientBuffer, 0},
      {"abc\x81", 0, true, kErrorNoUnicodeTranslation, 0},
      {"abc\x81", 0, false, kErrorSuccess, 4},
      {"a\x81yz", 2, true, kErrorNoUnicodeTranslation, 0},
      {"ab\x81", 2, true, kErrorNoUnicodeTranslation, 0},
      {"abc\x81", 2, true, kErrorInsufficientBuffer, 0},
      {"ab\x81", 2, false, kErrorInsufficientBuffer, 0},
  };
  // With room 2, "ab\x81" reaches the bad byte just when the output is full and reports the bad
  // byte. In "abc\x81" the valid c meets the full output first, so the short buffer is reported.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << Hex(c.bytes) << " room " << c.room);
    std::u16string units(c.room, u'\0');
    const ConversionResult result = MultiByteToWideChar(1252, c.bytes, units, c.failOnInvalid);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.count, c.count);
  }
  for (uint32_t codePage : {874u, 1250u, 1252u, 1258u}) EXPECT_TRUE(IsSingleByteCodePage(codePage));
  // Page 0 and the unsupported 437 are not reported as single-byte, and neither is UTF-8, although
  // its ASCII part takes one byte per character.
  for (uint32_t codePage : {0u, 437u, 932u, 936u, 949u, 950u, 65001u}) {
    EXPECT_FALSE(IsSingleByteCodePage(codePage)) << codePage;
  }
}

TEST(CodePageTest, EmptyInputGivesNothing) {
  EXPECT_EQ(Encode(1252, u""), "");
  EXPECT_EQ(Decode(932, ""), u"");
}

// The answer depends on the page's ranges alone, not on whether a pair exists. UTF-8 and
// single-byte pages have no lead bytes, and an unsupported page answers false.
TEST(CodePageTest, LeadBytesFollowTheDeclaredRanges) {
  struct Case {
    uint32_t codePage;
    uint8_t byte;
    bool lead;
  };
  const Case cases[] = {
      {932, 0x81, true},    {932, 0x9F, true},  {932, 0xE0, true},  {932, 0xFC, true},
      {932, 0x85, true},  // a row without characters still waits for its trail byte
      {932, 0x80, false},   {932, 0xA1, false}, {932, 0xDF, false}, {932, 0xFD, false},
      {936, 0x80, false},   {936, 0x81, true},  {936, 0xFE, true},  {936, 0xFF, false},
      {949, 0xB0, true},    {950, 0xA4, true},  {950, 0x7F, false}, {1252, 0x81, false},
      {65001, 0xE2, false}, {437, 0x81, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsDbcsLeadByte(c.codePage, c.byte), c.lead) << c.codePage << " " << int{c.byte};
  }
}

TEST(CodePageTest, CodePageZeroIsTheThreadAnsiCodePage) {
  // The locale belongs to the thread and outlasts the test, so it is kept here and set again at
  // the end.
  const uint32_t savedLocale = GetThreadLocale();
  // Locale 0x0411 makes page 0 act as 932, where 82 is a lead byte. Locale 0x0419 below switches
  // it to 1251, where the same byte is a character, so the page has to be looked up at each call.
  ASSERT_TRUE(SetThreadLocale(0x0411));
  EXPECT_EQ(Encode(0, u"\u3042"), "\x82\xA0");
  EXPECT_EQ(Decode(0, "\x82\xA0"), u"\u3042");
  EXPECT_TRUE(IsDbcsLeadByte(0, 0x82));
  ASSERT_TRUE(SetThreadLocale(0x0419));
  EXPECT_EQ(Encode(0, u"\u0410"), "\xC0");
  EXPECT_FALSE(IsDbcsLeadByte(0, 0x82));
  SetThreadLocale(savedLocale);
}

}  // namespace
}  // namespace platform

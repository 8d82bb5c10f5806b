/*
 * Tests the string helpers: integers read and written in a radix, case mapping, conversion between
 * code pages and UTF-16, and the decoding of raw bytes to text. Most tests walk a table and put
 * the current row in a trace, so that a failure names its input. The decoding tests build on the
 * earlier ones: a byte-order mark decides the encoding if there is one, otherwise well-formed
 * UTF-8 is taken as such and other bytes are read in the given code page. Some expected values are
 * computed with helpers that have tests of their own here.
 */
#include "sgutil/text/stringutil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "sgutil/core/exception.h"

namespace stringutil_test {

using Bytes = std::vector<uint8_t>;
using testing::HasSubstr;
using testing::ThrowsMessage;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

std::string Hex(const Bytes& bytes) {
  std::string out;
  // Two digits, a space and the closing zero fill the four chars exactly.
  char piece[4];
  for (uint8_t b : bytes) {
    std::snprintf(piece, sizeof piece, "%02X ", b);
    out += piece;
  }
  return out;
}

std::string Narrow(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      // Units outside printable ASCII are written one by one as escapes, so a trace can show
      // control characters and lone surrogates too. An escape takes six characters and the closing
      // zero.
      char piece[10];
      std::snprintf(piece, sizeof piece, "\\u%04X", static_cast<unsigned>(c));
      out += piece;
    }
  }
  return out;
}

// The code page matters only for bytes without a mark that are not well-formed UTF-8.
std::u16string Decode(const Bytes& bytes, uint32_t codePage = 1252) {
  return sgutil::DecodeTextBytes(bytes.data(), bytes.size(), codePage);
}

// --- Numbers and text -------------------------------------------------------

TEST(StringToLong, ReadsTheLeadingDecimalNumberOrGivesZero) {
  // White space and one sign may come first, then digits are read up to the first other character:
  // "12 34" gives 12 and "0x1A" gives 0. A value outside 32 bits gives 0 and not the nearest
  // limit, so 2147483648 gives 0 while -2147483648 still fits.
  const struct {
    std::u16string text;
    int32_t value;
  } cases[] = {
      {u"", 0},
      {u"0", 0},
      {u"123", 123},
      {u"-12abc", -12},
      {u"+7", 7},
      {u" \t\r\n\v\f42", 42},
      {u"007", 7},
      {u"12 34", 12},
      {u"0x1A", 0},
      {u"abc", 0},
      {u"-", 0},
      {u"- 5", 0},
      {u"2147483647", kMax},
      {u"2147483648", 0},
      {u"-2147483648", kMin},
      {u"-2147483649", 0},
      {u"99999999999", 0},
      {u"123456789012345678901234567890", 0},
      {u"\uFF11", 0},  // only ASCII digits count
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    EXPECT_EQ(sgutil::StringToLong(c.text), c.value);
  }
}

TEST(StringToLongRadix, ReadsInAnyRadixOrTellsItFromThePrefix) {
  // Radix 0 takes the radix from the prefix: 0x means 16, a leading 0 means 8 and anything else
  // 10. So "017" is 8 + 7 = 15, and "08" stops at the 8, which is no octal digit, and gives 0.
  // Radixes such as 1, 37 and -1 give 0. The range is checked with the sign: hexadecimal 80000000
  // is too large, but -80000000 is kMin.
  const struct {
    std::u16string text;
    int radix;
    int32_t value;
  } cases[] = {
      {u"ff", 16, 255},        {u"0xff", 16, 255},   {u"0XFF", 0, 255},
      {u"-ff", 16, -255},      {u"017", 0, 15},      {u"19", 0, 19},
      {u"08", 0, 0},           {u"0x", 0, 0},        {u"0x", 16, 0},
      {u"0xg", 16, 0},         {u"z", 36, 35},       {u"Z", 36, 35},
      {u"101", 2, 5},          {u"2", 2, 0},         {u"  -101x", 2, -5},
      {u"7fffffff", 16, kMax}, {u"80000000", 16, 0}, {u"-80000000", 16, kMin},
      {u"-80000001", 16, 0},   {u"12", 1, 0},        {u"12", 37, 0},
      {u"12", -1, 0},          {u"0x10", 10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << Narrow(c.text) << " radix " << c.radix);
    EXPECT_EQ(sgutil::StringToLongRadix(c.text, c.radix), c.value);
  }
}

TEST(StringToInt, ClampsInsteadOfGivingZero) {
  EXPECT_EQ(sgutil::StringToInt(u"-12abc"), -12);
  EXPECT_EQ(sgutil::StringToInt(u""), 0);
  EXPECT_EQ(sgutil::StringToInt(u"2147483647"), kMax);
  // StringToLong gives 0 for this same text, so the two functions cannot stand in for each other
  // where a value may be out of range.
  EXPECT_EQ(sgutil::StringToInt(u"2147483648"), kMax);
  EXPECT_EQ(sgutil::StringToInt(u"-2147483648"), kMin);
  EXPECT_EQ(sgutil::StringToInt(u"-99999999999999999999"), kMin);
}

TEST(NumberToWString, WritesDigitsInTheRadix) {
  // Only radix 10 writes a minus sign. The other radixes write the 32-bit pattern as an unsigned
  // number, so -42 in radix 8 is 2^32 - 42, or 37777777726. The byte and short forms keep just the
  // low 8 or 16 bits: 511 is 0x1FF, leaving 0xFF, eight ones in binary. A radix below 2 or above
  // 36 gives an empty string.
  const struct {
    std::u16string text;
    std::u16string expected;
  } cases[] = {
      {sgutil::IntToWString(-1, 16), u"ffffffff"},
      {sgutil::IntToWString(-1, 10), u"-1"},
      {sgutil::IntToWString(0, 10), u"0"},
      {sgutil::IntToWString(0, 2), u"0"},
      {sgutil::IntToWString(kMin, 10), u"-2147483648"},
      {sgutil::IntToWString(kMin, 16), u"80000000"},
      {sgutil::IntToWString(kMax, 36), u"zik0zj"},
      {sgutil::IntToWString(-5, 2), u"11111111111111111111111111111011"},
      {sgutil::IntToWString(35, 36), u"z"},
      {sgutil::LongToWString(-42, 10), u"-42"},
      {sgutil::LongToWString(-42, 8), u"37777777726"},
      {sgutil::UIntToWString(0xFFFFFFFFu, 10), u"4294967295"},
      {sgutil::UIntToWString(0xABCDEFu, 16), u"abcdef"},
      {sgutil::ByteToWString(511, 2), u"11111111"},
      {sgutil::ByteToWString(0x1AB, 16), u"ab"},
      {sgutil::UShortToWString(0x12345, 16), u"2345"},
      {sgutil::UShortToWString(0xFFFF, 10), u"65535"},
      {sgutil::IntToWStringStatic(-7, 10), u"-7"},
      {sgutil::LongToWStringStatic(-7, 16), u"fffffff9"},
      {sgutil::IntToWString(12, 1), u""},
      {sgutil::UIntToWString(12, 37), u""},
      {sgutil::LongToWString(12, 0), u""},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    EXPECT_EQ(cases[i].text, cases[i].expected);
  }
}

TEST(NumberToWString, ReadsBackInEveryRadix) {
  // No negative values here: outside radix 10 they are written as unsigned patterns, and reading
  // "ffffffff" back in radix 16 is out of range and gives 0.
  const int32_t values[] = {0, 1, 7, 35, 36, 1000, 65535, 123456789, kMax};
  for (int radix = 2; radix <= 36; ++radix) {
    for (int32_t value : values) {
      SCOPED_TRACE(testing::Message() << value << " radix " << radix);
      EXPECT_EQ(sgutil::StringToLongRadix(sgutil::LongToWString(value, radix), radix), value);
    }
  }
  for (int32_t value : {-1, -12345, kMin}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(sgutil::StringToLong(sgutil::LongToWString(value, 10)), value);
  }
}

TEST(CaseSubstring, MapsThePartFromPositionForCount) {
  const auto npos = std::u16string_view::npos;
  EXPECT_EQ(sgutil::ToUpperSubstring(u"abcdef", 2, 3), u"CDE");
  // A position past the end gives an empty string, where the standard substr would throw.
  EXPECT_EQ(sgutil::ToUpperSubstring(u"abcdef", 9, 3), u"");
  EXPECT_EQ(sgutil::ToUpperSubstring(u"abcdef", 6, npos), u"");
  EXPECT_EQ(sgutil::ToUpperSubstring(u"abcdef", 0, npos), u"ABCDEF");
  EXPECT_EQ(sgutil::ToUpperSubstring(u"abcdef", 4, 100), u"EF");
  EXPECT_EQ(sgutil::ToUpperSubstring(u"abc", 0, static_cast<std::size_t>(-1)), u"ABC");
  // Without a count the part runs to the end of the text.
  EXPECT_EQ(sgutil::ToLowerSubstring(u"Name.THEME", 4), u".theme");
  EXPECT_EQ(sgutil::ToLowerSubstring(u"AB", 0, 0), u"");
  // The character between the letters is a surrogate pair in UTF-16, and both its units must come
  // through unchanged.
  EXPECT_EQ(sgutil::ToUpperSubstring(u"x\U0001F600y", 0), u"X\U0001F600Y");
}

// --- Code pages -------------------------------------------------------------

TEST(CodePageCharSet, TableReadsBothWays) {
  // No code page and no character set occurs twice, so each row can be checked in both directions.
  const struct {
    uint32_t codePage, charSet;
  } table[] = {
      {874, 222},  {932, 128},  {936, 134},  {949, 129},  {950, 136},
      {1250, 238}, {1251, 204}, {1252, 0},   {1253, 161}, {1254, 162},
      {1255, 177}, {1256, 178}, {1257, 186}, {1258, 163}, {1361, 130},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.codePage);
    EXPECT_EQ(sgutil::CodePageToCharSet(row.codePage), row.charSet);
    EXPECT_EQ(sgutil::CharSetToCodePage(row.charSet), row.codePage);
  }
  // A code page outside the table gives 1, and 1 does not lead back to a page: it gives 0, as the
  // last check shows.
  EXPECT_EQ(sgutil::CodePageToCharSet(65001), 1u);
  EXPECT_EQ(sgutil::CodePageToCharSet(0), 1u);
  // Only the low byte of the character set counts here: 0x180 is looked up as 0x80, or 128, and
  // 0x100 as 0.
  EXPECT_EQ(sgutil::CharSetToCodePage(0x180), 932u);
  EXPECT_EQ(sgutil::CharSetToCodePage(0x100), 1252u);
  EXPECT_EQ(sgutil::CharSetToCodePage(2), 0u);
  EXPECT_EQ(sgutil::CharSetToCodePage(1), 0u);
}

TEST(NarrowWide, ConvertsInTheCodePage) {
  EXPECT_EQ(sgutil::NarrowToWide("A\xA9\x42", 1252), u"A\u00A9B");
  EXPECT_EQ(sgutil::NarrowToWide("\x80", 1252), u"\u20AC");
  // 82 A0 is one two-byte character in this page and 41 is a plain A behind it.
  EXPECT_EQ(sgutil::NarrowToWide("\x82\xA0\x41", 932), u"\u3042A");
  EXPECT_EQ(sgutil::NarrowToWide("A\x82", 932), u"A");  // a lone lead byte is dropped
  EXPECT_EQ(sgutil::NarrowToWide("", 1252), u"");
  // A byte the page does not define is dropped, also from a single-byte page
  // (which converts whole texts at once), and also with zero bytes around.
  EXPECT_EQ(sgutil::NarrowToWide("a\x81z", 1252), u"az");
  // The length is passed because the text has a zero in the middle. Both undefined bytes go and
  // the zero between them stays.
  EXPECT_EQ(sgutil::NarrowToWide(std::string("\x81\0\x81", 3), 1252), std::u16string(1, u'\0'));
  EXPECT_EQ(sgutil::WideToNarrow(u"A\u00A9B", 1252), "A\xA9\x42");
  EXPECT_EQ(sgutil::WideToNarrow(u"\u3042A", 932), "\x82\xA0\x41");
  // A character the page lacks becomes a question mark, but U+200F in the next check disappears
  // without one.
  EXPECT_EQ(sgutil::WideToNarrow(u"\u3042", 1252), "?");
  EXPECT_EQ(sgutil::WideToNarrow(u"a\u200Fb", 1252), "ab");
  EXPECT_EQ(sgutil::WideToNarrow(u"", 1252), "");
}

TEST(NarrowWide, ZerosKeepTheirPlace) {
  // Built from the literal alone, the string would end at the first zero, so the length is given
  // here and below.
  const std::string narrow("a\0b\0", 4);
  const std::u16string wide(u"a\0b\0", 4);
  EXPECT_EQ(sgutil::WideToNarrow(wide, 1252), narrow);
  EXPECT_EQ(sgutil::NarrowToWide(narrow, 1252), wide);
  // The zero stays behind its character, though its index moves from 1 to 2 because the character
  // takes two bytes.
  EXPECT_EQ(sgutil::WideToNarrow(std::u16string(u"\u3042\0", 2), 932),
            std::string("\x82\xA0\0", 3));
}

// --- UTF-32 and byte-order marks --------------------------------------------

TEST(Utf32ToUtf16, WritesSurrogatePairsAboveTheBasicPlane) {
  // D7FF and E000 lie on either side of the surrogates, FFFF is the last value that fits one unit,
  // and 10000 and 10FFFF are the first and last that need a pair. For 1F600, subtracting 10000
  // leaves F600: the upper ten bits, 3D, give D83D and the lower ten, 200, give DE00.
  const struct {
    std::u32string utf32;
    std::u16string utf16;
  } cases[] = {
      {U"", u""},
      {U"A", u"A"},
      {{0xD7FF, 0xE000, 0xFFFF}, {0xD7FF, 0xE000, 0xFFFF}},
      {{0x10000}, {0xD800, 0xDC00}},
      {{0x1F600}, {0xD83D, 0xDE00}},
      {{0x10FFFF}, {0xDBFF, 0xDFFF}},
      {{0x41, 0x1F600, 0x42}, {0x41, 0xD83D, 0xDE00, 0x42}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.utf16));
    EXPECT_EQ(sgutil::Utf32ToUtf16(c.utf32), c.utf16);
  }
}

TEST(Utf32ToUtf16, RejectsSurrogatesAndValuesAboveTheRange) {
  for (char32_t bad :
       {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
    SCOPED_TRACE(static_cast<uint32_t>(bad));
    // The valid A in front makes sure that values after the first are checked as well.
    const std::u32string text{U'A', bad};
    EXPECT_THAT(
        [&] { sgutil::Utf32ToUtf16(text); },
        ThrowsMessage<sgutil::CFormatException>(HasSubstr("Badly formatted UTF-32 string!")));
  }
}

TEST(DetectByteOrderMark, FirstMatchWins) {
  // The UTF-16 little-endian mark FF FE is also the beginning of the UTF-32 one, FF FE 00 00, so
  // the longer mark has to be tried first. It follows that UTF-16 text whose first character is
  // U+0000 is taken for UTF-32.
  const struct {
    Bytes bytes;
    sgutil::ByteOrderMark kind;
  } cases[] = {
      {{}, sgutil::kBomNone},
      {{0xFF}, sgutil::kBomNone},
      {{0xFF, 0xFE}, sgutil::kBomUtf16LittleEndian},
      {{0xFF, 0xFE, 0x00}, sgutil::kBomUtf16LittleEndian},
      {{0xFF, 0xFE, 0x41, 0x00}, sgutil::kBomUtf16LittleEndian},
      {{0xFF, 0xFE, 0x00, 0x00}, sgutil::kBomUtf32LittleEndian},
      {{0xFE, 0xFF}, sgutil::kBomUtf16BigEndian},
      {{0xEF, 0xBB}, sgutil::kBomNone},
      {{0xEF, 0xBB, 0xBF}, sgutil::kBomUtf8},
      {{0x00, 0x00, 0xFE}, sgutil::kBomNone},
      {{0x00, 0x00, 0xFE, 0xFF}, sgutil::kBomUtf32BigEndian},
      {{0x41, 0x42, 0x43, 0x44}, sgutil::kBomNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.bytes));
    EXPECT_EQ(sgutil::DetectByteOrderMark(c.bytes.data(), c.bytes.size()), c.kind);
  }
  EXPECT_EQ(sgutil::DetectByteOrderMark(nullptr, 0), sgutil::kBomNone);
}

TEST(Utf8Shape, SequenceLengthsAndValidity) {
  // The result counts the bytes after the lead, not the whole sequence: E0 begins three bytes and
  // gives 2. Bytes that cannot begin a sequence give -1, and F8 to FD count as leads of the five-
  // and six-byte forms.
  const struct {
    uint8_t lead;
    int continuations;
  } leads[] = {
      {0x00, 0}, {0x7F, 0}, {0x80, -1}, {0xBF, -1}, {0xC0, 1}, {0xDF, 1}, {0xE0, 2},  {0xEF, 2},
      {0xF0, 3}, {0xF7, 3}, {0xF8, 4},  {0xFB, 4},  {0xFC, 5}, {0xFD, 5}, {0xFE, -1}, {0xFF, -1},
  };
  for (const auto& c : leads) {
    SCOPED_TRACE(static_cast<int>(c.lead));
    EXPECT_EQ(sgutil::GetUtf8SequenceLength(c.lead), c.continuations);
  }

  // A zero byte is accepted only as the very last byte. So 41 42 00 passes, while 41 00 42 fails,
  // and 00 00 fails at its first zero.
  const struct {
    Bytes bytes;
    bool valid;
  } cases[] = {
      {{}, true},
      {{0xC3, 0xA9}, true},
      {{0xC3}, false},
      {{0x41, 0x00, 0x42}, false},
      {{0x41, 0x42, 0x00}, true},
      {{0x00}, true},
      {{0x00, 0x00}, false},
      {{0x80}, false},
      {{0xC3, 0x41}, false},
      {{0xE2, 0x82}, false},
      {{0xE2, 0x82, 0xAC}, true},
      {{0xC0, 0xAF}, true},  // the shape only: overlong forms pass
      {{0xF8, 0x88, 0x80, 0x80, 0x80}, true},
      {{0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, true},
      {{0xFC, 0x84, 0x80, 0x80, 0x80}, false},
      {{0xFE}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.bytes));
    EXPECT_EQ(sgutil::IsValidUtf8(c.bytes.data(), c.bytes.size()), c.valid);
  }
  EXPECT_TRUE(sgutil::IsValidUtf8(nullptr, 0));
}

// --- Text decoding ----------------------------------------------------------

TEST(DecodeTextBytes, DecodesByMarkOrGuess) {
  // After a UTF-16 or UTF-32 mark, bytes that do not fill a last unit are dropped. Without a mark
  // UTF-8 is tried first, so E3 81 82 becomes one character even with page 932, while 82 A0 cannot
  // be UTF-8 and is read in that page. C0 AF is an overlong form and ED A0 80 would give the
  // surrogate D800, so both go to the code page although their shape passes.
  const struct {
    Bytes bytes;
    uint32_t codePage;
    std::u16string text;
  } cases[] = {
      {{0xFF, 0xFE, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00}, 1252, u"A"},
      {{0x00, 0x00, 0xFE, 0xFF, 0x00, 0x00, 0x00, 0x41}, 1252, u"A"},
      {{0x00, 0x00, 0xFE, 0xFF, 0x00, 0x01, 0xF6, 0x00}, 1252, {0xD83D, 0xDE00}},
      {{0xFF, 0xFE, 0x00, 0x00, 0x00, 0xF6, 0x01, 0x00}, 1252, {0xD83D, 0xDE00}},
      {{0xFF, 0xFE, 0x41, 0x00}, 1252, u"A"},
      {{0xFE, 0xFF, 0x00, 0x41, 0x20, 0xAC}, 1252, u"A\u20AC"},
      {{0xFF, 0xFE, 0x41, 0x00, 0x42}, 1252, u"A"},  // odd last byte
      {{0xFF, 0xFE, 0x3D, 0xD8}, 1252, {0xD83D}},    // units as they are
      {{0xFF, 0xFE}, 1252, u""},
      {{0xFE, 0xFF, 0x00}, 1252, u""},
      {{0xFF, 0xFE, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00, 0x42, 0x00}, 1252, u"A"},
      {{0xFF, 0xFE, 0x00, 0x00, 0x41}, 1252, u""},
      {{0xEF, 0xBB, 0xBF, 0x41}, 1252, u"A"},
      {{0xEF, 0xBB, 0xBF}, 1252, u""},
      {{0xEF, 0xBB, 0xBF, 0x41, 0x00, 0x42}, 1252, std::u16string(u"A\0B", 3)},
      {{}, 1252, u""},
      {{0x41, 0xA9, 0x42}, 1252, u"A\u00A9B"},
      {{0x41, 0xC3, 0xA9}, 1252, u"A\u00E9"},
      {{0x41, 0x42, 0x00}, 1252, std::u16string(u"AB\0", 3)},
      {{0x41, 0x00, 0x42}, 1252, std::u16string(u"A\0B", 3)},
      {{0x82, 0xA0}, 932, u"\u3042"},
      {{0xE3, 0x81, 0x82}, 932, u"\u3042"},
      // Shaped like UTF-8 but not well-formed: read in the code page.
      {{0xC0, 0xAF}, 1252, u"\u00C0\u00AF"},
      {{0xF8, 0x80, 0x80, 0x80, 0x80}, 1252, u"\u00F8\u20AC\u20AC\u20AC\u20AC"},
      {{0xED, 0xA0, 0x80}, 1251, u"\u043D\u00A0\u0402"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.bytes));
    EXPECT_EQ(Decode(c.bytes, c.codePage), c.text);
  }
  EXPECT_EQ(sgutil::DecodeTextBytes(nullptr, 0, 1252), u"");
}

TEST(DecodeTextBytes, BadTextAfterAMarkThrows) {
  // A mark settles the encoding, and bad data after it is not retried in the code page: C0 AF
  // throws here but is decoded when it stands alone. The UTF-32 rows hold the surrogate D800, the
  // first value above the range, 110000, and FFFFFFFF.
  const struct {
    Bytes bytes;
    const char* message;
  } cases[] = {
      {{0xEF, 0xBB, 0xBF, 0xC3}, "Badly formatted UTF-8 string!"},
      {{0xEF, 0xBB, 0xBF, 0xC0, 0xAF}, "Badly formatted UTF-8 string!"},
      {{0xEF, 0xBB, 0xBF, 0x41, 0xFF}, "Badly formatted UTF-8 string!"},
      {{0xFF, 0xFE, 0x00, 0x00, 0x00, 0xD8, 0x00, 0x00}, "Badly formatted UTF-32 string!"},
      {{0x00, 0x00, 0xFE, 0xFF, 0x00, 0x11, 0x00, 0x00}, "Badly formatted UTF-32 string!"},
      {{0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "Badly formatted UTF-32 string!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.bytes));
    EXPECT_THAT([&] { Decode(c.bytes); },
                ThrowsMessage<sgutil::CFormatException>(HasSubstr(c.message)));
  }
}

// Encodes code points in each form with its mark, the way a text editor
// would save them.
struct EncodedText {
  Bytes utf8, utf16le, utf16be, utf32le, utf32be;
  std::vector<std::size_t> utf8Boundaries;  // byte offsets where a character ends
  std::u16string utf16;
};

// Nothing is checked while the UTF-8 and UTF-32 bytes are written; the call to Utf32ToUtf16 near
// the end throws if text holds a surrogate or a value above 10FFFF.
EncodedText Encode(const std::u32string& text) {
  EncodedText e;
  e.utf8 = {0xEF, 0xBB, 0xBF};
  e.utf16le = {0xFF, 0xFE};
  e.utf16be = {0xFE, 0xFF};
  e.utf32le = {0xFF, 0xFE, 0x00, 0x00};
  e.utf32be = {0x00, 0x00, 0xFE, 0xFF};
  // The first boundary is the end of the mark, so entry k is the offset behind k characters.
  e.utf8Boundaries = {3};
  for (char32_t c : text) {
    if (c < 0x80) {
      e.utf8.push_back(static_cast<uint8_t>(c));
    } else if (c < 0x800) {
      // The shift binds tighter than the or, so U+00E9 gives C0 | 3 = C3 and 80 | 29 = A9.
      e.utf8.insert(e.utf8.end(),
                    {static_cast<uint8_t>(0xC0 | c >> 6), static_cast<uint8_t>(0x80 | (c & 0x3F))});
    } else if (c < 0x10000) {
      // U+20AC splits into 2, 02 and 2C, which gives E2 82 AC.
      e.utf8.insert(e.utf8.end(), {static_cast<uint8_t>(0xE0 | c >> 12),
                                   static_cast<uint8_t>(0x80 | (c >> 6 & 0x3F)),
                                   static_cast<uint8_t>(0x80 | (c & 0x3F))});
    } else {
      e.utf8.insert(
          e.utf8.end(),
          {static_cast<uint8_t>(0xF0 | c >> 18), static_cast<uint8_t>(0x80 | (c >> 12 & 0x3F)),
           static_cast<uint8_t>(0x80 | (c >> 6 & 0x3F)), static_cast<uint8_t>(0x80 | (c & 0x3F))});
    }
    e.utf8Boundaries.push_back(e.utf8.size());
    // The same loop writes both byte orders: one takes the lowest byte first, the other starts
    // with the shift at 24.
    for (int shift = 0; shift < 32; shift += 8) {
      e.utf32le.push_back(static_cast<uint8_t>(c >> shift));
      e.utf32be.push_back(static_cast<uint8_t>(c >> (24 - shift)));
    }
  }
  // Surrogate pairs come from the function tested above, so a fault there would show up in the
  // decoding tests too.
  e.utf16 = sgutil::Utf32ToUtf16(text);
  for (char16_t u : e.utf16) {
    e.utf16le.insert(e.utf16le.end(), {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8)});
    e.utf16be.insert(e.utf16be.end(), {static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u)});
  }
  return e;
}

TEST(DecodeTextBytes, EveryTruncationGivesTheWholeUnitsOrTheFormatError) {
  // The characters take 1, 2, 3, 4 and 1 bytes in UTF-8, which puts the boundaries at 3, 4, 6, 9,
  // 13 and 14. The text must not begin with U+0000, or its UTF-16 little-endian form would look
  // like UTF-32.
  const std::u32string text = U"a\u00E9\u20AC\U0001F600z";
  const EncodedText e = Encode(text);
  // The complete texts must decode first, since otherwise the results for the cut ones would mean
  // little.
  ASSERT_EQ(Decode(e.utf8), e.utf16);
  ASSERT_EQ(Decode(e.utf16le), e.utf16);
  ASSERT_EQ(Decode(e.utf16be), e.utf16);
  ASSERT_EQ(Decode(e.utf32le), e.utf16);
  ASSERT_EQ(Decode(e.utf32be), e.utf16);

  // The cuts begin behind the mark, because a shortened mark would no longer be recognised as one.
  for (std::size_t length = 3; length < e.utf8.size(); ++length) {
    SCOPED_TRACE(testing::Message() << "UTF-8 cut at " << length);
    const Bytes prefix(e.utf8.begin(), e.utf8.begin() + static_cast<std::ptrdiff_t>(length));
    std::size_t characters = 0;
    // Counts the characters that are complete within length. At length 8 the boundaries 4 and 6
    // are reached but 9 is not, so two are complete and, as 6 is not 8, decoding must throw.
    while (characters + 1 < e.utf8Boundaries.size() && e.utf8Boundaries[characters + 1] <= length) {
      ++characters;
    }
    if (e.utf8Boundaries[characters] == length) {
      EXPECT_EQ(Decode(prefix), sgutil::Utf32ToUtf16(text.substr(0, characters)));
    } else {
      EXPECT_THROW(Decode(prefix), sgutil::CFormatException);
    }
  }
  for (const Bytes* utf16 : {&e.utf16le, &e.utf16be}) {
    for (std::size_t length = 2; length < utf16->size(); ++length) {
      SCOPED_TRACE(testing::Message() << "UTF-16 " << Hex(*utf16) << "cut at " << length);
      const Bytes prefix(utf16->begin(), utf16->begin() + static_cast<std::ptrdiff_t>(length));
      // A partial unit is dropped without an error, so length 9 gives (9 - 2) / 2 = 3 units. Cuts
      // at 10 and 11 leave the first half of the surrogate pair at the end, which is kept as it
      // is.
      EXPECT_EQ(Decode(prefix), e.utf16.substr(0, (length - 2) / 2));
    }
  }
  for (const Bytes* utf32 : {&e.utf32le, &e.utf32be}) {
    for (std::size_t length = 4; length < utf32->size(); ++length) {
      SCOPED_TRACE(testing::Message() << "UTF-32 " << Hex(*utf32) << "cut at " << length);
      const Bytes prefix(utf32->begin(), utf32->begin() + static_cast<std::ptrdiff_t>(length));
      // UTF-32 also drops a partial unit, and each whole unit is a complete character: length 11
      // gives (11 - 4) / 4 = 1 character.
      EXPECT_EQ(Decode(prefix), sgutil::Utf32ToUtf16(text.substr(0, (length - 4) / 4)));
    }
  }
}

}  // namespace stringutil_test

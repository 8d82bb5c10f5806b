/*
 * Checks conversion between UTF-8 and UTF-16 in both directions. Valid text is compared with
 * expected code units, while malformed text must raise CFormatException and give no partial
 * result. The UTF-8 tests run tables of byte strings and use a hex dump to label the failing row,
 * since such bytes may not print. The one exception to strictness is a high surrogate at the very
 * end of UTF-16 input, which is dropped without an error.
 */
#include "sgutil/text/utfconvert.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "sgutil/core/exception.h"

namespace {

using testing::AllOf;
using testing::HasSubstr;

// Taking the bytes as unsigned char matters: where plain char is signed, 0xC3 would be widened to
// a negative int and print as FFFFFFC3.
std::string Hex(std::string_view bytes) {
  std::string out;
  // Holds two hex digits, a space and the terminating zero.
  char piece[4];
  for (unsigned char b : bytes) {
    std::snprintf(piece, sizeof piece, "%02X ", b);
    out += piece;
  }
  return out;
}

TEST(Utf8ToUtf16, DecodesWellFormedSequences) {
  // The rows sit on both sides of the points where the encoded length changes (7F/80, 7FF/800,
  // FFFF/10000) and of the surrogate gap (D7FF/E000). The last row gives its length explicitly,
  // because a string built from the bare literal would end at the zero.
  const struct {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"", u""},
      {"Az~\x7F", u"Az~\x7F"},
      {"\xC2\x80", u"\u0080"},
      {"\xC3\xA9", u"\u00E9"},
      {"\xDF\xBF", u"\u07FF"},
      {"\xE0\xA0\x80", u"\u0800"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xED\x9F\xBF", u"\uD7FF"},
      {"\xEE\x80\x80", u"\uE000"},
      {"\xEF\xBF\xBF", u"\uFFFF"},
      {"\xF0\x90\x80\x80", u"\U00010000"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"a\xC3\xA9z\xF0\x9F\x98\x80!", u"a\u00E9z\U0001F600!"},
      {std::string("A\0B", 3), std::u16string(u"A\0B", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.utf8));
    EXPECT_EQ(sgutil::Utf8ToUtf16(std::string_view(c.utf8)), c.utf16);
  }
  // Spells out the pair as numbers, independent of how the compiler encodes \U literals: 0x1F600 -
  // 0x10000 = 0xF600, whose upper ten bits 0x3D give D83D and lower ten bits 0x200 give DE00.
  EXPECT_EQ(sgutil::Utf8ToUtf16(std::string_view("\xF0\x9F\x98\x80")),
            (std::u16string{0xD83D, 0xDE00}));
}

TEST(Utf8ToUtf16, RejectsMalformedInputAsAWhole) {
  // Letters after a byte are written as \x41 or \x62 where needed, since a plain A or b would be
  // read as another digit of the preceding hex escape.
  const std::string cases[] = {
      "\xC3",                  // cut off
      "ab\xE2\x82",            // cut off
      "\xF0\x9F\x98",          // cut off
      "\x80",                  // continuation without lead
      "a\xBF\x62",             // continuation without lead
      "\xC3\x41",              // a missing continuation must not swallow the A
      "\xE2\x41\x82",          // same in a three-byte form
      "\xF0\x9F\x41\x80",      // same in a four-byte form
      "\xC0\xAF",              // overlong '/'
      "\xC1\xBF",              // overlong
      "\xE0\x80\xAF",          // overlong
      "\xE0\x9F\xBF",          // overlong
      "\xF0\x8F\xBF\xBF",      // overlong
      "\xED\xA0\x80",          // high surrogate
      "\xED\xBF\xBF",          // low surrogate
      "\xF4\x90\x80\x80",      // above U+10FFFF
      "\xF5\x80\x80\x80",      // above U+10FFFF
      "\xF8\x88\x80\x80\x80",  // five-byte form
      "\xFC\x84\x80\x80\x80\x80",
      "\xFE",
      "\xFF",
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(Hex(bytes));
    EXPECT_THROW(sgutil::Utf8ToUtf16(std::string_view(bytes)), sgutil::CFormatException);
    // The zero-terminated form sees the same bytes as the view only because no row contains a zero
    // byte; keep it so when adding rows.
    EXPECT_THROW(sgutil::Utf8ToUtf16(bytes.c_str()), sgutil::CFormatException);
  }
}

TEST(Utf8ToUtf16, FailureNamesItsFixedSourceAndLine) {
  EXPECT_THAT(
      [] { sgutil::Utf8ToUtf16("\xC3"); },
      testing::ThrowsMessage<sgutil::CFormatException>(
          AllOf(HasSubstr("Badly formatted UTF-8 string!"), HasSubstr("sgutil/utfconvert: 772"))));
}

TEST(Utf8ToUtf16, ZeroTerminatedFormStopsAtTheFirstZeroByte) {
  // The 0xFF after the zero is malformed, so reading past the terminator would throw instead of
  // returning the expected text.
  const char text[] = "a\xC3\xA9\0\xFF";
  EXPECT_EQ(sgutil::Utf8ToUtf16(text), u"a\u00E9");
  // The cast selects the pointer overload; a null pointer converts to empty text.
  EXPECT_EQ(sgutil::Utf8ToUtf16(static_cast<const char*>(nullptr)), u"");
  EXPECT_EQ(sgutil::Utf8ToUtf16(""), u"");
}

TEST(Utf16ToUtf8, EncodesUnitsAndPairsAndRejectsLoneSurrogates) {
  EXPECT_EQ(sgutil::Utf16ToUtf8(u"a\u00E9\u20AC\U0001F600"),
            "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(sgutil::Utf16ToUtf8(u""), "");
  // A high surrogate at the very end is dropped.
  EXPECT_EQ(sgutil::Utf16ToUtf8(std::u16string_view(u"ab\xD800", 3)), "ab");
  // A low surrogate with no high one before it, a high one followed by an ordinary character, and
  // a high one followed by another high one.
  for (std::u16string bad :
       {std::u16string(u"\xDC00"), std::u16string(u"\xD800x"), std::u16string(u"\xD800\xD800x")}) {
    // The lengths are 1, 2 and 3, so the size alone identifies the failing string.
    SCOPED_TRACE(bad.size());
    EXPECT_THAT(
        [&] { sgutil::Utf16ToUtf8(bad); },
        testing::ThrowsMessage<sgutil::CFormatException>(AllOf(
            HasSubstr("Badly formatted UTF-16 string!"), HasSubstr("sgutil/utfconvert: 772"))));
  }
}

}  // namespace

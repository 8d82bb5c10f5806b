/*
 * Checks a printf-style formatter for UTF-16 text that follows the Windows meaning of the
 * conversions, where %s and %c take wide arguments and %S and %C narrow ones. A variadic helper
 * packs the arguments into a va_list and passes a limit on the output length. One test compares
 * results for many conversions, the other checks how output is cut at the limit.
 */
#include "sgutil/internal/wideformat.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "platform/system/utf.h"

namespace {

// The limit comes before the format because va_start needs the last named parameter. The result is
// kept in a local so that va_end runs before the return.
std::u16string FormatLimited(std::size_t limit, const char16_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::u16string text = sgutil::internal::FormatWide(format, arguments, limit);
  va_end(arguments);
  return text;
}

#define FORMAT(...) FormatLimited(8191, __VA_ARGS__)

TEST(WideFormat, ConversionsTakeTheWindowsWideMeanings) {
  // Narrowing drops the high bits: 70000 - 65536 = 4464 for %hd and 300 - 256 = 44 for %hhu. A
  // negative * width aligns left. %n uses up its pointer but writes nothing, so the next %d still
  // gets 5. After an unknown conversion the rest, even a valid %d, is copied as it stands.
  const struct {
    std::u16string actual;
    std::u16string expected;
  } cases[] = {
      {FORMAT(u"plain"), u"plain"},
      {FORMAT(u"100%%"), u"100%"},
      {FORMAT(u"%s and %ls and %ws", u"wide", u"long", u"w"), u"wide and long and w"},
      {FORMAT(u"%S and %hs", "narrow", "short"), u"narrow and short"},
      {FORMAT(u"%c%C%hc", u'\u00e9', 'A', 'b'), u"\u00e9Ab"},
      {FORMAT(u"%d %i %u", -5, 7, 4000000000u), u"-5 7 4000000000"},
      {FORMAT(u"%x %X %08x %#x %o", 255, 255, 0xBEEF, 16, 8), u"ff FF 0000beef 0x10 10"},
      {FORMAT(u"%ld %lld %I64d %I32d", -1L, -2LL, 1LL << 40, 3), u"-1 -2 1099511627776 3"},
      {FORMAT(u"%zu %Iu %hd %hhu", size_t{9}, size_t{10}, 70000, 300), u"9 10 4464 44"},
      {FORMAT(u"%5d|%-5d|%+d", 42, 42, 42), u"   42|42   |+42"},
      {FORMAT(u"%*d|%-*d|%*d", 4, 1, 3, 2, -3, 3), u"   1|2  |3  "},
      {FORMAT(u"%.3f %e %g", 3.14159, 1500.0, 0.5), u"3.142 1.500000e+03 0.5"},
      {FORMAT(u"[%6s][%-6s][%.2s][%.*s]", u"ab", u"ab", u"abcdef", 3, u"abcdef"),
       u"[    ab][ab    ][ab][abc]"},
      {FORMAT(u"%s|%S", static_cast<const char16_t*>(nullptr), static_cast<const char*>(nullptr)),
       u"(null)|(null)"},
      {FORMAT(u"a%nb%d", static_cast<int*>(nullptr), 5), u"ab5"},
      {FORMAT(u"odd %y %d", 1), u"odd %y %d"},
      {FORMAT(u"end %"), u"end %"},
      {FORMAT(u"\U0001F600 %s", u"\U0001F601"), u"\U0001F600 \U0001F601"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.expected));
    EXPECT_EQ(c.actual, c.expected);
  }
}

TEST(WideFormat, OutputStopsAtTheLimit) {
  // The full text abc-def has seven characters; the cut falls inside the second argument.
  EXPECT_EQ(FormatLimited(5, u"%s-%s", u"abc", u"def"), u"abc-d");
  EXPECT_EQ(FormatLimited(3, u"12345"), u"123");
  // A width beyond the limit is cut there and allocates no more.
  EXPECT_EQ(FormatLimited(8191, u"%2147483647d", 1).size(), 8191u);
  // This width does not fit in 32 bits, so reading its digits must not overflow into a small or
  // negative number.
  EXPECT_EQ(FormatLimited(8191, u"%99999999999s", u"x").size(), 8191u);
  EXPECT_EQ(FormatLimited(8191, nullptr), u"");
}

}  // namespace

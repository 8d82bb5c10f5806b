#include "platform/system/utf.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf, RoundTripOfWellFormedText) {
  const std::u16string text = u"A\u00E9\u05D0\u20AC\U0001F600z";
  EXPECT_EQ(platform::ToUtf8(text), "A\xC3\xA9\xD7\x90\xE2\x82\xAC\xF0\x9F\x98\x80z");
  EXPECT_EQ(platform::FromUtf8(platform::ToUtf8(text)), text);
}

// Each maximal piece of a sequence that could still have become well formed
// is one U+FFFD; a byte that no sequence so far can take starts a new piece.
TEST(Utf, IllFormedInputBecomesReplacementCharacters) {
  const struct {
    std::string utf8;
    std::u16string expected;
  } cases[] = {
      {"\x80", u"\uFFFD"},
      {"a\xC3", u"a\uFFFD"},                              // cut off at the end
      {"\xC3(", u"\uFFFD("},                              // continuation missing
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong lead byte
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},            // overlong three-byte form
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xE2\x82\x41", u"\uFFFDA"},                       // a piece of two bytes
      {"\xF0\x9F\x98", u"\uFFFD"},                        // cut off after three bytes
      {"\xFF", u"\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(platform::FromUtf8(c.utf8), c.expected);
  }
  EXPECT_EQ(platform::ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(platform::ToUtf8(u"x\xDC00"), "x\xEF\xBF\xBD");
}

TEST(Utf, LettersAndDigitsOfEveryScriptAreKnownWhateverTheLocale) {
  for (const char16_t unit :
       {u'a', u'Z', u'7', u'\u00E9', u'\u03A9', u'\u0416', u'\u05D0', u'\u4E2D', u'\u0663'}) {
    EXPECT_TRUE(platform::IsLetterOrDigit(unit)) << int(unit);
  }
  for (const char16_t unit : {u' ', u'&', u':', u'_', u'\u00A0', u'\u2026', u'\xD83D', u'\xDE00'}) {
    EXPECT_FALSE(platform::IsLetterOrDigit(unit)) << int(unit);
  }
}

}  // namespace

/*
 * Checks the conversion between Windows paths and the path part of file URLs, together with the
 * substring replacement, URL decoding and letter test that belong to it. Tables fix the exact
 * result in each direction, and a round trip then demands that encoding followed by decoding
 * returns the same path. Decoding is expected to be lenient: malformed escapes stay in the text
 * instead of raising an error.
 */
#include "sgutil/files/fileurl.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/system/utf.h"

namespace fileurl_test {

std::string Narrow(const std::u16string& text) { return platform::ToUtf8(text); }

TEST(ReplaceSubstrings, ReplacesFromTheStartUpToTheCount) {
  // A count of -1 means no limit and 0 replaces nothing. With start 2, the dash at index 1 of
  // a-b-c is skipped and only the one at index 3 changes. An empty search text or a start beyond
  // the end leaves the text alone.
  const struct {
    std::u16string text, search, replacement;
    std::size_t start;
    int maxCount;
    std::u16string expected;
  } cases[] = {
      {u"a-b-c", u"-", u"+", 0, -1, u"a+b+c"}, {u"a-b-c", u"-", u"+", 0, 1, u"a+b-c"},
      {u"a-b-c", u"-", u"+", 0, 0, u"a-b-c"},  {u"a-b-c", u"-", u"+", 2, -1, u"a-b+c"},
      {u"aaa", u"a", u"aa", 0, -1, u"aaaaaa"},  // goes on after the replacement
      {u"%%%", u"%%", u"%25", 0, -1, u"%25%"}, {u"abc", u"", u"x", 0, -1, u"abc"},
      {u"abc", u"b", u"x", 9, -1, u"abc"},     {u"", u"b", u"x", 0, -1, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.text + u" / " + c.search));
    EXPECT_EQ(sgutil::ReplaceSubstrings(c.text, c.search, c.replacement, c.start, c.maxCount),
              c.expected);
  }
}

TEST(PathToFileUrl, EscapesWhatAUrlCannotHold) {
  // A space becomes a plus sign, so a real plus has to become %2B, and a percent sign becomes %25
  // even when it already looks like an escape. Only a letter before the colon makes a drive and
  // earns the leading slash. Characters beyond ASCII stay unescaped.
  const struct {
    std::u16string path;
    std::u16string url;
  } cases[] = {
      {u"C:\\Lib\\a b\\c+d.pub", u"/C:/Lib/a+b/c%2Bd.pub"},
      {u"C:\\100%\\x", u"/C:/100%25/x"},
      {u"C:\\a%20b", u"/C:/a%2520b"},
      {u"\\\\server\\share\\q?a=1&b", u"//server/share/q%3Fa%3D1%26b"},
      {u"1:\\x", u"1:/x"},  // not a drive
      {u"\\tmp\\x#1<2>\"{|}^`", u"/tmp/x%231%3C2%3E%22%7B%7C%7D%5E%60"},
      {u"a\tb\x7F", u"a%09b%7F"},
      {u"caf\u00E9\\\U0001F600", u"caf\u00E9/\U0001F600"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.path));
    EXPECT_EQ(sgutil::PathToFileUrl(c.path), c.url);
  }
}

TEST(FileUrlToPath, DropsTheSlashBeforeADriveAndDecodes) {
  const struct {
    std::u16string url;
    std::u16string path;
  } cases[] = {
      {u"/C:/Lib/a+b/c%2Bd.pub", u"C:\\Lib\\a b\\c+d.pub"},
      {u"/1:/x", u"\\1:\\x"},
      {u"//server/share/q%3Fa%3D1", u"\\\\server\\share\\q?a=1"},
      {u"/C:/caf%C3%A9", u"C:\\caf\u00E9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.url));
    EXPECT_EQ(sgutil::FileUrlToPath(c.url), c.path);
  }
}

// A path survives the trip through its URL form, whatever it holds.
TEST(FileUrl, PathsComeBackUnchanged) {
  // Chosen for what could be decoded once too often: the literal %C3%A9 must not turn into an
  // accented letter, nor a plus into a space. The path file:\x becomes file:/x, one slash short of
  // the prefix that UrlDecode removes.
  const std::u16string paths[] = {
      u"C:\\Lib\\c+d.pub",
      u"C:\\a + b\\c++",
      u"C:\\%2B and %20 and %%",
      u"C:\\100% sure\\x%",
      u"\\\\server\\share\\q?a=1&b=2",
      u"\\tmp\\x#1<2>\"{|}^`~[]",
      u"D:\\caf\u00E9 \U0001F600\\\u00E9%C3%A9",
      u"C:\\tab\there\x01",
      u"file:\\x",
  };
  for (const std::u16string& path : paths) {
    SCOPED_TRACE(Narrow(path));
    EXPECT_EQ(sgutil::FileUrlToPath(sgutil::PathToFileUrl(path)), path);
  }
}

TEST(UrlDecode, DecodesEscapesAndPlusSigns) {
  const struct {
    std::u16string url;
    std::u16string text;
  } cases[] = {
      {u"a+b", u"a b"},
      {u"a%2Bb", u"a+b"},
      {u"%41%62", u"Ab"},
      {u"%e2%82%ac", u"\u20AC"},       // UTF-8
      {u"%E9t%E9", u"\u00E9t\u00E9"},  // single bytes that are not UTF-8
      {u"%C3", u"\u00C3"},
      {u"file://C:/x", u"C:/x"},
      {u"x/file://", u"x/file://"},
      // Malformed escapes stay as they are.
      {u"%", u"%"},
      {u"abc%", u"abc%"},
      {u"abc%4", u"abc%4"},
      {u"%zz%4g", u"%zz%4g"},
      {u"%%41", u"%A"},
      {u"%00", std::u16string(1, u'\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.url));
    EXPECT_EQ(sgutil::UrlDecode(c.url), c.text);
  }
}

TEST(UrlDecode, EveryPrefixOfAnEscapedTextDecodes) {
  // Cut anywhere, an escape at the end must neither be read past nor lost.
  const std::u16string url = u"%E2%82%AC+%2B%4";
  for (std::size_t length = 0; length <= url.size(); ++length) {
    SCOPED_TRACE(length);
    const std::u16string prefix = url.substr(0, length);
    const std::u16string decoded = sgutil::UrlDecode(prefix);
    EXPECT_LE(decoded.size(), prefix.size());
  }
  // The first 8 characters are %E2%82%A. Two bytes of a three-byte sequence are not valid UTF-8,
  // so each becomes its own character, and the unfinished %A is kept.
  EXPECT_EQ(sgutil::UrlDecode(url.substr(0, 8)), u"\u00E2\u0082%A");
}

TEST(IsAsciiLetter, OnlyTheBasicLatinLetters) {
  for (char16_t c : std::u16string(u"AZaz")) EXPECT_TRUE(sgutil::IsAsciiLetter(c)) << char(c);
  // The first four characters are the direct neighbours of A, Z, a and z, which catches a range
  // check that is off by one.
  for (char16_t c : std::u16string(u"@[`{09 \u00E9\u0391")) {
    EXPECT_FALSE(sgutil::IsAsciiLetter(c)) << int(c);
  }
}

}  // namespace fileurl_test

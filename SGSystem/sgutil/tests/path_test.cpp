/*
 * Checks CPath and the long-path helpers on Windows-style paths given as plain text. The simple
 * operations run as one parameterized test: each PathCase names an operation, Apply finds it in a
 * map and turns its result into text, and the test compares that with the expected text.
 * Operations with more arguments, and those that throw, have tests of their own below.
 */
#include "sgutil/files/path.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>

namespace sgutil {
namespace {

// One row: an operation's name, its input and the expected result, all as
// text, so that the whole algebra reads as one table.
struct PathCase {
  // Must be a key of the map in Apply.
  const char* operation;
  std::u16string input;
  std::u16string expected;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of PathCase. It prints the operation's name for a case.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.operation; }

// Digits and the minus sign are ASCII, so widening each char gives the right UTF-16 text.
std::u16string Decimal(int value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

std::u16string Bool(bool value) { return value ? u"true" : u"false"; }

// The map brings functions of different result types to one signature: text passes through,
// numbers go through Decimal and truth values through Bool. A new operation needs an entry here
// before a row can use it.
std::u16string Apply(const std::string& operation, const std::u16string& input) {
  const std::map<std::string, std::function<std::u16string(const std::u16string&)>> operations = {
      {"GetRoot", CPath::GetRoot},
      {"GetDirectory", CPath::GetDirectory},
      {"GetFileTitle", CPath::GetFileTitle},
      {"GetExtension", CPath::GetExtension},
      {"GetFileName", CPath::GetFileName},
      {"GetFolder", CPath::GetFolder},
      {"GetPathWithoutRoot", CPath::GetPathWithoutRoot},
      {"GetLastSegment", CPath::GetLastSegment},
      {"GetUniversalPath", CPath::GetUniversalPath},
      {"GetShellFileTitle", CPath::GetShellFileTitle},
      {"GetDirectoryCount", [](auto& p) { return Decimal(CPath::GetDirectoryCount(p)); }},
      {"IsRelative", [](auto& p) { return Bool(CPath::IsRelative(p)); }},
      {"IsUNC", [](auto& p) { return Bool(CPath::IsUNC(p)); }},
      {"IsRoot", [](auto& p) { return Bool(CPath::IsRoot(p)); }},
      {"HasTrailingBackslash", [](auto& p) { return Bool(CPath::HasTrailingBackslash(p)); }},
      {"IsValidPath", [](auto& p) { return Bool(CPath::IsValidPath(p)); }},
      {"IsValidFileName", [](auto& p) { return Bool(CPath::IsValidFileName(p)); }},
  };
  // An unknown name makes at() throw std::out_of_range, so a misspelt row fails instead of
  // comparing with an empty result.
  return operations.at(operation)(input);
}

class PathAlgebraTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathAlgebraTest, GivesTheExpectedText) {
  EXPECT_EQ(Apply(GetParam().operation, GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathAlgebraTest,
    ::testing::Values(
        PathCase{"GetRoot", u"\\\\server", u""},
        PathCase{"GetRoot", u"\\\\server\\share\\x", u"\\\\server"},
        PathCase{"GetRoot", u"C:\\x", u"C:"}, PathCase{"GetRoot", u"x\\y", u""},
        PathCase{"GetRoot", u"", u""},
        PathCase{"GetDirectory", u"\\\\server\\share\\dir\\f.txt", u"\\share\\dir\\"},
        PathCase{"GetDirectory", u"\\\\server", u""},
        PathCase{"GetDirectory", u"C:\\dir\\f.txt", u"\\dir\\"},
        PathCase{"GetDirectory", u"C:/dir/f.txt", u"/dir/"},
        PathCase{"GetFolder", u"\\\\server\\share\\dir\\f.txt", u"\\\\server\\share\\dir\\"},
        PathCase{"GetFolder", u"C:\\dir\\f.txt", u"C:\\dir\\"},
        PathCase{"GetPathWithoutRoot", u"C:\\dir\\f.txt", u"\\dir\\f.txt"},
        PathCase{"GetFileTitle", u"C:\\dir\\f.txt", u"f"},
        PathCase{"GetFileTitle", u".profile", u""},
        PathCase{"GetExtension", u".profile", u".profile"},
        PathCase{"GetExtension", u"a.b\\c", u""}, PathCase{"GetExtension", u"f.", u"."},
        PathCase{"GetExtension", u"C:\\dir\\f.tar.gz", u".gz"},
        PathCase{"GetFileName", u"C:\\dir\\f.txt", u"f.txt"},
        PathCase{"GetFileName", u"C:f.txt", u"f.txt"},
        PathCase{"GetLastSegment", u"C:\\a\\b\\\\", u"b"},
        PathCase{"GetLastSegment", u"C:\\a\\b", u"b"}, PathCase{"GetLastSegment", u"C:", u"C:"},
        PathCase{"GetLastSegment", u"\\\\\\", u""}, PathCase{"GetLastSegment", u"", u""},
        PathCase{"GetDirectoryCount", u"C:\\a\\b\\f.txt", u"2"},
        PathCase{"GetDirectoryCount", u"C:\\f.txt", u"0"},
        PathCase{"GetDirectoryCount", u"f.txt", u"0"},
        PathCase{"GetDirectoryCount", u"a\\f.txt", u"1"},
        PathCase{"GetDirectoryCount", u"\\\\server\\share\\a\\f.txt", u"2"},
        PathCase{"IsRelative", u"x", u"true"}, PathCase{"IsRelative", u"C:x", u"false"},
        PathCase{"IsRelative", u"\\x", u"false"}, PathCase{"IsRelative", u"/x", u"true"},
        PathCase{"IsRelative", u"a\\b", u"true"}, PathCase{"IsUNC", u"\\\\s", u"true"},
        PathCase{"IsUNC", u"\\\\", u"false"}, PathCase{"IsRoot", u"C:\\", u"true"},
        PathCase{"IsRoot", u"\\\\server\\", u"true"}, PathCase{"IsRoot", u"\\", u"true"},
        PathCase{"IsRoot", u"C:", u"false"}, PathCase{"IsRoot", u"C", u"false"},
        PathCase{"IsRoot", u"\\\\server\\share", u"false"},
        PathCase{"HasTrailingBackslash", u"a\\", u"true"},
        PathCase{"HasTrailingBackslash", u"", u"false"},
        PathCase{"IsValidPath", u"C:\\a/b", u"false"},
        PathCase{"IsValidPath", u"C:\\a\\b", u"true"},
        PathCase{"IsValidPath", u"C:\\a:b", u"false"}, PathCase{"IsValidPath", u"a\tb", u"false"},
        PathCase{"IsValidPath", u"", u"false"},
        PathCase{"IsValidPath", std::u16string(260, u'a'), u"true"},
        PathCase{"IsValidPath", std::u16string(261, u'a'), u"false"},
        PathCase{"IsValidFileName", u"..", u"false"},
        PathCase{"IsValidFileName", u"a.txt", u"true"},
        PathCase{"IsValidFileName", u"a\\b", u"false"},
        PathCase{"IsValidFileName", u"a/b", u"false"},
        PathCase{"IsValidFileName", u"C:a", u"false"}, PathCase{"IsValidFileName", u"a?", u"false"},
        PathCase{"GetUniversalPath", u"Z:\\dir\\f.txt", u"Z:\\dir\\f.txt"},
        PathCase{"GetUniversalPath", u"\\\\s\\share\\f.txt", u"\\\\s\\share\\f.txt"},
        PathCase{"GetShellFileTitle", u"C:\\dir\\f.txt", u"f.txt"},
        PathCase{"GetShellFileTitle", u"C:\\dir\\", u""},
        PathCase{"GetShellFileTitle", u"C:\\dir\\*.txt", u""}));

TEST(Path, SplitPathWritesOnlyTheOutputsAsked) {
  std::u16string drive = u"x";
  std::u16string extension = u"x";
  // Null stands for a part the caller does not want. The two strings start as "x", so the checks
  // show that both were overwritten.
  CPath::SplitPath(u"C:\\dir\\f.txt", &drive, nullptr, nullptr, &extension);
  EXPECT_EQ(drive, u"C:");
  EXPECT_EQ(extension, u".txt");
}

// Directories count from 1; 0 and a number past the last one give empty text rather than an error.
TEST(Path, DirectoryAt) {
  const struct {
    unsigned n;
    std::u16string expected;
  } cases[] = {{0, u""}, {1, u"a"}, {2, u"b"}, {3, u""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(CPath::GetDirectoryAt(u"C:\\a\\b\\f.txt", c.n), c.expected);
  }
  // The share is directory 1 after the server root, which makes dir number 2.
  EXPECT_EQ(CPath::GetDirectoryAt(u"\\\\server\\share\\dir\\f", 2), u"dir");
}

// Joining leaves one backslash between the parts, whether both, one or neither brought it. An
// empty part adds none, and a closing backslash of the name stays.
TEST(Path, Combine) {
  const struct {
    std::u16string folder;
    std::u16string name;
    std::u16string expected;
  } cases[] = {
      {u"A\\", u"\\B", u"A\\B"}, {u"A", u"B", u"A\\B"},         {u"A", u"", u"A"},
      {u"", u"B", u"B"},         {u"C:", u"\\a\\", u"C:\\a\\"}, {u"A\\", u"\\", u"A\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CPath::Combine(c.folder, c.name), c.expected);
  }
}

// Characters not allowed in a file name give way to the replacement, which may be empty or longer
// than one character. Special spaces are treated apart from it: U+00A0 and U+2003 become a plain
// space and U+200B disappears, so the third row gives "a bc" without an underscore.
TEST(Path, MakeValidFileName) {
  const struct {
    std::u16string name;
    std::u16string replacement;
    std::u16string expected;
  } cases[] = {
      {u"a:b", u".", u"a.b"},
      {u"a\u00A0b", u"_", u"a b"},
      {u"a\u2003b\u200Bc", u"_", u"a bc"},
      {u"a/b\\c*?\"<>|", u"", u"abc"},
      {u"x:y:z", u"--", u"x--y--z"},
      {u"a:b", u":", u"a:b"},  // a replacement holding the character ends
      {u"..", u"_", u".."},    // dots alone stay
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CPath::MakeValidFileName(c.name, c.replacement), c.expected);
  }
  EXPECT_EQ(CPath::GetInvalidFileNameChars(), u"/:*?\"<>|\\");
}

TEST(Path, IsSamePathIgnoresCase) {
  // The two spellings also differ in the case of the accented letter, so folding ASCII letters
  // alone would not make them equal.
  EXPECT_TRUE(CPath::IsSamePath(u"C:\\Caf\u00E9\\F.TXT", u"c:\\CAF\u00C9\\f.txt"));
  EXPECT_FALSE(CPath::IsSamePath(u"C:\\a\\f.txt", u"C:\\b\\f.txt"));
}

TEST(Path, NetworkPaths) {
  EXPECT_FALSE(CPath::IsNetworkPath(u""));
  EXPECT_TRUE(CPath::IsNetworkPath(u"\\\\server\\share"));
  EXPECT_FALSE(CPath::IsNetworkPath(u"/tmp"));
  EXPECT_FALSE(CPath::IsNetworkPath(u"C:\\tmp"));
  EXPECT_FALSE(CPath::IsNetworkPath(u"relative"));
  // One leading backslash is not enough; the network path accepted above starts with two.
  EXPECT_FALSE(CPath::IsNetworkPath(u"\\no-drive"));
}

TEST(Path, LongPaths) {
  const std::u16string short200(200, u'a');
  const std::u16string long300(300, u'a');
  // A path of 200 characters comes back unchanged and one of 300 gets the prefix. A path that
  // already has the prefix must not get a second one.
  EXPECT_EQ(MakeLongPath(short200), short200);
  EXPECT_EQ(MakeLongPath(long300), u"\\\\?\\" + long300);
  EXPECT_EQ(MakeLongPath(u"\\\\?\\" + long300), u"\\\\?\\" + long300);
  EXPECT_NO_THROW(ValidatePathLength(std::u16string(260, u'a')));
  // The limit with the prefix includes its four characters: 4 + 32763 = 32767 is the longest
  // accepted, and one more throws below. Without the prefix the limit is 260.
  EXPECT_NO_THROW(ValidatePathLength(u"\\\\?\\" + std::u16string(32763, u'a')));

  const std::u16string tooLong(261, u'a');
  // The message consists of the general line of the logic exception and a line with the offending
  // path, each ended by a carriage return and line feed.
  EXPECT_THAT(
      [&] { ValidatePathLength(tooLong); },
      ::testing::Throws<CPathTooLongException>(::testing::ResultOf(
          [](const CPathTooLongException& e) { return e.GetMessage(); },
          ::testing::Eq(u"A logic exception occurred.\r\n" + tooLong + u" is too long.\r\n"))));
  EXPECT_THROW(ValidatePathLength(u"\\\\?\\" + std::u16string(32764, u'a')), CPathTooLongException);
  // The path alone has 32764 characters, but the prefix brings it to 32768, one over the limit.
  // The exception therefore carries the path with the prefix, not the caller's text.
  const std::u16string huge(32764, u'a');
  EXPECT_THAT([&] { MakeLongPath(huge); },
              ::testing::Throws<CPathTooLongException>(
                  ::testing::ResultOf([](const CPathTooLongException& e) { return e.GetPath(); },
                                      ::testing::Eq(u"\\\\?\\" + huge))));
}

}  // namespace
}  // namespace sgutil

/*
 * Checks how the platform layer imitates Windows directory calls over the host's file system:
 * wildcard matching, searches, attributes of paths and the making of folders. The wildcard test
 * needs no files; the others share a fixture that builds a small tree before each test and turns
 * names below it into Windows paths. A search runs as Start, which gives the first entry, then
 * Next until it reports that no files are left. Most expectations are tables whose rows are traced
 * by name or path, so a failure shows which row broke.
 */
#include "platform/files/directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/filesystem.h"
#include "platform/system/errors.h"
#include "platform/system/utf.h"
#include "testenvironment/temporaryfolder.h"

namespace {

namespace fs = std::filesystem;

// The rows fix where matching differs from a plain glob: "*.*" also takes a name without a dot,
// and case is ignored beyond ASCII too. The pattern has to cover the whole name, so "*.txt" leaves
// out "a.txt.bak". The row of many stars looks for a b that the long run of a's does not have; a
// matcher that tried every way of sharing out the letters would hardly come to an end.
TEST(MatchesSearchPattern, FollowsTheWindowsWildcards) {
  const struct {
    std::u16string pattern;
    std::u16string name;
    bool matches;
  } cases[] = {
      {u"*.*", u"abc", true},
      {u"*.*", u".hidden", true},
      {u"*", u"a.b", true},
      {u"*.txt", u"A.TXT", true},
      {u"*.txt", u"a.b.txt", true},
      {u"*.txt", u"a.txt.bak", false},
      {u"*.txt", u"txt", false},
      {u"a?c", u"abc", true},
      {u"a?c", u"ac", false},
      {u"a?c", u"a.c", false},         // "?" never takes a dot
      {u"abc?", u"abc", true},         // nor anything at the end
      {u"ab??.txt", u"ab.txt", true},  // or before a dot
      {u"ab??.txt", u"abc.txt", true},
      {u"ab??.txt", u"abcde.txt", false},
      {u"a.*", u"a", true},  // a dot before a wildcard matches the end
      {u"a.*", u"a.b", true},
      {u"a.*", u"ab", false},
      {u"a.b", u"a", false},
      {u"Caf\u00E9*", u"CAF\u00C9S", true},
      {u"a*b*c", u"aXbYc", true},
      {u"a*b*c", u"aXbY", false},
      {u"*a*a*a*a*a*b", u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {u"", u"a", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.pattern + u" / " + c.name));
    EXPECT_EQ(platform::MatchesSearchPattern(c.pattern, c.name), c.matches);
  }
}

class DirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(m_root / "Sub");
    std::ofstream(m_root / "b.txt") << "12345";
    std::ofstream(m_root / "A.txt") << "1";
    std::ofstream(m_root / ".hidden");
    std::ofstream(m_root / "readonly.dat") << "xy";
    // Comes after the writing: the temporary stream has closed the file by the end of its
    // statement, and an ordinary user could not open it for writing once the permission is gone.
    fs::permissions(m_root / "readonly.dat", fs::perms::owner_read | fs::perms::group_read);
  }
  // The Windows form of a path below the folder.
  std::u16string Windows(const std::string& relative) const { return m_folder.Windows(relative); }

  // Suits only patterns that match something. When Start fails, the loop is skipped and its error,
  // such as kErrorFileNotFound for no match, fails the expectation below.
  std::vector<platform::FindData> SearchAll(const std::string& pattern) {
    std::vector<platform::FindData> found;
    platform::DirectorySearch search;
    platform::FindData data;
    uint32_t error = search.Start(Windows(pattern), data);
    while (error == platform::kErrorSuccess) {
      found.push_back(data);
      error = search.Next(data);
    }
    // An EXPECT because the ASSERT macros return without a value, which a function returning a
    // vector does not allow.
    EXPECT_EQ(error, platform::kErrorNoMoreFiles);
    return found;
  }

  testenvironment::CTemporaryFolder m_folder;
  // Has to stay below m_folder, since members are initialized in the order of their declaration
  // and this one reads the folder's path.
  const fs::path m_root = m_folder.Root();
};

// The order ignores case: "readonly.dat" comes before "Sub", while by character codes "Sub" would
// come even before "b.txt". The sizes are the bytes that SetUp wrote, and folders count as 0.
TEST_F(DirectoryTest, SearchGivesEntriesInNtfsOrderWithTheirAttributes) {
  using platform::kAttributeArchive;
  using platform::kAttributeDirectory;
  using platform::kAttributeHidden;
  using platform::kAttributeReadOnly;
  const struct {
    std::u16string name;
    uint32_t attributes;
    uint64_t size;
  } expected[] = {
      {u".", kAttributeDirectory, 0},
      {u"..", kAttributeDirectory, 0},
      {u".hidden", kAttributeArchive | kAttributeHidden, 0},
      {u"A.txt", kAttributeArchive, 1},
      {u"b.txt", kAttributeArchive, 5},
      {u"readonly.dat", kAttributeArchive | kAttributeReadOnly, 2},
      {u"Sub", kAttributeDirectory, 0},
  };
  const std::vector<platform::FindData> found = SearchAll("*");
  // Stops the test on a mismatch, as the loop below indexes expected by the size of found.
  ASSERT_EQ(found.size(), std::size(expected));
  for (std::size_t i = 0; i < found.size(); ++i) {
    SCOPED_TRACE(platform::ToUtf8(expected[i].name));
    EXPECT_EQ(found[i].name, expected[i].name);
    EXPECT_EQ(found[i].attributes, expected[i].attributes);
    EXPECT_EQ(found[i].size, expected[i].size);
    EXPECT_TRUE(found[i].alternateName.empty());
  }
}

TEST_F(DirectoryTest, SearchMatchesThePatternIgnoringCaseInAFolderFoundIgnoringCase) {
  const std::vector<platform::FindData> found = SearchAll("*.TXT");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].name, u"A.txt");
  EXPECT_EQ(found[1].name, u"b.txt");

  std::ofstream(m_root / "Sub" / "inner.pub");
  // "SUB" has to lead to the folder created as "Sub", so case is ignored in the folder part as
  // well as in the pattern.
  const std::vector<platform::FindData> inner = SearchAll("SUB/*.pub");
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_EQ(inner[0].name, u"inner.pub");
}

// A folder that exists but holds no match gives "file not found"; a parent that is missing, or is
// a file like b.txt, gives "path not found". After each failed Start, Next has nothing to go on
// with and reports the end.
TEST_F(DirectoryTest, SearchFailuresCarryWindowsErrors) {
  const struct {
    std::u16string searchPath;
    uint32_t error;
  } cases[] = {
      {Windows("*.none"), platform::kErrorFileNotFound},
      {Windows("Sub") + u"\\", platform::kErrorFileNotFound},  // empty pattern
      {Windows("missing\\*"), platform::kErrorPathNotFound},
      {Windows("b.txt\\*"), platform::kErrorPathNotFound},
      {Windows("a|b"), platform::kErrorInvalidName},
      {Windows("a:b"), platform::kErrorInvalidName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.searchPath));
    platform::DirectorySearch search;
    platform::FindData data;
    EXPECT_EQ(search.Start(c.searchPath, data), c.error);
    EXPECT_EQ(search.Next(data), platform::kErrorNoMoreFiles);
  }
}

TEST_F(DirectoryTest, CloseEndsASearch) {
  platform::DirectorySearch search;
  platform::FindData data;
  // Takes only the first of the seven entries, so the end reported after Close cannot come from a
  // search that ran out.
  ASSERT_EQ(search.Start(Windows("*"), data), platform::kErrorSuccess);
  search.Close();
  EXPECT_EQ(search.Next(data), platform::kErrorNoMoreFiles);
}

TEST_F(DirectoryTest, FileAttributesOfPaths) {
  const struct {
    std::u16string path;
    uint32_t error;
    uint32_t attributes;
  } cases[] = {
      {Windows("B.TXT"), platform::kErrorSuccess, platform::kAttributeArchive},
      {Windows("sub"), platform::kErrorSuccess, platform::kAttributeDirectory},
      {Windows(".hidden"), platform::kErrorSuccess,
       platform::kAttributeArchive | platform::kAttributeHidden},
      {Windows("missing.txt"), platform::kErrorFileNotFound, platform::kInvalidFileAttributes},
      {Windows("missing\\x.txt"), platform::kErrorPathNotFound, platform::kInvalidFileAttributes},
      {u"", platform::kErrorPathNotFound, platform::kInvalidFileAttributes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.path));
    // Zero is expected by no row, so a call that left the output untouched, on failure too, would
    // be noticed.
    uint32_t attributes = 0;
    EXPECT_EQ(platform::GetFileAttributes(c.path, attributes), c.error);
    EXPECT_EQ(attributes, c.attributes);
  }
}

// The rows depend on their order: the first makes "new", which the second then meets as "NEW". A
// file of the same name also counts as existing, and a missing parent is not made along the way.
TEST_F(DirectoryTest, CreateDirectoryMakesOneFolder) {
  const struct {
    std::u16string path;
    uint32_t error;
  } cases[] = {
      {Windows("new"), platform::kErrorSuccess},
      {Windows("NEW"), platform::kErrorAlreadyExists},
      {Windows("b.txt"), platform::kErrorAlreadyExists},
      {Windows("missing\\x"), platform::kErrorPathNotFound},
      {u"", platform::kErrorPathNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.path));
    EXPECT_EQ(platform::CreateDirectory(c.path), c.error);
  }
  EXPECT_TRUE(fs::is_directory(m_root / "new"));
}

}  // namespace

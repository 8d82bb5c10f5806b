/*
 * Checks how Windows-style paths are turned into Linux paths and back, and how a stored path finds
 * a file whose name differs in case. The conversion tests work on text alone, while the
 * ResolvePath tests build a small tree and look names up in it. Further tests ask whether
 * something could be created in a folder and whether a path lies on a network file system,
 * including paths that do not exist yet.
 */
#include "platform/files/filesystem.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/utf.h"
#include "testenvironment/temporaryfolder.h"

namespace {

namespace fs = std::filesystem;

TEST(ToNativePath, WindowsFormsBecomeLinuxPaths) {
  // The drive letter is dropped, so "C:\\Lib" becomes absolute and "c:Lib" relative. The row with
  // an embedded NUL passes its length, 5, because the string would otherwise end at the NUL before
  // reaching the conversion; the result is cut there.
  const struct {
    std::u16string input;
    std::string expected;
  } cases[] = {
      {u"", ""},
      {u"/usr/share/x.txt", "/usr/share/x.txt"},
      {u"Lib\\Bibles\\x.pub", "Lib/Bibles/x.pub"},
      {u"C:\\Lib\\x.pub", "/Lib/x.pub"},
      {u"c:Lib\\x.pub", "Lib/x.pub"},
      {u"\\\\?\\C:\\Lib\\x.pub", "/Lib/x.pub"},
      {u"\\\\?\\UNC\\server\\share\\x", "//server/share/x"},
      {u"\\\\server\\share\\x", "//server/share/x"},
      {u"dir\\", "dir/"},
      {u"1:\\x", "1:/x"},  // not a drive
      {std::u16string(u"a\\b\0c", 5), "a/b"},
      {u"caf\u00E9\\\U0001F600", "caf\xC3\xA9/\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(platform::ToNativePath(c.input), c.expected);
    EXPECT_EQ(platform::ToNativePathText(c.input), platform::FromUtf8(c.expected));
  }
}

// For a path that doesn't exist the answer comes from its closest existing ancestor:
// "not/yet/there" is judged by the temporary folder, "closed/not/yet" by "closed". If that
// ancestor is a plain file, the answer is no, even for root.
TEST(CanCreateIn, AsksTheNearestFolderThatExists) {
  testenvironment::CTemporaryFolder folder;
  std::filesystem::create_directories(folder.Native("closed"));
  std::filesystem::permissions(folder.Native("closed"), std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_exec);
  const bool root = ::geteuid() == 0;  // root writes in any folder of a writable file system
  folder.Put("file", "x");
  const struct {
    std::string folder;
    bool can;
  } cases[] = {
      {folder.Native("").string(), true},       {folder.Native("not/yet/there").string(), true},
      {folder.Native("closed").string(), root}, {folder.Native("closed/not/yet").string(), root},
      {folder.Native("file").string(), false},  {folder.Native("file/below").string(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(platform::CanCreateIn(c.folder), c.can);
  }
  std::filesystem::permissions(folder.Native("closed"), std::filesystem::perms::owner_all);
}

// No drive letter is added, so a path can go both ways without loss; each row is checked in both
// directions.
TEST(FromNativePath, GivesTheWindowsFormThatToNativePathUndoes) {
  const struct {
    std::string native;
    std::u16string windows;
  } cases[] = {
      {"", u""},
      {"/", u"\\"},
      {"/tmp/", u"\\tmp\\"},
      {"/usr/lib/caf\xC3\xA9.so", u"\\usr\\lib\\caf\u00E9.so"},
      {"relative/x", u"relative\\x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.native);
    EXPECT_EQ(platform::FromNativePath(c.native), c.windows);
    EXPECT_EQ(platform::ToNativePath(c.windows), c.native);
  }
}

class ResolvePathTest : public ::testing::Test {
 protected:
  // Names mix upper and lower case and include a non-ASCII letter, so that lookups have something
  // to correct.
  void SetUp() override {
    fs::create_directories(m_root / "Library" / "Caf\xC3\xA9");
    std::ofstream(m_root / "Library" / "Caf\xC3\xA9" / "Bible.PUB") << "x";
    std::ofstream(m_root / "Library" / "readme.txt") << "x";
  }
  // Builds a full Windows path from a relative one; the added "C:" has to be dropped again by the
  // code under test.
  std::u16string Windows(const std::string& relative) const {
    std::u16string path = platform::FromUtf8(m_root.string() + "/" + relative);
    for (char16_t& c : path) {
      if (c == u'/') c = u'\\';
    }
    return u"C:" + path;
  }

  testenvironment::CTemporaryFolder m_folder;
  const fs::path m_root = m_folder.Root();
};

TEST_F(ResolvePathTest, FindsFilesWhoseNamesDifferInCase) {
  // Each part that exists takes its spelling from the disk, and from the first missing part on the
  // stored spelling is kept. The bytes C3 89 and C3 A9 are É and é, so case folding has to reach
  // beyond ASCII. "." and ".." stay in the result.
  const struct {
    std::string stored;
    std::string onDisk;
  } cases[] = {
      {"Library/Caf\xC3\xA9/Bible.PUB", "Library/Caf\xC3\xA9/Bible.PUB"},  // exact
      {"library/CAF\xC3\x89/bible.pub", "Library/Caf\xC3\xA9/Bible.PUB"},
      {"LIBRARY/README.TXT", "Library/readme.txt"},
      {"library/./caf\xC3\xA9/../README.txt", "Library/./Caf\xC3\xA9/../readme.txt"},
      {"library/new.txt", "Library/new.txt"},  // not there yet: its folder is found
      {"library/missing/x.txt", "Library/missing/x.txt"},
      {"library/", "Library/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(platform::ResolvePath(Windows(c.stored)), (m_root / c.onDisk).string());
  }
}

TEST_F(ResolvePathTest, ChoosesTheFirstOfSeveralCaseVariants) {
  // Now README.txt and readme.txt both match and neither exactly. Directory listings have no fixed
  // order, so a fixed choice is needed: 'R' (0x52) sorts before 'r' (0x72).
  std::ofstream(m_root / "Library" / "README.txt") << "x";
  EXPECT_EQ(platform::ResolvePath(Windows("library/Readme.TXT")),
            (m_root / "Library" / "README.txt").string());
}

TEST_F(ResolvePathTest, RelativePathsResolveFromTheCurrentDirectory) {
  // The current directory belongs to the whole process, so it is restored for later tests; the
  // check between is EXPECT so that a failure doesn't skip that. The result stays relative.
  const fs::path saved = fs::current_path();
  fs::current_path(m_root);
  EXPECT_EQ(platform::ResolvePath(u"LIBRARY\\readme.TXT"), "Library/readme.txt");
  fs::current_path(saved);
}

// Assumes that /tmp is on a local file system.
TEST(IsOnNetworkFileSystem, LocalFoldersAreNot) {
  EXPECT_FALSE(platform::IsOnNetworkFileSystem("/tmp"));
  EXPECT_FALSE(platform::IsOnNetworkFileSystem("/tmp/does/not/exist"));
  EXPECT_FALSE(platform::IsOnNetworkFileSystem(""));
}

}  // namespace

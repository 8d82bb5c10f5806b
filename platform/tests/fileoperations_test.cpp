/*
 * Checks copying, moving, deleting and creating files through Windows paths, and the Windows error
 * codes these operations return. Each test starts with the same small folder, acts on it through
 * the platform functions, then looks at the result with the standard library or stat, so the code
 * under test does not vouch for itself. Open handles made with Hold stand for other users of a
 * file and show which share modes block an operation. Refusals are mostly followed by a look at
 * the files, which must be unchanged.
 */
#include "platform/files/fileoperations.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/files/file.h"
#include "platform/files/filesystem.h"
#include "platform/system/clock.h"
#include "platform/system/errors.h"
#include "platform/system/utf.h"
#include "testenvironment/temporaryfolder.h"

namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so comparing with expected text also fails
// when the file is missing.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held; the temporary stream closes before the function returns.
void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class FileOperationsTest : public ::testing::Test {
 protected:
  // The tests rely on these three entries and their exact contents; names such as x.bin and
  // missing are left free for destinations and failures.
  void SetUp() override {
    fs::create_directory(m_root / "folder");
    WriteAll(m_root / "source.bin", "source bytes");
    WriteAll(m_root / "other.bin", "other bytes");
  }
  std::u16string Windows(const std::string& relative) const { return m_folder.Windows(relative); }

  // A handle on a file as another user of it would hold one.
  platform::File Hold(const std::string& relative, uint32_t access, uint32_t share) {
    platform::FileOpenOptions options;
    options.access = access;
    options.share = share;
    platform::File file;
    EXPECT_EQ(platform::File::Open(Windows(relative), options, file), platform::kErrorSuccess);
    return file;
  }

  testenvironment::CTemporaryFolder m_folder;
  const fs::path m_root = m_folder.Root();
};

TEST_F(FileOperationsTest, CopyTakesBytesPermissionsAndLastWriteTime) {
  // More than one chunk of the copy loop, and not a multiple of it.
  std::string bytes(3 * (1 << 20) + 7, '\0');
  // i * 31 alone repeats every 256 bytes, so chunks written in the wrong order would look the
  // same. Adding i / 977 shifts it: byte 0 is 0, while the byte at 1 MiB is 1048576 / 977 = 1073,
  // which is 49 modulo 256.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + i / 977);
  WriteAll(m_root / "big.bin", bytes);
  // Comes after the write, since the file has no write permission from here on. The times are set
  // last because writing would move the last write time.
  fs::permissions(m_root / "big.bin", fs::perms::owner_read | fs::perms::group_read);
  // The first entry is the access time, the second the last write time. Its nanoseconds are a
  // multiple of 100, the step of a Windows file time, so no rounding can blur the comparison.
  const struct timespec times[2] = {{1000, 0}, {1600000000, 123456700}};
  ASSERT_EQ(utimensat(AT_FDCWD, (m_root / "big.bin").c_str(), times, 0), 0);

  ASSERT_EQ(platform::CopyFile(Windows("BIG.BIN"), Windows("copy.bin"), true),
            platform::kErrorSuccess);
  EXPECT_EQ(ReadAll(m_root / "copy.bin"), bytes);
  struct stat info;
  ASSERT_EQ(stat((m_root / "copy.bin").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0440u);
  EXPECT_EQ(info.st_mtim.tv_sec, 1600000000);
  EXPECT_EQ(info.st_mtim.tv_nsec, 123456700);
}

// The last argument true means fail if the destination exists; false lets the copy replace its
// contents.
TEST_F(FileOperationsTest, CopyOverAnExistingFileOnlyWhenAsked) {
  EXPECT_EQ(platform::CopyFile(Windows("source.bin"), Windows("other.bin"), true),
            platform::kErrorFileExists);
  EXPECT_EQ(ReadAll(m_root / "other.bin"), "other bytes");
  EXPECT_EQ(platform::CopyFile(Windows("source.bin"), Windows("other.bin"), false),
            platform::kErrorSuccess);
  EXPECT_EQ(ReadAll(m_root / "other.bin"), "source bytes");
}

TEST_F(FileOperationsTest, CopyFailuresLeaveTheFilesAlone) {
  // The copies run with replacing allowed, so an existing destination is not itself the reason for
  // a refusal. A missing last name and a missing folder give different errors. No row may leave
  // x.bin behind, which is checked after the loop.
  const struct {
    const char* label;
    std::u16string source;
    std::u16string destination;
    uint32_t error;
  } cases[] = {
      {"onto itself", Windows("source.bin"), Windows("source.bin"),
       platform::kErrorSharingViolation},
      {"missing source", Windows("missing.bin"), Windows("x.bin"), platform::kErrorFileNotFound},
      {"missing folder", Windows("source.bin"), Windows("missing\\x.bin"),
       platform::kErrorPathNotFound},
      {"folder as source", Windows("folder"), Windows("x.bin"), platform::kErrorAccessDenied},
      {"folder as destination", Windows("source.bin"), Windows("folder"),
       platform::kErrorAccessDenied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(platform::CopyFile(c.source, c.destination, false), c.error);
  }
  EXPECT_EQ(ReadAll(m_root / "source.bin"), "source bytes");
  EXPECT_FALSE(fs::exists(m_root / "x.bin"));
}

TEST_F(FileOperationsTest, CopyRespectsAWriterOfTheSource) {
  // This handle shares everything, so the refusal comes from the copy's side: it does not accept a
  // writer on the file it reads.
  platform::File writer = Hold("source.bin", platform::kFileWrite,
                               platform::kFileRead | platform::kFileWrite | platform::kFileDelete);
  EXPECT_EQ(platform::CopyFile(Windows("source.bin"), Windows("x.bin"), true),
            platform::kErrorSharingViolation);
  writer.Close();
  EXPECT_EQ(platform::CopyFile(Windows("source.bin"), Windows("x.bin"), true),
            platform::kErrorSuccess);
}

TEST_F(FileOperationsTest, MoveRenamesButNeverReplaces) {
  EXPECT_EQ(platform::MoveFile(Windows("source.bin"), Windows("other.bin")),
            platform::kErrorAlreadyExists);
  EXPECT_EQ(ReadAll(m_root / "other.bin"), "other bytes");
  // The upper-case source name has to find source.bin, and the destination lies in another folder.
  // The file is put there before the folder itself is renamed, so the next move also shows that a
  // folder takes its contents along.
  EXPECT_EQ(platform::MoveFile(Windows("SOURCE.BIN"), Windows("folder\\moved.bin")),
            platform::kErrorSuccess);
  EXPECT_FALSE(fs::exists(m_root / "source.bin"));
  EXPECT_EQ(ReadAll(m_root / "folder" / "moved.bin"), "source bytes");
  EXPECT_EQ(platform::MoveFile(Windows("folder"), Windows("renamed")), platform::kErrorSuccess);
  EXPECT_TRUE(fs::exists(m_root / "renamed" / "moved.bin"));

  EXPECT_EQ(platform::MoveFile(Windows("missing.bin"), Windows("x.bin")),
            platform::kErrorFileNotFound);
  EXPECT_EQ(platform::MoveFile(Windows("other.bin"), Windows("missing\\x.bin")),
            platform::kErrorPathNotFound);
}

// The contents come from the source but the permissions stay those of the replaced file:
// source.bin is 0600, other.bin is 0644, and the result must be 0644.
TEST_F(FileOperationsTest, MoveReplacingPutsTheSourceInTheDestinationsPlace) {
  fs::permissions(m_root / "other.bin", fs::perms::owner_read | fs::perms::owner_write |
                                            fs::perms::group_read | fs::perms::others_read);
  fs::permissions(m_root / "source.bin", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(platform::MoveFileReplacing(Windows("source.bin"), Windows("other.bin")),
            platform::kErrorSuccess);
  EXPECT_FALSE(fs::exists(m_root / "source.bin"));
  EXPECT_EQ(ReadAll(m_root / "other.bin"), "source bytes");
  EXPECT_EQ(fs::status(m_root / "other.bin").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);

  // Without a file to replace it is a plain rename.
  EXPECT_EQ(platform::MoveFileReplacing(Windows("other.bin"), Windows("folder\\new.bin")),
            platform::kErrorSuccess);
  EXPECT_EQ(ReadAll(m_root / "folder" / "new.bin"), "source bytes");
}

TEST_F(FileOperationsTest, MoveReplacingRefusesAndLeavesBothFiles) {
  WriteAll(m_root / "locked.bin", "locked bytes");
  // Without a write bit the file must not be replaced. A Linux rename asks only for rights in the
  // folder, so the refusal has to come from looking at the file itself.
  fs::permissions(m_root / "locked.bin", fs::perms::owner_read | fs::perms::group_read);
  const struct {
    std::string source, destination;
    uint32_t error;
  } cases[] = {
      {"source.bin", "locked.bin", platform::kErrorAccessDenied},
      {"source.bin", "folder", platform::kErrorAccessDenied},
      {"folder", "other.bin", platform::kErrorAccessDenied},
      {"missing.bin", "other.bin", platform::kErrorFileNotFound},
      {"source.bin", "missing\\x.bin", platform::kErrorPathNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source + " -> " + c.destination);
    EXPECT_EQ(platform::MoveFileReplacing(Windows(c.source), Windows(c.destination)), c.error);
  }
  EXPECT_EQ(ReadAll(m_root / "source.bin"), "source bytes");
  EXPECT_EQ(ReadAll(m_root / "other.bin"), "other bytes");
  EXPECT_EQ(ReadAll(m_root / "locked.bin"), "locked bytes");

  // A handle that refuses deletion keeps either file in place.
  {
    // Here the destination is held and in the next block the source. Separate scopes keep one
    // holder at a time, so each refusal is tied to its own file.
    platform::File holder =
        Hold("other.bin", platform::kFileRead, platform::kFileRead | platform::kFileWrite);
    EXPECT_EQ(platform::MoveFileReplacing(Windows("source.bin"), Windows("other.bin")),
              platform::kErrorSharingViolation);
  }
  {
    platform::File holder =
        Hold("source.bin", platform::kFileRead, platform::kFileRead | platform::kFileWrite);
    EXPECT_EQ(platform::MoveFileReplacing(Windows("source.bin"), Windows("other.bin")),
              platform::kErrorSharingViolation);
  }
  EXPECT_EQ(ReadAll(m_root / "source.bin"), "source bytes");
  EXPECT_EQ(ReadAll(m_root / "other.bin"), "other bytes");
}

TEST_F(FileOperationsTest, MoveAndDeleteRespectHandlesThatRefuseDeletion) {
  platform::File holder =
      Hold("source.bin", platform::kFileRead, platform::kFileRead | platform::kFileWrite);
  EXPECT_EQ(platform::MoveFile(Windows("source.bin"), Windows("x.bin")),
            platform::kErrorSharingViolation);
  EXPECT_EQ(platform::DeleteFile(Windows("source.bin")), platform::kErrorSharingViolation);
  EXPECT_TRUE(fs::exists(m_root / "source.bin"));

  // With deletion shared, the name disappears at once even though this handle is still open.
  platform::File sharer = Hold("other.bin", platform::kFileRead,
                               platform::kFileRead | platform::kFileWrite | platform::kFileDelete);
  EXPECT_EQ(platform::DeleteFile(Windows("other.bin")), platform::kErrorSuccess);
  EXPECT_FALSE(fs::exists(m_root / "other.bin"));
}

TEST_F(FileOperationsTest, MoveAcrossFileSystemsCopiesAFile) {
  // /dev/shm is a memory file system; elsewhere it may be the same one.
  struct stat here;
  // Two paths lie on the same file system when their st_dev values are equal. In that case a move
  // would be a plain rename and the copying path would go untested, so the test is skipped.
  struct stat there;
  if (stat(m_root.c_str(), &here) != 0 || stat("/dev/shm", &there) != 0 ||
      here.st_dev == there.st_dev) {
    GTEST_SKIP() << "no second file system to move to";
  }
  // mkdtemp replaces the six X characters in place, so the string must be writable and holds the
  // real folder name only after the call.
  std::string pattern = "/dev/shm/sgfileops-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path elsewhere = pattern;
  const std::u16string target = platform::FromNativePath((elsewhere / "moved.bin").string());
  // A rename can't cross file systems, so the file has to be copied and its source removed. A
  // folder is not carried over this way and reports kErrorNotSameDevice below.
  EXPECT_EQ(platform::MoveFile(Windows("source.bin"), target), platform::kErrorSuccess);
  EXPECT_FALSE(fs::exists(m_root / "source.bin"));
  EXPECT_EQ(ReadAll(elsewhere / "moved.bin"), "source bytes");
  EXPECT_EQ(platform::MoveFile(Windows("other.bin"), target), platform::kErrorAlreadyExists);
  EXPECT_EQ(platform::MoveFile(Windows("folder"),
                               platform::FromNativePath((elsewhere / "folder").string())),
            platform::kErrorNotSameDevice);
  // This folder lies outside m_folder, so the test has to remove it. The checks above are EXPECT,
  // not ASSERT, so that a failed one still reaches this line.
  fs::remove_all(elsewhere);
}

TEST_F(FileOperationsTest, DeleteFailures) {
  // A missing file in an existing folder and a file in a missing folder are told apart. A folder
  // is refused rather than removed, which the check after the loop confirms.
  const struct {
    std::u16string path;
    uint32_t error;
  } cases[] = {
      {Windows("missing.bin"), platform::kErrorFileNotFound},
      {Windows("missing\\x.bin"), platform::kErrorPathNotFound},
      {Windows("folder"), platform::kErrorAccessDenied},
      {u"", platform::kErrorPathNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.path));
    EXPECT_EQ(platform::DeleteFile(c.path), c.error);
  }
  EXPECT_TRUE(fs::is_directory(m_root / "folder"));
}

TEST_F(FileOperationsTest, UniqueFilesAreNewEmptyAndPrivate) {
  std::u16string first;
  std::u16string second;
  ASSERT_EQ(platform::CreateUniqueFile(Windows(""), u"FENK", first), platform::kErrorSuccess);
  ASSERT_EQ(platform::CreateUniqueFile(Windows(""), u"FENK", second), platform::kErrorSuccess);
  EXPECT_NE(first, second);
  for (const std::u16string& name : {first, second}) {
    SCOPED_TRACE(platform::ToUtf8(name));
    // Four characters of prefix, six that vary and four of ".tmp" make 14. Only the bare name is
    // returned, so the folder has to be put in front of it to reach the file.
    EXPECT_EQ(name.size(), 14u);
    EXPECT_TRUE(name.starts_with(u"FENK"));
    EXPECT_TRUE(name.ends_with(u".tmp"));
    const fs::path path = m_root / platform::ToUtf8(name);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }

  std::u16string name;
  EXPECT_EQ(platform::CreateUniqueFile(Windows("missing"), u"FENK", name),
            platform::kErrorPathNotFound);
  // A prefix containing a path would place the file outside the given folder, so it is refused.
  // The name must still be empty after both failures.
  EXPECT_EQ(platform::CreateUniqueFile(Windows(""), u"../FENK", name), platform::kErrorInvalidName);
  EXPECT_TRUE(name.empty());
}

// A Windows file time counts steps of 100 ns from the year 1601, which is 11644473600 seconds
// before the Unix epoch. The last write time below becomes (1600000000 + 11644473600) * 10000000 +
// 1234567 = 132444736001234567.
TEST_F(FileOperationsTest, FileTimesAreWindowsFileTimes) {
  const struct timespec times[2] = {{1500000000, 250000000}, {1600000000, 123456700}};
  ASSERT_EQ(utimensat(AT_FDCWD, (m_root / "source.bin").c_str(), times, 0), 0);
  platform::FileTimes fileTimes;
  ASSERT_EQ(platform::GetFileTimes(Windows("Source.bin"), fileTimes), platform::kErrorSuccess);
  EXPECT_EQ(fileTimes.lastAccess, platform::FileTimeFromUnixTime(1500000000, 250000000));
  EXPECT_EQ(fileTimes.lastWrite, platform::FileTimeFromUnixTime(1600000000, 123456700));
  // utimensat sets only the access and last write times, so the creation time can't be predicted
  // and is merely required to be there.
  EXPECT_NE(fileTimes.creation, 0u);

  // Reuses the filled structure on purpose: a failed call must clear the old times instead of
  // leaving them to be mistaken for an answer.
  EXPECT_EQ(platform::GetFileTimes(Windows("missing.bin"), fileTimes),
            platform::kErrorFileNotFound);
  EXPECT_EQ(fileTimes.lastWrite, 0u);
}

}  // namespace

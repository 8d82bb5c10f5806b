/*
 * Exercises the file system functions of sgutil against real files and checks that they behave in
 * the Windows manner: backslash paths, names matched without regard to case, sharing rules and
 * GetLastError numbers. The fixture gives each test a small temporary folder, which tests reach by
 * two routes. Paths in Windows form go to the functions under test, while the native path lets
 * std::filesystem and POSIX calls prepare files or confirm results independently. Directory walks
 * report to one of two processors, which record what they are handed so that the test can compare
 * it afterwards.
 */
#include "sgutil/files/filesystem.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/filesystem.h"
#include "platform/system/utf.h"
#include "sgutil/files/path.h"
#include "testenvironment/temporaryfolder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

std::string Narrow(const std::u16string& text) { return platform::ToUtf8(text); }

// What a walk hands its processor, as text: one name per item, then "end".
class RecordingProcessor : public sgutil::IDirectoryItemProcessor {
 public:
  // A negative count means the walk is never stopped. With 1, the first item makes the event count
  // 1, and since 1 < 1 is false the answer is false at once.
  explicit RecordingProcessor(int answerFalseAfter = -1) : m_answerFalseAfter(answerFalseAfter) {}

  bool ProcessItem(const sgutil::ISystemDirectoryItemInfo& item) override {
    m_events.push_back(Narrow(item.GetName()));
    m_folders.push_back(item.GetDirectoryPath());
    return m_answerFalseAfter < 0 || static_cast<int>(m_events.size()) < m_answerFalseAfter;
  }
  // Shares the list with the item names, so a test sees both whether the walk finished and that it
  // did so after the last item.
  void EnumerationFinished() override { m_events.push_back("end"); }

  const std::vector<std::string>& Events() const { return m_events; }
  const std::vector<std::u16string>& Folders() const { return m_folders; }

 private:
  int m_answerFalseAfter;
  std::vector<std::string> m_events;
  std::vector<std::u16string> m_folders;
};

// Remembers what an item says of itself while the walk runs.
class ItemCapture : public sgutil::IDirectoryItemProcessor {
 public:
  struct Item {
    std::u16string name;
    std::u16string shortName;
    uint32_t size;
    bool archive, directory, hidden, readOnly, system, temporary;
  };

  bool ProcessItem(const sgutil::ISystemDirectoryItemInfo& item) override {
    // The braces fill Item by position, and six neighbouring fields are bools, so an exchanged
    // pair would compile and silently swap two attributes. Keep this order equal to the
    // declaration order in Item.
    m_items.push_back({item.GetName(), item.GetShortName(), item.GetSize(), item.IsArchive(),
                       item.IsDirectory(), item.IsHidden(), item.IsReadOnly(), item.IsSystem(),
                       item.IsTemporary()});
    return true;
  }
  void EnumerationFinished() override {}

  std::vector<Item> m_items;
};

// Each test starts with an empty folder Sub, a 5-byte b.txt and a 1-byte a.pub. The different
// sizes matter: later tests tell from the size alone which file's content ended up under a name.
class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(m_folder.Native("Sub"));
    m_folder.Put("b.txt", "12345");
    m_folder.Put("a.pub", "1");
  }

  // A path below the test folder in Windows form.
  std::u16string At(const std::u16string& relative) const {
    return sgutil::CPath::Combine(m_root, relative);
  }

  testenvironment::CTemporaryFolder m_folder;
  // Initialised from m_folder, as is m_root, and members are constructed in declaration order, so
  // m_folder has to stay declared before both.
  const fs::path m_native = m_folder.Root();
  const std::u16string m_root = m_folder.Windows();
};

TEST_F(FileSystemTest, ExistenceTests) {
  // Besides plain hits and misses, the rows demand that case is ignored (B.TXT finds b.txt), that
  // a trailing backslash on a folder is accepted, and that an empty path is neither file nor
  // folder. No row is true in both columns.
  const struct {
    std::u16string path;
    bool file;
    bool directory;
  } cases[] = {
      {At(u"b.txt"), true, false},
      {At(u"B.TXT"), true, false},
      {At(u"Sub"), false, true},
      {At(u"sub\\"), false, true},
      {At(u"missing"), false, false},
      {At(u"missing\\b.txt"), false, false},
      {u"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.path));
    EXPECT_EQ(sgutil::FileExists(c.path), c.file);
    EXPECT_EQ(sgutil::DirectoryExists(c.path), c.directory);
  }
}

// A folder on a network file system counts as present even when it cannot
// be reached now.
TEST_F(FileSystemTest, FolderExistsAlsoForNetworkFolders) {
  EXPECT_TRUE(sgutil::FolderExists(At(u"Sub")));
  EXPECT_FALSE(sgutil::FolderExists(At(u"B.TXT")));
  EXPECT_FALSE(sgutil::FolderExists(At(u"missing")));
  EXPECT_FALSE(sgutil::FolderExists(u""));
  EXPECT_TRUE(sgutil::FolderExists(u"\\\\server\\share\\units"));
}

TEST_F(FileSystemTest, LongPathsGoThroughTheLongPathPrefix) {
  std::u16string deep = m_root;
  // Each round adds 9 characters, a backslash and a name such as folder-a, so 30 rounds add 270
  // and pass 260 whatever the length of the root. The letters start again after z, which is
  // harmless because each folder lies inside the previous one.
  for (int i = 0; i < 30; ++i) deep += u"\\folder-" + std::u16string(1, u'a' + i % 26);
  ASSERT_GT(deep.size(), 260u);
  ASSERT_TRUE(sgutil::CreateDirectoryPath(deep));
  EXPECT_TRUE(sgutil::DirectoryExists(deep));
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file. A named stream would still be open for writing during the access check below.
  std::ofstream(platform::ToNativePath(deep + u"\\x.txt")) << "x";
  EXPECT_TRUE(sgutil::FileExists(deep + u"\\x.txt"));
  EXPECT_TRUE(sgutil::IsFileAccessible(deep + u"\\x.txt", true));

  // 33000 characters exceed the roughly 32767 that Windows allows even for prefixed paths, so this
  // has to end in an exception and not in a plain false.
  const std::u16string tooLong = m_root + u"\\" + std::u16string(33000, u'x');
  EXPECT_THROW(sgutil::FileExists(tooLong), sgutil::CPathTooLongException);
}

TEST_F(FileSystemTest, AccessTestsRespectOtherHandles) {
  EXPECT_TRUE(sgutil::IsFileAccessible(At(u"b.txt"), false));
  EXPECT_TRUE(sgutil::IsFileAccessible(At(u"b.txt"), true));
  EXPECT_FALSE(sgutil::IsFileAccessible(At(u"missing"), false));
  EXPECT_FALSE(sgutil::IsFileAccessible(At(u"Sub"), false));
  EXPECT_FALSE(sgutil::IsFileAccessible(u"", false));

  // This reader lets others read but not write. The check with false still passes and the one with
  // true fails, which shows that true asks for write access as well.
  platform::FileOpenOptions reading;
  reading.access = platform::kFileRead;
  reading.share = platform::kFileRead;
  platform::File reader;
  ASSERT_EQ(sgutil::CreateFileHandle(At(u"b.txt"), reading, reader), 0u);
  EXPECT_TRUE(sgutil::IsFileAccessible(At(u"b.txt"), false));
  EXPECT_FALSE(sgutil::IsFileAccessible(At(u"b.txt"), true));
  // Has to happen before the writer is opened, because the reader does not share writing and would
  // make that open fail.
  reader.Close();

  platform::FileOpenOptions writing;
  writing.access = platform::kFileWrite;
  // The writer shares everything, so the refusal below cannot come from its share mode. It comes
  // from the check itself, which does not tolerate a handle that is open for writing.
  writing.share = platform::kFileRead | platform::kFileWrite | platform::kFileDelete;
  platform::File writer;
  ASSERT_EQ(sgutil::CreateFileHandle(At(u"b.txt"), writing, writer), 0u);
  EXPECT_FALSE(sgutil::IsFileAccessible(At(u"b.txt"), false));
}

TEST_F(FileSystemTest, CreateDirectoryPathMakesEveryMissingFolder) {
  // The rows run in order on the same folder, and the second relies on the first having made
  // a\b\c. Others cover a drive in front of the path, forward slashes with one at the end, a file
  // where a folder is needed, and roots or an empty path, which count as success with nothing to
  // make.
  const struct {
    std::u16string path;
    bool result;
  } cases[] = {
      {At(u"a\\b\\c"), true},
      {At(u"a\\b\\c"), true},  // again: nothing to make
      {u"C:" + At(u"d\\e"), true},
      {platform::FromUtf8(m_native.string()) + u"/f/g/", true},
      {At(u"b.txt\\x"), false},
      {u"C:\\", true},
      {u"\\", true},
      {u"", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.path));
    EXPECT_EQ(sgutil::CreateDirectoryPath(c.path), c.result);
  }
  // Looks through std::filesystem, so a wrong translation of the path cannot hide behind the same
  // translation in DirectoryExists.
  for (const char* made : {"a/b/c", "d/e", "f/g"}) EXPECT_TRUE(fs::is_directory(m_native / made));
}

TEST_F(FileSystemTest, WalkHandsOnTheEntriesOfTheKind) {
  // The expected lists also fix the order: names are sorted without regard to case, since a plain
  // code comparison would put Sub before a.pub. The pattern *.* matches Sub although it has no
  // dot, as in Windows. An unknown kind such as 7 yields no items, yet the walk still finishes.
  const struct {
    int kind;
    std::string pattern;
    std::vector<std::string> events;
  } cases[] = {
      {sgutil::kDirectoryItemFiles, "*.*", {"a.pub", "b.txt", "end"}},
      {sgutil::kDirectoryItemDirectories, "*.*", {".", "..", "Sub", "end"}},
      {sgutil::kDirectoryItemAll, "*", {".", "..", "a.pub", "b.txt", "Sub", "end"}},
      {sgutil::kDirectoryItemAll, "*.PUB", {"a.pub", "end"}},
      {sgutil::kDirectoryItemAll, "*.none", {"end"}},
      {7, "*", {"end"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern + " kind " + std::to_string(c.kind));
    RecordingProcessor processor;
    sgutil::EnumerateDirectoryItems(m_root, processor, platform::FromUtf8(c.pattern), c.kind);
    EXPECT_EQ(processor.Events(), c.events);
    for (const std::u16string& folder : processor.Folders()) EXPECT_EQ(folder, m_root);
  }
}

TEST_F(FileSystemTest, WalkStopsWhenTheProcessorSaysSo) {
  RecordingProcessor processor(1);
  sgutil::EnumerateDirectoryItems(m_root, processor, u"*", sgutil::kDirectoryItemFiles);
  // Stopping early is a normal end: b.txt is no longer handed over, but EnumerationFinished is
  // still called.
  EXPECT_EQ(processor.Events(), (std::vector<std::string>{"a.pub", "end"}));
}

TEST_F(FileSystemTest, WalkOfAMissingFolderOnlyFinishes) {
  // A missing folder is no error for the walk, unlike for GetDirectoryItemNames, which throws in
  // the same situation.
  RecordingProcessor processor;
  sgutil::EnumerateDirectoryItems(At(u"missing"), processor, u"*.*", sgutil::kDirectoryItemAll);
  EXPECT_EQ(processor.Events(), std::vector<std::string>{"end"});
}

TEST_F(FileSystemTest, WalkFailureThrowsWithoutFinishing) {
  RecordingProcessor processor;
  // An invalid pattern is a real failure, so the exception replaces the finishing call and the
  // processor hears nothing at all.
  EXPECT_THROW(
      sgutil::EnumerateDirectoryItems(m_root, processor, u"a|b", sgutil::kDirectoryItemAll),
      sgutil::CFileSystemLogicException);
  EXPECT_TRUE(processor.Events().empty());
}

TEST_F(FileSystemTest, ItemInfoDescribesTheEntry) {
  std::ofstream(m_native / ".hidden");
  std::ofstream(m_native / "locked.dat") << "xy";
  // Replaces all permission bits, leaving no write permission, which the walk has to report as
  // read-only. The content must be written before this.
  fs::permissions(m_native / "locked.dat", fs::perms::owner_read);
  // A sparse file of 5 GiB: its size does not fit in 32 bits.
  std::ofstream(m_native / "huge.bin");
  // The LL suffix keeps the shift out of 32-bit int, where it would overflow.
  ASSERT_EQ(truncate((m_native / "huge.bin").c_str(), 5LL << 30), 0);

  ItemCapture capture;
  sgutil::EnumerateDirectoryItems(m_root, capture, u"*", sgutil::kDirectoryItemAll);
  // The size of huge.bin shows the reduction to 32 bits: 5 GiB is 5368709120, and taking away
  // 4294967296 leaves 1073741824, which is 1u << 30. The leading dot alone makes .hidden hidden,
  // and folders report size 0.
  const struct {
    std::u16string name;
    uint32_t size;
    bool archive, directory, hidden, readOnly;
  } expected[] = {
      {u".", 0, false, true, false, false},
      {u"..", 0, false, true, false, false},
      {u".hidden", 0, true, false, true, false},
      {u"a.pub", 1, true, false, false, false},
      {u"b.txt", 5, true, false, false, false},
      {u"huge.bin", 1u << 30, true, false, false, false},
      {u"locked.dat", 2, true, false, false, true},
      {u"Sub", 0, false, true, false, false},
  };
  // Stops the test on a different count, as the loop below would otherwise index past the end of
  // the captured items.
  ASSERT_EQ(capture.m_items.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const ItemCapture::Item& item = capture.m_items[i];
    SCOPED_TRACE(Narrow(expected[i].name));
    EXPECT_EQ(item.name, expected[i].name);
    EXPECT_EQ(item.size, expected[i].size);
    EXPECT_EQ(item.archive, expected[i].archive);
    EXPECT_EQ(item.directory, expected[i].directory);
    EXPECT_EQ(item.hidden, expected[i].hidden);
    EXPECT_EQ(item.readOnly, expected[i].readOnly);
    EXPECT_FALSE(item.system);
    EXPECT_FALSE(item.temporary);
    EXPECT_TRUE(item.shortName.empty());
  }
}

TEST_F(FileSystemTest, ItemNamesLeaveOutTheDotEntries) {
  const struct {
    int kind;
    std::u16string pattern;
    std::vector<std::u16string> names;
  } cases[] = {
      {sgutil::kDirectoryItemAll, u"*.*", {u"a.pub", u"b.txt", u"Sub"}},
      {sgutil::kDirectoryItemDirectories, u"*", {u"Sub"}},
      {sgutil::kDirectoryItemFiles, u"*.txt", {u"b.txt"}},
      {sgutil::kDirectoryItemAll, u"*.none", {}},
      {sgutil::kDirectoryItemAll, u"a|b", {}},  // an invalid name finds nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.pattern));
    // The entry present beforehand proves that found names are appended and that the vector is not
    // cleared, even when nothing matches.
    std::vector<std::u16string> names{u"kept"};
    sgutil::GetDirectoryItemNames(m_root, names, c.pattern, c.kind);
    std::vector<std::u16string> expected{u"kept"};
    expected.insert(expected.end(), c.names.begin(), c.names.end());
    EXPECT_EQ(names, expected);
  }
}

TEST_F(FileSystemTest, ItemNamesOfAMissingFolderThrow) {
  std::vector<std::u16string> names;
  // In Windows, error 3 means that the path was not found. The line break after it in the expected
  // text keeps a longer number such as 30 from matching.
  EXPECT_THAT(
      [&] {
        sgutil::GetDirectoryItemNames(At(u"missing"), names, u"*", sgutil::kDirectoryItemAll);
      },
      ThrowsMessage<sgutil::CFileSystemLogicException>(HasSubstr("GetLastError = 3\r\n")));
  EXPECT_TRUE(names.empty());
}

TEST_F(FileSystemTest, CopyMoveAndDelete) {
  sgutil::CopyFilePath(At(u"b.txt"), At(u"copy.txt"), false);
  EXPECT_TRUE(sgutil::FileExists(At(u"copy.txt")));
  // With true the existing copy is replaced: its size drops from the 5 bytes of b.txt to the 1
  // byte of a.pub.
  sgutil::CopyFilePath(At(u"a.pub"), At(u"copy.txt"), true);
  EXPECT_EQ(fs::file_size(m_native / "copy.txt"), 1u);

  sgutil::MoveFilePath(At(u"copy.txt"), At(u"Sub\\moved.txt"));
  EXPECT_FALSE(sgutil::FileExists(At(u"copy.txt")));
  EXPECT_TRUE(sgutil::FileExists(At(u"Sub\\moved.txt")));

  sgutil::DeleteFilePath(At(u"Sub\\moved.txt"));
  EXPECT_FALSE(sgutil::FileExists(At(u"Sub\\moved.txt")));
}

TEST_F(FileSystemTest, FileOperationFailuresNameTheError) {
  // Most rows expect the number Windows gives for the case, for example 80 when a copy meets an
  // existing file and 183 when a move does. A move whose source is a folder or missing is refused
  // with a message naming the path instead.
  const struct {
    const char* label;
    std::function<void()> operation;
    std::string text;
  } cases[] = {
      {"copy onto a file", [&] { sgutil::CopyFilePath(At(u"b.txt"), At(u"a.pub"), false); },
       "GetLastError = 80\r\n"},
      {"copy of a missing file", [&] { sgutil::CopyFilePath(At(u"missing"), At(u"x.txt"), true); },
       "GetLastError = 2\r\n"},
      {"move of a folder", [&] { sgutil::MoveFilePath(At(u"Sub"), At(u"x")); },
       "'" + Narrow(At(u"Sub")) + "' is not a file.\r\n"},
      {"move of a missing file", [&] { sgutil::MoveFilePath(At(u"missing"), At(u"x")); },
       "'" + Narrow(At(u"missing")) + "' is not a file.\r\n"},
      {"move onto a file", [&] { sgutil::MoveFilePath(At(u"b.txt"), At(u"a.pub")); },
       "GetLastError = 183\r\n"},
      {"delete of a missing file", [&] { sgutil::DeleteFilePath(At(u"missing")); },
       "GetLastError = 2\r\n"},
      {"delete of a folder", [&] { sgutil::DeleteFilePath(At(u"Sub")); }, "GetLastError = 5\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_THAT(c.operation, ThrowsMessage<sgutil::CFileSystemLogicException>(HasSubstr(c.text)));
  }
  // A failed operation must leave things as they were: a.pub would have 5 bytes if the copy or the
  // move of b.txt had gone through.
  EXPECT_EQ(fs::file_size(m_native / "a.pub"), 1u);
  EXPECT_TRUE(fs::is_directory(m_native / "Sub"));
}

TEST_F(FileSystemTest, FileTimesAreTimeStampsToTheMillisecond) {
  // 2020-09-13 12:26:40.123 and .456 UTC.
  const struct timespec times[2] = {{1600000000, 123456789}, {1600000000, 456999999}};
  // The first entry sets the access time and the second the modification time. The nanoseconds
  // 456999999 must come back as 456 milliseconds, so the fraction is cut off and not rounded up to
  // 457.
  ASSERT_EQ(utimensat(AT_FDCWD, (m_native / "b.txt").c_str(), times, 0), 0);
  const sgutil::CTimeStamp access(sgutil::kEpochUnixTime, 0, 0, 0, 1600000000, 123);
  const sgutil::CTimeStamp write(sgutil::kEpochUnixTime, 0, 0, 0, 1600000000, 456);
  EXPECT_EQ(sgutil::GetFileTimeStamp(At(u"b.txt"), 1), access);
  EXPECT_EQ(sgutil::GetFileTimeStamp(At(u"b.txt"), 2), write);
  EXPECT_EQ(sgutil::GetLastWriteTime(At(u"B.txt")), write);
  // Only checked not to throw, because utimensat sets no value that the result for 0 could be
  // compared with.
  EXPECT_NO_THROW(sgutil::GetFileTimeStamp(At(u"b.txt"), 0));

  const struct {
    std::u16string path;
    int which;
    std::string text;
  } failures[] = {
      {At(u"b.txt"), 3, "GetLastError = 87\r\n"},
      {At(u"b.txt"), -1, "GetLastError = 87\r\n"},
      {At(u"missing"), 2, "GetLastError = 2\r\n"},
      {At(u"Sub"), 2, "GetLastError = 5\r\n"},
  };
  for (const auto& c : failures) {
    SCOPED_TRACE(Narrow(c.path) + " " + std::to_string(c.which));
    EXPECT_THAT([&] { sgutil::GetFileTimeStamp(c.path, c.which); },
                ThrowsMessage<sgutil::CFileSystemLogicException>(HasSubstr(c.text)));
  }
}

TEST_F(FileSystemTest, TemporaryFilesBeginWithTheSystemsPrefix) {
  const std::u16string folder = sgutil::GetTempDirectory();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), u'\\');
  const std::u16string path = sgutil::CreateTempFile(folder);
  EXPECT_TRUE(path.starts_with(folder + u"FENK")) << Narrow(path);
  EXPECT_TRUE(sgutil::FileExists(path));
  EXPECT_EQ(fs::file_size(platform::ToNativePath(path)), 0u);
  // This file lies in the system's temporary folder, outside the fixture's own, so the test has to
  // remove it itself.
  sgutil::DeleteFilePath(path);

  const std::u16string inOurs = sgutil::CreateTempFile(m_root);
  // m_root carries no trailing backslash, so this also shows that the separator is added when the
  // caller leaves it out.
  EXPECT_EQ(sgutil::CPath::GetFolder(inOurs), m_root + u"\\");
  EXPECT_TRUE(sgutil::CPath::GetFileName(inOurs).starts_with(u"FENK"));

  // An empty folder gives an empty path back without an exception, whereas a folder that does not
  // exist throws.
  EXPECT_EQ(sgutil::CreateTempFile(u""), u"");
  EXPECT_THAT([&] { sgutil::CreateTempFile(At(u"missing")); },
              ThrowsMessage<sgutil::CFileSystemLogicException>(HasSubstr("GetLastError = 3\r\n")));
}

TEST(FileSystemLocations, NameTheProgramAndTheCurrentFolder) {
  const std::u16string program = sgutil::GetModulePath();
  // Tied to the name of the test executable: renaming that target breaks this line and the
  // GetModuleFolder check below, which also requires the folder to end in a separator.
  EXPECT_TRUE(program.ends_with(u"\\sgutil_tests")) << Narrow(program);
  EXPECT_TRUE(sgutil::FileExists(program));
  EXPECT_EQ(sgutil::GetModuleFolder() + u"sgutil_tests", program);
  EXPECT_TRUE(sgutil::DirectoryExists(sgutil::GetCurrentDirectoryPath()));
}

}  // namespace

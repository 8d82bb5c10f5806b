/*
 * Exercises File against real files in a temporary folder: opening, share modes, reading, writing,
 * seeking and closing. Calls return a Windows error number, 0 for success, and hand results back
 * through reference parameters. The tests therefore check the number, the reported count and what
 * is really on disk, which they read through the folder and not through the handle under test.
 * Some failures need help from the system, such as a full device, a lowered file size limit or a
 * socket in the folder.
 */
#include "platform/files/file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/system/utf.h"
#include "testenvironment/errnocause.h"
#include "testenvironment/temporaryfolder.h"

namespace {

namespace fs = std::filesystem;
using platform::File;
using platform::FileCreation;
using platform::FileOpenOptions;
using platform::FileSeekOrigin;
using platform::kFileDelete;
using platform::kFileRead;
using platform::kFileWrite;

// Gives each test a folder of its own. Names are relative to it; PathOf turns one into the UTF-16
// path that File::Open takes, while m_root serves direct file system calls.
class FileTest : public ::testing::Test {
 protected:
  std::u16string PathOf(const std::string& name) const { return m_folder.Windows(name); }
  void Put(const std::string& name, const std::string& content) const {
    m_folder.Put(name, content);
  }
  std::string Get(const std::string& name) const { return m_folder.Get(name); }
  bool Exists(const std::string& name) const { return m_folder.Exists(name); }

  // Sets only the three options that vary between tests; the rest, such as deleteOnClose, keep
  // their defaults.
  static FileOpenOptions Options(uint32_t access, uint32_t share,
                                 FileCreation creation = FileCreation::kOpenExisting) {
    FileOpenOptions options;
    options.access = access;
    options.share = share;
    options.creation = creation;
    return options;
  }

  testenvironment::CTemporaryFolder m_folder;
  // Initialised from m_folder, so it must stay declared after it.
  const fs::path m_root = m_folder.Root();
};

TEST_F(FileTest, CreationDispositionsOnExistingAndMissingFiles) {
  // Each disposition is tried with and without the file. Where the file exists, "old" afterwards
  // means that the open kept its content and "" that it was emptied.
  const struct {
    FileCreation creation;
    bool exists;
    uint32_t error;
    const char* content;  // afterwards; null: no file
  } cases[] = {
      {FileCreation::kCreateNew, false, 0, ""},
      {FileCreation::kCreateNew, true, platform::kErrorFileExists, "old"},
      {FileCreation::kCreateAlways, false, 0, ""},
      {FileCreation::kCreateAlways, true, 0, ""},
      {FileCreation::kOpenAlways, false, 0, ""},
      {FileCreation::kOpenAlways, true, 0, "old"},
      {FileCreation::kOpenExisting, false, platform::kErrorFileNotFound, nullptr},
      {FileCreation::kOpenExisting, true, 0, "old"},
      {FileCreation::kTruncateExisting, false, platform::kErrorFileNotFound, nullptr},
      {FileCreation::kTruncateExisting, true, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.creation) << " exists " << c.exists);
    // Removes what the previous row left, so that the row alone decides whether the file exists. A
    // missing file is no error here.
    fs::remove(m_root / "f");
    if (c.exists) Put("f", "old");
    File file;
    EXPECT_EQ(File::Open(PathOf("f"), Options(kFileRead | kFileWrite, 0, c.creation), file),
              c.error);
    EXPECT_EQ(file.IsValid(), c.error == 0);
    // Also runs for rows whose open failed, on a File that holds nothing.
    file.Close();
    if (c.content == nullptr) {
      EXPECT_FALSE(Exists("f"));
    } else {
      EXPECT_EQ(Get("f"), c.content);
    }
  }
}

TEST_F(FileTest, OpenFailuresCarryWindowsErrorNumbersAndTheirCauses) {
  fs::create_directory(m_root / "folder");
  ASSERT_EQ(mkfifo((m_root / "pipe").c_str(), 0600), 0);
  // The link names itself, so following it ends in ELOOP.
  fs::create_symlink("loop", m_root / "loop");
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (m_root / "socket").string();
  // The strict comparison leaves room for the terminating zero that strcpy adds.
  ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
  std::strcpy(address.sun_path, socketPath.c_str());
  // Binding is what creates the socket's entry in the folder.
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  Put("f", "x");
  // One errno value can lead to different numbers: ENOENT means file not found for "missing", but
  // path not found for "missing/f", whose folder is absent. The system lets a folder be opened for
  // reading, so that refusal is the layer's own and has no errno value, whereas opening it for
  // writing fails with EISDIR. The name of 300 characters is longer than the 255 that Linux file
  // systems commonly allow.
  const struct {
    std::u16string path;
    FileOpenOptions options;
    uint32_t error;
    int cause;  // the errno value behind the number; 0 for a broken rule
  } cases[] = {
      {u"", Options(kFileRead, kFileRead), platform::kErrorPathNotFound, 0},
      {PathOf("missing"), Options(kFileRead, kFileRead), platform::kErrorFileNotFound, ENOENT},
      {PathOf("missing/f"), Options(kFileRead, kFileRead, FileCreation::kCreateAlways),
       platform::kErrorPathNotFound, ENOENT},
      {PathOf("f/below"), Options(kFileRead, kFileRead), platform::kErrorPathNotFound, ENOTDIR},
      {PathOf("folder"), Options(kFileRead, kFileRead), platform::kErrorAccessDenied, 0},
      {PathOf("folder"), Options(kFileWrite, kFileRead), platform::kErrorAccessDenied, EISDIR},
      // A pipe is refused at once instead of waiting for a writer.
      {PathOf("pipe"), Options(kFileRead, kFileRead), platform::kErrorAccessDenied, 0},
      {PathOf("socket"), Options(kFileRead, kFileRead), platform::kErrorAccessDenied, ENXIO},
      {PathOf("loop"), Options(kFileRead, kFileRead), platform::kErrorCantResolveFilename, ELOOP},
      {PathOf("f"), Options(kFileRead, kFileRead, FileCreation::kTruncateExisting),
       platform::kErrorInvalidParameter, 0},
      {PathOf(std::string(300, 'n')), Options(kFileRead, kFileRead),
       platform::kErrorFilenameExcedRange, ENAMETOOLONG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.path));
    // A cause left by an earlier failure must not pass for this one's.
    platform::SetLastErrorWithCause(platform::kErrorGenFailure, "earlier");
    File file;
    EXPECT_EQ(File::Open(c.path, c.options, file), c.error);
    EXPECT_FALSE(file.IsValid());
    EXPECT_EQ(platform::GetLastError(), c.error);
    EXPECT_EQ(platform::GetLastErrorCause(), testenvironment::ErrnoCause(c.cause));
  }
  // Asking to truncate without write access was refused before the content was touched.
  EXPECT_EQ(Get("f"), "x");
  close(listener);
}

TEST_F(FileTest, WindowsFormNamesAreResolvedIgnoringCase) {
  Put("Data.TXT", "abc");
  // The path differs from the file on disk in three ways: a drive prefix, backslashes and the case
  // of the name.
  std::u16string path = u"C:" + PathOf("dATA.txt");
  for (char16_t& c : path) {
    if (c == u'/') c = u'\\';
  }
  File file;
  ASSERT_EQ(File::Open(path, Options(kFileRead, kFileRead), file), 0u);
  char bytes[4] = {};
  uint32_t read = 0;
  // Asking for 4 bytes of a file of 3 succeeds with a count of 3.
  EXPECT_EQ(file.Read(bytes, 4, read), 0u);
  EXPECT_EQ(std::string(bytes, read), "abc");
}

TEST_F(FileTest, ReadWriteSeekAndLength) {
  File file;
  ASSERT_EQ(
      File::Open(PathOf("f"), Options(kFileRead | kFileWrite, 0, FileCreation::kCreateNew), file),
      0u);
  uint32_t done = 0;
  EXPECT_EQ(file.Write("abcdef", 6, done), 0u);
  EXPECT_EQ(done, 6u);
  EXPECT_EQ(file.GetPosition(), 6u);

  uint64_t position = 99;
  // Four back from the end of 6 bytes is position 2, leaving "cdef" to read.
  EXPECT_EQ(file.Seek(-4, FileSeekOrigin::kEnd, &position), 0u);
  EXPECT_EQ(position, 2u);
  char bytes[8] = {};
  EXPECT_EQ(file.Read(bytes, 8, done), 0u);
  EXPECT_EQ(std::string(bytes, done), "cdef");
  // At the end of the file a read succeeds with a count of 0; it is not an error.
  EXPECT_EQ(file.Read(bytes, 8, done), 0u);
  EXPECT_EQ(done, 0u);

  // 6 - 7 would be -1. The refused seek leaves the position at 6.
  EXPECT_EQ(file.Seek(-7, FileSeekOrigin::kCurrent), platform::kErrorNegativeSeek);
  EXPECT_EQ(file.GetPosition(), 6u);
  // Writing past the end fills the hole with zeros.
  EXPECT_EQ(file.Seek(8, FileSeekOrigin::kBegin), 0u);
  // One byte at position 8 makes the length 9, with zeros at 6 and 7. The comparison below passes
  // the length 9, as a plain literal would end at the first zero.
  EXPECT_EQ(file.Write("z", 1, done), 0u);
  uint64_t size = 0;
  EXPECT_EQ(file.GetSize(size), 0u);
  EXPECT_EQ(size, 9u);
  EXPECT_EQ(Get("f"), std::string("abcdef\0\0z", 9));

  // SetEndOfFile cuts at the current position, here 3, and does not move it.
  EXPECT_EQ(file.Seek(3, FileSeekOrigin::kBegin), 0u);
  EXPECT_EQ(file.SetEndOfFile(), 0u);
  EXPECT_EQ(file.Flush(), 0u);
  EXPECT_EQ(Get("f"), "abc");
  EXPECT_EQ(file.GetPosition(), 3u);
}

TEST_F(FileTest, OperationsNeedTheirAccessRights) {
  Put("f", "abc");
  File reader;
  ASSERT_EQ(File::Open(PathOf("f"), Options(kFileRead, kFileRead | kFileWrite), reader), 0u);
  // A value other than 0 shows that a refused write resets the count.
  uint32_t done = 7;
  EXPECT_EQ(reader.Write("x", 1, done), platform::kErrorAccessDenied);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(reader.SetEndOfFile(), platform::kErrorAccessDenied);
  // Flushing needs write access too, even with nothing written.
  EXPECT_EQ(reader.Flush(), platform::kErrorAccessDenied);

  File writer;
  ASSERT_EQ(File::Open(PathOf("f"), Options(kFileWrite, kFileRead | kFileWrite), writer), 0u);
  char byte = 0;
  EXPECT_EQ(writer.Read(&byte, 1, done), platform::kErrorAccessDenied);
  // The write starts at position 0 and replaces one byte; opening an existing file for writing
  // does not empty it.
  EXPECT_EQ(writer.Write("x", 1, done), 0u);
  EXPECT_EQ(Get("f"), "xbc");

  // Never opened, so the handle itself is refused before access rights matter.
  File closed;
  EXPECT_EQ(closed.Read(&byte, 1, done), platform::kErrorInvalidHandle);
  EXPECT_EQ(closed.Seek(0, FileSeekOrigin::kBegin), platform::kErrorInvalidHandle);
}

TEST_F(FileTest, ShareModesBetweenHandles) {
  constexpr uint32_t kRW = kFileRead | kFileWrite;
  constexpr uint32_t kAll = kFileRead | kFileWrite | kFileDelete;
  // The check works both ways: each handle's access must be allowed by the other's share mode. A
  // first handle that writes and shares everything still blocks a second that reads but shares
  // only reading, because the second does not admit the writer already there.
  const struct {
    uint32_t firstAccess, firstShare, secondAccess, secondShare;
    bool granted;
  } cases[] = {
      {kFileRead, kRW, kFileRead, kRW, true},
      {kFileRead, kRW, kRW, kRW, true},
      {kFileRead, kFileRead, kFileWrite, kRW, false},      // the first refuses writers
      {kFileRead, kFileRead, kFileRead, kFileRead, true},  // two readers refusing writers
      {kFileWrite, kRW, kFileRead, kFileRead, false},      // the second refuses a writer
      {kFileRead, kFileWrite, kFileRead, kRW, false},      // the first refuses readers
      {kFileRead, kFileWrite, kFileWrite, kRW, true},
      {kRW, 0, kFileRead, kAll, false},
      {kFileDelete, kAll, kFileRead, kRW, false},  // the second refuses the deleter
      {kFileDelete, kAll, kFileRead, kAll, true},
      {0, 0, kRW, kRW, true},  // no data access: neither checks nor counts
      {kRW, 0, 0, 0, true},
  };
  Put("f", "abc");
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.firstAccess << "/" << c.firstShare << " then "
                                      << c.secondAccess << "/" << c.secondShare);
    File first;
    ASSERT_EQ(File::Open(PathOf("f"), Options(c.firstAccess, c.firstShare), first), 0u);
    File second;
    // A conflict shows up in the later open; the first handle stays as it was.
    EXPECT_EQ(File::Open(PathOf("f"), Options(c.secondAccess, c.secondShare), second),
              c.granted ? 0u : platform::kErrorSharingViolation);
    // Once the first handle is gone, the second open goes through.
    first.Close();
    // In the granted rows second is still open here, so this also opens into a File that already
    // holds a file.
    EXPECT_EQ(File::Open(PathOf("f"), Options(c.secondAccess, c.secondShare), second), 0u);
  }
}

TEST_F(FileTest, ARefusedOpenDoesNotEmptyTheFile) {
  Put("f", "keep");
  File holder;
  ASSERT_EQ(File::Open(PathOf("f"), Options(kFileRead, kFileRead), holder), 0u);
  // Both dispositions would empty the file. The holder does not share writing, so the refusal must
  // come before any truncation, or the content would be lost although the open failed.
  for (FileCreation creation : {FileCreation::kCreateAlways, FileCreation::kTruncateExisting}) {
    File file;
    EXPECT_EQ(File::Open(PathOf("f"), Options(kFileRead | kFileWrite, kFileRead, creation), file),
              platform::kErrorSharingViolation);
  }
  EXPECT_EQ(Get("f"), "keep");
}

TEST_F(FileTest, DeleteOnCloseRemovesTheFileItOpened) {
  FileOpenOptions options = Options(kFileRead | kFileWrite, 0, FileCreation::kCreateAlways);
  options.deleteOnClose = true;
  {
    // No explicit Close: leaving the scope destroys the File, and that has to remove the file as
    // well.
    File file;
    ASSERT_EQ(File::Open(PathOf("temp"), options, file), 0u);
    EXPECT_TRUE(Exists("temp"));
  }
  EXPECT_FALSE(Exists("temp"));

  // A file that has taken the name meanwhile stays.
  File file;
  ASSERT_EQ(File::Open(PathOf("temp"), options, file), 0u);
  // The handle now refers to "moved", while "temp" names a different file. Closing must not delete
  // by the remembered name alone, and the moved file stays as well.
  fs::rename(m_root / "temp", m_root / "moved");
  Put("temp", "other");
  file.Close();
  EXPECT_EQ(Get("temp"), "other");
  EXPECT_TRUE(Exists("moved"));
}

TEST_F(FileTest, AFullDiskIsReported) {
  File file;
  // Linux's /dev/full opens normally but fails each write with ENOSPC, so the error comes from
  // Write and not from Open.
  ASSERT_EQ(File::Open(u"/dev/full", Options(kFileWrite, kFileRead | kFileWrite), file), 0u);
  uint32_t written = 9;
  EXPECT_EQ(file.Write("abc", 3, written), platform::kErrorDiskFull);
  EXPECT_EQ(written, 0u);
}

// Lowers the file size limit of the process for its life; writes beyond it
// stop part way, as on a disk that fills up.
class FileSizeLimit {
 public:
  // By default SIGXFSZ ends the process; once it is ignored, a write at the limit fails with EFBIG
  // instead. Only the soft limit is lowered: the hard one is kept, so that the old value can be
  // set again without privileges.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_old);
    m_oldHandler = signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {bytes, m_old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit is restored before the handler, so that the signal stays ignored while the low limit
  // applies.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    signal(SIGXFSZ, m_oldHandler);
  }

 private:
  rlimit m_old{};
  sighandler_t m_oldHandler;
};

TEST_F(FileTest, AWriteThatStopsPartWayReportsAnErrorAndTheBytesWritten) {
  File file;
  ASSERT_EQ(File::Open(PathOf("f"), Options(kFileWrite, 0, FileCreation::kCreateNew), file), 0u);
  uint32_t written = 0;
  uint32_t error = 0;
  {
    // The limit holds for the whole process, so its scope covers just the write and ends before
    // the expectations.
    FileSizeLimit limit(10);
    error = file.Write("0123456789abcdef", 16, written);
  }
  // Of the 16 bytes 10 fit. The call reports the error together with the count of 10, and the
  // position moves by what was written, so a caller must look at the count even after a failure.
  EXPECT_EQ(error, platform::kErrorFileTooLarge);
  EXPECT_EQ(written, 10u);
  EXPECT_EQ(file.GetPosition(), 10u);
  EXPECT_EQ(Get("f"), "0123456789");
}

}  // namespace

/*
 * The file buffer is checked in two ways. The shared stream buffer contracts run over it, once
 * writable and once read-only, through a maker that gives each buffer a file of its own. The
 * remaining tests cover what only files have: open flags, sharing, system errors, size limits and
 * paths. Many compare the whole exception text, whose last line holds a fixed source name and
 * number, and then read the file itself to see what a call left behind.
 */
#include "sgutil/streams/filestreambuffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/system/utf.h"
#include "sgutil/files/path.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/filestreamexceptions.h"
#include "sgutil/streams/streamexceptions.h"
#include "sgutil/tests/streambuffercontract.h"
#include "testenvironment/errnocause.h"
#include "testenvironment/temporaryfolder.h"
#include "testenvironment/throwsat.h"

namespace sgutil::tests {

namespace fs = std::filesystem;

// Opens every buffer over a file of its own holding the content.
template <uint32_t kFlags>
struct CFileBufferMaker : StreamBufferTraits {
  // Taken from the flags, so what the contract is told about writing cannot differ from how the
  // files are opened.
  static constexpr bool kWritable = (kFlags & kFileStreamWrite) != 0;

  IStreamBuffer& Make(std::string_view content) {
    // The number of buffers made so far gives f0, f1 and so on, so a second buffer in one test
    // never reopens or overwrites the first one's file.
    const std::string name = "f" + std::to_string(m_buffers.size());
    m_folder.Put(name, content);
    // The vector holds pointers, so references returned earlier stay valid when it grows.
    return *m_buffers.emplace_back(
        std::make_unique<CFileStreamBuffer>(m_folder.Windows(name), kFlags));
  }

  // Declared before the buffers and therefore destroyed after them: the files are closed before
  // their folder goes.
  testenvironment::CTemporaryFolder m_folder;
  std::vector<std::unique_ptr<CFileStreamBuffer>> m_buffers;
};

using CWritableFileBufferMaker = CFileBufferMaker<kFileStreamRead | kFileStreamWrite>;
using CReadOnlyFileBufferMaker = CFileBufferMaker<kFileStreamRead>;

// Both makers run the common contract; the second suite of each then depends on whether writing
// must work or must be refused.
INSTANTIATE_TYPED_TEST_SUITE_P(FileBuffer, StreamBufferContract, CWritableFileBufferMaker);
INSTANTIATE_TYPED_TEST_SUITE_P(FileBuffer, WritableStreamBufferContract, CWritableFileBufferMaker);
INSTANTIATE_TYPED_TEST_SUITE_P(ReadOnlyFileBuffer, StreamBufferContract, CReadOnlyFileBufferMaker);
INSTANTIATE_TYPED_TEST_SUITE_P(ReadOnlyFileBuffer, ReadOnlyStreamBufferContract,
                               CReadOnlyFileBufferMaker);

namespace {

// Matches an exception of kind E whose whole text is the given one.
template <class E>
auto ThrowsText(const std::string& text) {
  // Comparing what() checks message, path, error number and source number together. The number at
  // the end is part of the expected text, so a change to it in the buffer has to be made here too.
  return ::testing::Throws<E>(
      ::testing::ResultOf([](const E& e) { return std::string(e.what()); }, ::testing::Eq(text)));
}

std::string Narrow(const std::u16string& text) { return platform::ToUtf8(text); }

class FileStreamBufferTest : public ::testing::Test {
 protected:
  testenvironment::CTemporaryFolder m_folder;
};

TEST_F(FileStreamBufferTest, OpenFlagsChooseAccessCreationAndTruncation) {
  const struct {
    // A sum of open flags: 0x001 read, 0x002 write, 0x004 create, 0x008 create new, 0x010
    // truncate, 0x020 open always, 0x080 no read sharing, 0x100 no write sharing. So 0x193 opens
    // for reading and writing, shares neither and empties a file that must already exist.
    uint32_t flags;
    bool exists;
    uint32_t error;       // 0: opens
    // Null means that no file may exist afterwards, so a failed opening must not leave one behind.
    // For a failure on an existing file it is "old", as the refusal must not touch the content.
    const char* content;  // after opening
    bool readOnly;
  } cases[] = {
      {0x001, true, 0, "old", true},
      {0x001, false, platform::kErrorFileNotFound, nullptr, false},
      {0x002, true, 0, "old", false},
      {0x003, false, platform::kErrorFileNotFound, nullptr, false},
      {0x005, true, 0, "", true},  // create always, without write access
      {0x007, true, 0, "", false},
      {0x007, false, 0, "", false},
      {0x027, true, 0, "old", false},  // open always
      {0x027, false, 0, "", false},
      {0x00B, true, platform::kErrorFileExists, "old", false},
      {0x00B, false, 0, "", false},
      {0x00F, true, platform::kErrorFileExists, "old", false},  // create new wins over create
      {0x013, true, 0, "", false},
      {0x013, false, platform::kErrorFileNotFound, nullptr, false},
      {0x011, true, 0, "old", true},  // truncation needs write access
      {0x017, true, 0, "", false},    // create (always) wins over truncation
      {0x101, true, 0, "old", true},
      {0x181, true, 0, "old", true},
      {0x193, true, 0, "", false},
      {0x197, false, 0, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "flags 0x" << std::hex << c.flags << " exists " << c.exists);
    // Each row starts from its own state, since the row before may have created, emptied or kept
    // the file.
    fs::remove(m_folder.Root() / "f");
    if (c.exists) m_folder.Put("f", "old");
    CFileStreamBuffer buffer;
    if (c.error != 0) {
      EXPECT_THAT(
          [&] { buffer.Open(m_folder.Windows("f"), c.flags); },
          ThrowsText<CFileStreamOpenFailedException>(
              "A file exception occurred for file " + Narrow(m_folder.Windows("f")) +
              "\r\nGetLastError = " + std::to_string(c.error) + "\r\nfilestreambuffer: 237\r\n"));
      EXPECT_FALSE(buffer.IsOpen());
    } else {
      buffer.Open(m_folder.Windows("f"), c.flags);
      EXPECT_TRUE(buffer.IsOpen());
      EXPECT_EQ(buffer.IsReadOnly(), c.readOnly);
      EXPECT_EQ(buffer.GetPath(), m_folder.Windows("f"));
      EXPECT_EQ(buffer.GetPosition(), 0u);
      // The length is read only for rows that open, and those all give a content; a string_view
      // made from the null of a failing row would be undefined.
      EXPECT_EQ(buffer.GetLength(), std::string_view(c.content).size());
      buffer.Close();
    }
    if (c.content == nullptr) {
      EXPECT_FALSE(m_folder.Exists("f"));
    } else {
      EXPECT_EQ(m_folder.Get("f"), c.content);
    }
  }
}

// The texts keep the Windows number alone (see above); the system's words for
// a failed call travel beside them, and a refusal of the layer's own (a
// sharing violation) has none, whatever failed before.
TEST_F(FileStreamBufferTest, AFailedOpenCarriesTheSystemsCause) {
  using testenvironment::ThrowsWithCause;
  // Leaves a cause lying about from before. Neither opening below may report it: the first has a
  // failed system call of its own, and the second is refused with no system call to blame.
  platform::SetLastErrorWithCause(platform::kErrorGenFailure, "earlier");
  EXPECT_THAT([&] { CFileStreamBuffer buffer(m_folder.Windows("missing/f"), kFileStreamRead); },
              ThrowsWithCause<CFileStreamOpenFailedException>(testenvironment::ErrnoCause(ENOENT)));
  m_folder.Put("f", "abc");
  // 0x181 reads and shares nothing, so the next opening is refused although it only wants to read.
  CFileStreamBuffer holder(m_folder.Windows("f"), 0x181);
  EXPECT_THAT([&] { CFileStreamBuffer buffer(m_folder.Windows("f"), kFileStreamRead); },
              ThrowsWithCause<CFileStreamOpenFailedException>(u""));
}

TEST_F(FileStreamBufferTest, SharingBetweenBuffers) {
  // Sharing is checked both ways: each side's access must be allowed by the other's sharing. In
  // 0x003 then 0x101, the second only reads, which the first allows, but it also forbids writing,
  // which the first already holds.
  const struct {
    uint32_t first;
    uint32_t second;
    bool opens;
  } cases[] = {
      {0x001, 0x003, true},   // everything shared
      {0x101, 0x001, true},   // reading shared, writing not
      {0x101, 0x003, false},  //
      {0x003, 0x101, false},  // the second would refuse the first's writing
      {0x181, 0x001, false},  // nothing shared
      {0x082, 0x001, false},  // writing shared, reading not
      {0x082, 0x002, true},   //
      {0x1C7, 0x001, false},  // a temporary file shared with nobody
  };
  // All rows use this one file. The 0x1C7 row has to stay last, because closing its buffer deletes
  // the file and the flags of the other rows would not create it again.
  m_folder.Put("f", "abc");
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << "0x" << c.first << " then 0x" << c.second);
    CFileStreamBuffer first(m_folder.Windows("f"), c.first);
    CFileStreamBuffer second;
    if (c.opens) {
      EXPECT_NO_THROW(second.Open(m_folder.Windows("f"), c.second));
    } else {
      EXPECT_THAT([&] { second.Open(m_folder.Windows("f"), c.second); },
                  ThrowsText<CFileStreamOpenFailedException>(
                      "A file exception occurred for file " + Narrow(m_folder.Windows("f")) +
                      "\r\nGetLastError = 32\r\nfilestreambuffer: 237\r\n"));
    }
  }
}

TEST_F(FileStreamBufferTest, AFileHeldWithDeleteAccessIsOpenedOnTheSecondAttempt) {
  m_folder.Put("f", "abc");
  // Another handle that may delete the file and shares everything.
  platform::FileOpenOptions options;
  // Under the Windows sharing rules, an opening that does not share deletion is refused while
  // another handle holds delete access. The buffer is expected to get in all the same, with its
  // ordinary flags.
  options.access = platform::kFileRead | platform::kFileDelete;
  options.share = platform::kFileRead | platform::kFileWrite | platform::kFileDelete;
  platform::File holder;
  ASSERT_EQ(platform::File::Open(m_folder.Windows("f"), options, holder), 0u);

  CFileStreamBuffer buffer(m_folder.Windows("f"), kFileStreamRead | kFileStreamWrite);
  char bytes[3] = {};
  EXPECT_EQ(buffer.ReadBytes(bytes, 3), 3u);
  EXPECT_EQ(std::string(bytes, 3), "abc");
}

TEST_F(FileStreamBufferTest, OpeningAnOpenBufferKeepsTheOpenFile) {
  // The contents differ in length, five and six bytes, so GetLength tells which file is open.
  m_folder.Put("a", "first");
  m_folder.Put("b", "second");
  CFileStreamBuffer buffer(m_folder.Windows("a"), kFileStreamRead);
  // The text names the file that is already open, not the one asked for.
  EXPECT_THAT([&] { buffer.Open(m_folder.Windows("b"), kFileStreamRead); },
              ThrowsText<CFileStreamNotClosedException>(
                  "A file exception occurred for file " + Narrow(m_folder.Windows("a")) +
                  "\r\nA file is already opened. First close this file before opening "
                  "another.\r\nfilestreambuffer: 114\r\n"));
  EXPECT_EQ(buffer.GetPath(), m_folder.Windows("a"));
  EXPECT_EQ(buffer.GetLength(), 5u);

  // Once closed it opens again.
  buffer.Close();
  buffer.Open(m_folder.Windows("b"), kFileStreamRead);
  EXPECT_EQ(buffer.GetLength(), 6u);
}

TEST_F(FileStreamBufferTest, EveryOperationOfAClosedBufferThrows) {
  m_folder.Put("f", "abc");
  // Two kinds of closed buffer are tried: one that was open before and one that never was. Both
  // must answer alike, so nothing of the earlier file may remain usable.
  CFileStreamBuffer reopened(m_folder.Windows("f"), kFileStreamRead | kFileStreamWrite);
  reopened.Close();
  CFileStreamBuffer never;
  std::string text = "x";
  // A working source for CopyBytes, so that the closed target is the only reason left for it to
  // fail.
  TBasicStringStreamBuffer<char> other(text);
  char byte = 0;
  // Several calls ask for nothing, such as DeleteBytes(0) or a seek to 0. They must throw as well,
  // which means the check for an open file comes before any shortcut for empty work. Closing twice
  // is also an error.
  const std::function<void(CFileStreamBuffer&)> operations[] = {
      [](CFileStreamBuffer& b) { b.Close(); },
      [](CFileStreamBuffer& b) { b.GetHandle(); },
      [](CFileStreamBuffer& b) { b.IsReadOnly(); },
      [](CFileStreamBuffer& b) { b.GetPath(); },
      [](CFileStreamBuffer& b) { b.Seek(0, kSeekFromBegin); },
      [](CFileStreamBuffer& b) { b.ValidateSeek(0, kSeekFromBegin); },
      [](CFileStreamBuffer& b) { b.GetLength(); },
      [](CFileStreamBuffer& b) { b.GetPosition(); },
      [&](CFileStreamBuffer& b) { b.ReadBytes(&byte, 1); },
      [](CFileStreamBuffer& b) { b.WriteBytes("x", 1); },
      [](CFileStreamBuffer& b) { b.InsertBytes("x", 1); },
      [&](CFileStreamBuffer& b) { b.CopyBytes(other, 0, 1); },
      [](CFileStreamBuffer& b) { b.DeleteBytes(0); },
      [](CFileStreamBuffer& b) { b.Flush(); },
      [](CFileStreamBuffer& b) { b.SetByteLength(0); },
  };
  for (CFileStreamBuffer* buffer : {&reopened, &never}) {
    for (std::size_t i = 0; i < std::size(operations); ++i) {
      SCOPED_TRACE(::testing::Message() << "operation " << i);
      // One text, number included, serves the whole list, so the operations have to share a single
      // check.
      EXPECT_THAT([&] { operations[i](*buffer); },
                  ThrowsText<CFileStreamNotOpenException>(
                      "A logic exception occurred.\r\nAn attempt to access a file that is not "
                      "open occurred.\r\nfilestreambuffer: 696\r\n"));
    }
    EXPECT_FALSE(buffer->IsOpen());
  }
}

TEST_F(FileStreamBufferTest, AReadOnlyBufferRefusesWritingEvenOfNothing) {
  m_folder.Put("f", "abcde");
  m_folder.Put("g", "xyz");
  CFileStreamBuffer buffer(m_folder.Windows("f"), kFileStreamRead);
  CFileStreamBuffer other(m_folder.Windows("g"), kFileStreamRead);
  buffer.Seek(2, kSeekFromBegin);
  // The refusal must come before a look at sizes or bounds. Inserting nothing and copying zero
  // bytes throw, and DeleteBytes(9), with only three bytes left after position 2, reports the
  // read-only stream and not the bounds.
  const std::function<void()> operations[] = {
      [&] { buffer.WriteBytes("x", 1); },      [&] { buffer.InsertBytes("x", 1); },
      [&] { buffer.InsertBytes(nullptr, 0); }, [&] { buffer.CopyBytes(other, 0, 0); },
      [&] { buffer.DeleteBytes(0); },          [&] { buffer.DeleteBytes(9); },
  };
  for (std::size_t i = 0; i < std::size(operations); ++i) {
    SCOPED_TRACE(::testing::Message() << "operation " << i);
    EXPECT_THAT(operations[i],
                ThrowsText<CFileStreamOperationInvalidForReadOnlyStreamException>(
                    "A logic exception occurred.\r\nThis operation can only be performed if the "
                    "backing store stream is writable\r\nfilestreambuffer: 710\r\n"));
  }
  // Setting the length only moves the position; flushing does nothing.
  buffer.SetByteLength(0);
  EXPECT_EQ(buffer.GetPosition(), 0u);
  EXPECT_EQ(buffer.GetLength(), 5u);
  buffer.Flush();
  EXPECT_EQ(m_folder.Get("f"), "abcde");
}

TEST_F(FileStreamBufferTest, AReadOnlyBufferKeepsTheLengthItFoundAtOpening) {
  m_folder.Put("f", "abc");
  // Opened before the file grows, and with writing shared, or the writer below could not open. The
  // reader goes on using the length 3 while the file reaches 7, so seeking one past its end throws
  // although bytes exist there.
  CFileStreamBuffer reader(m_folder.Windows("f"), kFileStreamRead);
  CFileStreamBuffer writer(m_folder.Windows("f"), kFileStreamRead | kFileStreamWrite);
  writer.Seek(0, kSeekFromEnd);
  writer.WriteBytes("defg", 4);
  EXPECT_EQ(writer.GetLength(), 7u);
  EXPECT_EQ(reader.GetLength(), 3u);
  EXPECT_EQ(reader.Seek(0, kSeekFromEnd), 3u);
  EXPECT_THROW(reader.Seek(1, kSeekFromEnd), CStreamSeekOutOfBoundsException);
}

TEST_F(FileStreamBufferTest, AWriteOnlyBufferCannotRead) {
  m_folder.Put("f", "abc");
  CFileStreamBuffer buffer(m_folder.Windows("f"), kFileStreamWrite);
  char byte = 0;
  // Write access alone lets the opening succeed, and the missing read right shows only at the
  // first read, as error 5. The failed read leaves the position at 0, which the X written over the
  // first byte confirms.
  EXPECT_THAT([&] { buffer.ReadBytes(&byte, 1); },
              ThrowsText<CFileStreamLogicException>(
                  "A logic exception occurred.\r\nGetLastError = 5\r\nfilestreambuffer: 392\r\n"));
  buffer.WriteBytes("X", 1);
  EXPECT_EQ(m_folder.Get("f"), "Xbc");
}

TEST_F(FileStreamBufferTest, InsertAndDeleteInTheMiddle) {
  m_folder.Put("f", "01234");
  CFileStreamBuffer buffer(m_folder.Windows("f"), kFileStreamRead | kFileStreamWrite);
  buffer.Seek(2, kSeekFromBegin);
  // The tail "234" moves up and the position ends behind the inserted bytes, 2 + 3 = 5. The file
  // is read back without a Flush, so an insertion must reach it at once.
  buffer.InsertBytes("abc", 3);
  EXPECT_EQ(m_folder.Get("f"), "01abc234");
  EXPECT_EQ(buffer.GetPosition(), 5u);

  m_folder.Put("g", "01234");
  CFileStreamBuffer other(m_folder.Windows("g"), kFileStreamRead | kFileStreamWrite);
  other.Seek(1, kSeekFromBegin);
  // Deleting keeps the position and pulls the tail down to it: "12" goes and "034" remains with
  // the position at 1.
  other.DeleteBytes(2);
  EXPECT_EQ(m_folder.Get("g"), "034");
  EXPECT_EQ(other.GetPosition(), 1u);
  // Only one byte follows position 2, so deleting two must fail as a whole, without removing the
  // one that is there.
  other.Seek(2, kSeekFromBegin);
  EXPECT_THAT([&] { other.DeleteBytes(2); },
              ThrowsText<CStreamDeleteOutOfBoundsException>(
                  "A logic exception occurred.\r\nAn attempt to delete beyond the available "
                  "stream boundary has occurred.\r\nfilestreambuffer: 525\r\n"));
  EXPECT_EQ(m_folder.Get("g"), "034");
  EXPECT_EQ(other.GetPosition(), 2u);
}

// Tails of several megabytes move in pieces; the result must be the same as
// moving them whole.
TEST_F(FileStreamBufferTest, InsertAndDeleteMoveLongTailsIntact) {
  // A fixed seed makes each run use the same bytes, and random content shows a piece that lands in
  // the wrong place, which a uniform fill would hide.
  std::mt19937 random(7);
  // 3158073 bytes, the odd 12345 making the tail end in a partial piece for round piece sizes.
  std::string model(3 * 1024 * 1024 + 12345, '\0');
  for (char& byte : model) byte = static_cast<char>(random());
  m_folder.Put("f", model);
  CFileStreamBuffer buffer(m_folder.Windows("f"), kFileStreamRead | kFileStreamWrite);

  // The insertion is shorter than the 3157073-byte tail behind position 1000, so the tail's old
  // and new places overlap. Moving the pieces from the front would overwrite bytes not yet moved.
  const std::string inserted(1500000, 'i');
  buffer.Seek(1000, kSeekFromBegin);
  buffer.InsertBytes(inserted.data(), static_cast<uint32_t>(inserted.size()));
  model.insert(1000, inserted);
  EXPECT_EQ(buffer.GetPosition(), 1000u + inserted.size());
  // Stops the test on a mismatch, because the deletion below starts from this content.
  ASSERT_EQ(m_folder.Get("f"), model);

  buffer.Seek(10, kSeekFromBegin);
  // Now the tail moves down over an overlapping range, which needs the opposite order, and the
  // file must also be cut to its new length.
  buffer.DeleteBytes(1234567);
  model.erase(10, 1234567);
  EXPECT_EQ(buffer.GetPosition(), 10u);
  EXPECT_EQ(buffer.GetLength(), model.size());
  EXPECT_EQ(m_folder.Get("f"), model);
}

TEST_F(FileStreamBufferTest, PathsTooLongAreRefused) {
  // 261 characters are refused before any file is touched.
  const std::string folder(200, 'd');
  fs::create_directory(m_folder.Root() / folder);
  const std::u16string base = m_folder.Windows(folder) + u"/";
  // The long folder takes up most of the length, so the file name stays well within what a file
  // system accepts and only the whole path is too long.
  const std::u16string tooLong = base + std::u16string(261 - base.size(), u'f');
  CFileStreamBuffer buffer;
  EXPECT_THROW(buffer.Open(tooLong, 0x007), CPathTooLongException);
  // 0x007 would create the file, so the empty folder shows that the length is checked first.
  EXPECT_TRUE(fs::is_empty(m_folder.Root() / folder));
  EXPECT_FALSE(buffer.IsOpen());
  // One character less is fine.
  buffer.Open(tooLong.substr(0, 260), 0x007);
  buffer.Close();

  // Short enough here, but a name longer than the file system takes.
  const std::u16string longName = u"\\\\?\\" + m_folder.Windows("") + std::u16string(300, u'n');
  EXPECT_THAT(
      [&] { buffer.Open(longName, 0x007); },
      ThrowsText<CPathTooLongException>("A logic exception occurred.\r\n" + Narrow(longName) +
                                        " is too long.\r\nfilestreambuffer: 231\r\n"));
  EXPECT_FALSE(buffer.IsOpen());
}

TEST_F(FileStreamBufferTest, DeleteOnCloseRemovesTheFile) {
  CFileStreamBuffer buffer(m_folder.Windows("temp"), 0x1C7);
  buffer.WriteBytes("abc", 3);
  EXPECT_EQ(m_folder.Get("temp"), "abc");
  buffer.Close();
  EXPECT_FALSE(m_folder.Exists("temp"));
}

TEST_F(FileStreamBufferTest, AFullDiskIsReportedWithThePath) {
  // A Linux device that fails each write with "no space left", which gives a full disk without
  // filling one.
  CFileStreamBuffer buffer(u"/dev/full", kFileStreamWrite);
  EXPECT_THAT([&] { buffer.WriteBytes("abc", 3); },
              ThrowsText<CFileStreamDiskFullException>(
                  "A file exception occurred for file /dev/full\r\nThe disk is "
                  "full.\r\nfilestreambuffer: 417\r\n"));
  // The device takes no flush either, which a writable buffer reports.
  EXPECT_THROW(buffer.Flush(), CFileStreamLogicException);
}

// Lowers the file size limit of the process for its life; writes beyond it
// stop part way, as on a disk that fills up.
class CFileSizeLimit {
 public:
  explicit CFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_old);
    // Ignored before the limit is lowered: the default action of this signal ends the process,
    // while with it ignored the write simply fails with an error.
    m_oldHandler = signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit goes down. The hard limit is kept, because an unprivileged process could
    // not raise it again in the destructor.
    const rlimit limit = {bytes, m_old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~CFileSizeLimit() {
    // Undone in this order so that the low limit is never in force together with the signal's
    // default action.
    setrlimit(RLIMIT_FSIZE, &m_old);
    signal(SIGXFSZ, m_oldHandler);
  }
  // A copy would restore the limit a second time, and possibly too early.
  CFileSizeLimit(const CFileSizeLimit&) = delete;
  CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

 private:
  rlimit m_old{};
  sighandler_t m_oldHandler;
};

TEST_F(FileStreamBufferTest, AWriteThatStopsPartWayThrows) {
  CFileStreamBuffer buffer(m_folder.Windows("f"), 0x007);
  {
    // The limit counts for the whole process, including files the test runner may write, so its
    // scope holds nothing but the one write. Of eight bytes four fit and the rest are refused.
    CFileSizeLimit limit(4);
    EXPECT_THAT([&] { buffer.WriteBytes("abcdefgh", 8); },
                ThrowsText<CFileStreamLogicException>(
                    "A logic exception occurred.\r\nGetLastError = 223\r\nfilestreambuffer: "
                    "423\r\n"));
  }
  // The part that was written stays, and the position stands behind it: a failed write is not
  // rolled back.
  EXPECT_EQ(buffer.GetPosition(), 4u);
  EXPECT_EQ(m_folder.Get("f"), "abcd");
}

TEST_F(FileStreamBufferTest, FilesBeyondThirtyTwoBitLengthsAreRefused) {
  { std::ofstream(m_folder.Root() / "huge").put('x'); }
  // Extends the file without writing data, so file systems with sparse files need almost no space
  // for it. 2^32 is one more than the largest 32-bit length, 0xFFFFFFFF.
  fs::resize_file(m_folder.Root() / "huge", uint64_t{1} << 32);
  CFileStreamBuffer buffer;
  // A read-only buffer takes its length at opening and so fails there. The writable one below
  // opens and fails only when the length is asked for, which still lets SetByteLength shorten the
  // file.
  EXPECT_THAT([&] { buffer.Open(m_folder.Windows("huge"), kFileStreamRead); },
              ThrowsText<CFileStreamLogicException>(
                  "A logic exception occurred.\r\nGetLastError = 223\r\nfilestreambuffer: "
                  "251\r\n"));
  EXPECT_FALSE(buffer.IsOpen());

  buffer.Open(m_folder.Windows("huge"), kFileStreamRead | kFileStreamWrite);
  EXPECT_THROW(buffer.GetLength(), CFileStreamLogicException);
  // Sixteen bytes short of 2^32. Writing or inserting 16 would reach exactly 2^32 and is refused
  // before anything changes, as length and position show; 15 bytes still fit and give 0xFFFFFFFF.
  buffer.SetByteLength(0xFFFFFFF0u);
  EXPECT_EQ(buffer.GetLength(), 0xFFFFFFF0u);
  EXPECT_EQ(buffer.GetPosition(), 0xFFFFFFF0u);
  EXPECT_THROW(buffer.WriteBytes("0123456789abcdef", 16), CFileStreamLogicException);
  EXPECT_THROW(buffer.InsertBytes("0123456789abcdef", 16), CFileStreamLogicException);
  EXPECT_EQ(buffer.GetLength(), 0xFFFFFFF0u);
  EXPECT_EQ(buffer.GetPosition(), 0xFFFFFFF0u);
  buffer.WriteBytes("0123456789abcde", 15);
  EXPECT_EQ(buffer.GetLength(), 0xFFFFFFFFu);
}

TEST_F(FileStreamBufferTest, SeeksOfOtherOriginsLeaveThePosition) {
  m_folder.Put("f", "abcdef");
  CFileStreamBuffer buffer(m_folder.Windows("f"), kFileStreamRead);
  buffer.Seek(2, kSeekFromBegin);
  // None of these values is a known origin. Offsets such as -5 or 100 would lie outside the six
  // bytes from any real one, yet no bounds error comes: the call just returns the present
  // position.
  for (const int32_t origin : {3, -1, 100}) {
    for (const int32_t offset : {-5, 0, 100}) {
      EXPECT_EQ(buffer.Seek(offset, origin), 2u);
    }
  }
}

TEST_F(FileStreamBufferTest, TheHandleSharesThePosition) {
  m_folder.Put("f", "abcdef");
  CFileStreamBuffer buffer(m_folder.Windows("f"), kFileStreamRead);
  char bytes[2] = {};
  uint32_t read = 0;
  // Reading through the handle moves the one position that both use. The buffer must neither keep
  // a copy of it nor read ahead, or its next read would not start at "cd".
  EXPECT_EQ(buffer.GetHandle().Read(bytes, 2, read), 0u);
  EXPECT_EQ(buffer.GetPosition(), 2u);
  EXPECT_EQ(buffer.ReadBytes(bytes, 2), 2u);
  EXPECT_EQ(std::string(bytes, 2), "cd");
}

}  // namespace
}  // namespace sgutil::tests

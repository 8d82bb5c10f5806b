/*
 * Checks that CGlobalFileStreamBuffer instances on one path work on one shared content, each with
 * a position of its own. Two makers feed the common stream buffer contract suites, one with
 * buffers over existing files and one with buffers on paths that name no file. The fixture tests
 * then cover what the contract cannot: two instances changing the content in turn, another process
 * adding to it, the names of the shared objects, and when the content goes back to the file. A
 * file is loaded when the first holder opens it and written on flush and close.
 */
#include "sgutil/streams/globalfilestreambuffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/utf.h"
#include "sgutil/core/platforminfo.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/filestreamexceptions.h"
#include "sgutil/tests/streambuffercontract.h"
#include "sgutil/text/stringutil.h"
#include "sgutil/threads/sharedmemory.h"
#include "testenvironment/temporaryfolder.h"
#include "testenvironment/tracecollector.h"

namespace sgutil::tests {

namespace {

namespace fs = std::filesystem;

// Tells the contract suites which behaviour to expect: shortening the content pulls the position
// back inside it, and positions out of range are clamped instead of throwing.
struct CGlobalBufferTraits : StreamBufferTraits {
  static constexpr SetLengthPosition kSetLengthPosition = SetLengthPosition::kKeptInside;
  static constexpr bool kBoundsThrow = false;
};

// Buffers over files holding the content, each on a path of its own.
struct CFileBackedMaker : CGlobalBufferTraits {
  IStreamBuffer& Make(std::string_view content) {
    // The count of buffers made so far gives f0, f1 and so on. Two buffers on one path would share
    // their content and spoil each other's test.
    const std::string name = "f" + std::to_string(m_buffers.size());
    m_folder.Put(name, content);
    // The vector holds pointers, so the returned reference stays valid when a later call makes the
    // vector grow.
    return *m_buffers.emplace_back(
        std::make_unique<CGlobalFileStreamBuffer>(m_folder.Windows(name)));
  }

  testenvironment::CTemporaryFolder m_folder;
  // Declared after the folder and therefore destroyed before it, so the buffers can still write
  // their files back while the folder exists.
  std::vector<std::unique_ptr<CGlobalFileStreamBuffer>> m_buffers;
};

// Buffers on paths that name no file, filled by writing.
struct CMemoryOnlyMaker : CGlobalBufferTraits {
  IStreamBuffer& Make(std::string_view content) {
    const std::string name = "m" + std::to_string(m_buffers.size());
    auto& buffer =
        *m_buffers.emplace_back(std::make_unique<CGlobalFileStreamBuffer>(m_folder.Windows(name)));
    buffer.WriteBytes(content.data(), static_cast<uint32_t>(content.size()));
    // Writing leaves the position behind the last byte. Going back to 0 gives the suites the same
    // start as a buffer just opened over a file.
    buffer.Seek(0, kSeekFromBegin);
    return buffer;
  }

  testenvironment::CTemporaryFolder m_folder;
  // Must stay below the folder for the same order of destruction as in the maker above.
  std::vector<std::unique_ptr<CGlobalFileStreamBuffer>> m_buffers;
};

}  // namespace

// Both suites run with both makers; the prefixes GlobalFileBuffer and GlobalMemoryBuffer tell in a
// failing test's name which kind of path was used.
INSTANTIATE_TYPED_TEST_SUITE_P(GlobalFileBuffer, StreamBufferContract, CFileBackedMaker);
INSTANTIATE_TYPED_TEST_SUITE_P(GlobalFileBuffer, WritableStreamBufferContract, CFileBackedMaker);
INSTANTIATE_TYPED_TEST_SUITE_P(GlobalMemoryBuffer, StreamBufferContract, CMemoryOnlyMaker);
INSTANTIATE_TYPED_TEST_SUITE_P(GlobalMemoryBuffer, WritableStreamBufferContract, CMemoryOnlyMaker);

namespace {

// Keeps the low byte of each draw. With a fixed seed the bytes are the same in every run, so a
// failure can be repeated.
std::string RandomBytes(std::mt19937& random, std::size_t count) {
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// Matches a callable that throws an E whose what() contains the fragment. The text is copied into
// a string because ResultOf passes its result on to HasSubstr.
template <class E>
auto ThrowsWithText(const std::string& fragment) {
  return ::testing::Throws<E>(::testing::ResultOf([](const E& e) { return std::string(e.what()); },
                                                  ::testing::HasSubstr(fragment)));
}

class GlobalFileStreamBufferTest : public ::testing::Test {
 protected:
  // Returns the whole content and leaves the position where it was; several tests check
  // GetPosition right after calling it.
  std::string ReadAll(CGlobalFileStreamBuffer& buffer) { return internal::ReadAll(buffer); }

  testenvironment::CTemporaryFolder m_folder;
  // The content is shared in chunks of one page, so tests size their data by this value to be sure
  // of crossing chunk borders on any platform.
  const uint32_t m_pageSize = static_cast<uint32_t>(GetPageSize());
};

TEST_F(GlobalFileStreamBufferTest, InstancesOnOnePathShareTheContentWithPositionsOfTheirOwn) {
  m_folder.Put("data", "0123456789");
  CGlobalFileStreamBuffer first(m_folder.Windows("data"));
  CGlobalFileStreamBuffer second(m_folder.Windows("data"));
  EXPECT_EQ(ReadAll(second), "0123456789");
  first.Seek(8, kSeekFromBegin);
  // Writing 4 bytes at position 8 of 10 overwrites "89" and adds two more, so the length becomes
  // 12 for both instances.
  first.WriteBytes("abcd", 4);
  EXPECT_EQ(ReadAll(second), "01234567abcd");
  EXPECT_EQ(second.GetPosition(), 0u);

  second.Seek(0, kSeekFromEnd);
  EXPECT_EQ(second.GetPosition(), 12u);
  // The second instance stands at 12, which is now behind the end of the 5 bytes left.
  first.SetByteLength(5);
  // The other instance's position is clamped at its next operation.
  EXPECT_EQ(second.GetPosition(), 5u);
  char byte = 0;
  EXPECT_EQ(second.ReadBytes(&byte, 1), 0u);
  // Goes in at the clamped position 5, which is the end of "01234".
  second.InsertBytes("!", 1);
  EXPECT_EQ(ReadAll(first), "01234!");
  // The first instance stood at 12 after its write and was pulled back to 5 by its own
  // SetByteLength. An insertion through another instance does not move it.
  EXPECT_EQ(first.GetPosition(), 5u);
  // Nothing reaches the file before a flush or a close.
  EXPECT_EQ(m_folder.Get("data"), "0123456789");
  first.Flush();
  EXPECT_EQ(m_folder.Get("data"), "01234!");
}

TEST_F(GlobalFileStreamBufferTest, SeeksAndDeletesClampToTheContent) {
  CGlobalFileStreamBuffer buffer(m_folder.Windows("memory"));
  buffer.WriteBytes("0123456789", 10);
  // Every row starts at position 4 of 10 bytes. For example -5 from the current position would be
  // -1 and becomes 0, and 12 from the beginning becomes 10. The last row has the unknown origin 7,
  // which leaves the position at 4.
  const struct {
    int32_t offset;
    int32_t origin;
    uint32_t position;  // from position 4
  } rows[] = {
      {-3, kSeekFromEnd, 7},    {3, kSeekFromEnd, 10},
      {-30, kSeekFromEnd, 0},   {12, kSeekFromBegin, 10},
      {-1, kSeekFromBegin, 0},  {-5, kSeekFromCurrent, 0},
      {3, kSeekFromCurrent, 7}, {9, 7, 4},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.offset << ", " << row.origin);
    buffer.Seek(4, kSeekFromBegin);
    EXPECT_EQ(buffer.Seek(row.offset, row.origin), row.position);
    EXPECT_EQ(buffer.GetPosition(), row.position);
  }
  buffer.Seek(6, kSeekFromBegin);
  // Only 4 bytes follow position 6, so asking for 100 removes just those.
  buffer.DeleteBytes(100);
  EXPECT_EQ(ReadAll(buffer), "012345");
  EXPECT_EQ(buffer.GetPosition(), 6u);
  // At the end of the content there is nothing to delete, and the length stays 6.
  buffer.DeleteBytes(1);
  EXPECT_EQ(buffer.GetLength(), 6u);
}

// Content over several pages, changed through two instances in turn,
// against a string.
TEST_F(GlobalFileStreamBufferTest, RandomChangesAcrossPagesMatchAStringModel) {
  std::mt19937 random(11);
  // Five full pages and a part of a sixth, so that insertions and deletions shift bytes across
  // page borders and the last page is not full.
  std::string model = RandomBytes(random, 5 * m_pageSize + 300);
  m_folder.Put("data", model);
  CGlobalFileStreamBuffer one(m_folder.Windows("data"));
  CGlobalFileStreamBuffer two(m_folder.Windows("data"));
  // Both bounds are included, so pick(0, length) can also give the position right behind the last
  // byte, where a write or insertion appends.
  auto pick = [&](int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(random);
  };
  for (int step = 0; step < 600; ++step) {
    // Choosing the instance anew at each step makes each one work on content that the other has
    // just changed or resized.
    CGlobalFileStreamBuffer& buffer = pick(0, 1) == 0 ? one : two;
    const uint32_t length = static_cast<uint32_t>(model.size());
    const uint32_t position = static_cast<uint32_t>(pick(0, length));
    buffer.Seek(static_cast<int32_t>(position), kSeekFromBegin);
    // One step in four may handle up to three pages; the others stay at 200 bytes or fewer, which
    // mostly fall within one page.
    const uint32_t count =
        static_cast<uint32_t>(pick(0, 3) == 0 ? pick(0, 3 * m_pageSize) : pick(0, 200));
    std::string what;
    switch (pick(0, 4)) {
      case 0: {
        what = "write";
        const std::string bytes = RandomBytes(random, count);
        buffer.WriteBytes(bytes.data(), count);
        // Like the buffer, replace overwrites what is there and appends the rest when the range
        // goes past the end.
        model.replace(position, count, bytes);
        break;
      }
      case 1: {
        what = "insert";
        const std::string bytes = RandomBytes(random, count);
        buffer.InsertBytes(bytes.data(), count);
        model.insert(position, bytes);
        break;
      }
      case 2: {
        what = "delete";
        buffer.DeleteBytes(count);
        model.erase(position, count);
        break;
      }
      case 3: {
        what = "length";
        // Can shorten to nothing or grow by up to two pages. New bytes must read as zero, even
        // where pages held other bytes before an earlier cut.
        const uint32_t newLength = static_cast<uint32_t>(pick(0, length + 2 * m_pageSize));
        buffer.SetByteLength(newLength);
        model.resize(newLength, '\0');
        break;
      }
      default: {
        what = "copy";
        const uint32_t from = static_cast<uint32_t>(pick(0, length));
        // The source is the other instance and so the same shared content, which means that source
        // and target ranges can overlap. The model takes its copy before replacing, so the buffer
        // must act as if it had read the whole source first.
        CGlobalFileStreamBuffer& other = &buffer == &one ? two : one;
        const std::string bytes = model.substr(from, count);
        // Near the end fewer than count bytes are left; substr clips the same way, so its size is
        // the expected return value.
        EXPECT_EQ(buffer.CopyBytes(other, from, count), bytes.size());
        model.replace(position, bytes.size(), bytes);
        break;
      }
    }
    // Reading everything through one instance and the length through the other shows that both see
    // the change, whichever of them made it.
    ASSERT_EQ(ReadAll(one), model) << "step " << step << " " << what;
    ASSERT_EQ(two.GetLength(), model.size()) << "step " << step << " " << what;
  }
  one.Close();
  EXPECT_EQ(m_folder.Get("data"), model);
  // The second close writes the content once more and must not fall back to an older state.
  two.Close();
  EXPECT_EQ(m_folder.Get("data"), model);
}

TEST_F(GlobalFileStreamBufferTest, SharedObjectsAreNamedAfterThePathWithSlashes) {
  // A path in Windows form that names no file here.
  const std::u16string unique = UIntToWString(static_cast<uint32_t>(getpid()), 10) + u"-" +
                                UIntToWString(static_cast<uint32_t>(std::random_device()()), 16);
  // The process id and a random number keep parallel test runs from meeting in the same shared
  // objects.
  const std::u16string path = u"C:\\sgglobal-" + unique + u"\\a.bin";
  // The name is a fixed prefix followed by the path with its backslashes turned into slashes.
  // Programs that share content must agree on it.
  const std::u16string name = u"sgutil::CGlobalFileStreamBuffer::C:/sgglobal-" + unique + u"/a.bin";
  std::string content(m_pageSize + 10, 'x');
  // The first byte of the second page differs, so a chunk mapped at the wrong page would show.
  content[m_pageSize] = 'y';
  {
    CGlobalFileStreamBuffer buffer(path);
    buffer.WriteBytes(content.data(), static_cast<uint32_t>(content.size()));
    // The header starts with the length in bytes and then the number of chunks. One page and 10
    // bytes need 2 chunks.
    const TMngPointer<uint32_t> header = OpenSharedMemory<uint32_t>(name);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header.Get()[0], content.size());
    EXPECT_EQ(header.Get()[1], 2u);
    // Chunks carry the header's name with their index appended, counted from 0, so this is the
    // second page.
    const TMngPointer<char> chunk = OpenSharedMemory<char>(name + u"1");
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(std::string_view(chunk.Get(), 10), content.substr(m_pageSize, 10));
    // The chunk count never goes down.
    buffer.SetByteLength(1);
    EXPECT_EQ(header.Get()[0], 1u);
    EXPECT_EQ(header.Get()[1], 2u);
  }
  // The content went with its last holder, and no file was made for it.
  EXPECT_EQ(OpenSharedMemory<uint32_t>(name), nullptr);
  CGlobalFileStreamBuffer again(path);
  EXPECT_EQ(again.GetLength(), 0u);
}

TEST_F(GlobalFileStreamBufferTest, FileIsLoadedOnceAndWrittenBackOnFlushAndClose) {
  m_folder.Put("data", "abc");
  // Held by pointer so that reset can destroy it in the middle of the test while the second
  // instance stays open.
  auto first = std::make_unique<CGlobalFileStreamBuffer>(m_folder.Windows("data"));
  // While the content is held, the file is not read again.
  m_folder.Put("data", "changed behind");
  CGlobalFileStreamBuffer second(m_folder.Windows("data"));
  EXPECT_EQ(ReadAll(second), "abc");
  second.Seek(0, kSeekFromEnd);
  second.WriteBytes("de", 2);
  // Destroying an instance also writes the shared content back, here with the "de" that came from
  // the other instance. The longer text put there meanwhile must be gone completely.
  first.reset();
  EXPECT_EQ(m_folder.Get("data"), "abcde");
  second.WriteBytes("f", 1);
  second.Close();
  EXPECT_FALSE(second.IsOpen());
  EXPECT_EQ(m_folder.Get("data"), "abcdef");

  // A path that named no file keeps its content in memory only.
  CGlobalFileStreamBuffer memory(m_folder.Windows("none"));
  memory.WriteBytes("xyz", 3);
  // Flushing without a file behind the path succeeds and does nothing to the folder.
  memory.Flush();
  memory.Close();
  EXPECT_FALSE(m_folder.Exists("none"));
}

TEST_F(GlobalFileStreamBufferTest, ClosedBufferRefusesOperationsAndOpensAgain) {
  m_folder.Put("data", "abc");
  CGlobalFileStreamBuffer buffer(m_folder.Windows("data"));
  EXPECT_TRUE(buffer.IsOpen());
  buffer.Close();
  EXPECT_FALSE(buffer.IsOpen());
  EXPECT_NO_THROW(buffer.Close());
  char byte = 0;
  std::string text = "x";
  TBasicStringStreamBuffer<char> other(text);
  // Close is not in the list, since closing twice is allowed. Even the calls that only ask for a
  // value must throw.
  const std::function<void()> operations[] = {
      [&] { buffer.Seek(0, kSeekFromBegin); },
      [&] { buffer.GetLength(); },
      [&] { buffer.GetPosition(); },
      [&] { buffer.ReadBytes(&byte, 1); },
      [&] { buffer.WriteBytes("a", 1); },
      [&] { buffer.InsertBytes("a", 1); },
      [&] { buffer.CopyBytes(other, 0, 1); },
      [&] { buffer.DeleteBytes(1); },
      [&] { buffer.Flush(); },
      [&] { buffer.SetByteLength(0); },
  };
  for (const auto& operation : operations) {
    EXPECT_THAT(operation, ThrowsWithText<CFileStreamNotOpenException>(
                               "An attempt to access a file that is not open occurred."));
  }
  // The same object can be opened again after a close and finds the file's content.
  buffer.Open(m_folder.Windows("data"));
  EXPECT_EQ(ReadAll(buffer), "abc");
}

TEST_F(GlobalFileStreamBufferTest, FileThatCannotBeWrittenBackFailsTheCloseButClosesTheBuffer) {
  m_folder.Put("data", "abc");
  CGlobalFileStreamBuffer buffer(m_folder.Windows("data"));
  buffer.WriteBytes("X", 1);
  // The content is still held in memory, but the write-back now has no file to open, which is
  // Windows error 2.
  fs::remove(m_folder.Native("data"));
  EXPECT_THAT([&] { buffer.Flush(); },
              ThrowsWithText<CFileStreamOpenFailedException>("GetLastError = 2"));
  EXPECT_THROW(buffer.Close(), CFileStreamOpenFailedException);
  EXPECT_FALSE(buffer.IsOpen());
  // A failed write-back must not create the file anew.
  EXPECT_FALSE(m_folder.Exists("data"));
}

// An instance that closes must not take pages with it that another instance
// of the process still needs, even when that one has not touched them yet.
TEST_F(GlobalFileStreamBufferTest, PagesOfAClosedInstanceStayWithTheOthers) {
  std::mt19937 random(12);
  const std::string content = RandomBytes(random, 4 * m_pageSize + 5);
  // Opened while the content is still empty, so this instance has not mapped any of the pages
  // written below.
  CGlobalFileStreamBuffer stays(m_folder.Windows("memory"));
  {
    CGlobalFileStreamBuffer goes(m_folder.Windows("memory"));
    goes.WriteBytes(content.data(), static_cast<uint32_t>(content.size()));
  }
  EXPECT_EQ(ReadAll(stays), content);
}

// Another process makes pages of content and ends: nobody holds those pages
// any more, and this process takes them again from the file that the other
// one wrote back.
TEST_F(GlobalFileStreamBufferTest, PagesThatAnotherProcessTookAlongAreReadFromTheFile) {
  m_folder.Put("data", "abc");
  std::mt19937 random(13);
  const std::string content = RandomBytes(random, 3 * m_pageSize + 7);
  // Opened before the fork and with 3 bytes of content, so the parent knows nothing of the pages
  // the child adds.
  CGlobalFileStreamBuffer stays(m_folder.Windows("data"));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // An exception here ends the child, which the parent sees.
    [&]() noexcept {
      CGlobalFileStreamBuffer other(m_folder.Windows("data"));
      other.WriteBytes(content.data(), static_cast<uint32_t>(content.size()));
      // Closing writes the file back before the child ends; the parent depends on that file for
      // the new pages.
      other.Close();
    }();
    // Ends the child without running destructors or exit handlers, so its inherited copy of the
    // parent's instance is not closed and the test program does not go on twice.
    _exit(0);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // An exception leaving the noexcept lambda terminates the child by a signal, and this check then
  // fails.
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(m_folder.Get("data"), content);
  EXPECT_EQ(ReadAll(stays), content);
  // The parent writes the whole content again, so a page it had not recovered would damage the
  // file here.
  stays.Close();
  EXPECT_EQ(m_folder.Get("data"), content);
}

class GlobalFileBufferTracingTest : public testenvironment::TracingSandboxTest {
 protected:
  testenvironment::CTemporaryFolder m_folder;
};

TEST_F(GlobalFileBufferTracingTest, TracesOpeningAndClosing) {
  // Must exist before the buffer is opened, or the first trace would be missed.
  testenvironment::CTraceCollector collector;
  // A path that names no file: no file buffer traces besides.
  const std::u16string path = m_folder.Windows("memory");
  { CGlobalFileStreamBuffer buffer(path); }
  EXPECT_THAT(collector.Collect(),
              ::testing::ElementsAre(u"\\\\sgutil\\FileStream\\Open: Opened file " + path,
                                     u"\\\\sgutil\\FileStream\\Close: Closed file " + path));
}

}  // namespace

}  // namespace sgutil::tests

/*
 * Exercises a read-only file buffer that maps parts of a file as views and keeps a limited number
 * of them. Shared contract suites check its general behaviour first. The fixture tests then
 * compare what is read with known content, and compare the mappings listed by the system with the
 * views that should exist. Further tests cover open flags, refused operations, sharing, a file
 * that shrinks while mapped, and trace output. Reading the system's mapping list ties these tests
 * to Linux.
 */
#include "sgutil/streams/cachedreadonlyfilestreambuffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/system/utf.h"
#include "sgutil/core/platforminfo.h"
#include "sgutil/files/path.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/filestreambuffer.h"
#include "sgutil/streams/filestreamexceptions.h"
#include "sgutil/tests/streambuffercontract.h"
#include "testenvironment/temporaryfolder.h"
#include "testenvironment/tracecollector.h"

namespace sgutil::tests {

namespace {

namespace fs = std::filesystem;

// Adapts the buffer to the shared suites: each content handed to Make is written to a file and
// opened with size 0 and two views. The returned reference is valid as long as this maker lives.
struct CMappedBufferMaker : StreamBufferTraits {
  static constexpr bool kWritable = false;

  IStreamBuffer& Make(std::string_view content) {
    // Numbering by the buffers made so far gives every content its own file, so a second Make does
    // not overwrite one that is still mapped.
    const std::string name = "f" + std::to_string(m_buffers.size());
    m_folder.Put(name, content);
    return *m_buffers.emplace_back(std::make_unique<CCachedReadOnlyFileStreamBuffer>(
        m_folder.Windows(name), 0, 2, kFileStreamRead));
  }

  // Declared before the buffers, so they are destroyed and their files closed before the folder
  // goes.
  testenvironment::CTemporaryFolder m_folder;
  std::vector<std::unique_ptr<CCachedReadOnlyFileStreamBuffer>> m_buffers;
};

}  // namespace

// The contract suite runs on this maker, and the next line adds the suite for buffers that refuse
// writing.
INSTANTIATE_TYPED_TEST_SUITE_P(MappedFileBuffer, StreamBufferContract, CMappedBufferMaker);
INSTANTIATE_TYPED_TEST_SUITE_P(MappedFileBuffer, ReadOnlyStreamBufferContract, CMappedBufferMaker);

namespace {

// File ranges as [begin, end) pairs.
using CRanges = std::vector<std::pair<uint64_t, uint64_t>>;

// In order, with touching and overlapping ranges joined.
CRanges Joined(CRanges ranges) {
  // Sorting by start lets one pass compare each range with the last joined one. Ranges 0-4, 4-8
  // and 10-12 become 0-8 and 10-12.
  std::sort(ranges.begin(), ranges.end());
  CRanges joined;
  for (const auto& range : ranges) {
    if (!joined.empty() && range.first <= joined.back().second) {
      // The maximum is needed because a range may lie inside the previous one: 2-5 after 0-9 must
      // not shorten it.
      joined.back().second = std::max(joined.back().second, range.second);
    } else {
      joined.push_back(range);
    }
  }
  return joined;
}

// The ranges of a file that this process has mapped, from the system's list.
// The system joins mappings that happen to neighbour each other in memory
// and in the file, so only their union can be compared.
CRanges MappedRanges(const fs::path& file) {
  CRanges ranges;
  const std::string name = file.string();
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    // The file's path stands at the end of its line, so lines with another ending belong to other
    // mappings.
    if (line.size() < name.size() ||
        line.compare(line.size() - name.size(), name.size(), name) != 0) {
      continue;
    }
    std::istringstream fields(line);
    uint64_t begin = 0;
    uint64_t end = 0;
    uint64_t offset = 0;
    char dash = 0;
    std::string permissions;
    // The numbers are hexadecimal: the address range, then the permissions, then the offset in the
    // file. The range's length added to that offset gives the file range, so addresses 7000-9000
    // at offset 10000 become 10000-12000.
    fields >> std::hex >> begin >> dash >> end >> permissions >> offset;
    ranges.emplace_back(offset, offset + (end - begin));
  }
  return Joined(ranges);
}

uint64_t TotalSize(const CRanges& ranges) {
  uint64_t total = 0;
  for (const auto& range : ranges) total += range.second - range.first;
  return total;
}

// Matches a callable that throws E with the fragment somewhere in its message; the rest of the
// text is not compared.
template <class E>
auto ThrowsWithText(const std::string& fragment) {
  return ::testing::Throws<E>(::testing::ResultOf([](const E& e) { return std::string(e.what()); },
                                                  ::testing::HasSubstr(fragment)));
}

class MappedFileBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_granularity = static_cast<uint32_t>(GetAllocationGranularity());
    // Three and a half granularities make four views, the last one partial. Mappings are listed in
    // whole pages, so comparing their end with the file size relies on half a granularity being a
    // whole number of pages.
    m_content = MakeContent(3 * m_granularity + m_granularity / 2);
    m_folder.Put("data", m_content);
  }

  static std::string MakeContent(uint32_t size) {
    std::mt19937 random(7);
    std::string content(size, '\0');
    for (char& byte : content) byte = static_cast<char>(random());
    return content;
  }

  std::unique_ptr<CCachedReadOnlyFileStreamBuffer> Open(uint32_t viewSize, uint32_t viewCount,
                                                        const std::string& name = "data") {
    return std::make_unique<CCachedReadOnlyFileStreamBuffer>(m_folder.Windows(name), viewSize,
                                                             viewCount, kFileStreamRead);
  }

  CRanges Mapped(const std::string& name = "data") const {
    return MappedRanges(m_folder.Native(name));
  }

  // The ranges of views of the test file at these offsets, as mapped.
  CRanges Views(std::initializer_list<uint64_t> offsets) const {
    CRanges ranges;
    for (const uint64_t offset : offsets) {
      // A view spans one granularity but stops at the end of the file: the one at 3g covers 3g to
      // 3.5g.
      ranges.emplace_back(offset, std::min<uint64_t>(offset + m_granularity, m_content.size()));
    }
    return Joined(ranges);
  }

  testenvironment::CTemporaryFolder m_folder;
  uint32_t m_granularity = 0;
  std::string m_content;
};

TEST_F(MappedFileBufferTest, ViewSizeAndCountAreAdjustedAndViewsAreReusedLeastRecentlyUsedFirst) {
  const uint64_t g = m_granularity;
  // Size and count are raised to usable values: 0 x 0 acts as one view of g, and 1.5g is rounded
  // up to 2g. After a full read the last views remain. With one 2g view that is 2g to 3.5g, or
  // 1.5g; with three views of g it is g + g + g / 2.
  const struct {
    uint32_t viewSize;
    uint32_t viewCount;
    uint64_t firstView;    // bytes
    uint64_t mappedBytes;  // after reading the whole file of 3.5 granularities
  } rows[] = {
      {0, 0, g, g / 2},
      {1, 2, g, g + g / 2},
      {m_granularity + m_granularity / 2, 1, 2 * g, g + g / 2},
      {m_granularity, 3, g, 2 * g + g / 2},
      {m_granularity, 10, g, 3 * g + g / 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.viewSize << " x " << row.viewCount);
    auto buffer = Open(row.viewSize, row.viewCount);
    // The first view is mapped while opening, before any read.
    EXPECT_EQ(Mapped(), CRanges({{0, row.firstView}}));
    std::string bytes(m_content.size(), '\0');
    EXPECT_EQ(buffer->ReadBytes(bytes.data(), static_cast<uint32_t>(bytes.size())),
              m_content.size());
    EXPECT_EQ(bytes, m_content);
    // The last views stay, and they end with the file.
    EXPECT_EQ(TotalSize(Mapped()), row.mappedBytes);
    EXPECT_EQ(Mapped().back().second, m_content.size());
    buffer->Close();
    EXPECT_THAT(Mapped(), ::testing::IsEmpty());
  }

  // Two views: going back to the first range reuses the view that still
  // holds it; a new range replaces the least recently used view.
  auto buffer = Open(m_granularity, 2);
  // Reads one byte at the position and returns what is mapped afterwards, so that each line below
  // shows which view was kept and which was replaced.
  auto readAt = [&](uint64_t position) {
    buffer->Seek(static_cast<int32_t>(position), kSeekFromBegin);
    char byte = 0;
    EXPECT_EQ(buffer->ReadBytes(&byte, 1), 1u);
    EXPECT_EQ(byte, m_content[position]);
    return Mapped();
  };
  EXPECT_EQ(readAt(10), Views({0}));
  EXPECT_EQ(readAt(g + 10), Views({0, g}));
  EXPECT_EQ(readAt(20), Views({0, g}));
  // Reading at 20 made the view at 0 the most recently used, so the one at g is replaced, although
  // it was mapped later.
  EXPECT_EQ(readAt(2 * g), Views({0, 2 * g}));
  EXPECT_EQ(readAt(30), Views({0, 2 * g}));
  EXPECT_EQ(readAt(g + 20), Views({0, g}));
  // The view at 0 was last used for position 30, before the one at g was mapped again, so it gives
  // way here.
  EXPECT_EQ(readAt(3 * g), Views({g, 3 * g}));
  // A read that runs to the end of a view goes on in the next range, which
  // becomes the current view.
  buffer->Seek(static_cast<int32_t>(2 * g - 1), kSeekFromBegin);
  char two[2] = {};
  EXPECT_EQ(buffer->ReadBytes(two, 2), 2u);
  EXPECT_EQ(std::string_view(two, 2), m_content.substr(2 * g - 1, 2));
  // The two-byte read used the view at g and then needed 2g, which replaced the one at 3g. This
  // read finds g still mapped and makes 2g the least recently used, so the next line replaces that
  // one.
  EXPECT_EQ(readAt(g + 1), Views({g, 2 * g}));
  EXPECT_EQ(readAt(0), Views({0, g}));
}

TEST_F(MappedFileBufferTest, ReadsAcrossViewsMatchTheFile) {
  for (const uint32_t viewCount : {1u, 2u, 5u}) {
    SCOPED_TRACE(viewCount);
    auto buffer = Open(m_granularity, viewCount);
    // Seeding with the view count gives each count its own repeatable sequence.
    std::mt19937 random(viewCount);
    uint32_t position = 0;
    for (int step = 0; step < 400; ++step) {
      const uint32_t length = static_cast<uint32_t>(m_content.size());
      // About a third of the steps seek, possibly exactly to the end; the others continue where
      // the last read stopped.
      if (random() % 3 == 0) {
        position = random() % (length + 1);
        ASSERT_EQ(buffer->Seek(static_cast<int32_t>(position), kSeekFromBegin), position);
      }
      // Up to 2g - 1 bytes, so one read can touch three views, more than two of the tested counts
      // can keep at once.
      const uint32_t count = random() % (2 * m_granularity);
      std::string bytes(count, '\0');
      const uint32_t read = buffer->ReadBytes(bytes.data(), count);
      ASSERT_EQ(read, std::min(count, length - position));
      ASSERT_EQ(bytes.substr(0, read), m_content.substr(position, read)) << "step " << step;
      position += read;
      ASSERT_EQ(buffer->GetPosition(), position);
      // However long the read, the mapped total must stay within the configured number of views.
      ASSERT_LE(TotalSize(Mapped()), uint64_t{viewCount} * m_granularity);
    }
  }
}

TEST_F(MappedFileBufferTest, EmptyFileOpensWithoutMapping) {
  m_folder.Put("empty", "");
  // A mapping of length zero is not possible, so an empty file has to open with no view and report
  // its end at once.
  auto buffer = Open(0, 2, "empty");
  EXPECT_TRUE(buffer->IsOpen());
  EXPECT_EQ(buffer->GetLength(), 0u);
  char byte = 'x';
  EXPECT_EQ(buffer->ReadBytes(&byte, 1), 0u);
  EXPECT_EQ(buffer->Seek(0, kSeekFromEnd), 0u);
  EXPECT_THAT(Mapped("empty"), ::testing::IsEmpty());
}

TEST_F(MappedFileBufferTest, OpenFlagsMustAskForReadingOnly) {
  // The value 0x001 has to be present. Adding 0x180 or 0x018 is accepted, while adding 0x002,
  // 0x004, 0x020 or 0x040 is refused.
  const struct {
    uint32_t flags;
    bool opens;
  } rows[] = {
      {0x001, true},  {0x000, false}, {0x002, false}, {0x003, false}, {0x005, false},
      {0x021, false}, {0x041, false}, {0x181, true},  {0x019, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << std::hex << "0x" << row.flags);
    if (row.opens) {
      CCachedReadOnlyFileStreamBuffer buffer(m_folder.Windows("data"), 0, 1, row.flags);
      EXPECT_EQ(buffer.GetLength(), m_content.size());
    } else {
      EXPECT_THAT(
          [&] { CCachedReadOnlyFileStreamBuffer(m_folder.Windows("data"), 0, 1, row.flags); },
          ThrowsWithText<CFileStreamLogicException>("Invalid Flag parameter"));
    }
  }
}

TEST_F(MappedFileBufferTest, EveryWritingOperationAndFlushAreRefused) {
  auto buffer = Open(0, 1);
  std::string other = "xyz";
  TBasicStringStreamBuffer<char> source(other);
  // The refusal does not depend on the arguments: deleting zero bytes and flushing, which would
  // change nothing, throw as well.
  const std::function<void()> operations[] = {
      [&] { buffer->WriteBytes("a", 1); },
      [&] { buffer->InsertBytes("a", 1); },
      [&] { buffer->CopyBytes(source, 0, 1); },
      [&] { buffer->DeleteBytes(0); },
      [&] { buffer->Flush(); },
      [&] { buffer->SetByteLength(1); },
  };
  for (const auto& operation : operations) {
    EXPECT_THAT(operation, ThrowsWithText<CFileStreamOperationInvalidForReadOnlyStreamException>(
                               "This operation can't be performed on a read only stream!"));
  }
  EXPECT_EQ(buffer->GetLength(), m_content.size());
}

TEST_F(MappedFileBufferTest, OpeningAndClosing) {
  // Error 2 is the Windows code for a file that was not found, which the message carries on this
  // platform too.
  EXPECT_THAT([&] { Open(0, 1, "missing"); },
              ThrowsWithText<CFileStreamOpenFailedException>("GetLastError = 2"));
  EXPECT_THROW(
      CCachedReadOnlyFileStreamBuffer(u"/tmp/" + std::u16string(300, u'a'), 0, 1, kFileStreamRead),
      CPathTooLongException);

  auto buffer = Open(0, 1);
  // Opening an open buffer is refused with the path in the message, and the buffer keeps its file,
  // as the next check shows.
  EXPECT_THAT(
      [&] { buffer->Open(m_folder.Windows("data"), kFileStreamRead); },
      ThrowsWithText<CFileStreamNotClosedException>(platform::ToUtf8(m_folder.Windows("data"))));
  EXPECT_TRUE(buffer->IsOpen());
  buffer->Close();
  EXPECT_FALSE(buffer->IsOpen());
  char byte = 0;
  // Once closed, even a second Close throws. Flush reports the closed file here instead of the
  // read-only refusal it gives while open, so the open check comes first.
  const std::function<void()> operations[] = {
      [&] { buffer->Seek(0, kSeekFromBegin); },
      [&] { buffer->GetLength(); },
      [&] { buffer->GetPosition(); },
      [&] { buffer->ReadBytes(&byte, 1); },
      [&] { buffer->Flush(); },
      [&] { buffer->Close(); },
  };
  for (const auto& operation : operations) {
    EXPECT_THAT(operation, ThrowsWithText<CFileStreamNotOpenException>(
                               "An attempt to access a file that is not open occurred."));
  }
  m_folder.Put("other", "abc");
  // The same object can be opened again, and it takes the new file's length and starts at its
  // first byte.
  buffer->Open(m_folder.Windows("other"), kFileStreamRead);
  EXPECT_EQ(buffer->GetLength(), 3u);
  EXPECT_EQ(buffer->ReadBytes(&byte, 1), 1u);
  EXPECT_EQ(byte, 'a');
}

TEST_F(MappedFileBufferTest, SharingFollowsTheFlags) {
  // The first open decides what a second one may ask for: after 0x101 the request 0x003 fails but
  // 0x001 succeeds, and after 0x081 it is 0x001 that fails while 0x002 succeeds.
  const struct {
    uint32_t flags;
    uint32_t other;
    bool opens;
  } rows[] = {
      {0x001, 0x003, true},  {0x101, 0x003, false}, {0x101, 0x001, true},
      {0x081, 0x001, false}, {0x081, 0x002, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << std::hex << "0x" << row.flags << " 0x" << row.other);
    CCachedReadOnlyFileStreamBuffer buffer(m_folder.Windows("data"), 0, 1, row.flags);
    // Opened while the mapped buffer still holds the file, since the sharing rule applies only
    // during that time.
    CFileStreamBuffer other;
    if (row.opens) {
      EXPECT_NO_THROW(other.Open(m_folder.Windows("data"), row.other));
    } else {
      EXPECT_THROW(other.Open(m_folder.Windows("data"), row.other), CFileStreamOpenFailedException);
    }
  }
}

// Another process cuts the file short while it is mapped: the bytes that are
// gone cannot be read, but the program goes on, and what is left reads as
// before.
TEST_F(MappedFileBufferTest, FileCutShortWhileMappedThrowsInsteadOfFaulting) {
  // Two views, so that reading at 0 and at g leaves both ranges mapped before the file is cut.
  auto buffer = Open(m_granularity, 2);
  char byte = 0;
  ASSERT_EQ(buffer->ReadBytes(&byte, 1), 1u);
  buffer->Seek(static_cast<int32_t>(m_granularity), kSeekFromBegin);
  ASSERT_EQ(buffer->ReadBytes(&byte, 1), 1u);
  // Keeps the first range and 100 bytes of the second. Touching a mapped page that lies wholly
  // past the new end normally raises SIGBUS, which the buffer has to turn into an exception.
  fs::resize_file(m_folder.Native("data"), m_granularity + 100);

  std::string bytes(m_granularity, '\0');
  // The view over the second range was mapped before: its pages past the new
  // end are gone.
  buffer->Seek(static_cast<int32_t>(m_granularity + 50), kSeekFromBegin);
  // The length matters: the page holding the new end stays readable, so the read must run beyond
  // it. From g + 50, 8192 bytes reach past the first page for page sizes up to 8192.
  EXPECT_THAT([&] { buffer->ReadBytes(bytes.data(), 8192); },
              ThrowsWithText<CFileStreamLogicException>("GetLastError = 38"));
  // The third range cannot be mapped any more: the seek goes there, the
  // read fails.
  EXPECT_EQ(buffer->Seek(static_cast<int32_t>(2 * m_granularity), kSeekFromBegin),
            2 * m_granularity);
  EXPECT_THAT([&] { buffer->ReadBytes(bytes.data(), 1); },
              ThrowsWithText<CFileStreamLogicException>("GetLastError = 38"));
  // The earlier failures must not leave the buffer unusable: bytes in the part that remains are
  // still delivered in full.
  buffer->Seek(100, kSeekFromBegin);
  ASSERT_EQ(buffer->ReadBytes(bytes.data(), 1000), 1000u);
  EXPECT_EQ(bytes.substr(0, 1000), m_content.substr(100, 1000));
  // The length is the one found on opening; the cut does not change it.
  EXPECT_EQ(buffer->GetLength(), m_content.size());
}

class MappedFileBufferTracingTest : public testenvironment::TracingSandboxTest {
 protected:
  testenvironment::CTemporaryFolder m_folder;
};

TEST_F(MappedFileBufferTracingTest, TracesOpeningAndClosing) {
  // Created before the buffer, so that the message from opening is collected. The buffer's own
  // block ends before Collect, so the closing message is there as well.
  testenvironment::CTraceCollector collector;
  m_folder.Put("data", "abc");
  const std::u16string path = m_folder.Windows("data");
  { CCachedReadOnlyFileStreamBuffer buffer(path, 0, 1, kFileStreamRead); }
  EXPECT_THAT(collector.Collect(),
              ::testing::ElementsAre(u"\\\\sgutil\\FileStream\\Open: Opened file " + path,
                                     u"\\\\sgutil\\FileStream\\Close: Closed file " + path));
}

}  // namespace

}  // namespace sgutil::tests
